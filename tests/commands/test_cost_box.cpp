// The arithmetic of the amount box: gold by amount (the build formula), the bar click and
// the bar's filled part.
#include "commands/cost_box.h"
#include "world/command_checks.h"

#include <gtest/gtest.h>

namespace test_cost_box {

TEST(CostAmount, GoldByAmount) {
    struct Case {
        uint8_t cmd;
        unsigned unit, amount, gold;
    } cases[] = {
        {CMD_RECRUIT, 1, 50, 50},
        {CMD_MUSKETS, 6, 7, 42},
        {CMD_BUILD, 20, 1, 20 * 1 * 4 / 8},   // 10
        {CMD_BUILD, 15, 3, 15 * 3 * 6 / 8},   // 33: product before the division
        {CMD_BUILD, 30, 10, 30 * 10 * 13 / 8},
    };
    for (const Case& c : cases) EXPECT_EQ(cost_amount_gold(c.cmd, c.unit, c.amount), c.gold) << (int)c.cmd << " " << c.amount;
}

TEST(CostAmount, ABarClickSetsTheAmountWithinOneToMax) {
    const int left = 100;
    EXPECT_EQ(cost_amount_at(50, left, left), 1u);              // the left end gives 1
    EXPECT_EQ(cost_amount_at(50, left + 214, left), 50u);       // the last pixel gives max
    EXPECT_EQ(cost_amount_at(50, left + 107, left), 50u * 107 / 215 + 1);
    EXPECT_EQ(cost_amount_at(1, left + 200, left), 1u);
    EXPECT_EQ(cost_amount_at(50, left - 5, left), 1u);          // left of the bar
    EXPECT_EQ(cost_amount_at(300, left + 214, left), 299u * 0 + 300u * 214 / 215 + 1);
}

TEST(CostAmount, TheBarShowsAmountOverMax) {
    EXPECT_EQ(cost_bar_fill(50, 50), COST_BAR_W);
    EXPECT_EQ(cost_bar_fill(1, 50), 4);
    EXPECT_EQ(cost_bar_fill(25, 50), 107);
    EXPECT_EQ(cost_bar_fill(3, 0), 0);
}

}  // namespace test_cost_box
