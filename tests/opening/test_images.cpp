// The picture readers: 16-bit bottom-up files, figures split in picture and mask, bad files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "opening/images.h"

namespace test_images {

std::vector<uint8_t> bmp16(int w, int h, const std::vector<uint16_t>& top_down)
{
    size_t stride = (size_t(w) * 2 + 3) & ~size_t(3);
    std::vector<uint8_t> f(54 + stride * h, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, uint32_t(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    f[26] = 1;
    f[28] = 16;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(&f[54 + stride * (h - 1 - y) + 2 * x], &top_down[y * w + x], 2);
    return f;
}

TEST(Images, RawReaderTurnsRowsTopFirstAndDropsPadding)
{
    // Width 3: rows of 6 bytes padded to 8.
    std::vector<uint16_t> px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint8_t> f = bmp16(3, 4, px);
    Image im;
    ASSERT_TRUE(image_parse_raw(f.data(), f.size(), &im));
    EXPECT_EQ(im.w, 3);
    EXPECT_EQ(im.h, 4);
    EXPECT_EQ(im.px, px);
    // A figure: upper half the picture, lower half the mask.
    EXPECT_EQ(im.upper().h, 2);
    EXPECT_EQ(im.upper().row(1)[2], 6);
    EXPECT_EQ(im.mask().row(0)[0], 7);
    Image bm;
    ASSERT_TRUE(image_parse_bitmap(f.data(), f.size(), &bm));
    EXPECT_EQ(bm.px, px);
}

TEST(Images, BadFilesAreRefused)
{
    std::vector<uint16_t> px(4 * 4, 0x7FFF);
    std::vector<uint8_t> good = bmp16(4, 4, px);
    Image im;
    std::vector<uint8_t> f = good;
    f.resize(f.size() - 1);
    EXPECT_FALSE(image_parse_raw(f.data(), f.size(), &im)) << "short pixel data";
    f = good;
    int32_t huge = 1 << 20;
    std::memcpy(&f[18], &huge, 4);
    EXPECT_FALSE(image_parse_raw(f.data(), f.size(), &im)) << "size from the header beyond the file";
    f = good;
    int32_t negative = -4;
    std::memcpy(&f[22], &negative, 4);
    EXPECT_FALSE(image_parse_raw(f.data(), f.size(), &im));
    f = good;
    f[0] = 'X';
    EXPECT_FALSE(image_parse_raw(f.data(), f.size(), &im));
    EXPECT_FALSE(image_read_raw("/nonexistent/27.dat", &im));
}

// Found by fuzzing: a height of -2^31 (a top-down picture as tall as can be written) has no
// positive counterpart; turning it round overflowed before the size check refused it.
TEST(Images, TheMostNegativeHeightIsRefusedWithoutOverflow)
{
    static const uint8_t file[] = {
        0x42, 0x4d, 0x42, 0x42, 0x0a, 0x42, 0x42, 0x4d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x42,
        0x35, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0xff, 0x18, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x42, 0x42, 0x42, 0x00, 0x00, 0x00, 0x3a, 0x00, 0x42, 0x42, 0x42, 0x42, 0x3b, 0x42,
        0x00, 0x00, 0x42, 0x00, 0x9c, 0x00};
    Image im;
    EXPECT_FALSE(image_parse_bitmap(file, sizeof file, &im));
    std::vector<uint16_t> px(2 * 2, 0x1234);
    std::vector<uint8_t> f = bmp16(2, 2, px);
    int32_t lowest = INT32_MIN;
    std::memcpy(&f[22], &lowest, 4);
    EXPECT_FALSE(image_parse_bitmap(f.data(), f.size(), &im));
    EXPECT_TRUE(im.empty());
}

TEST(Images, TwentyFourBitBitmapsBecomeFiveBitsAChannel)
{
    // 1 x 1, blue 0x10 green 0x80 red 0xF8.
    std::vector<uint8_t> f(54 + 4, 0);
    uint32_t v;
    f[0] = 'B';
    f[1] = 'M';
    v = 54;
    std::memcpy(&f[10], &v, 4);
    v = 40;
    std::memcpy(&f[14], &v, 4);
    v = 1;
    std::memcpy(&f[18], &v, 4);
    std::memcpy(&f[22], &v, 4);
    f[28] = 24;
    f[54] = 0x10;
    f[55] = 0x80;
    f[56] = 0xF8;
    Image im;
    ASSERT_TRUE(image_parse_bitmap(f.data(), f.size(), &im));
    EXPECT_EQ(im.px[0], (31 << 10) | (16 << 5) | 2);
    EXPECT_EQ(rgb_of(im.px[0]), 0xFF8410u);
}

}  // namespace test_images
