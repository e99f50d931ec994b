/*
 * Takes a general out of the game. busyo_drop frees his member or independent slot, zeroes his
 * record's resources and placement, and blanks his entries in one castle's garrison and attacker
 * lists in place. busyo_remove does the same, then compacts that garrison with garrison_sort.
 */
#include "world/busyo_drop.h"

#include "world/bookkeeping.h"
#include "world/queries.h"
#include "world/records.h"

namespace {

// Blanks every matching entry, not just the first.
void list_drop(MemberRef* list, uint8_t house, uint8_t slot) {
    for (int i = 0; i < GARRISON_SIZE; ++i)
        if (list[i].house == house && list[i].slot == slot) list[i] = MemberRef{NO_HOUSE, NO_SLOT};
}

}  // namespace

void busyo_drop(uint8_t house, uint8_t slot, uint16_t castle) {
    // Read before the slot is cleared below.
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
}

void busyo_remove(uint8_t house, uint8_t slot, uint16_t castle) {
    busyo_drop(house, slot, castle);
    if (castle < SIRO_COUNT) garrison_sort(castle);
}
