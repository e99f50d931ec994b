/*
 * Checks the command cost formulas against fixed cases, with house 0 as the player. The cases
 * cover the price of building units, the house build cap, the recruit factor and limit, the move
 * and info costs by house level, and the operation cost by koku. Each test changes fields of the
 * shared fixture world and then calls the formula, so a case sees every assignment made before it
 * in the same test.
 */
#include "tests/world/fixture.h"
#include "world/command_costs.h"

#include <gtest/gtest.h>

namespace test_command_costs {

struct Costs : ::testing::Test {
    void SetUp() override {
        fixture_world();
        game.player_house = 0;
    }
};

TEST_F(Costs, BuildUnitIsCastleLevelLessAdminPlusTwenty) {
    busyo[11].admin = 5;  // castle 0, level 3
    // Castle 0 is level 3, so 3 + 20 - 5 = 18.
    EXPECT_EQ(build_unit(11), 18u);
    busyo[11].admin = 30;  // past level + 20: no wrap to a huge price
    EXPECT_EQ(build_unit(11), 0u);
    // Without a castle the level counts as 0, giving 0 + 20 - 5 = 15. With no general at all the
    // price is the bare 20.
    busyo[11].siro = NO_SIRO;
    busyo[11].admin = 5;
    EXPECT_EQ(build_unit(11), 15u);
    EXPECT_EQ(build_unit(NO_BUSYO), 20u);
}

TEST_F(Costs, HouseBuildCapIsSquareRootOfKokuBelowTheCastleCeiling) {
    struct {
        uint16_t koku;
        uint8_t level_max;
        unsigned cap;
    } cases[] = {{0, 40, 5}, {99, 40, 9}, {100, 40, 10}, {300, 40, 13}, {3600, 40, 35}, {3600, 12, 12},
                 {65535, 255, 132}};
    // The cases fit trunc(sqrt(koku) / 2 + 5), held to the castle's level_max. For 300 koku that
    // is 17.32 / 2 + 5 = 13.66, so 13. For 3600 koku it is 35, cut to 12 by the ceiling.
    for (auto& c : cases) {
        daimyo[0].koku = c.koku;
        siro[0].level_max = c.level_max;
        EXPECT_EQ(house_build_cap(0), c.cap) << c.koku << " " << (int)c.level_max;
    }
    EXPECT_EQ(house_build_cap(NO_SIRO), 0u);
    // The castle's owner is measured, not the player.
    daimyo[1].koku = 400;
    siro[2].level_max = 40;
    // 400 koku gives 20 / 2 + 5 = 15, the figure for house 1's koku rather than house 0's.
    EXPECT_EQ(house_build_cap(2), 15u);
}

TEST_F(Costs, RecruitFactorIsSinglePrecisionAndTheLimitTruncatesADoubleProduct) {
    struct {
        uint8_t level;
        uint16_t koku;
        float factor;
        unsigned limit;
    } cases[] = {
        {0, 20, 0.35f, 6},         // 0.3499999940 x 20 = 6.9999998: 6, not 7
        {1, 20, 0.35f, 6},  {1, 100, 0.35f, 34}, {2, 10, 0.30f, 3}, {2, 100, 0.30f, 30},
        {3, 0, 0.30f, 0},          // (30000 - 0) / 1000 = 30
        {3, 5500, 0.24f, 1319},    // whole thousands: 24, not 24.5; 0.2399999946 x 5500
        {4, 10000, 0.20f, 2000},   {4, 15500, 0.20f, 3100},
        {4, 40000, 0.20f, 8000},   // past 30000 the factor stays at its floor
    };
    for (auto& c : cases) {
        daimyo[0].level = c.level;
        daimyo[0].koku = c.koku;
        // Exact float equality requires the single-precision value. The limit multiplies that
        // float by koku and truncates, which is why 0.35f × 20 gives 6.
        EXPECT_EQ(recruit_factor(0), c.factor) << (int)c.level << " " << c.koku;
        EXPECT_EQ(recruit_limit(0), c.limit) << (int)c.level << " " << c.koku;
    }
    // With no house, the factor falls back to 0.35 and the limit is 0.
    EXPECT_EQ(recruit_factor(NO_HOUSE), 0.35f);
    EXPECT_EQ(recruit_limit(NO_HOUSE), 0u);
}

TEST_F(Costs, MoveAndInfoCostsByHouseLevel) {
    const unsigned move[] = {1, 1, 3, 5, 5, 5, 6, 255};
    const unsigned info[] = {0, 0, 10, 20, 20, 5, 6, 255};
    const uint8_t level[] = {0, 1, 2, 3, 4, 5, 6, 255};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(move_cost(level[i]), move[i]) << (int)level[i];
        EXPECT_EQ(info_cost(level[i]), info[i]) << (int)level[i];
    }
}

TEST_F(Costs, OperationCostByHouseKoku) {
    // Soldiers are set nonzero because a general with none costs 0, as checked at the end.
    busyo[11].soldiers = 9;
    struct {
        uint16_t koku;
        unsigned cost;
    } cases[] = {{0, 5}, {900, 5}, {999, 5}, {1000, 9}, {1999, 9}, {2000, 11}, {3000, 13},
                 {4999, 15}, {5000, 18}, {65535, 18}};
    // The cost rises in steps at whole thousands of the player's koku. 999 still costs 5, 1000
    // costs 9, and from 5000 up the cost stays at 18.
    for (auto& c : cases) {
        daimyo[0].koku = c.koku;
        EXPECT_EQ(operation_cost(11), c.cost) << c.koku;
    }
    busyo[11].soldiers = 0;
    EXPECT_EQ(operation_cost(11), 0u);
    EXPECT_EQ(operation_cost(NO_BUSYO), 0u);
}

}  // namespace test_command_costs
