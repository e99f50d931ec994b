// The player's command phases as a player meets them: the command bar's highlight, a
// command's prompt and general list, going back to the map without leftovers, the province
// view, a refusal, and ending the turn. Each run loads a prepared slot at the player's turn.
#include "commands/pick_state.h"
#include "tests/e2e/english_twin.h"
#include "tests/e2e/prepared_world.h"
#include "tests/e2e/run_game.h"
#include "world/command_checks.h"
#include "world/command_costs.h"
#include "world/invariants.h"
#include "world/queries.h"
#include "world/reach.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace test_e2e_commands {

using e2e::count_of;
using e2e::differing;
using e2e::differing_outside_date;
using e2e::first_frame;
using e2e::Line;
using e2e::lines_of;

// Pixel places of the command bar (the buttons' cells are 32 x 32 pixels).
constexpr int BAR_Y = 364;
int button_x(int i) { return 224 + 40 * i; }
constexpr int LAST_BUTTON_X = 600;

class Commands : public ::testing::Test {
protected:
    std::string dir, scratch;
    uint8_t player = 0;

    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = e2e::scratch_game("kivra_e2e_commands_" + std::string(info->name()), KIVRA_DATA_DIR);
        dir = scratch + "/game";
    }
    void TearDown() override { e2e::scratch_drop(scratch); }

    // The player's house 0 first in the order, its head's province current.
    uint8_t prepare(int phase, int cp) {
        e2e::prepared_world_open(dir);
        game.player_house = player;
        uint16_t head = daimyo[player].head;
        game.cur_kuni = head < BUSYO_COUNT ? siro_kuni(busyo[head].siro) : 0;
        daimyo[player].cp = (uint8_t)cp;
        EXPECT_TRUE(e2e::prepared_world_close(1, 1551, SPRING, phase));
        return game.cur_kuni;
    }

    std::string shot(int frame) { return e2e::shot_path(scratch, frame); }

    e2e::Run play(const std::string& script, int frames, const std::vector<int>& shots) {
        return e2e::play_slot(dir, scratch, script, frames, shots, 60000);
    }

    e2e::Png png(int frame) {
        e2e::Png p;
        EXPECT_TRUE(p.load(shot(frame))) << shot(frame);
        return p;
    }

    // A pixel well inside province k on the national map (from zen.bin).
    bool kuni_point(uint8_t k, int* x, int* y) {
        std::string zen = e2e::slurp(dir + "/zen.bin");
        if (zen.size() < 640u * 240u) return false;
        uint8_t piece = k == 21 ? 22 : k == 22 ? 21 : k;
        auto at = [&](int px, int py) { return (uint8_t)zen[(size_t)px * 240 + (size_t)(py - 116)]; };
        for (int py = 122; py < 350; ++py)
            for (int px = 6; px < 634; ++px) {
                bool inside = true;
                for (int d = -5; d <= 5 && inside; ++d)
                    inside = at(px + d, py) == piece && at(px, py + d) == piece;
                if (inside) {
                    *x = px;
                    *y = py;
                    return true;
                }
            }
        return false;
    }
};




TEST_F(Commands, GunbiOpensOnPayAndPayAsksForAGeneralThenGoesBackCleanly) {
    prepare(GUNBI, 5);
    // 30: the menu as it opens; 33: the pointer over recruit; 36: pay chosen; 50: back.
    std::string script =
        "32 move 290 380\n"
        "35 move 240 380\n"
        "36 click 240 380\n"
        "50 click 320 200 right\n"
        "55 move 5 60\n";
    e2e::Run r = play(script, 70, {30, 33, 45, 60});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png open = png(30), hover = png(33), list = png(45), back = png(60);
    // The highlight moves from pay to recruit with the pointer.
    EXPECT_GT(differing(open, hover, button_x(0), BAR_Y, button_x(0) + 32, BAR_Y + 32), 50);
    EXPECT_GT(differing(open, hover, button_x(1), BAR_Y, button_x(1) + 32, BAR_Y + 32), 50);
    EXPECT_EQ(differing(open, hover, button_x(2), BAR_Y, button_x(2) + 32, BAR_Y + 32), 0);
    // pay: the chosen command, its prompt, and the general table with the pay header.
    std::vector<Line> log = lines_of(r.out);
    int chosen = first_frame(log, ">command pay");
    ASSERT_GE(chosen, 36) << r.out;
    EXPECT_GE(first_frame(log, "どの武将にしますか？", chosen), chosen) << r.out;
    EXPECT_GT(differing(open, list, 368, 120, 632, 136), 100);   // the header line
    EXPECT_GT(differing(open, list, 368, 140, 632, 160), 100);   // the first row
    // A right click in the list goes back to the map, which looks as it did.
    EXPECT_EQ(differing_outside_date(open, back), 0);
    e2e::english_twin(dir, scratch, script, 70, r.out, {{33, "arms_hover"}, {60, "arms_back"}});
}

TEST_F(Commands, TheCurrentProvinceOpensItsViewAndTheViewLeavesNothingBehind) {
    uint8_t k = prepare(GUNBI, 5);
    int x = 0, y = 0;
    ASSERT_TRUE(kuni_point(k, &x, &y));
    std::ostringstream script;
    script << "32 move " << x << " " << y << "\n"
           << "33 move 5 60\n"
           << "36 click " << x << " " << y << "\n"
           << "50 click 5 60 right\n"
           << "52 move 5 60\n";
    e2e::Run r = play(script.str(), 64, {34, 45, 60});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png map = png(34), view = png(45), back = png(60);
    // The province's own map replaces the national map left of the general table.
    EXPECT_GT(differing(map, view, 0, 48, 360, 360), 20000);
    EXPECT_EQ(differing_outside_date(map, back), 0);
    EXPECT_EQ(first_frame(lines_of(r.out), ">command"), -1) << r.out;
    e2e::english_twin(dir, scratch, script.str(), 64, r.out, {{45, "province_view"}});
}

TEST_F(Commands, SakusenOpensOnEndAndEndHandsTheTurnOn) {
    prepare(SAKUSEN, 5);
    std::string script =
        "32 move 240 380\n"
        "35 move 615 380\n"
        "36 click 615 380\n";
    e2e::Run r = play(script, 600, {30, 33});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png open = png(30), hover = png(33);
    EXPECT_GT(differing(open, hover, LAST_BUTTON_X, BAR_Y, LAST_BUTTON_X + 32, BAR_Y + 32), 50);
    EXPECT_GT(differing(open, hover, button_x(0), BAR_Y, button_x(0) + 32, BAR_Y + 32), 50);
    std::vector<Line> log = lines_of(r.out);
    int ended = first_frame(log, ">command end");
    ASSERT_GE(ended, 36) << r.out;
    // The next houses act after the player: the battle phase of the season follows.
    EXPECT_GE(first_frame(log, "【合戦】", ended), ended) << r.out;
}

TEST_F(Commands, GunbiEndLetsTheNextHouseThink) {
    prepare(GUNBI, 5);
    e2e::Run r = play("36 click 615 380\n", 120, {});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Line> log = lines_of(r.out);
    int ended = first_frame(log, ">command end");
    ASSERT_GE(ended, 36) << r.out;
    EXPECT_GE(first_frame(log, "軍備思考中", ended), ended) << r.out;
    EXPECT_EQ(first_frame(log, "軍備思考中"), first_frame(log, "軍備思考中", ended)) << r.out;
}

// Refused for CP: the reason stands for 3 s unless a click cuts it short.
TEST_F(Commands, PayWithoutCpIsRefusedForThreeSecondsOrUntilAClick) {
    prepare(GUNBI, 0);
    ASSERT_TRUE(command_check(CMD_PAY, NO_BUSYO, NO_SIRO, 255, NO_BUSYO)) << "pay without CP must be refused";
    std::string script =
        "36 click 240 380\n"
        "56 click 5 60\n"
        "70 click 240 380\n";
    e2e::Run r = play(script, 260, {});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Line> log = lines_of(r.out);
    // The refusal step runs on the frame after the click.
    EXPECT_EQ(first_frame(log, "ＣＰが足りません"), 37) << r.out;
    // Cut short at 56: the second refusal comes with the click at 70, not after 3 s.
    EXPECT_EQ(first_frame(log, "ＣＰが足りません", 38), 71) << r.out;
    EXPECT_EQ(first_frame(log, ">command pay"), -1) << r.out;
    EXPECT_EQ(first_frame(log, "どの武将にしますか？"), -1) << r.out;
    e2e::english_twin(dir, scratch, script, 260, r.out, {{40, "refused_cp"}});
}

// A house with two generals in one castle and another castle of its own joined to it in the
// same province, with room: what a move from the map needs. Found in the scenario.
struct MoveCase {
    uint8_t house = NO_HOUSE, kuni = NO_KUNI;
    uint16_t from = NO_SIRO, to = NO_SIRO;
    int row_a = -1, row_b = -1;   // the two generals' rows in the province list
};
bool own_castle(uint8_t h, uint16_t c) { return siro[c].owner == h && siro[c].holder == h; }
MoveCase move_case_find() {
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        for (int c = 0; c < SIRO_COUNT; ++c) {
            MoveCase m;
            uint8_t k = siro_kuni((uint16_t)c);
            if (k >= KUNI_COUNT || !own_castle((uint8_t)h, (uint16_t)c)) continue;
            // Rows as the province list orders them: castles in order, garrison entries of h.
            int row = 0;
            for (unsigned s = kuni[k].siro_first; s <= kuni[k].siro_last && s < SIRO_COUNT; ++s)
                for (const MemberRef& e : siro[s].garrison) {
                    if (e.slot == NO_SLOT || e.house != h) continue;
                    if (s == (unsigned)c && m.row_a < 0) m.row_a = row;
                    else if (s == (unsigned)c && m.row_b < 0) m.row_b = row;
                    ++row;
                }
            if (m.row_b < 0 || m.row_b >= 10) continue;
            for (uint16_t t : siro[c].route) {
                if (t >= SIRO_COUNT || t == c || siro_kuni(t) != k || !own_castle((uint8_t)h, t)) continue;
                if (castle_garrison_filled(t) > 3) continue;
                m.house = (uint8_t)h, m.kuni = k, m.from = (uint16_t)c, m.to = t;
                return m;
            }
        }
    }
    return MoveCase{};
}

// The scenario with the move case's house as the player, in its province, with CP and gold
// enough for the order.
MoveCase move_world_open(const std::string& dir) {
    e2e::prepared_world_open(dir);
    MoveCase m = move_case_find();
    if (m.house == NO_HOUSE) return m;
    game.player_house = m.house;
    game.cur_kuni = m.kuni;
    daimyo[m.house].cp = 5;
    daimyo[m.house].gold = 2000;
    return m;
}

// The middle of castle c on the province map of k (from s__pos21.bin).
bool castle_point(const std::string& dir, uint8_t k, uint16_t c, int* x, int* y) {
    std::string pos = e2e::slurp(dir + "/s__pos21.bin");
    size_t base = (size_t)k * 864;
    auto word = [&](size_t at) { return (int)((uint8_t)pos[at] | (uint8_t)pos[at + 1] << 8); };
    for (int i = 0; i < 16 && base + 26 * i + 6 <= pos.size(); ++i) {
        size_t at = base + 26 * i;
        if (word(at) != c) continue;
        *x = word(at + 2) + 24;
        *y = 48 + word(at + 4) + 24;
        return true;
    }
    return false;
}

// move: two generals of one castle selected, then their castle's neighbour on the map. The
// picker asks for a general or a castle once one is selected and ends with the choice (the
// move then asks to confirm; right clicks lead back to the map).
TEST_F(Commands, MovePicksTwoGeneralsOfOneCastleAndThenACastle) {
    MoveCase m = move_world_open(dir);
    ASSERT_NE(m.house, NO_HOUSE) << "no house with two generals and a second castle";
    player = m.house;
    int cx = 0, cy = 0;
    ASSERT_TRUE(castle_point(dir, m.kuni, m.to, &cx, &cy));
    ASSERT_TRUE(e2e::prepared_world_close(1, 1551, SPRING, SEIRYAKU));
    auto row_y = [](int row) { return 140 + 20 * row + 8; };
    std::ostringstream script;
    script << "36 click " << button_x(4) + 16 << " 380\n"                 // move
           << "50 click 420 " << row_y(m.row_a) << "\n"
           << "56 click 420 " << row_y(m.row_b) << "\n"
           << "60 move 420 " << row_y(m.row_b) << "\n"
           << "66 move " << cx << " " << cy << "\n"
           << "70 click " << cx << " " << cy << "\n"
           << "80 click 420 200 right\n"    // the move's confirmation: no
           << "86 click 420 200 right\n"    // its castle choice: back
           << "92 click 420 200 right\n"    // its general choice: back to the map
           << "98 move 5 60\n";
    e2e::Run r = play(script.str(), 120, {30, 45, 62, 68, 115});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Line> log = lines_of(r.out);
    int chosen = first_frame(log, ">command move");
    ASSERT_EQ(chosen, 36) << r.out;
    EXPECT_GE(first_frame(log, "どの武将にしますか？", chosen), chosen) << r.out;
    EXPECT_EQ(first_frame(log, "どの武将、またはどの城にしますか？"), 50) << r.out;
    // The castle ends the pick (98): the move asks to confirm at once; declined, it offers the
    // castles again.
    EXPECT_EQ(first_frame(log, "これでよろしいですか？", 51), 70) << r.out;
    EXPECT_EQ(first_frame(log, "どの城にしますか？", 71), 81) << r.out;
    e2e::Png list = png(45), selected = png(62), lit = png(68), open = png(30), back = png(115);
    // The selected rows change colour; the hovered castle is lit.
    EXPECT_GT(differing(list, selected, 368, row_y(m.row_a) - 8, 632, row_y(m.row_a) + 8), 50);
    EXPECT_GT(differing(list, selected, 368, row_y(m.row_b) - 8, 632, row_y(m.row_b) + 8), 50);
    EXPECT_GT(differing(selected, lit, cx - 24, cy - 24, cx + 24, cy + 24), 50);
    // Back on the map as it was (the bar's highlight stays on move).
    EXPECT_EQ(differing(open, back, 0, 0, 440, 360) + differing(open, back, 440, 48, 640, 360), 0);
    EXPECT_GT(differing(open, back, button_x(4), BAR_Y, button_x(4) + 32, BAR_Y + 32), 50);
    e2e::english_twin(dir, scratch, script.str(), 120, r.out,
                      {{45, "move_generals"}, {62, "move_selected"}, {68, "move_castle_lit"}, {75, "move_cost"},
                       {84, "move_castles_again"}});
}


// move carried out: two generals of one castle confirmed into its neighbour; the snapshot of
// the player's Seiryaku turn has them there and the gold paid.
TEST_F(Commands, MoveTakesTwoGeneralsToTheChosenCastle) {
    MoveCase m = move_world_open(dir);
    ASSERT_NE(m.house, NO_HOUSE) << "no house with two generals and a second castle";
    player = m.house;
    uint16_t moved[2] = {NO_BUSYO, NO_BUSYO};
    int n = 0;
    for (const MemberRef& e : siro[m.from].garrison)
        if (e.slot != NO_SLOT && e.house == player && n < 2) moved[n++] = member_general(e);
    ASSERT_EQ(n, 2);
    unsigned cost = 2 * move_cost(daimyo[player].level);
    int cx = 0, cy = 0;
    ASSERT_TRUE(castle_point(dir, m.kuni, m.to, &cx, &cy));
    ASSERT_TRUE(e2e::prepared_world_close(1, 1551, SPRING, SEIRYAKU));
    auto row_y = [](int row) { return 140 + 20 * row + 8; };
    std::ostringstream script;
    script << "36 click " << button_x(4) + 16 << " 380\n"                 // move
           << "50 click 420 " << row_y(m.row_a) << "\n"
           << "56 click 420 " << row_y(m.row_b) << "\n"
           << "66 move " << cx << " " << cy << "\n"
           << "70 click " << cx << " " << cy << "\n"
           << "80 click 392 296\n"                                         // the cost box's OK
           << "150 click 420 200 right\n"                                  // back to the map
           << "160 click 615 380\n";                                       // end of the turn
    e2e::Run r = play(script.str(), 240, {});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Line> log = lines_of(r.out);
    EXPECT_EQ(first_frame(log, "これでよろしいですか？", 51), 70) << r.out;
    ASSERT_GE(first_frame(log, ">command end"), 160) << r.out;
    std::string base = dir + "/ph_data/ephase/phase1.dat/";
    for (const TableImage& t : table_images) {
        std::string bytes = e2e::slurp(base + t.file);
        ASSERT_GE(bytes.size(), t.size) << t.file << "\n" << r.out;
        std::memcpy(t.data, bytes.data(), t.size);
    }
    for (uint16_t g : moved) EXPECT_EQ(busyo[g].siro, m.to) << "general " << g << "\n" << r.out;
    EXPECT_EQ(daimyo[player].gold, 2000u - cost) << r.out;
    char report[4096];
    EXPECT_EQ(world_check(report, sizeof report), 0) << report;
}

}  // namespace test_e2e_commands
