/*
 * Runs the player's develop, build and move commands as step machines: each call resumes at the
 * step kept by the step runtime, and file-scope globals carry the chosen general, build offer,
 * amount and moving generals from one call to the next. Develop and build go from the prompt to a
 * general pick, then to a cost or amount dialog, then apply the command through world functions
 * and refresh the panels. Move picks generals and then castles one at a time, following a route
 * across a border by showing the next province's map, and charges gold for each general moved.
 * Returning true ends the command; false keeps it running.
 */
#include "commands/seiryaku.h"

#include "commands/command_menu.h"
#include "commands/command_screen.h"
#include "commands/command_steps.h"
#include "commands/cost_box.h"
#include "commands/pick_state.h"
#include "commands/pickers.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/list_view.h"
#include "screens/map.h"
#include "screens/panels.h"
#include "world/bookkeeping.h"
#include "world/command_checks.h"
#include "world/command_costs.h"
#include "world/queries.h"
#include "world/reach.h"
#include "world/records.h"
#include "world/seiryaku_rules.h"

#include <cstdio>

namespace {

// Position and colour handed to panel_gauge for the development gauge.
constexpr int GAUGE_COL = 45, GAUGE_ROW = 83, GAUGE_COLOUR = 1;

// Kept between calls of whichever screen is running: g_result holds a child dialog's answer,
// g_explain the prompt's answer for the general pick, g_general the chosen general, g_cmd the
// develop command, g_offer the build limits and g_amount the number of levels chosen.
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
    // Levy has no gauge, and an out-of-range province draws nothing.
    if (k >= KUNI_COUNT || cmd == CMD_LEVY) return;
    const Kuni& p = kuni[k];
    // The value is scaled to 200, and a zero maximum draws as empty: koku 300 against a maximum of
    // 600 gives 100, which is half the gauge.
    unsigned v = cmd == CMD_CULTIVATE ? (p.koku_max ? p.koku * 200u / p.koku_max : 0)
                                      : (p.town_max ? p.town * 200u / p.town_max : 0);
    panel_gauge(GAUGE_COL, GAUGE_ROW, cmd, (int)v, GAUGE_COLOUR, false);
}

// Command points are 1 for markets and 2 otherwise; gold is 100 for cultivating, the province's
// market_cost for markets and nothing for levies.
unsigned develop_cp(uint8_t cmd) { return cmd == CMD_MARKET ? 1 : 2; }
unsigned develop_gold(uint8_t cmd) {
    return cmd == CMD_CULTIVATE ? 100 : cmd == CMD_MARKET ? market_cost(here()) : 0;
}

void develop_effect(uint8_t cmd) {
    uint8_t h = house(), k = here();
    unsigned gain = 0;
    // Each apply function returns the gain it made, and 0 means the no-effect message is shown
    // instead.
    if (cmd == CMD_CULTIVATE) gain = cultivate_apply(h, k, g_general);
    else if (cmd == CMD_MARKET) gain = market_apply(h, k, g_general);
    else gain = levy_apply(h, k, g_general);
    // Figures and panels are refreshed before the message, so the message appears over the new
    // values.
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

// Step 1 is the prompt, step 2 the general pick, step 3 the cost check and effect, and step 4 a
// pause on the result. After a result or a refused cost the screen goes back to step 1 for another
// general. It returns true only when an end is pending or the pick ends with no general chosen.
bool develop_screen(uint8_t cmd) {
    if (step_end_pending()) return true;
    if (step_begin()) {
        // The command is stored because the cost lambda captures nothing, and later calls read the
        // stored value rather than the argument.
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
        // This returns false while the pick is still running; chosen stays false when the player
        // backs out.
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
                    // Opens a cost dialog with this command's points and gold; its answer lands in
                    // g_result when it closes.
                    return cost_confirm(COST_COL, COST_ROW, develop_cp(g_cmd), develop_gold(g_cmd), COST_OK_COL,
                                        COST_OK_ROW, false, g_cmd);
                },
                &g_result))
            return false;
        // A refused cost redraws the command table, and the player starts again from the prompt.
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

// Step 1 is the prompt, step 2 the general pick and the build offer, steps 3 and 4 the limit
// messages, each waited on when shown, and step 5 the amount dialog and the building. Every path
// after a chosen general leads back to step 1.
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
        // The offer's flags choose which limit message is shown: by_castle quotes the castle's
        // level_max (0 for an out-of-range castle), by_house quotes cap, and by_gold quotes
        // levels.
        g_offer = build_offer(house(), g_general);
        step_next();
        uint16_t c = busyo[g_general].siro;
        if (g_offer.by_castle) {
            command_say(CMD_BUILD, sj("この城は(%2d)より増築できません"), c < SIRO_COUNT ? siro[c].level_max : 0);
            // sub_set(1) makes the next step pause until the message has been read.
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
        // If nothing can be built, the screen returns to step 1 without opening the amount dialog.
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
                    // Amounts run from 1 up to the offer's levels; the chosen count lands in
                    // g_amount.
                    return cost_amount(AMOUNT_COL, AMOUNT_ROW, 1, g_offer.unit, g_offer.levels, &g_amount, AMOUNT_OK_COL,
                                       AMOUNT_OK_ROW, CMD_BUILD);
                },
                &g_result))
            return false;
        // Any answer other than a cancel builds g_amount levels; the castle and table frames are
        // put back either way.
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

namespace {

// Holds the generals being moved, copied from the pick list. g_origin is the castle they start
// from, and g_dest is the chosen castle or NO_SIRO.
uint16_t g_moving[GARRISON_SIZE];
int g_moving_count;
uint16_t g_origin = NO_SIRO, g_dest = NO_SIRO;
uint8_t g_map_kuni = NO_KUNI;   // the province whose map the move shows

// The province map of k with the player's castles, its panel written.
void move_view(uint8_t k) {
    // cur_kuni is switched only while the map and panel are drawn, so the panel shows k and the
    // player's current province is restored afterwards.
    g_map_kuni = k;
    uint8_t old = game.cur_kuni;
    game.cur_kuni = k;
    kuni_map_load(k);
    kuni_map_draw(house());
    kuni_panel_values(1);
    game.cur_kuni = old;
}

void move_done() {
    // Ends a pick and brings back the home province's map if another one was showing.
    if (g_map_kuni != here()) move_view(here());
    command_table_frame(CMD_MOVE);
    pick_selection_clear();
}

}  // namespace

// Step 1 is the prompt, step 2 the general pick, step 4 the castle pick, step 5 the border
// crossing or the cost and move, and step 6 a pause; step 3 is never entered. Cancelling the
// general pick ends the command with step_end and true.
bool move_screen() {
    if (step_end_pending()) return true;
    if (step_begin()) {
        command_screen_draw(SEIRYAKU, CMD_MOVE, here());
        g_map_kuni = here();
    }
    if (step_get() == 1) {
        // An exhausted move still opens the general choice: its checks say why.
        command_prompt(CMD_MOVE);
        g_dest = NO_SIRO;
        step_next();
    }
    if (step_get() == 2) {
        if (!command_child([] { return generals_pick(CMD_MOVE, g_dest); }, &g_result)) return false;
        if (g_result != LIST_CHOSEN) {
            move_done();
            step_end();
            return true;
        }
        g_moving_count = 0;
        // Copies only as many generals as both the selection and the pick list hold, and never
        // more than a garrison.
        for (int i = 0; i < selected_count && i < pick_count && g_moving_count < GARRISON_SIZE; ++i)
            g_moving[g_moving_count++] = pick_general[i];
        // Without a valid pick origin, the first general's castle is the starting point.
        g_origin = pick_origin < SIRO_COUNT ? pick_origin : busyo[g_moving[0]].siro;
        command_cost_frame();
        msg_window(CMD_MOVE, sj("どの城になさいますかな"));
        siro_marker(g_origin, 2);
        reach_set(g_origin, true);
        // If the general pick already gave a destination, the castle pick is skipped.
        step_goto(g_dest < SIRO_COUNT ? 5 : 4);
    }
    if (step_get() == 4) {
        uint16_t d = CASTLE_PICK_RUNNING;
        step_enter();
        // The castle pick runs as a child level. Its answer is kept once it stops running, and
        // this step waits while step_leave reports the child still busy.
        d = castle_pick(CMD_MOVE, g_moving[0]);
        if (d != CASTLE_PICK_RUNNING) g_dest = d;
        if (!step_leave()) return false;
        // If no castle was chosen on the home map, the whole pick starts over. On another
        // province's map, the move returns to the home map and its starting castle, and the player
        // picks again.
        if (g_dest >= SIRO_COUNT) {
            if (g_map_kuni == here()) {
                move_done();
                step_goto(1);
            } else {
                move_view(here());
                g_origin = busyo[g_moving[0]].siro;
                pick_origin = g_origin;
                reach_set(g_origin, true);
            }
            return false;
        }
        step_next();
    }
    if (step_get() == 5) {
        uint8_t kd = siro_kuni(g_dest);
        // sub is 0 until the destination is marked, so a border crossing is only handled before
        // the cost dialog opens.
        if (kd != siro_kuni(g_origin) && sub_get() == 0) {
            // Across the border: the move goes on from the castle reached, on its own map.
            move_view(kd);
            g_origin = g_dest;
            pick_origin = g_origin;
            reach_set(g_origin, true);
            g_dest = NO_SIRO;
            step_goto(4);
            return false;
        }
        if (sub_get() == 0) {
            siro_marker(g_dest, 0);
            sub_set(1);
        }
        if (!command_child(
                [] {
                    // Gold is charged per general: a move_cost of 5 for the house's level with 3
                    // generals costs 15, and the point cost is 1.
                    unsigned gold = move_cost(daimyo[house()].level) * (unsigned)g_moving_count;
                    return cost_confirm(COST_COL, COST_ROW, 1, gold, COST_OK_COL, COST_OK_ROW, false, CMD_MOVE);
                },
                &g_result))
            return false;
        // On a refusal the marker is set back, the destination is cleared, and the castle pick
        // runs again from the same origin.
        if (g_result != COST_OK) {
            command_cost_frame();
            siro_marker(g_dest, 2);
            g_dest = NO_SIRO;
            step_goto(4);
            return false;
        }
        move_apply(house(), g_moving, g_moving_count, g_dest);
        player_refresh(false);
        kuni_map_draw(house());
        command_panels();
        command_bits_refresh(SEIRYAKU);
        step_next();
    }
    if (step_get() == 6) {
        if (!command_pause_step()) return false;
        move_done();
        step_goto(1);
    }
    return false;
}
