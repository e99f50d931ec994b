// The generators' shared library: the TSV reader as every generator sees its tables, the BMP
// frame the 16-bit opening pictures are written into, and whole-file writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/files.h"
#include "tools/common/image.h"
#include "tools/common/tsv.h"

namespace test_tools_common {

namespace fs = std::filesystem;

// Builds a path inside the test framework's scratch directory; each test that writes through it
// removes the file again at its end.
std::string temp_path(const char* name) { return (fs::path(testing::TempDir()) / name).string(); }

TEST(ToolsTsv, ByteOrderMarkCarriageReturnsAndBlankLinesAreNotData) {
    std::string path = temp_path("tools_common_ok.tsv");
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBFid\tname\r\n\r\n0\t\xE5\x8A\xA0\xE8\xB3\x80\r\n1\t\r\n";
    TsvTable t;
    std::string err;
    ASSERT_TRUE(tsv_read(path, &t, &err)) << err;
    EXPECT_EQ(tsv_column(t, "id"), 0);
    EXPECT_EQ(tsv_column(t, "name"), 1);
    EXPECT_EQ(tsv_column(t, "routes"), -1);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][1], "\xE5\x8A\xA0\xE8\xB3\x80");
    EXPECT_EQ(t.rows[1][1], "");  // a trailing empty cell is still a cell
    EXPECT_EQ(tsv_where(t, 0), "tools_common_ok.tsv:3");
    fs::remove(path);
}

TEST(ToolsTsv, ARowOfTheWrongWidthNamesItsLine) {
    std::string path = temp_path("tools_common_bad.tsv");
    std::ofstream(path, std::ios::binary) << "id\tname\n0\ta\n1\tb\textra\n";
    TsvTable t;
    std::string err;
    EXPECT_FALSE(tsv_read(path, &t, &err));
    EXPECT_NE(err.find("tools_common_bad.tsv:3"), std::string::npos) << err;
    // A file that does not exist is refused as well, through the same error path.
    EXPECT_FALSE(tsv_read(temp_path("tools_common_missing.tsv"), &t, &err));
    fs::remove(path);
}

TEST(ToolsTsv, SplitKeepsEmptyPartsAndTrimDropsOnlyEndBlanks) {
    EXPECT_EQ(tsv_split("1,,3", ','), (std::vector<std::string>{"1", "", "3"}));
    // Splitting an empty string gives one empty part, not an empty list.
    EXPECT_EQ(tsv_split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(tsv_split("a,", ','), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(tsv_trim("  a b "), "a b");
    EXPECT_EQ(tsv_trim("   "), "");
}

TEST(ToolsBmp, SixteenBitFrameHasPaddedRowsAndItsSizes) {
    size_t stride = 0;
    std::vector<uint8_t> f = common::bmp_frame(3, 2, 16, stride);
    EXPECT_EQ(stride, 8u);  // 6 bytes of pixels padded to 4
    // The 54-byte header plus 2 rows of 8 bytes gives 70 bytes.
    ASSERT_EQ(f.size(), 54u + 16u);
    // Reads a little-endian 32-bit field; the top byte is widened to uint32_t before its shift of
    // 24.
    auto u32 = [&](size_t at) { return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24; };
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(u32(2), 70u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(f[28], 16);
    EXPECT_EQ(u32(30), 0u);  // uncompressed
    // The image-size field holds the 16 bytes of padded rows.
    EXPECT_EQ(u32(34), 16u);
}

TEST(ToolsBmp, TopDownFilesDecodeAndCompressedOnesAreRefused) {
    common::Image a(2, 2);
    a.px = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    std::vector<uint8_t> b = common::bmp24_encode(a);
    // Turn the file top-down: negative height, rows swapped.
    std::vector<uint8_t> td = b;
    // Writes -2 as a little-endian two's complement height, which marks the rows as stored
    // top-down.
    td[22] = 0xFE, td[23] = td[24] = td[25] = 0xFF;
    // Each 2-pixel 24-bit row is 6 bytes padded to 8, so the rows occupy bytes 54..61 and 62..69;
    // these two copies swap them.
    std::copy(b.begin() + 54, b.begin() + 62, td.begin() + 62);
    std::copy(b.begin() + 62, b.begin() + 70, td.begin() + 54);
    common::Image back;
    ASSERT_TRUE(common::bmp24_decode(td, back));
    // The decoder must undo the top-down order, so the pixels come back in the same order as the
    // encoded image.
    EXPECT_EQ(back.px, a.px);
    std::vector<uint8_t> rle = b;
    // Sets the compression field to a non-zero value, which the decoder must reject.
    rle[30] = 1;
    EXPECT_FALSE(common::bmp24_decode(rle, back));
    b.resize(b.size() - 1);  // a row cut short
    EXPECT_FALSE(common::bmp24_decode(b, back));
}

TEST(ToolsFiles, WritingMakesDirectoriesAndReplacesTheWholeFile) {
    fs::path dir = fs::path(testing::TempDir()) / "tools_common_dir";
    fs::remove_all(dir);
    std::string path = (dir / "a" / "b.bin").string();
    ASSERT_TRUE(common::write_file(path, {1, 2, 3, 4, 5}));
    // The second write is shorter, so a write made in place over the old file would leave bytes 4
    // and 5 behind.
    ASSERT_TRUE(common::write_file(path, {9, 8}));
    std::vector<uint8_t> back;
    ASSERT_TRUE(common::read_file(path, back));
    EXPECT_EQ(back, (std::vector<uint8_t>{9, 8}));
    // No leftover file named path plus ".tmp" may remain after the writes.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_FALSE(common::read_file((dir / "none.bin").string(), back));
    // A file where a directory should be: the write fails and says so.
    EXPECT_FALSE(common::write_file((dir / "a" / "b.bin" / "c.bin").string(), {1}));
    fs::remove_all(dir);
}

}  // namespace test_tools_common
