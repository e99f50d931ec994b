/*
 * Runs the siege that follows a field battle, for as many rounds as the battle lets it, as a step
 * level. siege_battle sets up each unit's siege strength and lane, then loops over rounds: it caps
 * the garrison by the castle's endurance and runs siege_round as a child level. In each round the
 * attacker's order is assault, encircle or give up; the computer picks it at once, while the
 * player picks it from the command bar. siege_order_run turns the order into gold spent, attacker
 * deaths and endurance lost, and an encirclement may be followed by surrender_check. The siege
 * ends when the castle falls or the attacker's status leaves STATUS_FIGHTING, and the outcome
 * stays in the statuses and endurance.
 */
#include "battle/siege.h"

#include "battle/field_player.h"
#include "battle/field_rules.h"
#include "battle/field_show.h"
#include "battle/forces.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "world/names.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>
#include <cstring>

namespace {

// Kept across the siege's frames; when it was STATUS_RETREAT the defenders' generals are cleared
// at the start and the status is put back at the end.
uint8_t g_prev_status;   // the defender's status when the siege began
// The round's order, held across steps: a SIEGE_ value when the computer chose it, or the bar item
// (2 assault, 3 encircle, 4 withdraw) when the player did.
int g_order;

BattleSide& att() { return battle.sides[battle.attacker_side]; }
BattleSide& def() { return battle.sides[battle.defender_side]; }

// Sides that are not one of the houses, such as independents, count as morale 50.
unsigned morale_of(uint8_t house) { return house < HOUSE_COUNT ? daimyo[house].morale : 50u; }

// Only muskets up to 30% of the soldiers fire: 100 soldiers with 50 muskets give 30.
unsigned fire_of(const BattleUnit& u) {
    unsigned f = u.soldiers * 3u / 10u;
    return u.muskets < f ? u.muskets : f;
}
// The muskets beyond the firing share count neither here nor in fire_of: 100 soldiers with 50
// muskets give 30 firing and 50 others.
unsigned nonmusk_of(const BattleUnit& u) { return u.soldiers > u.muskets ? (unsigned)(u.soldiers - u.muskets) : 0u; }

unsigned side_total(const BattleSide& s) {
    unsigned n = 0;
    for (const BattleUnit& u : s.units) n += u.soldiers;
    return n;
}

// Each firing musket weighs three soldiers, scaled by the unit's siege strength: 30 firing and 50
// others at strength 150 give (90 + 50) * 150 = 21000.
unsigned attack_power() {
    unsigned atk = 0;
    for (const BattleUnit& u : att().units) atk += (fire_of(u) * 3 + nonmusk_of(u)) * u.attack;
    return atk;
}

// The garrison's own strength and the best military among its generals.
unsigned defence_units(unsigned* best) {
    unsigned d = 0;
    *best = 0;
    for (const BattleUnit& u : def().units) {
        // Defenders weigh each firing musket as five soldiers and divide by 3: 20 firing and 80
        // others at strength 150 give (100 + 80) * 150 / 3 = 9000.
        d += (fire_of(u) * 5 + nonmusk_of(u)) * u.attack / 3;
        if (unit_exists(u) && busyo[u.busyo].military > *best) *best = busyo[u.busyo].military;
    }
    return d;
}

// A castle index outside the table counts as level 0, which removes the castle bonus from the
// defence.
unsigned castle_level() { return battle.castle < SIRO_COUNT ? siro[battle.castle].level : 0; }

bool player_attacks() { return att().house == game.player_house; }

void say(const char* text_sjis) {
    show_msg(text_sjis);
    show_pause();
}

// The player gives the orders only when commanding side 0 as attacker; in every other case
// siege_round lets the computer choose.
bool player_besieges() {
    return side_player(battle.attacker_side) && battle.attacker_side == 0;
}

}  // namespace

// The cost uses the attacker's total soldiers as last recomputed and the best admin among its
// generals: 1000 soldiers with admin 50 cost 5000 / 100 + 1 = 51.
unsigned encircle_cost() {
    unsigned best = 0;
    for (const BattleUnit& u : att().units)
        if (unit_exists(u) && busyo[u.busyo].admin > best) best = busyo[u.busyo].admin;
    // Generals without any admin would divide by zero: they count as admin 1, so their
    // encirclement is the dearest there is.
    if (best == 0) best = 1;
    return att().total_soldiers * 5u / (best * 2u) + 1u;
}

void siege_prepare() {
    for (int s = 0; s < 2; ++s) {
        BattleSide& side = battle.sides[s];
        for (BattleUnit& u : side.units) {
            // Empty slots get strength 0 and the reserve lane, so the surrender count and the
            // strength sums pass over them.
            if (!unit_exists(u)) {
                u.attack = 0;
                u.lane = LANE_RESERVE;
                continue;
            }
            // Morale and twice the military reach 300: wrapped in the byte, the best generals
            // would storm with almost nothing, so the strength stops at the byte's top.
            unsigned strength = morale_of(u.house) + busyo[u.busyo].military + side.best_military;
            u.attack = (uint8_t)(strength < 255 ? strength : 255);
            // The lane follows the side's role, not its index, because either side index can be
            // the attacker.
            u.lane = side.role == ROLE_ATTACKER ? LANE_SIEGE_ATTACKER : LANE_SIEGE_DEFENDER;
        }
    }
}

// Both totals are recomputed first; the garrison then loses one soldier per unit per pass,
// round-robin, until it fits six per endurance point. At endurance 50 the cap is 300, so two units
// of 200 drop to 150 each. No unit goes below one soldier, and the loop stops once no unit can
// give any more.
void garrison_cap() {
    att().total_soldiers = (uint16_t)side_total(att());
    def().total_soldiers = (uint16_t)side_total(def());
    unsigned cap = battle.endurance * 6u;
    while (def().total_soldiers > cap) {
        bool cut = false;
        for (BattleUnit& u : def().units) {
            if (def().total_soldiers <= cap) break;
            if (u.soldiers <= 1) continue;
            --u.soldiers;
            if (u.muskets > u.soldiers) u.muskets = u.soldiers;
            --def().total_soldiers;
            cut = true;
        }
        if (!cut) break;
    }
    show_rows();
}

int siege_computer_order() {
    // Independents always encircle; this costs them nothing, because gold is only charged to
    // houses.
    if (att().house == INDEPENDENT) return SIEGE_ENCIRCLE;
    // A house that cannot pay for an encirclement storms in the first round and gives up in any
    // later one.
    int order = battle.round == 1 ? SIEGE_ASSAULT : SIEGE_GIVE_UP;
    if (att().house < HOUSE_COUNT && daimyo[att().house].gold >= encircle_cost()) order = SIEGE_ENCIRCLE;
    return order;
}

void siege_order_run(int order) {
    att().total_soldiers = (uint16_t)side_total(att());
    def().total_soldiers = (uint16_t)side_total(def());
    unsigned best;
    unsigned atk = attack_power();
    // The castle bonus is the best military plus the defender's morale, times three per castle
    // level.
    unsigned dfn = defence_units(&best) + (best + morale_of(def().house)) * castle_level() * 3;
    // Only houses pay; gold is clamped at zero, not wrapped.
    if (order == SIEGE_ENCIRCLE && att().house < HOUSE_COUNT) {
        unsigned cost = encircle_cost();
        Daimyo& d = daimyo[att().house];
        d.gold = d.gold >= cost ? (uint16_t)(d.gold - cost) : 0;
    }
    outcome_seen(order == SIEGE_ASSAULT ? OUTCOME_SIEGE_STORM : OUTCOME_SIEGE_ENCIRCLE);
    // An empty castle with a level of 0 has no defence at all: it counts as 1.
    unsigned dsafe = dfn == 0 ? 1 : dfn;
    unsigned x, k;
    if (order == SIEGE_ASSAULT) {
        // An assault damages the endurance by the draw plus 50, times the ratio of attack to
        // defence over 25, and costs the attacker k soldiers in proportion to the defence. For
        // example, with defence 40000 and a draw of 10 the attacker loses 20 * 40000 / 8000 = 100.
        x = (unsigned)(rand_below(battle.endurance + 50) + 50) * atk / (dsafe * 25);
        k = (unsigned)(rand_below(20) + 10) * dfn / 8000;
    } else {
        // An encirclement uses a lower floor of 25 and costs the attacker no soldiers.
        x = (unsigned)(rand_below(battle.endurance + 25) + 25) * atk / (dsafe * 25);
        k = 0;
    }
    // Only commanded battles show the sound and message; the arithmetic is the same in every
    // battle.
    if (battle.visibility == SHOWN_COMMANDED) {
        char text[128], name[NAME_SHOWN] = {0};
        if (player_attacks()) {
            if (battle.castle < SIRO_COUNT) name_field_copy('C', siro[battle.castle].name, 8, name);
            std::snprintf(text, sizeof text, sj(order == SIEGE_ASSAULT ? "%s城を強襲します" : N_("%s城を包囲します")), name);
        } else {
            char army[ARMY_NAME_SIZE];
            std::snprintf(text, sizeof text, sj(order == SIEGE_ASSAULT ? "%sに強襲されました" : N_("%sに包囲されました")),
                          army_name(att().house, army));
        }
        show_sound(order == SIEGE_ASSAULT ? SOUND_KYOUSYUU : SOUND_HOUI);
        show_wait(25);
        show_msg(text);
        show_pause();
    }
    // Losses are taken one soldier at a time from each living attacker unit in turn, so they
    // spread evenly. A unit reaching zero is killed, and when the whole attacking army is gone its
    // status becomes STATUS_CASTLE.
    while (k > 0) {
        bool removed = false;
        for (int i = 0; i < BATTLE_UNITS && k > 0; ++i) {
            BattleUnit& u = att().units[i];
            if (!unit_exists(u) || u.soldiers == 0) continue;
            --u.soldiers;
            if (u.muskets > u.soldiers) u.muskets = u.soldiers;
            if (att().total_soldiers > 0) --att().total_soldiers;
            --k;
            removed = true;
            show_row(battle.attacker_side, i, false);
            if (u.soldiers == 0) {
                char name[NAME_SHOWN], text[128];
                name_of_busyo(u.busyo, name);
                std::snprintf(text, sizeof text, sj("%12s討ち死に！！"), name);
                outcome_seen(OUTCOME_SIEGE_DEATH);
                u.fate = FATE_KILLED;
                show_msg(text);
                show_pause();
                if (att().total_soldiers == 0) att().status = STATUS_CASTLE;
            }
        }
        // Ends the loop when no attacker unit has a soldier left, even if k is not used up.
        if (!removed) break;
    }
    // A wiped-out attacker does no damage to the castle. Otherwise an endurance of 40 hit for 55
    // drops to 0 and the castle falls.
    if (att().status != STATUS_CASTLE) {
        if (x >= battle.endurance) {
            battle.endurance = 0;
            def().status = STATUS_CASTLE;
        } else {
            battle.endurance = (uint8_t)(battle.endurance - x);
        }
        show_endurance();
    }
}

bool surrender_in_view(unsigned* atk2, unsigned* def2, uint16_t* general) {
    // No surrender in the last round, on a fallen castle, against independents, or once the
    // attacker has left the fight.
    if (att().status != STATUS_FIGHTING || battle.endurance == 0 || battle.round == 3 || att().house == INDEPENDENT)
        return false;
    int n = 0;
    uint16_t g = NO_BUSYO;
    for (const BattleUnit& u : def().units) {
        if (u.soldiers == 0 || u.attack == 0) continue;
        ++n;
        g = u.busyo;
        // A general above vassal rank forces the count past one, so a garrison led by such a
        // general never surrenders.
        if (unit_exists(u) && busyo[u.busyo].rank != RANK_VASSAL) n = 10;
    }
    if (n > 1) return false;
    unsigned best;
    *atk2 = attack_power();
    *def2 = defence_units(&best) + (best + morale_of(def().house)) * (castle_level() * 4 + 8);
    *general = n == 0 ? NO_BUSYO : g;
    return *atk2 >= 3 * *def2;
}

void surrender_check() {
    unsigned atk2, def2;
    uint16_t g;
    if (!surrender_in_view(&atk2, &def2, &g)) return;
    bool player_defends = def().house == game.player_house;
    outcome_seen(OUTCOME_SIEGE_SURRENDER_OFFERED);
    char text[128];
    if (!player_defends) {
        say(sj("敵は、降伏するかもしれません"));
    } else if (g == NO_BUSYO) {
        say(sj("守備兵が降伏しそうです"));
    } else {
        char name[NAME_SHOWN];
        name_of_busyo(g, name);
        std::snprintf(text, sizeof text, sj("%sが降伏しそうです"), name);
        say(text);
    }
    int r = rand_below(100);
    // def2 is never 0 here (the bonus term is at least 8 times the morale).
    if (def2 == 0 || r < (int)(atk2 * 10 / def2) - 30) return;
    // Without a general the soldiers open the gates. The castle is taken although its endurance is
    // left as it stands.
    if (g == NO_BUSYO) {
        say(player_defends ? sj("開城しました") : sj("敵は、開城しました"));
        outcome_seen(OUTCOME_SIEGE_GATES_OPENED);
        def().status = STATUS_CASTLE;
        return;
    }
    // The general defects only if the attacking house has a free member slot and the attacker's
    // sixth unit slot is empty and unused. The draw under 20 must also reach his loyalty, so a
    // loyalty of 20 or more never defects.
    if (free_member_slot(att().house) != NO_SLOT && !unit_exists(att().units[5]) &&
        att().units[5].fate == FATE_EMPTY && (unsigned)rand_below(20) >= busyo[g].loyalty) {
        outcome_seen(OUTCOME_SIEGE_GENERAL_SURRENDERS);
        for (BattleUnit& u : def().units)
            if (u.busyo == g) u.fate = FATE_SURRENDERED;
        def().status = STATUS_CASTLE;
    }
}

namespace {

// The computer's round is settled at once in step_begin and goes straight to step 5. The player's
// round goes through step 1 (bar setup), step 2 (pick), step 3 (withdraw confirmation) and step 4
// (carry out). Step 5 waits for the show queue to finish playing.
void siege_round() {
    if (step_end_pending()) return;
    if (step_begin()) {
        if (!player_besieges()) {
            g_order = siege_computer_order();
            if (g_order == SIEGE_GIVE_UP) {
                outcome_seen(OUTCOME_SIEGE_WITHDRAW);
                att().status = STATUS_CASTLE;
            } else {
                siege_order_run(g_order);
                if (g_order == SIEGE_ENCIRCLE) surrender_check();
            }
            step_goto(5);
        }
    }
    for (;;) {
        switch (step_get()) {
        case 1: {
            static const uint8_t icons[7] = {255, 255, 60, 61, 52, 255, 255};
            bar_setup(icons);
            unsigned cost = encircle_cost();
            // Encirclement is greyed out for a side that is not a house, or that cannot pay the
            // cost shown in the hover text.
            battle.bar_disabled[3] = att().house >= HOUSE_COUNT || daimyo[att().house].gold < cost;
            // The callback redraws the cost line for the item under the pointer; only items 2 to 4
            // have text.
            bar_pick_begin(sj("どの命令をあたえますか？"), 46, [](int item) {
                fill_cells(25, 82, 56, 87, 0);
                char text[128];
                if (item == 2) text_at(25, 82, 6, sj("強襲します　費用(  0)"), 1);
                if (item == 3) {
                    std::snprintf(text, sizeof text, sj("包囲します　費用(%3u)"), encircle_cost());
                    text_at(25, 82, 6, text, 1);
                }
                if (item == 4) text_at(25, 82, 6, sj("退却します"), 1);
            });
            step_goto(2);
            break;
        }
        case 2:
            step_enter();
            bar_pick();
            if (!step_leave()) return;
            // A cancelled pick goes back to step 1 to set the bar up again.
            if (pick_answer == PICK_CANCELLED) {
                step_goto(1);
                return;
            }
            g_order = pick_answer;
            // Only a withdrawal asks for confirmation; answer 0 goes on to carry it out, anything
            // else goes back to the bar.
            step_goto(g_order == 4 ? 3 : 4);
            break;
        case 3:
            step_enter();
            confirm_pick();
            if (!step_leave()) return;
            step_goto(pick_answer == 0 ? 4 : 1);
            break;
        case 4:
            fill_cells(25, 82, 56, 87, 0);
            bar_clear();
            if (g_order == 4) {
                outcome_seen(OUTCOME_SIEGE_WITHDRAW);
                att().status = STATUS_CASTLE;
            } else {
                // Bar items 2 and 3 map onto SIEGE_ASSAULT and SIEGE_ENCIRCLE by subtracting 2.
                siege_order_run(g_order - 2);
                if (g_order == 3) surrender_check();
            }
            step_goto(5);
            break;
        default:
            if (!show_played()) return;
            step_end();
            return;
        }
    }
}

}  // namespace

void siege_battle() {
    if (step_end_pending()) return;
    if (step_begin()) {
        show_clear();
        battle.weather = WEATHER_FINE;
        g_prev_status = def().status;
        // An attacker that is no longer fighting after the field battle gets no siege at all.
        if (att().status != STATUS_FIGHTING) {
            step_end();
            return;
        }
        if (g_prev_status == STATUS_RETREAT)
            for (BattleUnit& u : def().units) u.busyo = NO_BUSYO;
        siege_prepare();
        world_observe(OBSERVED_SIEGE);
        outcome_seen(OUTCOME_SIEGE);
        if (battle.visibility == SHOWN_COMMANDED) {
            show_siege_title();
            show_msg(sj("クリックして下さい"));
            show_pause();
        }
        // The defender fights for the length of the siege; a retreat status is restored from
        // g_prev_status at the end.
        def().status = STATUS_FIGHTING;
        battle.round = 1;
    }
    for (;;) {
        switch (step_get()) {
        case 1:
            if (!show_played()) return;
            if (att().status != STATUS_FIGHTING || def().status != STATUS_FIGHTING) {
                step_goto(3);
                break;
            }
            garrison_cap();
            step_goto(2);
            break;
        case 2:
            // The sub counter makes the wait for the show queue happen once, before the round is
            // entered, and not again on the frames the round stays open.
            if (sub_get() == 0) {
                if (!show_played()) return;
                sub_set(1);
            }
            step_enter();
            siege_round();
            if (!step_leave()) return;
            // A castle still standing after the third round sends the attacker away; the round
            // number then moves on for the check in step 1.
            if (battle.round == 3 && battle.endurance != 0) att().status = STATUS_CASTLE;
            battle.round = (uint8_t)(battle.round + 1);
            step_goto(1);
            break;
        case 3:
            // A fallen castle leaves each defending unit with a single soldier and no muskets.
            if (battle.endurance == 0) {
                for (BattleUnit& u : def().units)
                    if (unit_exists(u)) {
                        u.soldiers = 1;
                        u.muskets = 0;
                    }
                show_rows();
                outcome_seen(OUTCOME_SIEGE_CASTLE_FALLS);
                say(sj("落城しました"));
            } else if (att().status != STATUS_FIGHTING) {
                outcome_seen(OUTCOME_SIEGE_HELD);
                say(player_attacks() ? sj("城は落ちませんでした") : sj("城を守りました"));
                char army[ARMY_NAME_SIZE], text[128];
                std::snprintf(text, sizeof text,
                              sj(att().total_soldiers != 0 ? "%sは、退却しました" : N_("%sは全滅しました")),
                              army_name(att().house, army));
                say(text);
            }
            step_goto(4);
            break;
        default:
            if (!show_played()) return;
            if (g_prev_status == STATUS_RETREAT) def().status = STATUS_RETREAT;
            bar_clear();
            step_end();
            return;
        }
    }
}
