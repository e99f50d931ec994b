// Stands in for the field battle and the siege until they are built: the battle is settled
// at once from the battle record, with no drawing and no waits, and the record is left as
// the aftermath reads it (side statuses, unit fates and losses, the castle's endurance), so
// that castles change hands. This file goes when the real field battle and siege land.
#include "battle/field_battle.h"
#include "battle/forces.h"
#include "battle/siege.h"
#include "runtime/random.h"
#include "runtime/step.h"
#include "world/records.h"

namespace {

// A side's weight: every unit's soldiers times its fighting strength.
unsigned side_strength(const BattleSide& s) {
    unsigned sum = 0;
    for (const BattleUnit& u : s.units)
        if (u.fate == FATE_ALIVE) sum += (unsigned)u.soldiers * u.attack;
    return sum;
}

// Each living unit loses percent of its soldiers; a unit left with none is killed.
void losses(BattleSide& s, unsigned percent) {
    for (BattleUnit& u : s.units) {
        if (u.fate != FATE_ALIVE) continue;
        unsigned lost = (unsigned)u.soldiers * percent / 100;
        u.soldiers = (uint8_t)(lost >= u.soldiers ? 0 : u.soldiers - lost);
        if (u.muskets > u.soldiers) u.muskets = u.soldiers;
        if (u.soldiers == 0) {
            u.fate = FATE_KILLED;
            u.busyo = NO_BUSYO;
        }
    }
}

void resolve() {
    BattleSide& att = battle.sides[battle.attacker_side];
    BattleSide& def = battle.sides[battle.defender_side];
    unsigned m = def.house < HOUSE_COUNT ? daimyo[def.house].morale : 50;
    // The walls count as defenders: the castle's level weighs like a well-led garrison.
    unsigned a = side_strength(att) * (75 + rand_below(50)) / 100;
    unsigned d = side_strength(def) + (def.best_military + m) * battle.endurance * 3;
    if (a == 0) {
        att.status = STATUS_CASTLE;
        return;
    }
    if (a > d) {
        unsigned share = d * 100 / a;  // 0..99: how close the defenders came
        if (side_strength(def) > 0 && a > 3 * d) {
            // Hopelessly outnumbered, the garrison leaves the castle to the attackers.
            def.status = STATUS_RETREAT;
            losses(def, 10);
            return;
        }
        def.status = STATUS_CASTLE;
        battle.endurance = 0;
        losses(att, share / 3);
        losses(def, 30 + share / 2);
        return;
    }
    unsigned share = a * 100 / (d ? d : 1);
    att.status = STATUS_CASTLE;
    battle.endurance = (uint8_t)(battle.endurance - battle.endurance * share / 200);
    losses(att, 20 + share / 4);
    losses(def, share / 5);
}

}  // namespace

void field_battle() {
    if (step_end_pending()) return;
    step_begin();
    resolve();
    step_end();
}

void siege_battle() {
    if (step_end_pending()) return;
    step_begin();
    step_end();
}
