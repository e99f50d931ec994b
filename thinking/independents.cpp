/*
 * Runs the independent leaders' phase over several frames. After the leaders' order is shuffled,
 * each leader either acts alone, recruiting, building and perhaps sending a normal operation
 * within his own province, or, in a province flagged for joint operations, only readies for one. A
 * second step lets each readied leader gather the ready units in castles reachable through
 * independent castles of his province and send them at the best-valued target. Castle ai_mark is
 * scratch state rebuilt at each search's start, best_value is shared by both searches, and
 * joint_claimed keeps a target chosen this phase from being gathered from or chosen again.
 */
#include "thinking/independents.h"

#include "platform/frame.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "screens/messages.h"
#include "world/bookkeeping.h"
#include "world/dev_report.h"
#include "world/observer.h"
#include "world/queries.h"

#include <cstdio>

// Per castle, 1 once a joint operation has chosen it as target this phase; cleared at the phase's
// first frame.
uint8_t joint_claimed[SIRO_COUNT];
// Up to six joint participants, the most joint_gather admits.
uint16_t joint_units[6];
int joint_count;
// Soldiers of the gathered units, summed as they join.
uint16_t joint_soldiers;
// Best target value of the current search, written by both the normal and the joint valuations.
uint16_t best_value;

namespace {

int g_pos;          // the phase's place in doku_order
uint16_t g_joint;   // leader of the joint operation being shown

bool castle_ok(uint16_t c) { return c < SIRO_COUNT; }

// The leader of an independent slot, or NO_BUSYO for a slot out of range.
uint16_t leader_of(uint8_t slot) { return slot < DOKU_COUNT ? doku[slot] : NO_BUSYO; }

uint16_t castle_of(uint16_t g) { return g < BUSYO_COUNT ? busyo[g].siro : NO_SIRO; }

uint8_t province_of(uint16_t g) { return siro_kuni(castle_of(g)); }

bool cut_off(uint8_t province) { return province < KUNI_COUNT && kuni[province].event == EVENT_CUT_OFF; }

// A garrison has room when its last entry is free.
bool has_room(uint16_t c) { return siro[c].garrison[GARRISON_SIZE - 1].slot == NO_SLOT; }

uint8_t slot_of_leader(uint16_t g) {
    for (int s = 0; s < DOKU_COUNT; ++s)
        if (doku[s] == g) return (uint8_t)s;
    return NO_SLOT;
}

void report(const char* format_utf8, const char* a, const char* b, const char* c) {
    char line[128];
    std::snprintf(line, sizeof line, sj(format_utf8), a, b, c);
    world_report(line);
}

// The leader's unit moves to the staging castle x next to his target. A castle that already
// lists his slot while he stands elsewhere, or whose last entry is taken, would list him
// twice or lose him on the way: such a castle is not a staging castle (the caller passes
// only castles for which this answers true).
bool staging_possible(uint16_t from, uint16_t x, uint8_t slot) {
    if (x == from) return true;
    return !slot_in_garrison(x, slot) && has_room(x);
}

void stage(uint16_t g, uint16_t x, uint8_t slot) {
    uint16_t from = busyo[g].siro;
    // The leader's castle changes only when the move succeeds.
    if (unit_move(from, x, INDEPENDENT, slot, MOVE_GARRISON)) busyo[g].siro = x;
}

void name8(const char* src, char* out) {
    // Copies at most 14 bytes of the name and always terminates, for the report fields.
    std::snprintf(out, 15, "%.14s", src);
}

}  // namespace

bool slot_in_garrison(uint16_t castle, uint8_t slot) {
    if (!castle_ok(castle)) return false;
    for (const MemberRef& m : siro[castle].garrison)
        if (m.slot == slot) return true;
    return false;
}

// Flags provinces whose held share is 50 or more, or 0; flags already set stay set.
void joint_op_mark() {
    for (int k = 0; k < KUNI_COUNT; ++k) {
        if (kuni[k].joint_op) continue;
        int s = held_share((uint8_t)k);
        if (s >= 50 || s == 0) kuni[k].joint_op = 1;
    }
}

// Each position is swapped with a randomly drawn one, possibly itself.
void doku_order_shuffle() {
    for (int i = 0; i < DOKU_COUNT; ++i) {
        int j = rand_below(DOKU_COUNT);
        uint8_t t = game.doku_order[i];
        game.doku_order[i] = game.doku_order[j];
        game.doku_order[j] = t;
    }
}

void doku_recruit(uint8_t slot) {
    uint16_t g = leader_of(slot);
    uint8_t k = province_of(g);
    if (k >= KUNI_COUNT) return;
    // A leader recruits only while under a fortieth of his province's koku, e.g. 19 soldiers in an
    // 800-koku province, gaining 1 to 3, capped at SOLDIERS_MAX.
    unsigned limit = kuni[k].koku / 40u;
    Busyo& b = busyo[g];
    if (b.soldiers >= limit) return;
    outcome_seen(OUTCOME_INDEPENDENT_RECRUIT);
    unsigned n = b.soldiers + rand_below(3) + 1u;
    b.soldiers = (uint8_t)(n > SOLDIERS_MAX ? SOLDIERS_MAX : n);
}

void doku_build(uint8_t slot) {
    uint16_t g = leader_of(slot);
    uint16_t c = castle_of(g);
    // Only a leader whose slot heads his castle's garrison builds; levels stop at 10.
    if (!castle_ok(c) || siro[c].garrison[0].slot != slot) return;
    if (siro[c].level < 10) {
        ++siro[c].level;
        outcome_seen(OUTCOME_INDEPENDENT_BUILD);
    }
    uint8_t k = siro[c].kuni;
    // After any build attempt the province's control field is refreshed with the player's control
    // share.
    if (k < KUNI_COUNT) kuni[k].control = (uint8_t)control_of(k, game.player_house);
}

uint16_t target_value(unsigned soldiers, unsigned defenders, unsigned level) {
    // A force no larger than half the defenders scores 0; otherwise, e.g., 20 soldiers against 10
    // defenders at level 5 give 20*100/20 = 100, less 50, so 50.
    if (soldiers <= defenders / 2) return 0;
    // An empty castle of level 0 has no divisor: it is valued as if one soldier held it
    // there (divisor 1), the highest value a force of that size can give — nobody defends it.
    unsigned divisor = defenders + 2 * level;
    if (divisor == 0) divisor = 1;
    unsigned v = soldiers * 100 / divisor;
    v = v > 50 ? v - 50 : 0;
    return (uint16_t)(v > 0xFFFF ? 0xFFFF : v);
}

void normal_value(uint8_t slot, uint16_t b) {
    uint16_t g = leader_of(slot);
    if (g >= BUSYO_COUNT || !castle_ok(b)) return;
    uint16_t v = target_value(busyo[g].soldiers, garrison_soldiers(b), siro[b].level);
    // Strictly greater, so on equal values the first castle found stays the destination.
    if (v > best_value) {
        best_value = v;
        busyo[g].dest = b;
    }
}

void normal_search(uint8_t slot, uint16_t a) {
    // ai_mark 0 means an unvisited castle of the home province; setting 1 on entry stops the walk
    // from looping through the routes.
    if (!castle_ok(a) || siro[a].ai_mark != 0) return;
    siro[a].ai_mark = 1;
    for (uint16_t b : siro[a].route) {
        if (!castle_ok(b)) continue;
        // The walk continues through independent castles where the leader's slot stands; other
        // neighbours in the same province are valued, but only from a castle with room.
        if (siro[b].owner == INDEPENDENT && slot_in_garrison(b, slot)) {
            normal_search(slot, b);
        } else if (has_room(a) && siro[b].kuni == siro[a].kuni) {
            normal_value(slot, b);
        }
    }
}

void normal_operation(uint8_t slot) {
    uint16_t g = leader_of(slot);
    uint16_t home = castle_of(g);
    if (!castle_ok(home)) return;
    uint8_t k = siro[home].kuni;
    // Castles outside the home province start visited, so the search never leaves it.
    for (int c = 0; c < SIRO_COUNT; ++c) siro[c].ai_mark = siro[c].kuni == k ? 0 : 1;
    Busyo& b = busyo[g];
    b.order = 0;
    b.dest = NO_SIRO;
    best_value = 0;
    normal_search(slot, home);
    if (b.dest == NO_SIRO) return;
    int r = rand_below(100);
    // r is 0 to 99, so the operation goes ahead with chance best_value + 1 in 100, and always from
    // 99 up.
    if (r > best_value) {
        b.dest = NO_SIRO;
        return;
    }
    b.order = 1;
    outcome_seen(OUTCOME_INDEPENDENT_NORMAL_OPERATION);
    // The unit stages at the first neighbour of the target that is independent, already lists his
    // slot and passes staging_possible; when none does, a report names him and both castles and
    // the order stays 1.
    for (uint16_t x : siro[b.dest].route) {
        if (!castle_ok(x) || siro[x].owner != INDEPENDENT || !slot_in_garrison(x, slot)) continue;
        if (!staging_possible(b.siro, x, slot)) continue;
        stage(g, x, slot);
        return;
    }
    char n[16], from[16], to[16];
    name8(b.name, n);
    name8(siro[b.siro].name, from);
    name8(siro[b.dest].name, to);
    report(N_("独立勢力思考エラ－　通常作戦時　［%8s］［%6s→%6s］"), n, from, to);
}

// Entries of castle e open to the operation: free entries plus those held by participants.
int joint_room(uint16_t e) {
    if (!castle_ok(e)) return 0;
    int n = 0;
    for (const MemberRef& m : siro[e].garrison) {
        bool ours = m.slot == NO_SLOT;
        for (int i = 0; i < joint_count && !ours; ++i) ours = slot_of_leader(joint_units[i]) == m.slot;
        if (ours) ++n;
    }
    return n;
}

void joint_gather(uint16_t x) {
    // Only unvisited, unclaimed castles of the home province enter; setting 1 on entry stops
    // revisits.
    if (!castle_ok(x) || siro[x].ai_mark != 0) return;
    siro[x].ai_mark = 1;
    int n = 0;
    for (const MemberRef& m : siro[x].garrison)
        if (m.slot != NO_SLOT) ++n;
    // A castle joins only if all its entries fit with those gathered, at most six; among them only
    // leaders readied with order 2 are taken, and the castle is marked 2. A castle too full stays
    // 1, but its independent neighbours are still explored.
    if (joint_count + n <= 6) {
        for (const MemberRef& m : siro[x].garrison) {
            if (m.slot == NO_SLOT) continue;
            uint16_t q = leader_of(m.slot);
            if (q >= BUSYO_COUNT || busyo[q].order != 2) continue;
            joint_units[joint_count++] = q;
            joint_soldiers = (uint16_t)(joint_soldiers + busyo[q].soldiers);
        }
        siro[x].ai_mark = 2;
    }
    for (uint16_t y : siro[x].route)
        if (castle_ok(y) && siro[y].owner == INDEPENDENT) joint_gather(y);
}

void joint_value(uint16_t t) {
    // A target must be an unvisited, unclaimed castle of the home province; mark 1 keeps it from
    // being valued twice.
    if (!castle_ok(t) || siro[t].ai_mark != 0) return;
    siro[t].ai_mark = 1;
    unsigned d = 0;
    for (const MemberRef& m : siro[t].garrison) {
        if (m.slot == NO_SLOT) continue;
        // Independent units in a target garrison are reported and left out of the defence.
        if (m.house == INDEPENDENT) {
            world_report(sj("独立勢力思考エラ－　共同作戦（目標城エラ－）"));
            continue;
        }
        uint16_t g = member_general(m);
        if (g < BUSYO_COUNT) d += busyo[g].soldiers;
    }
    uint16_t v = target_value(joint_soldiers, d, siro[t].level);
    int room = 0;
    // Room is counted over the target's same-province neighbours that joint_search reached (mark
    // 3); the target is passed over unless they can take every participant.
    for (uint16_t e : siro[t].route)
        if (castle_ok(e) && siro[e].kuni == siro[t].kuni && siro[e].owner == INDEPENDENT && siro[e].ai_mark == 3)
            room += joint_room(e);
    if (room < joint_count) return;
    // Every participant gets the target; the leader's own dest tells joint_operation whether any
    // target was found.
    if (v > best_value) {
        best_value = v;
        for (int i = 0; i < joint_count; ++i) busyo[joint_units[i]].dest = t;
    }
}

void joint_search(uint16_t x) {
    // Only gathered castles (mark 2) are walked; mark 3 records them as reachable staging castles
    // and stops revisits.
    if (!castle_ok(x) || siro[x].ai_mark != 2) return;
    siro[x].ai_mark = 3;
    for (uint16_t y : siro[x].route) {
        if (!castle_ok(y)) continue;
        if (siro[y].owner == INDEPENDENT) joint_search(y);
        else joint_value(y);
    }
}

void joint_operation(uint16_t g) {
    if (g >= BUSYO_COUNT || !castle_ok(busyo[g].siro)) return;
    for (uint16_t& u : joint_units) u = NO_BUSYO;
    joint_count = 0;
    joint_soldiers = 0;
    uint16_t home = busyo[g].siro;
    uint8_t k = siro[home].kuni;
    // Home-province castles start at their claim flag, 0 or 1, and all others at 1, so gathering,
    // search and valuation stay in the province and skip claimed targets.
    for (int c = 0; c < SIRO_COUNT; ++c) siro[c].ai_mark = siro[c].kuni == k ? joint_claimed[c] : 1;
    joint_gather(home);
    best_value = 0;
    joint_search(home);
    unsigned total = 0;
    for (int i = 0; i < joint_count; ++i) total += busyo[joint_units[i]].soldiers;
    // A force under 3 soldiers in all is never sent: best_value 0 makes the roll below always
    // fail.
    if (total < 3) best_value = 0;
    if (busyo[g].dest == NO_SIRO) return;
    int r = rand_below(100);
    // Goes ahead with chance best_value in 100; otherwise every participant's destination and
    // order are cleared.
    if (r >= best_value) {
        for (int i = 0; i < joint_count; ++i) {
            busyo[joint_units[i]].dest = NO_SIRO;
            busyo[joint_units[i]].order = 0;
        }
        return;
    }
    outcome_seen(OUTCOME_INDEPENDENT_JOINT_OPERATION);
    for (int i = 0; i < joint_count; ++i) {
        uint16_t p = joint_units[i];
        Busyo& b = busyo[p];
        b.order = 1;
        uint8_t j = slot_of_leader(p);
        // A participant whose leader no longer holds a slot is reported and skipped without
        // staging.
        if (j == NO_SLOT) {
            char line[96];
            std::snprintf(line, sizeof line, sj("独立勢力思考エラ－　共同作戦時　武将不在[%u] DOKBUS[%u]"), (unsigned)p,
                          (unsigned)i);
            world_report(line);
            continue;
        }
        bool staged = false;
        for (uint16_t e : siro[b.dest].route) {
            // A staging castle must be independent, reached by the search (mark 3) and still have
            // room for the operation.
            if (!castle_ok(e) || siro[e].owner != INDEPENDENT || siro[e].ai_mark != 3 || joint_room(e) <= 0) continue;
            // joint_room counts entries of participants who have not moved yet; a staging
            // castle whose last entry is still taken would lose the unit on the way.
            if (!staging_possible(b.siro, e, j)) continue;
            stage(p, e, j);
            staged = true;
            break;
        }
        if (!staged) {
            char n[16], from[16], to[16];
            name8(b.name, n);
            name8(siro[b.siro].name, from);
            name8(siro[b.dest].name, to);
            report(N_("独立勢力思考エラ－　共同作戦時　［%8s］［%6s→%6s］"), n, from, to);
        }
        // The target is claimed even when staging failed, so later operations this phase pass it
        // by.
        joint_claimed[b.dest] = 1;
    }
}

void leader_think(int position) {
    if (step_end_pending()) return;
    // position wraps round DOKU_COUNT.
    uint8_t s = game.doku_order[position % DOKU_COUNT];
    uint16_t g = leader_of(s);
    // First frame: the province is painted and a one-frame wait set; the next call unpaints it and
    // ends the level.
    if (step_begin()) {
        uint16_t k = castle_of(g);
        if (g >= BUSYO_COUNT || !castle_ok(k)) {
            step_end();
            return;
        }
        kuni_paint(siro[k].kuni, 3, 3);
        wait_set(1);
        Busyo& b = busyo[g];
        // A leader recruits when his soldiers are below a roll of 1 to 15, builds with chance 70
        // minus 7 per castle level, and on a 60% roll with more than 3 soldiers, in a province not
        // cut off, tries a normal operation.
        if (b.soldiers < rand_below(15) + 1) doku_recruit(s);
        if (rand_below(100) < 70 - 7 * (int)siro[k].level) doku_build(s);
        if (rand_below(100) < 60 && b.soldiers > 3 && !cut_off(province_of(g))) normal_operation(s);
        return;
    }
    if (g < BUSYO_COUNT) kuni_paint(province_of(g), 7, 7);
    step_end();
}

void joint_leader_think(int position) {
    if (step_end_pending()) return;
    step_begin();
    uint8_t s = game.doku_order[position % DOKU_COUNT];
    uint16_t g = leader_of(s);
    uint16_t k = castle_of(g);
    if (g < BUSYO_COUNT && castle_ok(k)) {
        Busyo& b = busyo[g];
        if (b.soldiers < rand_below(15) + 1) doku_recruit(s);
        // A joint province builds more readily, 100 minus 10 per castle level; the leader is
        // readied with order 2 unless cut off, and his dest cleared so the joint operation starts
        // from none.
        if (rand_below(100) < 100 - 10 * (int)siro[k].level) doku_build(s);
        b.order = cut_off(province_of(g)) ? 0 : 2;
        if (b.order == 2) outcome_seen(OUTCOME_INDEPENDENT_JOINT_CANDIDATE);
        b.dest = NO_SIRO;
    }
    step_end();
}

// Step 1 walks every leader (sub 1: a single leader's turn runs, 2: a joint one's); step 2
// the joint operations (sub 1: the operation's province stands highlighted).
void independent_phase() {
    if (step_end_pending()) return;
    if (step_begin()) {
        // Claims, province joint flags and the leaders' order are set up once per phase.
        for (uint8_t& c : joint_claimed) c = 0;
        joint_op_mark();
        message_show(sj("独立勢力思考中"), 7);
        doku_order_shuffle();
        g_pos = 0;
    }
    if (step_get() == 1) {
        while (g_pos < DOKU_COUNT) {
            // Sub 0 means the leader at g_pos is not yet dispatched; invalid leaders or provinces
            // are skipped in this same frame.
            if (sub_get() == 0) {
                siro_data_check();
                uint16_t g = leader_of(game.doku_order[g_pos]);
                uint8_t k = province_of(g);
                if (g >= BUSYO_COUNT || k >= KUNI_COUNT) {
                    ++g_pos;
                    continue;
                }
                sub_set(kuni[k].joint_op ? 2 : 1);
            }
            // Read which turn this is before entering: inside the child level sub_get answers
            // for the child, whose counter is 0.
            const bool joint = sub_get() == 2;
            step_enter();
            if (joint) joint_leader_think(g_pos);
            else leader_think(g_pos);
            // A child level still running returns to the frame loop; the next frame resumes it at
            // the same g_pos with the stored sub.
            if (!step_leave()) return;
            sub_set(0);
            ++g_pos;
        }
        g_pos = 0;
        step_next();
    }
    if (step_get() == 2) {
        while (g_pos < DOKU_COUNT) {
            // Sub 1 means the previous frame showed an operation; its paint comes off and the
            // phase moves to the next leader.
            if (sub_get() == 1) {
                kuni_paint(province_of(g_joint), 7, 7);
                sub_set(0);
                ++g_pos;
                continue;
            }
            uint16_t g = leader_of(game.doku_order[g_pos]);
            // Only leaders still readied with order 2 in a valid province lead an operation, each
            // one shown taking a frame.
            if (g >= BUSYO_COUNT || busyo[g].order != 2 || province_of(g) >= KUNI_COUNT) {
                ++g_pos;
                continue;
            }
            g_joint = g;
            kuni_paint(province_of(g), 3, 7);
            wait_set(1);
            joint_operation(g);
            sub_set(1);
            return;
        }
        step_end();
    }
}
