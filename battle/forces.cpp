#include "battle/forces.h"

#include "runtime/random.h"
#include "world/bookkeeping.h"
#include "world/dev_report.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>

namespace {

void list_drop(MemberRef* list, uint8_t house, uint8_t slot) {
    for (int i = 0; i < GARRISON_SIZE; ++i)
        if (list[i].house == house && list[i].slot == slot) list[i] = MemberRef{NO_HOUSE, NO_SLOT};
}

void capture_failed(uint8_t house, uint16_t general, uint16_t castle) {
    char line[64];
    std::snprintf(line, sizeof line, "add_busyo_error D:%3u B:%3u S:%3u", (unsigned)house, (unsigned)general,
                  (unsigned)castle);
    world_report(line);
}

}  // namespace

void busyo_remove(uint8_t house, uint8_t slot, uint16_t castle) {
    uint16_t g = member_general(house, slot);
    if (house == INDEPENDENT) {
        if (slot < DOKU_COUNT) doku[slot] = NO_BUSYO;
    } else if (house < HOUSE_COUNT && slot < MEMBER_SLOTS) {
        daimyo[house].members[slot] = NO_BUSYO;
    }
    if (g < BUSYO_COUNT) {
        Busyo& b = busyo[g];
        b.soldiers = 0;
        b.muskets = 0;
        b.stipend = 0;
        b.order = 0;
        b.appear_year = APPEAR_NEVER;
        b.appear_kuni = NO_KUNI;
        b.appear_house = NO_HOUSE;
        b.siro = NO_SIRO;
        b.dest = NO_SIRO;
    }
    if (castle >= SIRO_COUNT) return;
    list_drop(siro[castle].garrison, house, slot);
    list_drop(siro[castle].attackers, house, slot);
    garrison_sort(castle);
}

bool busyo_capture(uint16_t general, uint8_t house, uint16_t castle) {
    if (general >= BUSYO_COUNT || house >= HOUSE_COUNT || castle >= SIRO_COUNT) {
        capture_failed(house, general, castle);
        return false;
    }
    int free_slot = -1;
    for (int s = 0; s < MEMBER_USED && free_slot < 0; ++s)
        if (daimyo[house].members[s] == NO_BUSYO) free_slot = s;
    if (free_slot < 0) {
        capture_failed(house, general, castle);
        return false;
    }
    Siro& c = siro[castle];
    int entry = -1;
    for (int i = 0; i < GARRISON_SIZE && entry < 0; ++i)
        if (c.garrison[i].slot != NO_SLOT && member_general(c.garrison[i]) == general) entry = i;
    if (entry < 0) {
        capture_failed(house, general, castle);
        return false;
    }
    MemberRef old = c.garrison[entry];
    Busyo& b = busyo[general];
    b.order = 0;
    b.dest = NO_SIRO;
    b.loyalty = (uint8_t)(rand_below(5) + 4);
    b.stipend = (uint8_t)((b.military + b.admin + b.soldiers) / 2);
    daimyo[house].members[free_slot] = general;
    c.garrison[entry] = MemberRef{house, (uint8_t)free_slot};
    if (old.house == INDEPENDENT) {
        if (old.slot < DOKU_COUNT) doku[old.slot] = NO_BUSYO;
    } else if (old.house < HOUSE_COUNT && old.slot < MEMBER_SLOTS) {
        daimyo[old.house].members[old.slot] = NO_BUSYO;
    }
    unit_move(castle, castle, house, (uint8_t)free_slot, MOVE_TO_ATTACKERS);
    return true;
}
