#include "battle/kassen.h"

#include "battle/battle_view.h"
#include "battle/field_battle.h"
#include "battle/forces.h"
#include "battle/siege.h"
#include "campaign/autoplay.h"
#include "campaign/season_rules.h"
#include "campaign/sequencer.h"
#include "platform/frame.h"
#include "platform/music.h"
#include "platform/widgets.h"
#include "runtime/harness.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "screens/messages.h"
#include "screens/panels.h"
#include "thinking/independents.h"
#include "world/bookkeeping.h"
#include "world/busyo_drop.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/names.h"

#include <cstdio>

int battles_fought;
int castles_taken;

namespace {

// The phase's places: position in doku_order or house_order, member slot of the house.
int g_pos;
int g_member;
// The aftermath's and flight's working state.
int g_unit;
uint16_t g_refuge;

bool castle_ok(uint16_t c) { return c < SIRO_COUNT; }
bool has_room(const MemberRef* list) { return list[GARRISON_SIZE - 1].slot == NO_SLOT; }
bool is_player(uint8_t h) { return h < HOUSE_COUNT && h == game.player_house; }

BattleSide& attacker() { return battle.sides[battle.attacker_side]; }
BattleSide& defender() { return battle.sides[battle.defender_side]; }

void clear_order(uint16_t g) {
    if (g >= BUSYO_COUNT) return;
    busyo[g].order = 0;
    busyo[g].dest = NO_SIRO;
}

void name_message(const char* format_utf8, uint16_t g) {
    char name[NAME_SHOWN], buf[128];
    busyo_full_name(g, name);
    std::snprintf(buf, sizeof buf, sj(format_utf8), name);
    battle_msg(buf, 7);
    battle_pause();
}

// A castle that takes a unit of house h home: its own house's (the independents' for 255)
// with a free garrison entry.
bool home_for(uint16_t c, uint8_t h) { return castle_ok(c) && siro[c].owner == h && has_room(siro[c].garrison); }

// An attacker goes back from the castle's attackers to his own castle. When that castle has
// meanwhile been filled by refugees or changed hands, he goes to the first castle of his
// side that has room; with none anywhere his force breaks up (he leaves the game) rather
// than stay listed against a castle whose battle is over.
void send_home(uint16_t castle, MemberRef m) {
    uint16_t g = member_general(m);
    uint16_t home = g < BUSYO_COUNT ? busyo[g].siro : NO_SIRO;
    if (!home_for(home, m.house)) {
        home = NO_SIRO;
        for (int c = 0; c < SIRO_COUNT && home == NO_SIRO; ++c)
            if (home_for((uint16_t)c, m.house)) home = (uint16_t)c;
    }
    if (home == NO_SIRO) {
        busyo_remove(m.house, m.slot, castle);
        return;
    }
    if (unit_move(castle, home, m.house, m.slot, MOVE_FROM_ATTACKERS) && g < BUSYO_COUNT) busyo[g].siro = home;
    clear_order(g);
}

// The unit marches from its castle's garrison against the target. Checked first: a move
// into a full list would take the unit out of its castle and put it nowhere.
bool march(uint16_t from, uint16_t to, MemberRef m) {
    if (!castle_ok(from) || !castle_ok(to) || !has_room(siro[to].attackers)) return false;
    bool listed = false;
    for (const MemberRef& e : siro[from].garrison) listed |= e.house == m.house && e.slot == m.slot;
    return listed && unit_move(from, to, m.house, m.slot, MOVE_TO_ATTACKERS);
}

bool cut_off(uint16_t c) { return castle_ok(c) && siro[c].kuni < KUNI_COUNT && kuni[siro[c].kuni].event == EVENT_CUT_OFF; }

void stats_year_line() {
    if (!harness.stats || game.season != WINTER) return;
    char line[96];
    std::snprintf(line, sizeof line, "stats: %u houses alive %d, castles taken %d, battles %d", (unsigned)game.year,
                  houses_alive(), castles_taken, battles_fought);
    stats_line(line);
    battles_fought = castles_taken = 0;
}

// ---- The independents' operations (step 1 of the phase) ------------------------------

}  // namespace

uint16_t independent_attack(uint8_t s) {
    uint16_t g = doku[s];
    if (g >= BUSYO_COUNT) return NO_SIRO;
    Busyo& b = busyo[g];
    uint16_t src = b.siro, tgt = b.dest;
    if (!castle_ok(src)) return NO_SIRO;
    bool joint = siro[src].kuni < KUNI_COUNT && kuni[siro[src].kuni].joint_op;
    if (b.order != 1 || cut_off(src) || !castle_ok(tgt)) {
        if (joint) {
            for (const MemberRef& m : siro[src].garrison) clear_order(member_general(m));
        }
        clear_order(g);
        return NO_SIRO;
    }
    // An order that stands but cannot be fought (the march fails, or a joint force's target
    // is no house castle) is left on the leader: his next operation sets it afresh.
    if (!joint) {
        if (siro[tgt].owner != INDEPENDENT || !slot_in_garrison(tgt, s)) {
            if (march(src, tgt, MemberRef{INDEPENDENT, s})) {
                outcome_seen(OUTCOME_BATTLE_BY_INDEPENDENTS);
                return tgt;
            }
        }
        return NO_SIRO;
    }
    if (siro[tgt].owner == INDEPENDENT) return NO_SIRO;
    for (int i = 0; i < GARRISON_SIZE; ++i) {
        MemberRef m = siro[src].garrison[0];
        if (m.slot == NO_SLOT || !march(src, tgt, m)) break;
    }
    if (siro[tgt].attackers[0].slot != NO_SLOT) {
        outcome_seen(OUTCOME_BATTLE_BY_INDEPENDENTS_JOINT);
        return tgt;
    }
    return NO_SIRO;
}

namespace {

// ---- The houses' operations (step 2) ----------------------------------------------------

void house_gather(uint8_t h) {
    Daimyo& d = daimyo[h];
    for (int slot = 0; slot < MEMBER_USED; ++slot) {
        uint16_t g = d.members[slot];
        if (g >= BUSYO_COUNT) continue;
        Busyo& b = busyo[g];
        if (b.order != 1) continue;
        uint16_t t = b.dest;
        if (!castle_ok(t) || (!is_player(h) && castle_is_allied(t, h)) || siro[t].owner == h) {
            clear_order(g);
            continue;
        }
        march(b.siro, t, MemberRef{h, (uint8_t)slot});
    }
}

// The next target of house h from member slot g_member on; NO_SIRO when none is left.
uint16_t house_next_target(uint8_t h) {
    for (; g_member < MEMBER_USED; ++g_member) {
        uint16_t g = daimyo[h].members[g_member];
        if (g >= BUSYO_COUNT || busyo[g].order != 1) continue;
        uint16_t t = busyo[g].dest;
        if (!castle_ok(t) || siro[t].owner == h || siro[t].attackers[0].slot == NO_SLOT) continue;
        if ((auto_play || !is_player(h)) && attack_recheck(t)) continue;
        outcome_seen(OUTCOME_BATTLE_BY_HOUSE);
        return t;
    }
    return NO_SIRO;
}

uint16_t g_target;

// One house's turn: sub 0 gathering, 1 looking for the next battle, 2 a battle runs.
void house_operations() {
    if (step_end_pending()) return;
    uint8_t h = game.house_order[g_pos];
    if (step_begin()) {
        g_member = 0;
        house_gather(h);
        sub_set(1);
    }
    for (;;) {
        if (sub_get() == 1) {
            g_target = house_next_target(h);
            if (g_target == NO_SIRO) break;
            sub_set(2);
        }
        step_enter();
        battle_run(g_target);
        if (!step_leave()) return;
        if (game_over) break;
        ++g_member;
        sub_set(1);
    }
    step_end();
}

}  // namespace

int houses_alive() {
    int n = 0;
    for (int h = 0; h < HOUSE_COUNT; ++h)
        if (member_count((uint8_t)h) > 0) ++n;
    return n;
}

// Step 1 the independents (sub 1: a battle runs), step 2 the houses (sub 1: a house acts).
void kassen_phase() {
    if (step_end_pending()) return;
    if (step_begin()) {
        panels_refresh(KASSEN);
        for (int k = 0; k < KUNI_COUNT; ++k) kuni_paint(k, 7, 7);
        message_show(" ", 7);
        music_play_if_on(MUSIC_KASSEN1);
        g_pos = 0;
    }
    if (step_get() == 1) {
        while (g_pos < DOKU_COUNT) {
            if (sub_get() == 0) {
                g_target = independent_attack(game.doku_order[g_pos]);
                if (g_target == NO_SIRO) {
                    ++g_pos;
                    continue;
                }
                sub_set(1);
            }
            step_enter();
            battle_run(g_target);
            if (!step_leave()) return;
            sub_set(0);
            ++g_pos;
            if (game_over) break;
        }
        g_pos = 0;
        step_next();
    }
    if (step_get() == 2) {
        while (g_pos < HOUSE_COUNT && !game_over) {
            uint8_t h = game.house_order[g_pos];
            if (h >= HOUSE_COUNT || daimyo[h].head >= BUSYO_COUNT) {
                ++g_pos;
                continue;
            }
            step_enter();
            house_operations();
            if (!step_leave()) return;
            ++g_pos;
        }
        // Orders that were not 1 (joint candidates never used) end with the phase.
        for (int s = 0; s < DOKU_COUNT; ++s)
            if (doku[s] < BUSYO_COUNT && busyo[doku[s]].order != 1) clear_order(doku[s]);
        music_stop();
        stats_year_line();
        step_end();
    }
}

bool attack_recheck(uint16_t castle) {
    if (!castle_ok(castle)) return true;
    Siro& c = siro[castle];
    int max_a = 0, max_d = 0;
    unsigned def_sum = 0;
    for (const MemberRef& m : c.attackers) {
        uint16_t g = member_general(m);
        if (g < BUSYO_COUNT && busyo[g].soldiers > max_a) max_a = busyo[g].soldiers;
    }
    for (const MemberRef& m : c.garrison) {
        uint16_t g = member_general(m);
        if (g >= BUSYO_COUNT) continue;
        if (busyo[g].soldiers > max_d) max_d = busyo[g].soldiers;
        def_sum += busyo[g].soldiers;
    }
    int threshold = (max_a * 10 - 1) / 40 + 1;
    if (threshold > max_d) threshold = max_d;
    unsigned att_sum = 0;
    for (int i = 0; i < GARRISON_SIZE;) {
        MemberRef m = c.attackers[i];
        if (m.slot == NO_SLOT) break;
        uint16_t g = member_general(m);
        int soldiers = g < BUSYO_COUNT ? busyo[g].soldiers : 0;
        if (soldiers < threshold) {
            send_home(castle, m);
            continue;  // the list closed up: entry i is the next one
        }
        att_sum += (unsigned)soldiers;
        ++i;
    }
    if (att_sum >= def_sum * 2 / 3) return false;
    outcome_seen(OUTCOME_ATTACK_CALLED_OFF);
    while (c.attackers[0].slot != NO_SLOT) send_home(castle, c.attackers[0]);
    return true;
}

void battle_visibility() {
    uint16_t c = battle.castle;
    uint8_t v = SHOWN_HIDDEN;
    uint8_t k = siro_kuni(c);
    if (k < KUNI_COUNT)
        for (int i = kuni[k].siro_first; i <= kuni[k].siro_last && i < SIRO_COUNT; ++i)
            if (is_player(siro[i].owner)) v = SHOWN_WATCHED;
    if (!auto_play) {
        if (castle_ok(c) && (is_player(siro[c].owner) || is_player(siro[c].attackers[0].house)))
            v = SHOWN_COMMANDED;
    } else {
        v = SHOWN_HIDDEN;
    }
    if (game.auto_battle == 1 && v == SHOWN_COMMANDED) v = SHOWN_WATCHED;
    battle.visibility = v;
}

namespace {

void prompt_in_window() {
    battle_window_msg(sj("クリックして下さい"), 7);
    battle_pause();
}

// The national map as the computer houses' turns left it (the battle screen covered all of it).
void national_map_back() {
    map_screen_draw();
    map_bottom_plain();
    panels_refresh(KASSEN);
}

// The attacked castle's province: its panels (not those of the province the player last
// chose on the map), then its map, which covers the castle panel below the province panel.
void province_view(bool hide_numbers) {
    uint8_t k = siro_kuni(battle.castle);
    province_panels(k);
    kuni_map_load(k);
    kuni_map_draw(game.player_house);
    battle_summary_box(battle.castle, 45, 29, hide_numbers);
}

}  // namespace

// Sub-steps: 0 drawn (marker lit, wait 10), 1 lit again (wait 5), 2 the prompt.
void battle_intro() {
    if (step_end_pending()) return;
    bool first = step_begin();
    if (battle.visibility == SHOWN_HIDDEN) {
        step_end();
        return;
    }
    if (first) {
        province_view(false);
        panel_cells(45, 83, 80, 100, game.frame_style);
        siro_marker(battle.castle, 0);
        wait_set(10);
        sub_set(1);
        return;
    }
    if (sub_get() == 1) {
        siro_marker(battle.castle, 1);
        wait_set(5);
        sub_set(2);
        return;
    }
    siro_marker(battle.castle, 2);
    prompt_in_window();
    step_end();
}

void battle_outro() {
    if (step_end_pending()) return;
    step_begin();
    if (battle.visibility != SHOWN_HIDDEN) {
        if (battle.visibility == SHOWN_COMMANDED) {
            battle.visibility = SHOWN_WATCHED;
            // The province view is rebuilt over the map the battle found, not over the
            // battle screen's rows, picture and bar.
            national_map_back();
            kuni_paint(siro_kuni(battle.castle), 2, 2);
            province_view(true);
            panel_cells(45, 83, 80, 100, game.frame_style);
        } else {
            kuni_map_draw(game.player_house);
        }
        siro_marker(battle.castle, 2);
        prompt_in_window();
    }
    step_end();
}

void battle_close() {
    uint8_t k = siro_kuni(battle.castle);
    if (k < KUNI_COUNT && k == game.cur_kuni) {
        player_refresh(false);
        if (battle.visibility != SHOWN_HIDDEN) panels_refresh(KASSEN);
    }
    if (battle.visibility != SHOWN_HIDDEN) national_map_back();
    message_show(" ", 7);
    if (k < KUNI_COUNT) kuni_paint(k, 7, 7);
}

namespace {

uint8_t g_owner_before;

// A house that lost its last castle and with it its last general leaves the game: no head
// (so no battles of its own), no alliances. The player's house ends at the season's
// destruction check.
void house_leaves_if_gone(uint8_t h) {
    if (h >= HOUSE_COUNT || member_count(h) > 0 || daimyo[h].head == NO_BUSYO) return;
    daimyo[h].head = NO_BUSYO;
    outcome_seen(OUTCOME_HOUSE_FALLS);
    alliances_end(h);
}


// The battle's outcome for whoever follows a run in the log; the player reads it on the map.
void outcome_log(uint16_t castle) {
    char name[NAME_SHOWN], army[ARMY_NAME_SIZE], buf[128];
    name_field_copy('C', siro[castle].name, 8, name);
    if (siro[castle].owner != g_owner_before) {
        army_name(siro[castle].owner, army);
        std::snprintf(buf, sizeof buf, sj("%6s城 落城（%sの城に）"), name, army);
    } else {
        std::snprintf(buf, sizeof buf, sj("%6s城 守り抜く"), name);
    }
    log_dev_line(buf);
}

}  // namespace

// Set-up: announcement (sub 0 painted and waiting, 1 the message); then the seven steps.
void battle_run(uint16_t castle) {
    if (step_end_pending()) return;
    if (step_begin()) {
        if (!castle_ok(castle) || siro[castle].attackers[0].slot == NO_SLOT) {
            step_end();
            return;
        }
        battle.castle = castle;
        g_owner_before = siro[castle].owner;
        battle.endurance = siro[castle].level;
        battle_visibility();
        kuni_paint(siro[castle].kuni, 2, 2);
        wait_set(1);
        sub_set(1);
        return;
    }
    if (step_get() == 1 && sub_get() == 1) {
        char army[ARMY_NAME_SIZE], name[NAME_SHOWN], buf[128];
        army_name(siro[castle].attackers[0].house, army);
        name_field_copy('C', siro[castle].name, 8, name);
        std::snprintf(buf, sizeof buf, sj("%8sが %6s城に 攻め込みました！"), army, name);
        message_show(buf, 7);
        ++battles_fought;
        sub_set(2);
        if (battle.visibility != SHOWN_HIDDEN) {
            battle_pause();
            return;
        }
    }
    if (step_get() == 1) {
        battle_setup();
        step_next();
    }
    static void (*const levels[])() = {battle_intro, field_battle, siege_battle, battle_aftermath, battle_outro};
    while (step_get() >= 2 && step_get() <= 6) {
        void (*level)() = levels[step_get() - 2];
        step_enter();
        level();
        if (!step_leave()) return;
        step_next();
    }
    if (step_get() == 7) {
        if (siro[castle].owner != g_owner_before) outcome_seen(OUTCOME_CASTLE_TAKEN);
        house_leaves_if_gone(battle.sides[0].house);
        house_leaves_if_gone(battle.sides[1].house);
        outcome_log(castle);
        battle_close();
        world_observe(OBSERVED_BATTLE);
        step_end();
    }
}

namespace {

int living_attackers() {
    int n = 0;
    for (const BattleUnit& u : attacker().units)
        if (u.general < BUSYO_COUNT && u.fate == FATE_ALIVE) ++n;
    return n;
}

void write_back() {
    for (BattleSide& side : battle.sides)
        for (BattleUnit& u : side.units) {
            if (u.general >= BUSYO_COUNT) continue;
            Busyo& b = busyo[u.general];
            b.soldiers = u.soldiers;
            b.muskets = u.muskets;
            clear_order(u.general);
            if (u.fate == FATE_KILLED) busyo_remove(u.house, u.slot, battle.castle);
        }
}

int free_unit(BattleSide& side) {
    for (int i = 0; i < BATTLE_UNITS; ++i)
        if (side.units[i].fate == FATE_EMPTY) return i;
    return -1;
}

// A defending unit still there after the flight: surrender, or death (band leaders
// disperse).
void surrender_or_die(BattleUnit& u) {
    uint8_t h = attacker().house;
    const Busyo& b = busyo[u.busyo];
    // The roll is made for every vassal, one who yielded in the siege too.
    if (b.rank == RANK_VASSAL && h != INDEPENDENT) {
        bool willing = b.loyalty != 0 ? b.loyalty < rand_below(20) : rand_below(100) < 70;
        if (willing && free_unit(attacker()) >= 0 && free_member_slot(h) != NO_SLOT) u.fate = FATE_SURRENDERED;
    }
    uint16_t g = u.busyo;
    if (u.fate == FATE_SURRENDERED && busyo_capture(g, h, battle.castle)) {
        outcome_seen(OUTCOME_CAPTURED);
        name_message(N_("%sは、降伏しました"), g);
        BattleUnit& joined = attacker().units[free_unit(attacker()) >= 0 ? free_unit(attacker()) : 0];
        if (joined.fate == FATE_EMPTY) {
            joined = u;
            joined.house = h;
            joined.slot = member_slot_of(h, g);
        }
    } else {
        // A capture that could not be made (no room left) ends as a refusal to yield.
        outcome_seen(b.rank == RANK_BAND_LEADER ? OUTCOME_BAND_DISPERSES : OUTCOME_SEPPUKU);
        name_message(b.rank == RANK_BAND_LEADER ? N_("%sは、鎮まりました") : N_("%sは、切腹した"), g);
        busyo_remove(u.house, u.slot, battle.castle);
    }
    u.busyo = NO_BUSYO;
}

void capture() {
    uint16_t castle = battle.castle;
    Siro& c = siro[castle];
    for (int i = 0; i < GARRISON_SIZE; ++i) {
        MemberRef m = c.attackers[0];
        if (m.slot == NO_SLOT) break;
        if (!has_room(c.garrison)) {
            send_home(castle, m);
            continue;
        }
        if (c.owner != m.house) ++castles_taken;
        if (c.owner != m.house && defender().units[0].fate == FATE_EMPTY) outcome_seen(OUTCOME_CASTLE_TAKEN_EMPTY);
        c.owner = m.house;
        c.holder = m.house == INDEPENDENT ? m.slot : m.house;
        uint16_t g = member_general(m);
        c.allied_mark = castle_is_allied(castle, game.player_house) ? 1 : 0;
        if (unit_move(castle, castle, m.house, m.slot, MOVE_FROM_ATTACKERS) && g < BUSYO_COUNT) busyo[g].siro = castle;
        garrison_sort(castle);
    }
}

// A refuge for a unit leaving the castle: a route castle of its own side with room. An
// independent also needs a joint province (where the forces stand together) or a castle
// that already lists his force.
uint16_t refuge_of(MemberRef m) {
    for (uint16_t d : siro[battle.castle].route) {
        if (!castle_ok(d) || siro[d].owner != m.house || !has_room(siro[d].garrison)) continue;
        if (m.house == INDEPENDENT && !(siro[d].kuni < KUNI_COUNT && kuni[siro[d].kuni].joint_op) &&
            !slot_in_garrison(d, m.slot))
            continue;
        return d;
    }
    return NO_SIRO;
}

}  // namespace

// Step 1 damage and write-back; 2 heads flee, 3 vassals flee (sub = unit, +10 while a flight
// runs); 4 surrender or death; 5 capture; 6 the abandoned castle's refuges, then capture.
void battle_aftermath() {
    if (step_end_pending()) return;
    uint16_t castle = battle.castle;
    if (step_begin()) {
        Siro& c = siro[castle];
        if ((c.level - battle.endurance) / 2 > 0) outcome_seen(OUTCOME_CASTLE_LEVEL_LOST);
        c.level = (uint8_t)(c.level - (c.level - battle.endurance) / 2);
        write_back();
        if (attacker().status != STATUS_FIGHTING && living_attackers() > 0) {
            for (int i = 0; i < GARRISON_SIZE && c.attackers[0].slot != NO_SLOT; ++i) send_home(castle, c.attackers[0]);
        }
        if (defender().status == STATUS_CASTLE) {
            g_unit = 0;
            step_goto(2);
        } else if (defender().status == STATUS_RETREAT) {
            outcome_seen(OUTCOME_CASTLE_ABANDONED);
            garrison_sort(castle);
            g_unit = 0;
            step_goto(6);
        } else {
            step_end();
            return;
        }
    }
    while (step_get() == 2 || step_get() == 3) {
        uint8_t rank = step_get() == 2 ? RANK_FAMILY : RANK_VASSAL;
        int odds = step_get() == 2 ? 70 : 50;
        if (sub_get() == 1) {
            step_enter();
            flee_attempt(g_unit);
            if (!step_leave()) return;
            sub_set(0);
            ++g_unit;
        }
        for (; g_unit < BATTLE_UNITS; ++g_unit) {
            const BattleUnit& u = defender().units[g_unit];
            if (u.busyo >= BUSYO_COUNT || busyo[u.busyo].rank != rank || u.fate == FATE_SURRENDERED) continue;
            if (rand_below(100) >= odds) continue;
            sub_set(1);
            step_enter();
            flee_attempt(g_unit);
            if (!step_leave()) return;
            sub_set(0);
        }
        g_unit = 0;
        step_next();
    }
    if (step_get() == 4) {
        while (g_unit < BATTLE_UNITS) {
            BattleUnit& u = defender().units[g_unit++];
            if (u.busyo >= BUSYO_COUNT) continue;
            surrender_or_die(u);
            if (battle.visibility != SHOWN_HIDDEN) return;  // one message per pause
        }
        step_next();
    }
    if (step_get() == 5) {
        capture();
        step_end();
        return;
    }
    if (step_get() == 6) {
        Siro& c = siro[castle];
        while (c.garrison[0].slot != NO_SLOT && g_unit < GARRISON_SIZE) {
            ++g_unit;
            MemberRef m = c.garrison[0];
            uint16_t g = member_general(m);
            uint16_t d = refuge_of(m);
            if (d != NO_SIRO && m.house == INDEPENDENT && slot_in_garrison(d, m.slot)) {
                // Already listed there: he only leaves this castle, never listed twice.
                c.garrison[0] = MemberRef{NO_HOUSE, NO_SLOT};
                garrison_sort(castle);
                if (g < BUSYO_COUNT) busyo[g].siro = d;
                continue;
            }
            if (d != NO_SIRO && unit_move(castle, d, m.house, m.slot, MOVE_GARRISON)) {
                if (g < BUSYO_COUNT) busyo[g].siro = d;
                continue;
            }
            outcome_seen(g < BUSYO_COUNT && busyo[g].rank == RANK_BAND_LEADER ? OUTCOME_BAND_DISPERSES : OUTCOME_FLIGHT_FAILS);
            name_message(g < BUSYO_COUNT && busyo[g].rank == RANK_BAND_LEADER ? N_("%sは鎮まりました") : N_("%sは逃走に失敗した"), g);
            busyo_remove(m.house, m.slot, castle);
            if (battle.visibility != SHOWN_HIDDEN) return;
        }
        capture();
        step_end();
    }
}

// Step 1 a refuge in the province (independents) or of the house; 2 anywhere on the
// routes; 3 the move (after the message's pause).
void flee_attempt(int unit) {
    if (step_end_pending()) return;
    BattleUnit& u = defender().units[unit % BATTLE_UNITS];
    uint16_t castle = battle.castle;
    if (step_begin()) {
        g_refuge = NO_SIRO;
        for (int pass = 0; pass < 2 && g_refuge == NO_SIRO; ++pass)
            for (uint16_t d : siro[castle].route) {
                if (!castle_ok(d) || !has_room(siro[d].garrison) || siro[d].owner != u.house) continue;
                if (pass == 0 && u.house == INDEPENDENT && siro[d].kuni != siro[castle].kuni) continue;
                g_refuge = d;
                break;
            }
        if (g_refuge == NO_SIRO || u.busyo >= BUSYO_COUNT) {
            step_end();
            return;
        }
        outcome_seen(busyo[u.busyo].rank == RANK_VASSAL ? OUTCOME_VASSAL_FLEES : OUTCOME_FAMILY_FLEES);
        name_message(N_("%sは城から逃げ出した"), u.busyo);
        step_goto(3);
        if (battle.visibility != SHOWN_HIDDEN) return;
    }
    uint16_t g = u.busyo;
    if (g < BUSYO_COUNT && unit_move(castle, g_refuge, u.house, u.slot, MOVE_GARRISON)) {
        busyo[g].siro = g_refuge;
        busyo[g].soldiers = 1;
        busyo[g].muskets = 0;
    }
    u.busyo = NO_BUSYO;
    step_end();
}

void battle_register() { kassen_hook = kassen_phase; }
