// A general's death and capture on the small fixture world.
#include "battle/forces.h"
#include "tests/world/fixture.h"
#include "world/busyo_drop.h"
#include "world/dev_report.h"
#include "world/invariants.h"
#include "world/queries.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_forces {

// Runs the whole-world consistency check into a 2048-byte buffer and expects zero failures,
// streaming the report text so a failing invariant is named in the test output.
void expect_world_ok() {
    char report[2048];
    EXPECT_EQ(world_check(report, sizeof report), 0) << report;
}

TEST(Forces, ARemovedGeneralLeavesEverythingForGood) {
    fixture_world();
    // busyo_remove takes the house, the member slot and the castle, so the slot of general 11 in
    // house 0 is looked up first.
    uint8_t slot = member_slot_of(0, 11);
    busyo_remove(0, slot, 0);
    EXPECT_EQ(daimyo[0].members[slot], NO_BUSYO);
    EXPECT_EQ(busyo[11].siro, NO_SIRO);
    EXPECT_EQ(busyo[11].soldiers, 0);
    EXPECT_EQ(busyo[11].appear_year, APPEAR_NEVER);
    // garrison_entry_of gives 255 once the general is in no castle's garrison.
    EXPECT_EQ(garrison_entry_of(11), 255);
    EXPECT_EQ(siro[0].garrison[1].slot, NO_SLOT);
    expect_world_ok();
    // An independent: its slot frees and the castle's holder follows the next in line.
    busyo_remove(INDEPENDENT, 0, 4);
    // Castle 4 had the independents in garrison slots 0 and 1, so removing slot 0 hands the holder
    // role to 1.
    EXPECT_EQ(doku[0], NO_BUSYO);
    EXPECT_EQ(siro[4].holder, 1);
    expect_world_ok();
}

TEST(Forces, ACapturedGeneralJoinsAndWaitsAmongTheAttackers) {
    fixture_world();
    busyo[30].military = 4;
    // With military 4 the expected stipend below works out to 19 / 2 = 9 under integer division.
    ASSERT_TRUE(busyo_capture(30, 0, 4));
    uint8_t slot = member_slot_of(0, 30);
    ASSERT_NE(slot, NO_SLOT);
    EXPECT_EQ(doku[0], NO_BUSYO);
    // The captured general is counted in castle 4 as the first attacker entry, under his new
    // member slot in house 0.
    EXPECT_EQ(siro[4].attackers[0].house, 0);
    EXPECT_EQ(siro[4].attackers[0].slot, slot);
    EXPECT_EQ(siro[4].garrison[0].slot, 1);  // the other independent stays
    EXPECT_GE(busyo[30].loyalty, 4);
    EXPECT_LE(busyo[30].loyalty, 8);
    EXPECT_EQ(busyo[30].stipend, (4 + 5 + 10) / 2);
}

TEST(Forces, NoCaptureIntoAFullHouse) {
    fixture_world();
    // Marks every free member slot of house 0 with a distinct value from 1000 up, so the house has
    // no room left.
    for (int s = 0; s < MEMBER_USED; ++s)
        if (daimyo[0].members[s] == NO_BUSYO) daimyo[0].members[s] = (uint16_t)(1000 + s);
    Siro before = siro[4];
    EXPECT_FALSE(busyo_capture(30, 0, 4));
    // A refused capture must leave castle 4 unchanged byte for byte, so the whole Siro is
    // compared.
    EXPECT_EQ(std::memcmp(&before, &siro[4], sizeof before), 0);
    EXPECT_EQ(doku[0], 30);
    EXPECT_NE(std::strstr(world_report_last(), "add_busyo_error"), nullptr);
    // Nor of a general who is not in that castle.
    fixture_world();
    EXPECT_FALSE(busyo_capture(32, 0, 4));
    EXPECT_EQ(doku[2], 32);
}

}  // namespace test_forces
