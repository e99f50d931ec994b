// The sortable general list: the four-key history, the direction flags, and the stable
// exchange sort that lets earlier keys break the ties of later ones.
#include "commands/info.h"

#include "tests/world/fixture.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_info_sort {

constexpr uint8_t H = 0;

class InfoSort : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_clear();
        fixture_kuni(0, "尾張", 0, 1);
        fixture_castle(0, 0, 3, H);
        fixture_castle(1, 0, 2, H);
        sort_state_reset();
    }
    // General g with (age, military, admin), in slot order of the calls.
    void general(uint16_t g, uint8_t age, uint8_t military, uint8_t admin) {
        fixture_general(g, H, 0);
        busyo[g].age = age;
        busyo[g].military = military;
        busyo[g].admin = admin;
    }
    std::vector<uint16_t> order(int key) {
        std::vector<uint16_t> g(MEMBER_USED);
        g.resize(member_order(H, key, g.data()));
        return g;
    }
};

TEST_F(InfoSort, TheListOpensByMilitaryHighestFirstWithSlotOrderBreakingTies) {
    general(10, 30, 50, 1);
    general(11, 20, 70, 2);
    general(12, 40, 50, 3);
    general(13, 25, 90, 4);
    EXPECT_EQ(order(0), (std::vector<uint16_t>{13, 11, 10, 12}));
    // Opening again changes nothing of the state.
    EXPECT_EQ(sort_state.last, SORT_NONE);
    EXPECT_EQ(order(0), (std::vector<uint16_t>{13, 11, 10, 12}));
}

TEST_F(InfoSort, TheSameHeaderTwiceReversesAndAnotherKeepsItsOwnDirection) {
    general(10, 30, 50, 1);
    general(11, 20, 70, 2);
    general(12, 40, 60, 3);
    EXPECT_EQ(order(1), (std::vector<uint16_t>{11, 10, 12}));   // age: youngest first
    EXPECT_EQ(order(1), (std::vector<uint16_t>{12, 10, 11}));   // again: oldest first
    EXPECT_EQ(order(3), (std::vector<uint16_t>{12, 11, 10}));   // admin: highest first
    // Back to age: its flag stays as the second click left it.
    EXPECT_EQ(order(1), (std::vector<uint16_t>{12, 10, 11}));
}

TEST_F(InfoSort, EqualAgesStayInMilitaryOrderAfterSortingByMilitaryThenAge) {
    general(10, 30, 50, 0);
    general(11, 30, 90, 0);
    general(12, 20, 10, 0);
    general(13, 30, 70, 0);
    general(14, 20, 60, 0);
    order(2);   // military, highest first: 11 13 14 10 12
    EXPECT_EQ(order(1), (std::vector<uint16_t>{14, 12, 11, 13, 10}));
    // The list opened afterwards replays the history and shows the same order.
    EXPECT_EQ(order(0), (std::vector<uint16_t>{14, 12, 11, 13, 10}));
}

TEST_F(InfoSort, TheHistoryKeepsTheLastFourDistinctKeysOldestFirst) {
    general(10, 30, 50, 0);
    struct Case {
        int key;
        uint8_t history[SORT_HISTORY];
    };
    const Case cases[] = {
        {1, {SORT_NONE, SORT_NONE, 2, 1}},
        {1, {SORT_NONE, SORT_NONE, 2, 1}},   // the same key does not enter twice
        {3, {SORT_NONE, 2, 1, 3}},
        {4, {2, 1, 3, 4}},
        {5, {1, 3, 4, 5}},
        {1, {3, 4, 5, 1}},
    };
    for (const Case& c : cases) {
        order(c.key);
        for (int i = 0; i < SORT_HISTORY; ++i) EXPECT_EQ(sort_state.history[i], c.history[i]) << "key " << c.key;
        EXPECT_EQ(sort_state.last, c.key);
    }
}

TEST_F(InfoSort, TheExchangeSortIsStableInBothDirections) {
    // Twelve generals of three military values: within a value, slot order must survive.
    for (uint16_t g = 0; g < 12; ++g) general((uint16_t)(100 + g), 30, (uint8_t)(10 * (g % 3)), 0);
    std::vector<uint16_t> g = order(0);
    for (size_t i = 1; i < g.size(); ++i) {
        ASSERT_GE(busyo[g[i - 1]].military, busyo[g[i]].military);
        if (busyo[g[i - 1]].military == busyo[g[i]].military) {
            EXPECT_LT(g[i - 1], g[i]);
        }
    }
    g = order(2);
    g = order(2);   // military again: lowest first, still stable
    for (size_t i = 1; i < g.size(); ++i) {
        ASSERT_LE(busyo[g[i - 1]].military, busyo[g[i]].military);
        if (busyo[g[i - 1]].military == busyo[g[i]].military) {
            EXPECT_LT(g[i - 1], g[i]);
        }
    }
}

}  // namespace test_info_sort
