// Paying for the attack orders: castle by castle, all or nothing.
#include "thinking/sakusen_ai.h"

#include "tests/world/fixture.h"

#include <gtest/gtest.h>

namespace test_sakusen_ai {

// House 0 (koku below 1000: 4 gold per 4 soldiers): castle 0 holds ordered generals of 30
// and 21 soldiers (51 gold), castle 1 one of 20 (20 gold) and castle 2 one of 40 who
// stands outside the garrison list.
void ordered_world(uint16_t gold, uint8_t season) {
    fixture_clear();
    fixture_kuni(0, "甲", 0, 3);
    for (int c = 0; c < 4; ++c) fixture_castle(c, 0, 1, c == 3 ? 1 : 0);
    fixture_general(10, 0, 0, 30);
    fixture_general(11, 0, 0, 21);
    fixture_general(12, 0, 1, 20);
    fixture_general(13, 0, 2, 40);
    siro[2].garrison[0] = MemberRef{NO_HOUSE, NO_SLOT};
    for (uint16_t g : {10, 11, 12, 13}) busyo[g].order = 1, busyo[g].dest = 3;
    daimyo[0].head = 10;
    daimyo[0].gold = gold;
    daimyo[0].koku = 500;
    game.season = season;
}

struct PayCase {
    uint16_t gold;
    uint8_t season;
    bool castle0_paid;
    uint16_t gold_after;
};

TEST(SakusenAi, EachCastlesForceIsPaidWholeOrWithdrawn) {
    const PayCase cases[] = {
        {100, SPRING, false, 80},   // budget 50: 51 is too much, castle 1's 20 is paid
        {100, SUMMER, true, 29},    // all the gold: 51 + 20
        {142, SPRING, true, 71},    // budget 71: exactly both
    };
    for (const PayCase& c : cases) {
        ordered_world(c.gold, c.season);
        operation_payment(0);
        for (uint16_t g : {10, 11}) {
            EXPECT_EQ(busyo[g].order, c.castle0_paid ? 1 : 0) << c.gold;
            EXPECT_EQ(busyo[g].dest, c.castle0_paid ? 3 : NO_SIRO) << c.gold;
        }
        EXPECT_EQ(busyo[12].order, 1) << c.gold;
        // Outside the garrison list: neither paid nor withdrawn.
        EXPECT_EQ(busyo[13].order, 1) << c.gold;
        EXPECT_EQ(daimyo[0].gold, c.gold_after) << c.gold;
    }
}

}  // namespace test_sakusen_ai
