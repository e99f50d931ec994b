// A save killed at any moment: the slot loads afterwards as the save before it or as the
// new one, never a mixture, and what the killed writer left behind is cleared by the next
// save. Each round forks a writer, kills it (SIGKILL) after a seeded random delay within the
// length of a save, and loads the slot.
#include "platform/backend/bk_file.h"
#include "runtime/files.h"
#include "tests/world/fixture.h"
#include "world/dev_report.h"
#include "world/save.h"
#include "world/slot_line.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace test_save_kill {

std::string g_dir;

// The two versions differ in every table file but the independents' and in the state.
void world_version(int v) {
    fixture_world();
    kuni[0].reserved42[0] = (uint8_t)v;
    siro[0].reserved50 = (uint8_t)v;
    daimyo[0].reserved0[0] = (uint8_t)v;
    busyo[0].reserved33[0] = (uint8_t)v;
    history.koku[0][0] = (uint16_t)(100 + v);
    game.year = (uint16_t)(1560 + v);
    game.season = SPRING;
    game.phase = GUNBI;
    game.player_house = 1;
    game.cur_kuni = 0;
    for (int i = 0; i < HOUSE_COUNT; ++i) game.house_order[i] = (uint8_t)i;
    for (int i = 0; i < DOKU_COUNT; ++i) game.doku_order[i] = (uint8_t)i;
}

std::vector<uint8_t> bytes(const std::string& rel) {
    std::ifstream in(g_dir + "/" + rel, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The slot's files other than system.bin (its date and time differ from save to save).
std::vector<std::vector<uint8_t>> slot_files(const char* slot) {
    std::vector<std::vector<uint8_t>> f;
    for (const TableImage& t : table_images) f.push_back(bytes(std::string(slot) + "/" + t.file));
    f.push_back(bytes(std::string(slot) + "/turn.bin"));
    return f;
}

// Names of files in dir that a writer left: "*.tmpPID".
std::vector<std::string> temps_in(const std::string& dir) {
    std::vector<std::string> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strstr(e->d_name, ".tmp")) found.push_back(e->d_name);
        ::closedir(d);
    }
    return found;
}

struct SaveKillTest : ::testing::Test {
    void SetUp() override {
        char tmpl[] = "/tmp/kivra_kill_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        g_dir = tmpl;
        program_dir_set(g_dir.c_str());
        world_positions_load_hook = nullptr;
        world_panels_redraw_hook = nullptr;
        world_report_clear();
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + g_dir + "'";
        (void)std::system(cmd.c_str());
    }
};

TEST_F(SaveKillTest, AKilledSaveLeavesTheOldOrTheNewSlotNeverAMixture) {
    // The two versions as whole saves, to compare the slot against.
    world_version(1);
    ASSERT_TRUE(world_save("log3.dat"));
    world_version(2);
    ASSERT_TRUE(world_save("log4.dat"));
    const std::vector<std::vector<uint8_t>> version[3] = {{}, slot_files("log3.dat"), slot_files("log4.dat")};
    ASSERT_NE(version[1], version[2]);

    // How long one save takes here, so that the kills fall all over it.
    world_version(1);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(world_save("log1.dat"));
    long save_us = (long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    int held = 1;  // the version the slot holds

    std::mt19937 rng(23);
    int rounds = 0, killed = 0, finished = 0, recovered_new = 0;
    for (; rounds < 150; ++rounds) {
        int next = 3 - held;
        long delay = std::uniform_int_distribution<long>(0, save_us + save_us / 4 + 50)(rng);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            world_version(next);
            ::_exit(world_save("log1.dat") ? 0 : 1);
        }
        ::usleep((useconds_t)delay);
        ::kill(pid, SIGKILL);
        int st = 0;
        ::waitpid(pid, &st, 0);
        bool done = WIFEXITED(st) && WEXITSTATUS(st) == 0;
        if (WIFSIGNALED(st)) ++killed;
        else ++finished;

        fixture_clear();
        game.phase_fresh = 0;
        ASSERT_TRUE(world_load("log1.dat")) << "round " << rounds << ": " << world_load_error();
        int now = game.year == 1561 ? 1 : game.year == 1562 ? 2 : 0;
        ASSERT_TRUE(now == held || now == next) << "round " << rounds << ": year " << game.year;
        if (done) {
            ASSERT_EQ(now, next) << "round " << rounds << ": a finished save was lost";
        }
        // Every table file and the history of the same save as system.bin: no mixture.
        ASSERT_EQ(slot_files("log1.dat"), version[now]) << "round " << rounds << " (version " << now << ")";
        if (now == next && !done) ++recovered_new;
        held = now;
    }
    std::printf("%d rounds: %d writers killed (%d of them after their commit), %d finished\n", rounds, killed,
                recovered_new, finished);
    // The delays covered the whole save: some writers died, some finished.
    EXPECT_GT(killed, 0);
    EXPECT_GT(finished + recovered_new, 0);

    // The next save clears the temporary files of the killed writers, in the slot and in its
    // staging folder, and leaves the slot whole.
    world_version(3 - held);
    ASSERT_TRUE(world_save("log1.dat"));
    EXPECT_TRUE(temps_in(g_dir + "/log1.dat").empty());
    EXPECT_TRUE(temps_in(g_dir + "/log1.dat/.new").empty());
    fixture_clear();
    game.phase_fresh = 0;
    ASSERT_TRUE(world_load("log1.dat")) << world_load_error();
    EXPECT_EQ(slot_files("log1.dat"), version[3 - held]);
}

}  // namespace test_save_kill

namespace test_save_faults {

using test_save_kill::world_version;

// The version of the world in memory, or 0 for a mixture of two.
int loaded_version() {
    int v = kuni[0].reserved42[0];
    bool same = siro[0].reserved50 == v && daimyo[0].reserved0[0] == v && busyo[0].reserved33[0] == v &&
                history.koku[0][0] == 100 + v && game.year == 1560 + v;
    return same ? v : 0;
}

struct SaveFaultTest : test_save_kill::SaveKillTest {
    // Every step of a save syncs; in memory the many saves of these tests take seconds
    // rather than half a minute.
    void SetUp() override {
        test_save_kill::SaveKillTest::SetUp();
        char tmpl[] = "/dev/shm/kivra_fault_XXXXXX";
        if (::mkdtemp(tmpl)) {
            (void)::rmdir(test_save_kill::g_dir.c_str());
            test_save_kill::g_dir = tmpl;
            program_dir_set(tmpl);
        }
    }
    void TearDown() override {
        bk::file_fault_set(0, 0, false, 0);
        test_save_kill::SaveKillTest::TearDown();
    }
};

// A save stopped at every one of its steps (every write-side file operation from there on
// failing, as when the disk fills or the process is killed there), then loaded with the
// disk still full (no rename goes through), then with room again: the save that failed
// says so and why, the slot never loads as a mixture of the two saves, and the next save
// goes through whatever was left behind.
TEST_F(SaveFaultTest, ASaveStoppedAtAnyStepNeverLoadsAMixture) {
    world_version(1);
    ASSERT_TRUE(world_save("log1.dat"));
    // How many steps a save takes.
    world_version(2);
    bk::file_fault_set(1000000, ENOSPC, false, bk::FAULT_ALL);
    ASSERT_TRUE(world_save("log2.dat"));
    long steps = bk::file_fault_ops();
    bk::file_fault_set(0, 0, false, 0);
    ASSERT_GT(steps, 20);

    int held = 1, refused = 0, staged_loads = 0;
    for (long at = 1; at <= steps; ++at) {
        SCOPED_TRACE("stopped at step " + std::to_string(at) + " of " + std::to_string(steps));
        int next = 3 - held;
        world_version(next);
        bk::file_fault_set(at, ENOSPC, true, bk::FAULT_ALL);
        bool saved = world_save("log1.dat");
        bk::file_fault_set(0, 0, false, 0);
        if (!saved) {
            EXPECT_EQ(world_save_failure(), FILE_FAIL_FULL);
        }

        // The disk still full: nothing can be put in place.
        for (bool full : {true, false}) {
            fixture_clear();
            game.phase_fresh = 0;
            world_report_clear();
            if (full) bk::file_fault_set(1, ENOSPC, true, bk::FAULT_ALL);
            bool loaded = world_load("log1.dat");
            bk::file_fault_set(0, 0, false, 0);
            if (!loaded) {
                // Refused whole, and the player is told.
                ASSERT_TRUE(full) << world_load_error();
                EXPECT_STRNE(world_report_last(), "");
                ++refused;
                continue;
            }
            int now = loaded_version();
            ASSERT_TRUE(now == held || now == next) << "a mixture of two saves was loaded";
            if (saved) {
                EXPECT_EQ(now, next) << "a finished save was lost";
            }
            if (full && now != held) ++staged_loads;
            // The slot list shows the same save as a load gives.
            char row[128];
            ASSERT_TRUE(slot_line(1, row, sizeof row));
            EXPECT_NE(std::string(row).find(std::to_string(1560 + now)), std::string::npos) << row;
            if (!full) held = now;
        }
        // The next save, with room, goes through.
        world_version(3 - held);
        ASSERT_TRUE(world_save("log1.dat")) << world_save_failure();
        held = 3 - held;
    }
    std::printf("%ld steps: %d loads read the staged set whole, %d refused while the disk was full\n", steps,
                staged_loads, refused);
    EXPECT_GT(staged_loads, 0);
}

// An interrupted save whose copy cannot be finished is not overwritten by the next save
// either: that save fails (and says why) rather than drop the one whole copy.
TEST_F(SaveFaultTest, ASaveOverAnUnfinishedCopyFailsAndKeepsTheCopy) {
    world_version(1);
    ASSERT_TRUE(world_save("log1.dat"));
    world_version(2);
    // Stopped after the commit mark, in the middle of the copy.
    bk::file_fault_set(1000000, ENOSPC, false, bk::FAULT_ALL);
    ASSERT_TRUE(world_save("log5.dat"));
    long steps = bk::file_fault_ops();
    bk::file_fault_set(steps - 6, ENOSPC, true, bk::FAULT_ALL);
    EXPECT_FALSE(world_save("log1.dat"));
    world_version(1);
    bk::file_fault_set(1, ENOSPC, true, bk::FAULT_RENAME);
    EXPECT_FALSE(world_save("log1.dat"));
    EXPECT_EQ(world_save_failure(), FILE_FAIL_FULL);
    bk::file_fault_set(0, 0, false, 0);
    fixture_clear();
    game.phase_fresh = 0;
    ASSERT_TRUE(world_load("log1.dat")) << world_load_error();
    EXPECT_EQ(loaded_version(), 2);
}

}  // namespace test_save_faults
