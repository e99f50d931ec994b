/*
 * Holds the command menus of the three command phases. It keeps each menu's commands, their label
 * and log-name table indexed by the command id's low four bits, and the CP shown per button.
 * menu_cursor selects the highlighted button, which both menu_command and command_bar_draw read,
 * and exhausted_bits swaps a command's icon for the one 16 above it. msg_window places text by
 * window kind and logs it unless it is blank. refusals_show walks refusal_codes one call at a time
 * through g_refusal_index.
 */
#include "commands/command_menu.h"

#include "platform/frame.h"
#include "platform/widgets.h"
#include "runtime/harness.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "world/command_checks.h"
#include "world/records.h"

#include <cstdio>

// Rows are indexed by phase - GUNBI, and each row ends with CMD_END.
const uint8_t menu_commands[3][MENU_MAX] = {
    {CMD_PAY, CMD_RECRUIT, CMD_MUSKETS, CMD_INFO, CMD_END},
    {CMD_BUILD, CMD_CULTIVATE, CMD_MARKET, CMD_LEVY, CMD_MOVE, CMD_ALLIANCE, CMD_POACH, CMD_INFO, CMD_END},
    {CMD_SCHEME, CMD_OPERATION, CMD_INFO, CMD_END},
};
// These are the counts of each row of menu_commands; entries past them in a row are never read.
const int menu_length[3] = {5, 9, 4};
// Until a phase screen opens its menu, each menu points at its last buttons.
uint8_t menu_cursor[3] = {4, 8, 3};

namespace {

struct CommandInfo {
    const char* label;   // 12 bytes as stored
    const char* name;    // for the log
};

// Indexed by cmd & 15, so an id of 16 or more wraps onto the first sixteen entries.
const CommandInfo g_commands[16] = {
    {N_(" 武将の俸禄 "), "pay"},  {N_("  兵の募集  "), "recruit"}, {N_(" 鉄砲の購入 "), "muskets"},
    {"            ", "none"}, {N_("  城の普請  "), "build"},   {N_("  治水開墾  "), "cultivate"},
    {N_("  楽市楽座  "), "market"}, {N_("  臨時徴税  "), "levy"},  {N_("  領内移動  "), "move"},
    {N_("    計略    "), "scheme"}, {N_("大名との同盟"), "alliance"}, {N_("武将の引抜き"), "poach"},
    {"            ", "none"}, {N_("  作戦命令  "), "operation"}, {N_("    情報    "), "info"},
    {N_("    終了    "), "end"},
};

// CP shown on the bar per menu button; -1 no cost line, -2 the house's musket rate.
const int g_menu_cp[3][MENU_MAX] = {
    {1, 1, -2, -1, -1},
    {1, 2, 1, 2, 1, 1, 1, -1, -1},
    {3, 0, -1, -1},
};

int style() { return game.frame_style; }

// The last button of a menu goes to column 75 and the others step by 5 from 28. In the Gunbi menu,
// for example, buttons sit at 28, 33, 38 and 43 and the end button at 75.
int button_col(int menu, int i) { return i == menu_length[menu] - 1 ? 75 : 28 + 5 * i; }

struct Window {
    int col, row, width;
};

// Where each kind of message window writes. A command's window takes the bar left of the
// corner button that the command screens keep at columns 46..49.
Window window_of(int kind) {
    // Any kind not listed, including the command ids used as kinds, gets the 45-wide window at
    // column 0.
    switch (kind) {
        case 14: case 15: return {0, 90, 71};
        case 16: return {0, 90, 18};
        case 17: return {0, 90, 59};
        case 28: case 34: return {2, 89, 44};
        default: return {0, 90, 45};
    }
}

// Position in refusal_codes of the next refusal to show; reset in refusals_show's set-up.
int g_refusal_index;

}  // namespace

// The & 15 keeps the index inside the sixteen-entry table.
const char* command_label(uint8_t cmd) { return sj(g_commands[cmd & 15].label); }
const char* command_log_name(uint8_t cmd) { return g_commands[cmd & 15].name; }

int menu_of_phase(int phase) { return (phase >= GUNBI && phase <= SAKUSEN) ? phase - GUNBI : -1; }

uint8_t menu_command(int phase) {
    int m = menu_of_phase(phase);
    if (m < 0) return CMD_END;
    // A cursor past the menu's end is clamped to its last button, the end command.
    int i = menu_cursor[m] < menu_length[m] ? menu_cursor[m] : menu_length[m] - 1;
    return menu_commands[m][i];
}

void command_cost_line(int phase, int i, char* out, int size) {
    int m = menu_of_phase(phase);
    // A phase or button out of range gives -1, so nine blanks are written. Seiryaku's button 1,
    // for example, gives "    CP 2".
    int cp = (m >= 0 && i >= 0 && i < menu_length[m]) ? g_menu_cp[m][i] : -1;
    if (cp == -2) {
        uint8_t h = game.player_house;
        cp = h < HOUSE_COUNT ? daimyo[h].musket_rate : 0;
    }
    if (cp < 0) std::snprintf(out, (size_t)size, "%s", "         ");
    else std::snprintf(out, (size_t)size, "    CP %u", (unsigned)cp);
}

void command_bar_name(const char* text) {
    fill_cells(13, 91, 25, 99, 0);
    text_at(13, 91, 7, text, 1);
}

void command_bar_draw(int phase, bool frame_only) {
    // The frame-only form draws the bar, the name box and the environment button, and no menu
    // buttons.
    if (frame_only) {
        panel_cells(0, 90, 80, 100, style());
        box_cells(13, 91, 25, 99, 0);
        icon_cache_clear();
        icon_button(1, 91, 0, 3);
        return;
    }
    int m = menu_of_phase(phase);
    if (m < 0) return;
    // Anything may have covered the bar since (a message window, a refusal): draw afresh.
    icon_cache_clear();
    icon_button(1, 91, 0, 3);
    int cur = menu_cursor[m];
    for (int i = 0; i < menu_length[m]; ++i) {
        uint8_t cmd = menu_commands[m][i];
        // An exhausted command shows the icon 16 above its id: command 3 with bit 3 of
        // exhausted_bits set shows icon 19.
        int icon = cmd + ((exhausted_bits >> cmd) & 1 ? 16 : 0);
        icon_button(button_col(m, i), 91, i == cur ? 1 : 0, icon);
    }
    uint8_t cmd = menu_command(phase);
    // The highlighted command's icon is repeated at column 8, beside its label and cost.
    icon_button(8, 91, 0, cmd + ((exhausted_bits >> cmd) & 1 ? 16 : 0));
    char cost[16];
    command_cost_line(phase, cur, cost, sizeof cost);
    fill_cells(13, 91, 25, 99, 0);
    text_at(13, 91, 7, command_label(cmd), 1);
    text_at(13, 95, 7, cost, 1);
}

void msg_window(int kind, const char* text) {
    Window w = window_of(kind);
    fill_cells(w.col + 1, w.row + 2, w.col + w.width, w.row + 8, 0);
    text_at(w.col + 2, w.row + 3, 7, text, 1);
    bool blank = true;
    // Text that is empty or all spaces only blanks the window and is kept out of the log.
    for (const char* p = text; *p; ++p) blank &= (*p == ' ');
    if (!blank) log_line(text);
}

void choice_log(const char* what, const char* name) {
    char buf[64];
    std::snprintf(buf, sizeof buf, ">%s %s", what, name);
    log_line(buf);
}

bool refusals_show(int window) {
    if (step_end_pending()) return false;
    if (step_begin()) g_refusal_index = 0;
    // Each call shows one refusal and sets a wait of 200. Reading stops at refusal_count or at
    // REFUSAL_CODES_MAX, whichever comes first.
    if (g_refusal_index < refusal_count && g_refusal_index < REFUSAL_CODES_MAX) {
        msg_window(window, refusal_text(refusal_codes[g_refusal_index]));
        ++g_refusal_index;
        wait_set(200);
        return false;
    }
    msg_window(window, " ");
    step_end();
    return true;
}
