/*
 * Checks the 15-bit pseudo-random generator and what is built on it. The state steps as state *
 * 214013 + 2531011 modulo 2^32. Bounds are reduced to a byte before the modulo, chance_percent
 * draws once per call, and the harness override can fix the seed.
 */
#include "runtime/random.h"

#include <gtest/gtest.h>

TEST(Random, KnownSeedGivesTheKnownSequence) {
    // Seed 1 steps to 214013 + 2531011 = 2745024, whose bits above the low 16 are 41, the first
    // expected value.
    rand_seed_set(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int v : expected) EXPECT_EQ(rand15(), v);
    // Seed 0 steps to exactly 2531011, and 2531011 has 38 in its bits above the low 16.
    rand_seed_set(0);
    EXPECT_EQ(rand15(), 38);
    EXPECT_EQ(rand_seed_get(), 2531011u);
}

TEST(Random, StateWrapsModulo2To32AndResultStaysIn15Bits) {
    rand_seed_set(0xFFFFFFFFu);
    int v = rand15();
    EXPECT_EQ(rand_seed_get(), 0xFFFFFFFFu * 214013u + 2531011u);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 32767);
}

TEST(Random, BoundIsTakenAsAByte) {
    for (uint32_t seed : {1u, 77u, 123456789u}) {
        rand_seed_set(seed);
        int a[50];
        // 300 taken as a byte is 44 (300 - 256), so this loop and the two replays must draw the
        // same values.
        for (int& x : a) x = rand_below(300);
        rand_seed_set(seed);
        for (int x : a) EXPECT_EQ(x, rand_below(44));
        rand_seed_set(seed);
        for (int x : a) EXPECT_EQ(x, rand15() % 44);
    }
    // 256 becomes 0: no division by zero, the answer is 0.
    EXPECT_EQ(rand_below(256), 0);
    EXPECT_EQ(rand_mod(0), 0);
}

TEST(Random, ChancePercentIsRandBelow100LessThanP) {
    rand_seed_set(5);
    int draws[20];
    for (int& d : draws) d = rand_below(100);
    for (int p : {0, 1, 50, 99, 100}) {
        rand_seed_set(5);
        // With the same seed, the i-th call compares the i-th rand_below(100) draw with p, so p 0
        // is never true and p 100 always is.
        for (int d : draws) EXPECT_EQ(chance_percent(p), d < p) << p;
    }
}

TEST(Random, SeedTimeUsesTheHarnessSeedWhenGiven) {
    rand_seed_override(true, 4242);
    rand_seed_time();
    EXPECT_EQ(rand_seed_get(), 4242u);
    rand_seed_override(false, 0);
    // Without the override the seed comes from the clock, which this check expects not to be 4242.
    rand_seed_time();
    EXPECT_NE(rand_seed_get(), 4242u);
}
