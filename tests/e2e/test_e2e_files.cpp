// The program's files as a hostile user meets them: damaged slots refused at the command
// line and on the title's list without a byte of them changed, saves refused where they
// would lose a slot or save half an update.
#include "tests/e2e/run_game.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace test_e2e_files {

class Files : public ::testing::Test {
public:
    std::string dir, scratch;

    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = (fs::temp_directory_path() /
                   ("kivra_e2e_files_" + std::string(info->name()) + "_" + std::to_string(::getpid())))
                      .string();
        fs::remove_all(scratch);
        dir = scratch + "/game";
        e2e::game_dir_from_data(KIVRA_DATA_DIR, dir);
    }
    void TearDown() override {
        if (!scratch.empty() && !std::getenv("KIVRA_E2E_KEEP")) fs::remove_all(scratch);
    }

    e2e::Run play(std::vector<std::string> args, int timeout_ms = 60000) {
        args.insert(args.begin(), {"--dir", dir, "--headless", "--no-opening"});
        return e2e::run(args, scratch, timeout_ms);
    }
    std::string slot(int n) { return dir + "/log" + std::to_string(n) + ".dat"; }
    std::string script(const std::string& name, const std::string& text) {
        std::string p = scratch + "/" + name;
        std::ofstream(p) << text;
        return p;
    }
    // Every file of a slot directory (not its lock) with its bytes.
    std::vector<std::pair<std::string, std::string>> contents(int n) {
        std::vector<std::pair<std::string, std::string>> all;
        for (const auto& e : fs::recursive_directory_iterator(slot(n)))
            if (e.is_regular_file() && e.path().filename() != ".lock")
                all.emplace_back(e.path().string(), e2e::slurp(e.path().string()));
        std::sort(all.begin(), all.end());
        return all;
    }
    // A game saved at the player's first turn (auto-play of no years ends there).
    void save_a_game(int n) {
        e2e::Run r = play({"--new-game", "3", "--autoplay-until", "1551", "--seed", "5", "--save-slot",
                           std::to_string(n)});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(fs::file_size(slot(n) + "/busyo21.bin"), 76000u);
    }
};

// The title's list: clicking slot row n asks "これでよろしいですか？" only for a usable row.
bool title_takes_row(Files& t, int n) {
    std::string in = t.script("row" + std::to_string(n) + ".txt",
                              "10 click 300 " + std::to_string(186 + 20 * (n - 1)) + "\n");
    e2e::Run r = t.play({"--frames", "40", "--log", "--input", in});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.find("これでよろしいですか") != std::string::npos;
}

TEST_F(Files, ADamagedSlotIsRefusedEverywhereAndKeepsItsBytes) {
    save_a_game(1);
    ASSERT_TRUE(title_takes_row(*this, 1)) << "a good slot can be chosen on the title";
    const char* tables[] = {"kuni21.bin", "siro21.bin", "daimyo21.bin", "busyo21.bin", "doku21.bin"};
    for (const char* table : tables) {
        for (bool zeroed : {false, true}) {
            SCOPED_TRACE(std::string(table) + (zeroed ? " zeroed" : " truncated"));
            fs::remove_all(slot(2));
            fs::copy(slot(1), slot(2), fs::copy_options::recursive);
            std::string path = slot(2) + "/" + table;
            std::string bytes = e2e::slurp(path);
            if (zeroed) bytes.assign(bytes.size(), '\0');
            else bytes.resize(bytes.size() - 100);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
            auto before = contents(2);

            e2e::Run r = play({"--load-slot", "2", "--frames", "30", "--log"});
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(r.err.find("log2.dat"), std::string::npos) << r.err;
            if (!zeroed) {
                EXPECT_NE(r.err.find(table), std::string::npos) << r.err;
            }
            EXPECT_EQ(r.out.find("【"), std::string::npos) << "no phase of it was played:\n" << r.out;
            EXPECT_FALSE(title_takes_row(*this, 2)) << "the title offers the damaged slot";
            EXPECT_EQ(contents(2), before) << "the damaged slot was written";
        }
    }
}

// A slot refused for what it holds says why where it is chosen: its row on the title opens
// the data error box with the reason, and the list stays. A slot whose player house does
// not exist is not loaded as another house's game, also in an older save without the
// integrity record; a file differing from the record is named.
TEST_F(Files, ARefusedSlotSaysWhyOnTheTitle) {
    save_a_game(1);
    struct Case {
        const char* file;
        size_t offset;
        bool record;
        const char* why;
    };
    const Case cases[] = {
        {"system.bin", 23, false, "log2.dat\\system.bin: damaged (player house 200)"},
        {"system.bin", 23, true, "log2.dat\\system.bin: damaged (does not match sum.bin)"},
        {"busyo21.bin", 5000, true, "log2.dat\\busyo21.bin: damaged (does not match sum.bin)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(slot(2));
        fs::copy(slot(1), slot(2), fs::copy_options::recursive);
        if (!c.record) fs::remove(slot(2) + "/sum.bin");
        std::string path = slot(2) + "/" + c.file;
        std::string bytes = e2e::slurp(path);
        bytes[c.offset] = (char)200;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        auto before = contents(2);
        std::string in = script("refused.txt", "10 click 300 206\n");
        e2e::Run r = play({"--frames", "40", "--log", "--input", in});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("データエラー スロット2は読み込めません。 ") + c.why), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("これでよろしいですか"), std::string::npos) << r.out;
        e2e::Run load = play({"--load-slot", "2", "--frames", "30", "--log"});
        EXPECT_EQ(load.status, 2) << load.err;
        EXPECT_NE(load.err.find(c.why), std::string::npos) << load.err;
        EXPECT_EQ(contents(2), before);
    }
}

// FIFOs where the game reads its settings, the developer switch, a slot and a save's commit
// mark, and the user profile linked to an endless device: the game starts, shows its title
// and ends as asked, instead of waiting on them for ever. A FIFO as the input script or in a
// world folder given to the checker is refused at once.
TEST_F(Files, FifosAndDevicesDoNotHangTheGame) {
    fs::create_directories(slot(1) + "/.new");
    for (const std::string& f : {dir + "/vlt.ini", dir + "/debug.bin", slot(1) + "/system.bin", slot(1) + "/.new/commit"}) {
        fs::remove(f);
        ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0) << f;
    }
    std::string config = scratch + "/config";
    fs::create_directories(config + "/kivra_vlt");
    fs::create_symlink("/dev/zero", config + "/kivra_vlt/profile.ini");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string kept = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    e2e::Run r = play({"--frames", "40", "--log"}, 20000);
    if (old) ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(r.status, 0) << r.err;

    std::string fifo = scratch + "/script.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    e2e::Run scripted = play({"--frames", "40", "--input", fifo}, 20000);
    EXPECT_EQ(scripted.status, 2) << scripted.err;
    EXPECT_NE(scripted.err.find("not a file"), std::string::npos) << scripted.err;
}

// Damaged map data the game cannot do without is refused as a missing sheet is: the run
// ends with status 3 and the data error names the file, instead of maps without castles to
// pick, castles at the corner, or provinces that are not there.
TEST_F(Files, DamagedMapDataIsRefusedByName) {
    struct Case {
        const char* file;
        const char* what;
        size_t offset;  // the byte changed (with a size change: the new size)
        int value;      // -1: cut to offset, -2: one byte added
    };
    const Case cases[] = {
        {"zen.bin", "a pixel of no province", 5000, 100},
        {"zen.bin", "one byte long", 0, -2},
        {"s__pos21.bin", "castle 999 in province 21", 21 * 864, 0x03},  // low byte 0xE7, high 0x03
        {"s__pos21.bin", "a castle box off the map", 5 * 864 + 2, 0xFF},
        {"s__pos21.bin", "cut short", 864 * 30, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.what);
        std::string path = dir + "/" + c.file;
        std::string bytes = e2e::slurp(path);
        ASSERT_FALSE(bytes.empty());
        std::string good = bytes;
        if (c.value == -1) bytes.resize(c.offset);
        else if (c.value == -2) bytes.push_back('\0');
        else if (std::string(c.file) == "s__pos21.bin" && c.value == 0x03) {
            bytes[c.offset] = (char)0xE7;
            bytes[c.offset + 1] = (char)0x03;
        } else {
            bytes[c.offset] = (char)c.value;
            if (std::string(c.file) == "s__pos21.bin") bytes[c.offset + 1] = (char)c.value;
        }
        fs::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
        e2e::Run r = play({"--frames", "20"}, 30000);
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find("file damaged! [" + path + "]"), std::string::npos) << r.err;
        fs::remove(path);
        std::ofstream(path, std::ios::binary) << good;
    }
    e2e::Run r = play({"--frames", "20"}, 30000);
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Files, AnEmptySlotIsNotLoaded) {
    auto before = contents(3);
    e2e::Run r = play({"--load-slot", "3", "--frames", "30", "--log"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("log3.dat: empty slot"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("1622"), std::string::npos) << r.out;
    EXPECT_EQ(contents(3), before);
}

// A run that sat at the title used to overwrite the slot with an all-zero world.
TEST_F(Files, SavingWithoutAGameLeavesTheSlotAlone) {
    save_a_game(5);
    auto before = contents(5);
    e2e::Run r = play({"--frames", "300", "--save-slot", "5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--save-slot 5: no game was started"), std::string::npos) << r.err;
    EXPECT_EQ(contents(5), before);
}

// Saved in the middle of the season update, the loaded game would run it again.
TEST_F(Files, SavingIsRefusedInTheMiddleOfTheUpdate) {
    save_a_game(4);
    // Where does the next update run? Each of the player's turns waits on its command menu,
    // whose last button (end) hands the turn on.
    std::string clicks;
    for (int f = 5; f < 3000; f += 20) clicks += std::to_string(f) + " click 615 380\n";
    std::string in = script("turns.txt", clicks);
    e2e::Run r = play({"--load-slot", "4", "--frames", "3000", "--log", "--input", in, "--seed", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    size_t upd = r.out.find("【更新】");
    ASSERT_NE(upd, std::string::npos) << "the season did not reach its update:\n" << r.out;
    int frame = std::atoi(r.out.c_str() + r.out.rfind('F', upd) + 1);
    auto before = contents(4);
    e2e::Run mid = play({"--load-slot", "4", "--frames", std::to_string(frame + 2), "--input", in, "--seed", "2",
                         "--save-slot", "4"});
    EXPECT_EQ(mid.status, 2) << mid.err;
    EXPECT_NE(mid.err.find("not end at the player's turn"), std::string::npos) << mid.err;
    EXPECT_EQ(contents(4), before);
    // At the player's turn the save is made.
    e2e::Run at_turn = play({"--load-slot", "4", "--frames", "3", "--save-slot", "4"});
    EXPECT_EQ(at_turn.status, 0) << at_turn.err;
}

}  // namespace test_e2e_files
