/*
 * Builds small BMP files byte by byte in the temporary directory and checks the backend image
 * reader. It decodes 8-, 16- and 24-bit files into 0xRRGGBB pixels, top row first, and refuses too
 * small a buffer. It also covers clipped blits, sizes taken from the header alone, and refusal of
 * damaged or oversized headers. write_bmp encodes the 3 x 2 EXPECTED table in each depth, and the
 * tests compare against that same table, so the two must change together.
 */
#include "platform/backend/bk_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A BMP written byte by byte, bottom-up rows padded to 4 bytes, as paint programs write them.
// Pixel (x, y) of the 3 x 2 picture: (0,0) red, (1,0) green, (2,0) blue, row 1 white, grey, black.
const uint32_t EXPECTED[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x777777, 0x000000}};

// Little-endian, low byte first, as every BMP field is stored.
void put16(std::vector<uint8_t>& b, unsigned v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); }
void put32(std::vector<uint8_t>& b, unsigned v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }

std::string write_bytes(const std::string& name, const std::vector<uint8_t>& b) {
    // The process id in the name keeps concurrent test runs from sharing a file.
    std::string path = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".bmp");
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

std::string write_bmp(int bpp) {
    const int w = 3, h = 2;
    // Each row is padded to a whole number of 32-bit words. For w = 3: 24 bpp gives (72 + 31) / 32
    // = 3 words, 12 bytes; 16 bpp gives 8 bytes; 8 bpp gives 4 bytes.
    int row = ((w * bpp + 31) / 32) * 4;
    // An 8-bit file carries 256 palette entries of four bytes each, blue, green, red and zero.
    int palette = bpp == 8 ? 256 * 4 : 0;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    // File size: 14-byte file header plus 40-byte info header (54), plus palette, plus padded
    // rows. For 24 bpp that is 54 + 12 * 2 = 78.
    put32(b, 54 + palette + row * h);
    put32(b, 0);
    // Offset of the pixel data from the start of the file.
    put32(b, 54 + palette);
    put32(b, 40);
    put32(b, w);
    // A positive height marks the rows as stored bottom-up.
    put32(b, h);
    put16(b, 1);
    put16(b, bpp);
    // Compression 0 means uncompressed pixels.
    put32(b, 0);
    put32(b, row * h);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, bpp == 8 ? 256 : 0);
    put32(b, 0);
    if (bpp == 8)
        for (int i = 0; i < 256; ++i) {
            // Palette entry i holds EXPECTED[i / 3][i % 3], so the index y * 3 + x written below
            // names pixel (x, y). Entries 6 to 255 are black.
            uint32_t c = i < 6 ? EXPECTED[i / 3][i % 3] : 0;
            b.push_back(c & 0xFF);
            b.push_back((c >> 8) & 0xFF);
            b.push_back((c >> 16) & 0xFF);
            b.push_back(0);
        }
    // Bottom-up storage: picture row 1 is written first.
    for (int y = h - 1; y >= 0; --y) {
        size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            uint32_t c = EXPECTED[y][x];
            if (bpp == 8) b.push_back((uint8_t)(y * 3 + x));
            if (bpp == 16) {
                // 0x77 in five bits is 14, which reads back as 0x73 or 0x77 depending on rounding.
                unsigned r = (c >> 19) & 31, g = (c >> 11) & 31, bl = (c >> 3) & 31;
                // The 16-bit layout is 5-5-5 with the top bit clear, keeping the top five bits of
                // each channel.
                put16(b, (r << 10) | (g << 5) | bl);
            }
            if (bpp == 24) {
                b.push_back(c & 0xFF);
                b.push_back((c >> 8) & 0xFF);
                b.push_back((c >> 16) & 0xFF);
            }
        }
        while ((int)(b.size() - start) < row) b.push_back(0);
    }
    return write_bytes("kivra_bmp" + std::to_string(bpp), b);
}

TEST(BkImage, ReadsPaletteHighColourAndTrueColourFiles) {
    for (int bpp : {8, 16, 24}) {
        std::string path = write_bmp(bpp);
        uint32_t px[6] = {};
        int w = 0, h = 0;
        // A buffer of exactly w * h = 6 pixels must be accepted.
        ASSERT_TRUE(bk::image_load(path.c_str(), px, 6, &w, &h)) << bpp;
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                uint32_t want = EXPECTED[y][x];
                // 0x77 keeps 0x70 in its top five bits, so whatever the reader puts in the low
                // three bits, masking gives 0x707070.
                if (bpp == 16 && want == 0x777777) {
                    EXPECT_EQ(px[y * 3 + x] & 0xF8F8F8, 0x707070u);
                    continue;
                }
                // The other colours have only 0x00 or 0xFF channels. Masking the low three bits of
                // both sides hides how the reader widens five bits to eight.
                if (bpp == 16) want &= 0xF8F8F8, px[y * 3 + x] &= 0xF8F8F8;
                EXPECT_EQ(px[y * 3 + x], want) << bpp << " bpp at " << x << "," << y;
            }
        // Too small a buffer is refused, not overrun.
        EXPECT_FALSE(bk::image_load(path.c_str(), px, 5, &w, &h));
        std::filesystem::remove(path);
    }
}

TEST(BkImage, BlitClipsAndCopiesOnlyTheAskedCorner) {
    std::string path = write_bmp(24);
    uint32_t dst[4 * 4];
    for (uint32_t& p : dst) p = 0x123456;
    // The picture is placed at (2, -1). Its row 0 falls above the destination, and row 1 lands on
    // row 0 at columns 2 and 3. The asked height of 99 is cut to what the picture and the 4 x 4
    // buffer hold, so row 1 and column 1 keep the fill.
    ASSERT_TRUE(bk::image_blit(path.c_str(), dst, 4, 4, 2, -1, 2, 99));
    EXPECT_EQ(dst[0 * 4 + 2], 0xFFFFFFu);   // row 1 of the picture lands on row 0
    EXPECT_EQ(dst[0 * 4 + 3], 0x777777u);
    EXPECT_EQ(dst[1 * 4 + 2], 0x123456u);
    EXPECT_EQ(dst[0 * 4 + 1], 0x123456u);
    EXPECT_FALSE(bk::image_blit("/nonexistent/x.bmp", dst, 4, 4, 0, 0, 4, 4));
    std::filesystem::remove(path);
}

}  // namespace

namespace {

// The size comes from the header alone; what it cannot trust it refuses, so a damaged sheet
// is reported instead of sized from garbage.
TEST(BkImage, SizeFromTheHeaderAndRefusesWhatItCannotRead) {
    // Only the header is read here, for each depth written above.
    for (int bpp : {8, 16, 24}) {
        std::string path = write_bmp(bpp);
        int w = 0, h = 0;
        ASSERT_TRUE(bk::image_size(path.c_str(), &w, &h)) << bpp;
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        std::filesystem::remove(path);
    }
    // The raw bytes of a valid 24-bit file, copied and patched per case below.
    std::vector<uint8_t> whole;
    {
        std::string path = write_bmp(24);
        FILE* f = std::fopen(path.c_str(), "rb");
        int c;
        while ((c = std::fgetc(f)) != EOF) whole.push_back((uint8_t)c);
        std::fclose(f);
        std::filesystem::remove(path);
    }
    // Returns a copy of whole with bytes overwritten from offset at on.
    auto with = [&](int at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = whole;
        for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
        return b;
    };
    // Top row first (negative height) is the same size.
    std::vector<uint8_t> top_down = with(22, {0xFE, 0xFF, 0xFF, 0xFF});
    // Offset 22 is the height field. FE FF FF FF is -2 little-endian, and the reported height must
    // be 2.
    std::string path = write_bytes("kivra_topdown", top_down);
    int w = 0, h = 0;
    EXPECT_TRUE(bk::image_size(path.c_str(), &w, &h));
    EXPECT_EQ(h, 2);
    std::filesystem::remove(path);
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Patched offsets: 0 is the signature, 18 the width, 14 the info-header size and 22 the
    // height, where 00 00 00 40 is 0x40000000. The cut file ends after 20 bytes, inside the info
    // header.
    const Bad bad[] = {
        {"not a bitmap", with(0, {'X', 'M'})},
        {"cut off in the header", std::vector<uint8_t>(whole.begin(), whole.begin() + 20)},
        {"zero width", with(18, {0, 0, 0, 0})},
        {"unknown header size", with(14, {20, 0, 0, 0})},
        {"absurd height", with(22, {0, 0, 0, 0x40})},
    };
    for (const Bad& b : bad) {
        std::string p = write_bytes("kivra_bad", b.bytes);
        // Each damaged file must be refused; its description is printed if it is not.
        EXPECT_FALSE(bk::image_size(p.c_str(), &w, &h)) << b.what;
        std::filesystem::remove(p);
    }
    EXPECT_FALSE(bk::image_size("/nonexistent/x.bmp", &w, &h));
}

}  // namespace

// Found by the fuzzer: a 145-byte file whose header declares 18 x 134,217,742 pixels made the
// decoder ask for gigabytes before finding the data short.
TEST(BkImage, AHeaderDeclaringGigabytesIsRefusedBeforeDecoding) {
    const std::vector<uint8_t> bytes = {
        0x42, 0x4D, 0x46, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0xFD, 0x28,
        0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x08, 0x01, 0x00, 0x18, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x10, 0x03, 0x00, 0x00, 0x13, 0x0B, 0x00, 0x00, 0x13, 0x0B, 0x00,
        0x00, 0x00, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,
        0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,
        0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,
        0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,
        0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,
        0x88, 0x88, 0x88, 0x88, 0x42, 0xCD, 0x4D, 0x36, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x88,
        0x88, 0x88, 0x00, 0x36, 0x00, 0x00, 0x88, 0x88, 0x88, 0x00};
    std::string path = write_bytes("kivra_huge", bytes);
    uint32_t px[16];
    int w = 0, h = 0;
    // False is the only accepted outcome; w and h are not checked after a refusal.
    EXPECT_FALSE(bk::image_load(path.c_str(), px, 16, &w, &h));
    std::filesystem::remove(path);
}
