/*
 * Builds small hand-made worlds for the world tests directly in the global tables. fixture_clear
 * must run first: it zeroes every table, then sets each reference to its "none" value and gives
 * each province a single castle numbered 300 + k. fixture_kuni, fixture_castle and fixture_general
 * then overwrite chosen entries in place, and fixture_route and fixture_link add castle routes.
 * fixture_world chains these calls into the standard world. fixture_problems runs world_check over
 * whatever state the tables are in.
 */
#include "tests/world/fixture.h"

#include "runtime/sjis.h"
#include "world/bookkeeping.h"
#include "world/invariants.h"

#include <cstdio>
#include <cstring>

void fixture_clear() {
    std::memset(kuni, 0, sizeof kuni);
    std::memset(siro, 0, sizeof siro);
    std::memset(daimyo, 0, sizeof daimyo);
    std::memset(busyo, 0, sizeof busyo);
    std::memset(&history, 0, sizeof history);
    std::memset(&game, 0, sizeof game);
    // The memsets leave zeros, which are not the "none" values, so the loops below overwrite every
    // reference that must mean "none".
    for (auto& d : doku) d = NO_BUSYO;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        kuni[k].ruler = NO_HOUSE;
        kuni[k].event = EVENT_NONE;
        kuni[k].applicants = 255;
        std::memset(kuni[k].neighbors, NO_KUNI, sizeof kuni[k].neighbors);
        // Until a test gives it castles, each province holds one independent castle 300 + k.
        kuni[k].siro_first = kuni[k].siro_last = (uint16_t)(300 + k);
    }
    for (int c = 0; c < SIRO_SLOTS; ++c) {
        Siro& s = siro[c];
        for (auto& r : s.route) r = NO_SIRO;
        s.owner = s.holder = NO_HOUSE;
        s.level = 1;
        for (auto& m : s.garrison) m = MemberRef{NO_HOUSE, NO_SLOT};
        for (auto& m : s.attackers) m = MemberRef{NO_HOUSE, NO_SLOT};
        // Only castle slots 300 through 300 + KUNI_COUNT - 1 match the default one-castle
        // provinces, so castle 305 belongs to province 5. Every other slot points at province 0
        // until fixture_kuni or fixture_castle sets it.
        s.kuni = c >= 300 && c < 300 + KUNI_COUNT ? (uint8_t)(c - 300) : 0;
    }
    for (auto& d : daimyo) {
        d.head = NO_BUSYO;
        for (auto& f : d.family) f = NO_BUSYO;
        for (auto& m : d.members) m = NO_BUSYO;
        std::memset(d.allies, NO_HOUSE, sizeof d.allies);
        std::memset(d.ai_target, NO_KUNI, sizeof d.ai_target);
        d.home_kuni = NO_KUNI;
        d.morale = 50;
    }
    for (auto& b : busyo) {
        b.parent = b.siro = b.dest = NO_SIRO;
        b.appear_year = APPEAR_NEVER;
        b.appear_kuni = NO_KUNI;
        b.appear_house = NO_HOUSE;
    }
    for (int i = 0; i < HOUSE_COUNT; ++i) game.house_order[i] = (uint8_t)i;
    for (int i = 0; i < DOKU_COUNT; ++i) game.doku_order[i] = (uint8_t)i;
    game.cur_kuni = NO_KUNI;
    game.year = 1551;
    game.phase_fresh = 1;
}

void fixture_kuni(int k, const char* name_utf8, int first, int last) {
    // The name buffer is cleared first, so no bytes from an earlier name remain past the
    // terminator. snprintf then cuts the Shift-JIS text to fit.
    std::memset(kuni[k].name, 0, sizeof kuni[k].name);
    std::snprintf(kuni[k].name, sizeof kuni[k].name, "%s", sj(name_utf8));
    kuni[k].siro_first = (uint16_t)first;
    kuni[k].siro_last = (uint16_t)last;
    kuni[k].koku = kuni[k].koku_max = 300;
    kuni[k].town = kuni[k].town_max = 100;
    kuni[k].sentiment = 50;
    // This replaces the default castle 300 + k, so the province and its castles point at each
    // other.
    for (int c = first; c <= last; ++c) siro[c].kuni = (uint8_t)k;
}

void fixture_castle(int c, int k, int level, uint8_t owner) {
    siro[c].kuni = (uint8_t)k;
    siro[c].level = siro[c].level_max = (uint8_t)level;
    siro[c].owner = owner;
    siro[c].holder = owner;
    // Castle 5, for example, gets the name "C5".
    std::snprintf(siro[c].name, sizeof siro[c].name, "C%d", c);
}

uint8_t fixture_general(uint16_t g, uint8_t h, uint16_t c, uint8_t soldiers) {
    // Slot stays NO_SLOT when no free slot is found.
    uint8_t slot = NO_SLOT;
    if (h == INDEPENDENT) {
        // Independents take the first free doku entry, and house members take the first free entry
        // among the first MEMBER_USED member slots.
        for (int s = 0; s < DOKU_COUNT && slot == NO_SLOT; ++s)
            if (doku[s] == NO_BUSYO) slot = (uint8_t)s, doku[s] = g;
    } else {
        for (int s = 0; s < MEMBER_USED && slot == NO_SLOT; ++s)
            if (daimyo[h].members[s] == NO_BUSYO) slot = (uint8_t)s, daimyo[h].members[s] = g;
    }
    Busyo& b = busyo[g];
    // %-3u pads the number to three characters, so g = 12 gives "Gen12 Name2" and g = 130 gives
    // "Gen130Name0".
    std::snprintf(b.name, sizeof b.name, "Gen%-3uName%u", (unsigned)g, (unsigned)g % 10);
    b.siro = c;
    b.soldiers = soldiers;
    b.loyalty = 8;
    b.admin = 5;
    b.military = 7;
    // The new reference goes into the last garrison entry, and garrison_sort then orders the list
    // with it included.
    siro[c].garrison[GARRISON_SIZE - 1] = MemberRef{h, slot};
    garrison_sort(c);
    return slot;
}

void fixture_route(uint16_t a, uint16_t b) {
    // If every route entry is taken, the route is silently not added.
    for (auto& r : siro[a].route)
        if (r == NO_SIRO) {
            r = b;
            return;
        }
}

void fixture_link(uint16_t a, uint16_t b) {
    fixture_route(a, b);
    fixture_route(b, a);
}

// Provinces: 0 北近江 (castles 0..1), 1 南近江 (2..4), 2 " 加賀" (5), 3 " 越前" (6..7).
// Houses 0 and 1; castle 4 and 7 independent. House 0 rules 北近江 and 加賀.
void fixture_world() {
    fixture_clear();
    fixture_kuni(0, "北近江", 0, 1);
    fixture_kuni(1, "南近江", 2, 4);
    fixture_kuni(2, " 加賀", 5, 5);
    fixture_kuni(3, " 越前", 6, 7);
    fixture_castle(0, 0, 3, 0);
    fixture_castle(1, 0, 1, 0);
    fixture_castle(2, 1, 2, 1);
    fixture_castle(3, 1, 2, 0);
    fixture_castle(4, 1, 1, INDEPENDENT);
    fixture_castle(5, 2, 4, 0);
    fixture_castle(6, 3, 2, 1);
    fixture_castle(7, 3, 1, INDEPENDENT);
    // The heads are named here, and they also join as ordinary members below: 10 at castle 0 and
    // 20 at castle 2.
    daimyo[0].head = 10;
    daimyo[1].head = 20;
    fixture_general(10, 0, 0, 30);
    fixture_general(11, 0, 0, 20);
    fixture_general(12, 0, 1);
    fixture_general(13, 0, 3);
    fixture_general(14, 0, 5);
    fixture_general(20, 1, 2, 40);
    fixture_general(21, 1, 6);
    // The doku table is clear at this point, so 30, 31 and 32 take independent slots 0, 1 and 2.
    fixture_general(30, INDEPENDENT, 4);
    fixture_general(31, INDEPENDENT, 4);
    fixture_general(32, INDEPENDENT, 7);
    busyo[10].rank = busyo[20].rank = RANK_FAMILY;
    daimyo[0].gold = 1000;
    daimyo[1].gold = 800;
    daimyo[0].level = daimyo[1].level = 1;
    // The alliance is written on both sides, each with ALLY_TERM.
    daimyo[0].allies[0] = 1;
    daimyo[0].ally_terms[0] = ALLY_TERM;
    daimyo[1].allies[0] = 0;
    daimyo[1].ally_terms[0] = ALLY_TERM;
}

std::string fixture_problems() {
    char report[2048] = {0};
    // When world_check returns true, report holds its text. Otherwise the result is an empty
    // string.
    return world_check(report, sizeof report) ? report : "";
}
