/*
 * Tests the world's lookup and bookkeeping functions against the fixture world. These include
 * resolving house and slot pairs to generals, locating a general, counts, province lookup by name,
 * alliance and control shares, sorting and moving castle lists, and the invariant checkers. SetUp
 * rebuilds the fixture and clears the report before every test, so each one starts from the same
 * world and the last report line is its own. The ref and list helpers print castle lists as
 * house:slot pairs, so a whole list can be compared as one string.
 */
#include "runtime/sjis.h"
#include "tests/world/fixture.h"
#include "world/bookkeeping.h"
#include "world/dev_report.h"
#include "world/invariants.h"
#include "world/queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test_queries {

struct World : ::testing::Test {
    void SetUp() override {
        fixture_world();
        world_report_clear();
    }
};

std::string ref(const MemberRef& m) { return std::to_string(m.house) + ":" + std::to_string(m.slot); }
// Prints all GARRISON_SIZE entries, empty ones as 255:255, so a comparison also checks that the
// empty entries sit at the end.
std::string list(const MemberRef* l) {
    std::string s;
    for (int i = 0; i < GARRISON_SIZE; ++i) s += (i ? " " : "") + ref(l[i]);
    return s;
}

TEST_F(World, FixtureIsConsistent) {
    char report[2048];
    // Both checkers return the number of problems found, 0 here, and the report is printed only on
    // failure.
    EXPECT_EQ(world_check(report, sizeof report), 0) << report;
    EXPECT_EQ(state_check(report, sizeof report), 0) << report;
}

TEST_F(World, MemberGeneralResolvesPairsAndRejectsBadOnes) {
    EXPECT_EQ(member_general(0, 0), 10);
    // Independents resolve through the doku table with the INDEPENDENT house number.
    EXPECT_EQ(member_general(INDEPENDENT, 1), 31);
    EXPECT_EQ(member_general(0, NO_SLOT), NO_BUSYO);
    EXPECT_EQ(member_general(INDEPENDENT, 254), NO_BUSYO);  // past the Doku table
    EXPECT_EQ(member_general(60, 0), NO_BUSYO);             // unused house records
    daimyo[0].members[5] = 5000;                             // garbage from a file
    // A member entry naming a general id out of range resolves to NO_BUSYO instead of indexing
    // past the table.
    EXPECT_EQ(member_general(0, 5), NO_BUSYO);
}

TEST_F(World, WhereGeneralsBelong) {
    EXPECT_EQ(siro_kuni(5), 2);
    EXPECT_EQ(siro_kuni(NO_SIRO), NO_KUNI);
    EXPECT_EQ(member_slot_of(0, 12), 2);
    EXPECT_EQ(member_slot_of(0, NO_BUSYO), NO_SLOT);
    daimyo[0].members[40] = 12;  // the highest slot wins
    EXPECT_EQ(member_slot_of(0, 12), 40);

    EXPECT_EQ(house_of_general(11), 0);
    EXPECT_EQ(garrison_entry_of(11), 1);
    // Independents are not told apart from unlisted generals here: both give NO_HOUSE, although
    // independent 31 still has a garrison entry.
    EXPECT_EQ(house_of_general(30), NO_HOUSE);  // independents answer 255 too
    EXPECT_EQ(garrison_entry_of(31), 1);
    EXPECT_EQ(house_of_general(NO_BUSYO), NO_HOUSE);
    EXPECT_EQ(garrison_entry_of(NO_BUSYO), 255);
    busyo[12].siro = NO_SIRO;  // off the map
    EXPECT_EQ(house_of_general(12), NO_HOUSE);
    EXPECT_EQ(garrison_entry_of(12), 255);

    // In the attackers list of his own castle (captured, about to move in): the later
    // entry in the interleaved order decides.
    siro[2].attackers[0] = MemberRef{0, 7};
    // Slot 7 of house 0 now names general 20, listed only in castle 2's attackers. He therefore
    // belongs to house 0 but has no garrison entry.
    daimyo[0].members[7] = 20;
    EXPECT_EQ(house_of_general(20), 0);
    EXPECT_EQ(garrison_entry_of(20), 255);
}

TEST_F(World, Counts) {
    EXPECT_EQ(member_count(0), 5);
    EXPECT_EQ(member_count(1), 2);
    EXPECT_EQ(member_count(2), 0);
    // province_count is taken after rulers_recompute, which sets each province's ruler.
    rulers_recompute();
    EXPECT_EQ(province_count(0), 2);  // 北近江 and 加賀
    EXPECT_EQ(province_count(1), 0);
}

TEST_F(World, KuniByNameSkipsLeadingBlanksAndNeverConfusesPrefixes) {
    EXPECT_EQ(kuni_by_name(sj("南近江")), 1);
    EXPECT_EQ(kuni_by_name(sj("北近江")), 0);
    EXPECT_EQ(kuni_by_name(sj("加賀")), 2);  // stored as " 加賀"
    EXPECT_EQ(kuni_by_name(sj("越前")), 3);
    // A part of a stored name never matches: neither 近江, the end of two names, nor 加, the start of
    // one.
    EXPECT_EQ(kuni_by_name(sj("近江")), NO_KUNI);
    EXPECT_EQ(kuni_by_name(sj("加")), NO_KUNI);
    EXPECT_EQ(kuni_by_name(""), NO_KUNI);  // unnamed records match nothing
    EXPECT_EQ(kuni_by_name(nullptr), NO_KUNI);
}

TEST_F(World, EventListsResolveKnownNamesOnly) {
    event_lists_resolve();
    // Uprising list: 加賀 ... 越前 ... 南近江, 北近江 ...; names the world lacks are left out.
    const uint8_t want[] = {2, 3, 1, 0, NO_KUNI};
    // Names the world knows keep the list's order, and NO_KUNI ends the list. The mine and port
    // lists resolve to nothing here, so their first entry is already NO_KUNI.
    for (size_t i = 0; i < sizeof want; ++i) EXPECT_EQ(uprising_kuni[i], want[i]) << i;
    EXPECT_EQ(mine_kuni[0], NO_KUNI);
    EXPECT_EQ(port_kuni[0], NO_KUNI);
}

TEST_F(World, CastleIsAllied) {
    EXPECT_TRUE(castle_is_allied(2, 0));
    EXPECT_FALSE(castle_is_allied(0, 0));   // own castle
    EXPECT_FALSE(castle_is_allied(4, 0));   // independent, even with a 255 ally entry
    // House 2 has no alliance with castle 2's owner.
    EXPECT_FALSE(castle_is_allied(2, 2));
    EXPECT_FALSE(castle_is_allied(NO_SIRO, 0));
}

struct ControlCase {
    int levels[3];
    uint8_t owners[3];
    int control_a;
    int held;
    uint8_t ruler;
};

TEST_F(World, ControlWeighsLevelPlusTwoAndRulerNeedsEighty) {
    const uint8_t I = INDEPENDENT;
    const ControlCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 66, 100, NO_HOUSE},  // level 0 castles still weigh 2
        {{0, 0, 0}, {I, I, I}, 0, 0, NO_HOUSE},
        {{3, 3, 3}, {0, 0, 0}, 100, 100, 0},
        {{6, 0, 255}, {0, I, I}, 2, 2, NO_HOUSE},  // level 255 weighs 257
        {{6, 0, 0}, {0, I, 0}, 83, 83, 0},
        {{6, 0, 0}, {0, I, 1}, 66, 83, NO_HOUSE},
        {{14, 0, 0}, {0, I, 1}, 80, 90, 0},        // exactly 80: 16 of 20
        {{13, 0, 0}, {0, I, 1}, 78, 89, NO_HOUSE},
    };
    fixture_kuni(5, "Test", 10, 12);
    // Each castle weighs its level plus 2. Control is the house's weight as a truncated percent of
    // the province total, and held counts every castle owned by any house. A ruler needs 80: level
    // 14 gives 16 of 20 = 80, while level 13 gives 15 of 19 = 78, one short.
    for (const ControlCase& tc : cases) {
        for (int i = 0; i < 3; ++i) fixture_castle(10 + i, 5, tc.levels[i], tc.owners[i]);
        EXPECT_EQ(control_of(5, 0), tc.control_a) << tc.levels[0];
        EXPECT_EQ(held_share(5), tc.held) << tc.levels[0];
        rulers_recompute();
        EXPECT_EQ(kuni[5].ruler, tc.ruler) << tc.levels[0];
    }
    EXPECT_EQ(control_of(NO_KUNI, 0), 0);
    EXPECT_EQ(max_control(0), 100);
    EXPECT_EQ(max_control(5), 0);
}

TEST_F(World, GarrisonSortCompactsOrdersAndSetsIndependentHolder) {
    Siro& s = siro[4];
    s.garrison[0] = {INDEPENDENT, NO_SLOT};
    s.garrison[1] = {3, 5};
    s.garrison[2] = {3, NO_SLOT};  // empty entry with a stale house
    s.garrison[3] = {1, 7};
    s.garrison[4] = {INDEPENDENT, 2};
    s.garrison[5] = {0, 9};
    s.attackers[0] = {7, NO_SLOT};
    s.attackers[1] = {2, 0};
    // Entries with NO_SLOT count as empty whatever their house and go to the end. The rest sort by
    // house, so independents (255) follow every house; the attackers list is compacted the same
    // way.
    garrison_sort(4);
    EXPECT_EQ(list(s.garrison), "0:9 1:7 3:5 255:2 255:255 255:255");
    EXPECT_EQ(list(s.attackers), "2:0 255:255 255:255 255:255 255:255 255:255");
    EXPECT_EQ(s.holder, 9);  // the first entry's slot, whoever it is
    for (auto& m : s.garrison) m = {NO_HOUSE, NO_SLOT};
    garrison_sort(4);
    EXPECT_EQ(s.holder, NO_SLOT);
    s.owner = 1;
    s.holder = 1;
    s.garrison[3] = {1, 0};
    garrison_sort(4);
    // For a castle with an owner, sorting leaves the holder as it was instead of taking the first
    // entry's slot.
    EXPECT_EQ(s.holder, 1);  // owned castles keep their holder
}

TEST_F(World, UnitMoveKeepsListsSorted) {
    // House 0's slot 0 leaves castle 0's garrison, closing the gap there. Castle 1's garrison is
    // re-sorted so 0:0 stands before 0:2.
    ASSERT_TRUE(unit_move(0, 1, 0, 0, MOVE_GARRISON));
    EXPECT_EQ(list(siro[0].garrison), "0:1 255:255 255:255 255:255 255:255 255:255");
    EXPECT_EQ(list(siro[1].garrison), "0:0 0:2 255:255 255:255 255:255 255:255");
    ASSERT_TRUE(unit_move(1, 2, 0, 2, MOVE_TO_ATTACKERS));
    EXPECT_EQ(list(siro[2].attackers), "0:2 255:255 255:255 255:255 255:255 255:255");
    // Moving back from castle 2's attackers puts slot 2 in castle 1's garrison again, in sorted
    // place.
    ASSERT_TRUE(unit_move(2, 1, 0, 2, MOVE_FROM_ATTACKERS));
    EXPECT_EQ(list(siro[1].garrison), "0:0 0:2 255:255 255:255 255:255 255:255");
    EXPECT_STREQ(world_report_last(), "");
    EXPECT_EQ(busyo[12].siro, 1);  // the caller moves the general himself
}

TEST_F(World, UnitMoveIntoCastleWithLastEntryTakenFails) {
    // Castle 5: five free entries but the last one taken (a list nobody compacted).
    siro[5].garrison[0] = {NO_HOUSE, NO_SLOT};
    siro[5].garrison[5] = {0, 4};
    // The move fails when the target's last entry is taken, even though entries before it are
    // free.
    EXPECT_FALSE(unit_move(0, 5, 0, 1, MOVE_GARRISON));
    char want[128];
    // The report line carries the source castle, house, slot and the general's name.
    std::snprintf(want, sizeof want, sj("移動元城：%3u 大名：%3u 部隊：%3u 武将：%s"), 0u, 0u, 1u, busyo[11].name);
    EXPECT_STREQ(world_report_last(), want);
    // The entry taken out of the source stays out; the target is untouched.
    EXPECT_EQ(list(siro[0].garrison), "0:0 255:255 255:255 255:255 255:255 255:255");
    EXPECT_EQ(siro[5].garrison[5].slot, 4);

    world_report_clear();
    // For an independent the line uses another label with house 255, and the name is empty because
    // slot 9 is not in castle 4's list.
    EXPECT_FALSE(unit_move(4, 0, INDEPENDENT, 9, MOVE_GARRISON));  // not in the source list
    std::snprintf(want, sizeof want, sj("移動元城：%3u 独立：%3u 部隊：%3u 武将：%s"), 4u, 255u, 9u, "");
    EXPECT_STREQ(world_report_last(), want);
    EXPECT_FALSE(unit_move(0, NO_SIRO, 0, 0, MOVE_GARRISON));
}

TEST_F(World, CastleDataCheckReportsTheFirstBadCastle) {
    EXPECT_EQ(siro_data_check(), 0);
    siro[6].garrison[3] = {0, 0};
    siro[9].owner = 70;
    // The count covers both bad castles, but the report line names only the first, castle 6.
    EXPECT_EQ(siro_data_check(), 2);
    EXPECT_STREQ(world_report_last(), "siro err siro[6] code=2   ");
    // A debugging line, never the box a player would have to answer.
    static int boxes, lines;
    boxes = lines = 0;
    // The counters are static, so the lambdas can use them without capturing anything.
    world_report_hook = [](const char*) { ++boxes; };
    world_debug_hook = [](const char*) { ++lines; };
    siro_data_check();
    world_report_hook = nullptr;
    world_debug_hook = nullptr;
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(lines, 1);
    // A castle of house 0 whose holder is 0 may list (0, 0) anywhere.
    siro[6].owner = siro[6].holder = 0;
    // Once castle 6 is owned and held by house 0, only castle 9's bad owner remains.
    EXPECT_EQ(siro_data_check(), 1);
}

TEST_F(World, PlayerRefreshComputesTotalsAndPromotesOnlyWhenFull) {
    game.player_house = 0;
    kuni[0].koku = 500;
    kuni[2].koku = 700;
    kuni[2].town = 25;
    player_refresh(false);
    // 北近江 100%, 南近江 4/11 = 36%, 加賀 100%, 越前 0%.
    EXPECT_EQ(kuni[0].control, 100);
    EXPECT_EQ(kuni[1].control, 36);
    // Partial control takes that share of the province's koku: 36 % of 300 adds 108, so 500 + 108
    // + 700 = 1308.
    EXPECT_EQ(daimyo[0].koku, 500 + 36 * 300 / 100 + 700);
    // Income adds four tenths of the town value to the koku: 700 + 10.
    EXPECT_EQ(kuni[2].income, 700 + 25 * 4 / 10);
    EXPECT_EQ(daimyo[0].soldiers, 30 + 20 + 10 + 10 + 10);
    EXPECT_EQ(daimyo[0].level, 1);  // no promotion without the full flag

    busyo[10].admin = 12;
    player_refresh(true);
    // 1 -> 2 by control, 2 -> 3 by koku >= 1000 in the same call.
    EXPECT_EQ(daimyo[0].level, 3);
    EXPECT_EQ(daimyo[0].prestige, 2);
    EXPECT_EQ(daimyo[0].cp, 12 + 5);
    EXPECT_EQ(kuni[0].ruler, 0);
    EXPECT_EQ(kuni[1].ruler, NO_HOUSE);

    // Level 0 with 50..79% becomes 1 only; prestige stays capped.
    daimyo[0].level = 0;
    daimyo[0].prestige = PRESTIGE_MAX;
    fixture_castle(0, 0, 3, 1);
    fixture_castle(5, 2, 4, 1);
    fixture_castle(4, 1, 1, 0);
    fixture_castle(2, 1, 2, 0);
    player_refresh(true);  // 南近江 100%, koku 185 + 300
    // Koku of 485 stays under the 1000 that the step to level 3 needs, so the climb stops at 2.
    EXPECT_EQ(daimyo[0].level, 2);
    EXPECT_EQ(daimyo[0].prestige, PRESTIGE_MAX);
    EXPECT_EQ(daimyo[0].cp, 12 + 3);

    game.player_house = PLAYER_AUTOPLAY;
    player_refresh(true);  // no house is the player's: nothing happens, nothing breaks
}

TEST_F(World, TotalsForEveryHouse) {
    game.player_house = 1;
    // Every house gets its totals. House 1's koku comes from two partial provinces of 300 each, at
    // 36 % and 57 %.
    koku_totals();
    EXPECT_EQ(daimyo[0].koku, 300 + 36 * 300 / 100 + 300);
    EXPECT_EQ(daimyo[1].koku, 36 * 300 / 100 + 57 * 300 / 100);
    soldier_totals();
    EXPECT_EQ(daimyo[0].soldiers, 80);
    EXPECT_EQ(daimyo[1].soldiers, 50);
}

TEST_F(World, CpGain) {
    busyo[10].admin = 9;
    daimyo[0].level = 0;
    EXPECT_EQ(cp_gain(0), 9u + 1 + 1);
    busyo[10].admin = 10;
    daimyo[0].level = 4;
    EXPECT_EQ(cp_gain(0), 10u + 5);
    daimyo[0].head = NO_BUSYO;
    // Without a head general, the admin part of the gain counts as 0.
    EXPECT_EQ(cp_gain(0), 0u + 1 + 5);
}

TEST_F(World, InvariantCheckerFindsBrokenWorlds) {
    struct Break {
        const char* what;
        void (*apply)();
    };
    const Break breaks[] = {
        {"unsorted", [] { std::swap(siro[0].garrison[0], siro[0].garrison[1]); }},
        {"gap", [] { std::swap(siro[0].garrison[1], siro[0].garrison[2]); }},
        {"wrong siro", [] { busyo[11].siro = 1; }},
        {"dangling", [] { daimyo[0].members[1] = NO_BUSYO; }},
        {"gold", [] { daimyo[1].gold = 65001; }},
        {"loyalty", [] { busyo[12].loyalty = 17; }},
        {"soldiers", [] { busyo[12].soldiers = 51; }},
        {"muskets", [] { busyo[12].muskets = 11; }},
        {"prestige", [] { daimyo[0].prestige = 21; }},
        {"allies", [] { daimyo[0].allies[0] = NO_HOUSE; daimyo[0].allies[1] = 1; }},
        {"holder", [] { siro[4].holder = 5; }},
        {"range", [] { kuni[1].siro_last = 5; }},
        {"long range", [] {
             kuni[4].siro_first = 100;  // 17 castles nobody else holds
             kuni[4].siro_last = 116;
             for (int c = 100; c <= 116; ++c) siro[c].kuni = 4;
         }},
        {"twice", [] { doku[5] = 10; }},
    };
    // Each break starts from a fresh fixture, so only that fault is present. The checker must both
    // count it and write something to the report.
    for (const Break& b : breaks) {
        fixture_world();
        b.apply();
        char report[1024];
        EXPECT_GT(world_check(report, sizeof report), 0) << b.what;
        EXPECT_NE(report[0], 0) << b.what;
    }
    fixture_world();
    game.house_order[3] = 4;
    // state_check accepts a null report buffer and still returns the count.
    EXPECT_EQ(state_check(nullptr, 0), 1);
}

TEST_F(World, InvariantReportNeverOverflows) {
    for (int c = 0; c < SIRO_COUNT; ++c) siro[c].owner = 99;
    char report[40];
    std::memset(report, 'x', sizeof report);
    // Every castle has a bad owner, so at least SIRO_COUNT problems are counted while only 32
    // bytes are offered. The report must stop short of 32 with its terminator, leaving the guard
    // bytes beyond untouched.
    EXPECT_GE(world_check(report, 32), SIRO_COUNT);
    EXPECT_EQ(report[39], 'x');
    EXPECT_LT(std::strlen(report), 32u);
}

}  // namespace test_queries
