#include "runtime/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/kivra_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        program_dir_set(dir.c_str());
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(Files, PathsUseSlashesAndUtf8) {
    // "ph_data\\ephase\\phase.dat" and a Shift-JIS name (東 = 0x93 0x8C).
    EXPECT_EQ(std::string(program_path("ph_data\\ephase\\phase.dat")), (dir / "ph_data/ephase/phase.dat").string());
    EXPECT_EQ(std::string(program_path("map\\\x93\x8C.BMP")), (dir / "map/東.BMP").string());
}

TEST_F(Files, WriteThenReadBackAnyCase) {
    const char data[] = "kivra";
    ASSERT_TRUE(file_write_all("log1.dat\\turn.bin", data, 5));
    EXPECT_TRUE(fs::exists(dir / "log1.dat/turn.bin"));
    char back[5] = {};
    EXPECT_TRUE(file_read_all("LOG1.DAT\\Turn.Bin", back, 5));
    EXPECT_EQ(std::string(back, 5), "kivra");
    EXPECT_TRUE(file_exists("log1.dat\\TURN.BIN"));
    EXPECT_FALSE(file_exists("log1.dat\\system.bin"));
}

TEST_F(Files, ReadingAMissingFileLeavesTheBufferAlone) {
    char buf[4] = {'a', 'b', 'c', 'd'};
    EXPECT_FALSE(file_read_all("vlt.ini", buf, 4));
    EXPECT_EQ(std::string(buf, 4), "abcd");
}

TEST_F(Files, AShortFileIsNotAWholeRead) {
    std::ofstream(dir / "vlt.ini", std::ios::binary) << "ab";
    char buf[4];
    EXPECT_FALSE(file_read_all("vlt.ini", buf, 4));
    EXPECT_EQ(file_read_some("vlt.ini", buf, 4), 2);
}
