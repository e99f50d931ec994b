// Confirming the house of a new game: what is set before the independents mark their joint
// operations, and that they do so once.
#include "campaign/new_game.h"

#include "runtime/sjis.h"
#include "tests/world/fixture.h"
#include "world/dev_report.h"
#include "world/records.h"

#include <gtest/gtest.h>

namespace test_new_game {

int g_calls;
uint8_t g_house_seen;
uint8_t g_cp_seen;

void count_marking() {
    ++g_calls;
    g_house_seen = game.player_house;
    g_cp_seen = daimyo[game.player_house].cp;
}

TEST(NewGameConfirm, TheIndependentsMarkTheirJointOperationsOnceTheHouseIsSet) {
    fixture_world();
    daimyo[1].cp = 9;
    g_calls = 0;
    joint_op_mark_hook = count_marking;
    new_game_confirm(1);
    joint_op_mark_hook = nullptr;
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_house_seen, 1);
    EXPECT_EQ(g_cp_seen, 0);
    // Without the independents built nothing else happens.
    new_game_confirm(0);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(game.player_house, 0);
}

TEST(NewGameHouses, ASixthHouseInAProvinceIsReportedAndLeftOut) {
    fixture_world();
    fixture_kuni(5, "試国", 20, 25);
    for (int c = 20; c <= 25; ++c) fixture_castle(c, 5, 1, (uint8_t)(c - 20 + 2));
    world_report_clear();
    uint8_t hs[5];
    // The hover test asks quietly; the listing itself tells the developer.
    EXPECT_EQ(kuni_houses(5, hs), 5);
    EXPECT_STREQ(world_report_last(), "");
    EXPECT_EQ(kuni_houses(5, hs, true), 5);
    EXPECT_STREQ(world_report_last(), sj("国に５以上の大名の支配城があります。"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hs[i], i + 2);
    // Five houses are no fault.
    world_report_clear();
    siro[25].owner = siro[25].holder = 2;
    EXPECT_EQ(kuni_houses(5, hs, true), 5);
    EXPECT_STREQ(world_report_last(), "");
}

}  // namespace test_new_game
