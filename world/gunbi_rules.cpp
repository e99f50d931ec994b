/*
 * Carries out the armament commands on the records: stipend raises, recruiting and musket buying.
 * Recruiting and buying run as open, then clip per general, then apply. Open charges CP and fills
 * the season's pool, a province's applicants or the house's muskets_left. Clip works out the offer
 * and may shrink the pool to what the gold pays for, and apply moves the goods and the gold. A
 * pool of 255 reads as empty.
 */
#include "world/gunbi_rules.h"

#include "runtime/random.h"
#include "world/command_costs.h"
#include "world/records.h"

namespace {

bool valid(uint8_t house, uint16_t general) { return house < HOUSE_COUNT && general < BUSYO_COUNT; }

// Subtracts CP without wrapping below zero: 3 less 5 gives 0.
uint8_t cp_less(uint8_t cp, unsigned n) { return (uint8_t)(cp > n ? cp - n : 0); }

}  // namespace

unsigned pay_raise(uint8_t loyalty) { return (loyalty + 1u) / 2u; }

void pay_apply(uint8_t house, uint16_t general) {
    if (!valid(house, general)) return;
    Daimyo& d = daimyo[house];
    Busyo& b = busyo[general];
    d.cp = cp_less(d.cp, 1);
    unsigned raise = pay_raise(b.loyalty);
    b.stipend = (uint8_t)(raise > 255u - b.stipend ? 255u : b.stipend + raise);
    // rand_below(100) % 3 adds 0, 1 or 2, so loyalty rises by 1 to 3 before the cap.
    unsigned loyalty = b.loyalty + 1u + (unsigned)rand_below(100) % 3u;
    b.loyalty = (uint8_t)(loyalty > LOYALTY_MAX ? LOYALTY_MAX : loyalty);
}

unsigned recruit_room(uint8_t house) {
    if (house >= HOUSE_COUNT) return 0;
    unsigned limit = recruit_limit(house), soldiers = daimyo[house].soldiers;
    // A house already past its limit (its koku fell) has no room; the limit is never allowed
    // to wrap round into a large room.
    if (limit <= soldiers) return 0;
    unsigned room = limit - soldiers;
    // Caps the house's total rather than the room: a limit of 15000 with 2000 soldiers gives room
    // 13000, cut to 12600 - 2000 = 10600.
    if (room > 12600) room = soldiers < 12600 ? 12600 - soldiers : 0;
    return room;
}

uint8_t applicants_roll(uint8_t province) {
    if (province >= KUNI_COUNT) return 0;
    // For example applicant_base 200 at control 50 gives 100 applicants.
    unsigned n = (unsigned)kuni[province].applicant_base * kuni[province].control / 100u;
    // 255 marks "not yet rolled"; a roll never reaches it (the control is at most 100).
    return (uint8_t)(n > 254 ? 254 : n);
}

void recruit_open(uint8_t house, uint8_t province) {
    if (house >= HOUSE_COUNT || province >= KUNI_COUNT) return;
    kuni[province].applicants = applicants_roll(province);
    daimyo[house].cp = cp_less(daimyo[house].cp, 1);
}

Clip recruit_clip(uint8_t house, uint8_t province, uint16_t general, unsigned room) {
    Clip c{0, false, false};
    if (!valid(house, general) || province >= KUNI_COUNT) return c;
    Kuni& k = kuni[province];
    unsigned applicants = k.applicants == 255 ? 0 : k.applicants;
    c.amount = applicants < room ? applicants : room;
    unsigned soldiers = busyo[general].soldiers;
    unsigned free = soldiers < SOLDIERS_MAX ? SOLDIERS_MAX - soldiers : 0;
    // Each cut only lowers the amount, so the order room, general, gold decides which flags are
    // set, and both can be.
    if (free < c.amount) {
        c.amount = free;
        c.by_general = true;
    }
    unsigned gold = daimyo[house].gold;
    if (gold < c.amount) {
        k.applicants = (uint8_t)gold;   // below the amount, so below 255
        c.amount = gold;
        c.by_gold = true;
    }
    return c;
}

void recruit_apply(uint8_t house, uint8_t province, uint16_t general, unsigned n) {
    if (!valid(house, general) || province >= KUNI_COUNT || n == 0) return;
    Daimyo& d = daimyo[house];
    Kuni& k = kuni[province];
    Busyo& b = busyo[general];
    b.soldiers = (uint8_t)(b.soldiers + n);
    d.soldiers = (uint16_t)(d.soldiers + n);
    k.applicants = (uint8_t)(k.applicants > n ? k.applicants - n : 0);
    d.gold = (uint16_t)(d.gold > n ? d.gold - n : 0);
    // A province without koku has nothing to spread the levy over: its people are at the end
    // of their patience at once instead of the division failing.
    unsigned drop = k.koku > 0 ? n * 3u * k.sentiment / k.koku : k.sentiment;
    k.sentiment = (uint8_t)(k.sentiment > drop ? k.sentiment - drop : 1);
    k.koku = (uint16_t)(k.koku > n ? k.koku - n : 0);
}

unsigned musket_price(uint8_t house) { return house < HOUSE_COUNT ? 2u * daimyo[house].musket_rate : 0; }

void muskets_open(uint8_t house) {
    if (house >= HOUSE_COUNT) return;
    Daimyo& d = daimyo[house];
    d.cp = cp_less(d.cp, d.musket_rate);
    d.muskets_left = d.musket_supply;
}

Clip muskets_clip(uint8_t house, uint16_t general) {
    Clip c{0, false, false};
    if (!valid(house, general)) return c;
    Daimyo& d = daimyo[house];
    const Busyo& b = busyo[general];
    c.amount = d.muskets_left == 255 ? 0 : d.muskets_left;
    unsigned free = b.soldiers > b.muskets ? (unsigned)(b.soldiers - b.muskets) : 0;
    if (free < c.amount) {
        c.amount = free;
        c.by_general = true;
    }
    unsigned p = musket_price(house);
    // A price of 0 skips the gold cut. For example gold 50 at price 6 against 10 muskets: 60 is
    // too much, so muskets_left and the offer both become 50 / 6 = 8.
    if (p > 0 && d.gold < c.amount * p) {
        d.muskets_left = (uint8_t)(d.gold / p);
        c.amount = d.muskets_left;
        c.by_gold = true;
    }
    return c;
}

void muskets_apply(uint8_t house, uint16_t general, unsigned n) {
    if (!valid(house, general) || n == 0) return;
    Daimyo& d = daimyo[house];
    Busyo& b = busyo[general];
    unsigned cost = musket_price(house) * n;
    b.muskets = (uint8_t)(b.muskets + n);
    d.gold = (uint16_t)(d.gold > cost ? d.gold - cost : 0);
    d.muskets_left = (uint8_t)(d.muskets_left > n ? d.muskets_left - n : 0);
}
