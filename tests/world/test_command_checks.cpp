#include "commands/pick_state.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "tests/world/fixture.h"
#include "world/alliance_candidates.h"
#include "world/command_checks.h"
#include "world/reach.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace test_command_checks {

// The fixture world seen from house 0, in 北近江 (castles 0 and 1; generals 10 the head,
// 11, 12), with enough of everything that every command passes unless a case says so.
void check_world() {
    fixture_world();
    pick_selection_clear();
    pick_count = 0;
    editor_mode = false;
    std::memset(refusal_text16, 0, sizeof refusal_text16);
    std::memset(alliance_cand_count, 0, sizeof alliance_cand_count);
    game.player_house = 0;
    game.cur_kuni = 0;
    game.season = SPRING;
    Daimyo& d = daimyo[0];
    d.cp = 10;
    d.gold = 1000;
    d.koku = 300;
    d.soldiers = 70;
    d.musket_rate = 2;
    d.muskets_left = 255;
    d.home_kuni = 0;
    Kuni& k = kuni[0];
    k.ruler = 0;
    k.control = 100;
    k.applicant_base = 20;
    k.koku_max = 400;
    k.town_max = 200;
    kuni[1].control = 30;
    siro[0].level_max = 10;
    siro[1].level_max = 10;
    for (uint16_t g : {10, 11, 12}) busyo[g].muskets = 0;
}

std::string outcome(bool refused) {
    std::string s = refused ? "refused" : refusal_flag ? "exhausted" : "passed";
    for (int i = 0; i < refusal_count; ++i) s += " " + std::to_string(refusal_codes[i]);
    return s;
}

struct Case {
    const char* name;
    std::function<void()> setup;
    uint16_t g = NO_BUSYO;
    uint16_t s = NO_SIRO;
    uint8_t k = NO_KUNI;
    uint16_t t = NO_BUSYO;
    const char* expect = "passed";
};

void run(uint8_t cmd, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        check_world();
        if (c.setup) c.setup();
        bool refused = command_check(cmd, c.g, c.s, c.k, c.t, picked_so_far(c.g));
        EXPECT_EQ(outcome(refused), c.expect) << "command " << (int)cmd << ": " << c.name;
    }
}

void no_cp() { daimyo[0].cp = 0; }

TEST(CommandCheck, Pay) {
    run(CMD_PAY, {
        {"a vassal with room", nullptr, 11},
        {"every reason, in order", [] { no_cp(); busyo[11].stipend = 255; busyo[11].loyalty = 16; busyo[11].rank = 2; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 1 3 56 9"},
        {"the head is family", nullptr, 10, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 9"},
        {"from the bar", nullptr},
        {"from the bar with 0 CP: the one message", no_cp, NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 1"},
        {"nobody qualifies", [] { busyo[11].stipend = 255; busyo[12].loyalty = 16; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
        {"nobody qualifies and 0 CP", [] { no_cp(); busyo[11].stipend = 255; busyo[12].loyalty = 16; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 1"},
        {"generals of another province do not count", [] { busyo[11].stipend = 255; busyo[12].loyalty = 16; game.cur_kuni = 1; }},
    });
}

TEST(CommandCheck, Recruit) {
    run(CMD_RECRUIT, {
        {"a general with room", nullptr, 11},
        {"every reason, in order",
         [] { no_cp(); daimyo[0].gold = 0; daimyo[0].soldiers = 105; kuni[0].applicants = 0; busyo[11].soldiers = 50; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 5 7 6 8"},  // applicants rolled: no CP asked
        {"every reason before the first recruitment",
         [] { no_cp(); daimyo[0].gold = 0; daimyo[0].soldiers = 105; kuni[0].control = 0; busyo[11].soldiers = 50; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 1 5 7 6 8"},
        {"0 CP after the season's first recruitment here", [] { no_cp(); kuni[0].applicants = 7; }, 11},
        {"the roll would give none", [] { kuni[0].control = 4; }, 11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 6"},
        {"limit truncates: 0.35 x 20 koku holds 6", [] { daimyo[0].koku = 20; daimyo[0].soldiers = 6; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 7"},
        {"below the limit", [] { daimyo[0].koku = 20; daimyo[0].soldiers = 5; }, 11},
        {"everyone full", [] { for (uint16_t g : {10, 11, 12}) busyo[g].soldiers = 50; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted 8"},
        {"everyone full and no gold", [] { daimyo[0].gold = 0; for (uint16_t g : {10, 11, 12}) busyo[g].soldiers = 50; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 5 8"},
    });
}

TEST(CommandCheck, Muskets) {
    run(CMD_MUSKETS, {
        {"a general with soldiers to arm", nullptr, 11},
        {"every reason, in order", [] { daimyo[0].cp = 1; daimyo[0].gold = 3; daimyo[0].muskets_left = 255; busyo[11].muskets = 20; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 1 5 11"},
        {"CP only before the first purchase", [] { daimyo[0].cp = 1; daimyo[0].muskets_left = 12; }, 11},
        {"none left this season", [] { daimyo[0].muskets_left = 0; }, 11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 10"},
        {"everyone armed", [] { for (uint16_t g : {10, 11, 12}) busyo[g].muskets = busyo[g].soldiers; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted 11"},
    });
}

TEST(CommandCheck, Build) {
    run(CMD_BUILD, {
        {"a castle below both ceilings", nullptr, 11},
        {"every reason, in order",
         [] { no_cp(); siro[0].worked = 1; busyo[11].ordered = 1; daimyo[0].gold = 8; siro[0].level_max = 3; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 1 14 15 5 16"},
        {"gold for half a unit", [] { daimyo[0].gold = 9; }, 11},  // unit 3 - 5 + 20 = 18
        {"the house's size", [] { daimyo[0].koku = 0; siro[0].level = 5; }, 11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 55"},
        {"the castle's own ceiling first", [] { daimyo[0].koku = 0; siro[0].level = siro[0].level_max = 6; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 16"},
        {"nobody can build", [] { siro[0].worked = 1; siro[1].level = siro[1].level_max; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
        {"one can", [] { siro[0].worked = 1; }},
    });
}

TEST(CommandCheck, BuildShowsTheCastlesOwnCeiling) {
    check_world();
    siro[0].level = siro[0].level_max = 7;
    EXPECT_TRUE(command_check(CMD_BUILD, 11, NO_SIRO, NO_KUNI, NO_BUSYO, picked_so_far(11)));
    EXPECT_STREQ(refusal_text(16), sj("この城のレベルはすでに( 7)最大です"));
    siro[0].level = siro[0].level_max = 40;
    command_check(CMD_BUILD, 11, NO_SIRO, NO_KUNI, NO_BUSYO, picked_so_far(11));
    EXPECT_STREQ(refusal_text(16), sj("この城のレベルはすでに(40)最大です"));
}

TEST(CommandCheck, Cultivate) {
    run(CMD_CULTIVATE, {
        {"a free general", nullptr, 11},
        {"every reason, in order",
         [] { daimyo[0].cp = 1; daimyo[0].gold = 99; kuni[0].ruler = 1; kuni[0].cultivated = 1; kuni[0].koku = kuni[0].koku_max; busyo[11].ordered = 1; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 1 5 17 18 63 15"},
        {"everyone ordered", [] { for (uint16_t g : {10, 11, 12}) busyo[g].ordered = 1; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted 15"},
        {"everyone ordered and done here", [] { kuni[0].cultivated = 1; for (uint16_t g : {10, 11, 12}) busyo[g].ordered = 1; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 18 15"},
        {"no current province", [] { game.cur_kuni = NO_KUNI; }, NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 17 63 15"},
    });
}

TEST(CommandCheck, Market) {
    run(CMD_MARKET, {
        {"a free general", nullptr, 11},
        {"every reason, in order",
         [] { no_cp(); daimyo[0].gold = 9; kuni[0].ruler = 1; kuni[0].marketed = 1; kuni[0].town = kuni[0].town_max; busyo[11].ordered = 1; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 1 5 17 20 64 15"},
        {"a tenth of the town in gold", [] { daimyo[0].gold = 10; }, 11},
        {"everyone ordered", [] { for (uint16_t g : {10, 11, 12}) busyo[g].ordered = 1; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted 15"},
    });
}

TEST(CommandCheck, Levy) {
    run(CMD_LEVY, {
        {"a free general", [] { daimyo[0].gold = 0; }, 11},
        {"every reason, in order", [] { daimyo[0].cp = 1; kuni[0].ruler = NO_HOUSE; kuni[0].taxed = 1; busyo[11].ordered = 1; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 1 17 21 15"},
        {"everyone ordered", [] { for (uint16_t g : {10, 11, 12}) busyo[g].ordered = 1; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted 15"},
    });
}

// Routes for the moves: 0 - 1 in 北近江, 1 - 3 into 南近江, 1 - 2 to house 1's castle.
void move_world() {
    fixture_link(0, 1), fixture_link(1, 3), fixture_link(1, 2);
    daimyo[0].level = 2;  // moves cost 3 a general
    pick_origin = 0;
    reach_set(0, true);
}

// Fills the castle's garrison with generals of house 1.
void crowd(uint16_t c, int n) {
    static uint16_t next = 900;
    int have = 0;
    for (auto& m : siro[c].garrison) have += m.slot != NO_SLOT;
    for (; have < n; ++have) fixture_general(next++, 1, c);
}

TEST(CommandCheck, MoveFromTheBar) {
    run(CMD_MOVE, {
        {"someone can go", move_world},
        {"weather in spring, then CP and gold", [] { move_world(); kuni[0].event = EVENT_CUT_OFF; no_cp(); daimyo[0].gold = 2; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 58 1 5"},
        {"weather in summer", [] { move_world(); kuni[0].event = EVENT_CUT_OFF; game.season = SUMMER; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 13"},
        {"weather in winter", [] { move_world(); kuni[0].event = EVENT_CUT_OFF; game.season = WINTER; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 58"},
        {"nowhere to go", [] { move_world(); crowd(0, 6); crowd(1, 6); crowd(3, 6); },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
        {"the only free general can go", [] { move_world(); busyo[10].ordered = busyo[11].ordered = 1; crowd(3, 6); }},
        {"the only free general has nowhere to go", [] {
             move_world(); busyo[10].ordered = busyo[11].ordered = 1; crowd(0, 6); crowd(3, 6); },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
        {"everyone ordered", [] { move_world(); for (uint16_t g : {10, 11, 12}) busyo[g].ordered = 1; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
    });
}

TEST(CommandCheck, MoveAGeneral) {
    run(CMD_MOVE, {
        {"a general, no destination yet", move_world, 11},
        {"gold for the selection plus him", [] { move_world(); selected_count = 2; daimyo[0].gold = 8; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 22"},
        {"gold for the selection, him among it", [] {
             move_world(); selected_count = 2; daimyo[0].gold = 8; pick_count = 2;
             pick_general[0] = 11, pick_general[1] = 10; pick_mark[0] = pick_mark[1] = MARK_SELECTED; },
         11},
        {"ordered", [] { move_world(); busyo[11].ordered = 1; }, 11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 15"},
        {"nowhere to go", [] { move_world(); crowd(1, 6); crowd(3, 6); }, 11, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted 60"},
        {"ordered and nowhere to go", [] { move_world(); busyo[11].ordered = 1; crowd(1, 6); crowd(3, 6); },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 15 60"},
    });
}

// The checks weigh the selection they are handed and read nothing of the pickers: the same
// world and the same empty list, with him alone, two others selected, and him among the two.
TEST(CommandCheck, TheSelectionIsTheCallersWord) {
    check_world();
    move_world();
    daimyo[0].gold = 8;
    pick_selection_clear();
    pick_count = 0;
    EXPECT_EQ(outcome(command_check(CMD_MOVE, 11, NO_SIRO, NO_KUNI, NO_BUSYO)), "passed");
    PickedSoFar picked;
    picked.selected = 2;
    EXPECT_EQ(outcome(command_check(CMD_MOVE, 11, NO_SIRO, NO_KUNI, NO_BUSYO, picked)), "refused 22");
    picked.marked = true;  // gold for two is enough
    EXPECT_EQ(outcome(command_check(CMD_MOVE, 11, NO_SIRO, NO_KUNI, NO_BUSYO, picked)), "passed");
}

TEST(CommandCheck, MoveToACastle) {
    run(CMD_MOVE, {
        {"a castle of the province", move_world, 11, 1},
        {"his own castle", move_world, 11, 0, NO_KUNI, NO_BUSYO, "refused 59"},
        {"ordered, then his own castle", [] { move_world(); busyo[11].ordered = 1; }, 11, 0, NO_KUNI, NO_BUSYO, "refused 15 59"},
        {"no way there", [] { move_world(); siro[0].route[0] = NO_SIRO; siro[1].route[0] = NO_SIRO; reach_set(0, true); },
         11, 1, NO_KUNI, NO_BUSYO, "refused 23"},
        {"too many for the garrison", [] { move_world(); selected_count = 6; }, 11, 1, NO_KUNI, NO_BUSYO, "refused 25"},
        {"room for the garrison", [] { move_world(); selected_count = 5; daimyo[0].gold = 1000; }, 11, 1},
        {"not wholly ours", [] { move_world(); siro[1].holder = 1; }, 11, 1, NO_KUNI, NO_BUSYO, "refused 24"},
        {"across the border", move_world, 11, 3},
        {"across the border at level 1", [] { move_world(); daimyo[0].level = 1; reach_set(0, true); },
         11, 3, NO_KUNI, NO_BUSYO, "refused 23"},
        {"across the border into snow", [] { move_world(); kuni[1].event = EVENT_CUT_OFF; }, 11, 3, NO_KUNI, NO_BUSYO, "refused 57"},
        {"across the border into a typhoon", [] { move_world(); kuni[1].event = EVENT_CUT_OFF; game.season = SUMMER; },
         11, 3, NO_KUNI, NO_BUSYO, "refused 12"},
        {"another house's castle over the border", move_world, 11, 2, NO_KUNI, NO_BUSYO, "refused 60"},
    });
}

// 11 in castle 0 joined to 2 (house 1, 南近江), 4 (independents, 南近江), 1 (own).
void target_world() {
    siro[0].route[0] = 2;
    siro[0].route[1] = 4;
    siro[0].route[2] = 1;
}

TEST(CommandCheck, Scheme) {
    run(CMD_SCHEME, {
        {"a general with targets", [] { target_world(); daimyo[0].level = 2; }, 11},
        {"every general reason, in order", [] {
             target_world(); kuni[0].event = EVENT_CUT_OFF; daimyo[0].cp = 2; daimyo[0].gold = 49; busyo[11].ordered = 1; busyo[11].soldiers = 1; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 58 1 5 15 2"},
        {"no target at level 1 outside the province", nullptr, 11, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
        {"another province at level 1 stops the checks", [] { target_world(); kuni[1].event = EVENT_CUT_OFF; },
         11, 2, NO_KUNI, NO_BUSYO, "refused 26"},
        {"a target", [] { target_world(); daimyo[0].level = 2; }, 11, 2},
        {"into snow", [] { target_world(); daimyo[0].level = 2; kuni[1].event = EVENT_CUT_OFF; }, 11, 2, NO_KUNI, NO_BUSYO, "refused 57"},
        {"into a typhoon, already worked", [] {
             target_world(); daimyo[0].level = 2; kuni[1].event = EVENT_CUT_OFF; game.season = SUMMER; siro[4].worked = 1; },
         11, 4, NO_KUNI, NO_BUSYO, "refused 12 61"},
        {"our own castle stops the checks", [] { target_world(); kuni[0].event = EVENT_CUT_OFF; siro[1].route[0] = 0; },
         11, 1, NO_KUNI, NO_BUSYO, "refused 58 57 45"},
        {"not joined", [] { target_world(); daimyo[0].level = 2; }, 11, 6, NO_KUNI, NO_BUSYO, "refused 46"},
        {"from the bar", [] { target_world(); daimyo[0].level = 2; }},
        {"from the bar: nobody with two soldiers", [] {
             target_world(); daimyo[0].level = 2; busyo[10].soldiers = busyo[11].soldiers = 1; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
    });
}

TEST(CommandCheck, Operation) {
    auto select12 = [] {
        target_world();
        pick_count = 3;
        pick_general[0] = 12, pick_general[1] = 11, pick_general[2] = 10;
        pick_mark[0] = MARK_SELECTED;
        pick_mark[1] = pick_mark[2] = 5;
        selected_count = 1;
    };
    run(CMD_OPERATION, {
        {"a general with a target, no CP needed", [] { target_world(); daimyo[0].level = 2; no_cp(); }, 11},
        {"not gold for the selected and him", [select12] { select12(); daimyo[0].level = 2; daimyo[0].gold = 14; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 43"},
        {"just gold for the selected and him", [select12] { select12(); daimyo[0].level = 2; daimyo[0].gold = 15; }, 11},  // 5 + 10
        {"him among the selected counts once", [select12] {
             select12(); daimyo[0].level = 2; daimyo[0].gold = 15; pick_mark[1] = MARK_SELECTED; }, 11},
        {"weather, gold, ordered", [] { target_world(); kuni[0].event = EVENT_CUT_OFF; daimyo[0].gold = 0; busyo[11].ordered = 1; },
         11, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 58 43 15"},
        {"no target", nullptr, 11, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
        {"another province at level 1 stops", [] { target_world(); kuni[1].event = EVENT_CUT_OFF; }, 11, 2, NO_KUNI, NO_BUSYO, "refused 26"},
        {"a target castle", [] { target_world(); daimyo[0].level = 2; selected_count = 1; }, 11, 2},
        {"into snow", [] { target_world(); daimyo[0].level = 2; kuni[1].event = EVENT_CUT_OFF; }, 11, 2, NO_KUNI, NO_BUSYO, "refused 57"},
        {"our own castle stops", [] { target_world(); }, 11, 1, NO_KUNI, NO_BUSYO, "refused 45"},
        {"not joined stops", [] { target_world(); daimyo[0].level = 2; }, 11, 6, NO_KUNI, NO_BUSYO, "refused 46"},
        {"six already ordered", [] {
             target_world(); daimyo[0].level = 2; selected_count = 1;
             for (uint16_t g = 40; g < 46; ++g) { fixture_general(g, 0, 5); busyo[g].order = 1; busyo[g].dest = 2; } },
         11, 2, NO_KUNI, NO_BUSYO, "refused 62"},
        {"five already ordered", [] {
             target_world(); daimyo[0].level = 2; selected_count = 1;
             for (uint16_t g = 40; g < 45; ++g) { fixture_general(g, 0, 5); busyo[g].order = 1; busyo[g].dest = 2; } },
         11, 2},
        {"from the bar", [] { target_world(); daimyo[0].level = 2; }},
        {"from the bar, not gold for anyone", [] { target_world(); daimyo[0].level = 2; daimyo[0].gold = 4; },
         NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
    });
}

void alliance_world() {
    daimyo[0].level = 2;
    daimyo[0].allies[0] = NO_HOUSE;  // no longer allied with house 1
    daimyo[1].allies[0] = NO_HOUSE;
    kuni[1].ruler = 1;
}

TEST(CommandCheck, Alliance) {
    run(CMD_ALLIANCE, {
        {"a negotiator and a province", alliance_world, 11, NO_SIRO, 1},
        {"every house reason, in order", [] {
             alliance_world(); no_cp(); daimyo[0].gold = 39; daimyo[0].level = 1; std::memset(daimyo[0].allies, 5, 3); },
         11, NO_SIRO, 1, NO_BUSYO, "refused 1 5 26 35"},
        {"a mixed province without candidates", alliance_world, 11, NO_SIRO, 3, NO_BUSYO, "refused 33"},
        {"a mixed province with a candidate", [] { alliance_world(); alliance_cand_count[3] = 1; }, 11, NO_SIRO, 3},
        {"our own province", alliance_world, 11, NO_SIRO, 0, NO_BUSYO, "refused 37"},
        {"negotiated and allied", [] { alliance_world(); daimyo[1].negotiated = 1; daimyo[0].allies[0] = 1; },
         11, NO_SIRO, 1, NO_BUSYO, "refused 29 38"},
        {"ordered head", [] { alliance_world(); busyo[10].ordered = 1; }, 10, NO_SIRO, 1, NO_BUSYO, "refused 15 4"},
        {"no house left to ask", [] { alliance_world(); daimyo[1].negotiated = 1; }, 11, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
        {"nobody but the head free", [] { alliance_world(); busyo[11].ordered = busyo[12].ordered = 1; },
         NO_BUSYO, NO_SIRO, 1, NO_BUSYO, "exhausted"},
    });
}

void poach_world() {
    daimyo[0].level = 2;
    game.cur_kuni = 1;  // 南近江: house 1's general 20, our 13, the independents 30 and 31
}

TEST(CommandCheck, Poach) {
    run(CMD_POACH, {
        {"a recruiter and a target", poach_world, 13, NO_SIRO, NO_KUNI, 30},
        {"every house reason, in order", [] { poach_world(); no_cp(); daimyo[0].gold = 9; daimyo[0].level = 1; },
         13, NO_SIRO, NO_KUNI, 30, "refused 1 5 26"},
        {"nobody to poach here", [] { poach_world(); game.cur_kuni = 2; }, 14, NO_SIRO, NO_KUNI, NO_BUSYO, "refused 39"},
        {"a full house", [] { poach_world(); for (int s = 0; s < MEMBER_USED; ++s) if (daimyo[0].members[s] == NO_BUSYO) daimyo[0].members[s] = 1500; },
         13, NO_SIRO, NO_KUNI, 20, "refused 52"},
        {"target negotiated and family", [] { poach_world(); busyo[20].ordered = 1; }, 13, NO_SIRO, NO_KUNI, 20, "refused 41 42"},
        {"no target left", [] { poach_world(); busyo[30].ordered = 1; busyo[31].rank = 2; }, 13, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
        {"recruiter ordered, head, castle full", [] {
             poach_world(); busyo[13].ordered = 1; daimyo[0].head = 13; crowd(3, 6); },
         13, NO_SIRO, NO_KUNI, 30, "refused 15 4 53"},
        {"no recruiter", [] { poach_world(); crowd(3, 6); }, NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, "exhausted"},
    });
}

TEST(CommandCheck, Info) {
    auto level2 = [] { daimyo[0].level = 2; };
    run(CMD_INFO, {
        {"no province yet", [] { no_cp(); }},
        {"the current province", [] { no_cp(); kuni[0].control = 0; daimyo[0].gold = 0; }, NO_BUSYO, NO_SIRO, 0, NO_BUSYO, "refused 1"},
        {"a province under some control is free", [] { no_cp(); daimyo[0].level = 2; daimyo[0].gold = 0; }, NO_BUSYO, NO_SIRO, 1},
        {"another province at level 1", nullptr, NO_BUSYO, NO_SIRO, 1, NO_BUSYO, "refused 26"},
        {"no control: CP and gold", [] { no_cp(); daimyo[0].level = 2; daimyo[0].gold = 9; kuni[3].control = 0; },
         NO_BUSYO, NO_SIRO, 3, NO_BUSYO, "refused 1 5"},
        {"the test bench", [] { editor_mode = true; no_cp(); daimyo[0].gold = 0; kuni[3].control = 0; }, NO_BUSYO, NO_SIRO, 3},
        {"any house", level2, NO_BUSYO, 0, NO_HOUSE},
        {"a house: level, CP, gold", [] { no_cp(); daimyo[0].gold = 0; daimyo[0].level = 1; }, NO_BUSYO, 0, 1, NO_BUSYO, "refused 26 1"},
        {"a house at level 2 without gold", [] { no_cp(); daimyo[0].gold = 9; daimyo[0].level = 2; }, NO_BUSYO, 0, 1, NO_BUSYO, "refused 1 5"},
        {"our own house", level2, NO_BUSYO, 0, 0, NO_BUSYO, "refused 50"},
        {"a fallen house", level2, NO_BUSYO, 0, 7, NO_BUSYO, "refused 49"},
        {"a house out of range", level2, NO_BUSYO, 0, 200, NO_BUSYO, "refused 49"},
        {"nobody else left", [] { daimyo[0].level = 2; for (auto& m : daimyo[1].members) m = NO_BUSYO; },
         NO_BUSYO, 0, NO_HOUSE, NO_BUSYO, "exhausted 47"},
        {"the test bench on a house", [] { editor_mode = true; no_cp(); daimyo[0].gold = 0; }, NO_BUSYO, 0, 1},
    });
}

TEST(CommandCheck, EndAndUnknownIdsPass) {
    for (uint8_t cmd : {(uint8_t)CMD_END, (uint8_t)3, (uint8_t)12, (uint8_t)16, (uint8_t)255}) {
        check_world();
        no_cp();
        refusal_flag = true;
        EXPECT_FALSE(command_check(cmd, 11, 0, 0, 20, picked_so_far(11))) << (int)cmd;
        EXPECT_FALSE(refusal_flag) << (int)cmd;
        EXPECT_EQ(refusal_count, 0) << (int)cmd;
    }
}

TEST(CommandCheck, ArgumentsOutsideTheTablesAreNone) {
    check_world();
    EXPECT_FALSE(command_check(CMD_PAY, 5000, NO_SIRO, NO_KUNI, NO_BUSYO, picked_so_far(5000)));  // as without a general
    move_world();
    busyo[11].ordered = 1;
    bool refused = command_check(CMD_MOVE, 11, 9999, NO_KUNI, NO_BUSYO, picked_so_far(11));
    EXPECT_EQ(outcome(refused), "refused 15");  // as without a destination
    busyo[11].ordered = 0;
    game.player_house = PLAYER_AUTOPLAY;  // no house: refused, nothing read outside the tables
    EXPECT_TRUE(command_check(CMD_PAY, 11, NO_SIRO, NO_KUNI, NO_BUSYO, picked_so_far(11)));
    EXPECT_TRUE(command_check(CMD_CULTIVATE, NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, picked_so_far(NO_BUSYO)));
    game.player_house = 0;
    game.cur_kuni = 200;
    EXPECT_TRUE(command_check(CMD_LEVY, NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO, picked_so_far(NO_BUSYO)));
    EXPECT_EQ(outcome(true), "refused 17 15");
    busyo[11].siro = 9000;  // a general off every table
    game.cur_kuni = 0;
    EXPECT_FALSE(command_check(CMD_BUILD, 11, NO_SIRO, NO_KUNI, NO_BUSYO, picked_so_far(11)));
    EXPECT_FALSE(refusal_flag);
    daimyo[0].level = 2;
    EXPECT_TRUE(command_check(CMD_SCHEME, 11, 2, NO_KUNI, NO_BUSYO, picked_so_far(11)));
    EXPECT_EQ(outcome(true), "refused 46");
}

TEST(CommandCheck, RefusalTextsKeepEveryCode) {
    EXPECT_STREQ(refusal_text(0), "");
    EXPECT_STREQ(refusal_text(1), sj("ＣＰが足りません"));
    EXPECT_STREQ(refusal_text(19), sj("命令可能武将がいません"));  // never produced, still there
    EXPECT_STREQ(refusal_text(27), sj("調略は( 5)大名までしかできません。"));
    EXPECT_STREQ(refusal_text(57), sj("大雪のためこの先は行けません"));
    EXPECT_STREQ(refusal_text(64), sj("これ以上は町の規模は大きくできません"));
    EXPECT_STREQ(refusal_text(65), "");
    EXPECT_STREQ(refusal_text(255), "");
    for (int c = 1; c < REFUSAL_TEXT_COUNT; ++c) {
        EXPECT_GT(std::strlen(refusal_text((uint8_t)c)), 0u) << c;
        EXPECT_LT(std::strlen(refusal_text((uint8_t)c)), (size_t)REFUSAL_TEXT_LEN) << c;
    }
}

TEST(CommandCheck, BitsMarkTheExhaustedCommandsOfThePhaseMenu) {
    check_world();
    for (uint16_t g : {10, 11, 12}) busyo[g].soldiers = 50;  // recruit exhausted
    exhausted_bits = (uint16_t)(1u << CMD_BUILD);             // another phase's bit stays
    no_cp();  // pay and muskets refused: a refusal sets the flag as well
    kuni[0].applicants = 3;
    command_bits_refresh(GUNBI);
    EXPECT_EQ(exhausted_bits, (1u << CMD_BUILD) | (1u << CMD_PAY) | (1u << CMD_RECRUIT) | (1u << CMD_MUSKETS));
    check_world();
    exhausted_bits = 0xFFFF;
    command_bits_refresh(GUNBI);
    EXPECT_EQ(exhausted_bits & ((1u << CMD_PAY) | (1u << CMD_RECRUIT) | (1u << CMD_MUSKETS) |
                                (1u << CMD_INFO) | (1u << CMD_END)), 0u);
    for (uint16_t g : {10, 11, 12}) busyo[g].ordered = 1;
    command_bits_refresh(SEIRYAKU);
    EXPECT_TRUE(exhausted_bits & (1u << CMD_CULTIVATE));
    EXPECT_TRUE(exhausted_bits & (1u << CMD_LEVY));
    EXPECT_FALSE(exhausted_bits & (1u << CMD_END));
    command_bits_refresh(7);  // not a command phase: nothing changes
    EXPECT_TRUE(exhausted_bits & (1u << CMD_LEVY));
}

TEST(CommandCheck, LoyaltyWearTakesOnePointOneTimeInTwenty) {
    check_world();
    rand_seed_set(12345);
    int expected = 0;
    for (int i = 0; i < 2000; ++i) expected += rand_below(100) < 5;
    rand_seed_set(12345);
    int drops = 0;
    for (int i = 0; i < 2000; ++i) {
        busyo[11].loyalty = 9;
        loyalty_wear(11);
        drops += busyo[11].loyalty == 8;
    }
    EXPECT_EQ(drops, expected);
    EXPECT_GT(drops, 50);
    EXPECT_LT(drops, 150);
    // Loyalty 1 never drops; a missing general still takes his draw.
    busyo[11].loyalty = 1;
    for (int i = 0; i < 500; ++i) loyalty_wear(11);
    EXPECT_EQ(busyo[11].loyalty, 1);
    uint32_t before = rand_seed_get();
    loyalty_wear(NO_BUSYO);
    EXPECT_NE(rand_seed_get(), before);
}

TEST(AllianceCandidates, RulersOfOpenProvincesAndHeadsAbroad) {
    check_world();
    alliance_world();
    kuni[3].ruler = 1;
    // House 2 rules nothing; its head stands in 越前 (province 3).
    daimyo[2].level = 2;
    daimyo[2].head = 50;
    fixture_general(50, 2, 6);
    alliance_candidates_build(11);
    EXPECT_EQ(alliance_cand_count[0], 0);  // ours
    EXPECT_EQ(alliance_cand_count[1], 1);
    EXPECT_EQ(alliance_cand[1][0], 1);
    EXPECT_EQ(alliance_cand_count[2], 0);  // mixed
    ASSERT_EQ(alliance_cand_count[3], 2);
    EXPECT_EQ(alliance_cand[3][0], 1);
    EXPECT_EQ(alliance_cand[3][1], 2);
    EXPECT_EQ(alliance_cand[3][2], NO_HOUSE);
    // A province with a candidate passes even when mixed.
    kuni[3].ruler = NO_HOUSE;
    alliance_candidates_build(11);
    EXPECT_EQ(alliance_cand_count[3], 1);
    EXPECT_EQ(alliance_cand[3][0], 2);
    EXPECT_FALSE(command_check(CMD_ALLIANCE, 11, NO_SIRO, 3, NO_BUSYO, picked_so_far(11)));
    // Negotiated, allied or small houses are not offered; an ordered negotiator gets none.
    daimyo[2].negotiated = 1;
    alliance_candidates_build(11);
    EXPECT_EQ(alliance_cand_count[3], 0);
    busyo[11].ordered = 1;
    alliance_candidates_build(11);
    EXPECT_EQ(alliance_cand_count[1], 0);
}

TEST(AllianceCandidates, AtMostFourHousesAProvince) {
    check_world();
    alliance_world();
    for (uint8_t h = 2; h < 8; ++h) {
        daimyo[h].level = 3;
        daimyo[h].head = (uint16_t)(60 + h);
        fixture_general((uint16_t)(60 + h), h, 6);
    }
    alliance_candidates_build(11);
    EXPECT_EQ(alliance_cand_count[3], ALLIANCE_CANDIDATES);
    EXPECT_EQ(alliance_cand[3][3], 5);
}

}  // namespace test_command_checks
