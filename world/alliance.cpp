/*
 * Keeps the two-sided ally lists of the houses in step and runs the player's negotiation.
 * alliance_negotiate charges the order and rolls alliance_test, which weighs koku, prestige, the
 * negotiator's admin and whether the target is hemmed in. On success alliance_make writes both
 * lists with the full term and marks the castles of the player's partner. alliance_break takes
 * each house out of the other's list. busyo_transfer moves a general between houses and keeps
 * member slots, the independent list and castle garrisons consistent.
 */
#include "world/alliance.h"

#include "runtime/random.h"
#include "world/bookkeeping.h"
#include "world/command_checks.h"
#include "world/queries.h"
#include "world/records.h"

namespace {

bool valid_house(uint8_t h) { return h < HOUSE_COUNT; }

// Index of the first NO_HOUSE entry, or -1 when all ALLY_COUNT entries are taken.
int free_ally_entry(const Daimyo& d) {
    for (int i = 0; i < ALLY_COUNT; ++i)
        if (d.allies[i] == NO_HOUSE) return i;
    return -1;
}

bool lists(const Daimyo& d, uint8_t house) {
    for (uint8_t a : d.allies)
        if (a == house) return true;
    return false;
}

// Takes x out of d's list; the later allies move forward together with their terms, so
// every remaining alliance keeps its own term (moving the names alone would hand the
// departed ally's term to the next one).
void unlist(Daimyo& d, uint8_t x) {
    // i is not advanced after a removal, so the entry shifted into place is checked too and every
    // copy of x goes. x must be a real house, as alliance_break ensures, because the freed last
    // entry becomes NO_HOUSE.
    int i = 0;
    while (i < ALLY_COUNT) {
        if (d.allies[i] != x) {
            ++i;
            continue;
        }
        for (int j = i; j + 1 < ALLY_COUNT; ++j) {
            d.allies[j] = d.allies[j + 1];
            d.ally_terms[j] = d.ally_terms[j + 1];
        }
        d.allies[ALLY_COUNT - 1] = NO_HOUSE;
        d.ally_terms[ALLY_COUNT - 1] = 0;
    }
}

// The allied marks show the player's allies only: a pair of computer houses marks nothing.
void mark_partner(uint8_t a, uint8_t b, uint8_t mark) {
    uint8_t me = game.player_house;
    uint8_t partner = a == me ? b : b == me ? a : NO_HOUSE;
    if (partner == NO_HOUSE) return;
    for (int c = 0; c < SIRO_COUNT; ++c)
        if (siro[c].owner != INDEPENDENT && siro[c].holder == partner) siro[c].allied_mark = mark;
}

// Where general g is listed: his house's member slot or his independent slot.
uint8_t own_slot(uint16_t g, uint8_t h) {
    if (h == INDEPENDENT) {
        for (int s = 0; s < DOKU_COUNT; ++s)
            if (doku[s] == g) return (uint8_t)s;
        return NO_SLOT;
    }
    return member_slot_of(h, g);
}

void drop_entries(MemberRef (&list)[GARRISON_SIZE], MemberRef who) {
    for (MemberRef& m : list)
        if (m.house == who.house && m.slot == who.slot) m = MemberRef{NO_HOUSE, NO_SLOT};
}

}  // namespace

void alliance_make(uint8_t a, uint8_t b) {
    if (!valid_house(a) || !valid_house(b) || a == b) return;
    Daimyo& da = daimyo[a];
    Daimyo& db = daimyo[b];
    // If either list already names the other, both lists stay unchanged, so no pair is ever listed
    // twice.
    if (lists(da, b) || lists(db, a)) return;
    int ia = free_ally_entry(da);
    int ib = free_ally_entry(db);
    // Both lists must have room: an alliance written into one list only would be one-sided.
    if (ia < 0 || ib < 0) return;
    da.allies[ia] = b;
    da.ally_terms[ia] = ALLY_TERM;
    db.allies[ib] = a;
    db.ally_terms[ib] = ALLY_TERM;
    mark_partner(a, b, 1);
}

void alliance_break(uint8_t p, uint8_t x) {
    if (!valid_house(p) || !valid_house(x)) return;
    unlist(daimyo[p], x);
    unlist(daimyo[x], p);
    mark_partner(p, x, 0);
}

bool alliance_hemmed(uint8_t t) {
    if (!valid_house(t)) return false;
    uint8_t me = game.player_house;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        if (kuni[k].ruler != t) continue;
        for (uint8_t n : kuni[k].neighbors) {
            if (n >= KUNI_COUNT) continue;
            uint8_t r = kuni[n].ruler;
            // A bordering province ruled by no house means t is not hemmed in.
            if (r >= HOUSE_COUNT) return false;
            if (r != t && r != me && !lists(daimyo[r], t)) return false;
        }
    }
    return true;
}

bool alliance_test(uint8_t t, uint16_t g) {
    uint8_t me = game.player_house;
    if (!valid_house(t) || !valid_house(me) || g >= BUSYO_COUNT) return false;
    const Daimyo& mine = daimyo[me];
    const Daimyo& theirs = daimyo[t];
    // A house without koku would divide by zero; it counts as holding one unit.
    double ratio = (double)mine.koku / (double)(theirs.koku ? theirs.koku : 1);
    if (alliance_hemmed(t)) ratio *= 2.0;
    double d = (double)((int)mine.prestige - (int)theirs.prestige + (int)busyo[g].admin) / 7.0;
    int hundreds = rand_below(4);
    int rest = rand_below(100);
    double roll = (double)(100 * hundreds + 100 + rest) / 100.0;
    // Example: koku 500 against 250 gives ratio 2; prestige 10 against 5 with admin 9 gives d =
    // 14/7 = 2. need is then 2*2*2-1 = 7, and roll, the first draw plus one plus the second draw
    // over 100, is compared against it.
    double need = ratio * d * 2.0 - 1.0;
    // The full-list refusal comes after both draws, so the random sequence advances even when t
    // has no free entry.
    if (free_ally_entry(theirs) < 0) return false;
    return roll < need;
}

bool busyo_transfer(uint16_t t, uint8_t h, uint8_t to, uint16_t castle) {
    if (t >= BUSYO_COUNT || !valid_house(to) || castle >= SIRO_COUNT || h == to) return false;
    if (h != INDEPENDENT && (!valid_house(h) || daimyo[h].head == t)) return false;
    uint8_t old_slot = own_slot(t, h);
    uint8_t slot = free_member_slot(to);
    if (old_slot == NO_SLOT || slot == NO_SLOT) return false;
    // Every check is made before any record changes, so a refusal leaves the world as it was. A
    // free last garrison entry is the room the general will enter through.
    if (siro[castle].garrison[GARRISON_SIZE - 1].slot != NO_SLOT) return false;

    uint16_t from = busyo[t].siro;
    if (from < SIRO_COUNT) {
        // He leaves his old castle's garrison and attackers under his old house and slot, and that
        // castle is re-sorted.
        MemberRef was{h, old_slot};
        drop_entries(siro[from].garrison, was);
        drop_entries(siro[from].attackers, was);
        garrison_sort(from);
    }
    if (h == INDEPENDENT)
        doku[old_slot] = NO_BUSYO;
    else
        daimyo[h].members[old_slot] = NO_BUSYO;

    daimyo[to].members[slot] = t;
    // He enters through the last entry, and garrison_sort then moves him into order.
    siro[castle].garrison[GARRISON_SIZE - 1] = MemberRef{to, slot};
    garrison_sort(castle);
    busyo[t].siro = castle;
    return true;
}

void order_charge(uint16_t g, uint8_t cp, uint16_t gold) {
    uint8_t me = game.player_house;
    if (!valid_house(me) || g >= BUSYO_COUNT) return;
    Daimyo& d = daimyo[me];
    loyalty_wear(g);
    // Both deductions stop at zero instead of wrapping.
    d.cp = d.cp >= cp ? (uint8_t)(d.cp - cp) : 0;
    d.gold = d.gold >= gold ? (uint16_t)(d.gold - gold) : 0;
    busyo[g].ordered = 1;
}

bool alliance_negotiate(uint8_t t, uint16_t g) {
    uint8_t me = game.player_house;
    if (!valid_house(t) || !valid_house(me) || g >= BUSYO_COUNT) return false;
    Daimyo& d = daimyo[me];
    order_charge(g, 1, 40);
    daimyo[t].negotiated = 1;
    if (!alliance_test(t, g)) {
        // The 40 gold was already charged, so a refund of 20 returns half, capped at GOLD_MAX.
        d.gold = (uint16_t)(d.gold + 20 > GOLD_MAX ? GOLD_MAX : d.gold + 20);
        return false;
    }
    // Example: a draw of 37 gives 37 % 15 + 1 = 8, so prestige 5 rises to 6 while prestige 8
    // stays.
    if (d.prestige < rand_below(150) % 15 + 1 && d.prestige < PRESTIGE_MAX) ++d.prestige;
    alliance_make(me, t);
    return true;
}
