/*
 * Runs three house commands as step machines that return false while running and true when done.
 * pay_screen loops through a prompt, a general pick and a confirm costing 1 CP and no gold.
 * supply_screen serves both recruiting and muskets, with g_cmd saying which. Its path is: prompt,
 * an optional opening charge when the season is unopened, the general pick, the caps for that
 * general, notices about those caps, the amount box, and then the handout. Every finished round
 * goes back to step 1, so the player can serve several generals in one visit. The file-scope
 * globals carry results between calls because each step is re-entered on every frame.
 */
#include "commands/gunbi.h"

#include "commands/command_menu.h"
#include "commands/command_screen.h"
#include "commands/command_steps.h"
#include "commands/cost_box.h"
#include "runtime/sjis.h"
#include "screens/panels.h"
#include "world/bookkeeping.h"
#include "world/command_checks.h"
#include "world/gunbi_rules.h"
#include "world/records.h"

namespace {

int g_result;
bool g_explain;            // the command is exhausted: the list only explains
// Written by command_pick_step; it stays the last picked general between rounds.
uint16_t g_general = NO_BUSYO;
// Set only when a run begins. The lambdas and the helpers read it instead of the parameter.
uint8_t g_cmd;
unsigned g_room;           // recruit_room of the open recruit screen
// The caps for the chosen general. by_general and by_gold choose which notices are shown, and
// amount is the largest handout the box offers.
Clip g_clip;
// Filled through the pointer by cost_amount and read only when its result is not a cancel.
unsigned g_amount;

uint8_t house() { return game.player_house; }
uint8_t here() { return game.cur_kuni; }

// recruit and muskets differ only in what they hand out; the rest of their screens is one.
bool season_unopened() {
    // A value of 255 marks a season not yet opened. A province or house out of range counts as
    // opened, so no opening charge is offered for it.
    if (g_cmd == CMD_RECRUIT) return here() < KUNI_COUNT && kuni[here()].applicants == 255;
    return house() < HOUSE_COUNT && daimyo[house()].muskets_left == 255;
}

// The opening charge in CP: 1 to recruit, or the house's musket_rate for muskets. Gold is always
// passed as 0.
unsigned opening_cp() { return g_cmd == CMD_RECRUIT ? 1 : daimyo[house()].musket_rate; }

void open_season() {
    if (g_cmd == CMD_RECRUIT) recruit_open(house(), here());
    else muskets_open(house());
}

// What is left to hand out, with the first or a later message.
void left_say(bool first) {
    if (g_cmd == CMD_RECRUIT) {
        // An out-of-range province reports 0 left.
        unsigned left = here() < KUNI_COUNT ? kuni[here()].applicants : 0;
        command_say(CMD_RECRUIT,
                    first ? sj("応募兵は(%2u)、我が家の規模で(%2u)雇えます")
                          : sj("残り応募兵は(%2u)、我が家の規模で(%2u)雇えます"),
                    left, g_room);
    } else {
        unsigned left = house() < HOUSE_COUNT ? daimyo[house()].muskets_left : 0;
        command_say(CMD_MUSKETS,
                    first ? sj("入手鉄砲数は(%2d)です、どの武将に割り振りますか？") : sj("残り入手鉄砲数は(%2d)です"),
                    left);
    }
}

}  // namespace

// Step 3 only applies the raise when the box answers COST_OK. Either way it goes back to step 1,
// which prompts again and reopens the list.
bool pay_screen() {
    if (step_end_pending()) return true;
    if (step_begin()) command_screen_draw(GUNBI, CMD_PAY, here());
    if (step_get() == 1) {
        g_explain = command_prompt(CMD_PAY);
        step_next();
    }
    if (step_get() == 2) {
        bool chosen = false;
        // A false result means the pick list is still running. When it finishes with no general
        // chosen, this screen reports done.
        if (!command_pick_step(CMD_PAY, g_explain, &g_general, &chosen)) return false;
        if (!chosen) return true;
        command_cost_frame();
        msg_window(CMD_PAY, sj("いかほど増やしますか？"));
        command_castle_plain(g_general);
        step_next();
    }
    if (step_get() == 3) {
        // command_child keeps answering false while the box is open, and it stores the box's final
        // result in g_result.
        if (!command_child([] { return cost_confirm(COST_COL, COST_ROW, 1, 0, COST_OK_COL, COST_OK_ROW, false, CMD_PAY); },
                           &g_result))
            return false;
        if (g_result == COST_OK) {
            // Only a confirm spends anything. A cancel falls through to the same redraw and loop.
            pay_apply(house(), g_general);
            house_panel_values(1);
            command_bits_refresh(GUNBI);
        }
        command_castle_plain(g_general);
        command_table_frame(CMD_PAY);
        step_goto(1);
    }
    return false;
}

static bool supply_screen(uint8_t cmd) {
    if (step_end_pending()) return true;
    if (step_begin()) {
        g_cmd = cmd;
        command_screen_draw(GUNBI, cmd, here());
    }
    // From here on the stored command is used, so the parameter matters only on the call that
    // begins a run.
    cmd = g_cmd;
    uint8_t h = house();
    if (step_get() == 1) {
        g_explain = command_prompt(cmd);
        // Recomputed on every pass through step 1, so a recruit that changes the room shows up in
        // the next message and the next caps.
        g_room = recruit_room(h);
        // An exhausted command only explains: straight to the list.
        step_goto(g_explain ? 3 : 2);
        // The opening question is only written when the command is not exhausted and the season is
        // still unopened. Otherwise step 2 only reports what is left.
        if (!g_explain && season_unopened()) {
            command_cost_frame();
            msg_window(cmd, cmd == CMD_RECRUIT ? sj("この国で兵を募集しますか？") : sj("当家で鉄砲を集めますか？"));
        }
    }
    if (step_get() == 2) {
        // Checked again here. After open_season it is false, so later rounds go straight to the
        // later message.
        if (season_unopened()) {
            if (!command_child(
                    [] {
                        return cost_confirm(COST_COL, COST_ROW, opening_cp(), 0, COST_OK_COL, COST_OK_ROW, true, g_cmd);
                    },
                    &g_result))
                return false;
            command_table_frame(cmd);
            // Declining the opening ends the whole screen rather than going back to step 1.
            if (g_result != COST_OK) {
                step_end();
                return true;
            }
            open_season();
            command_panels();
            command_bits_refresh(GUNBI);
            left_say(true);
        } else {
            left_say(false);
        }
        step_next();
    }
    if (step_get() == 3) {
        bool chosen = false;
        if (!command_pick_step(cmd, g_explain, &g_general, &chosen)) return false;
        if (!chosen) return true;
        command_amount_frame();
        // The caps are computed per general. Recruiting also passes the room that was read at step
        // 1.
        g_clip = cmd == CMD_RECRUIT ? recruit_clip(h, here(), g_general, g_room) : muskets_clip(h, g_general);
        step_next();
        if (g_clip.by_general) {
            if (cmd == CMD_RECRUIT) command_say(cmd, sj("武将たちは兵( %3u)を管理するので精一杯です"), SOLDIERS_MAX);
            else msg_window(cmd, sj("ほとんどの兵が鉄砲を持っているようです"));
            // Set after step_next, so step 4 waits for a click on this notice before it shows the
            // gold notice.
            sub_set(1);
        }
    }
    if (step_get() == 4) {
        // The wait only happens when the previous step set sub to 1, which is how it marks a
        // notice shown.
        if (sub_get() == 1 && !command_pause_step()) return false;
        step_next();
        if (g_clip.by_gold) {
            command_say(cmd,
                        cmd == CMD_RECRUIT ? sj("この予算で兵は(%2d)で最大、どう割り振りますか？")
                                           : sj("この予算で鉄砲数は(%2d)で最大、どう割り振りますか？"),
                        g_clip.amount);
            sub_set(1);
        }
    }
    if (step_get() == 5) {
        if (sub_get() == 1 && !command_pause_step()) return false;
        // Nothing can be handed out, so the amount box is skipped and the list is offered again.
        if (g_clip.amount == 0) {
            command_table_frame(cmd);
            step_goto(1);
            return false;
        }
        msg_window(cmd, sj("どう割り振りますか？"));
        command_castle_plain(g_general);
        step_next();
    }
    if (step_get() == 6) {
        if (!command_child(
                [h] {
                    // Gold per unit: 1 for a soldier, musket_price for a musket. cost_amount
                    // multiplies, so a price of 5 with an amount of 4 shows 20 gold.
                    unsigned unit = g_cmd == CMD_RECRUIT ? 1 : musket_price(h);
                    return cost_amount(AMOUNT_COL, AMOUNT_ROW, 0, unit, g_clip.amount, &g_amount, AMOUNT_OK_COL,
                                       AMOUNT_OK_ROW, g_cmd);
                },
                &g_result))
            return false;
        // cost_amount answers only 27 or 98, so any result other than a cancel is a confirmed
        // amount.
        if (g_result != COST_CANCELLED) {
            if (cmd == CMD_RECRUIT) {
                recruit_apply(h, here(), g_general, g_amount);
                // Only recruiting refreshes the player state. Muskets change only the general and
                // the house.
                player_refresh(false);
            } else {
                muskets_apply(h, g_general, g_amount);
            }
            command_panels();
            command_bits_refresh(GUNBI);
        }
        command_castle_plain(g_general);
        command_table_frame(cmd);
        // Back to step 1. Since the season is now open, step 2 reports what is left with the later
        // message.
        step_goto(1);
    }
    return false;
}

bool recruit_screen() { return supply_screen(CMD_RECRUIT); }
bool muskets_screen() { return supply_screen(CMD_MUSKETS); }
