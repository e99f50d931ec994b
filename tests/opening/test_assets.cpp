// The generated files of opening/: the sizes the timeline relies on, figures whose picture is
// black where the mask lets the background through, two-tone shade masks, a prologue that fits.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "op_art.h"
#include "op_draw.h"
#include "opening/images.h"
#include "opening/timeline.h"

namespace test_assets {

const std::string kData = std::string(KIVRA_DATA_DIR) + "/opening/";

// Names have two digits, so 1 gives 01.dat and 32 gives 32.dat.
std::string file(int n)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02d.dat", n);
    return kData + b;
}

class Assets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only 01.dat is checked here. If it exists but another number is missing, that test fails
        // its read assertion instead of being skipped.
        if (!std::filesystem::exists(file(1)))
            GTEST_SKIP() << "the opening's pictures have not been generated";
    }
};

TEST_F(Assets, SizesMatchTheTimeline)
{
    struct Want { int n, w, h; bool raw; };
    // The raw flag picks image_read_raw, used from 12 on; 1 to 11 go through the bitmap reader.
    // Numbers 30 and 31 are not checked.
    const Want want[] = {
        {1, 72, 50, false},   {2, 80, 80, false},   {3, 72, 40, false},   {4, 56, 64, false},   {5, 64, 64, false},
        {6, 640, 400, false}, {7, 640, 400, false}, {8, 640, 400, false}, {9, 640, 400, false}, {10, 640, 400, false},
        {11, 640, 400, false}, {12, 98, 594, true}, {13, 148, 628, true}, {14, 90, 582, true},  {15, 154, 704, true},
        {16, 158, 576, true}, {17, 102, 592, true}, {18, 94, 736, true},  {19, 640, 400, true}, {20, 640, 400, true},
        {21, 640, 400, true}, {22, 640, 400, true}, {23, 640, 400, true}, {24, 640, 400, true}, {25, 208, 208, true},
        {26, 352, 128, true}, {27, 640, 400, true}, {28, 640, 400, true}, {29, 640, 400, true}, {32, 640, 400, true},
    };
    for (const Want& w : want) {
        Image im;
        ASSERT_TRUE(w.raw ? image_read_raw(file(w.n), &im) : image_read_bitmap(file(w.n), &im)) << w.n;
        EXPECT_EQ(im.w, w.w) << w.n;
        EXPECT_EQ(im.h, w.h) << w.n;
    }
}

TEST_F(Assets, FiguresAreBlackOutsideTheirMasksAndMasksAreTwoTone)
{
    for (int n = 12; n <= 18; ++n) {
        Image im;
        ASSERT_TRUE(image_read_raw(file(n), &im));
        // upper() and mask() split a raw figure into its top half (the picture) and its bottom
        // half (the mask).
        View pic = im.upper(), mask = im.mask();
        int inside = 0, wrong = 0;
        for (int y = 0; y < pic.h; ++y)
            for (int x = 0; x < pic.w; ++x) {
                uint16_t m = mask.row(y)[x];
                // A mask pixel must be 0 or 0x7FFF. Where it is 0x7FFF the picture must be black,
                // and a 0 marks the figure itself.
                wrong += (m != 0 && m != 0x7FFF) || (m == 0x7FFF && pic.row(y)[x] != 0);
                inside += m == 0;
            }
        EXPECT_EQ(wrong, 0) << n;
        EXPECT_GT(inside, pic.w * pic.h / 3) << n << ": the figure covers a good part of its box";
    }
    // The shade masks 19 to 23 may hold only black and 0x7FFF, and black must cover more than an
    // eighth of the 640x400 frame.
    for (int n = 19; n <= 23; ++n) {
        Image im;
        ASSERT_TRUE(image_read_raw(file(n), &im));
        int black = 0, other = 0;
        for (uint16_t p : im.px) {
            black += p == 0;
            other += p != 0 && p != 0x7FFF;
        }
        EXPECT_EQ(other, 0) << n;
        EXPECT_GT(black, 640 * 400 / 8) << n;
    }
}

TEST_F(Assets, PrologueIsBlackBetweenItsColumns)
{
    Image im;
    ASSERT_TRUE(image_read_raw(file(27), &im));
    int stray = 0, lit = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            uint16_t p = im.px[size_t(y) * 640 + x];
            bool inside = false;
            // A pixel is inside when some column's x range holds it and it lies above that
            // column's height; every column starts at the top row.
            for (const PrologueColumn& c : kPrologueColumns)
                inside = inside || (x >= c.x && x < c.x + c.w && y < c.h);
            // Any non-black pixel outside every column counts as stray. Needing more than 2000 lit
            // pixels inside shows that the text is really there.
            stray += !inside && p != 0;
            lit += inside && p != 0;
        }
    EXPECT_EQ(stray, 0) << "text outside the revealed columns would pop in at frame 1140";
    EXPECT_GT(lit, 2000);
}

TEST(PrologueText, EveryLineFitsItsColumn)
{
    for (int i = 0; i < 13; ++i) {
        size_t chars = op::utf8_chars(op::kPrologue[i]).size();
        // Each of the 13 lines is laid out at 22 pixels per character. Its run may exceed the
        // column height by at most 2 and fall short of it by at most 30. For example, 10
        // characters (220 pixels) fit columns 218 to 250 high.
        EXPECT_LE(chars * 22, size_t(kPrologueColumns[i].h) + 2) << i << ": " << op::kPrologue[i];
        EXPECT_GE(chars * 22 + 30, size_t(kPrologueColumns[i].h)) << i << ": the column would end in a gap";
    }
}

}  // namespace test_assets
