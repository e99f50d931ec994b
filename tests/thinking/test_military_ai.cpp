// The computer's military plan on fixture worlds: defenders sent to a threatened castle,
// and attacks gathered, launched or dropped.
#include "thinking/military_ai.h"

#include "tests/world/fixture.h"
#include "thinking/plan_common.h"
#include "world/queries.h"
#include "world/reach.h"

#include <gtest/gtest.h>

namespace test_military_ai {

// Province 0: house 0 holds X (castle 0, one general of 5) and Y (castle 1, generals of
// 20, 8, 6 and 4 soldiers); house 1 (level 2) holds E (castle 2) next to X with 15 soldiers.
// X: 2 × 1 + 5 = 7 against 15 + 1 + 1 = 17.
void defence_world() {
    fixture_clear();
    fixture_kuni(0, "甲", 0, 2);
    fixture_castle(0, 0, 1, 0);
    fixture_castle(1, 0, 1, 0);
    fixture_castle(2, 0, 1, 1);
    fixture_link(0, 1);
    fixture_link(0, 2);
    fixture_general(10, 0, 0, 5);
    fixture_general(11, 0, 1, 20);
    fixture_general(12, 0, 1, 8);
    fixture_general(13, 0, 1, 6);
    fixture_general(14, 0, 1, 4);
    fixture_general(20, 1, 2, 15);
    daimyo[0].head = 10;
    daimyo[1].head = 20;
    daimyo[0].level = daimyo[1].level = 2;
    daimyo[0].gold = 1000;
}

TEST(MilitaryAi, DefenceSendsTheWeakestGeneralsUntilTheThreatIsMet) {
    defence_world();
    EXPECT_EQ(enemy_threat(0, 0).value, 17u);
    EXPECT_EQ(enemy_threat(0, 0).from, 2);
    military_plan_begin(0);
    kuni[0].ai_mark = 1;
    defence(0);
    // 7 + 4 = 11, + 6 = 17: the threat is met and the stronger two stay.
    EXPECT_EQ(busyo[14].siro, 0);
    EXPECT_EQ(busyo[13].siro, 0);
    EXPECT_EQ(busyo[12].siro, 1);
    EXPECT_EQ(busyo[11].siro, 1);
    EXPECT_EQ(busyo[14].ordered, 1);
    EXPECT_EQ(busyo[12].ordered, 0);
    EXPECT_EQ(castle_garrison_filled(0), 3);
    EXPECT_EQ(castle_garrison_filled(1), 2);
    EXPECT_GE(castle_defence(0), 17u);
}

TEST(MilitaryAi, DefenceLeavesCastlesOfUnmarkedProvincesAndAlliedNeighboursAlone) {
    defence_world();
    military_plan_begin(0);
    defence(0);   // no province marked
    EXPECT_EQ(castle_garrison_filled(0), 1);
    defence_world();
    daimyo[0].allies[0] = 1;
    daimyo[0].ally_terms[0] = 10;
    military_plan_begin(0);
    kuni[0].ai_mark = 1;
    defence(0);
    EXPECT_EQ(castle_garrison_filled(0), 1);
}

TEST(MilitaryAi, GeneralsInACutOffProvinceStayPut) {
    defence_world();
    fixture_kuni(1, "乙", 3, 3);
    fixture_castle(3, 1, 1, 0);
    fixture_link(3, 0);
    fixture_general(15, 0, 3, 3);
    kuni[1].event = EVENT_CUT_OFF;
    military_plan_begin(0);
    EXPECT_EQ(busyo[15].ordered, 1);
    EXPECT_EQ(siro[3].ai_mark, 3);
    kuni[0].ai_mark = 1;
    defence(0);
    EXPECT_EQ(busyo[15].siro, 3);
}

// Province 0: house 0 holds A (castle 0, a general of 15) and the gathering castle B
// (castle 1, a general of 10); house 1 holds the target Y (castle 2, 30 soldiers) and,
// as the case says, house 2 or the independents hold T (castle 3) next to B.
// House 0 marches at 4 gold per 4 soldiers (koku below 1000) with a budget of 25.
void gather_world(uint8_t third) {
    fixture_clear();
    fixture_kuni(0, "甲", 0, 3);
    fixture_castle(0, 0, 1, 0);
    fixture_castle(1, 0, 1, 0);
    fixture_castle(2, 0, 1, 1);
    fixture_castle(3, 0, 1, third);
    fixture_link(0, 1);
    fixture_link(1, 2);
    fixture_link(1, 3);
    fixture_general(10, 0, 0, 15);
    fixture_general(11, 0, 1, 10);
    fixture_general(20, 1, 2, 30);
    fixture_general(30, third, 3, 1);
    daimyo[0].head = 10;
    daimyo[1].head = 20;
    daimyo[0].level = daimyo[1].level = daimyo[2].level = 2;
    daimyo[0].koku = 500;
    daimyo[0].gold = 50;
    game.season = SPRING;
}

TEST(MilitaryAi, AThirdHouseNextToTheGatheringCastleKeepsItsGarrisonHome) {
    // The general from A (15) can be paid (15 < 25), the one in B then cannot (25 < 25
    // fails): 15 is below two thirds of 30. Only counting B's own garrison in would make
    // the force enough, and that is not done while a third house stands next to B.
    gather_world(2);
    military_plan_begin(0);
    EXPECT_FALSE(gather_attack(0, 1, 2, 4));
    EXPECT_EQ(busyo[10].order, 0);
    EXPECT_EQ(busyo[11].order, 0);
    EXPECT_EQ(busyo[10].siro, 0);
    EXPECT_EQ(busyo[10].ordered, 0);
    EXPECT_EQ(military_budget(), 25u);

    gather_world(INDEPENDENT);
    military_plan_begin(0);
    EXPECT_TRUE(gather_attack(0, 1, 2, 4));
    for (uint16_t g : {10, 11}) {
        EXPECT_EQ(busyo[g].order, 1) << g;
        EXPECT_EQ(busyo[g].dest, 2) << g;
        EXPECT_EQ(busyo[g].siro, 1) << g;
    }
    EXPECT_EQ(castle_garrison_filled(1), 2);
    EXPECT_EQ(siro[1].ai_mark, 5);
    EXPECT_EQ(siro[2].ai_mark, 5);
    EXPECT_EQ(military_budget(), 0u);
}

TEST(MilitaryAi, TheWholePlanWritesOrdersAgainstATargetProvince) {
    gather_world(INDEPENDENT);
    daimyo[0].gold = 200;
    daimyo[0].level = 1;   // no defence first: a defended castle gathers nobody this phase
    daimyo[0].ai_target[0] = 0;
    military_plan(0);
    EXPECT_EQ(busyo[10].order, 1);
    EXPECT_EQ(busyo[10].dest, 2);
    EXPECT_EQ(daimyo[0].gold, 200u);   // paid for in the Sakusen, not here
}

TEST(MilitaryAi, SummerCommitsAllTheGold) {
    for (uint8_t season : {SPRING, SUMMER}) {
        gather_world(INDEPENDENT);
        game.season = season;
        military_plan_begin(0);
        EXPECT_EQ(military_budget(), season == SUMMER ? 50u : 25u);
    }
}

TEST(MilitaryAi, ForeignLinksCountRoutesToOtherCastlesOfTheProvince) {
    gather_world(INDEPENDENT);
    // Castles of the province that are Y or house 0's: A -> B (own), B -> Y (is x), B -> T,
    // Y -> B (own).
    EXPECT_EQ(foreign_links(0, 0, 2), 1);
    EXPECT_EQ(foreign_links(0, 0, NO_SIRO), 2);
}

}  // namespace test_military_ai
