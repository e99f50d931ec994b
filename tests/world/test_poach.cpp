/*
 * Tests the contest in which the player's house lures a general away from another house or from
 * the independents. Setup derives a koku ratio and both sides' strengths. The pair and gauge
 * functions turn these into per-round figures, and decide compares the score with a roll. Pay and
 * win carry out the cost and the transfer. poach_world gives the fixture houses the koku,
 * prestige, cp and gold these steps read, and each test calls it first; the win tests end by
 * checking fixture_problems for a consistent world.
 */
#include "runtime/random.h"
#include "tests/world/fixture.h"
#include "world/poach.h"
#include "world/queries.h"

#include <gtest/gtest.h>

#include <string>

namespace test_poach {

// House 0 the player's, recruiting with general 11 (admin 5) in castle 0 of 北近江.
void poach_world() {
    fixture_world();
    game.player_house = 0;
    // Koku of 300 against 100 is what gives house 1 a ratio of 1.5 in setup.
    daimyo[0].koku = 300;
    daimyo[1].koku = 100;
    daimyo[0].prestige = 3;
    daimyo[1].prestige = 6;
    daimyo[0].cp = 5;
    daimyo[0].gold = 100;
}

TEST(PoachContest, AnIndependentCountsAsRatioOneAndFivePlusFive) {
    poach_world();
    busyo[32].loyalty = 14;  // his own loyalty does not count
    PoachContest c{};
    // For an independent the ratio is 1 and theirs is 5 + 5, whatever his loyalty. Ours is the
    // player's prestige 3 plus 5.
    poach_contest_setup(c, INDEPENDENT, 32, 11);
    EXPECT_FLOAT_EQ(c.ratio, 1.0f);
    EXPECT_EQ(c.tl, 5);
    EXPECT_EQ(c.theirs, 10);
    EXPECT_EQ(c.ours, 3 + 5);
    EXPECT_FLOAT_EQ(c.score, 0.8f + 1.0f);
    unsigned x = 0, y = 0;
    poach_contest_pair(c, 1, &x, &y);
    EXPECT_EQ(x, 5u);
    EXPECT_EQ(y, 5u);
    poach_contest_pair(c, 2, &x, &y);
    EXPECT_EQ(x, 10u);
    EXPECT_EQ(y, 8u);
    // Round three adds 18 to theirs and ratio × 18 to ours: 10 + 18 = 28 against 8 + 18 = 26.
    poach_contest_pair(c, 3, &x, &y);
    EXPECT_EQ(x, 28u);
    EXPECT_EQ(y, 26u);  // trunc(8 + 1.0 x 18)
}

TEST(PoachContest, AHousesKokuRatioIsHalvedAndCappedAtTwo) {
    poach_world();
    busyo[21].loyalty = 9;
    PoachContest c{};
    poach_contest_setup(c, 1, 21, 11);
    EXPECT_FLOAT_EQ(c.ratio, 1.5f);  // 300 / (100 x 2)
    EXPECT_EQ(c.theirs, 6 + 9);
    unsigned x = 0, y = 0;
    // With ratio 1.5, theirs is 15 + 18 = 33 against ours 8 + 27 = 35, so the richer house pulls
    // ahead.
    poach_contest_pair(c, 3, &x, &y);
    EXPECT_EQ(x, 33u);
    EXPECT_EQ(y, 35u);  // trunc(8 + 27)
    daimyo[0].koku = 60000;
    poach_contest_setup(c, 1, 21, 11);
    EXPECT_FLOAT_EQ(c.ratio, 2.0f);
    daimyo[1].koku = 0;
    poach_contest_setup(c, 1, 21, 11);
    // House 1 with no koku also gives the cap of 2 rather than an unbounded ratio.
    EXPECT_FLOAT_EQ(c.ratio, 2.0f);
}

TEST(PoachContest, GaugeValues) {
    struct Case { int value; unsigned x, y; int expect; };
    const Case cases[] = {
        {100, 10, 5, 50},     // ours behind: y x 100 / x
        {100, 3, 2, 66},      // truncated
        {100, 5, 10, 150},    // ours ahead: 200 - x x 100 / y
        {100, 2, 3, 134},     // 200 - 66
        {77, 8, 8, 77},       // a tie leaves the gauge where it is
        {100, 0, 4, 200},
        {100, 4, 0, 0},
    };
    // A zero on either side sends the gauge to an end of its 0 to 200 range, with no division by
    // that zero.
    for (const Case& k : cases)
        EXPECT_EQ(poach_gauge_value(k.value, k.x, k.y), k.expect) << k.x << " vs " << k.y;
}

TEST(PoachContest, TheRollDecides) {
    poach_world();
    PoachContest c{};
    c.score = 7.0f;  // above every roll (1.00 .. 6.99)
    // The seed fixes the roll, but with scores of 7 and 1 both outcomes hold for any roll.
    rand_seed_set(1);
    EXPECT_TRUE(poach_contest_decide(c));
    c.score = 1.0f;  // never above a roll
    EXPECT_FALSE(poach_contest_decide(c));
}

TEST(PoachPay, CostsOneCpTenGoldAndOrdersBoth) {
    poach_world();
    poach_pay(11, 21);
    EXPECT_EQ(daimyo[0].cp, 4);
    EXPECT_EQ(daimyo[0].gold, 90);
    EXPECT_EQ(busyo[11].ordered, 1);
    EXPECT_EQ(busyo[21].ordered, 1);
}

TEST(PoachWin, TheGeneralArrivesWithLoyaltyFiveInTheRecruitersCastle) {
    poach_world();
    busyo[21].loyalty = 12;
    busyo[21].order = 1;
    busyo[21].dest = 0;
    busyo[21].military = 40;
    busyo[21].admin = 30;
    busyo[21].soldiers = 10;
    daimyo[0].prestige = 20;  // at the cap: no gain
    // The general's order and destination are cleared. He moves from house 1's member list to
    // house 0's, and castle 6, where he stood, is left with an empty first garrison entry.
    ASSERT_TRUE(poach_win(1, 21, 11));
    const Busyo& b = busyo[21];
    EXPECT_EQ(b.loyalty, 5);
    EXPECT_EQ(b.siro, busyo[11].siro);
    EXPECT_EQ(b.stipend, 40);
    EXPECT_EQ(b.order, 0);
    EXPECT_EQ(b.dest, NO_SIRO);
    EXPECT_NE(member_slot_of(0, 21), NO_SLOT);
    EXPECT_EQ(member_slot_of(1, 21), NO_SLOT);
    EXPECT_EQ(house_of_general(21), 0);
    EXPECT_EQ(siro[6].garrison[0].slot, NO_SLOT);  // his old castle is empty now
    EXPECT_EQ(daimyo[0].prestige, 20);
    EXPECT_EQ(fixture_problems(), "");
}

TEST(PoachWin, AnIndependentLeavesHisSlotAndThePrestigeMayRise) {
    poach_world();
    daimyo[0].prestige = 0;
    int gained = 0;
    // Each seed rebuilds the world, so the sum covers 40 separate wins. At 18 % about 7 would be
    // expected, and the bounds require only some gain, not most.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        poach_world();
        daimyo[0].prestige = 0;
        rand_seed_set(seed);
        ASSERT_TRUE(poach_win(INDEPENDENT, 30, 11));
        gained += daimyo[0].prestige;
        EXPECT_EQ(busyo[30].loyalty, 5);
        EXPECT_EQ(busyo[30].siro, 0);
        ASSERT_EQ(fixture_problems(), "");
    }
    // 18 % at prestige 0.
    EXPECT_GT(gained, 0);
    EXPECT_LT(gained, 20);
}

}  // namespace test_poach
