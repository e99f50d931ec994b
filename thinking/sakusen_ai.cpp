/*
 * Pays for the attack orders left in the house's garrisons, castle by castle, inside a two-frame
 * thinking step. The budget is taken out of the gold first and what is unspent goes back, capped
 * at GOLD_MAX.
 */
#include "thinking/sakusen_ai.h"

#include "campaign/sequencer.h"
#include "platform/frame.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/messages.h"
#include "thinking/plan_common.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>

namespace {

// Kept between the step's frames, since the second frame runs on it.
uint8_t g_house;

bool has_order(uint16_t g) { return g < BUSYO_COUNT && busyo[g].order == 1; }

}  // namespace

void operation_payment(uint8_t h) {
    if (h >= HOUSE_COUNT) return;
    Daimyo& d = daimyo[h];
    unsigned f = march_cost_factor(h);
    unsigned budget = game.season == SUMMER ? d.gold : d.gold / 2u;
    d.gold = (uint16_t)(d.gold - budget);
    // Here ai_mark only records castles already settled, so each castle is paid once.
    for (int c = 0; c < SIRO_COUNT; ++c) siro[c].ai_mark = 0;
    WorkList w;
    work_list_build(w, h, true);
    // The list runs strongest first, so castles are settled in the order of their strongest
    // ordered general.
    for (int i = 0; i < w.count; ++i) {
        uint16_t g = work_general(w, i);
        uint16_t x = busyo[g].siro;
        if (!has_order(g) || x >= SIRO_COUNT || siro[x].ai_mark != 0) continue;
        siro[x].ai_mark = 1;
        // The castle's whole force marches or none of it: only the house's own entries
        // count, so an order is never paid for or withdrawn on another house's behalf.
        unsigned cost = 0;
        for (const MemberRef& m : siro[x].garrison) {
            uint16_t o = m.house == h ? member_general(m) : NO_BUSYO;
            // Each share is rounded down on its own: at factor 10, two generals of 3 soldiers cost
            // 7 + 7 = 14.
            if (has_order(o)) cost += busyo[o].soldiers * f / 4;
        }
        if (cost <= budget) {
            budget -= cost;
            outcome_seen(OUTCOME_AI_OPERATION_PAID);
            continue;
        }
        outcome_seen(OUTCOME_AI_OPERATION_WITHDRAWN);
        for (const MemberRef& m : siro[x].garrison) {
            uint16_t o = m.house == h ? member_general(m) : NO_BUSYO;
            if (!has_order(o)) continue;
            busyo[o].order = 0;
            busyo[o].dest = NO_SIRO;
        }
    }
    unsigned gold = d.gold + budget;
    d.gold = (uint16_t)(gold > GOLD_MAX ? GOLD_MAX : gold);
}

void sakusen_think(uint8_t h) {
    if (step_end_pending()) return;
    if (step_begin()) {
        g_house = h;
        if (!thinking_banner(h, sj("作戦思考中（%s）"))) {
            step_end();
            return;
        }
        wait_set(1);
        operation_payment(h);
        return;
    }
    message_show(" ", 7);
    house_highlight(g_house, 7);
    step_end();
}
