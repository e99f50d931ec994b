/*
 * Exercises world_sanitize and state_sanitize, which repair out-of-range values in the world
 * tables and the campaign state in place and return how many values they changed. A field that has
 * a "none" value is reset to it, a list is closed up after its bad entries are dropped, and a
 * field without a "none" value is clamped into range. sanitize_report then lists each repair under
 * the record it was made in. Every test starts from fixture_world, which both sanitizers leave
 * unchanged.
 */
#include "tests/world/fixture.h"
#include "world/invariants.h"
#include "world/sanitize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test_sanitize {

TEST(Sanitize, ValidWorldIsLeftAlone) {
    fixture_world();
    // A count of zero is the contract for a valid world: neither sanitizer changes anything.
    EXPECT_EQ(world_sanitize(), 0);
    EXPECT_EQ(state_sanitize(), 0);
    game.player_house = PLAYER_AUTOPLAY;  // auto-play saves are valid too
    game.year = 1550;
    game.phase = KASSEN;
    EXPECT_EQ(state_sanitize(), 0);
}

TEST(Sanitize, OutOfRangeReferencesBecomeNone) {
    fixture_world();
    busyo[12].siro = 450;
    busyo[12].dest = 0x8000;
    busyo[13].parent = 2000;
    busyo[13].appear_house = 60;
    daimyo[1].members[9] = 2500;
    daimyo[1].head = 4000;
    daimyo[1].allies[1] = 77;
    doku[7] = 2001;
    kuni[3].neighbors[2] = 67;
    kuni[3].ruler = 64;
    siro[2].route[4] = 400;
    history.heads[3][1] = 9999;
    // Twelve fields are damaged above and each yields exactly one repair, so the count must be 12.
    EXPECT_EQ(world_sanitize(), 12);
    EXPECT_EQ(busyo[12].siro, NO_SIRO);
    EXPECT_EQ(busyo[12].dest, NO_SIRO);
    EXPECT_EQ(busyo[13].parent, NO_BUSYO);
    EXPECT_EQ(busyo[13].appear_house, NO_HOUSE);
    EXPECT_EQ(daimyo[1].members[9], NO_BUSYO);
    EXPECT_EQ(daimyo[1].head, NO_BUSYO);
    EXPECT_EQ(daimyo[1].allies[1], NO_HOUSE);
    EXPECT_EQ(doku[7], NO_BUSYO);
    EXPECT_EQ(kuni[3].neighbors[2], NO_KUNI);
    EXPECT_EQ(kuni[3].ruler, NO_HOUSE);
    EXPECT_EQ(siro[2].route[4], NO_SIRO);
    EXPECT_EQ(history.heads[3][1], NO_BUSYO);
}

TEST(Sanitize, BadListEntriesAreDroppedAndTheListClosesUp) {
    fixture_world();
    // Castle 4 (independent): (255,0) (255,1); a bad house and a slot past Doku come in.
    siro[4].garrison[0] = {70, 3};
    siro[4].garrison[2] = {INDEPENDENT, 254};
    // Only entry 1, the (255,1) pair, survives, and it moves to the front of the list.
    siro[4].garrison[3] = {0, 252};  // houses never use member slots 252, 253
    world_sanitize();
    EXPECT_EQ(siro[4].garrison[0].house, INDEPENDENT);
    EXPECT_EQ(siro[4].garrison[0].slot, 1);
    for (int i = 1; i < GARRISON_SIZE; ++i) EXPECT_EQ(siro[4].garrison[i].slot, NO_SLOT) << i;
    EXPECT_EQ(siro[4].holder, 1);  // the new leading slot
}

TEST(Sanitize, FieldsWithoutNoneAreClampedIntoRange) {
    fixture_world();
    siro[3].kuni = 90;
    siro[5].owner = 61;
    siro[0].holder = 200;  // an owned castle's holder is its owner
    kuni[2].region = 10;
    kuni[1].siro_first = 9;
    kuni[1].siro_last = 3;    // backwards
    kuni[0].siro_last = 1000;  // past the table, and far too long
    daimyo[0].level = 9;
    daimyo[0].gold = 65535;
    busyo[10].soldiers = 60;
    busyo[11].muskets = 99;
    std::memset(busyo[12].name, 'A', sizeof busyo[12].name);
    std::memset(kuni[2].name, 'B', sizeof kuni[2].name);
    world_sanitize();
    // Clamping traced: the out-of-range kuni falls to 0 and the owner to INDEPENDENT. The
    // backwards first/last pair collapses onto the last value, 3, and the oversized range is cut
    // to KUNI_SIRO_MAX entries starting at 0.
    EXPECT_EQ(siro[3].kuni, 0);
    EXPECT_EQ(siro[5].owner, INDEPENDENT);
    EXPECT_EQ(siro[0].holder, 0);
    EXPECT_EQ(kuni[2].region, 0);
    EXPECT_EQ(kuni[1].siro_first, 3);
    EXPECT_EQ(kuni[1].siro_last, 3);
    EXPECT_EQ(kuni[0].siro_first, 0);
    EXPECT_EQ(kuni[0].siro_last, KUNI_SIRO_MAX - 1);
    // Level 9 clamps to 4, gold and soldiers clamp to their maximums, and muskets are brought down
    // to the general's soldiers.
    EXPECT_EQ(daimyo[0].level, 4);
    EXPECT_EQ(daimyo[0].gold, GOLD_MAX);
    EXPECT_EQ(busyo[10].soldiers, SOLDIERS_MAX);
    EXPECT_EQ(busyo[11].muskets, busyo[11].soldiers);
    // A name filled with no terminator gets its last byte zeroed, and the text before that byte is
    // kept.
    EXPECT_EQ(busyo[12].name[sizeof busyo[12].name - 1], 0);
    EXPECT_EQ(busyo[12].name[0], 'A');
    EXPECT_EQ(kuni[2].name[sizeof kuni[2].name - 1], 0);
}

TEST(Sanitize, CampaignState) {
    fixture_world();
    game.season = 4;
    game.phase = 5;
    game.player_house = 60;
    game.cur_kuni = 67;
    game.year = 2559;
    game.house_order[10] = game.house_order[11];
    game.doku_order[0] = 254;
    // Seven values are wrong (season, phase, player house, current province, year and both
    // orders), and each gets one repair.
    EXPECT_EQ(state_sanitize(), 7);
    EXPECT_EQ(game.season, SPRING);
    EXPECT_EQ(game.phase, KOUSIN);
    EXPECT_EQ(game.player_house, 0);
    EXPECT_EQ(game.cur_kuni, NO_KUNI);
    // A year of 2559 comes back as 1622 after the repair.
    EXPECT_EQ(game.year, 1622);
    // state_check must find nothing left to report once the repairs are made.
    EXPECT_EQ(state_check(nullptr, 0), 0);
}

}  // namespace test_sanitize

namespace test_sanitize {

// Each repair names the record it was made in: the independent's slot, the history's year,
// the state value by name.
TEST(Sanitize, RepairsNameTheirRecord) {
    fixture_world();
    doku[66] = 3000;
    history.heads[9][2] = 2500;
    EXPECT_EQ(world_sanitize(), 2);
    std::string report = sanitize_report();
    // The report prints each replacement value as 65535 and labels history rows by year, so row 9
    // appears as turn 1560.
    EXPECT_NE(report.find("doku 66: 3000 -> 65535\n"), std::string::npos) << report;
    EXPECT_NE(report.find("turn 1560: 2500 -> 65535\n"), std::string::npos) << report;

    game.season = 9;
    game.house_order[0] = game.house_order[1];
    EXPECT_EQ(state_sanitize(), 2);
    report = sanitize_report();
    // State repairs are listed under the value's name. The repeated house order entry is reported
    // for the order as a whole, not by position.
    EXPECT_NE(report.find("season: 9 -> 0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("house order: not an order of them all"), std::string::npos) << report;
}

}  // namespace test_sanitize
