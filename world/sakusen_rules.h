// What the player's schemes and attack orders do to the world: their costs, the alliance
// they break, the castle a successful scheme lowers or takes, the orders on the generals.
#pragma once
#include <cstdint>

constexpr unsigned SCHEME_CP = 3;
constexpr unsigned SCHEME_GOLD = 50;
constexpr unsigned SCHEME_CHANCE = 40;   // percent

// The player's ally whose castle t is (NO_HOUSE when t is no ally's).
uint8_t castle_ally(uint16_t t);
// The player's house turns on its ally a: the alliance ends, the house loses 3 prestige
// and its vassals (rank 0) lose 1..3 loyalty each, not below 1.
void ally_betrayed(uint8_t a);

// General g pays for a scheme on castle t: one soldier, 3 CP, 50 gold; g has acted, t has
// been worked this phase.
void scheme_pay(uint16_t g, uint16_t t);
// The 40 % roll.
bool scheme_roll();
// A successful scheme lowers t's level to 75..85 %; at 0 the castle is the player's with
// level 1. True when taken (the castle fall follows). The player's totals are refreshed.
bool scheme_strike(uint16_t t);

// Gold of an attack order for the generals.
unsigned operation_total(const uint16_t* generals, int n);
// The attack order on castle t is given to each of the generals and its gold paid.
void operation_give(const uint16_t* generals, int n, uint16_t t);
