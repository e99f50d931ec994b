// Deterministic value noise for the map generators: the same inputs always give the
// same pictures, on every machine (integer hashing, no library random generators).
#pragma once
#include <cstdint>

namespace maps {

// Hash of a lattice point and a seed to [0, 1).
double hash01(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1) with lattice spacing 1.
double value_noise(double x, double y, uint32_t seed);
// Sum of `octaves` layers of value noise, each twice as fine and half as strong; [0, 1).
double fbm(double x, double y, uint32_t seed, int octaves);

// A small deterministic generator for layout decisions.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t next() {
        s ^= s << 13; s ^= s >> 17; s ^= s << 5;
        return s;
    }
    double unit() { return (next() >> 8) * (1.0 / 16777216.0); }
    int below(int n) { return n > 0 ? int(next() % uint32_t(n)) : 0; }
};

}  // namespace maps
