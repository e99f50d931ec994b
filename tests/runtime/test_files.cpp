#include "runtime/files.h"

#include "platform/backend/bk_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

// With the program directory read-only, a file dropped into the data directory must not
// stand in for a program or a shipped asset; only what the game writes is read from there.
TEST_F(Files, OnlyGameWrittenFilesComeFromTheDataDirectory) {
    struct Case {
        const char* name;  // game path
        const char* file;  // the same, as a Linux path under either directory
        bool from_data;
    };
    const Case cases[] = {
        {"vlt_op.bin", "vlt_op.bin", false},
        {"BMP\\logo.BMP", "BMP/logo.BMP", false},
        {"wav\\IDR_WAVE5.wav", "wav/IDR_WAVE5.wav", false},
        {"mid\\title.mid", "mid/title.mid", false},
        {"zen.bin", "zen.bin", false},
        {"s__pos21.bin", "s__pos21.bin", false},
        {"new.dat\\kuni21.bin", "new.dat/kuni21.bin", false},
        {"log6.dat\\system.bin", "log6.dat/system.bin", false},
        {"log1.datx", "log1.datx", false},
        {"vlt.ini.bin", "vlt.ini.bin", false},
        {"new.dat\\system.bin", "new.dat/system.bin", true},
        {"vlt.ini", "vlt.ini", true},
        {"log1.dat\\busyo21.bin", "log1.dat/busyo21.bin", true},
        {"LOG5.DAT\\.new\\commit", "log5.dat/.new/commit", true},
        {"ph_data\\ephase\\phase.dat\\turn.bin", "ph_data/ephase/phase.dat/turn.bin", true},
    };
    fs::path data = dir / "data";
    program_dirs_set(dir.c_str(), data.c_str());
    for (const Case& c : cases) {
        for (const fs::path& root : {dir, data}) {
            fs::create_directories((root / c.file).parent_path());
            std::ofstream(root / c.file, std::ios::binary) << (root == data ? "D" : "P");
        }
        char got = 0;
        EXPECT_EQ(file_read_some(c.name, &got, 1), 1) << c.name;
        EXPECT_EQ(got, c.from_data ? 'D' : 'P') << c.name;
        EXPECT_EQ(game_written(c.name), c.from_data) << c.name;
        EXPECT_EQ(std::string(program_path(c.name)), (dir / c.file).string()) << c.name;
    }
    // A game-written file the data directory lacks still comes from the program directory
    // (the shipped empty slots).
    fs::create_directories(dir / "log2.dat");
    std::ofstream(dir / "log2.dat/system.bin", std::ios::binary) << "P";
    char got = 0;
    EXPECT_EQ(file_read_some("log2.dat\\system.bin", &got, 1), 1);
    EXPECT_EQ(got, 'P');
    // Writes go to the data directory.
    ASSERT_TRUE(file_write_all("log2.dat\\system.bin", "D", 1));
    EXPECT_TRUE(fs::exists(data / "log2.dat/system.bin"));
    EXPECT_EQ(file_read_some("log2.dat\\system.bin", &got, 1), 1);
    EXPECT_EQ(got, 'D');
}

// A kill during a save left "*.tmpPID" files in the slot forever; they go when the slot is
// next used, but never the temporary file of a writer still running.
TEST_F(Files, StaleTemporariesAreRemovedAndLiveOnesKept) {
    fs::create_directories(dir / "log1.dat/.new");
    const fs::path stale[] = {dir / "log1.dat/busyo21.bin.tmp999999999", dir / "log1.dat/.new/turn.bin.tmp999999998"};
    const fs::path kept[] = {dir / ("log1.dat/kuni21.bin.tmp" + std::to_string(::getpid())),
                             dir / "log1.dat/.new/system.bin", dir / "log1.dat/notes.tmpx"};
    for (const fs::path& p : stale) std::ofstream(p) << "x";
    for (const fs::path& p : kept) std::ofstream(p) << "x";
    stale_temps_remove("log1.dat");
    for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

// Two saves of one slot take turns: while one holds the slot's lock another cannot.
TEST_F(Files, ASlotLockIsExclusive) {
    ASSERT_TRUE(dir_lock("log2.dat"));
    int other = bk::dir_lock((dir / "log2.dat").c_str());
    EXPECT_LT(other, 0);
    bk::dir_unlock(other);
    dir_unlock();
    other = bk::dir_lock((dir / "log2.dat").c_str());
    EXPECT_GE(other, 0);
    bk::dir_unlock(other);
}
