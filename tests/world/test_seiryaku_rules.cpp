/*
 * Checks the policy orders of the SEIRYAKU phase (cultivating, markets, levies, castle building
 * and moving generals) against the fixture world, each given by house 0 in kuni 0 through general
 * 11. The tests reseed the random source so that a test can redo an order's own draw and compute
 * the exact gain it expects. Expected gold and command points start from the fixture's 1000 gold
 * and the 10 points set in SetUp, so each cost shows as a drop from those.
 */
#include "runtime/random.h"
#include "tests/world/fixture.h"
#include "world/queries.h"
#include "world/seiryaku_rules.h"

#include <gtest/gtest.h>

namespace test_seiryaku_rules {

struct Seiryaku : ::testing::Test {
    void SetUp() override {
        fixture_world();
        game.player_house = 0;
        game.cur_kuni = 0;
        game.phase = SEIRYAKU;
        daimyo[0].cp = 10;
    }
};

// The draws an order makes before its own: the loyalty wear's.
int draw_after_wear(uint32_t seed, int n) {
    // Reseeding and then throwing away one draw leaves the source where the order's own draw will
    // be; a caller must reseed with the same seed before calling the order so that both see the
    // same value.
    rand_seed_set(seed);
    rand_below(100);
    return rand_below(n);
}

TEST_F(Seiryaku, CultivateNearTheMaximumGainsOnlyTheRest) {
    kuni[0].koku_max = 500;
    kuni[0].koku = 499;
    kuni[0].sentiment = 50;
    busyo[11].admin = 20;
    // With koku 499 and a maximum of 500, only 1 can be gained; the order costs 2 command points
    // (10 to 8) and 100 gold (1000 to 900).
    EXPECT_EQ(cultivate_apply(0, 0, 11), 1u);
    EXPECT_EQ(kuni[0].koku, 500);
    EXPECT_EQ(daimyo[0].cp, 8);
    EXPECT_EQ(daimyo[0].gold, 900);
    EXPECT_EQ(busyo[11].ordered, 1);
    EXPECT_EQ(kuni[0].cultivated, 1);
    // At the maximum (or past it) nothing more grows.
    EXPECT_EQ(cultivate_apply(0, 0, 11), 0u);
    kuni[0].koku = 600;
    EXPECT_EQ(cultivate_apply(0, 0, 11), 0u);
    EXPECT_EQ(kuni[0].koku, 600);
}

TEST_F(Seiryaku, CultivateGainFollowsTheDrawAndRaisesSentimentToAHundred) {
    kuni[0].koku_max = 2000;
    kuni[0].koku = 100;
    kuni[0].sentiment = 99;
    busyo[11].admin = 13;
    int r1 = 100 + draw_after_wear(77, 201);
    // The draw r1 lies in 100..300 and the gain is r1 × 20 × admin / 1000; for example r1 = 200
    // with admin 13 gives 52.
    unsigned expect = (unsigned)((double)r1 * 20 * 13 / 1000);
    rand_seed_set(77);
    EXPECT_EQ(cultivate_apply(0, 0, 11), expect);
    EXPECT_EQ(kuni[0].koku, 100 + expect);
    EXPECT_EQ(kuni[0].sentiment, 100);
}

TEST_F(Seiryaku, AMarketGainOverAByteIsKeptWhole) {
    kuni[0].town = 1000;
    kuni[0].town_max = 2000;
    kuni[0].sentiment = 98;
    busyo[11].admin = 20;
    uint32_t seed = 1;
    while (draw_after_wear(seed, 201) < 30) ++seed;   // a gain of 2 × r, past 255
    int r = 100 + draw_after_wear(seed, 201);
    rand_seed_set(seed);
    unsigned gain = market_apply(0, 0, 11);
    // The search above makes r at least 130, so the gain is at least 260 and would not fit in a
    // byte.
    EXPECT_EQ(gain, 2u * (unsigned)r);
    EXPECT_GT(gain, 255u);
    EXPECT_EQ(kuni[0].town, 1000 + gain);
    EXPECT_EQ(daimyo[0].gold, 1000 - 100);   // town / 10 before the market
    EXPECT_EQ(daimyo[0].cp, 9);
    EXPECT_EQ(kuni[0].sentiment, 100);
    EXPECT_EQ(kuni[0].marketed, 1);
}

TEST_F(Seiryaku, LevyKeepsLandWithAWiseGeneralAndTakesAFifthWithout) {
    struct {
        uint8_t admin;
        uint16_t koku_after, town_after;
    } cases[] = {{20, 300, 100}, {0, 240, 80}, {10, 270, 90}};
    // Each case starts from koku 300 and town 100: admin 20 keeps both, admin 0 loses a fifth, and
    // admin 10 loses a tenth.
    for (auto& c : cases) {
        kuni[0].koku = 300;
        kuni[0].town = 100;
        kuni[0].sentiment = 50;
        kuni[0].taxed = 0;
        daimyo[0].gold = 1000;
        busyo[11].admin = c.admin;
        int r1 = 100 + draw_after_wear(5, 201);
        // With koku 300 and town 100 the base is (1500 + 200) / 4 = 425, which r1 / 1000 then
        // scales; r1 = 200 gives 85.
        unsigned expect = (unsigned)((300.0 * 5 + 100.0 * 2) / 4 * r1 / 1000);
        rand_seed_set(5);
        EXPECT_EQ(levy_apply(0, 0, 11), expect);
        EXPECT_EQ(daimyo[0].gold, 1000 + expect);
        EXPECT_EQ(kuni[0].koku, c.koku_after) << (int)c.admin;
        EXPECT_EQ(kuni[0].town, c.town_after);
        EXPECT_EQ(kuni[0].taxed, 1);
        if (c.admin == 20) EXPECT_EQ(kuni[0].sentiment, 50);
        else EXPECT_LT(kuni[0].sentiment, 50);
    }
}

TEST_F(Seiryaku, LevyAmountIsWholeAndGoldStaysWithinTheCap) {
    kuni[0].koku = 2000;
    kuni[0].town = 1000;
    busyo[11].admin = 0;
    kuni[0].sentiment = 5;
    daimyo[0].gold = 64900;
    // No seed is set here, so the asserts hold for any draw: 64900 plus at least 300 passes
    // GOLD_MAX, and the gold must stop at the cap.
    unsigned amount = levy_apply(0, 0, 11);
    EXPECT_GE(amount, 300u);   // (10000 + 2000) / 4 × at least 0.1
    EXPECT_EQ(daimyo[0].gold, GOLD_MAX);
    EXPECT_GE(kuni[0].sentiment, 1);
}

TEST_F(Seiryaku, BuildCostGrowsFasterThanTheLevels) {
    // Each extra level costs more than the one before: 10, then 15 more, then 20 more.
    EXPECT_EQ(build_cost(20, 1), 10u);
    EXPECT_EQ(build_cost(20, 2), 25u);
    EXPECT_EQ(build_cost(20, 3), 45u);
    EXPECT_EQ(build_cost(7, 1), 3u);
}

TEST_F(Seiryaku, BuildOffersTheCastlesLastLevelsEvenAboveTheHouseCap) {
    // Castle 0: level 3. House koku 0: cap 5.
    daimyo[0].koku = 0;
    busyo[11].admin = 3;   // unit 3 - 3 + 20 = 20
    struct {
        uint8_t level, level_max;
        uint16_t gold;
        unsigned levels;
        bool by_castle, by_house, by_gold;
    } cases[] = {
        {3, 5, 1000, 2, true, false, false},    // 2 below the maximum; the cap of 5 not applied
        {4, 6, 1000, 2, true, false, false},    // 2 left although the cap leaves 1
        {3, 40, 1000, 2, false, true, false},   // the house cap (5) leaves 2
        {1, 40, 1000, 3, false, false, false},
        {1, 40, 30, 2, false, false, true},     // 45 for 3 is too much, 25 for 2 is not
        {1, 40, 20, 1, false, false, true},
    };
    for (auto& c : cases) {
        siro[0].level = c.level;
        siro[0].level_max = c.level_max;
        daimyo[0].gold = c.gold;
        // The offer is at most 3 levels, cut by the castle's maximum, the house cap or the gold,
        // with a flag naming the limit; a castle limit that is nearer than the house cap wins.
        BuildOffer o = build_offer(0, 11);
        EXPECT_EQ(o.levels, c.levels) << (int)c.level << " " << (int)c.level_max << " " << c.gold;
        EXPECT_EQ(o.by_castle, c.by_castle);
        EXPECT_EQ(o.by_house, c.by_house);
        EXPECT_EQ(o.by_gold, c.by_gold);
    }
}

TEST_F(Seiryaku, BuildingRaisesTheCastleAndMarksItWorked) {
    siro[0].level = 3;
    siro[0].level_max = 40;
    busyo[11].admin = 3;
    // Two levels at unit 20 cost 25 gold, the same as build_cost(20, 2), and one command point.
    build_apply(0, 11, 2);
    EXPECT_EQ(siro[0].level, 5);
    EXPECT_EQ(siro[0].worked, 1);
    EXPECT_EQ(daimyo[0].gold, 1000 - 25);
    EXPECT_EQ(daimyo[0].cp, 9);
    EXPECT_EQ(busyo[11].ordered, 1);
}

TEST_F(Seiryaku, MovingGeneralsChangesTheirGarrisonsAndCostsPerGeneral) {
    uint16_t moving[] = {11, 10};
    daimyo[0].level = 2;   // 3 gold each
    // A house at level 2 pays 3 gold per general, so moving two generals costs 6; the order costs
    // one command point in all, and the call returns how many generals moved.
    EXPECT_EQ(move_apply(0, moving, 2, 1), 2);
    EXPECT_EQ(busyo[10].siro, 1);
    EXPECT_EQ(busyo[11].siro, 1);
    EXPECT_LT(garrison_entry_of(10), GARRISON_SIZE);
    EXPECT_LT(garrison_entry_of(11), GARRISON_SIZE);
    EXPECT_EQ(siro[0].garrison[0].slot, NO_SLOT);   // castle 0 is empty now
    EXPECT_EQ(siro[1].garrison[2].house, 0);
    EXPECT_EQ(daimyo[0].gold, 1000 - 6);
    EXPECT_EQ(daimyo[0].cp, 9);
    EXPECT_EQ(busyo[10].ordered, 1);
}

}  // namespace test_seiryaku_rules
