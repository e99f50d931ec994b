// The battle record on the small fixture world: set-up from the castle lists, the unit
// split, sort and merge, army names, and a capture that must not lose a general.
#include "battle/forces.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "tests/world/fixture.h"
#include "world/bookkeeping.h"
#include "world/dev_report.h"
#include "world/queries.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test_forces {

// The general's own unit marches from his castle against `to`.
void march(uint16_t general, uint16_t to) {
    // A general in no house is looked for in the doku list and marches as INDEPENDENT, with his
    // doku index as the slot. If he is in neither, h stays NO_HOUSE and slot stays NO_SLOT, and
    // unit_move is called with them as they are.
    uint8_t h = house_of_general(general);
    uint8_t slot = NO_SLOT;
    if (h == NO_HOUSE) {
        for (int s = 0; s < DOKU_COUNT; ++s)
            if (doku[s] == general) h = INDEPENDENT, slot = (uint8_t)s;
    } else {
        // A house member marches under his member slot in that house.
        slot = member_slot_of(h, general);
    }
    // ASSERT_TRUE stops the test if unit_move refuses the move, so no later check runs against a
    // half-built attackers list.
    ASSERT_TRUE(unit_move(busyo[general].siro, to, h, slot, MOVE_TO_ATTACKERS));
}

class BattleForces : public ::testing::Test {
protected:
    // Each test starts from a rebuilt fixture world with weather left to the roll. The battle
    // record is zeroed so nothing of an earlier battle leaks in, and the world report is cleared
    // so a test can read its own last entry.
    void SetUp() override {
        fixture_world();
        forced_weather = WEATHER_NOT_FORCED;
        std::memset(&battle, 0, sizeof battle);
        world_report_clear();
    }
    // forced_weather is global and WeatherFollowsTheRollUnlessForced leaves it set, so it is reset
    // here for later tests too.
    void TearDown() override { forced_weather = WEATHER_NOT_FORCED; }
    // House 0 (generals 10 and 11) attacks house 1's castle 2 (general 20).
    void house_attack() {
        // The values are chosen so each expected attack is distinct: attack = house morale + 3 *
        // (unit's military + side's best military), and the best is 9 for house 0 and 6 for house
        // 1.
        busyo[10].military = 9;
        busyo[11].military = 4;
        busyo[20].military = 6;
        busyo[10].muskets = 7;
        daimyo[0].morale = 80;
        daimyo[1].morale = 120;
        march(10, 2);
        march(11, 2);
        battle.castle = 2;
    }
    // Indexes the global battle record by side number, not by role.
    static BattleSide& side(int s) { return battle.sides[s]; }
};

// With a bystander as player, the attacker side is 0 and the defender side is 1. Totals come from
// the fixture's soldiers: 30 for general 10 plus 20 for general 11, and 40 for general 20.
TEST_F(BattleForces, SetUpFillsTheSidesFromTheCastleLists) {
    house_attack();
    game.player_house = 5;  // a bystander: the attacker takes side 0
    battle_setup();
    ASSERT_EQ(battle.attacker_side, 0);
    ASSERT_EQ(battle.defender_side, 1);
    const BattleSide& att = side(0);
    const BattleSide& def = side(1);
    EXPECT_EQ(att.role, ROLE_ATTACKER);
    EXPECT_EQ(def.role, ROLE_DEFENDER);
    EXPECT_EQ(att.house, 0);
    EXPECT_EQ(def.house, 1);
    EXPECT_EQ(att.best_military, 9);
    EXPECT_EQ(def.best_military, 6);
    EXPECT_EQ(att.total_soldiers, 30 + 20);
    EXPECT_EQ(def.total_soldiers, 40);
    // The attackers list is sorted by slot: general 10 first.
    EXPECT_EQ(att.units[0].busyo, 10);
    EXPECT_EQ(att.units[0].general, 10);
    EXPECT_EQ(att.units[0].soldiers, 30);
    EXPECT_EQ(att.units[0].muskets, 7);
    // General 10: 80 + 3 * (9 + 9) = 134. General 11 uses the same best of 9: 80 + 3 * (4 + 9) =
    // 119. The defender: 120 + 3 * (6 + 6) = 156.
    EXPECT_EQ(att.units[0].attack, 80 + 3 * (9 + 9));
    // attack_start keeps the opening value, so it equals attack right after set-up.
    EXPECT_EQ(att.units[0].attack_start, att.units[0].attack);
    EXPECT_EQ(att.units[1].attack, 80 + 3 * (4 + 9));
    EXPECT_EQ(def.units[0].attack, 120 + 3 * (6 + 6));
    EXPECT_EQ(att.units[1].house, 0);
    EXPECT_EQ(att.units[1].slot, member_slot_of(0, 11));
    EXPECT_EQ(att.units[1].fate, FATE_ALIVE);
    // Every set-up unit starts with exposure 10 and in the reserve lane.
    EXPECT_EQ(att.units[0].exposure, 10);
    EXPECT_EQ(att.units[0].lane, LANE_RESERVE);
    // Entries past the lists are empty.
    for (int u = 2; u < BATTLE_UNITS; ++u) {
        EXPECT_EQ(att.units[u].busyo, NO_BUSYO);
        EXPECT_EQ(att.units[u].general, NO_BUSYO);
        EXPECT_EQ(att.units[u].fate, FATE_EMPTY);
        EXPECT_EQ(att.units[u].house, NO_HOUSE);
    }
    EXPECT_EQ(def.units[1].fate, FATE_EMPTY);
    // Both sides' lane tables start with no unit, position or acted entry.
    for (auto& lanes : battle.lanes)
        for (const LaneSlot& l : lanes) {
            EXPECT_EQ(l.unit, NO_UNIT);
            EXPECT_EQ(l.pos, NO_UNIT);
            EXPECT_EQ(l.acted, NO_UNIT);
        }
}

TEST_F(BattleForces, ThePlayersSideIsSideZero) {
    house_attack();
    // With the player in the battle, his side takes index 0 even as defender, and the attackers
    // move to side 1.
    game.player_house = 1;  // the player defends
    battle_setup();
    EXPECT_EQ(battle.defender_side, 0);
    EXPECT_EQ(battle.attacker_side, 1);
    EXPECT_EQ(side(0).house, 1);
    EXPECT_EQ(side(0).units[0].busyo, 20);
    EXPECT_EQ(side(1).units[0].busyo, 10);
    // A second set-up starts from nothing: no unit of the last battle stays behind.
    fixture_world();
    // General 30 is in the doku list, so march sends him as an independent against house 0's
    // castle 0.
    march(30, 0);
    battle.castle = 0;
    game.player_house = 0;
    battle_setup();
    EXPECT_EQ(side(1).units[1].fate, FATE_EMPTY);
    EXPECT_EQ(side(0).units[2].fate, FATE_EMPTY);
    EXPECT_EQ(side(1).house, INDEPENDENT);
}

TEST_F(BattleForces, IndependentsFightWithMoraleFiftyAndStrengthStopsAtTheByteTop) {
    // Independents use morale 50 in place of a house's morale: 50 + 3 * (3 + 5) = 74 and 50 + 3 *
    // (5 + 5) = 80, with 5 as the side's best.
    busyo[30].military = 3;
    busyo[31].military = 5;
    daimyo[1].morale = 150;
    busyo[20].military = 20;  // 150 + 3 * (20 + 20) = 270: wrapped, it would be 14
    march(30, 2);
    march(31, 2);
    battle.castle = 2;
    battle_setup();
    const BattleSide& att = side(battle.attacker_side);
    EXPECT_EQ(att.house, INDEPENDENT);
    EXPECT_EQ(att.units[0].attack, 50 + 3 * (3 + 5));
    EXPECT_EQ(att.units[1].attack, 50 + 3 * (5 + 5));
    // Both attack and attack_start stop at 255 for the defender instead of wrapping.
    EXPECT_EQ(side(battle.defender_side).units[0].attack, 255);
    EXPECT_EQ(side(battle.defender_side).units[0].attack_start, 255);
}

// The test's own mapping of a 0 to 99 roll: below 60 gives weather 0, 60 to 89 gives 1, and 90 to
// 99 gives 2.
int weather_of_roll(int r) { return r < 60 ? 0 : r < 90 ? 1 : 2; }

TEST_F(BattleForces, WeatherFollowsTheRollUnlessForced) {
    house_attack();
    int seen[3] = {};
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // The roll is drawn once by the test, then the same seed is set again. This expects
        // battle_setup's weather draw to see that same roll.
        rand_seed_set(seed);
        int r = rand_below(100);
        rand_seed_set(seed);
        battle_setup();
        ASSERT_EQ(battle.weather, weather_of_roll(r)) << "seed " << seed;
        ++seen[battle.weather];
    }
    // Over 300 seeds the 60/30/10 split should order the counts and show weather 2 at least once.
    EXPECT_GT(seen[0], seen[1]);
    EXPECT_GT(seen[1], seen[2]);
    EXPECT_GT(seen[2], 0);
    // With a forced weather, every seed gives that weather and the roll no longer decides it.
    for (uint8_t forced : {WEATHER_FINE, WEATHER_RAIN, WEATHER_FOG}) {
        forced_weather = forced;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            rand_seed_set(seed);
            battle_setup();
            EXPECT_EQ(battle.weather, forced);
        }
    }
}

// One side's units by soldiers and muskets; 255 soldiers = empty entry.
void side_of(int s, std::initializer_list<std::pair<int, int>> units) {
    // Every entry of the side is first reset to the empty state, so entries past the given list
    // read as empty.
    for (BattleUnit& u : battle.sides[s].units) {
        u = BattleUnit{};
        u.busyo = u.general = NO_BUSYO;
        u.lane = LANE_RESERVE;
        u.house = NO_HOUSE;
        u.slot = NO_SLOT;
        u.fate = FATE_EMPTY;
    }
    int i = 0;
    for (auto [soldiers, muskets] : units) {
        BattleUnit& u = battle.sides[s].units[i];
        // Unit i gets busyo and general 100 + i, attack 60 + i, house 3 and slot 7 + i. Copies
        // made by a split can then be traced to their source by these values.
        u.busyo = u.general = (uint16_t)(100 + i);
        u.soldiers = (uint8_t)soldiers;
        u.muskets = (uint8_t)muskets;
        u.attack = u.attack_start = (uint8_t)(60 + i);
        u.house = 3;
        u.slot = (uint8_t)(7 + i);
        u.fate = FATE_ALIVE;
        ++i;
    }
}

// One unit becomes three. Each copy takes a third, rounded down, and the original keeps the rest.
// 31 soldiers give copies of 10 and a keep of 11. 10 muskets give 3 and 4. 2 soldiers give copies
// of 0 and keep 2. 50 gives 16, 16 and 18.
TEST_F(BattleForces, ALoneUnitSplitsInThreeKeepingTheRemainder) {
    struct Case { int soldiers, muskets, keep_s, keep_m, third_s, third_m; };
    const Case cases[] = {
        {31, 10, 11, 4, 10, 3}, {30, 9, 10, 3, 10, 3}, {2, 1, 2, 1, 0, 0}, {50, 50, 18, 18, 16, 16},
    };
    for (const Case& c : cases) {
        side_of(1, {{c.soldiers, c.muskets}});
        unit_split(1);
        const BattleUnit* u = battle.sides[1].units;
        EXPECT_EQ(u[0].soldiers, c.keep_s) << c.soldiers;
        EXPECT_EQ(u[0].muskets, c.keep_m) << c.soldiers;
        // Copies 1 and 2 carry the source's identity (busyo, general, house, slot, attack) and are
        // alive.
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(u[k].soldiers, c.third_s) << c.soldiers;
            EXPECT_EQ(u[k].muskets, c.third_m) << c.soldiers;
            EXPECT_EQ(u[k].busyo, 100);
            EXPECT_EQ(u[k].general, 100);
            EXPECT_EQ(u[k].house, 3);
            EXPECT_EQ(u[k].slot, 7);
            EXPECT_EQ(u[k].attack, 60);
            EXPECT_EQ(u[k].fate, FATE_ALIVE);
        }
        EXPECT_EQ(u[3].fate, FATE_EMPTY);
        // The second deployment's call finds three units and leaves them.
        BattleSide before = battle.sides[1];
        // A second call finds three units and must change no byte of the side.
        unit_split(1);
        EXPECT_EQ(std::memcmp(&before, &battle.sides[1], sizeof before), 0);
    }
}

// With two units, the one with more soldiers is halved, and unit 1 on a tie. 25 beats 20: the half
// is 12 and the keep 13, and 5 muskets split 2 and 3. 30 beats 25: 15 and 15, and 9 muskets split
// 4 and 5. A tie at 20 splits unit 1 into 10 and 10, with muskets 4 and 4.
TEST_F(BattleForces, TwoUnitsSplitTheBiggerInHalvesUnitOneOnATie) {
    struct Case { int s0, m0, s1, m1; int split; int keep_s, keep_m, half_s, half_m; };
    const Case cases[] = {
        {20, 4, 25, 5, 1, 13, 3, 12, 2},
        {30, 9, 25, 5, 0, 15, 5, 15, 4},
        {20, 3, 20, 8, 1, 10, 4, 10, 4},
    };
    for (const Case& c : cases) {
        side_of(0, {{c.s0, c.m0}, {c.s1, c.m1}});
        unit_split(0);
        const BattleUnit* u = battle.sides[0].units;
        const BattleUnit& src = u[c.split];
        const BattleUnit& other = u[1 - c.split];
        EXPECT_EQ(src.soldiers, c.keep_s);
        EXPECT_EQ(src.muskets, c.keep_m);
        EXPECT_EQ(other.soldiers, c.split == 0 ? c.s1 : c.s0);
        // The new half goes to entry 2 and belongs to the split unit's general and slot.
        EXPECT_EQ(u[2].soldiers, c.half_s);
        EXPECT_EQ(u[2].muskets, c.half_m);
        EXPECT_EQ(u[2].general, src.general);
        EXPECT_EQ(u[2].slot, src.slot);
    }
    // Three units: nothing to split.
    side_of(0, {{20, 0}, {10, 0}, {5, 0}});
    // With three units, unit_split adds nothing and changes no count.
    unit_split(0);
    EXPECT_EQ(battle.sides[0].units[3].fate, FATE_EMPTY);
    EXPECT_EQ(battle.sides[0].units[0].soldiers, 20);
}

TEST_F(BattleForces, MergeJoinsTheCopiesOfOneGeneral) {
    side_of(0, {{40, 6}});         // split in three: 14 | 13 | 13
    side_of(1, {{31, 10}, {12, 0}});  // unit 0 split in halves: 16 | 12 | 15
    unit_split(0);
    unit_split(1);
    // Checks the half sits in entry 2 before the merge depends on it.
    ASSERT_EQ(battle.sides[1].units[2].soldiers, 15);
    // Copies sharing a general are folded back into the first one. Side 0 returns to 14 + 13 + 13
    // = 40, and side 1's unit 0 returns to 16 + 15 = 31 soldiers. The emptied entries lose busyo,
    // general and soldiers.
    units_merge();
    const BattleUnit* a = battle.sides[0].units;
    EXPECT_EQ(a[0].soldiers, 40);
    EXPECT_EQ(a[0].muskets, 6);
    EXPECT_EQ(a[0].fate, FATE_ALIVE);
    EXPECT_EQ(a[0].busyo, 100);
    for (int u = 1; u < BATTLE_UNITS; ++u) {
        EXPECT_EQ(a[u].busyo, NO_BUSYO);
        EXPECT_EQ(a[u].general, NO_BUSYO);
        EXPECT_EQ(a[u].soldiers, 0);
    }
    const BattleUnit* d = battle.sides[1].units;
    EXPECT_EQ(d[0].soldiers, 31);
    EXPECT_EQ(d[0].muskets, 10);
    // Another general's unit is left as it is.
    EXPECT_EQ(d[1].general, 101);
    EXPECT_EQ(d[1].soldiers, 12);
    EXPECT_EQ(d[1].fate, FATE_ALIVE);
    EXPECT_EQ(d[2].general, NO_BUSYO);
}

TEST_F(BattleForces, AKilledCopyKillsTheGeneral) {
    // Whichever copy fell, exactly one unit keeps the general, killed, with nothing left.
    for (int fallen = 0; fallen < 3; ++fallen) {
        side_of(0, {{30, 6}});
        unit_split(0);
        // Each pass kills a different one of the three copies, including the original at entry 0.
        BattleUnit& f = battle.sides[0].units[fallen];
        // As the field battle leaves a dead unit.
        f.soldiers = f.muskets = 0;
        f.fate = FATE_KILLED;
        f.busyo = NO_BUSYO;
        // After the merge, one unit keeps general 100, killed and empty. The soldiers of the
        // surviving copies are not kept anywhere.
        units_merge();
        int carriers = 0;
        for (const BattleUnit& u : battle.sides[0].units) {
            if (u.general != 100) continue;
            ++carriers;
            EXPECT_EQ(u.fate, FATE_KILLED) << fallen;
            EXPECT_EQ(u.soldiers, 0) << fallen;
            EXPECT_EQ(u.muskets, 0) << fallen;
            EXPECT_EQ(u.busyo, NO_BUSYO) << fallen;
        }
        EXPECT_EQ(carriers, 1) << fallen;
        int soldiers = 0;
        for (const BattleUnit& u : battle.sides[0].units) soldiers += u.soldiers;
        EXPECT_EQ(soldiers, 0) << fallen;
    }
}

TEST_F(BattleForces, SortByLanePutsLanesFirstAndPointsTheLaneTableAtThem) {
    // Soldiers 1 to 5 mark the units. Their lanes are reserve, 2, 0, detachment and 1, and entry 5
    // stays empty.
    side_of(0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    const uint8_t lanes[] = {LANE_RESERVE, 2, 0, LANE_DETACHMENT, 1, LANE_RESERVE};
    for (int u = 0; u < BATTLE_UNITS; ++u) battle.sides[0].units[u].lane = lanes[u];
    side_of(1, {{7, 0}, {8, 0}, {9, 0}});
    battle.sides[1].units[0].lane = 2;
    battle.sides[1].units[1].lane = 0;
    // Units with a numbered lane come first in lane order, giving soldiers 3, 5, 2, then the
    // detachment unit with 4. Each lane table entry is pointed at its unit's new index.
    units_sort_by_lane();
    const BattleUnit* u = battle.sides[0].units;
    EXPECT_EQ(u[0].soldiers, 3);
    EXPECT_EQ(u[1].soldiers, 5);
    EXPECT_EQ(u[2].soldiers, 2);
    EXPECT_EQ(u[3].soldiers, 4);
    for (int j = 0; j < BATTLE_LANES; ++j) EXPECT_EQ(battle.lanes[0][j].unit, j);
    // Side 1 has no lane 1: its lane-2 unit still belongs to lane 2.
    EXPECT_EQ(battle.sides[1].units[0].soldiers, 8);
    EXPECT_EQ(battle.sides[1].units[1].soldiers, 7);
    EXPECT_EQ(battle.lanes[1][0].unit, 0);
    EXPECT_EQ(battle.lanes[1][1].unit, NO_UNIT);
    EXPECT_EQ(battle.lanes[1][2].unit, 1);
    EXPECT_EQ(battle.lanes[1][3].unit, NO_UNIT);
}

TEST_F(BattleForces, ArmyNames) {
    // Names are raw Shift JIS bytes copied at fixed length: 10 for general 10 and 12 for general
    // 20.
    std::memcpy(busyo[10].name, sj("織田  信長"), 10);
    std::memcpy(busyo[20].name, sj("長宗我部元親"), 12);
    struct Case { uint8_t house; const char* utf8; };
    const Case cases[] = {
        {0, "織田  軍"},
        {1, "長宗我軍"},  // the family part is six bytes of the name
        {INDEPENDENT, "独立勢力"},
        {7, "      軍"},  // a house without a head
    };
    for (const Case& c : cases) {
        char out[ARMY_NAME_SIZE];
        // The result is compared as a C string against the Shift JIS form of the expected text.
        EXPECT_EQ(std::string(army_name(c.house, out)), std::string(sj(c.utf8))) << (int)c.house;
    }
}

TEST_F(BattleForces, NoCaptureIntoAFullAttackersList) {
    // Six attackers already stand before castle 4: the captured general would be taken
    // out of the garrison and put nowhere.
    for (int i = 0; i < GARRISON_SIZE; ++i) siro[4].attackers[i] = MemberRef{1, (uint8_t)(100 + i)};
    // A byte copy of the castle, so the memcmp below shows busyo_capture left it untouched.
    Siro before = siro[4];
    EXPECT_FALSE(busyo_capture(30, 0, 4));
    EXPECT_EQ(std::memcmp(&before, &siro[4], sizeof before), 0);
    // General 30 stays in doku slot 0 and never becomes a member of house 0.
    EXPECT_EQ(doku[0], 30);
    EXPECT_EQ(member_slot_of(0, 30), NO_SLOT);
    EXPECT_NE(std::strstr(world_report_last(), "add_busyo_error"), nullptr);
}

}  // namespace test_forces
