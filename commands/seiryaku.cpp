#include "commands/seiryaku.h"

#include "campaign/panels.h"
#include "commands/command_menu.h"
#include "commands/command_screen.h"
#include "commands/cost_box.h"
#include "commands/command_steps.h"
#include "commands/list_view.h"
#include "commands/pickers.h"
#include "platform/map.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "world/bookkeeping.h"
#include "world/command_checks.h"
#include "world/pick_state.h"
#include "world/command_costs.h"
#include "world/records.h"
#include "world/seiryaku_rules.h"

#include <cstdio>

namespace {

constexpr int GAUGE_COL = 45, GAUGE_ROW = 83, GAUGE_COLOUR = 1;

int g_result;
bool g_explain;
uint16_t g_general = NO_BUSYO;
uint8_t g_cmd;
BuildOffer g_offer;
unsigned g_amount;

uint8_t house() { return game.player_house; }
uint8_t here() { return game.cur_kuni; }

// The province's koku or town against its maximum, in the gauge's 200 pixels.
void gauge(uint8_t cmd) {
    uint8_t k = here();
    if (k >= KUNI_COUNT || cmd == CMD_LEVY) return;
    const Kuni& p = kuni[k];
    unsigned v = cmd == CMD_CULTIVATE ? (p.koku_max ? p.koku * 200u / p.koku_max : 0)
                                      : (p.town_max ? p.town * 200u / p.town_max : 0);
    panel_gauge(GAUGE_COL, GAUGE_ROW, cmd, (int)v, GAUGE_COLOUR, false);
}

unsigned develop_cp(uint8_t cmd) { return cmd == CMD_MARKET ? 1 : 2; }
unsigned develop_gold(uint8_t cmd) {
    return cmd == CMD_CULTIVATE ? 100 : cmd == CMD_MARKET ? market_cost(here()) : 0;
}

void develop_effect(uint8_t cmd) {
    uint8_t h = house(), k = here();
    unsigned gain = 0;
    if (cmd == CMD_CULTIVATE) gain = cultivate_apply(h, k, g_general);
    else if (cmd == CMD_MARKET) gain = market_apply(h, k, g_general);
    else gain = levy_apply(h, k, g_general);
    player_refresh(false);
    command_panels();
    if (gain == 0) {
        msg_window(cmd, sj("効果がなかったようです"));
    } else {
        if (cmd == CMD_CULTIVATE) command_say(cmd, sj("この国の石高が(%2u)千石上がりました"), gain);
        else if (cmd == CMD_MARKET) command_say(cmd, sj("この国の町の規模が(%2u.%1u)上がりました"), gain / 10, gain % 10);
        else command_say(cmd, sj("この国で(%4u)徴税できました"), gain);
        gauge(cmd);
        if (cmd != CMD_LEVY) sound_play_if_on(3);
    }
    command_bits_refresh(SEIRYAKU);
}

}  // namespace

bool develop_screen(uint8_t cmd) {
    if (step_end_pending()) return true;
    if (step_begin()) {
        g_cmd = cmd;
        command_screen_draw(SEIRYAKU, cmd, here());
    }
    cmd = g_cmd;
    if (step_get() == 1) {
        g_explain = command_prompt(cmd);
        step_next();
    }
    if (step_get() == 2) {
        bool chosen = false;
        if (!command_pick_step(cmd, g_explain, &g_general, &chosen)) return false;
        if (!chosen) {
            command_castle_plain(g_general);
            return true;
        }
        command_cost_frame();
        command_castle_plain(g_general);
        gauge(cmd);
        step_next();
    }
    if (step_get() == 3) {
        if (!command_child(
                [] {
                    return cost_confirm(COST_COL, COST_ROW, develop_cp(g_cmd), develop_gold(g_cmd), COST_OK_COL,
                                        COST_OK_ROW, false, g_cmd);
                },
                &g_result))
            return false;
        if (g_result != COST_OK) {
            command_table_frame(cmd);
            command_castle_plain(g_general);
            step_goto(1);
            return false;
        }
        develop_effect(cmd);
        step_next();
    }
    if (step_get() == 4) {
        if (!command_pause_step()) return false;
        command_table_frame(cmd);
        command_castle_plain(g_general);
        step_goto(1);
    }
    return false;
}

bool build_screen() {
    if (step_end_pending()) return true;
    if (step_begin()) command_screen_draw(SEIRYAKU, CMD_BUILD, here());
    if (step_get() == 1) {
        g_explain = command_prompt(CMD_BUILD);
        step_next();
    }
    if (step_get() == 2) {
        bool chosen = false;
        if (!command_pick_step(CMD_BUILD, g_explain, &g_general, &chosen)) return false;
        if (!chosen) return true;
        command_amount_frame();
        command_castle_plain(g_general);
        g_offer = build_offer(house(), g_general);
        step_next();
        uint16_t c = busyo[g_general].siro;
        if (g_offer.by_castle) {
            command_say(CMD_BUILD, sj("この城は(%2d)より増築できません"), c < SIRO_COUNT ? siro[c].level_max : 0);
            sub_set(1);
        } else if (g_offer.by_house) {
            command_say(CMD_BUILD, sj("現在の我が家の規模での増築は(%2u)までです"), g_offer.cap);
            sub_set(1);
        }
    }
    if (step_get() == 3) {
        if (sub_get() == 1 && !command_pause_step()) return false;
        step_next();
        if (g_offer.by_gold) {
            command_say(CMD_BUILD, sj("この予算で普請可能レベルは(%2d)で最大です"), g_offer.levels);
            sub_set(1);
        }
    }
    if (step_get() == 4) {
        if (sub_get() == 1 && !command_pause_step()) return false;
        if (g_offer.levels == 0) {
            command_table_frame(CMD_BUILD);
            step_goto(1);
            return false;
        }
        msg_window(CMD_BUILD, sj("どれ位、普請しますか？"));
        step_next();
    }
    if (step_get() == 5) {
        if (!command_child(
                [] {
                    return cost_amount(AMOUNT_COL, AMOUNT_ROW, 1, g_offer.unit, g_offer.levels, &g_amount, AMOUNT_OK_COL,
                                       AMOUNT_OK_ROW, CMD_BUILD);
                },
                &g_result))
            return false;
        if (g_result != COST_CANCELLED) {
            sound_play_if_on(3);
            build_apply(house(), g_general, g_amount);
            player_refresh(false);
            kuni_map_draw(house());
            command_panels();
            command_bits_refresh(SEIRYAKU);
        }
        command_castle_plain(g_general);
        command_table_frame(CMD_BUILD);
        step_goto(1);
    }
    return false;
}

bool move_screen() { return command_outline(CMD_MOVE); }
