/*
 * Applies the domestic commands (cultivation, market, levy, castle building and moving generals)
 * to the house, province, castle and general records. Each apply function checks its indices,
 * wears the acting general's loyalty and takes command points and gold with a floor at zero. It
 * draws random factors of 100 to 300 per mille, keeps gains within the room below each maximum and
 * then marks the general as ordered. build_offer works out how many levels a later build_apply may
 * be given.
 */
#include "world/seiryaku_rules.h"

#include "runtime/random.h"
#include "world/bookkeeping.h"
#include "world/command_checks.h"
#include "world/command_costs.h"
#include "world/queries.h"
#include "world/records.h"

namespace {

bool valid(uint8_t house, uint8_t province, uint16_t general) {
    return house < HOUSE_COUNT && province < KUNI_COUNT && general < BUSYO_COUNT;
}

// Subtraction that stops at zero instead of wrapping: less8(1, 2) is 0.
uint8_t less8(uint8_t v, unsigned n) { return (uint8_t)(v > n ? v - n : 0); }
uint16_t less16(uint16_t v, unsigned n) { return (uint16_t)(v > n ? v - n : 0); }

// Room left below a maximum (none when already at or past it).
unsigned room_below(unsigned value, unsigned max) { return max > value ? max - value : 0; }

// The prestige a ruler wins from good government: (16 - prestige) / 2 percent.
void prestige_gain(Daimyo& d) {
    // r is 0..99. At prestige 10, (16 - 10) / 2 = 3, so rolls 0..2 raise it, a 3% chance. From
    // prestige 15 upward the threshold is 0 or negative, so there is never a gain.
    int r = rand_below(100);
    if (r < (16 - (int)d.prestige) / 2 && d.prestige < PRESTIGE_MAX) ++d.prestige;
}

}  // namespace

unsigned cultivate_apply(uint8_t house, uint8_t province, uint16_t general) {
    if (!valid(house, province, general)) return 0;
    Daimyo& d = daimyo[house];
    Kuni& k = kuni[province];
    loyalty_wear(general);
    d.cp = less8(d.cp, 2);
    d.gold = less16(d.gold, 100);
    int r1 = 100 + rand_below(201);
    // With admin 50 and r1 = 200: 200 * 20 * 50 / 1000 = 200 koku, before the cap below.
    unsigned gain = (unsigned)((double)r1 * 20.0 * busyo[general].admin / 1000.0);
    unsigned room = room_below(k.koku, k.koku_max);
    if (gain > room) gain = room;
    k.koku = (uint16_t)(k.koku + gain);
    int r2 = 100 + rand_below(201);
    double x = (double)gain * r2 / 1000.0;
    // x is a per-mille share of the gain. A gain of 200 with r2 = 150 gives x = 30, so sentiment
    // rises by 30 unless that would pass 100, in which case it is set to 100.
    if (100.0 - x >= k.sentiment) k.sentiment = (uint8_t)(k.sentiment + (unsigned)x);
    else k.sentiment = 100;
    prestige_gain(d);
    busyo[general].ordered = 1;
    k.cultivated = 1;
    return gain;
}

unsigned market_cost(uint8_t province) { return province < KUNI_COUNT ? kuni[province].town / 10u : 0; }

unsigned market_apply(uint8_t house, uint8_t province, uint16_t general) {
    if (!valid(house, province, general)) return 0;
    Daimyo& d = daimyo[house];
    Kuni& k = kuni[province];
    loyalty_wear(general);
    d.cp = less8(d.cp, 1);
    d.gold = less16(d.gold, market_cost(province));
    int r = 100 + rand_below(201);
    // The gain keeps its whole value: cutting it to a byte would turn a large gain of 300
    // into 44.
    unsigned gain = (unsigned)((double)busyo[general].admin / 10.0 * k.town * r / 1000.0);
    // With admin 50, town 400 and r = 200: 5 * 400 * 200 / 1000 = 400, then capped by the room
    // below town_max.
    unsigned room = room_below(k.town, k.town_max);
    if (gain > room) gain = room;
    k.town = (uint16_t)(k.town + gain);
    // A sentiment bonus of 1 to 5.
    unsigned b = (unsigned)rand_below(50) % 5u + 1u;
    k.sentiment = (uint8_t)(k.sentiment + b > 100u ? 100u : k.sentiment + b);
    busyo[general].ordered = 1;
    k.marketed = 1;
    return gain;
}

unsigned levy_apply(uint8_t house, uint8_t province, uint16_t general) {
    if (!valid(house, province, general)) return 0;
    Daimyo& d = daimyo[house];
    Kuni& k = kuni[province];
    unsigned admin = busyo[general].admin;
    loyalty_wear(general);
    d.cp = less8(d.cp, 2);
    // With koku 400, town 200 and r1 = 200: (2000 + 400) / 4 = 600, times 0.2, gives 120 gold.
    int r1 = 100 + rand_below(201);
    // The whole amount is kept, as for the market's gain.
    unsigned amount = (unsigned)(((double)k.koku * 5.0 + (double)k.town * 2.0) / 4.0 * r1 / 1000.0);
    // The gold cap of every house.
    d.gold = (uint16_t)(d.gold + amount > GOLD_MAX ? GOLD_MAX : d.gold + amount);
    // Koku and town are scaled to (admin + 80) percent, so admin 20 keeps them and admin 10 leaves
    // 90%.
    k.koku = (uint16_t)(k.koku * (admin + 80u) / 100u);
    k.town = (uint16_t)(k.town * (admin + 80u) / 100u);
    int r2 = 100 + rand_below(201);
    // A general wiser than 20 (edited data) takes nothing from the people's goodwill.
    int drop = (int)((20.0 - (double)admin) * r2 / 200.0);
    if (drop < 0) drop = 0;
    // A levy never empties sentiment: a drop that would reach zero leaves 1.
    k.sentiment = (uint8_t)(drop < k.sentiment ? k.sentiment - drop : 1);
    int r3 = rand_below(120);
    // r3 % 30 + 1 is 1..30, and prestige falls by one when the roll is below it.
    if (r3 % 30 + 1 < d.prestige && d.prestige > 0) --d.prestige;
    busyo[general].ordered = 1;
    k.taxed = 1;
    return amount;
}

// unit 10 with n = 3 gives 10 * 3 * 6 / 8 = 22 in integer division; n = 1 gives 5.
unsigned build_cost(unsigned unit, unsigned n) { return unit * n * (n + 3) / 8; }

BuildOffer build_offer(uint8_t house, uint16_t general) {
    BuildOffer o{0, 0, false, false, false, 0};
    if (house >= HOUSE_COUNT || general >= BUSYO_COUNT) return o;
    uint16_t c = busyo[general].siro;
    if (c >= SIRO_COUNT) return o;
    const Siro& s = siro[c];
    o.unit = build_unit(general);
    o.levels = 3;
    // At most 3 levels. When fewer remain below the castle's own maximum, the castle sets the
    // limit; otherwise the house cap does.
    unsigned left = room_below(s.level, s.level_max);
    if (left < 3) {
        o.levels = left;
        o.by_castle = true;
    } else {
        o.cap = house_build_cap(c);
        unsigned below_cap = room_below(s.level, o.cap);
        if (below_cap < o.levels) {
            o.levels = below_cap;
            o.by_house = true;
        }
    }
    // Walks down from the offered count to 2, lowering the count each time the gold falls short of
    // k levels; a count of 0 skips the loop.
    for (unsigned k = o.levels; k >= 2; --k) {
        if (daimyo[house].gold < build_cost(o.unit, k)) {
            o.levels = k - 1;
            o.by_gold = true;
        }
    }
    return o;
}

void build_apply(uint8_t house, uint16_t general, unsigned n) {
    if (house >= HOUSE_COUNT || general >= BUSYO_COUNT || n == 0) return;
    uint16_t c = busyo[general].siro;
    if (c >= SIRO_COUNT) return;
    Daimyo& d = daimyo[house];
    unsigned cost = build_cost(build_unit(general), n);
    loyalty_wear(general);
    d.cp = less8(d.cp, 1);
    d.gold = less16(d.gold, cost);
    busyo[general].ordered = 1;
    unsigned level = siro[c].level + n;
    // The sum is capped at 255 to fit the byte field.
    siro[c].level = (uint8_t)(level > 255 ? 255 : level);
    siro[c].worked = 1;
}

int move_apply(uint8_t house, const uint16_t* generals, int count, uint16_t d) {
    if (house >= HOUSE_COUNT || d >= SIRO_COUNT) return 0;
    Daimyo& h = daimyo[house];
    int moved = 0;
    for (int i = 0; i < count; ++i) {
        uint16_t g = generals[i];
        if (g >= BUSYO_COUNT) continue;
        uint16_t from = busyo[g].siro;
        uint8_t slot = member_slot_of(house, g);
        // Loyalty is worn for each general with a valid index, even when the move is then refused.
        loyalty_wear(g);
        if (from >= SIRO_COUNT || slot == NO_SLOT || !unit_move(from, d, house, slot, MOVE_GARRISON)) continue;
        busyo[g].siro = d;
        h.gold = less16(h.gold, move_cost(h.level));
        busyo[g].ordered = 1;
        ++moved;
    }
    // One command point is taken per order, while gold is taken per general moved.
    h.cp = less8(h.cp, 1);
    return moved;
}
