// A battle as a player meets it: an attack ordered in the Sakusen phase, the field battle the
// player commands with the mouse (deployment, lane orders) and the siege that follows.
#include "tests/e2e/attack_plan.h"
#include "tests/e2e/english_twin.h"
#include "tests/e2e/prepared_world.h"
#include "tests/e2e/run_game.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace test_e2e_battle {

constexpr int OPERATION_X = 280, BAR_Y = 380, END_X = 615;
constexpr int ROW_X = 400, ROW_Y = 142;
constexpr int YES_X = 392, YES_Y = 296;

using e2e::click;

// The player's hand in a battle: the script grows by one click each time the game waits for
// the mouse, chosen from what the log last showed, and the run is played again from the slot
// (the game plays the same with the same seed and clicks). A click that changed nothing (a
// disabled item) is followed by the next choice for the same question.
struct Hand {
    std::string script;
    std::vector<e2e::Line> log;
    e2e::Run last;
    // Frames of the questions answered, by kind, for the shots.
    std::vector<int> formation, unit_pick, unit_bar, lane_bar, siege_bar, confirm;
    int end_frame = -1;   // the battle's outcome in the log
    int unanswered = 0;
};

constexpr int BAR_ROW_Y = 91 * 4 + 16;
int bar_x(int item) { return (23 + 5 * item) * 8 + 16; }
int row_y(int unit) { return (35 + 11 * unit) * 4 + 8; }
constexpr int ROW_CLICK_X = 65 * 8;

bool is_text(const e2e::Line& l, const char* t) { return l.text.find(t) != std::string::npos; }

class Battle : public ::testing::Test {
protected:
    std::string dir, scratch;
    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        scratch = e2e::scratch_game("kivra_e2e_battle", KIVRA_DATA_DIR);
        dir = scratch + "/game";
    }
    void TearDown() override { e2e::scratch_drop(scratch); }

    e2e::Plan prepare(bool watched = false) {
        e2e::prepared_world_open(dir);
        game.auto_battle = watched ? 1 : 0;
        e2e::Plan p = e2e::find_plan(dir, CMD_OPERATION);
        if (p.house != NO_HOUSE) {
            // A strong attacker: the field is won in a few rounds and a siege follows.
            Busyo& g = busyo[p.general];
            g.soldiers = 50;
            g.muskets = 10;
            g.military = 15;
            daimyo[p.house].morale = 75;
            // A garrison that comes out to fight rather than shut itself in at once.
            for (const MemberRef& m : siro[p.target].garrison) {
                uint16_t d = member_general(m);
                if (d >= BUSYO_COUNT) continue;
                busyo[d].soldiers = 12;
                busyo[d].military = 12;
            }
            for (int i = 0; i < HOUSE_COUNT; ++i) game.house_order[i] = (uint8_t)i;
            std::swap(game.house_order[0], game.house_order[p.house]);
            EXPECT_TRUE(e2e::prepared_world_close(1, 1551, SPRING, SAKUSEN));
        }
        return p;
    }
    // Plays the battle from the order script on, answering each question as it comes.
    Hand fight(const std::string& order_script, int max_runs = 300) {
        Hand h;
        h.script = order_script;
        int frames = 2000, last_click = 0;
        std::map<int, int> tries;
        // The lane order that last worked for each lane is tried first (forward until the
        // enemy is adjacent, then attack), which saves the runs of refused clicks.
        int first_order[3] = {0, 0, 0}, lane = 0, tried_order = -1;
        for (int run = 0; run < max_runs; ++run) {
            h.last = play(h.script, frames);
            h.log = e2e::lines_of(h.last.out);
            if (h.last.status != 0 || h.log.empty()) return h;
            // The independents fight first (a battle the player watches also prompts); the
            // player's house acts first among the houses, so the first house army's battle is
            // the player's.
            bool ours = false;
            for (const e2e::Line& l : h.log) {
                if (is_text(l, "軍が") && is_text(l, "攻め込みました")) ours = true;
                if (ours && is_text(l, "dev: ") && (is_text(l, "城 落城（") || is_text(l, "城 守り抜く"))) {
                    h.end_frame = l.frame;
                    break;
                }
            }
            if (h.end_frame >= 0) {
                if (frames < h.end_frame + 400) {
                    frames = h.end_frame + 400;
                    h.end_frame = -1;
                    continue;
                }
                return h;
            }
            size_t qi = h.log.size() - 1;
            const e2e::Line& q = h.log[qi];
            int n = tries[q.frame]++;
            // How many of the same question came since `since` (text) last stood in the log.
            auto count_since = [&](const char* text, const char* since) {
                int c = 0;
                for (size_t i = qi + 1; i-- > 0;) {
                    if (is_text(h.log[i], since)) break;
                    c += is_text(h.log[i], text);
                }
                return c - 1;
            };
            int x = -1, y = BAR_ROW_Y;
            const char* button = "";
            if (is_text(q, "陣形を選択せよ")) {
                if (n < 5) x = bar_x(n);
                if (n == 0) h.formation.push_back(q.frame);
            } else if (is_text(q, "の部隊は、誰にしますか？")) {
                int k = count_since("の部隊は、誰にしますか？", "陣形を選択せよ");
                x = ROW_CLICK_X, y = row_y((k + n) % 6);
                if (n == 0) h.unit_pick.push_back(q.frame);
            } else if (is_text(q, "どの部隊に命令を与えますか")) {
                static const int order[4] = {0, 1, 2, 6};
                int m = count_since("どの部隊に命令を与えますか", "ROUND");
                x = bar_x(order[std::min(m + n, 3)]);
                if (n == 0) h.unit_bar.push_back(q.frame);
                if (tried_order >= 0) first_order[lane] = tried_order;
                tried_order = -1;
                lane = std::min(m + n, 3) < 3 ? order[std::min(m + n, 3)] : 0;
            } else if (is_text(q, "どの命令をあたえますか？") && qi > 0 &&
                       is_text(h.log[qi - 1], "どの部隊に命令を与えますか")) {
                static const int order[5] = {1, 0, 2, 3, 4};
                tried_order = (first_order[lane] + n) % 5;
                if (n < 5) x = bar_x(order[tried_order]);
                else x = 320, y = 200, button = " right";
                if (n == 0) h.lane_bar.push_back(q.frame);
            } else if (is_text(q, "どの命令をあたえますか？")) {
                // Think of withdrawing and say no, encircle when the gold allows, then storm.
                int s = (int)h.siege_bar.size() - (n > 0);
                int item = s == 0 ? 4 : s == 1 && n == 0 ? 3 : 2;
                x = bar_x(item);
                if (n == 0) h.siege_bar.push_back(q.frame);
            } else if (is_text(q, "よろしいのですか？")) {
                x = bar_x(1);
                if (n == 0) h.confirm.push_back(q.frame);
            } else if (is_text(q, "退却か篭城を選択して下さい")) {
                x = bar_x(4);
            } else {
                // Still playing: let it run on.
                frames = std::max(frames, q.frame + 400) + 400;
                continue;
            }
            if (x < 0) {
                ++h.unanswered;
                return h;
            }
            int at = std::max(q.frame + 3, last_click + 5);
            h.script += click(at, x, y, button);
            last_click = at;
            frames = at + 400;
        }
        return h;
    }

    std::string shot(int frame) { return e2e::shot_path(scratch, frame); }
    e2e::Run play(const std::string& script, int frames, const std::vector<int>& shots = {}) {
        return e2e::play_slot(dir, scratch, script, frames, shots, 120000);
    }
};

// Pixels of the colour inside a rectangle.
int count_colour(const e2e::Png& p, uint32_t colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += p.at(x, y) == colour;
    return n;
}

using e2e::review;

constexpr int FIELD_X0 = 184, FIELD_Y0 = 116, FIELD_X1 = 456, FIELD_Y1 = 236;   // the lane view
constexpr int MSG_X0 = 200, MSG_Y0 = 308, MSG_X1 = 448, MSG_Y1 = 324;           // the message line
constexpr int ROWS_X0 = 464, ROWS_Y0 = 140, ROWS_X1 = 640, ROWS_Y1 = 400;       // the player's rows

TEST_F(Battle, AnAttackOrderedInSakusenIsCommandedOnTheFieldAndBesieged) {
    e2e::Plan p = prepare();
    ASSERT_NE(p.house, NO_HOUSE) << "no general with a target in the scenario";
    std::string order = click(30, OPERATION_X, BAR_Y) + click(50, ROW_X, ROW_Y + 20 * p.row) + click(65, p.x, p.y) +
                        click(80, YES_X, YES_Y) + click(100, 320, 200, " right") + click(120, END_X, BAR_Y);
    Hand h = fight(order);
    ASSERT_EQ(h.last.status, 0) << h.last.err;
    ASSERT_EQ(h.unanswered, 0) << h.last.out;
    ASSERT_GE(h.end_frame, 0) << "the battle did not end\n" << h.last.out;
    // Every stage was met: the deployment (formation, three lanes), lane orders, the siege bar
    // and its confirmation.
    ASSERT_FALSE(h.formation.empty()) << h.last.out;
    ASSERT_EQ(h.unit_pick.size(), 3u) << h.last.out;
    ASSERT_GE(h.lane_bar.size(), 2u) << h.last.out;
    ASSERT_GE(h.unit_bar.size(), 2u) << h.last.out;
    ASSERT_GE(h.siege_bar.size(), 2u) << h.last.out;
    ASSERT_EQ(h.confirm.size(), 1u) << h.last.out;
    const std::vector<e2e::Line>& log = h.log;
    int attack = e2e::first_frame(log, "門屋城に 攻め込みました！");
    ASSERT_GE(attack, 0) << h.last.out;
    int intro = e2e::first_frame(log, "クリックして下さい", attack);
    EXPECT_LT(intro, h.formation[0]);
    EXPECT_GE(e2e::first_frame(log, "ROUND  1", h.unit_pick[2]), 0) << h.last.out;
    EXPECT_LT(h.formation[0], h.siege_bar[0]);
    int outcome = -1;
    for (const char* t : {"落城しました", "城は落ちませんでした", "敵は、開城しました"})
        if (int f = e2e::first_frame(log, t, h.siege_bar[0]); f >= 0 && (outcome < 0 || f < outcome)) outcome = f;
    ASSERT_GE(outcome, 0) << h.last.out;
    EXPECT_LT(outcome, h.end_frame);
    int outro = e2e::first_frame(log, "クリックして下さい", outcome);
    ASSERT_GE(outro, 0) << h.last.out;

    // The same run again with its pictures.
    // The national map as the computer houses' turns leave it, just before the battles.
    const int before = e2e::first_frame(log, "【合戦】") - 1, at_intro = intro + 1, deploy = h.unit_pick[2] + 1,
              order_given = h.lane_bar[0] + 1, order_done = h.unit_bar[1] + 1, siege = h.siege_bar[0] + 1,
              asked = h.confirm[0] + 1, told = outcome + 1, at_outro = outro + 1, back = h.end_frame;
    std::vector<int> frames = {before, at_intro, deploy, order_given, order_done, siege, asked, told, at_outro, back};
    e2e::Run r = play(h.script, h.end_frame + 5, frames);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out, h.last.out.substr(0, r.out.size())) << "the run did not play the same";
    e2e::Png map, in, dep, given, done, sg, ask, tl, out, bk;
    ASSERT_TRUE(map.load(shot(before)) && in.load(shot(at_intro)) && dep.load(shot(deploy)) &&
                given.load(shot(order_given)) && done.load(shot(order_done)) && sg.load(shot(siege)) && ask.load(shot(asked)) &&
                tl.load(shot(told)) && out.load(shot(at_outro)) && bk.load(shot(back)));
    const uint32_t black = 0;
    // The battle window's prompt stands in the small window, not on the province map.
    EXPECT_LT(count_colour(in, black, MSG_X0, MSG_Y0, MSG_X1, MSG_Y1), (MSG_X1 - MSG_X0) * (MSG_Y1 - MSG_Y0) / 4);
    // Deployment: the battlefield with the pieces, the player's rows inside the screen with a
    // margin at the right.
    EXPECT_LT(count_colour(dep, black, FIELD_X0, FIELD_Y0, FIELD_X1, FIELD_Y1), 200);
    EXPECT_GT((ROWS_X1 - ROWS_X0) * (ROWS_Y1 - ROWS_Y0) - count_colour(dep, black, ROWS_X0, ROWS_Y0, ROWS_X1, ROWS_Y1), 500);
    EXPECT_EQ(count_colour(dep, black, 632, ROWS_Y0, 640, ROWS_Y1), 8 * (ROWS_Y1 - ROWS_Y0)) << "a row reaches the edge";
    // The attacked castle's province: its panel at the top left on the intro and on the field
    // screen alike, its map around the field screen's boxes (the strip left of the enemy's
    // rows), the castle's box at the map's top left.
    EXPECT_EQ(e2e::differing(in, dep, 0, 0, 360, 47), 0) << "the province panel of the intro and the field differ";
    EXPECT_LT(count_colour(dep, black, 0, 0, 360, 47), 360 * 47 * 3 / 4);
    EXPECT_LT(count_colour(dep, black, 0, 120, 8, 356), 8 * 236 / 4) << "black around the field screen's boxes";
    EXPECT_LT(count_colour(dep, black, 8, 56, 56, 88), 48 * 32 / 4) << "no castle box";
    // A lane order was carried out: the lane view or the rows changed between the order's bar
    // and the next turn's bar.
    EXPECT_GT(e2e::differing(given, done, FIELD_X0, FIELD_Y0, FIELD_X1, FIELD_Y1) +
                  e2e::differing(given, done, 0, ROWS_Y0, 640, 360), 50);
    EXPECT_NE(done.at(bar_x(6), BAR_ROW_Y), black) << "the unit bar's end-of-turn button";
    // The siege's picture over the battlefield, its bar below.
    EXPECT_GT(e2e::differing(dep, sg, FIELD_X0, FIELD_Y0, FIELD_X1, FIELD_Y1), 10000);
    EXPECT_NE(sg.at(bar_x(2), BAR_ROW_Y), black);
    // Withdrawing asks first: yes and no in place of the siege bar.
    EXPECT_NE(ask.at(bar_x(0), BAR_ROW_Y), black);
    EXPECT_NE(ask.at(bar_x(1), BAR_ROW_Y), black);
    EXPECT_EQ(ask.at(bar_x(4), BAR_ROW_Y), black);
    EXPECT_GT((MSG_X1 - MSG_X0) * (MSG_Y1 - MSG_Y0) - count_colour(tl, black, MSG_X0, MSG_Y0, MSG_X1, MSG_Y1), 50)
        << "the outcome on the message line";
    // Leaving the battle screen: the province view as the battle found it (the national map
    // beside it unchanged), then the national map as before the battle.
    EXPECT_EQ(e2e::differing(in, out, 360, 160, 640, 330), 0) << "battle screen left beside the province view";
    EXPECT_EQ(e2e::differing(map, bk, 0, 112, 640, 360), 0) << "the battle screen was not cleared";
    review(shot(at_intro), "battle_e2e_intro.png");
    review(shot(deploy), "battle_e2e_deployment.png");
    review(shot(order_done), "battle_e2e_round.png");
    review(shot(siege), "battle_e2e_siege.png");
    review(shot(told), "battle_e2e_outcome.png");
    review(shot(back), "battle_e2e_map_back.png");
    // The same battle in English.
    e2e::english_twin(dir, scratch, h.script, h.end_frame + 5, r.out,
                      {{before, "battle_map_before"}, {at_intro, "battle_intro"}, {h.formation[0] + 1, "battle_formation"},
                       {h.unit_pick[0] + 1, "battle_unit_pick"}, {deploy, "battle_deployment"},
                       {order_given, "battle_lane_orders"}, {order_done, "battle_round"}, {siege, "battle_siege"},
                       {asked, "battle_withdraw_asked"}, {told, "battle_outcome"}, {at_outro, "battle_outro"},
                       {back, "battle_map_back"}});
}

// With battles left to the game the same attack is fought on the field and at the castle
// while the player watches: nothing is asked, and in English nothing Japanese is shown.
TEST_F(Battle, AWatchedBattleAsksNothingAndReadsInEnglish) {
    e2e::Plan p = prepare(true);
    ASSERT_NE(p.house, NO_HOUSE) << "no general with a target in the scenario";
    std::string order = click(30, OPERATION_X, BAR_Y) + click(50, ROW_X, ROW_Y + 20 * p.row) + click(65, p.x, p.y) +
                        click(80, YES_X, YES_Y) + click(100, 320, 200, " right") + click(120, END_X, BAR_Y);
    e2e::Run r = play(order, 4000);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<e2e::Line> log = e2e::lines_of(r.out);
    int attack = e2e::first_frame(log, "門屋城に 攻め込みました！");
    ASSERT_GE(attack, 0) << r.out;
    int end = -1;
    for (const e2e::Line& l : log)
        if (l.frame > attack && is_text(l, "dev: ") && (is_text(l, "城 落城（") || is_text(l, "城 守り抜く"))) {
            end = l.frame;
            break;
        }
    ASSERT_GT(end, attack) << r.out;
    for (const char* asked : {"陣形を選択せよ", "どの部隊に命令を与えますか", "どの命令をあたえますか？"})
        EXPECT_EQ(e2e::first_frame(log, asked), -1) << asked << "\n" << r.out;
    std::vector<e2e::Shot> shots;
    for (int i = 0; i < 8; ++i) shots.push_back({attack + 1 + (end - attack) * i / 7, "watched_battle_" + std::to_string(i)});
    e2e::english_twin(dir, scratch, order, 4000, r.out, shots);
}

}  // namespace test_e2e_battle
