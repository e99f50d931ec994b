// The rules of the season update on the small fixture world.
#include "battle/forces.h"
#include "campaign/autoplay.h"
#include "campaign/event_notes.h"
#include "campaign/season_rules.h"
#include "runtime/random.h"
#include "tests/world/fixture.h"
#include "world/bookkeeping.h"
#include "world/busyo_drop.h"
#include "world/invariants.h"
#include "world/queries.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace test_season_rules {

// Each test starts from the fixture world with no pending notes, a fixed random seed, house 0 as
// player, autoplay off and no saved player, so random draws repeat from run to run.
class Season : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_world();
        notes_clear();
        rand_seed_set(12345);
        game.player_house = 0;
        auto_play = false;
        saved_player = SAVED_PLAYER_NONE;
    }
    void expect_world_ok() {
        char report[2048];
        EXPECT_EQ(world_check(report, sizeof report), 0) << report;
    }
};

TEST(Growth, SmallerStepFromExactlyHalfTheMaximum) {
    // growth_value steps by max * 3 / 200 below half the maximum and by max * 3 / 400 from half
    // up, never by less than 1, and never past the maximum.
    struct Case {
        unsigned value, max, expect;
    } cases[] = {
        {199, 400, 205},  // below half: 400 * 3 / 200 = 6
        {200, 400, 203},  // exactly half: 400 * 3 / 400 = 3
        {399, 400, 400},  // capped at the maximum
        {5, 20, 6},       // steps of 0 still grow by 1
        {20, 20, 20},
    };
    for (const Case& c : cases) EXPECT_EQ(growth_value(c.value, c.max), c.expect) << c.value << "/" << c.max;
}

TEST(SeasonAdvance, WinterTurnsIntoTheNextYearsSpring) {
    // Only the calendar matters here, so the bare cleared fixture is enough.
    fixture_clear();
    game.year = 1550;
    game.season = WINTER;
    season_advance();
    EXPECT_EQ(game.year, 1551);
    EXPECT_EQ(game.season, SPRING);
    season_advance();
    EXPECT_EQ(game.season, SUMMER);
}

TEST_F(Season, NoDeathsIn1551) {
    for (int g : {10, 11, 12}) busyo[g].age = 90;
    game.year = 1551;
    // Two hundred calls at age 90 give no note and leave the age untouched, so nothing at all
    // happens in 1551.
    for (int i = 0; i < 200; ++i) deaths();
    EXPECT_EQ(notes_pending(), 0);
    EXPECT_EQ(busyo[11].age, 90);
}

TEST_F(Season, AGeneralOf51DiesWithTwoPercentAndOneOf50Never) {
    game.year = 1552;
    busyo[12].age = 50;
    int died = 0;
    const int trials = 6000;
    // General 11, his slot 1 in house 0 and castle 0 are saved and restored before each trial,
    // since a death changes all three.
    Busyo keep = busyo[11];
    uint16_t keep_slot = daimyo[0].members[1];
    Siro keep_castle = siro[0];
    for (int i = 0; i < trials; ++i) {
        busyo[11] = keep;
        busyo[11].age = 51;
        daimyo[0].members[1] = keep_slot;
        siro[0] = keep_castle;
        notes_clear();
        deaths();
        if (notes_pending() > 0) ++died;
        // Any death or replacement would change general 12's record, so his age staying 50 shows
        // that age 50 is never picked.
        ASSERT_EQ(busyo[12].age, 50);
    }
    // 6000 trials at a 2% chance give about 120 deaths; the bounds 1.2% and 3% leave room for
    // chance.
    double rate = (double)died / trials;
    EXPECT_GT(rate, 0.012);
    EXPECT_LT(rate, 0.03);
}

TEST_F(Season, ASuccessorTakesTheDeadGeneralsRecordAndTheFamilyListMoves) {
    game.year = 1560;
    // Donors are drawn among records 0..499 of rank 0: give them names.
    for (int g = 0; g < 500; ++g)
        if (busyo[g].name[0] == 0) std::snprintf(busyo[g].name, sizeof busyo[g].name, "Fam%03dG%04d", g, g);
    // General 12 is made a family member aged 80 in family slot 1, between 10 and 11.
    busyo[12].rank = RANK_FAMILY;
    busyo[12].age = 80;
    for (int i = 0; i < FAMILY_COUNT; ++i) daimyo[0].family[i] = NO_BUSYO;
    daimyo[0].family[0] = 10;
    daimyo[0].family[1] = 12;
    daimyo[0].family[2] = 11;
    bool replaced = false;
    Busyo keep = busyo[12];
    Daimyo keep_house = daimyo[0];
    Siro keep_castle = siro[1];
    for (int i = 0; i < 5000 && !replaced; ++i) {
        busyo[12] = keep;
        daimyo[0] = keep_house;
        siro[1] = keep_castle;
        notes_clear();
        deaths();
        // A replacement is recognised as general 12 still in a castle but younger than 40; the
        // state is restored each trial until one happens or 5000 trials pass.
        replaced = busyo[12].siro != NO_SIRO && busyo[12].age < 40;
    }
    ASSERT_TRUE(replaced);
    // The replaced member leaves his place in the family list and goes to its end: 10, 12, 11
    // becomes 10, 11, 12.
    EXPECT_EQ(daimyo[0].family[0], 10);
    EXPECT_EQ(daimyo[0].family[1], 11);
    EXPECT_EQ(daimyo[0].family[2], 12);
    EXPECT_GE(busyo[12].loyalty, 4);
    EXPECT_LE(busyo[12].loyalty, 10);
    expect_world_ok();
}

TEST_F(Season, UpkeepDeficitMetByCastlesLeavesTheSurplus) {
    daimyo[0].level = 1;
    // The cost must exceed 1 so that cost - 1 gold is a real deficit of exactly 1.
    unsigned cost = upkeep_cost(0);
    ASSERT_GT(cost, 1u);
    daimyo[0].gold = (uint16_t)(cost - 1);
    upkeep_pay(0);
    // Castles 0 (3), 3 (2) and 5 (4) give up one level each: the deficit 1 becomes a surplus 5.
    EXPECT_EQ(daimyo[0].gold, 5);
    EXPECT_EQ(siro[0].level, 2);
    // Castle 1 gives up no level.
    EXPECT_EQ(siro[1].level, 1);
    EXPECT_EQ(siro[3].level, 1);
    EXPECT_EQ(siro[5].level, 3);
}

TEST_F(Season, UpkeepThatCannotBePaidLeavesNothingAndNeverWraps) {
    daimyo[0].level = 3;
    daimyo[0].prestige = 20;
    daimyo[0].koku = 5000;
    daimyo[0].gold = 10;
    for (int g : {10, 11, 12, 13, 14}) {
        busyo[g].stipend = 9;
        // Muskets equal to soldiers make any cut in soldiers force a matching cut in muskets,
        // which the later check catches.
        busyo[g].muskets = busyo[g].soldiers;
    }
    upkeep_pay(0);
    // Gold ends at 0 rather than wrapping around to a large unsigned value.
    EXPECT_EQ(daimyo[0].gold, 0);
    for (int c : {0, 1, 3, 5}) EXPECT_EQ(siro[c].level, 1);
    for (int g : {10, 11, 12, 13, 14}) {
        EXPECT_LE(busyo[g].soldiers, 2);
        EXPECT_LE(busyo[g].muskets, busyo[g].soldiers);
        EXPECT_EQ(busyo[g].stipend, 1);
    }
    // A house that can pay simply pays.
    daimyo[1].gold = 60000;
    // The cost is taken before paying, so the check expects exactly that amount gone.
    unsigned cost = upkeep_cost(1);
    upkeep_pay(1);
    EXPECT_EQ(daimyo[1].gold, 60000 - cost);
}

TEST_F(Season, PromotionsGoOneLevelFromTheLevelHeldBefore) {
    // House 0 rules 北近江 fully (max control 100) and is large.
    daimyo[0].level = 1;
    daimyo[0].koku = 1200;
    // promote gets the level held before the update; a second call still passing 1 finds the house
    // already one level higher and returns 0.
    EXPECT_EQ(promote(0, 1), 2);
    EXPECT_EQ(daimyo[0].level, 2);
    EXPECT_EQ(promote(0, 1), 0);  // same update: no second step
    EXPECT_EQ(daimyo[0].level, 2);
    // A level 2 house below 80% control anywhere but with 1000 koku rises to level 3.
    daimyo[1].level = 2;
    daimyo[1].koku = 1000;
    // The rise of house 1 to level 3 must therefore come without 80% control in any province.
    ASSERT_LT(max_control(1), 80);
    EXPECT_EQ(promote(1, 2), 3);
    // Level 0 to 1 needs half of a province and tells nothing.
    daimyo[0].level = 0;
    // The return 0 means no step is reported, though the level still moves to 1.
    EXPECT_EQ(promote(0, 0), 0);
    EXPECT_EQ(daimyo[0].level, 1);
}

TEST_F(Season, TheHouseOrderStaysAPermutation) {
    house_order_shuffle();
    uint8_t sorted[HOUSE_COUNT];
    std::memcpy(sorted, game.house_order, sizeof sorted);
    std::sort(sorted, sorted + HOUSE_COUNT);
    // Sorting the shuffled order must give 0 .. HOUSE_COUNT - 1, so every house appears exactly
    // once.
    for (int i = 0; i < HOUSE_COUNT; ++i) EXPECT_EQ(sorted[i], i);
}

TEST_F(Season, SuccessionTakesTheFirstFamilyMemberAndEndsAlliances) {
    for (int i = 0; i < FAMILY_COUNT; ++i) daimyo[0].family[i] = NO_BUSYO;
    daimyo[0].family[0] = 10;
    daimyo[0].family[1] = 13;
    daimyo[0].family[2] = 11;
    busyo[13].rank = RANK_FAMILY;
    // The head dies and leaves the house.
    busyo_remove(0, member_slot_of(0, 10), 0);
    // The world must already be consistent after the head's removal, before succession runs.
    expect_world_ok();
    succession(0);
    // With 10 gone, 13 is the first family member left in the list.
    EXPECT_EQ(daimyo[0].head, 13);
    EXPECT_EQ(busyo[13].rank, RANK_FAMILY);
    EXPECT_EQ(busyo[13].loyalty, 0);
    EXPECT_EQ(notes_pending(), 1);
    EXPECT_EQ(note_at(0)->event, 18);
    EXPECT_EQ(daimyo[0].allies[0], NO_HOUSE);
    EXPECT_EQ(daimyo[1].allies[0], NO_HOUSE);
    // The alliance is cleared on both sides, including house 1's terms.
    EXPECT_EQ(daimyo[1].ally_terms[0], 0);
}

TEST_F(Season, AHeadNotInTheFamilyListIsDemotedForAListedMember) {
    for (int i = 0; i < FAMILY_COUNT; ++i) daimyo[0].family[i] = NO_BUSYO;
    daimyo[0].family[0] = 12;
    succession(0);
    EXPECT_EQ(daimyo[0].head, 12);
    // The former head stays in the house as a vassal with loyalty 6 to 10.
    EXPECT_EQ(busyo[10].rank, RANK_VASSAL);
    EXPECT_GE(busyo[10].loyalty, 6);
    EXPECT_LE(busyo[10].loyalty, 10);
}

TEST_F(Season, WithoutFamilyTheAblestMemberSeizesPower) {
    for (int i = 0; i < FAMILY_COUNT; ++i) daimyo[0].family[i] = NO_BUSYO;
    // With the head ranked as a vassal and no family, the general of highest military, 13 at 15,
    // takes over.
    busyo[10].rank = RANK_VASSAL;  // the head counts as absent
    busyo[13].military = 15;
    succession(0);
    EXPECT_EQ(daimyo[0].head, 13);
    ASSERT_EQ(notes_pending(), 1);
    // "実権を握りました": the new head was a vassal.
    EXPECT_NE(std::strstr(note_at(0)->text, "\x8E\xC0\x8C\xA0"), nullptr);
}

TEST_F(Season, AHeadInPlaceKeepsHisHouse) {
    for (int i = 0; i < FAMILY_COUNT; ++i) daimyo[0].family[i] = NO_BUSYO;
    daimyo[0].family[0] = 10;
    daimyo[0].family[1] = 11;
    succession(0);
    EXPECT_EQ(daimyo[0].head, 10);
    EXPECT_EQ(notes_pending(), 0);
    // An unchanged head keeps the house's alliances.
    EXPECT_EQ(daimyo[0].allies[0], 1);
}

TEST_F(Season, TheShogunsPartySettlesInTheHeadsProvinceFirst) {
    game.year = 1566;
    // Clearing every house's negotiated flag makes each one a candidate again.
    for (int h = 0; h < HOUSE_COUNT; ++h) daimyo[h].negotiated = 0;
    daimyo[0].koku = 1500;
    daimyo[1].koku = 1200;
    daimyo[0].gold = 3000;
    daimyo[0].prestige = 16;
    for (int g = 40; g < 45; ++g) {
        busyo[g].appear_year = APPEAR_SHOGUN_PARTY;
        std::snprintf(busyo[g].name, sizeof busyo[g].name, "Shogun%d", g);
    }
    uint8_t c = shogun_candidate();
    ASSERT_EQ(c, 0);
    // Being named a candidate marks the house as negotiated.
    EXPECT_EQ(daimyo[0].negotiated, 1);
    EXPECT_FALSE(shogun_accepts(0));  // prestige 16, gold below 5000, province 26 not ruled
    daimyo[0].gold = 6000;
    EXPECT_TRUE(shogun_accepts(0));
    shogun_accept(0);
    // Accepting adds 3 prestige (16 to 19) and costs 3000 gold (6000 to 3000).
    EXPECT_EQ(daimyo[0].prestige, 19);
    EXPECT_EQ(daimyo[0].gold, 3000);
    // Castle 0 holds the head and one more, castle 1 one: the head's castle fills first.
    EXPECT_EQ(busyo[40].siro, 0);
    EXPECT_EQ(busyo[41].siro, 0);
    EXPECT_EQ(busyo[42].siro, 0);
    EXPECT_EQ(busyo[43].siro, 0);
    EXPECT_EQ(busyo[44].siro, 1);
    for (int g = 40; g < 45; ++g) EXPECT_EQ(busyo[g].appear_year, 66);
    expect_world_ok();
    // The next candidate is house 1; then nobody is left.
    EXPECT_EQ(shogun_candidate(), 1);
    // Both houses are now marked negotiated, so no candidate is left.
    EXPECT_EQ(shogun_candidate(), NO_HOUSE);
}

TEST_F(Season, APlayersNewcomerIsAskedAndAComputersJoins) {
    game.year = 1560;
    busyo[50].appear_year = 55;
    busyo[50].appear_house = 0;
    busyo[50].military = 3;
    std::snprintf(busyo[50].name, sizeof busyo[50].name, "New50");
    Appearance a{};
    int g = BUSYO_COUNT;
    // appearance_next returns BUSYO_COUNT when nobody appears, so it is called up to 100 times
    // until general 50 comes.
    for (int i = 0; i < 100 && g == BUSYO_COUNT; ++i) g = appearance_next(0, &a);
    ASSERT_EQ(g, 50);
    EXPECT_EQ(a.kind, APPEAR_ASK);
    EXPECT_EQ(a.house, 0);
    EXPECT_EQ(a.castle, 0);  // the head's castle has room
    game.player_house = 1;
    g = BUSYO_COUNT;
    for (int i = 0; i < 100 && g == BUSYO_COUNT; ++i) g = appearance_next(0, &a);
    // Once house 0 is no longer the player's, the same newcomer joins without being asked.
    EXPECT_EQ(a.kind, APPEAR_JOIN);
    appearance_join(a);
    EXPECT_EQ(busyo[50].siro, 0);
    EXPECT_NE(member_slot_of(0, 50), NO_SLOT);
    expect_world_ok();
}

TEST_F(Season, ClosingKeepsCapsAndCommandPointsBounded) {
    daimyo[0].cp = 200;
    game.year = 1551;
    season_closing();
    unsigned gain = cp_gain(0);
    // The 200 points set before do not carry over: the house ends at 13/10 of one cp_gain.
    EXPECT_EQ(daimyo[0].cp, gain * 13 / 10);
    for (int h = 0; h < 2; ++h) {
        EXPECT_EQ(daimyo[h].musket_rate, 5);
        EXPECT_EQ(daimyo[h].musket_supply, 1);
    }
    game.year = 1600;
    musket_rates();
    // By 1600 house 0's musket rate has fallen from 5 to 1.
    EXPECT_EQ(daimyo[0].musket_rate, 1);
    expect_world_ok();
}

}  // namespace test_season_rules
