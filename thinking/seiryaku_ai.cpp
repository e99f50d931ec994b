/*
 * Runs a computer house's Seiryaku over several frames: alliances first, then cultivation, castle
 * building and the military plan. Cultivation and building spend gold before military_plan reads
 * it for its budget, so this order sets what attacks may cost.
 */
#include "thinking/seiryaku_ai.h"

#include "campaign/sequencer.h"
#include "platform/frame.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/messages.h"
#include "thinking/diplomacy_ai.h"
#include "thinking/military_ai.h"
#include "thinking/plan_common.h"
#include "world/command_costs.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/reach.h"
#include "world/records.h"

#include <cstdio>

namespace {

// For 100 gold, r in 0..19 adds r + 10 koku up to koku_max and (r + 10) × (10..29) / 100 sentiment
// up to 100: r = 5 with 20 gives 15 koku and 3 sentiment. Prestige rises with chance (16 −
// prestige) / 2 percent.
void cultivate(uint8_t h, Kuni& p) {
    if (p.cultivated) return;
    Daimyo& d = daimyo[h];
    p.cultivated = 1;
    d.gold = (uint16_t)(d.gold - 100);
    outcome_seen(OUTCOME_AI_CULTIVATE);
    unsigned r = (unsigned)rand_below(20);
    unsigned koku = p.koku + r + 10;
    if (p.koku < p.koku_max) p.koku = (uint16_t)(koku < p.koku_max ? koku : p.koku_max);
    unsigned s = p.sentiment + (r + 10) * (unsigned)(rand_below(20) + 10) / 100;
    p.sentiment = (uint8_t)(s < 100 ? s : 100);
    if (rand_below(100) < (16 - (int)d.prestige) / 2 && d.prestige < PRESTIGE_MAX) ++d.prestige;
}

// Levels the budget buys: the largest step whose price it exceeds, as far as `most`.
unsigned levels_affordable(int budget, unsigned level, unsigned most) {
    // e.g. level 4: three levels above 36 gold, two above 20, one above 8.
    if (most >= 3 && budget > (int)(level * 9 / 4 + 27)) return 3;
    if (most >= 2 && budget > (int)(level * 5 / 4 + 15)) return 2;
    if (budget > (int)(level / 2 + 6)) return 1;
    return 0;
}

void build(uint16_t c, unsigned g, int& budget) {
    Siro& s = siro[c];
    unsigned cap = house_build_cap(c);
    if (s.level + g > cap) g = cap > s.level ? cap - s.level : 0;
    if (g == 0) return;
    s.worked = 1;
    // Priced at the old level: level 4 raised by 3 costs 6 × 16 × 3 / 8 = 36. Each build also uses
    // one of the owner's cp.
    budget -= (int)((g + 3) * (s.level + 12u) * g / 8);
    if (budget < 0) budget = 0;
    s.level = (uint8_t)(s.level + g);
    --daimyo[s.owner].cp;
    outcome_seen(OUTCOME_AI_BUILD);
}

bool threatened(uint8_t h, uint16_t c) { return castle_defence(c) < enemy_threat(h, c).value; }

bool next_to_player(uint16_t c) {
    for (uint16_t r : siro[c].route)
        if (r < SIRO_COUNT && siro[r].owner == game.player_house) return true;
    return false;
}

uint8_t g_house;

}  // namespace

// Needs control of 80 or more; first provinces of sentiment 40 or less while gold is 200 or more,
// then provinces under their koku maximum while 500 or more. The flag stops a second cultivation.
void cultivate_think(uint8_t h) {
    if (h >= HOUSE_COUNT) return;
    Daimyo& d = daimyo[h];
    for (Kuni& p : kuni) p.cultivated = 0;
    for (int k = 0; k < KUNI_COUNT && d.gold >= 200; ++k)
        if (kuni[k].sentiment <= 40 && control_of((uint8_t)k, h) >= 80) cultivate(h, kuni[k]);
    for (int k = 0; k < KUNI_COUNT && d.gold >= 500; ++k)
        if (kuni[k].koku < kuni[k].koku_max && control_of((uint8_t)k, h) >= 80) cultivate(h, kuni[k]);
}

void build_think(uint8_t h) {
    if (h >= HOUSE_COUNT) return;
    Daimyo& d = daimyo[h];
    // Half the gold is set aside for building; what remains of it returns at the end.
    int budget = d.gold / 2;
    d.gold = (uint16_t)(d.gold - budget);
    // Houses under 2500 koku first raise threatened castles holding more than six soldiers per
    // level by up to three levels.
    if (d.koku < 2500) {
        for (int c = 0; c < SIRO_COUNT; ++c) siro[c].worked = 0;
        for (int c = 0; c < SIRO_COUNT && d.cp > 0; ++c) {
            const Siro& s = siro[c];
            if (s.owner != h || !threatened(h, (uint16_t)c)) continue;
            if (s.level * 6u >= garrison_soldiers((uint16_t)c)) continue;
            build((uint16_t)c, levels_affordable(budget, s.level, 3), budget);
        }
    }
    // Then every other threatened castle with a garrison gains one level, or two next to the
    // player.
    for (int c = 0; c < SIRO_COUNT && d.cp > 0; ++c) {
        const Siro& s = siro[c];
        if (s.owner != h || s.worked || castle_garrison_filled((uint16_t)c) == 0 || !threatened(h, (uint16_t)c))
            continue;
        build((uint16_t)c, levels_affordable(budget, s.level, next_to_player((uint16_t)c) ? 2 : 1), budget);
    }
    unsigned g = d.gold + (unsigned)budget;
    d.gold = (uint16_t)(g > GOLD_MAX ? GOLD_MAX : g);
}

void seiryaku_think(uint8_t h) {
    if (step_end_pending()) return;
    if (step_begin()) {
        g_house = h;
        if (!thinking_banner(h, sj("政略思考中（%s）"))) {
            step_end();
            return;
        }
        wait_set(1);
        return;
    }
    h = g_house;
    if (step_get() == 1) {
        step_enter();
        alliance_think(h);
        // While step_leave returns false the frame ends here; the remaining thinking runs once it
        // returns true.
        if (!step_leave()) return;
        cultivate_think(h);
        build_think(h);
        military_plan(h);
        step_next();
        return;
    }
    message_show(" ", 7);
    house_highlight(h, 7);
    step_end();
}
