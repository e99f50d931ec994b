/*
 * Checks the world tables against the scenario's rules and writes their Markdown summary.
 * scenario_validate runs the shared world invariants when the counts cover the whole world, then
 * the table sizes under CHECK_COMPLETE. After that come the province, castle, house and general
 * checks, which append to one Problems collector and share the helpers at the top. Rules that hold
 * in any world always run; CHECK_START adds those of a fresh spring-1551 start. scenario_summary
 * reads the same tables, names and family4 list to build the report.
 */
#include "tools/scenario/validate.h"

#include "tools/scenario/compile.h"
#include "tools/scenario/names.h"
#include "world/invariants.h"
#include "world/queries.h"
#include "world/records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Pushes messages into the caller's vector and counts them. The count is what scenario_validate
// returns, and it can also be raised directly without messages, as for the world invariants.
struct Problems {
    std::vector<std::string>* out;
    int count = 0;
    void add(const std::string& s) {
        out->push_back(s);
        ++count;
    }
};

std::string kuni_ref(int k) { return "province " + std::to_string(k) + " (" + kuni_name_utf8(k) + ")"; }
std::string siro_ref(int c) { return "castle " + std::to_string(c) + " (" + siro_name_utf8(c) + ")"; }
std::string busyo_ref(int g) { return "general " + std::to_string(g) + " (" + busyo_name_utf8(g) + ")"; }
// The family name of a house's head, "-" when it has none.
std::string house_family(int h) {
    // A house index past the table gives no head, so the result is "-".
    uint16_t head = h < HOUSE_COUNT ? daimyo[h].head : NO_BUSYO;
    return head < BUSYO_COUNT ? busyo_family_utf8(head) : "-";
}

std::string house_ref(int h) {
    // The family in parentheses is added only when the head is a general.
    uint16_t head = daimyo[h].head;
    return "house " + std::to_string(h) + (head < BUSYO_COUNT ? " (" + busyo_family_utf8(head) + ")" : "");
}

// A record whose first name byte is NUL is unused; check_generals counts such records off the map
// as free.
bool named(int g) { return busyo[g].name[0] != 0; }

bool is_neighbor(int a, int b) {
    for (uint8_t n : kuni[a].neighbors)
        if (n == b) return true;
    return false;
}
bool has_route(int a, int b) {
    for (uint16_t r : siro[a].route)
        if (r == b) return true;
    return false;
}
// Only the first MEMBER_USED slots count; the result is -1 when g holds none of them.
int member_slot(int h, int g) {
    for (int s = 0; s < MEMBER_USED; ++s)
        if (daimyo[h].members[s] == g) return s;
    return -1;
}

// nk and nh are the numbers of provinces and houses given; neighbours and houses past them are
// skipped.
void check_provinces(Problems& p, unsigned flags, int nk, int nh) {
    for (int k = 0; k < nk; ++k) {
        const Kuni& q = kuni[k];
        if (q.name[7] != 0) p.add(kuni_ref(k) + ": name is not terminated");
        // Ranges run on without gaps: if province 0 ends at castle 5, province 1 must start at
        // castle 6.
        uint16_t expect_first = k == 0 ? 0 : (uint16_t)(kuni[k - 1].siro_last + 1);
        if (q.siro_first != expect_first)
            p.add(kuni_ref(k) + ": castles start at " + std::to_string(q.siro_first) + ", expected " +
                  std::to_string(expect_first) + " (castle ranges follow each other)");
        for (int i = 0; i < NEIGHBOR_COUNT; ++i) {
            uint8_t n = q.neighbors[i];
            // Empty entries and provinces past the given count are left out of the symmetry and
            // duplicate tests.
            if (n == NO_KUNI || n >= nk) continue;
            if (!is_neighbor(n, k)) p.add(kuni_ref(k) + ": neighbour " + kuni_ref(n) + " does not list it back");
            // Each repeat is reported against every earlier copy, so three equal entries give
            // three messages.
            for (int j = 0; j < i; ++j)
                if (q.neighbors[j] == n) p.add(kuni_ref(k) + ": neighbour " + std::to_string(n) + " listed twice");
        }
        if (!(flags & CHECK_START)) continue;
        if (q.sentiment < 1 || q.sentiment > 100) p.add(kuni_ref(k) + ": sentiment " + std::to_string(q.sentiment) + " outside 1..100");
        // The division is integer: koku 120 and town 35 give 120 + 140 / 10 = 134.
        if (q.income != q.koku + q.town * 4 / 10) p.add(kuni_ref(k) + ": income is not koku + town * 4 / 10");
        if (q.applicants != 255) p.add(kuni_ref(k) + ": applicants must start unrolled (255)");
        if (q.event != EVENT_NONE) p.add(kuni_ref(k) + ": event mark must start empty (255)");
        if (q.cultivated || q.marketed || q.taxed || q.ai_mark || q.joint_op)
            p.add(kuni_ref(k) + ": phase marks must start cleared");
        // The expected ruler is a house with at least 80% control, or NO_HOUSE if there is none.
        // Should several reach 80%, the highest index is the one expected.
        uint8_t ruler = NO_HOUSE;
        for (int h = 0; h < nh; ++h)
            if (control_of((uint8_t)k, (uint8_t)h) >= 80) ruler = (uint8_t)h;
        if (q.ruler != ruler)
            p.add(kuni_ref(k) + ": ruler " + std::to_string(q.ruler) + ", but control gives " + std::to_string(ruler));
        int houses[HOUSE_COUNT] = {};
        int distinct = 0;
        // houses[] counts castles per owner, and an owner's first castle raises distinct. Owners
        // outside the house table are not counted.
        for (int c = q.siro_first; c <= q.siro_last && c < SIRO_COUNT; ++c)
            if (siro[c].owner < HOUSE_COUNT && !houses[siro[c].owner]++) ++distinct;
        if (distinct > 5) p.add(kuni_ref(k) + ": " + std::to_string(distinct) + " houses hold castles, at most 5");
    }
}

// ns is the number of castles given; a road to a castle past it counts as leading nowhere.
void check_castles(Problems& p, unsigned flags, int nk, int ns) {
    for (int c = 0; c < ns; ++c) {
        const Siro& s = siro[c];
        // Three full-width characters fill bytes 0..5, so bytes 6 and 7 must be NUL.
        if (s.name[6] != 0 || s.name[7] != 0) p.add(siro_ref(c) + ": name longer than three full-width characters");
        if (s.level < 1) p.add(siro_ref(c) + ": level 0, at least 1");
        for (int i = 0; i < ROUTE_COUNT; ++i) {
            uint16_t r = s.route[i];
            if (r == NO_SIRO) continue;
            // A bad road is reported once and then left out of the duplicate, return-road and
            // province tests.
            if (r >= ns || r == c) {
                p.add(siro_ref(c) + ": road to castle " + std::to_string(r) + " leads nowhere");
                continue;
            }
            for (int j = 0; j < i; ++j)
                if (s.route[j] == r) p.add(siro_ref(c) + ": road to castle " + std::to_string(r) + " listed twice");
            if (!has_route(r, c)) p.add(siro_ref(c) + ": road to " + siro_ref(r) + " is not listed back there");
            // Roads inside one province, or touching a province past the given count, need no
            // neighbour test.
            if (siro[r].kuni != s.kuni && s.kuni < nk && siro[r].kuni < nk && !is_neighbor(s.kuni, siro[r].kuni))
                p.add(siro_ref(c) + ": road to " + siro_ref(r) + " crosses into a province that is no neighbour");
        }
        if (!(flags & CHECK_START)) continue;
        if (s.level > s.level_max) p.add(siro_ref(c) + ": level " + std::to_string(s.level) + " above level_max " + std::to_string(s.level_max));
        // An empty first garrison entry is read as the castle having no holder.
        if (s.garrison[0].slot == NO_SLOT) p.add(siro_ref(c) + ": no general holds it");
        // Every filled entry must belong to the castle's owner, the independents included.
        for (const MemberRef& m : s.garrison)
            if (m.slot != NO_SLOT && m.house != s.owner)
                p.add(siro_ref(c) + ": garrison entry of house " + std::to_string(m.house) + " in a castle of " +
                      (s.owner == INDEPENDENT ? std::string("the independents") : "house " + std::to_string(s.owner)));
        for (const MemberRef& m : s.attackers)
            if (m.slot != NO_SLOT) p.add(siro_ref(c) + ": attackers must start empty");
        if (s.worked || s.ai_mark || s.allied_mark || s.ai_mark2) p.add(siro_ref(c) + ": marks must start cleared");
    }
    // Roads: every province's castles reach each other, and every pair of neighbouring
    // provinces is joined by at least one road.
    for (int k = 0; k < nk; ++k) {
        int first = kuni[k].siro_first, last = kuni[k].siro_last;
        // Ranges that run past the given castles, or are empty, are skipped for both road tests.
        if (last >= ns || first > last) continue;
        // A depth-first walk from the province's first castle over roads that stay inside its
        // range; reached counts the castles found, the first one included.
        std::vector<int> seen(ns, 0), stack{first};
        seen[first] = 1;
        int reached = 1;
        while (!stack.empty()) {
            int c = stack.back();
            stack.pop_back();
            for (uint16_t r : siro[c].route)
                if (r >= first && r <= last && !seen[r]) {
                    seen[r] = 1;
                    ++reached;
                    stack.push_back(r);
                }
        }
        // For example, a range of castles 10..14 in which castle 14 has roads only into other
        // provinces reaches 4 of 5.
        if (reached != last - first + 1)
            p.add(kuni_ref(k) + ": roads reach " + std::to_string(reached) + " of its " +
                  std::to_string(last - first + 1) + " castles from " + siro_ref(first));
        for (uint8_t n : kuni[k].neighbors) {
            // Each neighbouring pair is checked once, from its lower-numbered province.
            if (n == NO_KUNI || n >= nk || n < k) continue;
            bool joined = false;
            // Any road from a castle of k into a castle of province n joins them; roads past the
            // given castles are ignored.
            for (int c = first; c <= last && !joined; ++c)
                for (uint16_t r : siro[c].route)
                    if (r < ns && siro[r].kuni == n) joined = true;
            if (!joined) p.add(kuni_ref(k) + ": no road to its neighbour " + kuni_ref(n));
        }
    }
}

void check_houses(Problems& p, unsigned flags, int nk, int nh) {
    for (int h = 0; h < nh; ++h) {
        const Daimyo& d = daimyo[h];
        // Members stand on the map, listed under their slot in their castle.
        for (int s = 0; s < MEMBER_USED; ++s) {
            uint16_t g = d.members[s];
            // Empty member slots are skipped.
            if (g >= BUSYO_COUNT) continue;
            uint16_t c = busyo[g].siro;
            bool listed = false;
            // The general's castle must list him by house and slot, in its garrison or among its
            // attackers. A general off the map is therefore never listed and is always reported.
            if (c < SIRO_COUNT)
                for (int i = 0; i < GARRISON_SIZE; ++i)
                    if ((siro[c].garrison[i].house == h && siro[c].garrison[i].slot == s) ||
                        (siro[c].attackers[i].house == h && siro[c].attackers[i].slot == s))
                        listed = true;
            if (!listed) p.add(house_ref(h) + ": member slot " + std::to_string(s) + ", " + busyo_ref(g) + ", is in no list of his castle");
        }
        // This holds without the start flag: a head who is a general must hold a member slot.
        if (d.head != NO_BUSYO && d.head < BUSYO_COUNT && member_slot(h, d.head) < 0)
            p.add(house_ref(h) + ": head " + busyo_ref(d.head) + " is not a member");
        if (!(flags & CHECK_START)) continue;
        // Without a head, the house's other start rules are skipped.
        if (d.head >= BUSYO_COUNT) {
            p.add(house_ref(h) + ": no head");
            continue;
        }
        const Busyo& head = busyo[d.head];
        if (head.rank != RANK_FAMILY) p.add(house_ref(h) + ": head " + busyo_ref(d.head) + " must have rank 1");
        if (d.family[0] != d.head) p.add(house_ref(h) + ": the succession list must begin with the head");
        for (int i = 0; i < FAMILY_COUNT; ++i) {
            uint16_t g = d.family[i];
            if (g == NO_BUSYO) continue;
            if (g >= BUSYO_COUNT || !named(g)) {
                p.add(house_ref(h) + ": succession entry " + std::to_string(i) + " is no general");
                continue;
            }
            for (int j = 0; j < i; ++j)
                if (d.family[j] == g) p.add(house_ref(h) + ": " + busyo_ref(g) + " twice in the succession list");
            if (busyo[g].rank != RANK_FAMILY) p.add(house_ref(h) + ": succession entry " + busyo_ref(g) + " must have rank 1");
            // An entry belongs to the house if it is a member. It also belongs if it is off the
            // map and either appears for this house, or has a parent and no house of its own to
            // appear with.
            bool ours = member_slot(h, g) >= 0 ||
                        (busyo[g].siro == NO_SIRO && (busyo[g].appear_house == h ||
                                                      (busyo[g].parent < BUSYO_COUNT && busyo[g].appear_house == NO_HOUSE)));
            if (!ours) p.add(house_ref(h) + ": succession entry " + busyo_ref(g) + " is neither a member nor an heir to come");
        }
        if (d.level > 3) p.add(house_ref(h) + ": level " + std::to_string(d.level) + ", a scenario house is 0..3");
        // mc is the house's highest control in any given province.
        int mc = 0;
        for (int k = 0; k < nk; ++k) mc = std::max(mc, control_of((uint8_t)k, (uint8_t)h));
        // A level the first update would raise is rejected: level 0 with 50% control somewhere,
        // level 1 with 80%, or level 2 with 1000 koku or more. For example, a level-1 house
        // holding 85% of one province fails.
        if ((d.level == 0 && mc >= 50) || (d.level == 1 && mc >= 80) || (d.level == 2 && d.koku >= 1000))
            p.add(house_ref(h) + ": level " + std::to_string(d.level) + " is below what the first update promotes it to");
        if (d.morale < 1 || d.morale > 150) p.add(house_ref(h) + ": morale outside 1..150");
        // The supply must be 6 minus the rate, so a rate of 5 wants a supply of 1.
        if (d.musket_rate != musket_rate_for(h, 1551) || d.musket_supply != 6 - d.musket_rate)
            p.add(house_ref(h) + ": musket rate or supply is not what the update gives in 1551");
        if (d.cp != 0 || d.negotiated != 0 || d.muskets_left != 255) p.add(house_ref(h) + ": phase marks must start cleared");
        for (uint8_t t : d.ai_target)
            if (t != NO_KUNI) p.add(house_ref(h) + ": planning targets must start empty");
        unsigned koku = 0, soldiers = 0;
        // Each province adds control percent times koku over 100, truncated province by province:
        // 60% of 250 adds 150, and 33% of 10 adds 3.
        for (int k = 0; k < nk; ++k) koku += (unsigned)control_of((uint8_t)k, (uint8_t)h) * kuni[k].koku / 100;
        for (int s = 0; s < MEMBER_USED; ++s)
            if (d.members[s] < BUSYO_COUNT) soldiers += busyo[d.members[s]].soldiers;
        if (d.koku != koku) p.add(house_ref(h) + ": koku " + std::to_string(d.koku) + ", control gives " + std::to_string(koku));
        if (d.soldiers != soldiers) p.add(house_ref(h) + ": soldiers " + std::to_string(d.soldiers) + ", members hold " + std::to_string(soldiers));
        bool home = false, any = false;
        // Every castle of the table is searched, not only the given ones.
        for (int c = 0; c < SIRO_COUNT; ++c)
            if (siro[c].owner == h) {
                any = true;
                if (siro[c].kuni == d.home_kuni) home = true;
            }
        if (!any) p.add(house_ref(h) + ": holds no castle");
        else if (!home) p.add(house_ref(h) + ": holds no castle in its home province " + std::to_string(d.home_kuni));
        for (int i = 0; i < ALLY_COUNT; ++i) {
            uint8_t a = d.allies[i];
            if (a == NO_HOUSE || a >= nh) continue;
            const Daimyo& o = daimyo[a];
            // The other house's first three ally entries are searched for the way back.
            if (o.allies[0] != h && o.allies[1] != h && o.allies[2] != h)
                p.add(house_ref(h) + ": ally " + house_ref(a) + " does not list it back");
            if (d.ally_terms[i] != ALLY_TERM) p.add(house_ref(h) + ": alliance term must start at 20");
        }
    }
}

void check_generals(Problems& p, unsigned flags, int ns, int nh) {
    int free_records = 0, shogun = 0;
    // entries[g] counts the garrison entries of the given castles that resolve to g; attackers are
    // not counted.
    std::vector<int> entries(BUSYO_COUNT, 0);
    for (int c = 0; c < ns; ++c)
        for (const MemberRef& m : siro[c].garrison) {
            uint16_t g = member_general(m);
            if (g < BUSYO_COUNT) ++entries[g];
        }
    // in_family marks every general in a given house's succession list, for the rank tests below.
    std::vector<int> in_family(BUSYO_COUNT, 0);
    for (int h = 0; h < nh; ++h)
        for (uint16_t g : daimyo[h].family)
            if (g < BUSYO_COUNT) in_family[g] = 1;
    // Every general record is checked, whatever the counts.
    for (int g = 0; g < BUSYO_COUNT; ++g) {
        const Busyo& b = busyo[g];
        bool on_map = b.siro != NO_SIRO;
        // An unnamed record may only wait off the map; those that never appear are counted as
        // free.
        if (!named(g)) {
            if (on_map) p.add("general " + std::to_string(g) + ": on the map without a name");
            else if (b.appear_year == APPEAR_NEVER) ++free_records;
            continue;
        }
        // Bytes 0..5 hold the family part with no NUL, byte 6 starts the given name and byte 13
        // ends it.
        if (std::memchr(b.name, 0, 6) || b.name[6] == 0 || b.name[13] != 0)
            p.add(busyo_ref(g) + ": name must be a six-byte family part and a terminated given name");
        if (on_map && entries[g] != 1)
            p.add(busyo_ref(g) + ": stands in " + std::to_string(entries[g]) + " garrison entries, must be exactly 1");
        if (!(flags & CHECK_START)) continue;
        if (b.appear_year == APPEAR_SHOGUN_PARTY) ++shogun;
        if (b.military < 1 || b.military > 20 || b.admin < 1 || b.admin > 20)
            p.add(busyo_ref(g) + ": military and admin are 1..20");
        if (b.age < 1 || b.age > 100) p.add(busyo_ref(g) + ": age " + std::to_string(b.age) + " outside 1..100");
        if (b.muskets != 0) p.add(busyo_ref(g) + ": no muskets in 1551");
        if (b.soldiers > SOLDIERS_MAX) p.add(busyo_ref(g) + ": " + std::to_string(b.soldiers) + " soldiers, at most 50");
        if (b.order || b.ordered || b.dest != NO_SIRO) p.add(busyo_ref(g) + ": orders must start cleared");
        if (b.rank == RANK_BAND_LEADER) p.add(busyo_ref(g) + ": rank 2 is for uprising bands only");
        if (b.rank == RANK_FAMILY && !in_family[g]) p.add(busyo_ref(g) + ": rank 1 but in no house's succession list");
        if (b.rank == RANK_VASSAL && in_family[g]) p.add(busyo_ref(g) + ": in a succession list but rank 0");
        if (on_map) {
            // The messages read the appear year as years after 1500: 50 stands for 1550, so a
            // general on the map must have 50 or less.
            if (b.appear_year > 50) p.add(busyo_ref(g) + ": in play from the start, his appear year must be 1550 or before");
            // Loyalty is tested for vassals only.
            if (b.rank == RANK_VASSAL && (b.loyalty < 1 || b.loyalty > LOYALTY_MAX))
                p.add(busyo_ref(g) + ": loyalty " + std::to_string(b.loyalty) + " outside 1..16");
        } else if (b.appear_year < APPEAR_SHOGUN_PARTY) {
            // A general off the map who waits for a year below the shogun-party mark must come
            // after 1550. He needs a named parent, a province or a given house to appear through.
            if (b.appear_year <= 50) p.add(busyo_ref(g) + ": off the map with an appear year before 1551");
            bool way = (b.parent < BUSYO_COUNT && named(b.parent)) || b.appear_kuni < KUNI_COUNT ||
                       (b.appear_house < nh);
            if (!way) p.add(busyo_ref(g) + ": can never appear: no parent, province or house");
        }
        // A parent must be another named general; NO_BUSYO means none.
        if (b.parent != NO_BUSYO && (b.parent >= BUSYO_COUNT || !named(b.parent) || b.parent == g))
            p.add(busyo_ref(g) + ": parent " + std::to_string(b.parent) + " is no general");
    }
    // Every general of an independent slot must stand in a castle of the independents.
    for (int s = 0; s < DOKU_COUNT; ++s) {
        uint16_t g = doku[s];
        if (g >= BUSYO_COUNT) continue;
        uint16_t c = busyo[g].siro;
        if (c >= SIRO_COUNT) p.add("independent slot " + std::to_string(s) + ": " + busyo_ref(g) + " is off the map");
        else if (siro[c].owner != INDEPENDENT)
            p.add("independent slot " + std::to_string(s) + ": " + busyo_ref(g) + " stands in a castle of a house");
    }
    // Only a complete start is held to these totals.
    if (flags & CHECK_START && flags & CHECK_COMPLETE) {
        // Uprisings take free records; a start with too few would starve them.
        if (free_records < 50) p.add("generals: " + std::to_string(free_records) + " free records, at least 50 are kept for uprisings");
        if (shogun < 1) p.add("generals: nobody waits for the shogun's party of 1566 (appear shogun)");
    }
}

}  // namespace

// Returns the number of problems; main treats any non-zero count as failure.
int scenario_validate(unsigned flags, const ScenarioCounts& counts, std::vector<std::string>* problems) {
    Problems p{problems};
    // The shared invariants read every record; a fixture with fewer records than the
    // world has is checked by the rules below alone.
    static char report[16384];
    // The invariants need every province, castle and house; the count of generals is not tested.
    bool full = counts.kuni == KUNI_COUNT && counts.siro == SIRO_COUNT && counts.houses == HOUSE_COUNT;
    // n is the number of invariant problems world_check found; their text comes one per line in
    // report.
    int n = full ? world_check(report, sizeof report) : 0;
    if (n) {
        std::istringstream lines(report);
        std::string line;
        int shown = 0;
        while (std::getline(lines, line)) {
            problems->push_back("world invariant: " + line);
            ++shown;
        }
        // The count takes n even when the report holds fewer lines, and the "... more" line names
        // the difference.
        p.count += n;
        if (n > shown) problems->push_back("world invariant: ... " + std::to_string(n - shown) + " more");
    }
    int nk = counts.kuni, ns = counts.siro, nh = counts.houses;
    if (flags & CHECK_COMPLETE) {
        if (nk != KUNI_COUNT) p.add("provinces: " + std::to_string(nk) + " given, the world has 67");
        if (ns != SIRO_COUNT) p.add("castles: " + std::to_string(ns) + " given, the world has 400");
        if (nh != HOUSE_COUNT) p.add("houses: " + std::to_string(nh) + " given, the world has 60");
        // With the contiguity rule of check_provinces, ending the last range at the last castle
        // places every castle in a province.
        if (kuni[KUNI_COUNT - 1].siro_last != SIRO_COUNT - 1) p.add("provinces: castle ranges must end at castle 399");
        if (p.count) return p.count;  // the rest would only repeat it for every empty record
    }
    check_provinces(p, flags, nk, nh);
    check_castles(p, flags, nk, ns);
    check_houses(p, flags, nk, nh);
    check_generals(p, flags, ns, nh);
    return p.count;
}

namespace {

// Names by house level 0..4; any other level shows "?".
const char* level_name(int level) {
    static const char* names[5] = {"豪族", "豪族", "小大名", "戦国大名", "戦国大名"};
    return level >= 0 && level < 5 ? names[level] : "?";
}

// koku is held in tenths of the unit the report prints: 1234 shows as 123.4.
std::string man_koku(unsigned koku) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%u", koku / 10, koku % 10);
    return buf;
}

}  // namespace

// Builds the report from the current tables, looping over every province, castle and house of the
// world whatever counts were compiled.
std::string scenario_summary() {
    std::ostringstream o;
    int houses_castles = 0, indep_castles = 0, ruled = 0, members = 0, indep = 0, later = 0, heirs = 0,
        shogun = 0, free_records = 0;
    unsigned total_koku = 0;
    // A castle whose owner is not INDEPENDENT counts as held by a house.
    for (int c = 0; c < SIRO_COUNT; ++c) (siro[c].owner == INDEPENDENT ? indep_castles : houses_castles)++;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        total_koku += kuni[k].koku;
        if (kuni[k].ruler != NO_HOUSE) ++ruled;
    }
    for (int h = 0; h < HOUSE_COUNT; ++h) members += member_count((uint8_t)h);
    for (uint16_t g : doku)
        if (g != NO_BUSYO) ++indep;
    // Only generals off the map are sorted here. Unlike check_generals, an unnamed record counts
    // as free whatever its appear year. A named one waits for the shogun's party or for a later
    // year, and those of rank family among the later ones are the heirs.
    for (int g = 0; g < BUSYO_COUNT; ++g) {
        const Busyo& b = busyo[g];
        if (b.siro != NO_SIRO) continue;
        if (!named(g)) ++free_records;
        else if (b.appear_year == APPEAR_SHOGUN_PARTY) ++shogun;
        else if (b.appear_year != APPEAR_NEVER) {
            ++later;
            if (b.rank == RANK_FAMILY) ++heirs;
        }
    }
    o << "# The 1551 scenario\n\n"
      << "Spring 1551 as the game starts it. This page is written by the scenario compiler\n"
      << "(`kivra_scenario`) from the tables in `data/`; a test keeps it in step with them, so\n"
      << "after editing the tables regenerate it with\n"
      << "`build/tools/scenario/kivra_scenario build --data data --game build/game --report docs/scenario.md`.\n\n"
      << "## Totals\n\n"
      << "| | |\n|---|---|\n"
      << "| Provinces | 67, of them " << ruled << " ruled by one house (control of 80% or more) |\n"
      << "| Yield | " << man_koku(total_koku) << " 万石 |\n"
      << "| Castles | 400: " << houses_castles << " held by houses, " << indep_castles << " by local lords |\n"
      << "| Houses | 60 |\n"
      << "| Generals in play | " << members + indep << ": " << members << " house members, " << indep
      << " local lords (independent slots) |\n"
      << "| Appearing later | " << later << ", of them " << heirs << " heirs of the houses |\n"
      << "| The shogun's party (1566) | " << shogun << " |\n"
      << "| Free records (uprisings) | " << free_records << " |\n\n";
    o << "## Houses\n\n"
      << "| # | House | Head | Age | Level | Home | Provinces ruled | Castles | Members | Koku (万石) | Soldiers | Gold | Prestige | Allies |\n"
      << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        const Daimyo& d = daimyo[h];
        std::string provinces, allies;
        for (int k = 0; k < KUNI_COUNT; ++k)
            if (kuni[k].ruler == h) provinces += (provinces.empty() ? "" : "、") + kuni_name_utf8(k);
        for (uint8_t a : d.allies)
            if (a < HOUSE_COUNT) allies += (allies.empty() ? "" : "、") + house_family(a);
        int castles = 0;
        for (int c = 0; c < SIRO_COUNT; ++c)
            if (siro[c].owner == h) ++castles;
        std::string head = d.head < BUSYO_COUNT ? busyo_name_utf8(d.head) : "-";
        std::string family = d.head < BUSYO_COUNT ? busyo_family_utf8(d.head) : "-";
        // busyo age + 1 gives the age after the first update.
        o << "| " << h << " | " << family << "家 | " << head << " | "
          << (d.head < BUSYO_COUNT ? std::to_string(busyo[d.head].age + 1) : "-") << " | " << level_name(d.level)
          << " | " << (d.home_kuni < KUNI_COUNT ? kuni_name_utf8(d.home_kuni) : "-") << " | "
          << (provinces.empty() ? "-" : provinces) << " | " << castles << " | " << member_count((uint8_t)h) << " | "
          << man_koku(d.koku) << " | " << d.soldiers << " | " << d.gold << " | " << (int)d.prestige << " | "
          << (allies.empty() ? "-" : allies) << " |\n";
    }
    o << "\nAges are those of spring 1551, after the first update.\n\n"
      << "## Family names of four characters\n\n"
      << "A name's family part holds six bytes, so these are stored as three glyphs of the game's own\n"
      << "glyph set (0xEB followed by the code); the house-choice labels print the plain spelling.\n\n"
      << "| Family | Glyph codes | Generals |\n|---|---|---|\n";
    for (const Family4& f : scenario_family4_names()) {
        int n = 0;
        // Counts generals whose bytes 0, 1, 3 and 5 match 0xEB and the three codes.
        for (int g = 0; g < BUSYO_COUNT; ++g)
            if ((uint8_t)busyo[g].name[0] == 0xEB && (uint8_t)busyo[g].name[1] == f.codes[0] &&
                (uint8_t)busyo[g].name[3] == f.codes[1] && (uint8_t)busyo[g].name[5] == f.codes[2])
                ++n;
        char codes[32];
        std::snprintf(codes, sizeof codes, "EB%02X EB%02X EB%02X", f.codes[0], f.codes[1], f.codes[2]);
        o << "| " << f.plain << " | " << codes << " | " << n << " |\n";
    }
    o << "\n"
      << "## Provinces\n\n"
      << "| # | Province | Region | Koku (万石) | Town | Castles | Ruler | Houses holding castles | Local lords |\n"
      << "|---|---|---|---|---|---|---|---|---|\n";
    static const char* regions[REGION_COUNT] = {"東北", "関東", "東海", "甲信", "北陸", "近畿", "山陰", "山陽", "四国", "九州"};
    for (int k = 0; k < KUNI_COUNT; ++k) {
        const Kuni& q = kuni[k];
        std::string holders;
        int locals = 0;
        bool listed[HOUSE_COUNT] = {};
        // Holders are listed in the order of their first castle in the range, each with its castle
        // count and control percent. Castles of the independents count as local lords.
        for (int c = q.siro_first; c <= q.siro_last && c < SIRO_COUNT; ++c) {
            uint8_t h = siro[c].owner;
            if (h == INDEPENDENT) {
                ++locals;
                continue;
            }
            if (h >= HOUSE_COUNT || listed[h]) continue;
            listed[h] = true;
            int n = 0;
            for (int c2 = q.siro_first; c2 <= q.siro_last && c2 < SIRO_COUNT; ++c2)
                if (siro[c2].owner == h) ++n;
            holders += (holders.empty() ? "" : "、") + house_family(h) + " " + std::to_string(n) +
                       " (" + std::to_string(control_of((uint8_t)k, h)) + "%)";
        }
        // A province without a ruler shows a fixed label instead of a house.
        std::string ruler = q.ruler < HOUSE_COUNT ? house_family(q.ruler) : "勢力混在";
        o << "| " << k << " | " << kuni_name_utf8(k) << " | " << (q.region < REGION_COUNT ? regions[q.region] : "?")
          << " | " << man_koku(q.koku) << " | " << q.town << " | " << q.siro_last - q.siro_first + 1 << " | " << ruler
          << " | " << (holders.empty() ? "-" : holders) << " | " << locals << " |\n";
    }
    return o.str();
}
