/*
 * Checks the scheme and operation rules against a small fixture world that sakusen_world builds.
 * Each test calls sakusen_world first, so no world state carries over from the test before. The
 * tests cover which castles a general may target, what a scheme costs, how a strike changes a
 * castle's level or owner, how often the roll succeeds, what betraying an ally costs, and how
 * operation orders are recorded and paid for. Random outcomes are pinned with rand_seed_set, and
 * ranged results are swept over many seeds. In these tests command_check returns true when a
 * command is refused.
 */
#include "commands/pick_state.h"
#include "runtime/random.h"
#include "tests/world/fixture.h"
#include "world/command_checks.h"
#include "world/reach.h"
#include "world/sakusen_rules.h"

#include <gtest/gtest.h>

namespace test_sakusen_rules {

// House 0 plays from 北近江; castle 0 (generals 10, 11) is joined to house 1's castle 2 and
// to the independent castle 4, both in 南近江.
void sakusen_world() {
    fixture_world();
    // Clears picks left by earlier tests, so picked_so_far starts empty.
    pick_selection_clear();
    pick_count = 0;
    game.player_house = 0;
    game.cur_kuni = 0;
    daimyo[0].home_kuni = 0;
    daimyo[0].level = 2;
    daimyo[0].cp = 10;
    daimyo[0].gold = 1000;
    daimyo[0].prestige = 5;
    fixture_link(0, 2);
    fixture_link(0, 4);
}

TEST(TargetProvince, ALevelOneHouseStrikesOnlyIntoItsHomeProvinceWhereverItsGeneralStands) {
    // General 13 stands in 南近江 (castle 3), the current province; castle 3 is joined to
    // house 1's castle 1 in the home province 北近江 and to house 1's castle 2 in 南近江.
    sakusen_world();
    // A level 1 house may only strike its home province. House 0's home_kuni is 0, while the
    // current province is set to 1 just below, so castle 1 is allowed and castle 2 is not, even
    // though castle 2 lies in the current province.
    daimyo[0].level = 1;
    game.cur_kuni = 1;
    siro[1].owner = siro[1].holder = 1;
    fixture_link(3, 1);
    fixture_link(3, 2);
    for (uint8_t cmd : {CMD_SCHEME, CMD_OPERATION}) {
        EXPECT_TRUE(target_ok(13, 1, cmd, 1)) << (int)cmd;
        EXPECT_FALSE(target_ok(13, 2, cmd, 1)) << (int)cmd;
        EXPECT_TRUE(has_target(13, cmd, 1)) << (int)cmd;
        // The picker's test and the check on a clicked castle agree.
        EXPECT_FALSE(command_check(cmd, 13, 1, NO_KUNI, NO_BUSYO, picked_so_far(13))) << (int)cmd;
        // command_check returns true for a refused target, the reverse of target_ok, so castle 1
        // passes both checks and castle 2 fails both.
        EXPECT_TRUE(command_check(cmd, 13, 2, NO_KUNI, NO_BUSYO, picked_so_far(13))) << (int)cmd;
    }
}

TEST(Scheme, PaysOneSoldierCpAndGold) {
    sakusen_world();
    // Costs traced from sakusen_world: soldiers go from 20 to 19, cp from 10 to 7 and gold from
    // 1000 to 950. The castle is also marked worked, so the check that follows refuses a second
    // scheme there.
    scheme_pay(11, 4);
    EXPECT_EQ(busyo[11].soldiers, 19);
    EXPECT_EQ(busyo[11].ordered, 1);
    EXPECT_EQ(siro[4].worked, 1);
    EXPECT_EQ(daimyo[0].cp, 7);
    EXPECT_EQ(daimyo[0].gold, 950);
    // Worked this phase: no second scheme there.
    EXPECT_TRUE(command_check(CMD_SCHEME, 10, 4, NO_KUNI, NO_BUSYO, picked_so_far(10)));
}

TEST(Scheme, LevelOneCastleIsAlwaysTaken) {
    for (uint32_t seed = 0; seed < 50; ++seed) {
        sakusen_world();
        rand_seed_set(seed);
        // Castle 4 is independent. For every one of the 50 seeds the strike succeeds and hands the
        // castle to house 0 at level 1.
        ASSERT_TRUE(scheme_strike(4)) << seed;
        EXPECT_EQ(siro[4].level, 1);
        EXPECT_EQ(siro[4].owner, 0);
        EXPECT_EQ(siro[4].holder, 0);
    }
}

TEST(Scheme, LevelFallsToThreeQuartersOrMore) {
    int seen[3] = {};
    // Each seed must land on 15, 16 or 17. seen counts the hits, so the last loop proves all three
    // values occur, not only the bounds.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        sakusen_world();
        siro[2].level = 20;
        rand_seed_set(seed);
        EXPECT_FALSE(scheme_strike(2));
        ASSERT_GE(siro[2].level, 15);   // 20 × 75 / 100
        ASSERT_LE(siro[2].level, 17);   // 20 × 85 / 100
        ++seen[siro[2].level - 15];
        EXPECT_EQ(siro[2].owner, 1);
    }
    // If any of the three counts is zero, the spread of the fall is narrower than the rule allows.
    for (int n : seen) EXPECT_GT(n, 0);
}

TEST(Scheme, SuccessIsFortyPercent) {
    rand_seed_set(12345);
    int hits = 0;
    // At 40 percent, 5000 rolls give an expected 2000 hits. The window of 1850 to 2150 allows 150
    // either way.
    for (int i = 0; i < 5000; ++i) hits += scheme_roll();
    EXPECT_GT(hits, 1850);
    EXPECT_LT(hits, 2150);
}

TEST(AllyBetrayed, PrestigeAndVassalLoyalty) {
    for (uint32_t seed = 0; seed < 30; ++seed) {
        sakusen_world();
        busyo[11].loyalty = 10;
        busyo[12].loyalty = 1;
        busyo[13].loyalty = 2;
        busyo[10].loyalty = 10;   // the family's head keeps his
        daimyo[0].prestige = 2;
        // Preconditions: castle 2's owner, house 1, is allied with house 0, while the independent
        // castle 4 and castle 1 report no ally.
        ASSERT_EQ(castle_ally(2), 1);
        EXPECT_EQ(castle_ally(4), NO_HOUSE);
        EXPECT_EQ(castle_ally(1), NO_HOUSE);
        rand_seed_set(seed);
        // Expected afterwards: prestige falls from 2 to 0, castle_ally no longer finds house 1,
        // and house 1's first ally entry is cleared. General 11's loyalty drops from 10 into the
        // range 7 to 9, general 13's drops from 2 to 1, and general 12 stays at 1.
        ally_betrayed(1);
        EXPECT_EQ(daimyo[0].prestige, 0);
        EXPECT_EQ(castle_ally(2), NO_HOUSE) << "the alliance is broken";
        EXPECT_EQ(daimyo[1].allies[0], NO_HOUSE);
        EXPECT_GE(busyo[11].loyalty, 7);
        EXPECT_LE(busyo[11].loyalty, 9);
        EXPECT_EQ(busyo[12].loyalty, 1);
        EXPECT_EQ(busyo[13].loyalty, 1);
        EXPECT_EQ(busyo[10].loyalty, 10);
    }
}

TEST(Operation, OrdersOnTheGeneralsAndGoldPaid) {
    sakusen_world();
    daimyo[0].koku = 3000;
    busyo[10].soldiers = 9;
    busyo[11].soldiers = 20;
    const uint16_t gs[2] = {10, 11};
    // With 9 and 20 soldiers the expected total is 13 plus 30, 43 gold, which is exactly the
    // amount taken from the house's gold below.
    EXPECT_EQ(operation_total(gs, 2), 13u + 30u);
    operation_give(gs, 2, 2);
    for (uint16_t g : gs) {
        EXPECT_EQ(busyo[g].order, 1);
        EXPECT_EQ(busyo[g].dest, 2);
        EXPECT_EQ(busyo[g].ordered, 1);
        EXPECT_EQ(busyo[g].siro, 0) << "he marches in the battle phase";
    }
    EXPECT_EQ(daimyo[0].gold, 1000 - 43);
    EXPECT_EQ(daimyo[0].cp, 10) << "no CP";
}

// Six generals ordered against one castle close it to a seventh.
TEST(Operation, SevenGeneralsRefused) {
    sakusen_world();
    uint16_t gs[6];
    for (int i = 0; i < 6; ++i) {
        gs[i] = (uint16_t)(40 + i);
        // Generals 40 to 45 are set up for house 0, so six orders against castle 4 fill its limit.
        fixture_general(gs[i], 0, i < 4 ? 0 : 1, 2);
    }
    operation_give(gs, 6, 4);
    selected_count = 1;
    EXPECT_TRUE(command_check(CMD_OPERATION, 11, 4, NO_KUNI, NO_BUSYO, picked_so_far(11)));
    bool has62 = false;
    // Refusal code 62 must be among the reasons recorded for the full castle.
    for (int i = 0; i < refusal_count; ++i) has62 |= refusal_codes[i] == 62;
    EXPECT_TRUE(has62);
    // false means castle 2 still accepts the order, so the limit counts generals per castle.
    EXPECT_FALSE(command_check(CMD_OPERATION, 11, 2, NO_KUNI, NO_BUSYO, picked_so_far(11))) << "another castle is open";
}

}  // namespace test_sakusen_rules
