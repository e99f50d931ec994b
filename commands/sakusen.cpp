/*
 * Carries out the Sakusen phase's scheme and operation commands as step machines that are called
 * once per frame and resume at the step and sub-step they left. A scheme picks one general, then a
 * target castle, warns when the castle belongs to an ally, takes payment through the cost box, and
 * plays the outcome: flashes, a strike that may take the castle, and then each defender's fate. An
 * operation picks several generals of one castle together with their target through generals_pick,
 * prices the order with operation_total and hands it to operation_give. Both share the target
 * lighting helpers, the operation point panel and the return to the prompt, command_done. The
 * file-level globals carry the choice from one step to the next.
 */
#include "commands/sakusen.h"

#include "commands/command_menu.h"
#include "commands/command_screen.h"
#include "commands/command_steps.h"
#include "commands/cost_box.h"
#include "commands/pick_state.h"
#include "commands/pickers.h"
#include "platform/frame.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/list_view.h"
#include "screens/map.h"
#include "screens/panels.h"
#include "world/castle_fall.h"
#include "world/command_checks.h"
#include "world/queries.h"
#include "world/reach.h"
#include "world/records.h"
#include "world/sakusen_rules.h"
#include "world/names.h"

#include <cstdio>

namespace {

constexpr int BOX_COL = 59, BOX_ROW = 66;    // the cost box
constexpr int YES_COL = 47, YES_ROW = 70;    // its OK and cancel icons
constexpr int GAUGE_COL = 45, GAUGE_ROW = 83;
constexpr int MESSAGE_WAIT = 100;

uint16_t g_general;                 // the scheme's general, the first of an order
uint16_t g_target = NO_SIRO;
uint8_t g_ally = NO_HOUSE;
int g_result;
// Holds the castle picker's answer across frames. It is preset to CASTLE_PICK_RUNNING before a
// picker opens, and any value of SIRO_COUNT or above counts as no castle chosen.
uint16_t g_pick;
bool g_success, g_taken;
// The ordered generals, taken from the front of the pick list where generals_pick moves the
// selected rows.
uint16_t g_order[GARRISON_SIZE];    // the generals of an attack order
int g_order_count;
unsigned g_total;


// The general table's frame and header, which also takes away the cost box, the gauge and
// the operation point panel drawn over it.
void table_frame(uint8_t cmd) {
    panel_cells(45, 28, 80, 90, game.frame_style);
    box_cells(46, 29, 79, 89, 0);
    text_at(46, 30, 7, busyo_row_header(cmd), 1);
}

// A castle outside the current province is not on the province map, so it is shown by the route
// label leading to it rather than by a marker.
bool outside(uint16_t t) { return siro_kuni(t) != game.cur_kuni; }

// The target lit on the province map: its marker, or the route label leading to it.
void target_light(uint16_t t) {
    // Marker 0 lights a castle and marker 2 leaves it plain. A route label is toggled only when
    // its lit state differs, so lighting twice does not turn it off.
    if (outside(t)) {
        if (!route_label_lit[t]) route_label_toggle(t);
    } else {
        siro_marker(t, 0);
    }
}
// Ignores out-of-range castles, such as the 0xFFFF left by a cancelled pick.
void target_plain(uint16_t t) {
    if (t >= SIRO_COUNT) return;
    if (outside(t)) {
        if (route_label_lit[t]) route_label_toggle(t);
    } else {
        siro_marker(t, 2);
    }
}
// One flash: a castle of the province map blinks its marker, a castle beyond it its label.
void target_flash(uint16_t t) {
    if (outside(t)) route_label_toggle(t);
    else siro_marker(t, siro_marker_state[t] == 2 ? 0 : 2);
}

// The gauge shows four times the castle level, so level 10 draws 40.
void castle_gauge(uint16_t t) { panel_gauge(GAUGE_COL, GAUGE_ROW, 9, siro[t].level * 4, 0, false); }

// "この城を攻めると…家との同盟が破棄されます" when the target is an ally's: true when shown.
bool ally_warning(uint8_t cmd, uint8_t a) {
    // When a warning is shown, the caller has already moved to the next sub-step, so returning
    // false lets the wait run and the next frame goes on past the warning.
    if (a == NO_HOUSE) return false;
    char family[NAME_SHOWN], text[128];
    busyo_family_name(daimyo[a].head, family);
    std::snprintf(text, sizeof text, sj("この城を攻めると%6s家との同盟が破棄されます"), family);
    msg_window(cmd, text);
    wait_set(MESSAGE_WAIT);
    return true;
}

void panels_after() {
    kuni_panel_values(1);
    house_panel_values(1);
}

void fall_message(const FallEvent& e) {
    char name[NAME_SHOWN], text[128];
    busyo_full_name(e.general, name);
    // Chooses the message form by the defender's fate: escaped, surrendered, or otherwise by rank,
    // with a band leader given his own form.
    const char* form = e.fate == FALL_ESCAPED ? N_("%12sは、城から逃げ出しました")
                       : e.fate == FALL_SURRENDERED ? N_("%12sは、降伏しました")
                       : busyo[e.general].rank == RANK_BAND_LEADER ? N_("%12sは、鎮まりました")
                                                                   : N_("%12sは、切腹しました");
    std::snprintf(text, sizeof text, sj(form), name);
    msg_window(CMD_SCHEME, text);
}

// Step-machine level: the castle just taken falls, one defender's fate at a time.
bool castle_fall_show(uint16_t t) {
    if (step_end_pending()) return false;
    if (step_begin()) {
        // The fall is begun once, for the player's house. Each later frame takes one event and
        // shows it with a wait, until FALL_DONE redraws the panels and ends the level.
        castle_fall_begin(t, game.player_house);
        msg_window(CMD_SCHEME, sj("落城しました"));
        wait_set(MESSAGE_WAIT);
        return false;
    }
    FallEvent e = castle_fall_next();
    if (e.fate == FALL_DONE) {
        panels_after();
        step_end();
        return true;
    }
    fall_message(e);
    wait_set(MESSAGE_WAIT);
    return false;
}

// The scheme's outcome after the order is confirmed (sub-steps of step 4).
bool scheme_outcome() {
    // Waits after the first four flashes. The fifth flash goes straight on to the strike.
    static const int kFlashWaits[4] = {8, 16, 8, 16};
    int s = sub_get();
    // Sub-step 0 pays, breaks any alliance with the target's house and rolls once. Success goes
    // through the flashes (1..5), failure to 20, and both finish at 30.
    if (s == 0) {
        scheme_pay(g_general, g_target);
        if (g_ally != NO_HOUSE) ally_betrayed(g_ally);
        house_panel_values(1);
        g_success = scheme_roll();
        sub_set(g_success ? 1 : 20);
        return false;
    }
    if (s >= 1 && s <= 5) {   // five flashes
        target_flash(g_target);
        sub_next();
        if (s < 5) wait_set(kFlashWaits[s - 1]);
        return false;
    }
    // The strike's answer decides whether the castle fell: taken goes to 7 for the fall sequence,
    // and otherwise straight to 30 after the success message.
    if (s == 6) {
        g_taken = scheme_strike(g_target);
        castle_gauge(g_target);
        sound_play_if_on(SOUND_GOOD);
        panels_after();
        kuni_map_draw(game.player_house);
        target_flash(g_target);
        msg_window(CMD_SCHEME, sj("計略に成功しました"));
        wait_set(MESSAGE_WAIT);
        sub_set(g_taken ? 7 : 30);
        return false;
    }
    // Sub-step 7 has no return, so the frame that ends the fall sets 30 and reaches the final
    // check, ending the outcome at once.
    if (s == 7) {
        step_enter();
        castle_fall_show(g_target);
        if (!step_leave()) return false;
        sub_set(30);
    }
    if (s == 20) {
        sound_play_if_on(SOUND_BAD);
        panels_after();
        msg_window(CMD_SCHEME, sj("計略に失敗しました"));
        wait_set(MESSAGE_WAIT);
        sub_set(30);
        return false;
    }
    // True only at sub-step 30. Any other value leaves the outcome running.
    return sub_get() == 30;
}

// Back to the prompt after a command was carried out.
void command_done(uint8_t cmd, uint16_t t) {
    // Puts the screen back for another command: the target is made plain, the map and table are
    // redrawn (clearing the cost box and panel), the pick selection is cleared, and step 1 prompts
    // again.
    command_bits_refresh(SAKUSEN);
    target_plain(t);
    kuni_map_draw(game.player_house);
    table_frame(cmd);
    pick_selection_clear();
    step_goto(1);
}

// The castle picker for the actor: true once a target is chosen; cancelled, back to the
// prompt with the actor's castle plain and the table cleared.
bool target_picked(uint8_t cmd) {
    // Nested castle picker for g_general. A cancelled pick returns to step 1 with the actor's
    // castle plain and the table redrawn over the panel.
    step_enter();
    uint16_t r = castle_pick(cmd, g_general);
    if (r != CASTLE_PICK_RUNNING) g_pick = r;
    if (!step_leave()) return false;
    if (g_pick >= SIRO_COUNT) {
        if (g_general < BUSYO_COUNT) siro_marker(busyo[g_general].siro, 2);
        table_frame(cmd);
        step_goto(1);
        return false;
    }
    g_target = g_pick;
    return true;
}

// The cost box: true once confirmed; cancelled, the target is put out and step 3 chooses
// another.
bool cost_confirmed(uint8_t cmd, unsigned cp, unsigned gold) {
    step_enter();
    // Cancelling hides the panel, makes the target plain and returns to step 3, where a new target
    // is chosen for the same actor or generals.
    int r = cost_confirm(BOX_COL, BOX_ROW, cp, gold, YES_COL, YES_ROW, false, cmd);
    if (r != COST_RUNNING) g_result = r;
    if (!step_leave()) return false;
    if (g_result == COST_OK) return true;
    target_panel(g_target, cmd, false);
    target_plain(g_target);
    step_goto(3);
    return false;
}

}  // namespace

// Clears column 59 and draws six frames 6 rows tall, rows 29 to 65, in columns 60 to 80. Row 0 is
// always the heading.
void target_panel(uint16_t t, uint8_t cmd, bool shown) {
    fill_cells(59, 29, 60, 65, 0);
    for (int i = 0; i < 6; ++i) {
        frame_cells(60, 29 + 6 * i, 80, 35 + 6 * i, 0);
        fill_cells(61, 30 + 6 * i, 79, 34 + 6 * i, 0);
    }
    char row[6][40];
    std::snprintf(row[0], sizeof row[0], "%s", sj("作戦地点"));
    // An out-of-range castle is drawn as hidden, with dash placeholders in each row.
    shown = shown && t < SIRO_COUNT;
    if (shown) {
        const Siro& s = siro[t];
        uint8_t k = siro_kuni(t);
        char kname[NAME_SHOWN] = {}, cname[NAME_SHOWN] = {}, family[NAME_SHOWN] = {};
        if (k < KUNI_COUNT) name_field_copy('P', kuni[k].name, 8, kname);
        name_field_copy('C', s.name, 8, cname);
        name_fit('C', cname, 8);
        std::snprintf(row[1], sizeof row[1], sj("     %-6s国"), kname);
        std::snprintf(row[2], sizeof row[2], sj(" %-6s城  LV  %2d"), cname, (int)s.level);
        if (s.owner == INDEPENDENT) {
            std::snprintf(row[3], sizeof row[3], "%s", sj("独立勢力"));
        } else {
            // The owner row names the holder's house head, and NO_BUSYO is passed when the holder
            // is not a house.
            busyo_family_name(s.holder < HOUSE_COUNT ? daimyo[s.holder].head : NO_BUSYO, family);
            std::snprintf(row[3], sizeof row[3], sj("%s家"), family);
        }
        std::snprintf(row[4], sizeof row[4], sj(" 敵武将数       %d"), castle_garrison_filled(t));
        if (cmd == CMD_OPERATION)
            std::snprintf(row[5], sizeof row[5], sj(" 作戦参加予定数 %d"), castle_ordered_against(t));
        else
            std::snprintf(row[5], sizeof row[5], " ---------------- ");
    } else {
        std::snprintf(row[1], sizeof row[1], "     --------");
        std::snprintf(row[2], sizeof row[2], " ----------------");
        std::snprintf(row[3], sizeof row[3], "--------");
        std::snprintf(row[4], sizeof row[4], " --------       -");
        // The placeholder in the last row differs in width for an operation, where that row counts
        // the generals ordered against the castle.
        std::snprintf(row[5], sizeof row[5], cmd == CMD_OPERATION ? " -------------- -" : " ---------------- ");
    }
    for (int i = 0; i < 6; ++i) text_at(61, 30 + 6 * i, 7, row[i], 1);
}

bool scheme_screen() {
    const uint8_t cmd = CMD_SCHEME;
    if (step_end_pending()) return false;
    if (step_begin()) command_screen_draw(game.phase, cmd, game.cur_kuni);
    // The steps are separate ifs, so one frame can go through several steps when none of them
    // waits or returns.
    if (step_get() == 1) {
        command_prompt(cmd);
        g_result = LIST_RUNNING;
        step_next();
    }
    if (step_get() == 2) {
        step_enter();
        // Exhausted or not, the general and castle pickers open: their checks say why.
        int r = general_pick(cmd, false);
        if (r != LIST_RUNNING) g_result = r;
        if (!step_leave()) return false;
        if (g_result != LIST_CHOSEN) {
            step_end();
            return true;
        }
        g_general = pick_chosen();
        step_next();
    }
    if (step_get() == 3) {
        // Sub-step 0 is the start of the target choice. It redraws the cost box frame, prompts,
        // makes the actor's castle plain and presets g_pick.
        if (sub_get() == 0) {
            cost_box_frame(BOX_COL, BOX_ROW, YES_COL, YES_ROW, 0, 0);
            msg_window(cmd, sj("どの城の武将になさいます"));
            siro_marker(busyo[g_general].siro, 2);
            g_pick = CASTLE_PICK_RUNNING;
            sub_set(1);
        }
        if (sub_get() == 1) {
            if (!target_picked(cmd)) return false;
            target_light(g_target);
            target_panel(g_target, cmd, true);
            g_ally = castle_ally(g_target);
            // The sub-step advances before the warning so the frame after the warning's wait
            // carries on at the gauge.
            sub_set(2);
            if (ally_warning(cmd, g_ally)) return false;
        }
        if (sub_get() == 2) {
            castle_gauge(g_target);
            g_result = COST_RUNNING;
            step_next();
        }
    }
    if (step_get() == 4) {
        if (!cost_confirmed(cmd, SCHEME_CP, SCHEME_GOLD)) return false;
        step_next();
    }
    if (step_get() == 5) {
        if (!scheme_outcome()) return false;
        command_done(cmd, g_target);
    }
    return false;
}

bool operation_screen() {
    const uint8_t cmd = CMD_OPERATION;
    if (step_end_pending()) return false;
    if (step_begin()) command_screen_draw(game.phase, cmd, game.cur_kuni);
    // The pick selection is cleared here, so each order starts with no generals selected.
    if (step_get() == 1) {
        command_prompt(cmd);
        g_result = LIST_RUNNING;
        pick_selection_clear();
        step_next();
    }
    if (step_get() == 2) {
        step_enter();
        // generals_pick both selects the generals and answers the target castle into g_pick.
        int r = generals_pick(cmd, g_pick);
        if (r != LIST_RUNNING) g_result = r;
        if (!step_leave()) return false;
        if (g_result != LIST_CHOSEN) {
            step_end();
            return true;
        }
        // Only the first selected_count rows are copied, also limited by pick_count and
        // GARRISON_SIZE. Without any, the actor is NO_BUSYO and no castle is marked.
        g_order_count = 0;
        for (int i = 0; i < selected_count && i < pick_count && g_order_count < GARRISON_SIZE; ++i)
            g_order[g_order_count++] = pick_general[i];
        g_general = g_order_count > 0 ? g_order[0] : NO_BUSYO;
        g_target = g_pick;
        cost_box_frame(BOX_COL, BOX_ROW, YES_COL, YES_ROW, 0, 0);
        msg_window(cmd, sj("どの城の武将になさいます"));
        if (g_general < BUSYO_COUNT) siro_marker(busyo[g_general].siro, 2);
        target_light(g_target);
        // Sub-step 2 is set after the step change, so step 3 starts at the panel and skips the
        // castle picker, because generals_pick has already chosen the target.
        step_next();
        sub_set(2);
    }
    if (step_get() == 3) {
        if (sub_get() == 0) {   // back from the cost box: a new target for the same generals
            g_pick = CASTLE_PICK_RUNNING;
            sub_set(1);
        }
        if (sub_get() == 1) {
            if (!target_picked(cmd)) return false;
            sub_set(2);
        }
        if (sub_get() == 2) {
            target_panel(g_target, cmd, true);
            g_total = operation_total(g_order, g_order_count);
            g_ally = castle_ally(g_target);
            sub_set(3);
            if (ally_warning(cmd, g_ally)) return false;
        }
        // The cost is priced from operation_total over the order. The first cost argument, 0 here,
        // is the one that carries command points for a scheme.
        if (sub_get() == 3) {
            g_result = COST_RUNNING;
            step_next();
        }
    }
    if (step_get() == 4) {
        if (!cost_confirmed(cmd, 0, g_total)) return false;
        // The order is given only after the cost is confirmed. Then any alliance with the target's
        // house is broken and the panels are redrawn before command_done.
        operation_give(g_order, g_order_count, g_target);
        if (g_ally != NO_HOUSE) ally_betrayed(g_ally);
        panels_after();
        command_done(cmd, g_target);
    }
    return false;
}
