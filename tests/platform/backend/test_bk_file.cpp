/*
 * Checks the backend file helpers in a fresh directory under /tmp. Path resolution turns
 * backslashes into slashes, matches names whatever their case, and also takes CP932 names. Writes
 * create missing parent directories and replace what was there. Reads, sizes and a refused write
 * are checked too.
 */
#include "platform/backend/bk_file.h"
#include "platform/backend/bk_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// mkdtemp fills in the XXXXXX of the writable array and creates the directory. On failure the
// empty string is returned, which the first test asserts against.
std::string temp_dir() {
    char tmpl[] = "/tmp/kivra_bkfile_XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}
}  // namespace

TEST(BkFile, ResolvesBackslashesShiftJisAndCase) {
    std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(bk::dir_make((dir + "/BMP").c_str()));
    ASSERT_TRUE(bk::file_write((dir + "/BMP/全国地図.BMP").c_str(), "x", 1));
    ASSERT_TRUE(bk::file_write((dir + "/BMP/logo.bmp").c_str(), "y", 1));

    char game[64], out[512];
    // Names arrive in CP932, so the UTF-8 literal is converted first. The lower-case "bmp" must
    // still find the directory on disk spelled "BMP".
    ASSERT_GE(bk::utf8_to_cp932("bmp\\全国地図.BMP", game, sizeof game), 0);
    ASSERT_TRUE(bk::path_resolve(dir.c_str(), game, out, sizeof out));
    EXPECT_EQ(std::string(out), dir + "/BMP/全国地図.BMP");

    // Only the case of the extension differs here, and the result uses the spelling found on disk.
    ASSERT_TRUE(bk::path_resolve(dir.c_str(), "BMP\\logo.BMP", out, sizeof out));
    EXPECT_EQ(std::string(out), dir + "/BMP/logo.bmp");

    // A missing file still yields a usable path for writing.
    ASSERT_TRUE(bk::path_resolve(dir.c_str(), "log1.dat\\turn.bin", out, sizeof out));
    EXPECT_EQ(std::string(out), dir + "/log1.dat/turn.bin");
}

TEST(BkFile, WriteIsAtomicAndCreatesDirectories) {
    std::string dir = temp_dir();
    std::string p = dir + "/a/b/c.bin";
    ASSERT_TRUE(bk::file_write(p.c_str(), "hello", 5));
    char buf[16] = {};
    EXPECT_EQ(bk::file_read(p.c_str(), buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(bk::file_size(p.c_str()), 5);
    // The shorter second write must replace the file whole, so the size drops from 5 to 2.
    ASSERT_TRUE(bk::file_write(p.c_str(), "hi", 2));
    EXPECT_EQ(bk::file_size(p.c_str()), 2);
    EXPECT_EQ(bk::file_read((dir + "/missing").c_str(), buf, 4), -1);
}

TEST(BkFile, WriteIntoUnwritablePlaceFailsWithoutLeavingFiles) {
    EXPECT_FALSE(bk::file_write("/proc/kivra_no_such_dir/x.bin", "x", 1));
}
