/*
 * Applies the player's scheme and attack-order commands to the world: it charges gold and CP,
 * wears loyalty, marks generals as having acted, sets attack orders, and lowers or takes a schemed
 * castle. scheme_pay charges a scheme, scheme_roll decides it and scheme_strike applies a success,
 * while castle_ally and ally_betrayed deal with a target held by an ally. Most functions return
 * early when player_house is not a house index.
 */
#include "world/sakusen_rules.h"

#include "runtime/random.h"
#include "world/alliance.h"
#include "world/bookkeeping.h"
#include "world/command_checks.h"
#include "world/command_costs.h"
#include "world/queries.h"
#include "world/records.h"

namespace {

Daimyo* player() { return game.player_house < HOUSE_COUNT ? &daimyo[game.player_house] : nullptr; }

// Clamps at zero instead of wrapping the 16-bit gold: 30 gold less 50 leaves 0.
void take_gold(Daimyo& d, unsigned gold) { d.gold = (uint16_t)(d.gold > gold ? d.gold - gold : 0); }

}  // namespace

uint8_t castle_ally(uint16_t t) {
    if (t >= SIRO_COUNT || !castle_is_allied(t, game.player_house)) return NO_HOUSE;
    return siro[t].owner;
}

void ally_betrayed(uint8_t a) {
    Daimyo* d = player();
    if (!d || a >= HOUSE_COUNT) return;
    alliance_break(game.player_house, a);
    d->prestige = (uint8_t)(d->prestige > 3 ? d->prestige - 3 : 0);
    for (uint16_t g : d->members) {
        if (g >= BUSYO_COUNT || busyo[g].rank != RANK_VASSAL) continue;
        // rand_below(100) % 3 is 0..2, so the loss is 1..3; the next line keeps loyalty at least
        // 1, e.g. loyalty 3 with loss 3 becomes 1, loyalty 5 with loss 3 becomes 2.
        unsigned loss = 1 + (unsigned)rand_below(100) % 3;
        Busyo& b = busyo[g];
        b.loyalty = (uint8_t)(b.loyalty > loss + 1 ? b.loyalty - loss : 1);
    }
}

void scheme_pay(uint16_t g, uint16_t t) {
    Daimyo* d = player();
    if (!d || g >= BUSYO_COUNT || t >= SIRO_COUNT) return;
    loyalty_wear(g);
    Busyo& b = busyo[g];
    b.ordered = 1;
    if (b.soldiers > 0) --b.soldiers;   // the men sent
    siro[t].worked = 1;
    take_gold(*d, SCHEME_GOLD);
    d->cp = (uint8_t)(d->cp > SCHEME_CP ? d->cp - SCHEME_CP : 0);
}

bool scheme_roll() { return (unsigned)rand_below(100) < SCHEME_CHANCE; }

// A success costs no soldier beyond the one paid with the order: the acting general has
// already spent his man, and a second loss would leave a general of two soldiers with none.
bool scheme_strike(uint16_t t) {
    if (t >= SIRO_COUNT || game.player_house >= HOUSE_COUNT) return false;
    Siro& s = siro[t];
    // Integer scaling by 75..85 percent: level 10 at 80 % gives 8, while level 1 at any rate gives
    // 0, so only a castle whose level rounds down to zero is taken.
    s.level = (uint8_t)((unsigned)s.level * (75u + (unsigned)rand_below(11)) / 100u);
    bool taken = s.level == 0;
    if (taken) {
        s.level = 1;
        s.owner = s.holder = game.player_house;
    }
    player_refresh(false);
    return taken;
}

unsigned operation_total(const uint16_t* generals, int n) {
    unsigned total = 0;
    for (int i = 0; i < n; ++i) total += operation_cost(generals[i]);
    return total;
}

void operation_give(const uint16_t* generals, int n, uint16_t t) {
    Daimyo* d = player();
    if (!d || t >= SIRO_COUNT) return;
    // The total is computed before the loop, so it uses each general's state from before
    // loyalty_wear and the new order.
    unsigned total = operation_total(generals, n);
    for (int i = 0; i < n; ++i) {
        uint16_t g = generals[i];
        if (g >= BUSYO_COUNT) continue;
        loyalty_wear(g);
        busyo[g].ordered = 1;
        busyo[g].order = 1;
        busyo[g].dest = t;
    }
    take_gold(*d, total);
}
