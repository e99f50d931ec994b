// The battle display routines drawn onto a page of generated sheets, read back with pixel
// probes: what each visibility draws, the lane view's pieces and fog, the unit rows'
// colours and fog, the summary box's arrows.
#include "battle/battle_view.h"
#include "battle/forces.h"
#include "campaign/autoplay.h"
#include "platform/colours.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "tests/platform/sheet_fixture.h"
#include "tests/world/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace test_battle_view {

constexpr uint32_t PAPER = 0x123456;

class BattleView : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fixture::temp_dir("battle_view");
        fixture::full_sheet_set(dir_);
        ASSERT_TRUE(fixture::open_pages(dir_));
        ASSERT_TRUE(sheets_load_all());
        page_select(0, 0);
        step_reset();
        wait_ticks.store(0);
        message_wait = MESSAGE_WAIT_DEFAULT;
        fixture_world();
        std::memcpy(busyo[10].name, sj("織田  信長"), 10);
        std::memcpy(busyo[20].name, sj("浅井  長政"), 10);
        battle_fixture();
        fixture::fill_pages([](int, int) { return PAPER; });
    }
    void TearDown() override {
        display_close(true);
        std::filesystem::remove_all(dir_);
    }
    // House 0 attacks (side 0, the player's), house 1 defends castle 2. Side 0: lanes 0..2
    // at position 4, a reserve; side 1: lane 0 at 3 (next to side 0), lane 1 at 1, lane 2
    // at 0, its detachment at 2.
    static void battle_fixture() {
        std::memset(&battle, 0, sizeof battle);
        battle.castle = 2;
        battle.visibility = SHOWN_COMMANDED;
        battle.attacker_side = 0;
        battle.defender_side = 1;
        battle.weather = WEATHER_FOG;
        battle.endurance = 30;
        for (int s = 0; s < 2; ++s) {
            BattleSide& side = battle.sides[s];
            side.house = (uint8_t)s;
            side.role = s == 0 ? ROLE_ATTACKER : ROLE_DEFENDER;
            for (int u = 0; u < BATTLE_UNITS; ++u) {
                BattleUnit& x = side.units[u];
                x = BattleUnit{NO_BUSYO, 0, 0, 0, 0, LANE_RESERVE, 10, NO_HOUSE, NO_SLOT, FATE_EMPTY, NO_BUSYO};
                if (u > 3) continue;
                x.busyo = x.general = s == 0 ? 10 : 20;
                x.soldiers = 40;
                x.muskets = 3;
                x.attack = x.attack_start = 100;
                x.lane = u < 3 ? (uint8_t)u : LANE_RESERVE;
                x.house = (uint8_t)s;
                x.slot = 0;
                x.fate = FATE_ALIVE;
            }
        }
        for (auto& lanes : battle.lanes)
            for (LaneSlot& l : lanes) l = LaneSlot{NO_UNIT, NO_UNIT, NO_UNIT};
        for (int j = 0; j < 3; ++j) {
            battle.lanes[0][j] = LaneSlot{(uint8_t)j, 4, 0};
            battle.lanes[1][j].unit = (uint8_t)j;
        }
        battle.lanes[1][0].pos = 3;
        battle.lanes[1][1].pos = 1;
        battle.lanes[1][2].pos = 0;
        battle.lanes[1][LANE_DETACHMENT] = LaneSlot{3, 2, 1};
    }
    static uint32_t px(int x, int y) { return fixture::at(0, x, y); }
    // Pixels of one colour in the box x0..x1-1, y0..y1-1.
    static int count(int x0, int y0, int x1, int y1, uint32_t rgb) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += px(x, y) == rgb;
        return n;
    }
    static int changed(int x0, int y0, int x1, int y1) {
        return (x1 - x0) * (y1 - y0) - count(x0, y0, x1, y1, PAPER);
    }
    // Centre of the piece at (position, lane) of the lane view; lane 3 = side's detachment.
    static int piece_cx(int pos) { return 184 + pos * 272 / 6 + 2 + 20; }
    static int piece_cy(int lane) { return 116 + lane * 40 + 8 + 12; }
    std::string dir_;
};

void draw_everything() {
    battle_msg(sj("落城しました"), 7);
    battle_summary_box(battle.castle, 45, 29, false);
    unit_rows_draw();
    field_status_box();
    endurance_box();
    lane_view_draw(true);
    sprite_flush();
}

TEST_F(BattleView, AHiddenBattleDrawsAndWaitsForNothing) {
    battle.visibility = SHOWN_HIDDEN;
    draw_everything();
    EXPECT_EQ(changed(0, 0, PAGE_W, PAGE_H), 0);
    battle_pause();
    EXPECT_EQ(wait_ticks.load(), 0);
}

TEST_F(BattleView, AWatchedBattleShowsOnlyTheSummaryAndTheSmallWindow) {
    battle.visibility = SHOWN_WATCHED;
    draw_everything();
    // The small window's message line is cleared, the summary box framed.
    EXPECT_EQ(px(46 * 8 + 1, 86 * 4 + 1), 0u);
    EXPECT_EQ(px(46 * 8 + 1, 29 * 4 + 1), 0u);
    // Nothing of the commanded screen: lane view, unit rows, 状況 box, commanded message line.
    EXPECT_EQ(changed(184, 116, 45 * 8 - 2, 236), 0);  // left of the summary box
    EXPECT_EQ(changed(184, 160, 456, 236), 0);
    EXPECT_EQ(changed(0, 35 * 4, 22 * 8, 100 * 4), 0);
    EXPECT_EQ(changed(23 * 8 - 1, 61 * 4 - 1, 45 * 8 - 2, 90 * 4 + 2), 0);
    battle_pause();
    EXPECT_EQ(wait_ticks.load(), MESSAGE_WAIT_DEFAULT / 2);
    // A summary box of another castle is not this battle's.
    fixture::fill_pages([](int, int) { return PAPER; });
    battle_summary_box(3, 45, 29, false);
    sprite_flush();
    EXPECT_EQ(changed(0, 0, PAGE_W, PAGE_H), 0);
}

TEST_F(BattleView, LaneViewDrawsTheFieldByWeatherAndHidesDistantEnemiesInFog) {
    const uint32_t own = fixture::cell_colour(0), enemy = fixture::cell_colour(1);
    const uint32_t own_rider = fixture::cell_colour(2), enemy_rider = fixture::cell_colour(3);
    struct Case { uint8_t weather; bool striking; bool far_enemies, enemy_detachment; };
    const Case cases[] = {
        {WEATHER_FOG, false, false, false},
        {WEATHER_FOG, true, false, true},
        {WEATHER_RAIN, false, true, true},
        {WEATHER_FINE, false, true, true},
    };
    for (const Case& c : cases) {
        battle.weather = c.weather;
        lane_view_draw(c.striking);
        // The field picture of the weather, clear of pieces at position 5 of lane 2.
        EXPECT_EQ(px(184 + 262, 116 + 110), fixture::cell_colour(c.weather)) << (int)c.weather;
        for (int lane = 0; lane < 3; ++lane) EXPECT_EQ(px(piece_cx(4), piece_cy(lane)), own) << lane;
        // Side 1's lane 0 stands next to side 0: always seen.
        EXPECT_EQ(px(piece_cx(3), piece_cy(0)), enemy);
        EXPECT_EQ(px(piece_cx(1), piece_cy(1)) == enemy, c.far_enemies) << (int)c.weather;
        EXPECT_EQ(px(piece_cx(0), piece_cy(2)) == enemy, c.far_enemies) << (int)c.weather;
        // Side 1's detachment rides between lanes 0 and 1.
        EXPECT_EQ(px(piece_cx(2), 116 + 40) == enemy_rider, c.enemy_detachment) << (int)c.weather;
    }
    // Side 0's detachment, and an entry without a position draws nothing.
    battle.lanes[0][LANE_DETACHMENT] = LaneSlot{3, 5, 1};
    battle.lanes[0][2].pos = NO_UNIT;
    lane_view_draw();
    EXPECT_EQ(px(piece_cx(5), 116 + 80), own_rider);
    EXPECT_EQ(px(piece_cx(4), piece_cy(2)), fixture::cell_colour(WEATHER_FINE));
}

TEST_F(BattleView, FogRulesOfTheRows) {
    // Side 0 is never fogged; side 1 only in fog, and then only next to side 0's unit.
    EXPECT_FALSE(unit_row_fogged(0, 1));
    EXPECT_FALSE(unit_row_fogged(1, 0));   // lane 0: 4 - 3 < 2
    EXPECT_TRUE(unit_row_fogged(1, 1));    // lane 1: 4 - 1
    EXPECT_TRUE(unit_row_fogged(1, 3));    // a reserve
    battle.lanes[0][0].pos = NO_UNIT;      // side 0 has left lane 0
    EXPECT_TRUE(unit_row_fogged(1, 0));
    battle.weather = WEATHER_RAIN;
    for (int u = 0; u < BATTLE_UNITS; ++u) EXPECT_FALSE(unit_row_fogged(1, u));
    battle.weather = WEATHER_FOG;
    EXPECT_TRUE(lane_piece_fogged(1, LANE_DETACHMENT, false));
    EXPECT_FALSE(lane_piece_fogged(1, LANE_DETACHMENT, true));
    EXPECT_FALSE(lane_piece_fogged(0, LANE_DETACHMENT, false));
}

TEST_F(BattleView, LaneUnitsGetTheirGaugesHiddenOnesEmpty) {
    const uint32_t red = fill_colours[2], green = fill_colours[4];
    battle.sides[0].units[0].soldiers = 20;   // 40 pixels of red
    battle.sides[0].units[0].attack = 250;    // capped at 206: 103 pixels of green
    unit_row_draw(0, 0, false);
    EXPECT_EQ(count(344, 256, 448, 260, red), 40 * 4);
    EXPECT_EQ(count(344, 260, 448, 264, green), 103 * 4);
    // Side 1's lane 1 is lost in the fog: black bars, growing leftwards from x 296.
    battle.sides[1].units[1].soldiers = 20;
    unit_row_draw(1, 1, false);
    EXPECT_EQ(count(192, 268, 296, 276, 0), 104 * 8);
    battle.weather = WEATHER_FINE;
    unit_row_draw(1, 1, false);
    EXPECT_EQ(count(256, 268, 296, 272, red), 40 * 4);
    // A reserve has no gauge: the lane's bars are left alone.
    fixture::fill_pages([](int, int) { return PAPER; });
    unit_row_draw(0, 3, false);
    EXPECT_EQ(changed(184, 244, 456, 300), 0);
}

class BattleViewText : public BattleView {
protected:
    void SetUp() override {
        if (!text_open()) GTEST_SKIP() << "the bitmap font is not installed";
        BattleView::SetUp();
    }
    // Unit u's soldiers number (side 0's column): which text colours it is drawn in.
    static bool soldiers_in(int side, int unit, uint32_t rgb) {
        int c = side == 0 ? OWN_ROWS_COL : 1, r = 35 + 11 * unit;
        return count((c + 2) * 8, (r + 5) * 4, (c + 5) * 8, (r + 9) * 4, rgb) > 0;
    }
};

TEST_F(BattleViewText, SoldiersAndAttackColours) {
    const uint32_t red = text_colours[2], yellow = text_colours[6], white = text_colours[7];
    struct Case { int soldiers; uint32_t colour; };
    const Case cases[] = {{0, red}, {9, red}, {10, yellow}, {29, yellow}, {30, white}, {50, white}};
    for (const Case& c : cases) {
        battle.sides[0].units[1].soldiers = (uint8_t)c.soldiers;
        unit_row_draw(0, 1, false);
        for (uint32_t other : {red, yellow, white})
            EXPECT_EQ(soldiers_in(0, 1, other), other == c.colour) << c.soldiers;
    }
    // Attack: red below 3/10 of the start, yellow below the start, white from it on.
    struct Attack { int attack; uint32_t colour; };
    const Attack attacks[] = {{29, red}, {30, yellow}, {99, yellow}, {100, white}, {120, white}};
    int c = OWN_ROWS_COL, r = 35 + 11 * 2;
    for (const Attack& a : attacks) {
        battle.sides[0].units[2].attack = (uint8_t)a.attack;
        unit_row_draw(0, 2, false);
        for (uint32_t other : {red, yellow, white})
            EXPECT_EQ(count((c + 11) * 8, (r + 5) * 4, (c + 14) * 8, (r + 9) * 4, other) > 0, other == a.colour)
                << a.attack;
    }
    // The name turns red when the soldiers are gone.
    battle.sides[0].units[0].soldiers = 0;
    unit_row_draw(0, 0, false);
    EXPECT_GT(count(c * 8, 36 * 4, (c + 12) * 8, 40 * 4, red), 0);
    EXPECT_EQ(count(c * 8, 36 * 4, (c + 12) * 8, 40 * 4, white), 0);
}

TEST_F(BattleViewText, AnEnemyLostInTheFogReadsAsEmpty) {
    battle.sides[1].units[1].soldiers = 5;  // red if it were shown
    battle.sides[1].units[0].soldiers = 5;
    unit_rows_draw();
    EXPECT_TRUE(soldiers_in(1, 0, text_colours[2]));   // next to side 0: seen
    EXPECT_FALSE(soldiers_in(1, 1, text_colours[2]));  // "---" in white
    EXPECT_TRUE(soldiers_in(1, 1, text_colours[7]));
    battle.weather = WEATHER_FINE;
    unit_row_draw(1, 1, false);
    EXPECT_TRUE(soldiers_in(1, 1, text_colours[2]));
}

TEST_F(BattleViewText, SummaryArrowsPointFromTheAttacker) {
    // Glyph of second byte t in colour k: definition 87 + 27k + (t - 0xAE); the arrows are
    // drawn in yellow (6).
    auto glyph = [](int t) { return 87 + 27 * 6 + (t - 0xAE); };
    for (int attacker : {0, 1}) {
        battle.attacker_side = (uint8_t)attacker;
        battle.defender_side = (uint8_t)(1 - attacker);
        sprite_list_reset();
        battle_summary_box(battle.castle, 9, 12, false);
        ASSERT_EQ(sprite_list_next, SPRITE_LIST_FIRST + 2);
        EXPECT_EQ(sprite_slots[SPRITE_LIST_FIRST].def, attacker == 0 ? glyph(0xC5) : glyph(0xC4));
        EXPECT_EQ(sprite_slots[SPRITE_LIST_FIRST + 1].def, attacker == 0 ? glyph(0xC8) : glyph(0xC5));
        sprite_flush();
        // Between the halves, after the frame's sprites are drawn.
        EXPECT_GT(count(24 * 8, 15 * 4, 28 * 8, 19 * 4, 0xFFFF00), 0);
    }
    // Hidden numbers: the totals read "---" (no digit differs between two sides' sums).
    fixture::fill_pages([](int, int) { return PAPER; });
    battle_summary_box(battle.castle, 9, 12, true);
    std::vector<uint32_t> hidden(page_pixels(0), page_pixels(0) + PAGE_W * PAGE_H);
    battle.sides[0].units[0].soldiers = 7;
    battle_summary_box(battle.castle, 9, 12, true);
    EXPECT_TRUE(std::equal(hidden.begin(), hidden.end(), page_pixels(0)));
    battle_summary_box(battle.castle, 9, 12, false);
    EXPECT_FALSE(std::equal(hidden.begin(), hidden.end(), page_pixels(0)));
}

}  // namespace test_battle_view
