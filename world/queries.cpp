/*
 * Answers lookups over the world records. It resolves member references to generals, finds a
 * general's house and garrison entry, and measures province control by weighted castle shares. It
 * also recomputes province rulers and turns the event province name lists into index lists.
 * Out-of-range arguments give the "none" answer instead of indexing past a table.
 */
#include "world/queries.h"

// Each list starts with NO_KUNI in slot 0 and zeros after it, so it reads as empty until
// event_lists_resolve fills it.
uint8_t uprising_kuni[KUNI_LIST_MAX + 1] = {NO_KUNI};
uint8_t mine_kuni[KUNI_LIST_MAX + 1] = {NO_KUNI};
uint8_t port_kuni[KUNI_LIST_MAX + 1] = {NO_KUNI};

uint16_t member_general(uint8_t house, uint8_t slot) {
    if (slot == NO_SLOT) return NO_BUSYO;
    uint16_t g;
    if (house == INDEPENDENT) {
        if (slot >= DOKU_COUNT) return NO_BUSYO;
        g = doku[slot];
    } else {
        if (house >= HOUSE_COUNT || slot >= MEMBER_SLOTS) return NO_BUSYO;
        g = daimyo[house].members[slot];
    }
    // A slot holding NO_BUSYO or any out-of-range index comes back as NO_BUSYO.
    return g < BUSYO_COUNT ? g : NO_BUSYO;
}

uint8_t siro_kuni(uint16_t castle) {
    if (castle >= SIRO_SLOTS) return NO_KUNI;
    uint8_t k = siro[castle].kuni;
    return k < KUNI_COUNT ? k : NO_KUNI;
}

uint8_t member_slot_of(uint8_t house, uint16_t general) {
    if (general == NO_BUSYO || house >= HOUSE_COUNT) return NO_SLOT;
    // Scans from the top, so a general listed twice yields his higher slot; only the first
    // MEMBER_USED slots are searched.
    for (int s = MEMBER_USED - 1; s >= 0; --s)
        if (daimyo[house].members[s] == general) return (uint8_t)s;
    return NO_SLOT;
}

uint8_t free_member_slot(uint8_t house) {
    if (house >= HOUSE_COUNT) return NO_SLOT;
    for (int s = 0; s < MEMBER_USED; ++s)
        if (daimyo[house].members[s] == NO_BUSYO) return (uint8_t)s;
    return NO_SLOT;
}

unsigned garrison_soldiers(uint16_t castle) {
    if (castle >= SIRO_COUNT) return 0;
    unsigned sum = 0;
    // Empty garrison entries resolve to NO_BUSYO and add nothing to the sum.
    for (const MemberRef& m : siro[castle].garrison) {
        uint16_t g = member_general(m);
        if (g < BUSYO_COUNT) sum += busyo[g].soldiers;
    }
    return sum;
}

uint8_t house_of_general(uint16_t general) {
    if (general >= BUSYO_COUNT) return NO_HOUSE;
    uint16_t c = busyo[general].siro;
    if (c >= SIRO_SLOTS) return NO_HOUSE;
    const Siro& s = siro[c];
    uint8_t house = NO_HOUSE;
    // There is no early exit: garrison and attacker entries are checked alternately and the last
    // match wins, e.g. a general in garrison 1 and attackers 3 takes the house of attackers 3.
    for (int i = 0; i < GARRISON_SIZE; ++i) {
        if (member_general(s.garrison[i]) == general) house = s.garrison[i].house;
        if (member_general(s.attackers[i]) == general) house = s.attackers[i].house;
    }
    return house;
}

uint8_t garrison_entry_of(uint16_t general) {
    if (general >= BUSYO_COUNT) return 255;
    uint16_t c = busyo[general].siro;
    if (c >= SIRO_SLOTS) return 255;
    // Only a garrison entry under the house found here counts, so if his last entry is an attacker
    // entry under another house, the answer is 255.
    uint8_t house = house_of_general(general);
    for (int i = 0; i < GARRISON_SIZE; ++i) {
        const MemberRef& m = siro[c].garrison[i];
        if (m.house == house && member_general(m) == general) return (uint8_t)i;
    }
    return 255;
}

int member_count(uint8_t house) {
    if (house >= HOUSE_COUNT) return 0;
    int n = 0;
    for (int s = 0; s < MEMBER_USED; ++s)
        if (daimyo[house].members[s] != NO_BUSYO) ++n;
    return n;
}

int province_count(uint8_t house) {
    int n = 0;
    for (int k = 0; k < KUNI_COUNT; ++k)
        if (kuni[k].ruler == house) ++n;
    return n;
}

namespace {

// A province name ends at a NUL or at the first blank after its text.
bool name_end(char c) { return c == 0 || c == ' '; }

// Sum of castle weights of a province, and of those whose owner passes the test.
template <class Pred>
int weighted_share(uint8_t province, Pred counts) {
    if (province >= KUNI_COUNT) return 0;
    const Kuni& p = kuni[province];
    unsigned all = 0, held = 0;
    for (unsigned c = p.siro_first; c <= p.siro_last && c < SIRO_COUNT; ++c) {
        // Castles weigh level + 2: levels 0, 1 and 3 weigh 2, 3 and 5, 10 in all, so holding only
        // the level 3 castle gives 100 * 5 / 10 = 50.
        unsigned w = siro[c].level + 2u;
        all += w;
        if (counts(siro[c].owner)) held += w;
    }
    // Every castle weighs at least 2; only a province without castles has no weight.
    return all ? (int)(100u * held / all) : 0;
}

void resolve_list(const char (*names)[8], uint8_t* out) {
    int n = 0;
    // Reads at most KUNI_LIST_MAX names and stops at the first empty one, so `out` always has room
    // for the NO_KUNI terminator.
    for (int i = 0; i < KUNI_LIST_MAX && names[i][0]; ++i) {
        uint8_t k = kuni_by_name(names[i]);
        // A name the scenario does not know is left out rather than ending the list.
        if (k != NO_KUNI) out[n++] = k;
    }
    out[n] = NO_KUNI;
}

}  // namespace

uint8_t kuni_by_name(const char* text) {
    if (!text) return NO_KUNI;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        const char* name = kuni[k].name;
        int i = 0;
        while (i < (int)sizeof kuni[k].name && name[i] == ' ') ++i;
        // A record without a name matches nothing.
        if (i == (int)sizeof kuni[k].name || name_end(name[i])) continue;
        int j = 0;
        while (i < (int)sizeof kuni[k].name && !name_end(name[i]) && name[i] == text[j]) ++i, ++j;
        // Matches only when the whole province name was consumed, so text that begins with the
        // full name and goes on past it still matches.
        if (i == (int)sizeof kuni[k].name || name_end(name[i])) return (uint8_t)k;
    }
    return NO_KUNI;
}

bool castle_is_allied(uint16_t castle, uint8_t house) {
    if (castle >= SIRO_SLOTS || house >= HOUSE_COUNT) return false;
    uint8_t owner = siro[castle].owner;
    // An independent castle is never allied, even if the house's ally list holds the INDEPENDENT
    // value.
    if (owner == INDEPENDENT) return false;
    for (int i = 0; i < ALLY_COUNT; ++i)
        if (daimyo[house].allies[i] == owner) return true;
    return false;
}

int control_of(uint8_t province, uint8_t house) {
    return weighted_share(province, [house](uint8_t owner) { return owner == house; });
}

int held_share(uint8_t province) {
    return weighted_share(province, [](uint8_t owner) { return owner != INDEPENDENT; });
}

int max_control(uint8_t house) {
    int best = 0;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        int c = control_of((uint8_t)k, house);
        if (c > best) best = c;
    }
    return best;
}

void rulers_recompute() {
    // Cleared first, so a province where no house reaches 80% ends up unruled.
    for (int k = 0; k < KUNI_COUNT; ++k) kuni[k].ruler = NO_HOUSE;
    for (int h = 0; h < HOUSE_COUNT; ++h)
        for (int k = 0; k < KUNI_COUNT; ++k)
            if (control_of((uint8_t)k, (uint8_t)h) >= 80) kuni[k].ruler = (uint8_t)h;
}

void event_lists_resolve() {
    // The province records must be loaded first, since the names are matched against kuni[].name.
    resolve_list(uprising_kuni_names, uprising_kuni);
    resolve_list(mine_kuni_names, mine_kuni);
    resolve_list(port_kuni_names, port_kuni);
}
