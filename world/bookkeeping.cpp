/*
 * Keeps the world's derived figures current: koku totals and incomes, soldier totals, the player's
 * control, level and CP, and the order of castle garrison and attacker lists. It also moves units
 * between castles and stamps save dates. koku_totals and soldier_totals end with
 * player_refresh(false), so the player's house is refigured from province control after the
 * general pass. unit_move checks the castle records before and after a move and reports each
 * failed move through world_report.
 */
#include "world/bookkeeping.h"

#include "runtime/sjis.h"
#include "world/dev_report.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>
#include <ctime>

unsigned cp_gain(uint8_t house) {
    static const unsigned by_level[5] = {1, 1, 3, 5, 5};
    if (house >= HOUSE_COUNT) return 0;
    const Daimyo& d = daimyo[house];
    unsigned admin = d.head < BUSYO_COUNT ? busyo[d.head].admin : 0;
    // Example: admin 7 at level 3 gives 7 + 1 + 5 = 13. A house without a head gets 1 plus its
    // level bonus, and levels above 4 read as 4.
    return admin + (admin < 10 ? 1 : 0) + by_level[d.level < 5 ? d.level : 4];
}

namespace {

// Town counts four tenths, truncated: koku 120 with town 35 gives 120 + 14 = 134.
uint16_t province_income(const Kuni& p) { return (uint16_t)(p.koku + p.town * 4u / 10u); }

void incomes_recompute() {
    for (int k = 0; k < KUNI_COUNT; ++k) kuni[k].income = province_income(kuni[k]);
}

uint16_t members_soldiers(uint8_t house) {
    unsigned sum = 0;
    // Only the first MEMBER_USED slots count, and the sum is cut to 16 bits.
    for (int s = 0; s < MEMBER_USED; ++s) {
        uint16_t g = daimyo[house].members[s];
        if (g < BUSYO_COUNT) sum += busyo[g].soldiers;
    }
    return (uint16_t)sum;
}

void prestige_up(Daimyo& d) {
    if (d.prestige < PRESTIGE_MAX) ++d.prestige;
}

bool empty(const MemberRef& m) { return m.slot == NO_SLOT; }
unsigned key(const MemberRef& m) { return (unsigned)m.house * 256u + m.slot; }

void sort_list(MemberRef* list) {
    // Every empty entry is marked with house NO_HOUSE so all empties share one key. An exchange
    // sort then orders the list by house, then slot.
    for (int i = 0; i < GARRISON_SIZE; ++i)
        if (empty(list[i])) list[i].house = NO_HOUSE;
    for (int i = 0; i < GARRISON_SIZE - 1; ++i)
        for (int j = i + 1; j < GARRISON_SIZE; ++j)
            if (key(list[j]) < key(list[i])) {
                MemberRef t = list[i];
                list[i] = list[j];
                list[j] = t;
            }
}

bool zero_entry(const MemberRef& m) { return m.house == 0 && m.slot == 0; }

void move_failed(uint16_t from, uint8_t house, uint8_t slot) {
    uint16_t g = member_general(house, slot);
    const char* fmt = house == INDEPENDENT ? sj("移動元城：%3u 独立：%3u 部隊：%3u 武将：%s")
                                           : sj("移動元城：%3u 大名：%3u 部隊：%3u 武将：%s");
    char name[sizeof busyo[0].name + 1] = "";
    // The name field is copied with a length limit because it need not end in a terminator.
    if (g != NO_BUSYO) std::snprintf(name, sizeof name, "%.*s", (int)sizeof busyo[g].name, busyo[g].name);
    char line[160];
    std::snprintf(line, sizeof line, fmt, (unsigned)from, (unsigned)house, (unsigned)slot, name);
    world_report(line);
}

}  // namespace

void player_refresh(bool full) {
    uint8_t h = game.player_house;
    if (h >= HOUSE_COUNT) return;
    Daimyo& d = daimyo[h];
    unsigned total = 0;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        kuni[k].control = (uint8_t)control_of((uint8_t)k, h);
        // Example: control 60 in a province of 200 koku adds 120.
        total += kuni[k].control * (unsigned)kuni[k].koku / 100u;
    }
    d.koku = (uint16_t)total;
    incomes_recompute();
    if (full) {
        for (int k = 0; k < KUNI_COUNT; ++k) kuni[k].ruler = kuni[k].control >= 80 ? h : NO_HOUSE;
        int best = max_control(h);
        // The steps are checked in turn, so one full refresh can raise the level more than once;
        // reaching level 2 or 3 adds one prestige point.
        if (d.level == 0 && best >= 50) d.level = 1;
        if (d.level == 1 && best >= 80) {
            d.level = 2;
            prestige_up(d);
        }
        if (d.level == 2 && d.koku >= 1000) {
            d.level = 3;
            prestige_up(d);
        }
        // CP is set to the gain, not added to it.
        d.cp = (uint8_t)cp_gain(h);
    }
    d.soldiers = members_soldiers(h);
}

void koku_totals() {
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        unsigned total = 0;
        for (int k = 0; k < KUNI_COUNT; ++k)
            total += (unsigned)control_of((uint8_t)k, (uint8_t)h) * kuni[k].koku / 100u;
        daimyo[h].koku = (uint16_t)total;
    }
    incomes_recompute();
    player_refresh(false);
}

void soldier_totals() {
    for (int h = 0; h < HOUSE_COUNT; ++h) daimyo[h].soldiers = members_soldiers((uint8_t)h);
    player_refresh(false);
}

void garrison_sort(uint16_t castle) {
    if (castle >= SIRO_SLOTS) return;
    Siro& s = siro[castle];
    sort_list(s.garrison);
    sort_list(s.attackers);
    if (s.owner == INDEPENDENT) s.holder = s.garrison[0].slot;  // 255 when it has none
}

int siro_data_check() {
    int bad = 0;
    for (int c = 0; c < SIRO_COUNT; ++c) {
        const Siro& s = siro[c];
        int code = 0;
        if (s.owner != INDEPENDENT && s.owner >= HOUSE_COUNT) code |= 1;
        // Code bits: 1 means the owner is out of range; 2 and 4 mean an entry past the first reads
        // house 0, slot 0 in the garrison or the attackers. A castle with owner and holder both 0
        // skips the entry checks.
        if (!(s.owner == 0 && s.holder == 0)) {
            for (int i = 1; i < GARRISON_SIZE; ++i) {
                if (zero_entry(s.garrison[i])) code |= 2;
                if (zero_entry(s.attackers[i])) code |= 4;
            }
        }
        if (!code) continue;
        // Only the first bad castle goes to the debug log; the return value counts them all.
        if (bad++ == 0) {
            char line[64];
            std::snprintf(line, sizeof line, "siro err siro[%d] code=%d   ", c, code);
            world_debug(line);
        }
    }
    return bad;
}

bool unit_move(uint16_t from, uint16_t to, uint8_t house, uint8_t slot, int mode) {
    siro_data_check();
    if (from >= SIRO_COUNT || to >= SIRO_COUNT || mode < MOVE_GARRISON || mode > MOVE_FROM_ATTACKERS) {
        move_failed(from, house, slot);
        return false;
    }
    MemberRef* source = mode == MOVE_FROM_ATTACKERS ? siro[from].attackers : siro[from].garrison;
    int found = -1;
    for (int i = 0; i < GARRISON_SIZE && found < 0; ++i)
        if (source[i].house == house && source[i].slot == slot) found = i;
    if (found < 0) {
        move_failed(from, house, slot);
        return false;
    }
    source[found] = MemberRef{NO_HOUSE, NO_SLOT};
    garrison_sort(from);
    MemberRef* target = mode == MOVE_TO_ATTACKERS ? siro[to].attackers : siro[to].garrison;
    // A unit enters at the last entry, which must be empty.
    MemberRef& last = target[GARRISON_SIZE - 1];
    if (!empty(last)) {
        move_failed(from, house, slot);
        return false;
    }
    last = MemberRef{house, slot};
    garrison_sort(to);
    siro_data_check();
    return true;
}

uint16_t save_date() {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    if (!localtime_r(&t, &lt)) return 0;
    // Month in the high byte, day in the low: 14 March gives 3 * 256 + 14 = 782. The value is 0
    // when the local time cannot be had.
    return (uint16_t)((lt.tm_mon + 1) * 256 + lt.tm_mday);
}

uint16_t save_time() {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    if (!localtime_r(&t, &lt)) return 0;
    // Hour in the high byte, minute in the low: 13:05 gives 13 * 256 + 5 = 3333.
    return (uint16_t)(lt.tm_hour * 256 + lt.tm_min);
}
