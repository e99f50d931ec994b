/*
 * Helpers shared by the Seiryaku and Sakusen thinking: a house's generals in planning order, the
 * march cost factor, a cut-off test, a castle-to-castle path search and two castle strength
 * measures. path_exists overwrites Siro.ai_mark2 on every castle at each call, so no caller can
 * keep data there across one.
 */
#include "thinking/plan_common.h"

#include "world/queries.h"

namespace {

// Returns false for equal generals, so the insertion below never moves a general past an equal
// one.
bool before(uint16_t a, uint16_t b) {
    if (busyo[a].soldiers != busyo[b].soldiers) return busyo[a].soldiers > busyo[b].soldiers;
    return busyo[a].military > busyo[b].military;
}

}  // namespace

void work_list_build(WorkList& w, uint8_t house, bool all_members) {
    w.house = house;
    w.count = 0;
    if (house >= HOUSE_COUNT) return;
    const Daimyo& d = daimyo[house];
    for (int s = 0; s < MEMBER_USED; ++s) {
        uint16_t g = d.members[s];
        if (g >= BUSYO_COUNT || (!all_members && busyo[g].ordered != 0)) continue;
        // Insertion keeps equal generals in slot order.
        int i = w.count++;
        while (i > 0 && before(g, d.members[w.slot[i - 1]])) {
            w.slot[i] = w.slot[i - 1];
            --i;
        }
        w.slot[i] = (uint8_t)s;
    }
}

// NO_BUSYO for an index outside the list or a list of an invalid house.
uint16_t work_general(const WorkList& w, int i) {
    if (i < 0 || i >= w.count || w.house >= HOUSE_COUNT) return NO_BUSYO;
    return daimyo[w.house].members[w.slot[i]];
}

unsigned march_cost_factor(uint8_t house) {
    unsigned koku = house < HOUSE_COUNT ? daimyo[house].koku : 0;
    if (koku < 1000) return 4;
    if (koku >= 2000) return 10;
    return 8;
}

bool castle_cut_off(uint16_t castle) {
    uint8_t k = siro_kuni(castle);
    return k < KUNI_COUNT && kuni[k].event == EVENT_CUT_OFF;
}

// Depth-first search; `to` itself must also be held by from's owner and not be cut off, except
// when from equals to.
bool path_exists(uint16_t from, uint16_t to) {
    if (from >= SIRO_COUNT || to >= SIRO_COUNT) return false;
    if (from == to) return true;
    for (int c = 0; c < SIRO_COUNT; ++c) siro[c].ai_mark2 = 0;
    uint8_t owner = siro[from].owner;
    uint16_t stack[SIRO_COUNT];
    int top = 0;
    stack[top++] = from;
    siro[from].ai_mark2 = 1;
    while (top > 0) {
        uint16_t c = stack[--top];
        for (uint16_t r : siro[c].route) {
            if (r >= SIRO_COUNT || siro[r].ai_mark2 || siro[r].owner != owner || castle_cut_off(r)) continue;
            if (r == to) return true;
            siro[r].ai_mark2 = 1;
            stack[top++] = r;   // each castle is pushed at most once
        }
    }
    return false;
}

unsigned castle_defence(uint16_t castle) {
    if (castle >= SIRO_COUNT) return 0;
    return 2u * siro[castle].level + garrison_soldiers(castle);
}

Threat enemy_threat(uint8_t house, uint16_t castle) {
    Threat best{NO_SIRO, 0};
    if (castle >= SIRO_COUNT) return best;
    for (uint16_t b : siro[castle].route) {
        if (b >= SIRO_COUNT) continue;
        const Siro& s = siro[b];
        // A cut-off neighbour cannot march; the province's event is what the cut-off
        // castle mark stands for, read directly so that stale marks never count.
        if (s.owner == house || castle_cut_off(b) || castle_is_allied(b, house)) continue;
        unsigned d = garrison_soldiers(b);
        // The player's garrisons count half again: 20 soldiers become 30.
        if (s.owner == game.player_house) d = d * 3 / 2;
        unsigned value = d + s.level + 1;
        // e.g. 30 soldiers at level 3 give 34, and 22 from another province.
        if (s.kuni != siro[castle].kuni) {
            if (s.owner >= HOUSE_COUNT || daimyo[s.owner].level < 2) value = 0;
            else value = value * 2 / 3;
        }
        // Equal values keep the first neighbour, and the first counted one is kept even at value
        // 0, so `from` can be set with value 0.
        if (best.from == NO_SIRO || value > best.value) best = Threat{b, value};
    }
    return best;
}
