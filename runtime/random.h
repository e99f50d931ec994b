// The game's random generator: a 32-bit linear congruential state saved with the game.
#pragma once
#include <cstdint>

extern uint32_t rng_seed;

int rand15();             // 0..32767
int rand_mod(int n);      // rand15 mod n
int rand_below(int n);    // 0..(n mod 256)-1: n is taken as a byte
bool chance_percent(int p);
void rand_seed_time();    // seed from the calendar time in seconds (or the harness's --seed)
void rand_seed_set(uint32_t v);
uint32_t rand_seed_get();
// The harness's --seed: when set, rand_seed_time uses this value instead of the clock.
void rand_seed_override(bool on, uint32_t v);
