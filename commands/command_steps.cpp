/*
 * Holds small steps shared by the command screens. The pause and the general pick run through
 * command_child, so their answers land in g_pause_result and g_pick_result between calls. The
 * other helpers redraw fixed cell regions of the table, the cost box and the panels.
 */
#include "commands/command_steps.h"

#include "commands/command_menu.h"
#include "commands/cost_box.h"
#include "commands/pick_state.h"
#include "commands/pickers.h"
#include "platform/frame.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "screens/list_view.h"
#include "screens/map.h"
#include "screens/panels.h"
#include "world/command_checks.h"
#include "world/records.h"

#include <cstdio>

namespace {

int g_pick_result;
int g_pause_result;

}  // namespace

// The set-up sets the wait and ends at once, so this first answers false. Later calls answer true
// once the end is pending.
bool command_pause() {
    if (step_end_pending()) return true;
    if (step_begin()) {
        wait_set(100);
        step_end();
    }
    return false;
}

bool command_pause_step() {
    // Maps done to 0 and running to 99, the running answer command_child expects.
    return command_child([] { return command_pause() ? 0 : 99; }, &g_pause_result);
}

bool command_prompt(uint8_t cmd) {
    bool exhausted = (exhausted_bits >> cmd) & 1;
    if (exhausted) {
        msg_window(cmd, sj("これ以上はできません"));
        click_sound();
    } else {
        msg_window(cmd, sj("どの武将にしますか？"));
    }
    return exhausted;
}

bool command_pick_step(uint8_t cmd, bool explain, uint16_t* general, bool* chosen) {
    // An explaining picker never yields a choice, even when it answers LIST_CHOSEN, so the level
    // always ends for it.
    if (!command_child([cmd, explain] { return general_pick(cmd, explain); }, &g_pick_result)) return false;
    *chosen = g_pick_result == LIST_CHOSEN && !explain;
    if (*chosen) {
        *general = pick_chosen();
    } else {
        command_table_frame(cmd);
        // Ending here ends the calling command's level, not only the picker.
        step_end();
    }
    return true;
}

void command_table_frame(uint8_t cmd) {
    panel_cells(45, 28, 80, 90, game.frame_style);
    box_cells(46, 29, 79, 89, 0);
    text_at(46, 30, 7, busyo_row_header(cmd), 1);
}

void command_cost_frame() { cost_box_frame(COST_COL, COST_ROW, COST_OK_COL, COST_OK_ROW, 0, 0); }
void command_amount_frame() { cost_box_frame(AMOUNT_COL, AMOUNT_ROW + 5, AMOUNT_OK_COL, AMOUNT_OK_ROW, 0, 0); }

void command_castle_plain(uint16_t g) {
    if (g < BUSYO_COUNT && busyo[g].siro < SIRO_COUNT) siro_marker(busyo[g].siro, 2);
}

void command_panels() {
    kuni_panel_values(1);
    house_panel_values(1);
}

// Both numbers are always passed to fmt; a format with one specifier ignores b, and the message is
// cut at 95 bytes.
void command_say(uint8_t cmd, const char* fmt, unsigned a, unsigned b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    msg_window(cmd, buf);
}
