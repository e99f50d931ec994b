// The seasonal events on the small fixture world: marks across seasons, chances that depend
// on the date or the player's level, and the paths that hand castles to independents.
#include "battle/forces.h"
#include "campaign/autoplay.h"
#include "campaign/event_notes.h"
#include "campaign/events.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/text.h"
#include "runtime/harness.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "tests/platform/sheet_fixture.h"
#include "tests/world/fixture.h"
#include "world/busyo_drop.h"
#include "world/invariants.h"
#include "world/queries.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace test_events {

class Events : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_world();
        notes_clear();
        // A fixed seed makes every probabilistic test repeat the same draws.
        rand_seed_set(777);
        game.player_house = 0;
        auto_play = false;
        saved_player = SAVED_PLAYER_NONE;
        // The event lists are resolved against the world just built.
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
    // The cases pin the chance at each decade's edge: 0 before 1560 and 5 from 1600 on.
    for (const Case& c : cases) EXPECT_EQ(foreign_ship_chance(c.year), c.percent) << c.year;
}

TEST_F(Events, FamineStrikesOnlyProvincesOfABadHarvest) {
    int famines = 0;
    // Each pass rebuilds the world, so a famine's losses never pile up from one try to the next.
    for (int i = 0; i < 200; ++i) {
        fixture_world();
        game.season = WINTER;
        kuni[1].event = 6;  // bad harvest in autumn
        kuni[1].region = 5;  // outside the north: 25%
        notes_clear();
        ev_famine();
        // Provinces without the bad-harvest mark 6 never get the famine mark 9.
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
    // In winter the bad-harvest mark 6 stays while other marks such as 3 are cleared. Spring
    // clears it too.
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
        // Gold is a uint16_t. Starting a third of the tries at 0 means any fall below zero would
        // wrap to a large value and fail EXPECT_LE.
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
    // At level 1 neither uprising queues a note or touches province 0's koku.
    EXPECT_EQ(notes_pending(), 0);
    EXPECT_EQ(kuni[0].koku, 300);
    daimyo[0].level = 2;
    // At level 2 the loop runs until the first uprising note, which must have cut koku while
    // keeping every castle at level 1 or higher.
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
    // Removing general 14 from castle 5 leaves it with no garrison.
    busyo_remove(0, member_slot_of(0, 14), 5);
    bool taken = false;
    for (int i = 0; i < 400 && !taken; ++i) {
        notes_clear();
        ev_religious_uprising();
        taken = siro[5].owner == INDEPENDENT;
    }
    ASSERT_TRUE(taken);
    // An independent castle's holder is a doku index, which leads to the band's general.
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
    // Removing general 12 empties castle 1, and loyalty 1 makes the other vassals likely rebels.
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
    // The submitted general moves to castle 3 with loyalty 4 to 8 and a stipend of (6 + 5 + 10) /
    // 2 = 10. Castle 4's holder then moves to its first garrison entry.
    EXPECT_EQ(busyo[30].siro, 3);
    EXPECT_GE(busyo[30].loyalty, 4);
    EXPECT_LE(busyo[30].loyalty, 8);
    EXPECT_EQ(busyo[30].stipend, (6 + 5 + 10) / 2);
    EXPECT_EQ(siro[4].holder, siro[4].garrison[0].slot);
    expect_world_ok();
}

TEST_F(Events, CastlesAtLevelOneKeepItThroughEarthquakesAndTyphoons) {
    // Every castle starts at level 1; 400 rounds of both disasters must never take one below it.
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
    // Prestige 10 gives the first title and 19 gives the tenth.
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

TEST_F(Events, AnEpidemicLeavesEveryGeneralThereOneSoldierAtLeast) {
    // Generals of 北近江 (castles 0 and 1) with few soldiers and a full musket count.
    const uint8_t before[] = {0, 1, 2, 50};
    const uint16_t gens[] = {10, 11, 12, 13};
    for (int i = 0; i < 4; ++i) {
        busyo[gens[i]].siro = (uint16_t)(i & 1);
        busyo[gens[i]].soldiers = busyo[gens[i]].muskets = before[i];
    }
    // Runs until province 0 gets the epidemic mark 8. A general with 0 soldiers is raised to 1,
    // none gains soldiers, and muskets never exceed soldiers.
    for (int i = 0; i < 5000 && kuni[0].event != 8; ++i) ev_epidemic();
    ASSERT_EQ(kuni[0].event, 8);
    for (int i = 0; i < 4; ++i) {
        const Busyo& b = busyo[gens[i]];
        EXPECT_GE(b.soldiers, 1) << "had " << (int)before[i];
        EXPECT_LE(b.soldiers, before[i] < 1 ? 1 : before[i]) << "had " << (int)before[i];
        EXPECT_LE(b.muskets, b.soldiers) << "had " << (int)before[i];
    }
    // Its messages stand for the message wait like every other event's.
    ASSERT_GT(notes_pending(), 0);
    for (int n = 0; n < notes_pending(); ++n) EXPECT_EQ(note_at(n)->wait, NOTE_WAIT_MESSAGE) << n;
}

TEST_F(Events, TheCleanUpBringsProvincesBackIntoRange) {
    // Koku 400 is brought down to 300 and zeros are raised to 1. Castle 2 is marked as belonging
    // to the player's ally.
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


// ---- The chain as the player meets it: every routine's messages, each with its wait ----------

void (*const kChain[EVENT_ROUTINES])() = {
    ev_famine,      ev_harvest,    ev_earthquake,      ev_forest_fire,      ev_rain_or_drought, ev_epidemic,
    ev_typhoon,     ev_heavy_snow, ev_peasant_uprising, ev_religious_uprising, ev_mine,         ev_foreign_ship,
    ev_court_envoy, ev_submission, ev_castle_building, ev_rebellion,        ev_clean_up,
};

// The texts of --log lines ("F<frame> <text>"), in order.
std::vector<std::string> logged(const std::string& out) {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == 'F' && line.find(' ') != std::string::npos) v.push_back(line.substr(line.find(' ') + 1));
    return v;
}

int g_chain_done;

// A root level that runs the chain once, with the root flow's prelude (waits, prompts).
void chain_root() {
    // A true return means the prelude used this frame, so the chain waits.
    if (root_prelude()) return;
    step_begin();
    if (step_get() == 1) {
        step_enter();
        event_chain();
        // A false step_leave means the chain is still running; it is entered again on the next
        // frame. Only its end counts in g_chain_done.
        if (!step_leave()) return;
        ++g_chain_done;
        step_next();
    }
}

class EventChain : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a temporary directory with a full sheet set, loads it and opens text
        // output before logging starts.
        dir_ = fixture::temp_dir("event_chain");
        fixture::full_sheet_set(dir_);
        ASSERT_TRUE(fixture::open_pages(dir_));
        ASSERT_TRUE(sheets_load_all());
        text_open();
        harness.log = true;
        message_wait = MESSAGE_WAIT_DEFAULT;
    }
    void TearDown() override {
        harness.log = false;
        display_close(true);
    }
    // The world of a case, the same on every call for one seed.
    void world(const std::function<void()>& prepare, uint32_t seed) {
        // Building the world in a fixed order, then setting the seed last, makes one seed give the
        // same draws in queued and in shown.
        fixture_world();
        notes_clear();
        game.player_house = 0;
        game.sound_on = 0;
        auto_play = false;
        saved_player = SAVED_PLAYER_NONE;
        prepare();
        event_lists_resolve();
        rand_seed_set(seed);
    }
    // The routines alone: what each queues, as --log would print it, and which routines spoke.
    std::vector<std::string> queued(std::vector<int>* speakers) {
        testing::internal::CaptureStdout();
        // Notes are cleared before each routine, so a routine counts as a speaker only for its own
        // notes. They are logged through log_line to match the format shown prints.
        for (int i = 0; i < EVENT_ROUTINES; ++i) {
            notes_clear();
            kChain[i]();
            if (notes_pending()) speakers->push_back(i);
            for (int n = 0; n < notes_pending(); ++n) log_line(note_at(n)->text);
        }
        notes_clear();
        return logged(testing::internal::GetCapturedStdout());
    }
    // The chain through the step machine, one timer tick per frame: what reaches the bar, and
    // the frames each message stood.
    std::vector<std::string> shown(std::vector<int>* frames) {
        step_reset();
        prompt_reset();
        wait_ticks = 0;
        g_chain_done = 0;
        testing::internal::CaptureStdout();
        int f = 0;
        // One loop pass is one frame and one timer tick. frame_count_set stamps the log lines, and
        // the loop stops once the chain has finished or after 200000 frames.
        for (; f < 200000 && !g_chain_done; ++f) {
            frame_count_set(f);
            step_enter();
            chain_root();
            step_leave();
            tick_callback();
        }
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(g_chain_done, 1);
        std::istringstream in(out);
        int last = -1;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] != 'F') continue;
            int at = std::atoi(line.c_str() + 1);
            // Frames a message stood is the gap to the next logged line. The last message is
            // measured to the frame the loop stopped at.
            if (last >= 0) frames->push_back(at - last);
            last = at;
        }
        if (last >= 0) frames->push_back(f - last);
        return logged(out);
    }
    std::string dir_;
};

TEST_F(EventChain, EveryRoutineThatSpeaksIsHeardInOrderForItsWait) {
    struct Case {
        const char* name;
        std::vector<int> routines;  // chain indexes that must speak in the chosen season
        std::function<void()> prepare;
    } cases[] = {
        {"famine and snow", {0, 7}, [] {
             game.season = WINTER;
             for (int k = 0; k < 4; ++k) kuni[k].event = 6;
         }},
        {"epidemic and typhoon", {5, 6}, [] {
             game.season = SUMMER;
             for (int k = 0; k < 4; ++k) kuni[k].region = 9;  // 九州: the typhoon's likeliest
             kuni[0].neighbors[0] = 1;
         }},
        {"foreign ship and court envoy", {11, 12}, [] {
             game.season = SPRING;
             game.year = 1600;
             fixture_kuni(4, "和泉", 304, 304);
             daimyo[0].level = 2;
             daimyo[0].gold = 20000;
             daimyo[0].koku = 500;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first seed on which every routine of the case speaks.
        uint32_t seed = 0;
        std::vector<std::string> expect;
        // Searches seeds from 1 for the first on which every listed routine queues a note, and
        // keeps that run's texts as the expected order.
        for (uint32_t s = 1; s < 5000 && !seed; ++s) {
            world(c.prepare, s);
            std::vector<int> speakers;
            std::vector<std::string> q = queued(&speakers);
            bool all = true;
            for (int r : c.routines)
                all &= std::find(speakers.begin(), speakers.end(), r) != speakers.end();
            if (all) seed = s, expect = q;
        }
        ASSERT_NE(seed, 0u);
        ASSERT_GE(expect.size(), 2u);
        // The same world and seed are rebuilt, so the chain through the step machine should show
        // exactly the texts found above.
        world(c.prepare, seed);
        std::vector<int> frames;
        EXPECT_EQ(shown(&frames), expect) << "seed " << seed;
        // Each message stands for the whole message wait (150 half-ticks: 75 ticks).
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_GE(frames[i], 75) << "message " << i;
    }
}

}  // namespace test_events
