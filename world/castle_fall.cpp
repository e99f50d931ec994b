#include "world/castle_fall.h"

#include "runtime/random.h"
#include "world/bookkeeping.h"
#include "world/busyo_drop.h"
#include "world/queries.h"
#include "world/records.h"

namespace {

uint16_t g_castle = NO_SIRO;
uint8_t g_taker = NO_HOUSE;
int g_pass = 4;   // 1 family escapes, 2 the others' escapes, 3 deaths and surrenders, 4 done
int g_pos = 0;

// The escape chance of a defender: the family of a house runs more readily.
unsigned escape_chance(MemberRef m, uint16_t g) {
    return m.house != INDEPENDENT && busyo[g].rank == RANK_FAMILY ? 70u : 50u;
}

// A general who left his castle with what he could carry: one soldier, no order.
void stripped(Busyo& b) {
    b.ordered = 1;
    b.order = 0;
    b.dest = NO_SIRO;
    b.soldiers = 1;
    b.muskets = 0;
}


void surrender(MemberRef& entry, uint16_t g) {
    uint8_t slot = free_member_slot(g_taker);
    if (entry.house == INDEPENDENT) {
        if (entry.slot < DOKU_COUNT) doku[entry.slot] = NO_BUSYO;
    } else if (entry.house < HOUSE_COUNT && entry.slot < MEMBER_SLOTS) {
        daimyo[entry.house].members[entry.slot] = NO_BUSYO;
    }
    daimyo[g_taker].members[slot] = g;
    entry = MemberRef{g_taker, slot};
    Busyo& b = busyo[g];
    stripped(b);
    b.loyalty = (uint8_t)(4 + rand_below(5));
    // Not halved as for a captive of battle: he comes over with his castle.
    b.stipend = (uint8_t)(b.military + b.admin + b.soldiers);
}

FallEvent finish() {
    if (g_pass != 4) {
        g_pass = 4;
        garrison_sort(g_castle);
        // Defenders gone and surrendered ones counted for their new house.
        soldier_totals();
    }
    return FallEvent{FALL_DONE, NO_BUSYO, NO_SIRO};
}

}  // namespace

void castle_fall_begin(uint16_t castle, uint8_t taker) {
    g_castle = castle;
    g_taker = taker;
    g_pos = 0;
    g_pass = castle < SIRO_COUNT && taker < HOUSE_COUNT ? 1 : 4;
}

uint16_t fall_refuge(uint16_t t, uint8_t h, uint8_t slot) {
    if (t >= SIRO_COUNT) return NO_SIRO;
    for (uint16_t d : siro[t].route) {
        if (d >= SIRO_COUNT || d == t) continue;
        const Siro& s = siro[d];
        if (s.garrison[GARRISON_SIZE - 1].slot != NO_SLOT) continue;
        if (h != INDEPENDENT) {
            if (s.owner == h && s.holder == h) return d;
        } else if (s.owner == INDEPENDENT) {
            bool joint = s.kuni < KUNI_COUNT && kuni[s.kuni].joint_op;
            if (joint || s.holder == slot) return d;
        }
    }
    return NO_SIRO;
}

FallEvent castle_fall_next() {
    if (g_pass == 4) return FallEvent{FALL_DONE, NO_BUSYO, NO_SIRO};
    Siro& t = siro[g_castle];
    while (g_pass <= 2) {
        if (g_pos >= GARRISON_SIZE || t.garrison[g_pos].slot == NO_SLOT) {
            ++g_pass;
            g_pos = 0;
            continue;
        }
        MemberRef m = t.garrison[g_pos];
        uint16_t g = member_general(m);
        if (g >= BUSYO_COUNT) {
            ++g_pos;
            continue;
        }
        unsigned u = escape_chance(m, g);
        unsigned r = (unsigned)rand_below(100);
        uint16_t d = r < u && u == (g_pass == 1 ? 70u : 50u) ? fall_refuge(g_castle, m.house, m.slot) : NO_SIRO;
        if (d != NO_SIRO && unit_move(g_castle, d, m.house, m.slot, MOVE_GARRISON)) {
            // The list has closed up: the same position holds the next defender.
            busyo[g].siro = d;
            stripped(busyo[g]);
            return FallEvent{FALL_ESCAPED, g, d};
        }
        ++g_pos;
    }
    while (g_pos < GARRISON_SIZE) {
        MemberRef& m = t.garrison[g_pos++];
        if (m.slot == NO_SLOT || m.house == g_taker) continue;
        uint16_t g = member_general(m);
        if (g >= BUSYO_COUNT) {
            // An entry naming nobody cannot be settled: it goes with the fall.
            m = MemberRef{NO_HOUSE, NO_SLOT};
            continue;
        }
        const Busyo& b = busyo[g];
        bool dies = free_member_slot(g_taker) == NO_SLOT || b.rank != RANK_VASSAL ||
                    b.loyalty > (unsigned)rand_below(20);
        if (dies) {
            busyo_drop(m.house, m.slot, g_castle);
            return FallEvent{FALL_DIED, g, NO_SIRO};
        }
        surrender(m, g);
        return FallEvent{FALL_SURRENDERED, g, NO_SIRO};
    }
    return finish();
}
