// The selection of a multi-general pick and the border crossing of a move, on a small
// world of three provinces.
#include "commands/pick_state.h"
#include "tests/world/fixture.h"
#include "world/command_checks.h"
#include "world/reach.h"

#include <gtest/gtest.h>

namespace test_pick_state {

// Provinces A (castles 0..2), B (3..4), C (5); the player is house 0 at level 2 with CP and
// gold. Routes 0 - 1 - 2 - 3 - 4 - 5. Generals 100, 101 in castle 0, 102 in castle 1.
// The list rows follow: 100 (5), 101 (5), 102 (7).
struct Selection : ::testing::Test {
    void SetUp() override {
        fixture_clear();
        pick_selection_clear();
        fixture_kuni(0, "A", 0, 2);
        fixture_kuni(1, "B", 3, 4);
        fixture_kuni(2, "C", 5, 5);
        for (int c = 0; c <= 5; ++c) fixture_castle(c, siro[c].kuni, 3, 0);
        fixture_link(0, 1), fixture_link(1, 2), fixture_link(2, 3), fixture_link(3, 4), fixture_link(4, 5);
        game.player_house = 0;
        game.cur_kuni = 0;
        daimyo[0].level = 2;
        daimyo[0].cp = 5;
        daimyo[0].gold = 1000;
        fixture_general(100, 0, 0);
        fixture_general(101, 0, 0);
        fixture_general(102, 0, 1);
        const uint16_t g[] = {100, 101, 102};
        const uint8_t m[] = {5, 5, 7};
        pick_count = 3;
        for (int i = 0; i < 3; ++i) pick_general[i] = g[i], pick_mark[i] = m[i];
    }
};

TEST_F(Selection, TheFirstSelectionSetsTheOriginAndOnlyItsCastleMayJoin) {
    EXPECT_EQ(pick_toggle(0, CMD_MOVE), TOGGLE_SELECTED);
    EXPECT_EQ(pick_mark[0], MARK_SELECTED);
    EXPECT_EQ(selected_count, 1);
    EXPECT_EQ(pick_origin, 0);
    EXPECT_TRUE(reach_has(3));    // rebuilt from the origin, across the border
    EXPECT_FALSE(reach_has(4));
    // A general of another castle is ignored: nothing changes.
    EXPECT_EQ(pick_toggle(2, CMD_MOVE), TOGGLE_IGNORED);
    EXPECT_EQ(pick_mark[2], 7);
    EXPECT_EQ(selected_count, 1);
    EXPECT_EQ(pick_toggle(1, CMD_MOVE), TOGGLE_SELECTED);
    EXPECT_EQ(selected_count, 2);
    EXPECT_EQ(pick_first_selected(), 100);
    pick_selected_chosen();
    EXPECT_EQ(pick_mark[0], MARK_CHOSEN);
    EXPECT_EQ(pick_mark[1], MARK_CHOSEN);
    EXPECT_EQ(pick_mark[2], 7);
}

TEST_F(Selection, DeselectingRestoresTheSavedMarkAndTheLastOneTheOrigin) {
    pick_mark[1] = 13;   // a dark row that the check now lets pass
    EXPECT_EQ(pick_toggle(1, CMD_MOVE), TOGGLE_SELECTED);
    EXPECT_EQ(pick_mark[1], MARK_SELECTED_DARK);
    EXPECT_EQ(pick_toggle(0, CMD_MOVE), TOGGLE_SELECTED);
    EXPECT_EQ(pick_toggle(1, CMD_MOVE), TOGGLE_DESELECTED);
    EXPECT_EQ(pick_mark[1], 13);
    EXPECT_EQ(selected_count, 1);
    EXPECT_EQ(pick_origin, 0);
    EXPECT_EQ(pick_toggle(0, CMD_MOVE), TOGGLE_DESELECTED);
    EXPECT_EQ(pick_mark[0], 5);
    EXPECT_EQ(selected_count, 0);
    EXPECT_EQ(pick_origin, NO_SIRO);
    // With nothing selected another castle may start the selection.
    EXPECT_EQ(pick_toggle(2, CMD_MOVE), TOGGLE_SELECTED);
    EXPECT_EQ(pick_origin, 1);
}

TEST_F(Selection, ARefusedGeneralIsNotSelected) {
    busyo[100].ordered = 1;
    EXPECT_EQ(pick_toggle(0, CMD_MOVE), TOGGLE_REFUSED);
    EXPECT_TRUE(refusal_flag);
    EXPECT_GT(refusal_count, 0);
    EXPECT_EQ(pick_mark[0], 5);
    EXPECT_EQ(selected_count, 0);
    // Gold for one move but not for two: the second general of the order is refused.
    busyo[100].ordered = 0;
    daimyo[0].gold = 0;
    EXPECT_EQ(pick_toggle(0, CMD_MOVE), TOGGLE_REFUSED);
}

TEST_F(Selection, AnExhaustedGeneralMayJoinAnOrderAndARefusedOneAlwaysSaysWhy) {
    // No castle of another house within reach: each general alone has no operation target
    // (exhausted, a dark row), yet he may still be selected.
    pick_mark[0] = 13;
    command_check(CMD_OPERATION, 100, NO_SIRO, 255, NO_BUSYO, picked_so_far(100));
    ASSERT_TRUE(refusal_flag);
    EXPECT_EQ(pick_toggle(0, CMD_OPERATION), TOGGLE_SELECTED);
    EXPECT_EQ(pick_mark[0], MARK_SELECTED_DARK);
    // A refused general of another castle is told, not silently ignored.
    busyo[102].ordered = 1;
    EXPECT_EQ(pick_toggle(2, CMD_OPERATION), TOGGLE_REFUSED);
    EXPECT_GT(refusal_count, 0);
    // One who passes but stands elsewhere is still ignored.
    busyo[102].ordered = 0;
    EXPECT_EQ(pick_toggle(2, CMD_OPERATION), TOGGLE_IGNORED);
}

TEST_F(Selection, ABorderCrossingRecordsTheCastleReachedAndWhereFrom) {
    // From his own castle when its road ends at the label ...
    fixture_general(103, 0, 2);
    pick_cross_record(3, 103);
    EXPECT_EQ(cross_castle, 3);
    EXPECT_EQ(cross_from, 2);
    // ... else from the castle of the reach set whose road does.
    reach_set(0, true);
    pick_cross_record(3, 100);
    EXPECT_EQ(cross_castle, 3);
    EXPECT_EQ(cross_from, 2);
    pick_selection_clear();
    EXPECT_EQ(cross_castle, NO_SIRO);
    EXPECT_EQ(cross_from, NO_SIRO);
}

TEST_F(Selection, ProvincesReachedThroughThePlayersCastlesWithTheirFirstCastle) {
    uint16_t first[KUNI_COUNT];
    EXPECT_EQ(reach_provinces(0, first), 2);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 3);
    EXPECT_EQ(first[2], 5);
    EXPECT_EQ(first[3], NO_SIRO);
    siro[4].owner = siro[4].holder = 1;   // the way on to C runs through another house
    EXPECT_EQ(reach_provinces(0, first), 1);
    EXPECT_EQ(first[2], NO_SIRO);
    siro[4].owner = siro[4].holder = 0;
    kuni[1].event = EVENT_CUT_OFF;        // B cut off: C lies beyond it
    EXPECT_EQ(reach_provinces(0, first), 0);
    EXPECT_EQ(reach_provinces(NO_SIRO, first), 0);
}

}  // namespace test_pick_state
