// The arithmetic of developing provinces and castles and of moving generals: what each
// order costs and changes, free of any drawing. Each carried-out order wears the general's
// loyalty once and marks him ordered.
#pragma once
#include <cstdint>

// Land reclaimed: 2 CP and 100 gold; koku up (to koku_max), sentiment up with the gain,
// now and then a point of prestige. Answers the koku gained.
unsigned cultivate_apply(uint8_t house, uint8_t province, uint16_t general);
// Gold a market costs in the province: town / 10.
unsigned market_cost(uint8_t province);
// A market: 1 CP and the market's cost; town up (to town_max), sentiment up by 1..5.
// Answers the town gained (tenths shown as "n.m").
unsigned market_apply(uint8_t house, uint8_t province, uint16_t general);
// A levy: 2 CP; gold up by the amount (to the gold cap); koku and town kept at
// (admin + 80) %; sentiment down with the general's lack of skill; prestige may drop.
// Answers the gold raised.
unsigned levy_apply(uint8_t house, uint8_t province, uint16_t general);

// Gold of building n levels at unit u: u × n × (n + 3) / 8.
unsigned build_cost(unsigned unit, unsigned n);
// Levels the general may build at his castle with the house's gold, and why fewer than 3.
struct BuildOffer {
    unsigned levels;
    unsigned unit;
    bool by_castle;    // the castle's level_max is near (no house cap then)
    bool by_house;     // the house's size caps the level (cap in `cap`)
    bool by_gold;      // the gold buys fewer
    unsigned cap;
};
BuildOffer build_offer(uint8_t house, uint16_t general);
// n levels built at the general's castle: 1 CP, the cost, the castle worked.
void build_apply(uint8_t house, uint16_t general, unsigned n);

// The generals (in order) move to castle d: each from his castle's garrison to d's, the
// move cost in gold each, ordered; 1 CP for the whole order. Answers the generals moved.
int move_apply(uint8_t house, const uint16_t* generals, int count, uint16_t d);
