/*
 * Repairs the world tables and the campaign state in place, forcing out-of-range indices to their
 * none sentinels and values past their caps to the cap, and counting each repair. Every repair
 * appends a line to a fixed 2048-byte report, prefixed by the record last set with where();
 * sanitize_report returns that text. world_sanitize resets both count and report, while
 * state_sanitize resets only the count and appends, so running world_sanitize first keeps both
 * sets of lines.
 */
#include "world/sanitize.h"

#include "world/bookkeeping.h"
#include "world/records.h"

#include <cstdio>
#include <cstring>

namespace {

// Repairs since the last reset; each sanitize call returns it.
int g_fixed;
char g_report[2048];
// Bytes of g_report in use; set to the full size once a line no longer fits, which stops all later
// lines.
size_t g_used;
const char* g_table = "";
int g_index;

// The record a repair is in: a table and its index, or (index -1) a named value of the state.
void where(const char* table, int index = -1) {
    g_table = table;
    g_index = index;
}

void line(const char* text) {
    if (g_used >= sizeof g_report) return;
    int n = g_index >= 0 ? std::snprintf(g_report + g_used, sizeof g_report - g_used, "%s %d: %s\n", g_table, g_index, text)
                         : std::snprintf(g_report + g_used, sizeof g_report - g_used, "%s: %s\n", g_table, text);
    // snprintf answers the length it wanted: when a line was cut short or failed, g_used jumps to
    // the end. With 10 bytes left and a 20-byte line, 9 characters and the NUL are written and
    // g_used becomes 2048.
    g_used = n > 0 && g_used + (size_t)n < sizeof g_report ? g_used + (size_t)n : sizeof g_report;
}

// One line per repair, for the developer's stderr: which record, what it held.
void note(unsigned long was, unsigned long now) {
    ++g_fixed;
    char text[48];
    std::snprintf(text, sizeof text, "%lu -> %lu", was, now);
    line(text);
}

template <class T>
void fix(T& field, T value) {
    // An equal value is no repair and is neither counted nor reported.
    if (field != value) {
        note((unsigned long)field, (unsigned long)value);
        field = value;
    }
}

void index_or_none(uint8_t& v, int count, uint8_t none) {
    // The sentinel itself is kept: ruler 255 stays, ruler 70 becomes 255.
    if (v >= count && v != none) fix(v, none);
}

void index_or_none16(uint16_t& v, int count, uint16_t none) {
    if (v >= count && v != none) fix(v, none);
}

void terminate(char* name, size_t size) {
    // Only the last byte is overwritten, keeping the rest of the name; a field that already holds
    // a NUL is left alone.
    if (!std::memchr(name, 0, size)) fix(name[size - 1], '\0');
}

// An entry that cannot name a general becomes empty; returns true when one did.
bool member_ref_fix(MemberRef& m) {
    bool bad = false;
    // An empty entry is left as it is, whatever its house byte holds.
    if (m.slot == NO_SLOT) return false;
    // Independent entries index the Doku table (slots 0..253); house entries index member slots
    // 0..251.
    if (m.house == INDEPENDENT) bad = m.slot >= DOKU_COUNT;
    else bad = m.house >= HOUSE_COUNT || m.slot >= MEMBER_USED;
    if (bad) {
        note(m.slot, NO_SLOT);
        m = MemberRef{NO_HOUSE, NO_SLOT};
    }
    return bad;
}

template <size_t N>
void permutation_fix(uint8_t (&order)[N]) {
    bool seen[N] = {};
    bool ok = true;
    for (size_t i = 0; i < N && ok; ++i) {
        // N entries, each below N and none repeated, is a permutation; any failure resets the
        // whole order to identity, counted as one repair.
        if (order[i] >= N || seen[order[i]]) ok = false;
        else seen[order[i]] = true;
    }
    if (ok) return;
    for (size_t i = 0; i < N; ++i) order[i] = (uint8_t)i;
    ++g_fixed;
    line("not an order of them all; reset to table order");
}

}  // namespace

const char* sanitize_report() { return g_report; }

int world_sanitize() {
    g_fixed = 0;
    g_used = 0;
    g_report[0] = 0;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        where("kuni", k);
        Kuni& p = kuni[k];
        terminate(p.name, sizeof p.name);
        index_or_none(p.ruler, HOUSE_COUNT, NO_HOUSE);
        // A province keeps at least one and at most KUNI_SIRO_MAX castles of the table, so
        // loops and counts over its range stay inside the castle table and its map.
        if (p.siro_last >= SIRO_COUNT) fix<uint16_t>(p.siro_last, SIRO_COUNT - 1);
        // Clamps in this order so that each test sees a valid bound: first 398, last 500 becomes
        // 398..399.
        if (p.siro_first > p.siro_last) fix(p.siro_first, p.siro_last);
        // The width cap: 10..40 becomes 10..25, 16 castles.
        if (p.siro_last - p.siro_first >= KUNI_SIRO_MAX) fix<uint16_t>(p.siro_last, p.siro_first + KUNI_SIRO_MAX - 1);
        for (auto& n : p.neighbors) index_or_none(n, KUNI_COUNT, NO_KUNI);
        if (p.region >= REGION_COUNT) fix<uint8_t>(p.region, 0);
        if (p.control > 100) fix<uint8_t>(p.control, 100);
        if (p.sentiment > 100) fix<uint8_t>(p.sentiment, 100);
    }
    // All 512 records, the unused ones past 399 included.
    for (int c = 0; c < SIRO_SLOTS; ++c) {
        where("siro", c);
        Siro& s = siro[c];
        terminate(s.name, sizeof s.name);
        for (auto& r : s.route) index_or_none16(r, SIRO_COUNT, NO_SIRO);
        index_or_none(s.owner, HOUSE_COUNT, INDEPENDENT);
        if (s.kuni >= KUNI_COUNT) fix<uint8_t>(s.kuni, 0);
        bool emptied = false;
        for (auto& m : s.garrison) emptied |= member_ref_fix(m);
        for (auto& m : s.attackers) emptied |= member_ref_fix(m);
        // The castle lists are compact and sorted, so an entry emptied in place leaves a gap;
        // garrison_sort runs only then.
        if (emptied) garrison_sort((uint16_t)c);
        // Runs after the owner repair: a house-owned castle's bad holder becomes its owner, an
        // independent one's must be a Doku slot or NO_SLOT.
        if (s.owner != INDEPENDENT) index_or_none(s.holder, HOUSE_COUNT, s.owner);
        else index_or_none(s.holder, DOKU_COUNT, NO_SLOT);
    }
    for (int h = 0; h < DAIMYO_SLOTS; ++h) {
        where("daimyo", h);
        Daimyo& d = daimyo[h];
        index_or_none16(d.head, BUSYO_COUNT, NO_BUSYO);
        if (d.level > 4) fix<uint8_t>(d.level, 4);
        if (d.prestige > PRESTIGE_MAX) fix(d.prestige, PRESTIGE_MAX);
        if (d.gold > GOLD_MAX) fix(d.gold, GOLD_MAX);
        for (auto& f : d.family) index_or_none16(f, BUSYO_COUNT, NO_BUSYO);
        for (auto& m : d.members) index_or_none16(m, BUSYO_COUNT, NO_BUSYO);
        for (auto& a : d.allies) index_or_none(a, HOUSE_COUNT, NO_HOUSE);
        for (auto& t : d.ai_target) index_or_none(t, KUNI_COUNT, NO_KUNI);
        index_or_none(d.home_kuni, KUNI_COUNT, NO_KUNI);
    }
    for (int g = 0; g < BUSYO_COUNT; ++g) {
        where("busyo", g);
        Busyo& b = busyo[g];
        terminate(b.name, sizeof b.name);
        index_or_none16(b.parent, BUSYO_COUNT, NO_BUSYO);
        index_or_none16(b.siro, SIRO_COUNT, NO_SIRO);
        index_or_none16(b.dest, SIRO_COUNT, NO_SIRO);
        index_or_none(b.appear_kuni, KUNI_COUNT, NO_KUNI);
        index_or_none(b.appear_house, HOUSE_COUNT, NO_HOUSE);
        if (b.loyalty > LOYALTY_MAX) fix(b.loyalty, LOYALTY_MAX);
        if (b.soldiers > SOLDIERS_MAX) fix(b.soldiers, SOLDIERS_MAX);
        // After the soldier cap, so the muskets fit the capped number.
        if (b.muskets > b.soldiers) fix(b.muskets, b.soldiers);
        // An unknown rank becomes vassal rather than being capped at band leader.
        if (b.rank > RANK_BAND_LEADER) fix(b.rank, RANK_VASSAL);
    }
    for (int i = 0; i < DOKU_COUNT; ++i) {
        where("doku", i);
        index_or_none16(doku[i], BUSYO_COUNT, NO_BUSYO);
    }
    // History rows are years.
    for (int y = 0; y < HISTORY_YEARS; ++y) {
        where("turn", HISTORY_FIRST_YEAR + y);
        for (auto& g : history.heads[y]) index_or_none16(g, BUSYO_COUNT, NO_BUSYO);
    }
    return g_fixed;
}

int state_sanitize() {
    g_fixed = 0;
    where("season");
    if (game.season > WINTER) fix<uint8_t>(game.season, SPRING);
    where("phase");
    if (game.phase > KASSEN) fix<uint8_t>(game.phase, KOUSIN);
    where("player house");
    // The auto-play value 254 is kept; any other value that is not a house becomes house 0.
    if (game.player_house >= HOUSE_COUNT && game.player_house != PLAYER_AUTOPLAY) fix<uint8_t>(game.player_house, 0);
    where("current kuni");
    index_or_none(game.cur_kuni, KUNI_COUNT, NO_KUNI);
    // 1550 is the set-up winter before the first spring; history rows end with 1622.
    where("year");
    if (game.year < 1550 || game.year > 1622) fix<uint16_t>(game.year, game.year < 1550 ? 1550 : 1622);
    where("house order");
    permutation_fix(game.house_order);
    where("independent order");
    permutation_fix(game.doku_order);
    return g_fixed;
}
