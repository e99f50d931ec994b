// The province general list: rows, formats and marks on a small fixture world, and the
// fitting of the list window to castle groups.
#include "commands/pick_state.h"
#include "commands/pickers.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "screens/panels.h"
#include "tests/world/fixture.h"
#include "world/command_checks.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace test_pickers {

ListItem rows[PICK_ROWS + 10];

// Province 0 with castles 0..2: two generals of house 0 in castle 0, one of house 1 and
// one of house 0 in castle 1, an independent in castle 2.
void small_province() {
    fixture_clear();
    fixture_kuni(0, "北近江", 0, 2);
    fixture_castle(0, 0, 10, 0);
    fixture_castle(1, 0, 5, 1);
    fixture_castle(2, 0, 3, INDEPENDENT);
    daimyo[0].head = 10;
    daimyo[1].head = 20;
    fixture_general(10, 0, 0);
    fixture_general(11, 0, 0);
    fixture_general(20, 1, 1);
    fixture_general(12, 0, 1);
    fixture_general(30, INDEPENDENT, 2);
    std::memcpy(busyo[10].name, "Oda   Nobu  ", 12);
    std::memcpy(busyo[20].name, "Asai  Naga  ", 12);
    busyo[10].stipend = 12;
    busyo[10].loyalty = 9;
    busyo[10].muskets = 3;
    busyo[11].rank = RANK_FAMILY;
    busyo[30].rank = RANK_BAND_LEADER;
    busyo[20].age = 40;
    daimyo[0].cp = 5;
    game.player_house = 0;
    game.cur_kuni = 0;
}

TEST(GeneralRows, OnlyThePlayersGeneralsWithTheCommandsColumnsAndAlternatingGroups) {
    small_province();
    int n = general_rows(0, rows, CMD_PAY);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(pick_count, 3);
    EXPECT_EQ(pick_general[0], 10);
    EXPECT_EQ(pick_general[1], 11);
    EXPECT_EQ(pick_general[2], 12);
    // Castle groups alternate 5 and 7, the first group 5; a row the command refuses is dark
    // (+8): pay is refused for a family member.
    EXPECT_EQ(rows[0].colour, 5);
    EXPECT_EQ(rows[1].colour, 13);
    EXPECT_EQ(rows[2].colour, 7);
    EXPECT_EQ(pick_mark[2], 7);
    EXPECT_STREQ(rows[0].text, "Oda   Nobu     12    9   10    3");
    // A family member shows no loyalty.
    EXPECT_NE(std::string(rows[1].text).find("   --  "), std::string::npos) << rows[1].text;
    // The ten rows after the last are blank.
    for (int i = n; i < n + 10; ++i) EXPECT_EQ(rows[i].text[0], 0);
}

TEST(GeneralRows, TableOfHeadersAndLoyaltyColumnsByCommand) {
    struct Case {
        uint8_t cmd;
        const char* header;
        bool family_dash;   // a family member's row shows "--"
    } cases[] = {
        {CMD_PAY, "   武将名     俸禄 忠誠 兵数 鉄砲", true},
        {CMD_RECRUIT, "   武将名     軍事 忠誠 兵数 鉄砲", true},
        {CMD_BUILD, "   武将名     内政 忠誠 兵数 鉄砲", true},
        {CMD_POACH, "   武将名     内政 忠誠 兵数 鉄砲", true},
        {CMD_MOVE, "   武将名     軍事 内政 兵数 鉄砲", false},
        {CMD_OPERATION, "   武将名     軍事 内政 兵数 鉄砲", false},
    };
    for (const Case& c : cases) {
        small_province();
        ASSERT_EQ(general_rows(0, rows, c.cmd), 3);
        EXPECT_STREQ(busyo_row_header(c.cmd), sj(c.header));
        bool dash = std::string(rows[1].text).find("--") != std::string::npos;
        EXPECT_EQ(dash, c.family_dash) << (int)c.cmd << ": " << rows[1].text;
    }
}

TEST(GeneralRows, TheInfoListShowsEveryHouseAndTheIndependents) {
    small_province();
    int n = general_rows(0, rows, CMD_INFO);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(pick_general[2], 12);   // garrison order: house 0 before house 1 in castle 1
    EXPECT_EQ(pick_general[3], 20);
    EXPECT_EQ(pick_general[4], 30);
    // The house column follows the first garrison entry of the general's castle.
    std::string asai(rows[3].text);
    EXPECT_NE(asai.find(sj("Oda   家")), std::string::npos) << asai;
    std::string band(rows[4].text);
    EXPECT_NE(band.find(sj("独立勢力")), std::string::npos) << band;
    EXPECT_NE(band.find("   -- "), std::string::npos) << band;
    EXPECT_EQ(rows[2].colour, 7);
    EXPECT_EQ(rows[4].colour, 5);
}

// Rows by castle: sizes of the groups, in order.
void groups(std::initializer_list<int> sizes) {
    fixture_clear();
    int row = 0, castle = 0;
    for (int n : sizes) {
        for (int i = 0; i < n; ++i) {
            pick_general[row] = (uint16_t)(100 + row);
            busyo[100 + row].siro = (uint16_t)castle;
            ++row;
        }
        ++castle;
    }
    pick_count = row;
}

TEST(ListWindowFit, CasesOfCursorTopAndThePreviousGeneral) {
    struct Case {
        std::initializer_list<int> sizes;
        int cursor, top;
        uint16_t previous;
        int want_cursor, want_top;
    } cases[] = {
        {{3, 3, 3}, 20, 0, NO_BUSYO, 0, 0},        // cursor out of range: both 0
        {{3, 3, 3}, 2, 5, NO_BUSYO, 0, 0},         // cursor above the window: both 0
        {{6, 6, 6}, 8, 7, NO_BUSYO, 8, 6},         // top back to its castle group's first row
        {{6, 6, 6}, 0, 0, 115, 15, 6},             // previous general beyond the window: by groups
        {{6, 6, 6}, 0, 0, 103, 3, 0},              // previous general inside the window
        {{2, 2}, 3, 2, NO_BUSYO, 3, 0},            // a window larger than the list: top 0
        {{4, 4, 4, 4}, 14, 12, NO_BUSYO, 14, 8},   // room below: whole groups taken back
    };
    for (const Case& c : cases) {
        groups(c.sizes);
        int cursor = c.cursor, top = c.top;
        list_window_fit(&cursor, &top, c.previous, 10, pick_count);
        EXPECT_EQ(cursor, c.want_cursor) << c.cursor << "/" << c.top << "/" << c.previous;
        EXPECT_EQ(top, c.want_top) << c.cursor << "/" << c.top << "/" << c.previous;
    }
}

}  // namespace test_pickers
