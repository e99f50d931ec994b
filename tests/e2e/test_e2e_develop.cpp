// The developer menu as a developer meets it, with debug.bin in the program directory: the
// bar above the play area, every menu's commands through scripted clicks, the record lists
// with their scroll bar and viewers, the auto-play dialog refusing a year, the weather mark,
// the test bench and the exit question; and without debug.bin no bar at all. Review images
// of each list and dialog go to build/review/.
#include "develop/menu_bar.h"
#include "platform/dialog.h"
#include "tests/e2e/prepared_world.h"
#include "tests/e2e/run_game.h"
#include "world/records.h"
#include "world/save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_e2e_develop {

using e2e::differing;
using e2e::first_frame;
using e2e::lines_of;

// Menus by their place on the bar, items by their row.
enum { M_FILE, M_OPTION, M_EDIT, M_INFO, M_TEST, M_DEBUG };
constexpr int SUB = 100;   // the weather submenu's items

// Places inside the developer dialogs (play-area pixels).
constexpr int LIST_OK_X = 260, LIST_CANCEL_X = 380, LIST_BUTTON_Y = 370;
constexpr int ROW_X = 100;
int row_y(int i) { return 58 + 18 * i + 9; }
constexpr int SCROLL_X = 608, SCROLL_DOWN_Y = 340, THUMB_TOP_Y = 76;
constexpr int CASTLE_VIEW_BUTTON_Y = 350;   // nine fields
constexpr int SMALL_VIEW_BUTTON_Y = 266;    // three fields
constexpr int FIELD_X = 385, RULER_Y = 189; // the province viewer's ruler button
constexpr int AUTO_BUTTON_Y = 276;
int year_x(int i) { return 218 + 68 * i; }  // -10, -1, +1, +10
constexpr int YEAR_Y = 219;
constexpr int QUIT_OK_X = 260, QUIT_OK_Y = 227;

constexpr int BAR = MENU_BAR_H;   // shots show the bar above the page

std::string title(int m) {
    int x, y;
    menu_title_spot(m, &x, &y);
    return std::to_string(x) + " " + std::to_string(y);
}

std::string item(int m, int i) {
    int x, y;
    menu_item_spot(m, i, &x, &y);
    return std::to_string(x) + " " + std::to_string(y);
}

// Script lines: a click on the menu's title, then on its item ten frames later.
std::string command(int frame, int m, int i) {
    return std::to_string(frame) + " click " + title(m) + "\n" + std::to_string(frame + 10) + " click " + item(m, i) + "\n";
}

using e2e::review;

class Develop : public ::testing::Test {
protected:
    std::string dir, scratch;

    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = e2e::scratch_game("kivra_e2e_develop_" + std::string(info->name()), KIVRA_DATA_DIR);
        dir = scratch + "/game";
        std::ofstream(dir + "/debug.bin") << "";
    }
    void TearDown() override { e2e::scratch_drop(scratch); }

    std::string shot(int frame) { return scratch + "/f" + std::to_string(frame) + ".png"; }

    e2e::Run play(const std::string& script, int frames, const std::vector<int>& shots,
                  const std::vector<std::string>& start = {"--new-game", "0"}, int save_slot = -1) {
        std::ofstream(scratch + "/input.txt") << script;
        std::vector<std::string> args = {"--dir", dir, "--headless", "--no-opening", "--log", "--seed", "5",
                                         "--frames", std::to_string(frames), "--input", scratch + "/input.txt"};
        args.insert(args.end(), start.begin(), start.end());
        if (save_slot > 0) {
            args.push_back("--save-slot");
            args.push_back(std::to_string(save_slot));
        }
        for (int f : shots) {
            args.push_back("--shot");
            args.push_back(std::to_string(f) + ":" + shot(f));
        }
        return e2e::run(args, scratch, 180000);
    }

    e2e::Png png(int frame) {
        e2e::Png p;
        EXPECT_TRUE(p.load(shot(frame))) << shot(frame);
        return p;
    }
};

TEST_F(Develop, RecordListsScrollOpenTheirViewersAndLeaveThePageAsItWas) {
    std::ostringstream s;
    s << command(30, M_INFO, 0)                                   // castles
      << "50 wheel -1\n"
      << "57 click " << SCROLL_X << " " << SCROLL_DOWN_Y << "\n"
      << "60 down " << SCROLL_X << " " << THUMB_TOP_Y << "\n"
      << "61 move " << SCROLL_X << " 200\n"
      << "63 up " << SCROLL_X << " 200\n"
      << "67 click " << ROW_X << " " << row_y(3) << "\n"
      << "70 click " << LIST_OK_X << " " << LIST_BUTTON_Y << "\n"      // the castle's viewer
      << "80 click " << LIST_OK_X << " " << CASTLE_VIEW_BUTTON_Y << "\n"
      << "85 click " << LIST_CANCEL_X << " " << LIST_BUTTON_Y << "\n"
      << command(90, M_INFO, 1)                                   // generals
      << "110 click " << LIST_OK_X << " " << LIST_BUTTON_Y << "\n"
      << "120 click " << LIST_CANCEL_X << " " << SMALL_VIEW_BUTTON_Y << "\n"
      << "125 click " << LIST_CANCEL_X << " " << LIST_BUTTON_Y << "\n"
      << command(130, M_INFO, 2)                                  // houses
      << "150 click " << LIST_OK_X << " " << LIST_BUTTON_Y << "\n"
      << "160 click " << LIST_CANCEL_X << " " << SMALL_VIEW_BUTTON_Y << "\n"
      << "165 click " << LIST_CANCEL_X << " " << LIST_BUTTON_Y << "\n"
      << command(170, M_INFO, 3)                                  // provinces
      << "190 click " << LIST_OK_X << " " << LIST_BUTTON_Y << "\n"
      << "200 click " << FIELD_X << " " << RULER_Y << "\n"        // the ruler's generals
      << "210 click " << LIST_CANCEL_X << " " << LIST_BUTTON_Y << "\n"
      << "215 click " << LIST_CANCEL_X << " " << SMALL_VIEW_BUTTON_Y << "\n"
      << "220 click " << LIST_CANCEL_X << " " << LIST_BUTTON_Y << "\n";
    e2e::Run r = play(s.str(), 225, {20, 29, 35, 45, 55, 59, 65, 75, 81, 86, 105, 115, 145, 155, 169, 185, 195, 205, 221});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    const char* opened[] = {"dev: 城選択ダイアログ", "dev: エディット：城情報", "dev: 武将選択ダイアログ",
                            "dev: エディット：武将情報", "dev: 大名選択ダイアログ", "dev: エディット：大名情報",
                            "dev: 国情報ダイアログ", "dev: エディット：国情報", "dev: 武将選択ダイアログ"};
    int at = 0;
    for (const char* t : opened) {
        int f = first_frame(lines, t, at);
        EXPECT_GT(f, at) << t << "\n" << r.out;
        at = f;
    }

    // The bar is part of every shot; the page lies below it.
    e2e::Png before = png(29);
    EXPECT_EQ(before.h, 400 + BAR);
    EXPECT_EQ(before.at(600, 5), DIALOG_PAPER);
    // The drop-down hangs from the bar over the play area.
    EXPECT_GT(differing(before, png(35), 228, BAR, 300, BAR + 80), 1000);
    // Wheel, arrow and thumb each move the rows.
    e2e::Png top = png(45), wheeled = png(55), arrowed = png(59), dragged = png(65);
    EXPECT_GT(differing(top, wheeled, 16, BAR + 58, 600, BAR + 340), 500);
    EXPECT_GT(differing(wheeled, arrowed, 16, BAR + 58, 600, BAR + 340), 500);
    EXPECT_GT(differing(arrowed, dragged, 16, BAR + 58, 600, BAR + 340), 500);
    EXPECT_GT(differing(arrowed, dragged, 600, BAR + 72, 616, BAR + 332), 20);   // the thumb
    // A viewer's title bar in the dialogs' indigo, then the list again as it was.
    EXPECT_EQ(png(75).at(120, BAR + 36), DIALOG_TITLE);
    EXPECT_EQ(differing(dragged, png(81), 0, 0, 640, 400 + BAR) > 0, true);   // the new cursor row
    // Closing the last dialog puts back exactly what lay beneath the menu.
    EXPECT_EQ(differing(before, png(86), 0, BAR, 640, 400 + BAR), 0);
    EXPECT_EQ(differing(png(169), png(221), 0, BAR, 640, 400 + BAR), 0);

    review(shot(35), "develop_menu_info.png");
    review(shot(65), "develop_castle_list.png");
    review(shot(75), "develop_castle_viewer.png");
    review(shot(105), "develop_general_list.png");
    review(shot(115), "develop_general_viewer.png");
    review(shot(145), "develop_house_list.png");
    review(shot(155), "develop_house_viewer.png");
    review(shot(185), "develop_province_list.png");
    review(shot(195), "develop_province_viewer.png");
    review(shot(205), "develop_ruler_generals.png");
}

TEST_F(Develop, AutoPlayDialogRefusesAYearThenStartsAndTheWeatherMarkMoves) {
    std::ostringstream s;
    s << command(30, M_OPTION, 2)
      << "50 click " << year_x(0) << " " << YEAR_Y << "\n"       // 1552 - 10
      << "55 click " << LIST_OK_X << " " << AUTO_BUTTON_Y << "\n"
      << "65 click " << year_x(3) << " " << YEAR_Y << "\n"
      << "70 click " << year_x(3) << " " << YEAR_Y << "\n"       // 1562
      << "75 click " << LIST_OK_X << " " << AUTO_BUTTON_Y << "\n"
      << "90 click " << title(M_OPTION) << "\n"
      << "100 move " << item(M_OPTION, 0) << "\n"
      << "110 click 20 300\n"
      << "120 click " << title(M_DEBUG) << "\n"
      << "130 move " << item(M_DEBUG, 0) << "\n"
      << "140 click " << item(M_DEBUG, SUB + 2) << "\n"          // fog
      << "150 click " << title(M_DEBUG) << "\n"
      << "160 move " << item(M_DEBUG, 0) << "\n"
      << "170 click 20 300\n";
    e2e::Run r = play(s.str(), 700, {45, 60, 105, 135, 165});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    EXPECT_GT(first_frame(lines, "dev: 自動処理年度設定"), 30);
    // Ten years before the first target year the dialog offers.
    int refused = first_frame(lines, "が不正です。1552-1621です。");
    EXPECT_GT(refused, 55) << r.out;
    EXPECT_EQ(first_frame(lines, "が不正です。", refused + 1), -1);
    // The message stands in the dialog, which stays open.
    EXPECT_GT(differing(png(45), png(60), 140, BAR + 230, 500, BAR + 260), 100);
    // Auto-play: the player's own house is thought for by the computer in the Gunbi phase.
    EXPECT_GT(first_frame(lines, "軍備思考中（南部", 76), 76) << r.out;

    // Check marks: a tick of sumi ink at the checked row of a drop-down.
    auto ticked = [&](const e2e::Png& p, int x0, int row) { return p.at(x0 + 5 + 8, BAR + 4 + 20 * row + 2 + 6) == DIALOG_INK; };
    int option_x0 = 84;   // the options drop-down's left edge
    e2e::Png options = png(105);
    EXPECT_TRUE(ticked(options, option_x0, 0));    // sound
    EXPECT_FALSE(ticked(options, option_x0, 1));   // minimum wait
    EXPECT_TRUE(ticked(options, option_x0, 2));    // auto-play, running
    EXPECT_FALSE(ticked(options, option_x0, 3));   // route lines
    int sub_x0 = 450;
    e2e::Png free_weather = png(135), fog = png(165);
    EXPECT_TRUE(ticked(free_weather, sub_x0, 3));
    EXPECT_FALSE(ticked(free_weather, sub_x0, 2));
    EXPECT_TRUE(ticked(fog, sub_x0, 2));
    EXPECT_FALSE(ticked(fog, sub_x0, 3));
    EXPECT_GT(first_frame(lines, "dev: 霧"), 140);

    review(shot(60), "develop_auto_play_refused.png");
    review(shot(105), "develop_menu_options.png");
    review(shot(165), "develop_menu_weather.png");
}

TEST_F(Develop, StrongestAndTheCastleCheckAtThePlayersTurn) {
    e2e::prepared_world_open(dir);
    uint8_t player = game.house_order[0];
    game.player_house = player;
    uint16_t head = daimyo[player].head;
    game.cur_kuni = head < BUSYO_COUNT ? siro_kuni(busyo[head].siro) : 0;
    game.sound_on = 1;
    ASSERT_TRUE(e2e::prepared_world_close(1, 1551, SPRING, GUNBI));

    std::ostringstream s;
    s << command(30, M_TEST, 1)
      << command(60, M_TEST, 0)
      << "80 click 320 200 right\n"
      << command(90, M_OPTION, 1)
      << command(110, M_OPTION, 3)
      << "130 click " << title(M_OPTION) << "\n"
      << "140 move " << item(M_OPTION, 0) << "\n"
      << "150 click 20 300\n";
    e2e::Run r = play(s.str(), 160, {75, 145}, {"--load-slot", "1"}, 2);
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    EXPECT_GT(first_frame(lines, "dev: 最強（いんちき）"), 30);
    EXPECT_GT(first_frame(lines, "城データチェック 不整合な城はありません"), 60) << r.out;
    e2e::Png options = png(145);
    auto ticked = [&](int row) { return options.at(84 + 5 + 8, BAR + 4 + 20 * row + 2 + 6) == DIALOG_INK; };
    EXPECT_TRUE(ticked(1));   // minimum wait
    EXPECT_TRUE(ticked(3));   // route lines
    review(shot(75), "develop_castle_check.png");

    // The world saved at the player's turn holds the strongest house.
    program_dir_set(dir.c_str());
    game.phase_fresh = 0;
    ASSERT_TRUE(world_load(slot_dir(2)));
    EXPECT_EQ(daimyo[player].gold, 20000);
    EXPECT_EQ(daimyo[player].cp, 20);
    int members = 0;
    for (uint16_t g : daimyo[player].members) {
        if (g >= BUSYO_COUNT) continue;
        ++members;
        EXPECT_EQ(busyo[g].soldiers, 50);
        EXPECT_EQ(busyo[g].military, 15);
    }
    EXPECT_GT(members, 0);
    for (int c = 0; c < SIRO_COUNT; ++c)
        if (siro[c].owner == player) {
            EXPECT_GE(siro[c].level, 21);
        }
}

TEST_F(Develop, MinimumWaitTheTestBenchAndTheExitQuestion) {
    std::ostringstream s;
    s << command(5, M_OPTION, 1)
      << command(100, M_EDIT, 0)
      << "170 click " << title(M_EDIT) << "\n"
      << "180 move " << item(M_EDIT, 0) << "\n"
      << "190 click " << item(M_EDIT, 1) << "\n"
      << command(230, M_FILE, 0)
      << "250 click " << QUIT_OK_X << " " << QUIT_OK_Y << "\n";
    e2e::Run r = play(s.str(), 400, {160, 185, 225, 245});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    // The season's messages follow each other with no pause worth the name.
    int quick = 0;
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].frame > 20 && lines[i].frame < 100 && lines[i].frame - lines[i - 1].frame <= 3) ++quick;
    EXPECT_GE(quick, 4) << r.out;
    EXPECT_GT(first_frame(lines, "dev: エディター起動"), 100);
    EXPECT_GT(first_frame(lines, "dev: エディター終了"), 190);
    EXPECT_GT(first_frame(lines, "終了確認 終了しますか"), 240);
    // Quitting ended the run long before its frames.
    EXPECT_LT(lines.back().frame, 260);

    // The bench: the Gunbi command screen of the winter before the first spring.
    e2e::Png bench = png(160), edit_menu = png(185), title_screen = png(225);
    EXPECT_GT(differing(bench, title_screen, 0, BAR, 640, 400 + BAR), 50000);
    // With the editor on, its start item is greyed and its end item is not.
    auto grey = [&](int row) {
        int n = 0;
        for (int y = BAR + 4 + 20 * row; y < BAR + 24 + 20 * row; ++y)
            for (int x = 180; x < 340; ++x) n += edit_menu.at(x, y) == 0x808080;
        return n;
    };
    EXPECT_GT(grey(0), 50);
    EXPECT_EQ(grey(1), 0);
    review(shot(160), "develop_test_bench.png");
    review(shot(185), "develop_menu_edit.png");
    review(shot(245), "develop_exit_question.png");
}

TEST_F(Develop, WithoutDebugBinThereIsNoBar) {
    std::filesystem::remove(dir + "/debug.bin");
    e2e::Run quiet = play("", 40, {30});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    std::filesystem::rename(shot(30), scratch + "/quiet.png");
    // The same run with clicks where the bar would be: above the play area, nobody's.
    e2e::Run r = play("10 click " + title(M_INFO) + "\n20 click " + title(M_FILE) + "\n", 40, {30});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png a, b = png(30);
    ASSERT_TRUE(a.load(scratch + "/quiet.png"));
    EXPECT_EQ(b.w, 640);
    EXPECT_EQ(b.h, 400);
    EXPECT_EQ(r.out.find("dev:"), std::string::npos);
    EXPECT_EQ(differing(a, b, 0, 0, 640, 400), 0);
}

}  // namespace test_e2e_develop
