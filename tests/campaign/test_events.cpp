// The seasonal events on the small fixture world: marks across seasons, chances that depend
// on the date or the player's level, and the paths that hand castles to independents.
#include "battle/forces.h"
#include "campaign/autoplay.h"
#include "campaign/event_notes.h"
#include "campaign/events.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "tests/world/fixture.h"
#include "world/invariants.h"
#include "world/queries.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Events : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_world();
        notes_clear();
        rand_seed_set(777);
        game.player_house = 0;
        auto_play = false;
        saved_player = SAVED_PLAYER_NONE;
        event_lists_resolve();
    }
    void expect_world_ok() {
        char report[2048];
        EXPECT_EQ(world_check(report, sizeof report), 0) << report;
    }
};

TEST(ForeignShip, ChanceByDecade) {
    struct Case {
        int year, percent;
    } cases[] = {{1551, 0}, {1559, 0}, {1560, 1}, {1575, 2}, {1599, 4}, {1600, 5}, {1620, 5}};
    for (const Case& c : cases) EXPECT_EQ(foreign_ship_chance(c.year), c.percent) << c.year;
}

TEST_F(Events, FamineStrikesOnlyProvincesOfABadHarvest) {
    int famines = 0;
    for (int i = 0; i < 200; ++i) {
        fixture_world();
        game.season = WINTER;
        kuni[1].event = 6;  // bad harvest in autumn
        kuni[1].region = 5;  // outside the north: 25%
        notes_clear();
        ev_famine();
        EXPECT_NE(kuni[0].event, 9);
        EXPECT_NE(kuni[2].event, 9);
        if (kuni[1].event == 9) {
            ++famines;
            EXPECT_LT(kuni[1].koku, 300);
            EXPECT_GE(kuni[1].sentiment, 1);
        }
    }
    EXPECT_GT(famines, 20);   // 25% of 200
    EXPECT_LT(famines, 90);
}

TEST_F(Events, TheBadHarvestMarkLastsUntilSpring) {
    kuni[1].event = 6;
    kuni[2].event = 3;
    game.season = WINTER;
    ev_harvest();
    EXPECT_EQ(kuni[1].event, 6);
    EXPECT_EQ(kuni[2].event, EVENT_NONE);
    game.season = SPRING;
    ev_harvest();
    EXPECT_EQ(kuni[1].event, EVENT_NONE);
}

TEST_F(Events, ABadYearNeverRaisesGoldNorTakesItBelowZero) {
    game.season = AUTUMN;
    int bad_years = 0;
    for (int i = 0; i < 300; ++i) {
        daimyo[0].gold = (uint16_t)(i % 3 == 0 ? 0 : 5);
        daimyo[1].gold = 800;
        for (int k = 0; k < KUNI_COUNT; ++k) kuni[k].event = EVENT_NONE;
        notes_clear();
        uint16_t before0 = daimyo[0].gold, before1 = daimyo[1].gold;
        ev_harvest();
        bool bad = false;
        for (int k = 0; k < KUNI_COUNT; ++k) bad |= kuni[k].event == 6;
        if (!bad) continue;
        ++bad_years;
        EXPECT_LE(daimyo[0].gold, before0);
        EXPECT_LE(daimyo[1].gold, before1);
    }
    EXPECT_GT(bad_years, 0);
}

TEST_F(Events, UprisingsWaitUntilThePlayerIsADaimyo) {
    kuni[0].sentiment = 0;
    kuni[0].ruler = 0;
    kuni[2].ruler = 0;
    kuni[2].sentiment = 0;
    daimyo[0].level = 1;
    for (int i = 0; i < 300; ++i) {
        ev_peasant_uprising();
        ev_religious_uprising();
    }
    EXPECT_EQ(notes_pending(), 0);
    EXPECT_EQ(kuni[0].koku, 300);
    daimyo[0].level = 2;
    for (int i = 0; i < 300 && notes_pending() == 0; ++i) ev_peasant_uprising();
    EXPECT_GT(notes_pending(), 0);
    EXPECT_LT(kuni[0].koku, 300);
    for (int c = 0; c < 2; ++c) EXPECT_GE(siro[c].level, 1);
}

TEST_F(Events, AReligiousBandTakesAnEmptyCastle) {
    // 加賀 (province 2) is on the uprising list; its one castle has lost its garrison.
    daimyo[0].level = 2;
    kuni[2].ruler = 0;
    kuni[2].sentiment = 0;
    busyo_remove(0, member_slot_of(0, 14), 5);
    bool taken = false;
    for (int i = 0; i < 400 && !taken; ++i) {
        notes_clear();
        ev_religious_uprising();
        taken = siro[5].owner == INDEPENDENT;
    }
    ASSERT_TRUE(taken);
    uint8_t slot = siro[5].holder;
    ASSERT_LT(slot, DOKU_COUNT);
    uint16_t band = doku[slot];
    ASSERT_LT(band, BUSYO_COUNT);
    EXPECT_EQ(busyo[band].siro, 5);
    EXPECT_EQ(busyo[band].rank, RANK_BAND_LEADER);
    EXPECT_EQ(std::strncmp(busyo[band].name, sj("  一向一揆  "), 12), 0);
    EXPECT_LE(busyo[band].soldiers, SOLDIERS_MAX);
    EXPECT_LE(busyo[band].muskets, busyo[band].soldiers);
    expect_world_ok();
}

TEST_F(Events, ARebelTakesAnEmptyCastleOfTheRichestProvince) {
    daimyo[0].level = 2;
    kuni[0].ruler = 0;
    kuni[2].ruler = 0;
    kuni[0].koku = kuni[0].koku_max = 500;  // the richest province of house 0
    busyo_remove(0, member_slot_of(0, 12), 1);
    for (int g : {11, 13, 14}) busyo[g].loyalty = 1;
    bool rebelled = false;
    for (int i = 0; i < 2000 && !rebelled; ++i) {
        notes_clear();
        ev_rebellion();
        rebelled = siro[1].owner == INDEPENDENT;
    }
    ASSERT_TRUE(rebelled);
    uint16_t rebel = doku[siro[1].holder];
    ASSERT_LT(rebel, BUSYO_COUNT);
    EXPECT_EQ(member_slot_of(0, rebel), NO_SLOT);
    EXPECT_EQ(busyo[rebel].siro, 1);
    EXPECT_NE(rebel, 10);  // the head is family, never a rebel
    ASSERT_EQ(notes_pending(), 1);
    EXPECT_EQ(note_at(0)->event, 17);
    expect_world_ok();
}

TEST_F(Events, AnIndependentSubmitsToADaimyoOfItsProvince) {
    // 南近江 (province 1): the independent generals 30 and 31 stand in castle 4.
    daimyo[0].level = 2;
    busyo[30].military = 6;
    bool submitted = false;
    for (int i = 0; i < 3000 && !submitted; ++i) {
        notes_clear();
        ev_submission();
        submitted = member_slot_of(0, 30) != NO_SLOT;
    }
    ASSERT_TRUE(submitted);
    EXPECT_EQ(busyo[30].siro, 3);
    EXPECT_GE(busyo[30].loyalty, 4);
    EXPECT_LE(busyo[30].loyalty, 8);
    EXPECT_EQ(busyo[30].stipend, (6 + 5 + 10) / 2);
    EXPECT_EQ(siro[4].holder, siro[4].garrison[0].slot);
    expect_world_ok();
}

TEST_F(Events, CastlesAtLevelOneKeepItThroughEarthquakesAndTyphoons) {
    for (int c = 0; c < SIRO_SLOTS; ++c) siro[c].level = 1;
    game.season = SUMMER;
    for (int i = 0; i < 400; ++i) {
        ev_earthquake();
        ev_typhoon();
    }
    for (int c = 0; c < SIRO_COUNT; ++c) ASSERT_EQ(siro[c].level, 1) << c;
}

TEST_F(Events, TheCourtGivesTitlesByPrestige) {
    char title[32];
    daimyo[0].prestige = 10;
    court_title_for(0, title, sizeof title);
    EXPECT_STREQ(title, court_titles[0]);
    daimyo[0].prestige = 19;
    court_title_for(0, title, sizeof title);
    EXPECT_STREQ(title, court_titles[9]);
    // Below 10: the head's province without its leading blank, and 守護.
    daimyo[0].prestige = 3;
    daimyo[0].head = 14;  // stands in castle 5 of " 加賀"
    court_title_for(0, title, sizeof title);
    EXPECT_STREQ(title, (std::string(sj("加賀")) + sj("守護")).c_str());
}

TEST_F(Events, TheCleanUpBringsProvincesBackIntoRange) {
    kuni[0].koku = 400;
    kuni[1].koku = 0;
    kuni[1].town = 0;
    ev_clean_up();
    EXPECT_EQ(kuni[0].koku, 300);
    EXPECT_EQ(kuni[1].koku, 1);
    EXPECT_EQ(kuni[1].town, 1);
    EXPECT_EQ(siro[2].allied_mark, 1);  // house 1 is the player's ally
    EXPECT_EQ(siro[0].allied_mark, 0);
}

}  // namespace
