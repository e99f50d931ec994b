// A commanded battle played by the mouse alone through the step machine, on the generated
// art: the player attacks (deployment, lane orders, the end of the field) and, in a second
// battle, holds the castle and sits out a siege. Pixel probes check each screen, and review
// images of the deployment, a round, the siege and the outcome go to build/review/.
#include "battle/battle_view.h"
#include "battle/field_battle.h"
#include "battle/field_player.h"
#include "battle/field_rules.h"
#include "battle/field_show.h"
#include "battle/forces.h"
#include "battle/kassen.h"
#include "battle/siege.h"
#include "campaign/autoplay.h"
#include "platform/backend/bk_image.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/random.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "screens/panels.h"
#include "tests/battle/battle_levels.h"
#include "tests/platform/sheet_fixture.h"
#include "tests/world/fixture.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_battle_commanded {


uint32_t px(int x, int y) { return draw_pixels()[y * PAGE_W + x]; }

void review(const char* name) {
    std::string dir = std::string(KIVRA_SOURCE_DIR) + "/build/review";
    std::filesystem::create_directories(dir);
    bk::image_write_bmp((dir + "/" + name).c_str(), draw_pixels(), PAGE_W, PAGE_H);
}

// A rectangle of the draw page, [x0, x1) x [y0, y1).
struct Rect {
    int x0, y0, x1, y1;
};
using Pixels = std::vector<uint32_t>;
void grab(Rect r, Pixels& out) {
    out.clear();
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) out.push_back(px(x, y));
}
int lit(const Pixels& p) {
    int n = 0;
    for (uint32_t c : p) n += c != 0;
    return n;
}
// The province panel at the top left (its last row is left out: the summary box's frame
// below reaches into it), the castle's box at the top left of the province map,
// and two stretches of the map that no box of the field screen covers: the strip left of
// the unit rows and the gap below the summary box.
constexpr Rect KUNI_PANEL{0, 0, 360, 47}, CASTLE_BOX{7, 55, 57, 105}, MAP_LEFT{0, 120, 8, 356},
    MAP_GAP{60, 92, 170, 111};

class Commanded : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = KIVRA_DATA_DIR;
        if (!std::filesystem::exists(data_ + "/BMP/senzyou.bmp") || !std::filesystem::exists(data_ + "/BMP/icon_chr.bmp"))
            GTEST_SKIP() << "the game data has not been generated in " << data_;
        ASSERT_TRUE(fixture::open_pages(data_));
        ASSERT_TRUE(sheets_load_all());
        text_open();
        page_select(0, 0);
        fixture_world();
        auto_play = false;
        game.sound_on = 0;
        game.auto_battle = 0;
        message_wait = 20;
        forced_weather = WEATHER_FINE;
        for (uint16_t g : {10, 11, 20}) {
            busyo[g].military = 60;
            busyo[g].admin = 50;
        }
        busyo[10].muskets = 6;
        daimyo[0].morale = daimyo[1].morale = 60;
        siro[2].attackers[0] = siro[0].garrison[0];
        siro[2].attackers[1] = siro[0].garrison[1];
        battle.castle = 2;
        battle.visibility = SHOWN_COMMANDED;
        battle.endurance = siro[2].level;
        rand_seed_set(11);
    }
    void TearDown() override {
        forced_weather = WEATHER_NOT_FORCED;
        display_close(true);
    }
    void click(int x, int y) {
        input_pointer_set(x, y);
        input_latch_button(1, true);
        pressed_ = true;
    }
    static int bar_x(int item) { return (23 + 5 * item) * 8 + 16; }
    static constexpr int BAR_Y = 91 * 4 + 16;
    int first_enabled(int from, int to) {
        for (int i = from; i <= to; ++i)
            if (battle.bar_icon[i] != 255 && !battle.bar_disabled[i]) return i;
        return -1;
    }
    // The player's hand: what a player would click on the bar or the rows now shown.
    void play(int, int deploy_item) {
        if (pressed_) {
            input_latch_button(1, false);
            pressed_ = false;
            return;
        }
        if (wait_ticks.load() > 0 || picker_open == 0) return;
        if (picker_open == 2) {
            for (int u = 0; u < BATTLE_UNITS; ++u) {
                const BattleUnit& x = battle.sides[0].units[u];
                if (x.busyo < BUSYO_COUNT && x.lane == LANE_RESERVE) {
                    if (!shot_deploy_) {
                        shot_deploy_ = true;
                        deploy_field_ = px(184 + 3, 116 + 20);
                        review("battle_deployment.bmp");
                    }
                    click(OWN_ROWS_COL * 8 + 8, (35 + 11 * u) * 4 + 8);
                    return;
                }
            }
            return;
        }
        const uint8_t* icon = battle.bar_icon;
        int item = -1;
        if (icon[0] == 42) {
            deploy_icon_ = px(bar_x(0), BAR_Y);   // the formation bar
            item = deploy_item;
        }
        else if (icon[0] == 47 && icon[6] == 53) {
            if (battle.sides[1].status == STATUS_ROUTED) {
                ++bars_after_rout_;
                int beaten = 0;
                for (const LaneSlot& l : battle.lanes[1])
                    if (l.unit < BATTLE_UNITS && battle.sides[1].units[l.unit].attack == 0) ++beaten;
                if (beaten > beaten_lanes_) beaten_lanes_ = beaten;
            }
            if (!shot_round_) {
                shot_round_ = true;
                round_field_ = px(184 + 3, 116 + 20);
                round_icon_ = px(bar_x(6), BAR_Y);
                review("battle_round.bmp");
            }
            item = first_enabled(0, 2);
            if (item < 0) item = 6;
        } else if (icon[0] == 54 && icon[6] == 12) {
            if (prefer_fire_ && !battle.bar_disabled[CMD_FIRE]) item = CMD_FIRE;
            else item = !battle.bar_disabled[CMD_ATTACK] ? CMD_ATTACK : first_enabled(0, 5);
        } else if (icon[0] == 82) item = 0;
        else if (icon[2] == 60) item = 2;
        else item = first_enabled(0, 6);
        if (item >= 0) click(bar_x(item), BAR_Y);
    }
    int run(int deploy_item) {
        step_reset();
        prompt_reset();
        wait_ticks = 0;
        battle_done = 0;
        picker_open = 0;
        int f = 0;
        for (; f < 60000 && !battle_done; ++f) {
            play(f, deploy_item);
            step_enter();
            battle_root();
            step_leave();
            tick_callback();
            if (!shot_siege_ && wait_ticks.load() > 0 &&
                battle.sides[battle.defender_side].units[0].lane == LANE_SIEGE_DEFENDER) {
                shot_siege_ = true;
                siege_picture_ = px(184 + 136, 116 + 60);
                review("battle_siege.bmp");
            }
            if (!shot_left_ && wait_ticks.load() > 0 && battle.sides[battle.defender_side].status == STATUS_RETREAT) {
                shot_left_ = true;
                grab(CASTLE_BOX, castle_left_);
                review("battle_defender_leaves.bmp");
            }
        }
        return f;
    }
    // One step level of the battle driver under the root's prelude, to its end.
    static inline void (*level_)();
    static inline bool level_done_;
    static void level_root() {
        if (root_prelude()) return;
        step_begin();
        if (level_done_) return;
        step_enter();
        level_();
        if (step_leave()) level_done_ = true;
    }
    bool run_level(void (*level)()) {
        level_ = level;
        level_done_ = false;
        step_reset();
        prompt_reset();
        wait_ticks = 0;
        for (int f = 0; f < 5000 && !level_done_; ++f) {
            step_enter();
            level_root();
            step_leave();
            tick_callback();
        }
        return level_done_;
    }
    // What a part of the screen should show, drawn alone on a cleared page.
    static Pixels panel_of(uint8_t k) {
        clear_screen();
        kuni_panel_frame();
        kuni_panel_values_of(k, 1);
        Pixels p;
        grab(KUNI_PANEL, p);
        return p;
    }
    static Pixels map_of(uint8_t k, Rect r) {
        clear_screen();
        kuni_map_load(k);
        Pixels p;
        grab(r, p);
        return p;
    }
    static Pixels castle_box_of(uint16_t castle, bool garrison) {
        clear_screen();
        kuni_map_load(siro_kuni(castle));
        siro_box(game.player_house, castle, garrison);
        Pixels p;
        grab(CASTLE_BOX, p);
        return p;
    }
    std::string data_;
    bool prefer_fire_ = false;
    int bars_after_rout_ = 0, beaten_lanes_ = 0;
    bool shot_left_ = false;
    Pixels castle_left_;
    bool pressed_ = false, shot_deploy_ = false, shot_round_ = false, shot_siege_ = false;
    uint32_t deploy_icon_ = 0, deploy_field_ = 0, round_field_ = 0, round_icon_ = 0, siege_picture_ = 0;
};

TEST_F(Commanded, ThePlayerDeploysGivesLaneOrdersAndTheFieldIsDecided) {
    battle_setup();
    ASSERT_EQ(battle.attacker_side, 0);
    int frames = run(0);
    ASSERT_EQ(battle_done, 1) << "the battle did not end in " << frames << " frames";
    const uint32_t black = 0;
    EXPECT_TRUE(shot_deploy_);
    EXPECT_TRUE(shot_round_);
    EXPECT_NE(deploy_icon_, black);     // the formation bar
    EXPECT_NE(deploy_field_, black);    // the battlefield
    EXPECT_NE(round_field_, black);
    EXPECT_NE(round_icon_, black);      // the end-of-turn button
    // The field ended one way or the other, and the bar was taken away.
    const BattleSide& a = battle.sides[battle.attacker_side];
    const BattleSide& d = battle.sides[battle.defender_side];
    EXPECT_TRUE(a.status != STATUS_FIGHTING || d.status != STATUS_FIGHTING);
    EXPECT_EQ(px(bar_x(0), BAR_Y), black);
    EXPECT_EQ(picker_open, 0);
    review("battle_outcome.bmp");
}

TEST_F(Commanded, ThePlayerHoldsTheCastleAndTheSiegeIsShown) {
    game.player_house = 1;
    daimyo[0].gold = 0;   // the besieger storms once and gives up
    battle_setup();
    ASSERT_EQ(battle.defender_side, 0);
    int frames = run(5);
    ASSERT_EQ(battle_done, 1) << frames;
    EXPECT_TRUE(shot_siege_);
    EXPECT_NE(siege_picture_, 0u);   // the 篭城戦 picture over the field
    const BattleSide& a = battle.sides[battle.attacker_side];
    const BattleSide& d = battle.sides[battle.defender_side];
    EXPECT_TRUE(a.status == STATUS_CASTLE || d.status == STATUS_CASTLE);
    EXPECT_GE(battle.round, 2);
}

// The battle screens show the attacked castle's province (南近江, province 1), not the one the
// player last chose on the map (北近江, province 0): on the intro of a watched battle and on
// the province view a commanded battle returns to.
TEST_F(Commanded, TheBattleViewsShowTheAttackedCastlesProvincePanels) {
    struct Case {
        uint8_t visibility;
        void (*level)();
        const char* review;
    };
    const Case cases[] = {{SHOWN_WATCHED, battle_intro, "battle_watched_intro.bmp"},
                          {SHOWN_COMMANDED, battle_outro, "battle_commanded_outro.bmp"}};
    game.phase = KASSEN;
    const Pixels own = panel_of(0), attacked = panel_of(1);
    ASSERT_NE(own, attacked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.review);
        game.cur_kuni = 0;
        map_screen_draw();
        panels_refresh(KASSEN);
        Pixels before;
        grab(KUNI_PANEL, before);
        ASSERT_EQ(before, own);
        battle_setup();
        battle.visibility = c.visibility;
        ASSERT_TRUE(run_level(c.level));
        review(c.review);
        Pixels shown;
        grab(KUNI_PANEL, shown);
        EXPECT_EQ(shown, attacked);
        EXPECT_EQ(game.cur_kuni, 0);
    }
}

// The field screen is built over the attacked castle's province: its panel at the top, its
// map around the boxes (not black), the castle in its box at the map's top left.
TEST_F(Commanded, TheFieldScreenStandsOnTheProvinceMapWithTheCastle) {
    game.phase = KASSEN;
    game.cur_kuni = 0;
    battle_setup();
    field_screen_draw();
    review("battle_field_screen.bmp");
    Pixels panel, left, gap, box;
    grab(KUNI_PANEL, panel);
    grab(MAP_LEFT, left);
    grab(MAP_GAP, gap);
    grab(CASTLE_BOX, box);
    EXPECT_EQ(panel, panel_of(1));
    const Pixels map_left = map_of(1, MAP_LEFT), map_gap = map_of(1, MAP_GAP);
    EXPECT_GT(lit(map_left), (int)map_left.size() / 2);
    EXPECT_GT(lit(map_gap), (int)map_gap.size() / 2);
    EXPECT_EQ(left, map_left);
    EXPECT_EQ(gap, map_gap);
    EXPECT_EQ(box, castle_box_of(2, true));
}

// The player holds the castle and abandons it at the deployment: before "退却しました" the
// castle's box is drawn again without the garrison's flags (the attackers' stay).
TEST_F(Commanded, ADefenderLeavingAtDeploymentEmptiesTheCastleBox) {
    game.player_house = 1;
    game.phase = KASSEN;
    fixture_link(2, 6);   // a refuge for the garrison
    battle_setup();
    ASSERT_EQ(battle.defender_side, 0);
    int frames = run(6);
    ASSERT_EQ(battle_done, 1) << frames;
    ASSERT_EQ(battle.sides[0].status, STATUS_RETREAT);
    ASSERT_TRUE(shot_left_);
    const Pixels empty = castle_box_of(2, false), full = castle_box_of(2, true);
    ASSERT_NE(empty, full);
    EXPECT_EQ(castle_left_, empty);
}

// The player's turn goes on after an enemy lane is routed: the unit bar comes back and
// another lane strikes in the same turn, until the player ends it.
TEST_F(Commanded, ThePlayerStrikesWithAnotherLaneAfterRoutingOne) {
    busyo[11].muskets = 6;   // every lane can fire from afar
    prefer_fire_ = true;
    battle_setup();
    ASSERT_EQ(battle.attacker_side, 0);
    // A worn-out garrison: any volley beats a unit's attack down to 0.
    for (BattleUnit& u : battle.sides[1].units)
        if (u.busyo < BUSYO_COUNT) u.attack = 1;
    int frames = run(0);
    ASSERT_EQ(battle_done, 1) << frames;
    EXPECT_GE(bars_after_rout_, 2) << "the turn ended with the rout";
    EXPECT_GE(beaten_lanes_, 2) << "no second lane struck after the rout";
}

}  // namespace test_battle_commanded
