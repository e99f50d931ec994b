/*
 * Writes a computer house's seasonal military plan onto the records without spending gold:
 * military_plan_begin sets the shared budget, march factor, work list and castle marks; defence
 * moves weak free generals into endangered castles; attack_plan picks enemy castles of the target
 * provinces; gather_for tries the house's neighbouring castles as gathering points; and
 * gather_attack either leaves attack orders (order 1, dest) or undoes its choices. Siro.ai_mark
 * holds each castle's state and Busyo.ordered each general's, so every step needs
 * military_plan_begin to have run first.
 */
#include "thinking/military_ai.h"

#include "runtime/random.h"
#include "thinking/plan_common.h"
#include "world/bookkeeping.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/reach.h"
#include "world/records.h"

namespace {

// Castle marks of the plan.
constexpr uint8_t MARK_FREE = 0, MARK_TARGET = 1, MARK_HANDLED = 2, MARK_CUT_OFF = 3, MARK_TRYING = 4,
                  MARK_LAUNCHED = 5;
// Busyo.ordered of the plan.
constexpr uint8_t MOVED = 1, CHOSEN = 2;

// Built by military_plan_begin from the house's unordered generals, strongest first; the steps
// index it and skip generals whose Busyo.ordered is set.
WorkList g_work;
// Gold the plan may still commit, all of it in summer and half otherwise; each launched force
// lowers it by its march cost.
unsigned g_budget;
unsigned g_factor;

bool empty_entry(const MemberRef& m) { return m.slot == NO_SLOT; }

// gather_for passes this as the number of outside generals that may join the gathering castle
// without an exchange.
int free_entries(uint16_t c) {
    int n = 0;
    for (const MemberRef& m : siro[c].garrison) n += empty_entry(m);
    return n;
}

// The general stands in a garrison entry of his own castle: only then can he be moved.
bool movable(uint16_t g) { return busyo[g].siro < SIRO_COUNT && garrison_entry_of(g) != 255; }

// When unit_move refuses, nothing changes and false tells the caller to skip the general.
bool move_to(uint8_t h, uint8_t slot, uint16_t to) {
    uint16_t g = daimyo[h].members[slot];
    if (!unit_move(busyo[g].siro, to, h, slot, MOVE_GARRISON)) return false;
    busyo[g].siro = to;
    return true;
}

// Sets Kuni.ai_mark to 1 on one province group and 0 elsewhere: 0 the home province, 1 the target
// provinces, 2 the ruled provinces, 3 all of them.
void mark_provinces(uint8_t h, int which) {
    const Daimyo& d = daimyo[h];
    for (int k = 0; k < KUNI_COUNT; ++k) {
        bool on = which == 3;
        if (which == 0) on = k == d.home_kuni;
        if (which == 1)
            for (uint8_t t : d.ai_target) on |= t == k;
        if (which == 2) on = kuni[k].ruler == h;
        kuni[k].ai_mark = on ? 1 : 0;
    }
}

// Rounded down once for the whole force: 50 soldiers at factor 8 cost 50 × 8 / 4 = 100.
unsigned cost_of(unsigned soldiers) { return soldiers * g_factor / 4; }

// Exchanges of place agreed while gathering: the stronger general comes to the gathering
// castle, the weaker one of its garrison goes to the stronger one's castle.
struct Exchange {
    uint8_t strong, weak;   // member slots
};

// Swaps the two generals' garrison entries and castles, or does nothing if either lacks an entry;
// the weak one is marked moved so he is not used again.
void exchange(uint8_t h, const Exchange& e) {
    uint16_t gs = daimyo[h].members[e.strong], gw = daimyo[h].members[e.weak];
    uint16_t cs = busyo[gs].siro, cw = busyo[gw].siro;
    uint8_t es = garrison_entry_of(gs), ew = garrison_entry_of(gw);
    if (es == 255 || ew == 255) return;
    outcome_seen(OUTCOME_AI_EXCHANGE);
    siro[cs].garrison[es].slot = e.weak;
    siro[cw].garrison[ew].slot = e.strong;
    busyo[gs].siro = cw;
    busyo[gw].siro = cs;
    busyo[gw].ordered = MOVED;
    garrison_sort(cs);
    garrison_sort(cw);
}

}  // namespace

unsigned military_budget() { return g_budget; }

int foreign_links(uint8_t p, uint8_t h, uint16_t x) {
    if (p >= KUNI_COUNT) return 0;
    int n = 0;
    for (int c = kuni[p].siro_first; c <= kuni[p].siro_last && c < SIRO_COUNT; ++c) {
        if (c != x && siro[c].owner != h) continue;
        for (uint16_t r : siro[c].route)
            if (r < SIRO_COUNT && siro[r].kuni == p && r != x && siro[r].owner != h) ++n;
    }
    return n;
}

void military_plan_begin(uint8_t h) {
    const Daimyo& d = daimyo[h];
    g_budget = game.season == SUMMER ? d.gold : d.gold / 2u;
    g_factor = march_cost_factor(h);
    for (uint16_t g : d.members)
        if (g < BUSYO_COUNT) busyo[g].ordered = castle_cut_off(busyo[g].siro) ? MOVED : 0;
    work_list_build(g_work, h, false);
    // Cut-off castles never carry the free mark, so defence and gather_for never pick them.
    for (int c = 0; c < SIRO_COUNT; ++c) siro[c].ai_mark = castle_cut_off((uint16_t)c) ? MARK_CUT_OFF : MARK_FREE;
}

// Each round takes the free castle in a marked province with the largest threat gap (threat 30
// against defence 20 gives 10) and marks it handled, so the loop ends when none is left.
void defence(uint8_t h) {
    for (;;) {
        int best = -1;
        unsigned best_gap = 0, threat = 0;
        for (int c = 0; c < SIRO_COUNT; ++c) {
            const Siro& s = siro[c];
            if (s.owner != h || s.ai_mark != MARK_FREE || s.kuni >= KUNI_COUNT || kuni[s.kuni].ai_mark != 1) continue;
            unsigned t = enemy_threat(h, (uint16_t)c).value, have = castle_defence((uint16_t)c);
            if (t > have && t - have > best_gap) best = c, best_gap = t - have, threat = t;
        }
        if (best < 0) return;
        uint16_t x = (uint16_t)best;
        siro[x].ai_mark = MARK_HANDLED;
        unsigned have = castle_defence(x);
        // The weakest generals are sent first: the strong stay free for attacks.
        for (int i = g_work.count - 1; i >= 0 && have < threat; --i) {
            // An occupied last garrison entry means the castle takes no more generals.
            if (!empty_entry(siro[x].garrison[GARRISON_SIZE - 1])) break;
            uint16_t g = work_general(g_work, i);
            Busyo& b = busyo[g];
            if (b.ordered != 0 || b.siro == x || castle_cut_off(b.siro) || !movable(g)) continue;
            if (!path_exists(b.siro, x)) continue;
            if (!move_to(h, g_work.slot[i], x)) continue;
            outcome_seen(OUTCOME_AI_DEFENCE_MOVE);
            b.ordered = MOVED;
            have += b.soldiers;
        }
    }
}

// On failure b keeps the trying mark, so gather_for moves on to another castle.
bool gather_attack(uint8_t h, uint16_t b, uint16_t y, int n) {
    siro[b].ai_mark = MARK_TRYING;
    // j, at least 3, scales the defenders to the attackers' unit count.
    unsigned t = garrison_soldiers(y), j = (unsigned)castle_garrison_filled(y), level = siro[y].level;
    if (j < 3) j = 3;
    unsigned w = 0, units = 0;
    uint8_t chosen[MEMBER_USED];
    int chosen_n = 0;
    Exchange swaps[GARRISON_SIZE];
    int swaps_n = 0;
    // Defenders to beat: all of them below four units, otherwise a share, e.g. t = 30, j = 5, four
    // units give 30 × 4 / 5 = 24.
    auto expected = [&]() { return units < 4 ? t : t * units / j; };
    auto choose = [&](int i) {
        uint16_t g = work_general(g_work, i);
        busyo[g].ordered = CHOSEN;
        chosen[chosen_n++] = g_work.slot[i];
        w += busyo[g].soldiers;
        ++units;
    };
    auto partner = [&](uint8_t slot) {
        for (int e = 0; e < swaps_n; ++e)
            if (swaps[e].weak == slot) return true;
        return false;
    };
    // The weakest unchosen general of the gathering castle below `than` soldiers.
    auto weakest_at_b = [&](unsigned than) -> int {
        int found = -1;
        for (const MemberRef& m : siro[b].garrison) {
            uint16_t g = member_general(m);
            if (m.house != h || g >= BUSYO_COUNT || busyo[g].ordered != 0 || partner(m.slot)) continue;
            if (busyo[g].soldiers < than && (found < 0 || busyo[g].soldiers < busyo[member_general(h, (uint8_t)found)].soldiers))
                found = m.slot;
        }
        return found;
    };

    for (int i = 0; i < g_work.count; ++i) {
        uint16_t g = work_general(g_work, i);
        const Busyo& gb = busyo[g];
        if (gb.ordered != 0 || !movable(g) || partner(g_work.slot[i])) continue;
        // A general who would push the cost to the budget is skipped rather than ending the loop,
        // so a weaker one may still fit.
        if (cost_of(gb.soldiers + w) >= g_budget) continue;
        if (gb.siro == b) {
            choose(i);
        } else if (n > 0) {
            if (!path_exists(gb.siro, b)) continue;
            --n;
            choose(i);
        } else {
            if (swaps_n >= GARRISON_SIZE || !path_exists(gb.siro, b)) continue;
            int weak = weakest_at_b(gb.soldiers);
            if (weak < 0) continue;
            swaps[swaps_n++] = Exchange{g_work.slot[i], (uint8_t)weak};
            choose(i);
        }
        // Stops at 1.5 times the expected defenders, six per target level and more than 2, e.g. t
        // = 20, level 2: w = 30 stops.
        bool enough = w >= expected() * 3 / 2;
        if (enough && w >= 6 * level && w > 2) break;
    }

    // Counts b's neighbours, other than the target, held by a third house that shares b's province
    // or has level above 1.
    int m = 0;
    for (uint16_t r : siro[b].route) {
        if (r >= SIRO_COUNT || r == y) continue;
        uint8_t o = siro[r].owner;
        if (o >= HOUSE_COUNT || o == h) continue;
        if (siro[r].kuni == siro[b].kuni || daimyo[o].level > 1) ++m;
    }
    auto too_weak = [&]() { return w < expected() * 2 / 3 || w < 3 || g_budget < cost_of(w); };
    bool drop = false;
    if (too_weak()) {
        if (m > 0) {
            // A third house next to the gathering castle: its garrison must stay at home.
            drop = true;
        } else {
            // b's own remaining free generals, except those leaving in exchanges, are added as a
            // last try; if still too weak the totals are restored.
            unsigned w0 = w, u0 = units;
            uint8_t stay[GARRISON_SIZE];
            int stay_n = 0;
            for (const MemberRef& e : siro[b].garrison) {
                uint16_t g = member_general(e);
                if (e.house != h || g >= BUSYO_COUNT || busyo[g].ordered != 0 || partner(e.slot)) continue;
                stay[stay_n++] = e.slot;
                w += busyo[g].soldiers;
                ++units;
            }
            if (too_weak()) {
                w = w0, units = u0;
                drop = true;
            } else {
                if (stay_n > 0) outcome_seen(OUTCOME_AI_GATHERING_HOME_GUARD_JOINS);
                for (int s = 0; s < stay_n; ++s) {
                    busyo[daimyo[h].members[stay[s]]].ordered = CHOSEN;
                    chosen[chosen_n++] = stay[s];
                }
            }
        }
    }
    if (drop) {
        outcome_seen(OUTCOME_AI_GATHERING_DROPPED);
        // Exchanges were only planned, so releasing the chosen generals undoes everything.
        for (int c = 0; c < chosen_n; ++c) busyo[daimyo[h].members[chosen[c]]].ordered = 0;
        return false;
    }

    g_budget -= cost_of(w);
    // Exchanges run first so each strong general already stands in b and needs no move.
    for (int e = 0; e < swaps_n; ++e) exchange(h, swaps[e]);
    for (int c = 0; c < chosen_n; ++c) {
        uint16_t g = daimyo[h].members[chosen[c]];
        if (busyo[g].siro != b && !move_to(h, chosen[c], b)) continue;
        busyo[g].dest = y;
        busyo[g].order = 1;
    }
    // Both castles leave the free and target states, so nothing in this plan tries them again.
    siro[b].ai_mark = MARK_LAUNCHED;
    siro[y].ai_mark = MARK_LAUNCHED;
    outcome_seen(OUTCOME_AI_GATHERING_LAUNCHED);
    return true;
}

// Tries the house's free neighbours of y, lowest level first; afterwards the tried ones are freed
// for other targets.
void gather_for(uint8_t h, uint16_t y) {
    if (y >= SIRO_COUNT || siro[y].ai_mark == MARK_LAUNCHED) return;
    siro[y].ai_mark = MARK_HANDLED;
    while (siro[y].ai_mark != MARK_LAUNCHED) {
        int b = -1;
        for (uint16_t r : siro[y].route) {
            if (r >= SIRO_COUNT || siro[r].owner != h || siro[r].ai_mark != MARK_FREE) continue;
            if (b < 0 || siro[r].level < siro[b].level) b = r;
        }
        if (b < 0) break;
        gather_attack(h, (uint16_t)b, y, free_entries((uint16_t)b));
    }
    for (uint16_t r : siro[y].route)
        if (r < SIRO_COUNT && siro[r].ai_mark == MARK_TRYING) siro[r].ai_mark = MARK_FREE;
}

// Targets are free, unallied castles of province k held by another house but next to one of this
// house's castles.
void attack_plan(uint8_t h, uint8_t k) {
    if (k >= KUNI_COUNT) return;
    const Kuni& p = kuni[k];
    for (int x = p.siro_first; x <= p.siro_last && x < SIRO_COUNT; ++x) {
        Siro& s = siro[x];
        if (s.owner == h || s.ai_mark != MARK_FREE || castle_is_allied((uint16_t)x, h)) continue;
        bool next = false;
        for (uint16_t r : s.route) next |= r < SIRO_COUNT && siro[r].owner == h;
        if (next) s.ai_mark = MARK_TARGET;
    }
    // A house of level above 0 goes for the strongest target 90 times in 100; otherwise fewest
    // foreign links, then the weakest.
    bool strong = daimyo[h].level != 0 && rand_below(100) < 90;
    for (;;) {
        int best = -1;
        unsigned best_value = 0;
        int best_links = 0;
        for (int x = p.siro_first; x <= p.siro_last && x < SIRO_COUNT; ++x) {
            if (siro[x].ai_mark != MARK_TARGET) continue;
            // e.g. 20 soldiers in a level-3 castle give 20 + 9 = 29.
            unsigned value = garrison_soldiers((uint16_t)x) + 3u * siro[x].level;
            bool better;
            if (strong) {
                better = best < 0 || value > best_value;
            } else {
                // The house's number stands for the province here, as the plan always had it.
                int links = foreign_links(h, h, (uint16_t)x);
                better = best < 0 || links < best_links || (links == best_links && value < best_value);
                if (better) best_links = links;
            }
            if (better) best = x, best_value = value;
        }
        if (best < 0) return;
        gather_for(h, (uint16_t)best);   // marks it handled or launched
    }
}

void military_plan(uint8_t h) {
    if (h >= HOUSE_COUNT) return;
    military_plan_begin(h);
    const Daimyo& d = daimyo[h];
    // Houses of level 2 or more defend group by group first; their moved generals are released
    // afterwards so they may still join attacks.
    if (d.level >= 2) {
        for (int which = 0; which < 4; ++which) {
            mark_provinces(h, which);
            defence(h);
        }
        for (int i = 0; i < g_work.count; ++i) {
            uint16_t g = work_general(g_work, i);
            if (busyo[g].ordered == MOVED) busyo[g].ordered = 0;
        }
    }
    // 3000 koku gives (3000 + 1000) / 2000 + 1 = 3 targets; a target where the house already has
    // control is attacked regardless.
    unsigned n = (d.koku + 1000u) / 2000u + 1;
    if (n > 5) n = 5;
    for (unsigned i = 0; i < AI_TARGET_COUNT; ++i) {
        uint8_t k = d.ai_target[i];
        if (k >= KUNI_COUNT) continue;
        if (i < n || control_of(k, h) > 0) attack_plan(h, k);
    }
    // Freeing handled castles lets the closing defence rounds reinforce them again; launched
    // castles stay out.
    for (int c = 0; c < SIRO_COUNT; ++c)
        if (siro[c].ai_mark == MARK_HANDLED) siro[c].ai_mark = MARK_FREE;
    for (int which = 0; which < 3; ++which) {
        mark_provinces(h, which);
        defence(h);
    }
}
