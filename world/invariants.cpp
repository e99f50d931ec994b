/*
 * Checks the world tables and the campaign state against their rules, writing one line per finding
 * into the caller's buffer through a Report. world_check walks provinces, castles with their
 * garrison and attacker lists, houses with their allies and member slots, independents and finally
 * generals. Two static per-general counters do the cross-checks: listed catches a general named in
 * two lists of one kind, owned catches a general held by two slots or on the map with none. Both
 * checks return the count of findings, which also counts lines that did not fit.
 */
#include "world/invariants.h"

#include "world/records.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// buf may be null or of size 0, and then only count grows; used is the offset of the terminating
// NUL.
struct Report {
    char* buf;
    size_t size;
    size_t used;
    int count;
};

// Counts every finding even once the buffer is full, so the return value stays the true number.
// For example with size 20, a 10-character line fills bytes 0 to 11 with its newline and NUL, used
// 11; a second 10-character line has room for 8 characters, is cut, used becomes 19, and later
// lines are skipped.
void problem(Report& r, const char* fmt, ...) {
    ++r.count;
    if (!r.buf || r.size == 0 || r.used + 1 >= r.size) return;
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(r.buf + r.used, r.size - r.used, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    size_t end = r.used + (size_t)n;
    if (end + 1 < r.size) {
        r.buf[end] = '\n';
        r.buf[end + 1] = 0;
        r.used = end + 1;
    } else {
        r.used = r.size - 1;  // truncated: stop writing
        r.buf[r.used] = 0;
    }
}

// The general a (house, slot) pair names, or NO_BUSYO when the pair cannot name one.
uint16_t resolve(MemberRef m) {
    // An empty slot, an unknown house or a slot past DOKU_COUNT or MEMBER_USED all give NO_BUSYO;
    // otherwise the slot's content is returned as it stands.
    if (m.slot == NO_SLOT) return NO_BUSYO;
    if (m.house == INDEPENDENT) return m.slot < DOKU_COUNT ? doku[m.slot] : NO_BUSYO;
    if (m.house >= HOUSE_COUNT || m.slot >= MEMBER_USED) return NO_BUSYO;
    return daimyo[m.house].members[m.slot];
}

// Orders by house, then slot: house 2 slot 5 gives 517, below house 3 slot 0 at 768.
unsigned key(MemberRef m) { return (unsigned)m.house * 256u + m.slot; }

const char* list_name(int which) { return which == 0 ? "garrison" : "attackers"; }

// which 0 checks the garrison, 1 the attackers. A list holds its entries first and then only empty
// ones (slot NO_SLOT with house NO_HOUSE), with keys strictly rising; an entry with an invalid
// house or pair is reported and not looked at further.
void check_list(Report& r, int c, int which, uint8_t (&listed)[BUSYO_COUNT]) {
    const MemberRef* list = which == 0 ? siro[c].garrison : siro[c].attackers;
    bool empty_seen = false;
    for (int i = 0; i < GARRISON_SIZE; ++i) {
        MemberRef m = list[i];
        if (m.slot == NO_SLOT) {
            if (m.house != NO_HOUSE) problem(r, "siro %d %s %d: empty entry with house %u", c, list_name(which), i, m.house);
            empty_seen = true;
            continue;
        }
        if (empty_seen) problem(r, "siro %d %s %d: entry after an empty one", c, list_name(which), i);
        if (i > 0 && list[i - 1].slot != NO_SLOT && key(list[i - 1]) >= key(m))
            problem(r, "siro %d %s %d: not in ascending order", c, list_name(which), i);
        if (m.house != INDEPENDENT && m.house >= HOUSE_COUNT) {
            problem(r, "siro %d %s %d: house %u out of range", c, list_name(which), i, m.house);
            continue;
        }
        uint16_t g = resolve(m);
        if (g >= BUSYO_COUNT) {
            problem(r, "siro %d %s %d: (%u,%u) names no general", c, list_name(which), i, m.house, m.slot);
            continue;
        }
        // A garrison general must sit in this castle; an attacker need only be somewhere on the
        // map.
        if (which == 0 && busyo[g].siro != c)
            problem(r, "siro %d garrison %d: general %u has siro %u", c, i, g, busyo[g].siro);
        if (which == 1 && busyo[g].siro >= SIRO_COUNT)
            problem(r, "siro %d attackers %d: general %u is off the map", c, i, g);
        // listed is shared over all castles of one pass, so a second listing in any castle is
        // caught.
        if (listed[g]++) problem(r, "siro %d %s %d: general %u listed twice", c, list_name(which), i, g);
    }
}

}  // namespace

int world_check(char* report, size_t size) {
    Report r{report, size, 0, 0};
    if (report && size) report[0] = 0;

    for (int k = 0; k < KUNI_COUNT; ++k) {
        const Kuni& p = kuni[k];
        // The range is checked before use, so the loop reads siro only inside it; a province spans
        // at most KUNI_SIRO_MAX castles.
        if (p.siro_first > p.siro_last || p.siro_last >= SIRO_COUNT || p.siro_last - p.siro_first >= KUNI_SIRO_MAX)
            problem(r, "kuni %d: castle range %u..%u", k, p.siro_first, p.siro_last);
        else
            for (int c = p.siro_first; c <= p.siro_last; ++c)
                if (siro[c].kuni != k) problem(r, "kuni %d: castle %d says kuni %u", k, c, siro[c].kuni);
        if (p.ruler != NO_HOUSE && p.ruler >= HOUSE_COUNT) problem(r, "kuni %d: ruler %u", k, p.ruler);
        if (p.region >= REGION_COUNT) problem(r, "kuni %d: region %u", k, p.region);
        if (p.sentiment > 100) problem(r, "kuni %d: sentiment %u", k, p.sentiment);
        if (p.koku > p.koku_max) problem(r, "kuni %d: koku %u above %u", k, p.koku, p.koku_max);
        if (p.town > p.town_max) problem(r, "kuni %d: town %u above %u", k, p.town, p.town_max);
        for (int i = 0; i < NEIGHBOR_COUNT; ++i)
            if (p.neighbors[i] != NO_KUNI && (p.neighbors[i] >= KUNI_COUNT || p.neighbors[i] == k))
                problem(r, "kuni %d: neighbour %u", k, p.neighbors[i]);
    }

    // Cleared before the garrison pass and again before the attacker pass, so a general may stand
    // in one garrison and one attacker list at once.
    static uint8_t listed[BUSYO_COUNT];
    std::memset(listed, 0, sizeof listed);
    for (int c = 0; c < SIRO_COUNT; ++c) {
        const Siro& s = siro[c];
        if (s.kuni >= KUNI_COUNT) problem(r, "siro %d: kuni %u", c, s.kuni);
        if (s.owner != INDEPENDENT && s.owner >= HOUSE_COUNT) problem(r, "siro %d: owner %u", c, s.owner);
        // An independent castle's holder is the slot of its leading garrison entry; any other
        // castle's holder must be its owner.
        if (s.owner == INDEPENDENT) {
            uint8_t lead = s.garrison[0].slot;
            if (s.holder != lead) problem(r, "siro %d: holder %u, leading slot %u", c, s.holder, lead);
        } else if (s.holder != s.owner) {
            problem(r, "siro %d: holder %u, owner %u", c, s.holder, s.owner);
        }
        for (int i = 0; i < ROUTE_COUNT; ++i)
            if (s.route[i] != NO_SIRO && (s.route[i] >= SIRO_COUNT || s.route[i] == c))
                problem(r, "siro %d: route %u", c, s.route[i]);
        check_list(r, c, 0, listed);
    }
    std::memset(listed, 0, sizeof listed);
    for (int c = 0; c < SIRO_COUNT; ++c) check_list(r, c, 1, listed);

    // Each general belongs through at most one member or independent slot.
    static uint8_t owned[BUSYO_COUNT];
    std::memset(owned, 0, sizeof owned);
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        const Daimyo& d = daimyo[h];
        if (d.head != NO_BUSYO && d.head >= BUSYO_COUNT) problem(r, "daimyo %d: head %u", h, d.head);
        if (d.level > 4) problem(r, "daimyo %d: level %u", h, d.level);
        if (d.prestige > PRESTIGE_MAX) problem(r, "daimyo %d: prestige %u", h, d.prestige);
        if (d.gold > GOLD_MAX) problem(r, "daimyo %d: gold %u", h, d.gold);
        bool gap = false;
        // Allies must be packed at the front, without repeats or the house itself; an empty ally
        // slot must carry no term.
        for (int i = 0; i < ALLY_COUNT; ++i) {
            uint8_t a = d.allies[i];
            if (a == NO_HOUSE) {
                gap = true;
                if (d.ally_terms[i] != 0) problem(r, "daimyo %d: term %u on empty ally %d", h, d.ally_terms[i], i);
                continue;
            }
            if (gap) problem(r, "daimyo %d: allies not packed", h);
            if (a >= HOUSE_COUNT || a == h) problem(r, "daimyo %d: ally %u", h, a);
            for (int j = 0; j < i; ++j)
                if (d.allies[j] == a) problem(r, "daimyo %d: ally %u twice", h, a);
        }
        for (int i = 0; i < FAMILY_COUNT; ++i)
            if (d.family[i] != NO_BUSYO && d.family[i] >= BUSYO_COUNT) problem(r, "daimyo %d: family %d = %u", h, i, d.family[i]);
        for (int i = 0; i < MEMBER_SLOTS; ++i) {
            uint16_t g = d.members[i];
            if (g == NO_BUSYO) continue;
            // Slots from MEMBER_USED on must stay empty.
            if (g >= BUSYO_COUNT || i >= MEMBER_USED) {
                problem(r, "daimyo %d: member slot %d = %u", h, i, g);
                continue;
            }
            if (owned[g]++) problem(r, "daimyo %d: member slot %d: general %u belongs twice", h, i, g);
        }
    }
    for (int i = 0; i < DOKU_COUNT; ++i) {
        uint16_t g = doku[i];
        if (g == NO_BUSYO) continue;
        if (g >= BUSYO_COUNT) {
            problem(r, "doku %d = %u", i, g);
            continue;
        }
        if (owned[g]++) problem(r, "doku %d: general %u belongs twice", i, g);
    }

    for (int g = 0; g < BUSYO_COUNT; ++g) {
        const Busyo& b = busyo[g];
        if (b.siro != NO_SIRO && b.siro >= SIRO_COUNT) problem(r, "busyo %d: siro %u", g, b.siro);
        if (b.dest != NO_SIRO && b.dest >= SIRO_COUNT) problem(r, "busyo %d: dest %u", g, b.dest);
        if (b.parent != NO_BUSYO && b.parent >= BUSYO_COUNT) problem(r, "busyo %d: parent %u", g, b.parent);
        if (b.loyalty > LOYALTY_MAX) problem(r, "busyo %d: loyalty %u", g, b.loyalty);
        if (b.soldiers > SOLDIERS_MAX) problem(r, "busyo %d: soldiers %u", g, b.soldiers);
        if (b.muskets > b.soldiers) problem(r, "busyo %d: muskets %u above soldiers %u", g, b.muskets, b.soldiers);
        // owned counts both member and independent slots, so a general on the map must hold one of
        // them.
        if (b.siro != NO_SIRO && !owned[g]) problem(r, "busyo %d: on the map in siro %u without a slot", g, b.siro);
    }
    return r.count;
}

int state_check(char* report, size_t size) {
    Report r{report, size, 0, 0};
    if (report && size) report[0] = 0;
    if (game.season > WINTER) problem(r, "season %u", game.season);
    if (game.phase > KASSEN) problem(r, "phase %u", game.phase);
    // PLAYER_AUTOPLAY is accepted in place of a house.
    if (game.player_house >= HOUSE_COUNT && game.player_house != PLAYER_AUTOPLAY)
        problem(r, "player house %u", game.player_house);
    if (game.cur_kuni != NO_KUNI && game.cur_kuni >= KUNI_COUNT) problem(r, "current kuni %u", game.cur_kuni);
    uint8_t seen[DOKU_COUNT] = {};
    // Each order list must name every index once: an entry out of range or seen before is
    // reported.
    for (int i = 0; i < HOUSE_COUNT; ++i) {
        uint8_t h = game.house_order[i];
        if (h >= HOUSE_COUNT || seen[h]++) problem(r, "house order %d = %u", i, h);
    }
    std::memset(seen, 0, sizeof seen);
    for (int i = 0; i < DOKU_COUNT; ++i) {
        uint8_t s = game.doku_order[i];
        if (s >= DOKU_COUNT || seen[s]++) problem(r, "independent order %d = %u", i, s);
    }
    return r.count;
}
