#include "runtime/random.h"

#include <ctime>

uint32_t rng_seed;

namespace {
bool g_override;
uint32_t g_override_value;
}  // namespace

int rand15() {
    rng_seed = rng_seed * 214013u + 2531011u;
    return (int)((rng_seed >> 16) & 0x7FFF);
}

int rand_mod(int n) { return n > 0 ? rand15() % n : 0; }

// Callers pass bounds as bytes: 300 behaves as 44. A bound that becomes 0 yields 0
// rather than dividing by zero.
int rand_below(int n) { return rand_mod(n & 0xFF); }

bool chance_percent(int p) { return rand_below(100) < p; }

void rand_seed_time() { rng_seed = g_override ? g_override_value : (uint32_t)std::time(nullptr); }
void rand_seed_set(uint32_t v) { rng_seed = v; }
uint32_t rand_seed_get() { return rng_seed; }

void rand_seed_override(bool on, uint32_t v) {
    g_override = on;
    g_override_value = v;
}
