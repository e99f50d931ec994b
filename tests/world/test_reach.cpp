#include "tests/world/fixture.h"
#include "world/command_checks.h"
#include "world/reach.h"

#include <gtest/gtest.h>

#include <string>

namespace test_reach {

uint16_t g_next_general;

void route(uint16_t a, uint16_t b) { fixture_route(a, b); }
void link(uint16_t a, uint16_t b) { fixture_link(a, b); }
// Garrison entries of the castle up to n, by generals of houses 1 to 3 (a house has only
// 252 member slots; the long chain below needs more).
void fill(uint16_t c, int n = GARRISON_SIZE) {
    int have = 0;
    for (auto& m : siro[c].garrison) have += m.slot != NO_SLOT;
    for (; have < n; ++have) {
        uint16_t g = g_next_general++;
        fixture_general(g, (uint8_t)(1 + g % 3), c);
    }
}
std::string members(bool (*in)(uint16_t), int upto = 20) {
    std::string s;
    for (int c = 0; c < upto; ++c)
        if (in((uint16_t)c)) s += (s.empty() ? "" : " ") + std::to_string(c);
    return s;
}

// Provinces A (castles 0..2), B (3..4), C (5..6); the player is house 0 at level 2.
//   0 - 1 - 2 - 3 - 4 - 5,  0 - 6 - 5,  2 - 0 (a cycle inside A);  6 is house 1's.
struct Reach : ::testing::Test {
    const uint16_t g = 100;
    void SetUp() override {
        fixture_clear();
        g_next_general = 500;
        fixture_kuni(0, "A", 0, 2);
        fixture_kuni(1, "B", 3, 4);
        fixture_kuni(2, "C", 5, 6);
        for (int c = 0; c <= 5; ++c) fixture_castle(c, siro[c].kuni, 3, 0);
        fixture_castle(6, 2, 3, 1);
        link(0, 1), link(1, 2), link(2, 3), link(3, 4), link(4, 5), link(0, 6), link(6, 5), link(2, 0);
        game.player_house = 0;
        game.cur_kuni = 0;
        daimyo[0].level = 2;
        fixture_general(g, 0, 0);
    }
};

TEST_F(Reach, RoutePathGoesThroughThePlayersCastlesOnly) {
    EXPECT_TRUE(route_path(0, 5));
    EXPECT_TRUE(route_path(0, 0));
    EXPECT_FALSE(route_path(0, 6));  // house 1's castle is never entered
    siro[4].owner = siro[4].holder = 1;
    EXPECT_FALSE(route_path(0, 5));  // the only way left runs through 6
    EXPECT_FALSE(route_path(NO_SIRO, 0));
    EXPECT_FALSE(route_path(0, 400));
}

TEST_F(Reach, RoutePathNeverEntersAProvinceCutOffByWeather) {
    kuni[1].event = EVENT_CUT_OFF;
    EXPECT_FALSE(route_path(0, 5));
    EXPECT_FALSE(route_path(0, 3));
    EXPECT_TRUE(route_path(0, 2));
    kuni[1].event = EVENT_NONE;
    kuni[0].event = EVENT_CUT_OFF;  // the start itself may lie in it
    EXPECT_FALSE(route_path(0, 2));
    EXPECT_TRUE(route_path(3, 5));
}

TEST_F(Reach, ReachSetAddsBorderCastlesWithoutGoingOn) {
    reach_set(0, true);
    EXPECT_EQ(members(reach_has), "0 1 2 3");  // 3 across the border, 4 not
    reach_set(0, false);
    EXPECT_EQ(members(reach_has), "0 1 2");
    daimyo[0].level = 1;  // a small house never crosses
    reach_set(0, true);
    EXPECT_EQ(members(reach_has), "0 1 2");
    daimyo[0].level = 2;
    reach_set(3, true);
    EXPECT_EQ(members(reach_has), "2 3 4 5");
    reach_set(6, true);  // the start need not be the player's
    EXPECT_EQ(members(reach_has), "0 4 5 6");
    reach_set(NO_SIRO, true);
    EXPECT_EQ(members(reach_has), "");
    EXPECT_FALSE(reach_has(NO_SIRO));
}

TEST_F(Reach, MoveReachableByPathOrByTheReachSet) {
    reach_set(0, true);
    EXPECT_FALSE(move_reachable(g, 0));  // his own castle
    EXPECT_TRUE(move_reachable(g, 4));   // by a path, outside the set
    kuni[1].event = EVENT_CUT_OFF;
    EXPECT_FALSE(move_reachable(g, 4));
    EXPECT_TRUE(move_reachable(g, 3));  // no path, but in the set
    EXPECT_FALSE(move_reachable(g, NO_SIRO));
}

TEST_F(Reach, MovePossibleFindsRoomInTheProvinceThenBeyondIt) {
    EXPECT_TRUE(move_possible(g, 0, 0, true));
    fill(1), fill(2);
    EXPECT_TRUE(move_possible(g, 0, 0, true));  // B has room
    fill(3), fill(4);
    EXPECT_FALSE(move_possible(g, 0, 0, true));
    reach_set(5, false);
    move_possible(g, 0, 0, true);
    EXPECT_EQ(members(reach_has), "0 1 2 3");  // left rebuilt from the origin
    // Without room only the set from the origin counts.
    EXPECT_TRUE(move_possible(g, 3, 0, false));
    EXPECT_FALSE(move_possible(g, 4, 0, false));
    daimyo[0].level = 1;
    EXPECT_FALSE(move_possible(g, 3, 0, false));
}

TEST_F(Reach, MovePossibleSkipsProvincesCutOffByWeather) {
    fill(1), fill(2);
    kuni[1].event = EVENT_CUT_OFF;
    EXPECT_FALSE(move_possible(g, 0, 0, true));
}

// One-way routes round three full provinces: an unbounded search goes A, B, C, A, B ...
// until the stack gives out. It must end, and still find a way out of the ring.
TEST(ReachRing, MovePossibleEndsOnARingOfFullProvinces) {
    fixture_clear();
    g_next_general = 500;
    for (int k = 0; k < 4; ++k) {
        fixture_kuni(k, "P", 10 + k, 10 + k);
        fixture_castle(10 + k, k, 2, 0);
    }
    game.player_house = 0;
    daimyo[0].level = 3;
    route(10, 11), route(11, 12), route(12, 10);
    fixture_general(100, 0, 10);
    fill(10), fill(11), fill(12);
    EXPECT_FALSE(move_possible(100, 10, 10, true));
    route(12, 13);  // an exit with room from the last province of the ring
    EXPECT_TRUE(move_possible(100, 10, 10, true));
    fill(13);
    EXPECT_FALSE(move_possible(100, 10, 10, true));
}

// Sixty provinces in a row, each castle full and numbered downwards from the start, room
// only at the far end: the search goes through all of them.
TEST(ReachChain, MovePossibleFollowsADeepChainOfProvinces) {
    fixture_clear();
    g_next_general = 500;
    const int n = 60;
    for (int i = 0; i < n; ++i) {
        uint16_t c = (uint16_t)(200 - i);
        fixture_kuni(i, "P", c, c);
        fixture_castle(c, i, 2, 0);
        if (i) link(c, (uint16_t)(c + 1));
    }
    game.player_house = 0;
    daimyo[0].level = 3;
    fixture_general(100, 0, 200);
    for (int i = 0; i < n; ++i) fill((uint16_t)(200 - i), i == n - 1 ? 5 : 6);
    EXPECT_TRUE(move_possible(100, 200, 200, true));
    fill((uint16_t)(200 - (n - 1)));
    EXPECT_FALSE(move_possible(100, 200, 200, true));
    // Every castle of a long chain is reached by a path.
    EXPECT_TRUE(route_path(200, (uint16_t)(200 - (n - 1))));
}

// Castle 0 of A joins 1 (own), 2 (house 1), 3 (independents, in B), 4 (house 1 held by
// house 2), 5 (house 1, in C).
struct Targets : ::testing::Test {
    void SetUp() override {
        fixture_clear();
        fixture_kuni(0, "A", 0, 2);
        fixture_kuni(1, "B", 3, 4);
        fixture_kuni(2, "C", 5, 6);
        fixture_castle(0, 0, 3, 0);
        fixture_castle(1, 0, 3, 0);
        fixture_castle(2, 0, 3, 1);
        fixture_castle(3, 1, 3, INDEPENDENT);
        fixture_castle(4, 1, 3, 1);
        siro[4].holder = 2;
        fixture_castle(5, 2, 3, 1);
        fixture_castle(6, 2, 3, 1);
        for (uint16_t t = 1; t <= 5; ++t) route(0, t);
        game.player_house = 0;
        game.cur_kuni = 0;
        daimyo[0].home_kuni = 0;
        daimyo[0].level = 1;
        fixture_general(100, 0, 0);
    }
};

TEST_F(Targets, SchemeAndOperationTargets) {
    EXPECT_FALSE(target_ok(100, 1, CMD_SCHEME));  // own castle
    EXPECT_TRUE(target_ok(100, 2, CMD_SCHEME));
    EXPECT_FALSE(target_ok(100, 3, CMD_SCHEME));  // another province at level 1
    EXPECT_FALSE(target_ok(100, 6, CMD_SCHEME));  // not joined
    EXPECT_FALSE(target_ok(100, 2, CMD_MOVE));
    daimyo[0].level = 2;
    EXPECT_TRUE(target_ok(100, 3, CMD_SCHEME));   // independents always qualify
    EXPECT_FALSE(target_ok(100, 4, CMD_SCHEME));  // held by another than its owner
    EXPECT_TRUE(target_ok(100, 5, CMD_OPERATION));
    siro[5].worked = 1;
    EXPECT_FALSE(target_ok(100, 5, CMD_SCHEME));
    EXPECT_TRUE(target_ok(100, 5, CMD_OPERATION));
    EXPECT_FALSE(target_ok(NO_BUSYO, 5, CMD_OPERATION));
    EXPECT_FALSE(target_ok(100, NO_SIRO, CMD_OPERATION));
}

TEST_F(Targets, SevenGeneralsNeverStandOrderedAgainstOneCastle) {
    for (uint16_t i = 0; i < 5; ++i) {
        fixture_general((uint16_t)(200 + i), 0, 1);
        busyo[200 + i].order = 1;
        busyo[200 + i].dest = 2;
    }
    EXPECT_TRUE(target_ok(100, 2, CMD_OPERATION, 1));  // 5 + 1
    EXPECT_FALSE(target_ok(100, 2, CMD_OPERATION, 2));
    EXPECT_FALSE(has_target(100, CMD_OPERATION, 2));
    EXPECT_TRUE(has_target(100, CMD_OPERATION, 1));
    EXPECT_EQ(castle_ordered_against(2), 5);
    busyo[204].order = 0;  // an order without its mark does not count
    EXPECT_TRUE(target_ok(100, 2, CMD_OPERATION, 2));
}

TEST_F(Targets, HasTargetLooksAtTheJoinedCastles) {
    EXPECT_TRUE(has_target(100, CMD_SCHEME));
    siro[2].worked = 1;
    EXPECT_FALSE(has_target(100, CMD_SCHEME));
    daimyo[0].level = 2;
    EXPECT_TRUE(has_target(100, CMD_SCHEME));  // 3 now qualifies
    busyo[100].siro = NO_SIRO;
    EXPECT_FALSE(has_target(100, CMD_SCHEME));
}

}  // namespace test_reach
