// The environment settings and the information screens as a player meets them: the sound
// switch, saving into a slot from the settings and resuming it from the title, quitting to
// the title and starting afresh, and the information tabs opening and closing cleanly.
#include "platform/backend/bk_file.h"
#include "tests/e2e/english_twin.h"
#include "tests/e2e/prepared_world.h"
#include "tests/e2e/run_game.h"
#include "world/records.h"
#include "world/save.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_e2e_settings {

using e2e::count_of;
using e2e::differing;
using e2e::differing_outside_date;
using e2e::first_frame;
using e2e::Line;
using e2e::lines_of;

// Pixel places: the command bar's row, the environment button, the settings buttons, the
// yes icon of the message bar's question.
constexpr int BAR_Y = 380;
constexpr int ENV_X = 20;
int setting_x(int i) { return 240 + 40 * i; }
constexpr int YES_X = 570, YES_Y = 378;
constexpr int INFO_X = 224 + 40 * 3 + 16;   // Gunbi's info button
constexpr int END_X = 615;

class Settings : public ::testing::Test {
protected:
    std::string dir, scratch;
    uint8_t player = 0;

    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = e2e::scratch_game("kivra_e2e_settings_" + std::string(info->name()), KIVRA_DATA_DIR);
        dir = scratch + "/game";
    }
    void TearDown() override { e2e::scratch_drop(scratch); }

    // The player's house at position `pos` of the season's order, its head's province current.
    void prepare(int phase, int pos = 0) {
        e2e::prepared_world_open(dir);
        player = game.house_order[pos];
        game.player_house = player;
        uint16_t head = daimyo[player].head;
        game.cur_kuni = head < BUSYO_COUNT ? siro_kuni(busyo[head].siro) : 0;
        daimyo[player].cp = 9;
        game.sound_on = 1;
        game.auto_battle = 1;
        ASSERT_TRUE(e2e::prepared_world_close(1, 1551, SPRING, phase));
    }

    std::string shot(int frame, const std::string& tag = "") { return scratch + "/f" + tag + std::to_string(frame) + ".png"; }

    e2e::Run play(const std::string& script, int frames, const std::vector<int>& shots, bool load = true,
                  const std::string& tag = "", int save_slot = -1) {
        std::ofstream(scratch + "/input" + tag + ".txt") << script;
        std::vector<std::string> args = {"--dir", dir, "--headless", "--no-opening", "--log", "--seed", "3",
                                         "--frames", std::to_string(frames), "--input", scratch + "/input" + tag + ".txt"};
        if (load) {
            args.push_back("--load-slot");
            args.push_back("1");
        }
        if (save_slot > 0) {
            args.push_back("--save-slot");
            args.push_back(std::to_string(save_slot));
        }
        for (int f : shots) {
            args.push_back("--shot");
            args.push_back(std::to_string(f) + ":" + shot(f, tag));
        }
        return e2e::run(args, scratch, 120000);
    }

    e2e::Png png(int frame, const std::string& tag = "") {
        e2e::Png p;
        EXPECT_TRUE(p.load(shot(frame, tag))) << shot(frame, tag);
        return p;
    }
};



TEST_F(Settings, TheSoundSwitchTwiceComesBackOnAndTheBarLeavesNothingBehind) {
    prepare(GUNBI);
    std::ostringstream s;
    s << "32 move 5 60\n"
      << "36 click " << ENV_X << " " << BAR_Y << "\n"
      << "40 move " << setting_x(0) << " " << BAR_Y << "\n"
      << "44 click " << setting_x(0) << " " << BAR_Y << "\n"
      << "52 click " << setting_x(0) << " " << BAR_Y << "\n"
      << "60 move 5 60\n"
      << "64 click 5 60 right\n"
      << "68 move 5 60\n";
    e2e::Run r = play(s.str(), 80, {34, 42, 48, 56, 78}, true, "", 2);
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png map = png(34), on = png(42), off = png(48), again = png(56), back = png(78);
    // The bar replaces the command bar; the sound button shows off, then on again.
    EXPECT_GT(differing(map, on, 0, 360, 640, 400), 1000);
    EXPECT_GT(differing(on, off, setting_x(0) - 16, 364, setting_x(0) + 16, 396), 20);
    EXPECT_EQ(differing(on, again, setting_x(0) - 16, 364, setting_x(0) + 16, 396), 0);
    // Leaving: the map and its command bar exactly as before.
    EXPECT_EQ(differing_outside_date(map, back), 0);
    // The switch is on again in the game that was saved at the end of the run.
    program_dir_set(dir.c_str());
    game.sound_on = 0;
    game.phase_fresh = 0;
    ASSERT_TRUE(world_load(slot_dir(2)));
    EXPECT_EQ(game.sound_on, 1);
}

TEST_F(Settings, SavedIntoSlotThreeAndLoadedFromTheTitleItResumesAtThePlayersTurn) {
    prepare(GUNBI, 3);
    std::ostringstream s;
    s << "36 click " << ENV_X << " " << BAR_Y << "\n"
      << "42 click " << setting_x(1) << " " << BAR_Y << "\n"   // battles by hand
      << "44 move 5 60\n"
      << "48 click " << setting_x(3) << " " << BAR_Y << "\n"   // save
      << "56 click 300 230\n"                                   // slot 3
      << "62 click " << YES_X << " " << YES_Y << "\n"
      << "75 move 5 60\n";
    e2e::Run r = play(s.str(), 90, {46, 52, 88});
    ASSERT_EQ(r.status, 0) << r.err;
    // The slot list covered the screen; afterwards the map and the bar are as they were.
    EXPECT_GT(differing(png(46), png(52), 0, 0, 640, 400), 20000);
    EXPECT_EQ(differing_outside_date(png(46), png(88)), 0);
    e2e::english_twin(dir, scratch, s.str(), 90, r.out,
                      {{40, "settings_bar"}, {52, "save_slots"}, {60, "save_ask"}, {70, "saved"}});

    program_dir_set(dir.c_str());
    game.phase_fresh = 0;
    ASSERT_TRUE(world_load(slot_dir(3)));
    EXPECT_EQ(game.phase, GUNBI);
    EXPECT_EQ(game.player_house, player);
    EXPECT_EQ(game.auto_battle, 0);

    // From the title: slot 3, yes; the player's turn comes before any house thinks, and
    // ending it lets only the houses after the player think.
    std::ostringstream t;
    t << "5 click 300 230\n8 click " << YES_X << " " << YES_Y << "\n"
      << "60 click " << END_X << " " << BAR_Y << "\n";
    e2e::Run title = play(t.str(), 400, {}, false, "t");
    ASSERT_EQ(title.status, 0) << title.err;
    size_t ended = title.out.find(">command end");
    ASSERT_NE(ended, std::string::npos) << title.out;
    size_t first_think = title.out.find("軍備思考中");
    ASSERT_NE(first_think, std::string::npos) << title.out;
    EXPECT_GT(first_think, ended) << title.out;
    // Houses 4.. of the order think; none of the three before the player.
    int thinking = count_of(title.out, "軍備思考中");
    int after_player = 0;
    for (int i = 4; i < HOUSE_COUNT; ++i) {
        uint8_t h = game.house_order[i];
        if (h < HOUSE_COUNT && daimyo[h].head < BUSYO_COUNT && member_count(h) > 0) ++after_player;
    }
    EXPECT_LE(thinking, after_player) << title.out;
}

// A save the disk or another program does not allow is told in a box, with the reason; the
// slot keeps what it held, and once the cause is gone the same save goes through. The full
// disk is a real one: a small memory file system over the slot's folder (root only).
TEST_F(Settings, AFailedSaveSaysWhyAndTheNextSaveGoesThrough) {
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {{"full", "ディスクの空きが足りません。"}, {"busy", "このスロットは他のプログラムが使用中です。"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(GUNBI, 3);
        std::string slot = dir + "/log3.dat";
        std::string shipped = e2e::slurp(slot + "/system.bin");
        int lock = -1;
        bool mounted = false;
        // Unmounted however the case ends, so that the scratch folder can go.
        struct Unmount {
            const std::string& at;
            const bool& on;
            ~Unmount() {
                if (on) (void)std::system(("umount '" + at + "'").c_str());
            }
        } unmount{slot, mounted};
        if (std::string(c.name) == "full") {
            std::string cmd = "mount -t tmpfs -o size=100k kivra_full '" + slot + "' 2>/dev/null";
            if (std::system(cmd.c_str()) != 0) {
                std::printf("no file system can be mounted here: the full disk is not tried\n");
                continue;
            }
            mounted = true;
            std::ofstream(slot + "/system.bin", std::ios::binary) << shipped;
        } else {
            lock = bk::dir_lock(slot.c_str());
            ASSERT_GE(lock, 0);
        }
        std::ostringstream s;
        s << "36 click " << ENV_X << " " << BAR_Y << "\n"
          << "44 move 5 60\n"
          << "48 click " << setting_x(3) << " " << BAR_Y << "\n"  // save
          << "56 click 300 230\n"                                  // slot 3
          << "62 click " << YES_X << " " << YES_Y << "\n"
          << "70 click 5 60 right\n"                               // the box's OK
          << "76 click 5 60 right\n";                              // out of the list
        e2e::Run r = play(s.str(), 90, {66}, true, c.name);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string box = std::string("保存エラー スロット3に保存できませんでした。 ") + c.why;
        EXPECT_NE(r.out.find(box), std::string::npos) << r.out;
        // The box stands whole over the list: its paper below the OK button is the paper
        // under its title, not a row of the list drawn over it.
        e2e::Png open = png(66, c.name);
        EXPECT_EQ(open.at(200, 255), open.at(200, 160)) << "the list was drawn over the box";
        // The slot as it was: the shipped empty one.
        EXPECT_EQ(e2e::slurp(slot + "/system.bin"), shipped);

        // The cause gone, the same save completes and loads.
        if (mounted) {
            ASSERT_EQ(std::system(("mount -o remount,size=4m '" + slot + "'").c_str()), 0);
        }
        bk::dir_unlock(lock);
        e2e::Run again = play(s.str(), 90, {}, true, std::string(c.name) + "2");
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.out.find("保存エラー"), std::string::npos) << again.out;
        program_dir_set(dir.c_str());
        game.phase_fresh = 0;
        EXPECT_TRUE(world_load(slot_dir(3))) << world_load_error();
        EXPECT_EQ(game.player_house, player);
    }
}

TEST_F(Settings, QuittingToTheTitleAndStartingANewGameLeavesNothingOfTheOldGame) {
    prepare(SEIRYAKU);
    // The new game's clicks as on a fresh start: NEW GAME, yes, Owari, its house, yes.
    auto new_game = [&](int f0) {
        std::string zen = e2e::slurp(dir + "/zen.bin");
        std::vector<int> hits;
        for (int i = 0; i < (int)zen.size(); ++i)
            if ((uint8_t)zen[i] == 17) hits.push_back(i);
        int px = hits.empty() ? 0 : hits[hits.size() / 2] / 240, py = hits.empty() ? 0 : hits[hits.size() / 2] % 240 + 116;
        std::ostringstream s;
        s << f0 << " click 300 290\n" << f0 + 3 << " click 570 378\n" << f0 + 9 << " click " << px << " " << py << "\n"
          << f0 + 15 << " click 320 185\n" << f0 + 21 << " click 570 378\n" << f0 + 30 << " move 5 60\n";
        return s.str();
    };
    std::ostringstream quit;
    quit << "36 click " << ENV_X << " " << BAR_Y << "\n"
         << "42 click " << setting_x(4) << " " << BAR_Y << "\n"
         << "48 click " << YES_X << " " << YES_Y << "\n"
         << new_game(80);
    e2e::Run old_game = play(quit.str(), 240, {46, 239}, true, "q");
    ASSERT_EQ(old_game.status, 0) << old_game.err;
    EXPECT_NE(old_game.out.find("ゲームを中止し、タイトルにもどってよろしいですか？"), std::string::npos) << old_game.out;
    e2e::Run fresh = play(new_game(5), 165, {164}, false, "n");
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_NE(fresh.out.find("で始めます。"), std::string::npos) << fresh.out;
    EXPECT_NE(old_game.out.find("で始めます。"), std::string::npos) << old_game.out;
    // The new game's first screen is the same whether or not a game was abandoned before.
    EXPECT_EQ(differing(png(239, "q"), png(164, "n"), 0, 0, 640, 400), 0);
    e2e::english_twin(dir, scratch, quit.str(), 240, old_game.out,
                      {{46, "quit_ask"}, {78, "title"}, {82, "new_game_ask"}, {88, "house_map"}, {94, "house_picked"},
                       {100, "house_confirm"}, {106, "house_confirmed"}, {239, "first_turn"}});
}

TEST_F(Settings, TheInformationTabsOpenAndCloseWithoutLeftovers) {
    prepare(GUNBI);
    std::ostringstream s;
    // The map is compared with the pointer over info: the bar keeps the chosen command lit.
    s << "32 move " << INFO_X << " " << BAR_Y << "\n"
      << "36 click " << INFO_X << " " << BAR_Y << "\n"
      << "40 move 5 60\n"
      << "44 click 300 378\n"                 // 武将情報
      << "50 click 170 28\n"                  // sort by age
      << "54 click 170 28\n"                  // and back the other way
      << "58 move 5 300\n"
      << "62 click 5 300 right\n"             // back to the tabs
      << "66 move 5 60\n"
      << "70 click 540 378\n"                 // 勢力情報
      << "76 click 5 60 right\n"              // back to the tabs
      << "80 move 5 60\n"
      << "84 click 5 60 right\n"              // back to the map
      << "88 move 5 60\n";
    e2e::Run r = play(s.str(), 96, {34, 42, 48, 52, 56, 68, 74, 82, 94});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png map = png(34), tabs = png(42), list = png(48), by_age = png(52), by_age_down = png(56),
             tabs_again = png(68), houses = png(74), tabs_third = png(82), back = png(94);
    EXPECT_GT(differing(map, tabs, 0, 360, 640, 400), 1000);
    EXPECT_GT(differing(tabs, list, 0, 0, 640, 360), 20000);
    // Each sort reorders the rows below the header.
    EXPECT_GT(differing(list, by_age, 0, 40, 640, 340), 100);
    EXPECT_GT(differing(by_age, by_age_down, 0, 40, 640, 340), 100);
    EXPECT_EQ(differing_outside_date(tabs, tabs_again), 0);
    EXPECT_GT(differing(tabs, houses, 0, 0, 640, 360), 5000);
    EXPECT_EQ(differing_outside_date(tabs, tabs_third), 0);
    EXPECT_EQ(differing_outside_date(map, back), 0);
    e2e::english_twin(dir, scratch, s.str(), 96, r.out,
                      {{34, "map"}, {42, "info_tabs"}, {48, "info_generals"}, {52, "info_generals_by_age"},
                       {74, "info_houses"}});
}

// The province tab: the national map offers the provinces viewed for free, the home
// province opens its view, and right clicks lead back to the map as it was. In English too.
TEST_F(Settings, TheProvinceTabOpensAFreeProvinceView) {
    prepare(GUNBI);
    uint8_t k = game.cur_kuni;
    uint8_t piece = k == 21 ? 22 : k == 22 ? 21 : k;
    std::string zen = e2e::slurp(dir + "/zen.bin");
    std::vector<int> hits;
    for (int i = 0; i < (int)zen.size(); ++i)
        if ((uint8_t)zen[i] == piece) hits.push_back(i);
    ASSERT_FALSE(hits.empty());
    int px = hits[hits.size() / 2] / 240, py = hits[hits.size() / 2] % 240 + 116;
    std::ostringstream s;
    s << "36 click " << INFO_X << " " << BAR_Y << "\n"
      << "44 click 420 378\n"                 // the province tab
      << "56 click " << px << " " << py << "\n"
      << "80 click 5 60 right\n"
      << "90 click 5 60 right\n"
      << "100 click 5 60 right\n"
      << "110 move 5 60\n";
    e2e::Run r = play(s.str(), 130, {34, 50, 70, 125});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png map = png(34), pick = png(50), view = png(70), back = png(125);
    EXPECT_GT(differing(map, pick, 0, 112, 640, 360), 1000) << r.out;
    EXPECT_GT(differing(pick, view, 0, 48, 360, 360), 20000) << r.out;
    // Above the bar (which keeps info lit) the map is as it was.
    EXPECT_EQ(differing(map, back, 0, 0, 440, 360) + differing(map, back, 440, 48, 640, 360), 0) << r.out;
    e2e::english_twin(dir, scratch, s.str(), 130, r.out, {{50, "info_province_pick"}, {70, "info_province_view"}});
}

}  // namespace test_e2e_settings
