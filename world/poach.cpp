/*
 * Scores an attempt to win over a general of another house or of the independents, feeds the
 * relation gauge three comparisons, then rolls the result. The order is setup, then pair and
 * poach_gauge_value for each step 1 to 3, then decide. poach_pay and poach_win are the only calls
 * that change the world.
 */
#include "world/poach.h"

#include "runtime/random.h"
#include "world/alliance.h"
#include "world/bookkeeping.h"
#include "world/records.h"

void poach_contest_setup(PoachContest& c, uint8_t h, uint16_t t, uint16_t g) {
    // With no player house, house 0's record is read instead, so setup never indexes out of range.
    const Daimyo& mine = daimyo[game.player_house < HOUSE_COUNT ? game.player_house : 0];
    uint8_t hp;
    if (h < HOUSE_COUNT) {
        // A house without koku would divide by zero; it counts as holding one unit.
        unsigned theirs_koku = (unsigned)daimyo[h].koku * 2u;
        // Our koku against twice theirs, e.g. 300 against 100 gives 300/200 = 1.5; it is later
        // capped at 2.
        c.ratio = (float)((double)mine.koku / (double)(theirs_koku ? theirs_koku : 2u));
        hp = daimyo[h].prestige;
        c.tl = t < BUSYO_COUNT ? busyo[t].loyalty : 0;
    } else {
        c.ratio = 1.0f;
        // An independent target counts as prestige 5 and loyalty 5 and an even koku ratio of 1.
        hp = 5;
        c.tl = 5;
    }
    if (c.ratio > 2.0f) c.ratio = 2.0f;
    c.admin = g < BUSYO_COUNT ? busyo[g].admin : 0;
    c.theirs = (uint8_t)(hp + c.tl);
    c.ours = (uint8_t)(mine.prestige + c.admin);
    // Nobody on their side (no prestige, no loyalty) would divide by zero: counts as one.
    c.score = (float)((double)c.ours / (double)(c.theirs ? c.theirs : 1) + (double)c.ratio);
}

void poach_contest_pair(const PoachContest& c, int step, unsigned* x, unsigned* y) {
    switch (step) {
    case 1: *x = c.tl, *y = c.admin; break;
    case 2: *x = c.theirs, *y = c.ours; break;
    default:
        *x = c.theirs + 18u;
        *y = (unsigned)((double)c.ours + (double)c.ratio * 18.0);
        break;
    }
}

int poach_gauge_value(int value, unsigned x, unsigned y) {
    // A weaker our side pulls the gauge below 100 and a stronger one pushes it above: x 40, y 20
    // gives 50; x 20, y 40 gives 200 - 50 = 150. Neither division can be by zero, because each
    // branch divides by the larger, nonzero value.
    if (y < x) return (int)(y * 100u / x);
    if (x < y) return 200 - (int)(x * 100u / y);
    return value;
}

bool poach_contest_decide(const PoachContest& c) {
    int hundreds = rand_below(6);
    int rest = rand_below(100);
    // The roll is hundreds + 1 + rest/100; with hundreds 2 and rest 49 it is 3.49, which a score
    // of 3.5 beats, while rest 50 gives 3.50 and the strict comparison fails.
    double roll = (double)(100 * hundreds + 100 + rest) / 100.0;
    return (double)c.score > roll;
}

void poach_pay(uint16_t g, uint16_t t) {
    if (game.player_house >= HOUSE_COUNT || g >= BUSYO_COUNT || t >= BUSYO_COUNT) return;
    // Charges the recruiter through order_charge with 1 and 10; the target is then marked as
    // ordered.
    order_charge(g, 1, 10);
    busyo[t].ordered = 1;
}

bool poach_win(uint8_t h, uint16_t t, uint16_t g) {
    uint8_t me = game.player_house;
    if (me >= HOUSE_COUNT || g >= BUSYO_COUNT || t >= BUSYO_COUNT) return false;
    // Nothing about the target is rewritten unless the transfer succeeds, so a failed transfer
    // returns false with the world unchanged.
    if (!busyo_transfer(t, h, me, busyo[g].siro)) return false;
    Busyo& b = busyo[t];
    // The new stipend is half the sum of military, admin and soldiers, e.g. 60 + 40 + 100 gives
    // 100, stored in 8 bits.
    b.stipend = (uint8_t)(((unsigned)b.military + b.admin + b.soldiers) / 2u);
    b.loyalty = 5;
    b.order = 0;
    b.dest = NO_SIRO;
    Daimyo& d = daimyo[me];
    // Prestige rises by one only when the draw is below 18 - prestige, so the chance shrinks as
    // prestige grows, and at prestige 18 or more it never rises; it never passes PRESTIGE_MAX.
    if (rand_below(100) < 18 - (int)d.prestige && d.prestige < PRESTIGE_MAX) ++d.prestige;
    player_refresh(false);
    return true;
}
