#include "world/reach.h"

#include "world/command_checks.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstring>

namespace {

// One bit per castle 0..399.
struct CastleSet {
    uint8_t bits[SIRO_COUNT / 8];
    void clear() { std::memset(bits, 0, sizeof bits); }
    bool has(unsigned c) const { return c < SIRO_COUNT && (bits[c >> 3] >> (c & 7) & 1); }
    void put(unsigned c) {
        if (c < SIRO_COUNT) bits[c >> 3] = (uint8_t)(bits[c >> 3] | 1u << (c & 7));
    }
};

CastleSet g_reach;
CastleSet g_visited;
// Explicit stack of the searches: every castle is pushed at most once per search.
uint16_t g_stack[SIRO_COUNT];

bool player_owns(unsigned c) { return c < SIRO_COUNT && siro[c].owner == game.player_house; }

bool cut_off(uint8_t k) { return k < KUNI_COUNT && kuni[k].event == EVENT_CUT_OFF; }

uint16_t castle_of(uint16_t g) { return g < BUSYO_COUNT ? busyo[g].siro : NO_SIRO; }

int filled(const Siro& s) {
    int n = 0;
    for (const MemberRef& m : s.garrison)
        if (m.slot != NO_SLOT) ++n;
    return n;
}

// Members of the player's house already holding an attack order against castle t.
int ordered_against(uint16_t t) {
    uint8_t h = game.player_house;
    if (h >= HOUSE_COUNT) return 0;
    int n = 0;
    for (int s = 0; s < MEMBER_USED; ++s) {
        uint16_t g = daimyo[h].members[s];
        if (g < BUSYO_COUNT && busyo[g].order == 1 && busyo[g].dest == t) ++n;
    }
    return n;
}

bool joined(uint16_t from, uint16_t t) {
    if (from >= SIRO_COUNT || t >= SIRO_COUNT) return false;
    for (uint16_t r : siro[from].route)
        if (r == t) return true;
    return false;
}

// Depth-first from castle a along routes into the player's castles, never into a province
// cut off by weather; met(n) is told of every castle the first time it is reached and stops
// the search by answering true.
template <class Met>
bool walk_routes(uint16_t a, Met met) {
    g_visited.clear();
    int top = 0;
    g_visited.put(a);
    g_stack[top++] = a;
    while (top > 0) {
        uint16_t c = g_stack[--top];
        for (uint16_t n : siro[c].route) {
            if (n >= SIRO_COUNT || g_visited.has(n)) continue;
            if (!player_owns(n) || cut_off(siro_kuni(n))) continue;
            g_visited.put(n);
            if (met(n)) return true;
            g_stack[top++] = n;
        }
    }
    return false;
}

// Castles already searched from by the current outermost move_possible call.
CastleSet g_tried;

bool move_possible_in(uint16_t g, uint16_t t, uint16_t o, bool need_room);

}  // namespace

int castle_garrison_filled(uint16_t castle) { return castle < SIRO_COUNT ? filled(siro[castle]) : 0; }

int castle_ordered_against(uint16_t castle) { return castle < SIRO_COUNT ? ordered_against(castle) : 0; }

bool castle_joined(uint16_t from, uint16_t t) { return joined(from, t); }

bool route_path(uint16_t a, uint16_t b) {
    if (a >= SIRO_COUNT || b >= SIRO_COUNT) return false;
    return a == b || walk_routes(a, [b](uint16_t n) { return n == b; });
}

int reach_provinces(uint16_t o, uint16_t* first) {
    for (int k = 0; k < KUNI_COUNT; ++k) first[k] = NO_SIRO;
    if (o >= SIRO_COUNT) return 0;
    uint8_t ok = siro_kuni(o);
    if (ok < KUNI_COUNT) first[ok] = o;
    int others = 0;
    walk_routes(o, [&](uint16_t n) {
        uint8_t k = siro_kuni(n);
        if (k < KUNI_COUNT && first[k] == NO_SIRO) {
            first[k] = n;
            ++others;
        }
        return false;
    });
    return others;
}

void reach_set(uint16_t o, bool cross) {
    g_reach.clear();
    if (o >= SIRO_COUNT) return;
    uint8_t h = game.player_house;
    bool may_cross = cross && h < HOUSE_COUNT && daimyo[h].level > 1;
    int top = 0;
    g_reach.put(o);
    g_stack[top++] = o;
    while (top > 0) {
        uint16_t c = g_stack[--top];
        uint8_t k = siro_kuni(c);
        for (uint16_t n : siro[c].route) {
            if (n >= SIRO_COUNT || g_reach.has(n) || !player_owns(n)) continue;
            if (siro_kuni(n) == k) {
                g_reach.put(n);
                g_stack[top++] = n;
            } else if (may_cross) {
                g_reach.put(n);  // across the border: reached, but the search stops there
            }
        }
    }
}

bool reach_has(uint16_t castle) { return g_reach.has(castle); }

bool move_reachable(uint16_t g, uint16_t d) {
    uint16_t own = castle_of(g);
    if (d >= SIRO_COUNT || d == own) return false;
    return route_path(own, d) || reach_has(d);
}

bool move_possible(uint16_t g, uint16_t t, uint16_t o, bool need_room) {
    g_tried.clear();
    return move_possible_in(g, t, o, need_room);
}

namespace {

// The search goes on from province to province through the player's castles. Left to
// itself it goes round a ring of full provinces for ever (A to B to C to A ...), and on a
// dense map it would retry the same castles along every possible path. Each castle is
// therefore searched from at most once per outermost call: the recursion is at most one
// level per castle (400 small frames), and a castle already searched from counts as a
// dead end, exactly as a recursive call that failed, leaving the set rebuilt from t.
bool move_possible_in(uint16_t g, uint16_t t, uint16_t o, bool need_room) {
    uint8_t tk = siro_kuni(t);
    g_tried.put(t);
    bool answer = false;
    reach_set(o, true);
    if (!reach_has(t)) return false;
    reach_set(t, true);
    if (tk != NO_KUNI) {
        uint16_t own = castle_of(g);
        const Kuni& kt = kuni[tk];
        for (unsigned c = kt.siro_first; c <= kt.siro_last && c < SIRO_COUNT && !answer; ++c) {
            if (!reach_has((uint16_t)c)) continue;
            if (!need_room || (filled(siro[c]) < GARRISON_SIZE && c != own)) answer = true;
        }
    }
    for (unsigned j = 0; j < SIRO_COUNT && !answer; ++j) {
        if (!reach_has((uint16_t)j)) continue;
        uint8_t jk = siro_kuni((uint16_t)j);
        if (jk == tk || cut_off(jk)) continue;
        reach_set((uint16_t)j, false);
        if (reach_has(o)) continue;  // the smaller set stays for the castles after j
        if (g_tried.has((uint16_t)j)) {
            reach_set(t, true);
            continue;
        }
        answer = move_possible_in(g, (uint16_t)j, t, true);
    }
    reach_set(o, true);
    return answer;
}

}  // namespace

namespace {

bool target_ok_n(uint16_t g, uint16_t t, uint8_t cmd, unsigned selected) {
    if (t >= SIRO_COUNT || !joined(castle_of(g), t)) return false;
    const Siro& s = siro[t];
    if (cmd == CMD_OPERATION) {
        if ((unsigned)ordered_against(t) + selected >= 7) return false;
    } else if (cmd == CMD_SCHEME) {
        if (s.worked) return false;
    } else {
        return false;
    }
    uint8_t h = game.player_house;
    if (s.owner != INDEPENDENT && (s.holder != s.owner || s.holder == h)) return false;
    // The same province rule as a clicked target: a house of level 1 fights only in its
    // home province.
    if (h >= HOUSE_COUNT) return false;
    return s.kuni == daimyo[h].home_kuni || daimyo[h].level > 1;
}

}  // namespace

bool target_ok(uint16_t g, uint16_t t, uint8_t cmd) { return target_ok_n(g, t, cmd, 0); }

bool target_ok(uint16_t g, uint16_t t, uint8_t cmd, unsigned selected) {
    return target_ok_n(g, t, cmd, selected);
}

bool has_target(uint16_t g, uint8_t cmd) { return has_target(g, cmd, 0); }

bool has_target(uint16_t g, uint8_t cmd, unsigned selected) {
    uint16_t c = castle_of(g);
    if (c >= SIRO_COUNT) return false;
    for (uint16_t t : siro[c].route)
        if (target_ok_n(g, t, cmd, selected)) return true;
    return false;
}
