/*
 * Holds the field-battle rules shared by the player's orders and the computer. Lane positions run
 * 0..5, with side 0 advancing toward 0 and side 1 toward 5. The file covers strike arithmetic,
 * swaps and detachments, the computer's deployment and per-lane choices, the rest between rounds,
 * and the losses when the field ends. All state lives in the global battle record. battle.lanes
 * holds, per side, three fighting lanes plus the detachment entry, each naming a unit, a position
 * and the turn's acted value. On fighting lanes acted is the command plus one, 0 for not yet and
 * NO_UNIT for empty. The units' lane fields point back at these entries, and each change calls the
 * field show (show_lanes, show_row, show_wait) as it is made.
 */
#include "battle/field_rules.h"

#include "battle/field_show.h"
#include "campaign/autoplay.h"
#include "platform/sound.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "world/names.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>
#include <utility>

// For each formation, the positions of lanes 0..2 as side 0 sees them; formation_set mirrors them
// for side 1 as 5 - v. Example: formation 0 puts side 0 at 4 and side 1 at 1 in every lane, three
// apart. Formations 3 and 4 are mirror images of each other.
const uint8_t formation_pos[FORMATIONS][3] = {{4, 4, 4}, {4, 3, 4}, {3, 4, 3}, {3, 4, 5}, {5, 4, 3}};

namespace {

constexpr int WAIT_STRIKE = 25, WAIT_CHARGE = 30, WAIT_WALK = 8, WAIT_LIT = 5, WAIT_DETACHMENT_LIT = 10;

BattleSide& side_of(int s) { return battle.sides[s]; }

void house_msg(const char* format_utf8, uint8_t house) {
    char army[ARMY_NAME_SIZE], text[128];
    std::snprintf(text, sizeof text, sj(format_utf8), army_name(house, army));
    show_msg(text, 7);
    show_pause();
}

void general_msg(const char* format_utf8, uint16_t general) {
    char name[NAME_SHOWN], text[128];
    name_of_busyo(general, name);
    std::snprintf(text, sizeof text, sj(format_utf8), name);
    show_msg(text, 7);
    show_pause();
}

int enemy_lane_unit_index(int side, int lane) { return battle.lanes[1 - side][lane].unit; }

// A unit's attack in percent of its start. A start of 0 (a unit set up without strength)
// reads as full strength, so the computer never swaps or falls back over it and never divides by 0.
unsigned attack_percent(const BattleUnit& u) {
    // Example: attack 30 of a start of 80 reads 37 after integer division.
    return u.attack_start == 0 ? 100u : (unsigned)u.attack * 100u / u.attack_start;
}

unsigned at_least_one(unsigned n) { return n == 0 ? 1u : n; }

// The striker's side is passed in, so a target reduced to 0 attack routs the whole other side, not
// just its lane.
void rout_check(int side, const BattleUnit& target) {
    if (target.attack == 0) side_of(1 - side).status = STATUS_ROUTED;
}

// Caps the muskets that can fire at 30% of the soldiers. Example: 50 soldiers with 20 muskets fire
// 15.
unsigned fire_of(const BattleUnit& u) {
    unsigned f = u.soldiers * 3u / 10u;
    return u.muskets < f ? u.muskets : f;
}

bool edge(uint8_t pos) { return pos == 0 || pos == 5; }

}  // namespace

// Items 0..4 name formations, and 3 and 4 share a text. Item 5 is the castle. Anything else is the
// retreat, worded for a defender as leaving the castle.
const char* formation_text(int item, bool defender) {
    static const char* const text[5] = {N_("横陣です"), N_("魚鱗の陣です"), N_("鶴翼の陣です"), N_("雁行の陣です"), N_("雁行の陣です")};
    if (item >= 0 && item < FORMATIONS) return text[item];
    if (item == 5) return N_("城に篭ります");
    return defender ? N_("城を捨てて逃げます") : "退却します";
}

int side_dir(int side) { return side == 0 ? -1 : 1; }

bool side_player(int side) {
    return !auto_play && battle.visibility == SHOWN_COMMANDED && side_of(side).house == game.player_house;
}

bool unit_exists(const BattleUnit& u) { return u.busyo < BUSYO_COUNT; }

// Any index at or past BATTLE_UNITS, NO_UNIT included, gives null.
BattleUnit* lane_unit(int side, int lane) {
    uint8_t i = battle.lanes[side][lane].unit;
    return i < BATTLE_UNITS ? &side_of(side).units[i] : nullptr;
}

int lane_dist(int side, int lane) {
    int d = (int)battle.lanes[side][lane].pos - (int)battle.lanes[1 - side][lane].pos;
    return d < 0 ? -d : d;
}

// Adjacency depends on direction. Side 0 at 4 and side 1 at 3 are adjacent, since 4 - 1 = 3. Side
// 0 at 2 and side 1 at 3 are not adjacent, yet lane_dist still gives 1.
bool lane_adjacent(int side, int lane) {
    return (int)battle.lanes[side][lane].pos + side_dir(side) == (int)battle.lanes[1 - side][lane].pos;
}

// Used to order units: soldiers plus twice the general's military, or 0 for an empty unit.
unsigned unit_strength(const BattleUnit& u) {
    return unit_exists(u) ? u.soldiers + 2u * busyo[u.busyo].military : 0u;
}

bool side_has_reserve(int side) {
    for (const BattleUnit& u : side_of(side).units)
        if (unit_exists(u) && u.lane == LANE_RESERVE) return true;
    return false;
}

bool has_detachment(int side) { return battle.lanes[side][LANE_DETACHMENT].unit != NO_UNIT; }

// A refuge is a castle on the battle castle's route that the player's house holds with its last
// garrison slot free. It checks game.player_house whichever side asks.
bool refuge_exists() {
    if (battle.castle >= SIRO_COUNT) return false;
    for (uint16_t d : siro[battle.castle].route)
        if (d < SIRO_COUNT && siro[d].owner == game.player_house && siro[d].garrison[GARRISON_SIZE - 1].slot == NO_SLOT)
            return true;
    return false;
}

// The soldiers lost scale the base by 1 + 2·r1/100 (1 to 2.98 times) and divide by ds. The attack
// lost does the same with r2 and divides by the target's soldiers times dm. Example: base 12000
// and r1 50 give 12000 + 12000 = 24000, and 24000 / 1200 = 20 soldiers. With r2 0, 50 target
// soldiers and dm 8, 12000 / 400 = 30 attack.
StrikeLoss strike_loss(unsigned base, unsigned r1, unsigned r2, unsigned target_soldiers, unsigned ds, unsigned dm) {
    unsigned s = (r1 * 2u * base / 100u + base) / ds;
    // A unit with no soldiers divides by one: it loses attack as a unit of one soldier would.
    unsigned m = (r2 * 2u * base / 100u + base) / (at_least_one(target_soldiers) * dm);
    return StrikeLoss{s, m};
}

// Fire uses the firing muskets and a reach of 6 minus the distance (5 at distance 1, 0 from 6 on).
// Every other strike uses the soldiers without muskets and ignores distance. Both scale by the
// striker's attack and the target's exposure in tenths. Example: 40 soldiers, 10 muskets, attack
// 60 and exposure 10 give 30·60·10/10 = 1800.
unsigned strike_base(const BattleUnit& u, const BattleUnit& t, int command, int dist) {
    unsigned nonmusk = u.soldiers > u.muskets ? (unsigned)(u.soldiers - u.muskets) : 0u;
    if (command == CMD_FIRE) {
        unsigned reach = dist < 6 ? (unsigned)(6 - dist) : 0u;
        return fire_of(u) * reach * u.attack * t.exposure / 10u;
    }
    return nonmusk * u.attack * t.exposure / 10u;
}

// A strike never takes a unit that has soldiers below one soldier. Its attack floors at 0 instead,
// which rout_check then reads. Muskets are cut down to the soldiers left.
void strike_apply(BattleUnit& t, StrikeLoss loss) {
    if (t.soldiers > 0) t.soldiers = t.soldiers <= loss.soldiers ? 1 : (uint8_t)(t.soldiers - loss.soldiers);
    t.attack = t.attack < loss.attack ? 0 : (uint8_t)(t.attack - loss.attack);
    if (t.muskets > t.soldiers) t.muskets = t.soldiers;
}

void sort_lanes() {
    // A detachment that has struck keeps lane 3 but takes no further part: while the units
    // are ordered it counts behind the live detachment, and it never takes the entry again.
    for (int s = 0; s < 2; ++s) {
        uint8_t live = battle.lanes[s][LANE_DETACHMENT].unit;
        for (int i = 0; i < BATTLE_UNITS; ++i) {
            BattleUnit& u = side_of(s).units[i];
            if (u.lane == LANE_DETACHMENT && i != live) u.lane = 254;
        }
    }
    units_sort_by_lane();
    for (int s = 0; s < 2; ++s) {
        bool live = false;
        for (BattleUnit& u : side_of(s).units) {
            // In each pass the live check runs before the 254 mark is restored, so a spent
            // detachment never counts as live. The entry names unit 3 only if the live one sorted
            // into index 3.
            if (u.lane == LANE_DETACHMENT) live = true;
            if (u.lane == 254) u.lane = LANE_DETACHMENT;
        }
        battle.lanes[s][LANE_DETACHMENT].unit = live && side_of(s).units[3].lane == LANE_DETACHMENT ? 3 : NO_UNIT;
    }
}

// Empty lanes get NO_UNIT, so the unit bar treats them as already acted; manned lanes become
// orderable with 0.
void turn_lanes_reset(int side) {
    for (LaneSlot& l : battle.lanes[side]) l.acted = l.unit == NO_UNIT ? NO_UNIT : 0;
}

// Runs one lane order for either side. acted records the command plus one even if the move or
// strike then does nothing. Forward and back step one place and stop at 0 or 5 without looking at
// the enemy.
void command_run(int side, int lane, int command) {
    BattleUnit* u = lane_unit(side, lane);
    LaneSlot& l = battle.lanes[side][lane];
    if (!u) return;
    l.acted = (uint8_t)(command + 1);
    if (command <= CMD_SWAP) outcome_seen((Outcome)(OUTCOME_FIELD_ADVANCE + command));
    int dir = side_dir(side);
    uint8_t uidx = l.unit;
    int tidx = enemy_lane_unit_index(side, lane);
    BattleUnit* t = tidx < BATTLE_UNITS ? &side_of(1 - side).units[tidx] : nullptr;
    switch (command) {
    case CMD_FORWARD:
    case CMD_BACK: {
        int p = (int)l.pos + (command == CMD_FORWARD ? dir : -dir);
        if (p >= 0 && p <= 5) l.pos = (uint8_t)p;
        show_lanes();
        show_sound(command == CMD_FORWARD ? SOUND_ZENSIN : SOUND_KOTAI);
        show_wait(WAIT_STRIKE);
        break;
    }
    case CMD_ATTACK:
    case CMD_FIRE:
    case CMD_CHARGE: {
        if (!t) break;
        // ds and dm are chosen by command: a larger ds costs the target fewer soldiers, and a
        // larger dm less attack. Both random draws are taken before anything is shown.
        static const unsigned ds[4] = {0, 1200, 3000, 900}, dm[4] = {0, 8, 10, 6};
        unsigned base = strike_base(*u, *t, command, lane_dist(side, lane));
        unsigned r1 = rand_below(100), r2 = rand_below(100);
        StrikeLoss loss = strike_loss(base, r1, r2, t->soldiers, ds[command], dm[command]);
        int sound = command == CMD_ATTACK ? SOUND_KOUGEKI : command == CMD_FIRE ? SOUND_TEPPOU : SOUND_TOTUGEKI;
        // A charge steps into the enemy's place for the strike and steps back after it. It costs
        // the charger 1..5 attack, floored at 0.
        if (command == CMD_CHARGE) {
            l.pos = (uint8_t)((int)l.pos + dir);
            show_lanes();
            show_sound(sound);
            show_wait(WAIT_STRIKE);
            show_wait(WAIT_CHARGE);
        } else {
            show_sound(sound);
            show_wait(WAIT_STRIKE);
        }
        strike_apply(*t, loss);
        if (loss.soldiers > 0) show_shake();
        if (command == CMD_CHARGE) {
            l.pos = (uint8_t)((int)l.pos - dir);
            show_lanes();
            unsigned cost = rand_below(5) + 1;
            u->attack = u->attack < cost ? 0 : (uint8_t)(u->attack - cost);
        }
        break;
    }
    case CMD_SWAP:
        swap_apply(side, lane, swap_choice(side, lane));
        // After a swap the lane names the incoming unit, so its row is the one redrawn.
        uidx = battle.lanes[side][lane].unit;
        break;
    default: break;
    }
    show_row(side, uidx, false);
    if (tidx < BATTLE_UNITS) show_row(1 - side, tidx, false);
    if (t) rout_check(side, *t);
}

// Picks the reserve with the highest attack strictly above the lane unit's; on equal attacks the
// earlier index is kept. It returns NO_UNIT when no reserve beats the lane unit or the lane is
// empty.
uint8_t swap_choice(int side, int lane) {
    BattleUnit* u = lane_unit(side, lane);
    if (!u) return NO_UNIT;
    uint8_t best = NO_UNIT;
    unsigned top = u->attack;
    for (int i = 0; i < BATTLE_UNITS; ++i) {
        const BattleUnit& r = side_of(side).units[i];
        if (unit_exists(r) && r.lane == LANE_RESERVE && r.attack > top) {
            best = (uint8_t)i;
            top = r.attack;
        }
    }
    return best;
}

// Sends the old lane unit to reserve, puts the reserve in the lane, then steps the lane one place
// back. The step back also happens when the reserve is NO_UNIT, with no exchange and no sort.
void swap_apply(int side, int lane, uint8_t reserve) {
    LaneSlot& l = battle.lanes[side][lane];
    if (reserve < BATTLE_UNITS && l.unit < BATTLE_UNITS) {
        side_of(side).units[l.unit].lane = LANE_RESERVE;
        side_of(side).units[reserve].lane = (uint8_t)lane;
    }
    int p = (int)l.pos - side_dir(side);
    if (p >= 0 && p <= 5) l.pos = (uint8_t)p;
    if (reserve < BATTLE_UNITS) sort_lanes();
    show_rows();
    show_lanes();
}

// Starts the detachment at the side's rear edge (5 for side 0, 0 for side 1) with acted 1, so it
// does not act again that turn.
void detachment_create(int side, uint8_t unit) {
    if (unit >= BATTLE_UNITS) return;
    side_of(side).units[unit].lane = LANE_DETACHMENT;
    outcome_seen(OUTCOME_FIELD_DETACHMENT_SENT);
    LaneSlot& d = battle.lanes[side][LANE_DETACHMENT];
    d.unit = unit;
    d.pos = side == 0 ? 5 : 0;
    d.acted = 1;
    sort_lanes();
    show_rows();
    show_lanes();
}

// Bit k is set when enemy lane k is manned and stands at the detachment's position. Example: a
// detachment at 2 against enemy lanes at 2, 1 and 2 gives 0b101.
unsigned detachment_targets(int side) {
    const LaneSlot& d = battle.lanes[side][LANE_DETACHMENT];
    unsigned bits = 0;
    if (d.unit == NO_UNIT) return 0;
    for (int k = 0; k < 3; ++k)
        if (battle.lanes[1 - side][k].unit != NO_UNIT && battle.lanes[1 - side][k].pos == d.pos) bits |= 1u << k;
    return bits;
}

// Strikes with soldiers times attack as the base, fixed divisors and no exposure, and then is
// spent. The entry's unit becomes NO_UNIT at once. After the walk home the position becomes
// NO_UNIT and acted becomes 4, which unit_bar_setup reads as already struck.
void detachment_strike(int side, int enemy_lane) {
    LaneSlot& d = battle.lanes[side][LANE_DETACHMENT];
    BattleUnit* u = lane_unit(side, LANE_DETACHMENT);
    BattleUnit* t = lane_unit(1 - side, enemy_lane);
    if (!u || !t) return;
    unsigned base = (unsigned)u->soldiers * u->attack;
    unsigned r1 = rand_below(100), r2 = rand_below(100);
    StrikeLoss loss = strike_loss(base, r1, r2, t->soldiers, 1200, 8);
    outcome_seen(OUTCOME_FIELD_DETACHMENT_STRIKES);
    show_lanes(true);
    show_sound(SOUND_KOUGEKI);
    show_wait(WAIT_STRIKE);
    strike_apply(*t, loss);
    if (loss.soldiers > 0) show_shake();
    show_row(1 - side, battle.lanes[1 - side][enemy_lane].unit, false);
    rout_check(side, *t);
    // The rider goes home along the lane edge, one step a beat; it takes no further part.
    d.unit = NO_UNIT;
    int home = side == 0 ? 5 : 0;
    while (d.pos != home) {
        d.pos = (uint8_t)((int)d.pos + (home > d.pos ? 1 : -1));
        show_lanes();
        show_wait(WAIT_WALK);
    }
    d.pos = NO_UNIT;
    d.acted = 4;
    show_lanes();
}

// Runs the computer's detachment once per turn; in fog it stays idle. A live detachment heads for
// the enemy lane with the least soldiers times attack, the first one on a tie. It strikes after a
// blink when on that lane's position, and otherwise steps one place. Without a detachment, one is
// sent only when unit slot 4 is filled. It takes the first reserve whose attack is above half its
// start, so a start of 80 needs 41.
void detachment_ai(int side) {
    LaneSlot& d = battle.lanes[side][LANE_DETACHMENT];
    if (battle.weather == WEATHER_FOG) {
        if (d.unit != NO_UNIT || unit_exists(side_of(side).units[4])) outcome_seen(OUTCOME_FIELD_FOG_KEEPS_DETACHMENT);
        return;
    }
    BattleSide& me = side_of(side);
    if (d.unit != NO_UNIT) {
        int target = -1;
        unsigned least = 0;
        for (int k = 0; k < 3; ++k) {
            const BattleUnit* t = lane_unit(1 - side, k);
            if (!t) continue;
            unsigned v = (unsigned)t->soldiers * t->attack;
            if (target < 0 || v < least) {
                target = k;
                least = v;
            }
        }
        if (target < 0) return;
        uint8_t tpos = battle.lanes[1 - side][target].pos;
        int heading = d.pos < tpos ? 1 : -1;
        d.acted = heading > 0 ? 2 : 0;
        if (d.pos == tpos) {
            show_row(side, d.unit, true);
            show_wait(WAIT_DETACHMENT_LIT);
            show_row(side, d.unit, false);
            show_wait(WAIT_DETACHMENT_LIT);
            detachment_strike(side, target);
        } else {
            int p = (int)d.pos + heading;
            if (p >= 0 && p <= 5) d.pos = (uint8_t)p;
            show_lanes();
        }
        return;
    }
    if (!unit_exists(me.units[4])) return;
    for (int i = 0; i < BATTLE_UNITS; ++i) {
        const BattleUnit& r = me.units[i];
        if (unit_exists(r) && r.lane == LANE_RESERVE && r.attack > r.attack_start / 2) {
            detachment_create(side, (uint8_t)i);
            return;
        }
    }
}

// Chooses one order for a lane from three estimates: melee (ea, only at distance 1), musket fire
// (em) and charge (ec). ec is 1.3 times ea unless the unit is weak beside its enemy. The checks
// run in a fixed order: swap or fall back when worn, close in from afar, fire, attack, charge,
// advance when bold, and finally fire or nothing.
int computer_lane_command(int side, int lane, bool second) {
    BattleUnit* up = lane_unit(side, lane);
    BattleUnit* tp = lane_unit(1 - side, lane);
    if (!up || !tp) return CMD_NONE;
    const BattleUnit& u = *up;
    const BattleUnit& t = *tp;
    unsigned A = u.attack, dist = (unsigned)lane_dist(side, lane);
    uint8_t p = battle.lanes[side][lane].pos;
    unsigned reach = dist < 6 ? 6 - dist : 0;
    unsigned nonmusk = u.soldiers > u.muskets ? (unsigned)(u.soldiers - u.muskets) : 0u;
    unsigned ea = dist == 1 ? nonmusk * A : 0;
    // Rain silences the muskets, fog halves them, and an attacker stops firing after round 15.
    auto musket_estimate = [&]() {
        unsigned em = fire_of(u) * reach * A;
        if (battle.weather == WEATHER_RAIN && em > 0) {
            em = 0;
            outcome_seen(OUTCOME_FIELD_RAIN_SILENCES_MUSKETS);
        }
        if (battle.weather == WEATHER_FOG) em /= 2;
        if (side_of(side).role == ROLE_ATTACKER && battle.round > 15) em = 0;
        return em;
    };
    unsigned em = musket_estimate();
    unsigned ec = ea * 13 / 10;
    if (A <= 10 || A < t.attack / 2u || u.soldiers < t.soldiers / 2u) ec = 0;

    // A swap counts as sensible only with a unit in slot 3, when no lane unit has lower attack
    // than this one, and when some reserve is stronger.
    bool sensible = unit_exists(side_of(side).units[3]) && battle.lanes[side][0].acted != 6 &&
                    battle.lanes[side][1].acted != 6;
    for (int k = 0; k < 3 && sensible; ++k) {
        const BattleUnit* o = lane_unit(side, k);
        if (o && u.attack > o->attack) sensible = false;
    }
    if (sensible) {
        bool stronger = false;
        for (const BattleUnit& r : side_of(side).units)
            if (unit_exists(r) && r.lane == LANE_RESERVE && r.attack > u.attack) stronger = true;
        sensible = stronger;
    }

    unsigned pct = attack_percent(u);
    if (sensible && !edge(p) && pct <= 30) return CMD_SWAP;
    if (pct <= 50 && A < t.attack) {
        if (sensible && !edge(p)) return CMD_SWAP;
        if (dist == 1 && !edge(p)) return CMD_BACK;
        return CMD_NONE;
    }
    if (dist > 2 && !(u.soldiers * 3u / 2u < t.soldiers && A < t.attack)) return CMD_FORWARD;
    unsigned ts = at_least_one(t.soldiers);
    // Example at full strength: 40 soldiers, 10 muskets and attack 60 at distance 1, against 50
    // soldiers with attack 10. This gives ea = 30·60 = 1800, ec = 2340 and em = 10·5·60 = 3000, so
    // em leads. 3000 / 50 = 60 is not above 75 but is above 5·10 = 50, so the order is FIRE. A
    // fire estimate that fails both tests is dropped so that attack or charge can win.
    if (em >= ea && em >= ec && em > 0) {
        if (em / ts > 75 || em / ts > 5u * t.attack) return CMD_FIRE;
        em = 0;
    }
    if (ea >= em && ea >= ec && ea > 0) return CMD_ATTACK;
    if (ec >= em && ec >= ea && ec > 0) return CMD_CHARGE;
    if (dist != 1) {
        bool bold = second && rand_below(100) > 50 && u.soldiers > t.soldiers / 2u && A > t.attack / 2u;
        if (bold || u.soldiers > 2u * t.soldiers || (u.soldiers > t.soldiers && A > t.attack * 3u / 2u))
            return CMD_FORWARD;
    }
    // The estimate is taken again for the fallback; in rain it is 0.
    return musket_estimate() > 0 ? CMD_FIRE : CMD_NONE;
}

// Runs the computer's three lanes in order, lighting each row. A lane given no order gets acted 0,
// which round_recover reads as resting. The detachment moves after the lanes.
void computer_turn(int side, bool second) {
    for (int lane = 0; lane < 3; ++lane) {
        if (battle.lanes[side][lane].unit == NO_UNIT) continue;
        int c = computer_lane_command(side, lane, second);
        uint8_t u = battle.lanes[side][lane].unit;
        show_row(side, u, true);
        show_wait(WAIT_LIT);
        if (c == CMD_NONE) {
            battle.lanes[side][lane].acted = 0;
            show_row(side, u, false);
        } else {
            command_run(side, lane, c);
        }
        show_wait(WAIT_LIT);
    }
    detachment_ai(side);
    // Giving up: a unit pushed back to its edge, beaten and facing a strong enemy.
    for (int lane = 0; lane < 3; ++lane) {
        const BattleUnit* u = lane_unit(side, lane);
        const BattleUnit* t = lane_unit(1 - side, lane);
        if (!u || !t) continue;
        if (side_of(1 - side).status == STATUS_FIGHTING && !unit_exists(side_of(side).units[3]) &&
            edge(battle.lanes[side][lane].pos) && u->attack <= 20 && t->attack > 50 && battle.round < 18) {
            // With no_early set, hold_or_retreat gives only 5 (castle) or 6 (retreat). The loop
            // breaks after the first lane that gives up.
            if (hold_or_retreat(side, 5, true) == 5) {
                side_of(side).status = STATUS_CASTLE;
                outcome_seen(OUTCOME_FIELD_GIVES_UP_HOLD);
                house_msg(N_("%8sは、篭城するようです"), side_of(side).house);
            } else {
                side_of(side).status = STATUS_RETREAT;
                outcome_seen(OUTCOME_FIELD_GIVES_UP_RETREAT);
                house_msg(N_("%8sは、退却するようです"), side_of(side).house);
            }
            break;
        }
    }
}

// Returns choice to stay and fight, 5 to hold the castle or 6 to retreat. e sums the enemy's
// soldiers times their starting attack. d pairs the defender's soldiers with this side's starting
// attacks by index. The side stays when e is at most d times 1.5..2.4 (a roll of 15..24 over 10)
// and it has 3 or more soldiers, unless no_early is set. Example: d 5000 with a roll of 18 allows
// e up to 9000.
int hold_or_retreat(int side, int choice, bool no_early) {
    const BattleSide& me = side_of(side);
    const BattleSide& def = side_of(battle.defender_side);
    unsigned e = 0, d = 0, sum = 0, n = 0;
    for (const BattleUnit& u : side_of(1 - side).units) e += (unsigned)u.soldiers * u.attack_start;
    for (int k = 0; k < BATTLE_UNITS; ++k) {
        d += (unsigned)def.units[k].soldiers * me.units[k].attack_start;
        sum += def.units[k].soldiers;
        if (unit_exists(me.units[k])) ++n;
    }
    unsigned roll = rand_below(10) + 15;
    if (e <= d * roll / 10 && me.total_soldiers >= 3 && !no_early) return choice;
    // Otherwise a castle level above the scaled odds turns h to holding, unless the defenders
    // number more than four times the level. Little free garrison room in the side's route castles
    // also forces holding: fewer than 3 free slots and fewer than its units. An independent house
    // counts only joint-operation provinces, or a castle already garrisoning its single unit. An
    // attacker always gets 6 here.
    unsigned level = battle.castle < SIRO_COUNT ? siro[battle.castle].level : 0;
    int h = 6;
    if (d != 0 && level > e * (rand_below(15) + 15) / (d * 10)) h = 5;
    if (sum > level * 4) h = 6;
    unsigned room = 0;
    if (battle.castle < SIRO_COUNT) {
        for (uint16_t c : siro[battle.castle].route) {
            if (c >= SIRO_COUNT || siro[c].owner != me.house) continue;
            if (me.house == INDEPENDENT) {
                bool joint = siro[c].kuni < KUNI_COUNT && kuni[siro[c].kuni].joint_op;
                bool holds = false;
                if (n == 1)
                    for (const MemberRef& m : siro[c].garrison)
                        if (m.house == INDEPENDENT && m.slot == me.units[0].slot) holds = true;
                if (!joint && !holds) continue;
            }
            for (const MemberRef& m : siro[c].garrison)
                if (m.slot == NO_SLOT) ++room;
        }
    }
    if (room < 3 && room < n) h = 5;
    return me.role == ROLE_ATTACKER ? 6 : h;
}

// A formation out of range, as for castle or retreat, leaves every lane at NO_UNIT, and the
// detachment entry is always cleared. Example: formation 3, {3,4,5}, becomes {2,1,0} for side 1.
void formation_set(int side, int f) {
    if (f >= 0 && f < FORMATIONS) outcome_seen((Outcome)(OUTCOME_FIELD_FORMATION_0 + f));
    for (int k = 0; k < 3; ++k) {
        uint8_t v = f >= 0 && f < FORMATIONS ? formation_pos[f][k] : NO_UNIT;
        battle.lanes[side][k].pos = v == NO_UNIT ? NO_UNIT : side == 0 ? v : (uint8_t)(5 - v);
    }
    battle.lanes[side][LANE_DETACHMENT].pos = NO_UNIT;
}

// Computer deployment. A defender asks hold_or_retreat with a random formation number as the
// choice. Getting it back only means stay, since the formation is chosen afresh below. An attacker
// with fewer than 3 soldiers retreats.
void deploy_computer(int side) {
    BattleSide& me = side_of(side);
    bool defender = me.role == ROLE_DEFENDER;
    int x = rand_below(5);
    int a = defender ? hold_or_retreat(side, x, false) : x;
    if (a == 5) me.status = STATUS_CASTLE;
    if (a == 6) me.status = STATUS_RETREAT;
    if (!defender && me.total_soldiers < 3) me.status = STATUS_RETREAT;
    if (me.status != STATUS_FIGHTING) {
        outcome_seen(!defender ? OUTCOME_FIELD_ATTACKER_TOO_WEAK
                     : a == 5  ? OUTCOME_FIELD_DEFENDER_HOLDS_CASTLE
                               : OUTCOME_FIELD_DEFENDER_RETREATS);
        return;
    }
    unit_split();
    // Orders the unit indexes strongest first; empty slots count -1 and sink to the end. Only the
    // three strongest are given lanes here.
    int order[BATTLE_UNITS] = {0, 1, 2, 3, 4, 5};
    auto strength = [&](int i) { return unit_exists(me.units[i]) ? (int)unit_strength(me.units[i]) : -1; };
    for (int i = 0; i < BATTLE_UNITS; ++i)
        for (int j = i + 1; j < BATTLE_UNITS; ++j)
            if (strength(order[i]) < strength(order[j])) std::swap(order[i], order[j]);
    // An echelon is chosen when the strongest unit's rounded-up half beats the third. Example:
    // strengths 300, 200 and 140 give 301 / 2 = 150 > 140, so formation 3.
    int f = (strength(order[0]) + 1) / 2 > strength(order[2]) ? 3 : rand_below(3);
    int lane_of[3] = {0, 1, 2};   // lane of order[k]
    // The defender puts its strongest in the centre for formation 1 and its third in the centre
    // for formation 2. Formation 3 becomes 4 half the time.
    if (defender) {
        if (f == 1) lane_of[0] = 1, lane_of[1] = 0, lane_of[2] = 2;
        if (f == 2) lane_of[0] = 0, lane_of[1] = 2, lane_of[2] = 1;
        if (f == 3 && rand_below(2) == 0) f = 4;
    } else {
        // The attacker ranks the defender's lane units as they stand now, with empty entries at
        // -1. It counts how many of its top three beat them rank for rank. For a line formation,
        // two or more wins meet strength with strength; otherwise its strongest faces the enemy's
        // weakest. For an echelon it picks the direction by whether the enemy's lane 0 is stronger
        // than lane 2.
        int e[3];
        const BattleSide& def = side_of(1 - side);
        for (int k = 0; k < 3; ++k) e[k] = battle.lanes[1 - side][k].unit;
        auto estr = [&](int i) { return i < BATTLE_UNITS ? (int)unit_strength(def.units[i]) : -1; };
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                if (estr(e[i]) < estr(e[j])) std::swap(e[i], e[j]);
        int wins = 0;
        for (int k = 0; k < 3; ++k) wins += strength(order[k]) > estr(e[k]) ? 1 : 0;
        auto elane = [&](int i) { return i < BATTLE_UNITS ? (int)def.units[i].lane : 0; };
        bool left_stronger = estr(battle.lanes[1 - side][0].unit) > estr(battle.lanes[1 - side][2].unit);
        if (f < 3) {
            for (int k = 0; k < 3; ++k) lane_of[k] = elane(wins >= 2 ? e[k] : e[2 - k]);
        } else if (wins >= 2) {
            f = left_stronger ? 3 : 4;
        } else {
            f = left_stronger ? 4 : 3;
        }
    }
    // Formation 4 mirrors the lanes, so the strongest stands in lane 2, that echelon's most
    // forward lane. In formation 3 it stands in lane 0, also the forward one.
    if (f == 4)
        for (int k = 0; k < 3; ++k) lane_of[k] = 2 - k;
    for (int k = 0; k < 3; ++k)
        if (unit_exists(me.units[order[k]])) me.units[order[k]].lane = (uint8_t)lane_of[k];
    formation_set(side, f);
    sort_lanes();
    show_lanes();
    show_rows();
}

// Between rounds, each lane's exposure for the next round follows its acted value, from 8 after
// resting to 11. Units also regain attack: 11..20 in reserve or after resting, 1..10 after acted
// 5, and nothing otherwise. A unit at 0 attack does not recover.
void round_recover() {
    for (int s = 0; s < 2; ++s) {
        for (int e = 0; e < BATTLE_LANES; ++e) {
            BattleUnit* u = lane_unit(s, e);
            if (!u) continue;
            switch (battle.lanes[s][e].acted) {
            case 0: u->exposure = 8; break;
            case 3: u->exposure = 9; break;
            case 4: u->exposure = 11; break;
            case 1: case 2: case 5: case 6: u->exposure = 10; break;
            default: break;
            }
        }
        for (int i = 0; i < BATTLE_UNITS; ++i) {
            BattleUnit& u = side_of(s).units[i];
            if (!unit_exists(u) || u.attack == 0) continue;
            unsigned gain = 0;
            // A detachment that has struck keeps its lane though the entry no longer names it:
            // it rests by the entry's last heading (the computer's walk home leaves 0 or 2).
            uint8_t acted = NO_UNIT;
            if (u.lane == LANE_DETACHMENT) acted = battle.lanes[s][LANE_DETACHMENT].acted;
            else if (u.lane < BATTLE_LANES && battle.lanes[s][u.lane].unit == i) acted = battle.lanes[s][u.lane].acted;
            if (u.lane == LANE_RESERVE || acted == 0) gain = rand_below(10) + 11;
            else if (acted == 5) gain = rand_below(10) + 1;
            if (gain == 0) continue;
            unsigned a = u.attack + gain;
            // The gain never lifts attack past its start, and an attack already above its start is
            // kept. Example: 70 of 80 plus 15 caps at 80, while 90 of 80 stays 90.
            if (a > u.attack_start) a = u.attack >= u.attack_start ? u.attack : u.attack_start;
            u.attack = (uint8_t)a;
        }
    }
    show_rows();
}

// Moves the houses' morale after the field. It makes k = soldiers / 50 + 1 tries, so 120 soldiers
// give 3. The soldiers come from the castle's attackers list if the attacker side stopped
// fighting, else from its garrison. Each try raises the winner's morale, less often as it nears
// the cap of 150. It lowers the loser's with a chance of morale/150, never below 1. With an empty
// garrison, the garrison's house takes no change.
void momentum_update() {
    if (battle.castle >= SIRO_COUNT) return;
    const Siro& c = siro[battle.castle];
    bool attacker_beaten = side_of(battle.attacker_side).status != STATUS_FIGHTING;
    const MemberRef* counted = attacker_beaten ? c.attackers : c.garrison;
    unsigned n = 0;
    for (int i = 0; i < GARRISON_SIZE; ++i) {
        uint16_t g = member_general(counted[i]);
        if (g < BUSYO_COUNT) n += busyo[g].soldiers;
    }
    uint8_t winner = attacker_beaten ? c.garrison[0].house : c.attackers[0].house;
    uint8_t loser = attacker_beaten ? c.attackers[0].house : c.garrison[0].house;
    if (c.garrison[0].slot == NO_SLOT) (attacker_beaten ? winner : loser) = NO_HOUSE;
    unsigned k = n / 50 + 1;
    for (unsigned i = 0; i < k; ++i) {
        if (winner < HOUSE_COUNT && (unsigned)rand_below(150) > daimyo[winner].morale && daimyo[winner].morale < 150)
            ++daimyo[winner].morale;
    }
    for (unsigned i = 0; i < k; ++i) {
        if (loser < HOUSE_COUNT && (unsigned)rand_below(150) < daimyo[loser].morale) {
            --daimyo[loser].morale;
            if (daimyo[loser].morale == 0) daimyo[loser].morale = 1;
        }
    }
}

namespace {

// Takes 10..19% of the soldiers: 50 soldiers with a draw of 5 lose 50·15/100 = 7, leaving 43. Each
// musket is lost with a one-in-ten chance.
void lose_some(BattleUnit& u) {
    u.soldiers = (uint8_t)(u.soldiers - u.soldiers * (unsigned)(rand_below(10) + 10) / 100u);
    unsigned kept = u.muskets;
    for (unsigned m = 0; m < u.muskets; ++m)
        if (rand_below(100) < 10) --kept;
    u.muskets = (uint8_t)kept;
}

bool side_empty(int s) {
    for (const BattleUnit& u : side_of(s).units)
        if (unit_exists(u)) return false;
    return true;
}

}  // namespace

// Returns 0..999.
int death_roll() {
    // Two draws in a fixed order: the operands of + are unsequenced.
    int ones = rand_below(100);
    int hundreds = rand_below(10);
    return ones + hundreds * 100;
}

// Ends the field: merges the units, moves morale, and gives losses to the loser. The loser is the
// defender unless the attacker stopped fighting, in which case the defender is set back to
// fighting. Returns FIELD_END_ANNIHILATED if a side has no units left, FIELD_END_CHOOSE when the
// attacker routed the defender, and FIELD_END_TELL otherwise.
int field_end_losses() {
    units_merge();
    momentum_update();
    BattleSide& att = side_of(battle.attacker_side);
    BattleSide& def = side_of(battle.defender_side);
    int loser = battle.defender_side;
    if (att.status != STATUS_FIGHTING) {
        def.status = STATUS_FIGHTING;
        loser = battle.attacker_side;
    }
    BattleSide& l = side_of(loser);
    if (l.status == STATUS_ROUTED) outcome_seen(OUTCOME_FIELD_ROUT);
    for (BattleUnit& u : l.units) {
        if (!unit_exists(u)) continue;
        lose_some(u);
        if (l.status == STATUS_ROUTED) {
            lose_some(u);
            const Busyo& b = busyo[u.busyo];
            // A routed unit loses twice and its general may die. The general dies when
            // death_roll() is below 201 - 10x - his soldiers, where x is the larger of military
            // and admin, or 16 for family. Example: x 8 with 30 soldiers gives 91, a 91-in-1000
            // chance. A bound of 0 or less spares him, and band leaders are never at risk.
            if (b.rank != RANK_BAND_LEADER) {
                int x = b.military > b.admin ? b.military : b.admin;
                if (b.rank == RANK_FAMILY) x = 16;
                int roll = death_roll();
                if (roll < 201 - 10 * x - (int)b.soldiers) {
                    outcome_seen(OUTCOME_FIELD_DEATH);
                    general_msg(N_("%sは討ち死にしました"), u.busyo);
                    u.soldiers = u.muskets = 0;
                    u.fate = FATE_KILLED;
                    u.busyo = NO_BUSYO;
                }
            }
        }
        if (u.muskets > u.soldiers) u.muskets = u.soldiers;
    }
    show_rows();
    if (side_empty(battle.attacker_side) || side_empty(battle.defender_side)) outcome_seen(OUTCOME_FIELD_ANNIHILATED);
    if (side_empty(battle.attacker_side)) {
        house_msg("%sは全滅しました", att.house);
        att.status = STATUS_CASTLE;
        return FIELD_END_ANNIHILATED;
    }
    if (side_empty(battle.defender_side)) {
        house_msg("%sは全滅しました", def.house);
        def.status = STATUS_CASTLE;
        return FIELD_END_ANNIHILATED;
    }
    return att.status == STATUS_FIGHTING && def.status == STATUS_ROUTED ? FIELD_END_CHOOSE : FIELD_END_TELL;
}

// The side reported is the attacker if it stopped fighting, else the defender. A routed attacker
// is reported as retreating.
void field_end_outcome() {
    BattleSide& att = side_of(battle.attacker_side);
    BattleSide& def = side_of(battle.defender_side);
    if (att.status == STATUS_ROUTED) att.status = STATUS_RETREAT;
    BattleSide& told = att.status != STATUS_FIGHTING ? att : def;
    if (told.status == STATUS_CASTLE) house_msg(N_("%8sは、篭城しました"), told.house);
    else if (told.status == STATUS_RETREAT) house_msg(N_("%8sは、退却しました"), told.house);
}
