// Confirming the house of a new game: what is set before the independents mark their joint
// operations, and that they do so once.
#include "campaign/new_game.h"

#include "tests/world/fixture.h"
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

}  // namespace test_new_game
