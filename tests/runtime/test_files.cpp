#include "runtime/files.h"

#include "platform/backend/bk_file.h"
#include "platform/backend/bk_profile.h"
#include "runtime/harness.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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
        {"log1.dat\\system.bin", "log1.dat/system.bin", true},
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

// A slot is read from one folder: once a save has put the slot into the data directory, a
// file missing there is missing, not the program directory's file of another game.
TEST_F(Files, ASlotIsReadWholeFromOneFolder) {
    fs::path data = dir / "data";
    program_dirs_set(dir.c_str(), data.c_str());
    fs::create_directories(dir / "log2.dat");
    fs::create_directories(data / "log2.dat");
    for (const char* f : {"system.bin", "turn.bin", "kuni21.bin"})
        std::ofstream(dir / "log2.dat" / f, std::ios::binary) << "P";
    char got = 0;
    // Nothing of the slot in the data directory yet: the shipped slot, whole.
    std::ofstream(data / "log2.dat/kuni21.bin", std::ios::binary) << "D";
    EXPECT_EQ(file_read_some("log2.dat\\kuni21.bin", &got, 1), 1);
    EXPECT_EQ(got, 'P');
    // A save's system.bin there: the whole slot from there, a gap stays a gap.
    std::ofstream(data / "log2.dat/system.bin", std::ios::binary) << "D";
    EXPECT_EQ(file_read_some("log2.dat\\kuni21.bin", &got, 1), 1);
    EXPECT_EQ(got, 'D');
    EXPECT_EQ(file_read_some("log2.dat\\turn.bin", &got, 1), -1);
    EXPECT_EQ(file_size_of("log2.dat\\turn.bin"), -1);
    EXPECT_EQ(file_kind_of("log2.dat\\turn.bin"), FILE_ABSENT);
}

// Without a folder of the user's the game writes nothing, and says why.
TEST_F(Files, NoDataFolderMeansNothingIsWritten) {
    program_dirs_set(dir.c_str(), "");
    EXPECT_FALSE(write_dir_usable());
    file_failure_clear();
    EXPECT_FALSE(file_write_all("log1.dat\\system.bin", "D", 1));
    EXPECT_EQ(file_failure(), FILE_FAIL_NO_FOLDER);
    EXPECT_FALSE(dir_lock("log1.dat"));
    EXPECT_FALSE(fs::exists(dir / "log1.dat"));
    EXPECT_FALSE(fs::exists("/log1.dat"));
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

// Only regular files are read as data: a FIFO would block the game at the open or the read
// (nobody ever writes to it), a device never ends, a directory is not a file. Each is
// refused at once, as a file that does not open.
TEST_F(Files, FifosDevicesAndDirectoriesAreNotRead) {
    fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(dir / "folder");
    for (const fs::path& p : {fifo, fs::path("/dev/zero"), dir / "folder"}) {
        char buf[16];
        EXPECT_EQ(bk::file_read(p.c_str(), buf, sizeof buf), -1) << p;
        EXPECT_EQ(bk::file_read_at(p.c_str(), 4, buf, sizeof buf), -1) << p;
        EXPECT_FALSE(bk::file_exists(p.c_str())) << p;
        EXPECT_EQ(bk::file_size(p.c_str()), -1) << p;
        EXPECT_EQ(bk::file_kind(p.c_str()), bk::FILE_KIND_OTHER) << p;
        // The user profile in the same place keeps its defaults.
        EXPECT_EQ(bk::profile_int_from(p.c_str(), "KivraPlay", "use_dsound", 7), 7) << p;
        char err[256];
        EXPECT_FALSE(harness_script_load(p.c_str(), err, sizeof err)) << p;
    }
    EXPECT_EQ(bk::file_kind((dir / "none").c_str()), bk::FILE_KIND_NONE);
    // debug.bin as a directory does not count as present.
    fs::create_directories(dir / "debug.bin");
    EXPECT_FALSE(file_exists("debug.bin"));
}

// A failed write names its cause for the player and leaves nothing behind.
TEST_F(Files, FailedWritesSayWhyAndLeaveNoTemporaries) {
    struct Case {
        unsigned kind;
        int err;
        int failure;
    };
    const Case cases[] = {
        {bk::FAULT_WRITE, ENOSPC, FILE_FAIL_FULL},   {bk::FAULT_CREATE, EACCES, FILE_FAIL_DENIED},
        {bk::FAULT_RENAME, EROFS, FILE_FAIL_DENIED}, {bk::FAULT_MKDIR, EDQUOT, FILE_FAIL_FULL},
        {bk::FAULT_RENAME, EIO, FILE_FAIL_OTHER},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir / "log1.dat");
        file_failure_clear();
        bk::file_fault_set(1, c.err, true, c.kind);
        EXPECT_FALSE(file_write_all("log1.dat\\turn.bin", "abc", 3)) << c.err;
        bk::file_fault_set(0, 0, false, 0);
        EXPECT_EQ(file_failure(), c.failure) << c.err;
        if (fs::exists(dir / "log1.dat"))
            for (const auto& e : fs::directory_iterator(dir / "log1.dat")) ADD_FAILURE() << e.path() << " left";
    }
    // The lock of a slot another process holds: busy.
    int other = bk::dir_lock((dir / "log2.dat").c_str());
    ASSERT_GE(other, 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        file_failure_clear();
        ::_exit(!dir_lock("log2.dat") && file_failure() == FILE_FAIL_BUSY ? 0 : 1);
    }
    int st = 1;
    ::waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    bk::dir_unlock(other);
}
