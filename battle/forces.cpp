/*
 * Builds and reshapes the two sides of the shared battle record. battle_setup clears both sides,
 * fills the castle's garrison in as defender and its attackers list as attacker, and rolls the
 * weather. unit_split then gives a side with only one or two units three, by copies that keep the
 * same general. units_sort_by_lane orders each side's units by lane and rebuilds the lane table,
 * and units_merge later folds copies with one general back together. busyo_capture moves a
 * garrison general into a house's members and then to the attackers list.
 */
#include "battle/forces.h"

#include "runtime/random.h"
#include "runtime/sjis.h"
#include "world/bookkeeping.h"
#include "world/busyo_drop.h"
#include "world/dev_report.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/names.h"

#include <cstdio>
#include <cstring>

Battle battle;
// Set to anything but WEATHER_NOT_FORCED, it replaces the weather roll of every later
// battle_setup.
uint8_t forced_weather = WEATHER_NOT_FORCED;

namespace {

// Each failed capture leaves one line in the world report with the house, general and castle
// numbers.
void capture_failed(uint8_t house, uint16_t general, uint16_t castle) {
    char line[64];
    std::snprintf(line, sizeof line, "add_busyo_error D:%3u B:%3u S:%3u", (unsigned)house, (unsigned)general,
                  (unsigned)castle);
    world_report(line);
}

void side_clear(BattleSide& s) {
    s.house = NO_HOUSE;
    s.status = STATUS_FIGHTING;
    s.total_soldiers = 0;
    s.best_military = 0;
    for (BattleUnit& u : s.units) {
        u.busyo = u.general = NO_BUSYO;
        u.soldiers = u.muskets = u.attack = u.attack_start = 0;
        u.lane = LANE_RESERVE;
        u.exposure = 10;
        u.house = NO_HOUSE;
        u.slot = NO_SLOT;
        u.fate = FATE_EMPTY;
    }
}

// The side's strongest military over the whole list; side_fill adds it into every unit's attack.
uint8_t best_military_of(const MemberRef* list) {
    uint8_t best = 0;
    for (int i = 0; i < GARRISON_SIZE; ++i) {
        uint16_t g = member_general(list[i]);
        if (g < BUSYO_COUNT && busyo[g].military > best) best = busyo[g].military;
    }
    return best;
}

// Unit i takes list entry i, so an empty entry leaves that unit slot empty rather than closing the
// gap.
void side_fill(BattleSide& s, const MemberRef* list) {
    for (int i = 0; i < GARRISON_SIZE; ++i) {
        uint16_t g = member_general(list[i]);
        if (g >= BUSYO_COUNT) continue;
        BattleUnit& u = s.units[i];
        const Busyo& b = busyo[g];
        u.busyo = u.general = g;
        u.soldiers = b.soldiers;
        u.muskets = b.muskets;
        s.total_soldiers = (uint16_t)(s.total_soldiers + b.soldiers);
        // A house number of HOUSE_COUNT or more, as for an independent, counts as morale 50.
        unsigned morale = list[i].house < HOUSE_COUNT ? daimyo[list[i].house].morale : 50;
        // Morale reaches 150 and the two militaries 20 each, 270 in all: wrapped in the byte,
        // the strongest house's best generals would take the field with almost no attack.
        unsigned strength = morale + 3u * (b.military + s.best_military);
        // Example: morale 50, military 10 and best 15 give 50 + 3 * 25 = 125.
        u.attack = u.attack_start = (uint8_t)(strength < 255 ? strength : 255);
        u.house = list[i].house;
        u.slot = list[i].slot;
        u.fate = FATE_ALIVE;
    }
}

// A copy of `from` carrying soldiers/div and muskets/div; the source keeps the rest.
void split_off(BattleUnit& from, BattleUnit& to, int copies, int div) {
    // Example: 100 soldiers with copies 2 and div 3 give copies of 33, and the source keeps 100 -
    // 66 = 34.
    uint8_t soldiers = (uint8_t)(from.soldiers / div), muskets = (uint8_t)(from.muskets / div);
    to = from;
    to.soldiers = soldiers;
    to.muskets = muskets;
    from.soldiers = (uint8_t)(from.soldiers - copies * soldiers);
    from.muskets = (uint8_t)(from.muskets - copies * muskets);
}

}  // namespace

void battle_setup() {
    uint16_t c = battle.castle;
    bool known = c < SIRO_COUNT;
    // The player's side is always side 0: defender when the player owns the castle, otherwise
    // attacker.
    battle.defender_side = known && siro[c].owner == game.player_house ? 0 : 1;
    battle.attacker_side = (uint8_t)(1 - battle.defender_side);
    BattleSide& att = battle.sides[battle.attacker_side];
    BattleSide& def = battle.sides[battle.defender_side];
    side_clear(att);
    side_clear(def);
    att.role = ROLE_ATTACKER;
    def.role = ROLE_DEFENDER;
    if (known) {
        const Siro& castle = siro[c];
        // best_military must be set before side_fill, which reads it into each unit's attack.
        def.best_military = best_military_of(castle.garrison);
        att.best_military = best_military_of(castle.attackers);
        side_fill(def, castle.garrison);
        side_fill(att, castle.attackers);
        att.house = castle.attackers[0].house;
        def.house = castle.owner;
    }
    for (auto& side : battle.lanes)
        for (LaneSlot& l : side) l = LaneSlot{NO_UNIT, NO_UNIT, NO_UNIT};
    int r = rand_below(100);
    // Draws 0..59 give fine, 60..89 rain and 90..99 fog: 60, 30 and 10 percent.
    battle.weather = r < 60 ? WEATHER_FINE : r < 90 ? WEATHER_RAIN : WEATHER_FOG;
    if (forced_weather != WEATHER_NOT_FORCED) battle.weather = forced_weather;
}

void unit_split(int side) {
    if (side < 0 || side > 1) return;
    BattleUnit* u = battle.sides[side].units;
    // A side without a first unit has nothing to split.
    if (u[0].fate == FATE_EMPTY) return;
    // With only unit 0, it keeps a third plus the remainder and units 1 and 2 each get a third.
    if (u[1].fate == FATE_EMPTY) {
        BattleUnit third = u[0];
        split_off(u[0], third, 2, 3);
        u[1] = u[2] = third;
    }
    if (u[2].fate == FATE_EMPTY) {
        // With two units, the larger one gives half to unit 2; 101 soldiers split into 51 kept and
        // 50 moved.
        BattleUnit& src = u[0].soldiers > u[1].soldiers ? u[0] : u[1];
        split_off(src, u[2], 1, 2);
    }
}

void unit_split() {
    unit_split(battle.attacker_side);
    unit_split(battle.defender_side);
}

void units_sort_by_lane() {
    for (int s = 0; s < 2; ++s) {
        BattleUnit* u = battle.sides[s].units;
        // An exchange sort by lane number ascending, so lanes 0..2 come before any higher lane
        // value.
        for (int i = 0; i < BATTLE_UNITS; ++i)
            for (int j = i + 1; j < BATTLE_UNITS; ++j)
                if (u[j].lane < u[i].lane) {
                    BattleUnit t = u[i];
                    u[i] = u[j];
                    u[j] = t;
                }
        // Unit j stands in lane j whenever lanes 0..j are all taken; with a lane left
        // empty the later lanes' units sit one place up and are found where they are.
        for (int j = 0; j < BATTLE_LANES; ++j) {
            battle.lanes[s][j].unit = NO_UNIT;
            // Scanning down, the last match wins, so the lane holds its lowest-indexed unit.
            for (int k = BATTLE_UNITS - 1; k >= 0; --k)
                if (u[k].lane == j) battle.lanes[s][j].unit = (uint8_t)k;
        }
    }
}

void units_merge() {
    // Copies are matched on the kept general: a copy killed in the field has lost its
    // busyo, and the general must still die with it.
    for (int side = 0; side < 2; ++side) {
        BattleUnit* u = battle.sides[side].units;
        for (int i = 0; i < BATTLE_UNITS; ++i)
            for (int j = i + 1; j < BATTLE_UNITS; ++j) {
                // Unit i collects every later copy with its general; an emptied copy has NO_BUSYO
                // and matches nothing again.
                if (u[i].general >= BUSYO_COUNT || u[i].general != u[j].general) continue;
                u[i].soldiers = (uint8_t)(u[i].soldiers + u[j].soldiers);
                u[i].muskets = (uint8_t)(u[i].muskets + u[j].muskets);
                if (u[j].fate != FATE_ALIVE) {
                    u[i].fate = FATE_KILLED;
                    u[i].busyo = NO_BUSYO;
                }
                // The emptied copy keeps nothing that a later total could count twice.
                u[j].busyo = u[j].general = NO_BUSYO;
                u[j].soldiers = u[j].muskets = 0;
                u[j].fate = FATE_EMPTY;
            }
        // Any unit not alive after merging, killed or empty, ends with no soldiers or muskets.
        for (int i = 0; i < BATTLE_UNITS; ++i)
            if (u[i].fate != FATE_ALIVE) u[i].soldiers = u[i].muskets = 0;
    }
}

char* army_name(uint8_t house, char* out) {
    out[0] = 0;
    if (house == INDEPENDENT) {
        std::snprintf(out, ARMY_NAME_SIZE, "%s", sj("独立勢力"));
        return out;
    }
    char family[NAME_SHOWN] = {};
    // Without a valid head the family stays empty and the name is the suffix alone, padded to six.
    uint16_t head = house < HOUSE_COUNT ? daimyo[house].head : NO_BUSYO;
    if (head < BUSYO_COUNT) name_field_copy('F', busyo[head].name, 6, family);
    std::snprintf(out, ARMY_NAME_SIZE, sj("%6s軍"), family);
    return out;
}

bool busyo_capture(uint16_t general, uint8_t house, uint16_t castle) {
    if (general >= BUSYO_COUNT || house >= HOUSE_COUNT || castle >= SIRO_COUNT) {
        capture_failed(house, general, castle);
        return false;
    }
    // Fails before touching anything when the house has no free member slot.
    uint8_t free_slot = free_member_slot(house);
    if (free_slot == NO_SLOT) {
        capture_failed(house, general, castle);
        return false;
    }
    Siro& c = siro[castle];
    int entry = -1;
    for (int i = 0; i < GARRISON_SIZE && entry < 0; ++i)
        if (c.garrison[i].slot != NO_SLOT && member_general(c.garrison[i]) == general) entry = i;
    // A full attackers list would take him out of the garrison and put him nowhere.
    if (entry < 0 || c.attackers[GARRISON_SIZE - 1].slot != NO_SLOT) {
        capture_failed(house, general, castle);
        return false;
    }
    MemberRef old = c.garrison[entry];
    Busyo& b = busyo[general];
    b.order = 0;
    b.dest = NO_SIRO;
    // Loyalty lands in 4..8; the stipend is half of military, admin and soldiers together.
    b.loyalty = (uint8_t)(rand_below(5) + 4);
    b.stipend = (uint8_t)((b.military + b.admin + b.soldiers) / 2);
    daimyo[house].members[free_slot] = general;
    c.garrison[entry] = MemberRef{house, free_slot};
    // His old membership is emptied, in the independents' list or in his former house's members,
    // so he belongs to one house only.
    if (old.house == INDEPENDENT) {
        if (old.slot < DOKU_COUNT) doku[old.slot] = NO_BUSYO;
    } else if (old.house < HOUSE_COUNT && old.slot < MEMBER_SLOTS) {
        daimyo[old.house].members[old.slot] = NO_BUSYO;
    }
    unit_move(castle, castle, house, free_slot, MOVE_TO_ATTACKERS);
    return true;
}
