// Pixel operations against values worked out by hand.
#include <gtest/gtest.h>

#include "opening/pixels.h"

namespace test_pixels {

constexpr uint16_t rgb5(int r, int g, int b) { return static_cast<uint16_t>(r << 10 | g << 5 | b); }

const uint16_t kSrc = rgb5(31, 16, 1);
const uint16_t kDst = rgb5(0, 8, 31);
const uint16_t kBlack = 0, kWhite = 0x7FFF;

struct LevelCase { int level; uint16_t bright, fade, shade_black; };
// bright: each channel the terms of v for the level (31 16 1); level 15 is v - (v >> 4).
// fade: the terms of the source (31 16 1) plus those of the destination (0 8 31) for 16 - level.
// shade: v - the terms of v for the level; from 16 on the destination AND the shade (black).
const LevelCase kCases[] = {
    {0, rgb5(0, 0, 0), kDst, kSrc},
    {1, rgb5(1, 1, 0), rgb5(1, 8, 26), rgb5(30, 15, 1)},
    {8, rgb5(15, 8, 0), rgb5(15, 12, 15), rgb5(16, 8, 1)},
    {9, rgb5(16, 9, 0), rgb5(16, 12, 11), rgb5(15, 7, 1)},
    {15, rgb5(30, 15, 1), rgb5(26, 15, 1), rgb5(5, 1, 1)},
    {16, kSrc, kDst, kBlack},
};

TEST(Pixels, LevelsOnChosenPixels)
{
    for (const LevelCase& c : kCases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(px_bright(kSrc, c.level), c.bright);
        EXPECT_EQ(px_fade(kSrc, kDst, c.level), c.fade);
        EXPECT_EQ(px_shade(kBlack, kSrc, c.level), c.shade_black);
        EXPECT_EQ(px_shade(kWhite, kSrc, c.level), kSrc) << "white shade leaves the pixel alone";
        // A figure: inside (mask black) a cross-fade, outside the destination stays.
        uint16_t inside = c.level >= 16 ? kSrc : c.level <= 0 ? kDst : c.fade;
        EXPECT_EQ(px_mask_fade(kSrc, kBlack, kDst, c.level), inside);
        EXPECT_EQ(px_mask_fade(kBlack, kWhite, kDst, c.level), kDst);
    }
}

TEST(Pixels, FullWhiteAndFullBlackEnds)
{
    EXPECT_EQ(px_bright(kWhite, 8), rgb5(15, 15, 15));
    EXPECT_EQ(px_fade(kWhite, kBlack, 8), rgb5(15, 15, 15));
    EXPECT_EQ(px_fade(kBlack, kWhite, 1), rgb5(26, 26, 26));
    EXPECT_EQ(px_shade(kBlack, kWhite, 8), rgb5(16, 16, 16));
    EXPECT_EQ(px_mask_copy(kBlack, kWhite, kDst), kDst);
    EXPECT_EQ(px_mask_copy(kSrc, kBlack, kDst), kSrc);
}

// Small pictures: rectangles land where they should and leave everything else alone.
struct Pic {
    uint16_t px[8 * 4];
    View view() { return View{px, 8, 8, 4}; }
};

TEST(Pixels, RectangleOperationsTouchOnlyTheirRectangle)
{
    Pic src, dst;
    for (int i = 0; i < 32; ++i) {
        src.px[i] = kSrc;
        dst.px[i] = kDst;
    }
    op_fade(dst.view(), 2, 1, src.view(), 0, 0, 3, 2, 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(dst.px[y * 8 + x], in ? rgb5(15, 12, 15) : kDst) << x << "," << y;
        }
    // Clipped at the edges: nothing is written outside.
    op_bright(dst.view(), 6, 3, src.view(), 0, 0, 5, 5, 16);
    EXPECT_EQ(dst.px[3 * 8 + 6], kSrc);
    EXPECT_EQ(dst.px[3 * 8 + 7], kSrc);
    EXPECT_EQ(dst.px[2 * 8 + 7], kDst);
}

TEST(Pixels, FrameIsBottomUp)
{
    static Frame f;
    fill_black(f.view());
    f.view().row(0)[5] = 0x1234;
    EXPECT_EQ(f.px[399 * 640 + 5], 0x1234);
    EXPECT_EQ(f.at(5, 0), 0x1234);
}

TEST(Pixels, TilePatternStartsAtItsCornerAndIsClipped)
{
    static Frame f;
    uint16_t tile[3 * 2] = {1, 2, 3, 4, 5, 6};
    View t{tile, 3, 3, 2};
    tile_fill(f.view(), t, -1, -1);
    EXPECT_EQ(f.at(0, 0), 5);  // tile (1, 1)
    EXPECT_EQ(f.at(1, 0), 6);
    EXPECT_EQ(f.at(2, 0), 4);
    EXPECT_EQ(f.at(0, 1), 2);
    EXPECT_EQ(f.at(639, 399), tile[(399 + 1) % 2 * 3 + (639 + 1) % 3]);
}

TEST(Pixels, DiagonalWipeFollowsItsEdge)
{
    static Frame f, pic;
    fill_black(f.view());
    for (int i = 0; i < 640 * 400; ++i)
        pic.px[i] = kWhite;
    wipe_diagonal(f.view(), pic.view(), 70, false);
    EXPECT_EQ(f.at(30, 40), kWhite);
    EXPECT_EQ(f.at(31, 40), 0);
    EXPECT_EQ(f.at(0, 70), kWhite);
    EXPECT_EQ(f.at(0, 71), 0);
    fill_black(f.view());
    wipe_diagonal(f.view(), pic.view(), 70, true);
    EXPECT_EQ(f.at(639 - 30, 40), kWhite);
    EXPECT_EQ(f.at(639 - 31, 40), 0);
}

}  // namespace test_pixels
