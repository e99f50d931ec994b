// Winning over a general of another house or of the independents: the contest that decides
// it, step by step as the relation gauge shows it, and its effects.
#pragma once
#include <cstdint>

struct PoachContest {
    float ratio;     // the houses' koku compared, at most 2
    uint8_t tl;      // the target's loyalty (5 for an independent)
    uint8_t admin;   // the recruiter's admin
    uint8_t theirs;  // their prestige + the target's loyalty (8 bits)
    uint8_t ours;    // our prestige + the recruiter's admin (8 bits)
    float score;
};

constexpr int POACH_GAUGE_START = 100;
constexpr int POACH_GAUGE_STEPS = 3;

// h the target's house (255 for an independent), t the target, g the recruiter.
void poach_contest_setup(PoachContest& c, uint8_t h, uint16_t t, uint16_t g);
// Gauge step 1..3: their side x against our side y.
void poach_contest_pair(const PoachContest& c, int step, unsigned* x, unsigned* y);
// The gauge value after comparing x (theirs) with y (ours); unchanged on a tie.
int poach_gauge_value(int value, unsigned x, unsigned y);
// The final roll (random draws): true when the target is won over.
bool poach_contest_decide(const PoachContest& c);

// The price of the attempt: loyalty wear, 1 CP and 10 gold, recruiter and target ordered.
void poach_pay(uint16_t g, uint16_t t);
// The target joins the player's house in the recruiter's castle on new terms; the player's
// prestige may rise. False (nothing changed) when there is no room for him.
bool poach_win(uint8_t h, uint16_t t, uint16_t g);
