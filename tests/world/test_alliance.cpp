#include "runtime/random.h"
#include "tests/world/fixture.h"
#include "world/alliance.h"
#include "world/queries.h"

#include <gtest/gtest.h>

namespace test_alliance {

// The fixture world with house 0 the player's and no alliance yet. House 1 rules 南近江
// (province 1), whose neighbours are 北近江 (0, the player's) and 越前 (3, house 1 again).
void alliance_world() {
    fixture_world();
    for (int h : {0, 1}) {
        for (auto& a : daimyo[h].allies) a = NO_HOUSE;
        for (auto& t : daimyo[h].ally_terms) t = 0;
        daimyo[h].level = 3;
    }
    game.player_house = 0;
    kuni[0].ruler = 0;
    kuni[1].ruler = 1;
    kuni[3].ruler = 1;
    kuni[1].neighbors[0] = 0;
    kuni[1].neighbors[1] = 3;
    kuni[3].neighbors[0] = 1;
    daimyo[0].koku = 300;
    daimyo[1].koku = 100;
    daimyo[0].cp = 5;
    daimyo[0].gold = 1000;
    for (int c = 0; c < SIRO_COUNT; ++c) siro[c].allied_mark = 0;
}

// The roll alliance_test will draw after rand_seed_set(seed), and its loyalty wear draw
// before it when the whole negotiation runs.
double roll_for(uint32_t seed, bool after_wear) {
    rand_seed_set(seed);
    if (after_wear) rand_below(100);
    int hundreds = rand_below(4);
    int rest = rand_below(100);
    return (100.0 * hundreds + 100 + rest) / 100.0;
}

TEST(AllianceHemmed, BordersOnlyItselfThePlayerAndItsAllies) {
    alliance_world();
    EXPECT_TRUE(alliance_hemmed(1));
    // A third house next door breaks the ring unless it counts house 1 as its ally.
    kuni[1].neighbors[2] = 2;
    kuni[2].ruler = 5;
    EXPECT_FALSE(alliance_hemmed(1));
    daimyo[5].allies[0] = 1;
    EXPECT_TRUE(alliance_hemmed(1));
    // An ally of house 1 that house 1 does not list is not enough the other way round.
    daimyo[5].allies[0] = NO_HOUSE;
    daimyo[1].allies[0] = 5;
    EXPECT_FALSE(alliance_hemmed(1));
    // A mixed province next door is open ground.
    kuni[2].ruler = NO_HOUSE;
    EXPECT_FALSE(alliance_hemmed(1));
}

TEST(AllianceTest, HemmedInDoublesTheKokuRatio) {
    alliance_world();
    const uint32_t seed = 12345;
    double roll = roll_for(seed, false);
    // Equal prestige and admin 7 make d = 1, so need = 2 x ratio - 1 (4 x ratio - 1 hemmed).
    // Choose the koku so that only the doubled ratio beats this roll.
    daimyo[0].prestige = daimyo[1].prestige = 4;
    busyo[11].admin = 7;
    daimyo[1].koku = 100;
    daimyo[0].koku = (uint16_t)(37.5 * (roll + 1.0));
    ASSERT_LT(2.0 * daimyo[0].koku / 100 - 1, roll);
    ASSERT_GT(4.0 * daimyo[0].koku / 100 - 1, roll);

    ASSERT_TRUE(alliance_hemmed(1));
    rand_seed_set(seed);
    EXPECT_TRUE(alliance_test(1, 11));

    kuni[1].neighbors[2] = 2;
    kuni[2].ruler = 5;
    rand_seed_set(seed);
    EXPECT_FALSE(alliance_test(1, 11));
}

TEST(AllianceTest, ATargetWithThreeAlliesRefusesWhateverTheOdds) {
    alliance_world();
    daimyo[0].koku = 60000;
    daimyo[0].prestige = 20;
    busyo[11].admin = 15;
    rand_seed_set(7);
    EXPECT_TRUE(alliance_test(1, 11));
    for (uint8_t a : {2, 3, 4}) alliance_make(1, a);
    rand_seed_set(7);
    EXPECT_FALSE(alliance_test(1, 11));
    // The roll is drawn all the same, so the random sequence does not depend on the outcome.
    rand_seed_set(7);
    rand_below(4);
    rand_below(100);
    uint32_t after_roll = rand_seed_get();
    rand_seed_set(7);
    alliance_test(1, 11);
    EXPECT_EQ(rand_seed_get(), after_roll);
}

TEST(AllianceNegotiate, FailureCostsOneCpAndTwentyGoldAndMarksBoth) {
    alliance_world();
    daimyo[0].koku = 1;  // ratio 0.01: need is below 0, no roll succeeds
    busyo[11].loyalty = 8;
    rand_seed_set(99);
    EXPECT_FALSE(alliance_negotiate(1, 11));
    EXPECT_EQ(daimyo[0].cp, 4);
    EXPECT_EQ(daimyo[0].gold, 980);
    EXPECT_EQ(daimyo[1].negotiated, 1);
    EXPECT_EQ(busyo[11].ordered, 1);
    EXPECT_EQ(daimyo[0].allies[0], NO_HOUSE);
    EXPECT_EQ(daimyo[1].allies[0], NO_HOUSE);
    EXPECT_EQ(siro[2].allied_mark, 0);
    EXPECT_EQ(fixture_problems(), "");
}

TEST(AllianceNegotiate, SuccessMakesTheAllianceAndMarksThePartnersCastles) {
    alliance_world();
    daimyo[0].koku = 60000;
    busyo[11].admin = 15;
    daimyo[0].prestige = 0;
    rand_seed_set(5);
    EXPECT_TRUE(alliance_negotiate(1, 11));
    EXPECT_EQ(daimyo[0].cp, 4);
    EXPECT_EQ(daimyo[0].gold, 960);
    // rand_below(150) % 15 + 1 is at least 1, so prestige 0 always gains.
    EXPECT_EQ(daimyo[0].prestige, 1);
    EXPECT_EQ(daimyo[0].allies[0], 1);
    EXPECT_EQ(daimyo[1].allies[0], 0);
    EXPECT_EQ(daimyo[0].ally_terms[0], ALLY_TERM);
    EXPECT_EQ(siro[2].allied_mark, 1);
    EXPECT_EQ(siro[6].allied_mark, 1);
    EXPECT_EQ(siro[0].allied_mark, 0);
    EXPECT_EQ(siro[4].allied_mark, 0);  // independent castle
    EXPECT_EQ(fixture_problems(), "");
}

TEST(AllianceMake, ComputerHousesLeaveThePlayersMarksAlone) {
    alliance_world();
    fixture_castle(8, 3, 1, 2);
    alliance_make(0, 1);
    alliance_make(2, 1);
    EXPECT_EQ(daimyo[1].allies[0], 0);
    EXPECT_EQ(daimyo[1].allies[1], 2);
    EXPECT_EQ(daimyo[2].allies[0], 1);
    EXPECT_EQ(siro[8].allied_mark, 0);
    EXPECT_EQ(siro[2].allied_mark, 1);
    alliance_break(2, 1);
    EXPECT_EQ(daimyo[1].allies[0], 0);
    EXPECT_EQ(daimyo[1].allies[1], NO_HOUSE);
    EXPECT_EQ(daimyo[2].allies[0], NO_HOUSE);
    // Breaking a pair of computer houses keeps the marks of the player's ally.
    EXPECT_EQ(siro[2].allied_mark, 1);
    EXPECT_EQ(fixture_problems(), "");
}

TEST(AllianceMake, NoOneSidedAlliancesNoDoubles) {
    alliance_world();
    for (uint8_t a : {3, 4, 5}) alliance_make(1, a);
    alliance_make(0, 1);  // house 1's list is full
    EXPECT_EQ(daimyo[0].allies[0], NO_HOUSE);
    EXPECT_EQ(siro[2].allied_mark, 0);
    alliance_make(3, 1);  // already allies
    EXPECT_EQ(daimyo[3].allies[1], NO_HOUSE);
    alliance_make(3, 3);
    EXPECT_EQ(daimyo[3].allies[1], NO_HOUSE);
    EXPECT_EQ(fixture_problems(), "");
}

TEST(AllianceBreak, ListsStayPackedAndKeepTheirOwnTerms) {
    alliance_world();
    for (uint8_t a : {2, 1, 3}) alliance_make(0, a);
    daimyo[0].ally_terms[0] = 20;
    daimyo[0].ally_terms[1] = 7;
    daimyo[0].ally_terms[2] = 12;
    alliance_break(0, 1);
    EXPECT_EQ(daimyo[0].allies[0], 2);
    EXPECT_EQ(daimyo[0].allies[1], 3);
    EXPECT_EQ(daimyo[0].allies[2], NO_HOUSE);
    EXPECT_EQ(daimyo[0].ally_terms[0], 20);
    EXPECT_EQ(daimyo[0].ally_terms[1], 12);
    EXPECT_EQ(daimyo[0].ally_terms[2], 0);
    EXPECT_EQ(daimyo[1].allies[0], NO_HOUSE);
    EXPECT_EQ(siro[2].allied_mark, 0);
    EXPECT_EQ(siro[6].allied_mark, 0);
    // The player named second works the same way.
    alliance_make(1, 0);
    EXPECT_EQ(siro[2].allied_mark, 1);
    alliance_break(1, 0);
    EXPECT_EQ(siro[2].allied_mark, 0);
    EXPECT_EQ(daimyo[0].allies[2], NO_HOUSE);
    EXPECT_EQ(fixture_problems(), "");
}

TEST(BusyoTransfer, IndependentJoinsTheRecruitersCastle) {
    alliance_world();
    // General 30 stands in the independent castle 4 with general 31; 32 alone in castle 7.
    uint8_t lead = siro[4].holder;
    ASSERT_TRUE(busyo_transfer(32, INDEPENDENT, 0, 1));
    EXPECT_EQ(busyo[32].siro, 1);
    EXPECT_NE(member_slot_of(0, 32), NO_SLOT);
    EXPECT_EQ(siro[7].garrison[0].slot, NO_SLOT);
    EXPECT_EQ(siro[7].holder, NO_HOUSE);
    EXPECT_EQ(siro[4].holder, lead);
    for (uint16_t d : doku) EXPECT_NE(d, 32);
    EXPECT_EQ(fixture_problems(), "");
}

TEST(BusyoTransfer, RefusesWithoutRoomOrForAHead) {
    alliance_world();
    for (int i = 0; i < GARRISON_SIZE; ++i) siro[1].garrison[i] = MemberRef{0, (uint8_t)(200 + i)};
    EXPECT_FALSE(busyo_transfer(21, 1, 0, 1));
    alliance_world();
    EXPECT_FALSE(busyo_transfer(20, 1, 0, 1));  // house 1's head
    EXPECT_FALSE(busyo_transfer(21, 0, 0, 1));  // not of house 0
    for (int s = 0; s < MEMBER_USED; ++s)
        if (daimyo[0].members[s] == NO_BUSYO) daimyo[0].members[s] = 1999;
    EXPECT_FALSE(busyo_transfer(21, 1, 0, 1));
    EXPECT_EQ(busyo[21].siro, 6);
}

}  // namespace test_alliance
