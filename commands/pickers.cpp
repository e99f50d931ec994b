#include "commands/pickers.h"

#include "campaign/panels.h"
#include "commands/command_menu.h"
#include "commands/list_view.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "world/command_checks.h"
#include "world/pick_state.h"
#include "world/records.h"

#include <cstring>

uint16_t last_chosen[KUNI_COUNT] = {
#define N16 NO_BUSYO, NO_BUSYO, NO_BUSYO, NO_BUSYO, NO_BUSYO, NO_BUSYO, NO_BUSYO, NO_BUSYO, \
            NO_BUSYO, NO_BUSYO, NO_BUSYO, NO_BUSYO, NO_BUSYO, NO_BUSYO, NO_BUSYO, NO_BUSYO
    N16, N16, N16, N16, NO_BUSYO, NO_BUSYO, NO_BUSYO
#undef N16
};

namespace {

ListItem g_rows[PICK_ROWS + 10];
uint8_t g_cmd;
bool g_explain;
int g_cursor, g_top;
int g_result;
ListView g_view;

// The general table: name and four number columns.
const ListSpan kSpans[5] = {{46, 58}, {58, 63}, {63, 68}, {68, 73}, {73, 79}};
constexpr int TABLE_COL = 46, TABLE_ROW = 35, HEADER_ROW = 30;

bool refused_for(uint16_t g) {
    command_check(g_cmd, g, NO_SIRO, 255, NO_BUSYO);
    return refusal_flag;
}

uint16_t castle_of_row(int i) {
    uint16_t g = (i >= 0 && i < pick_count) ? pick_general[i] : NO_BUSYO;
    return g < BUSYO_COUNT ? busyo[g].siro : NO_SIRO;
}

// Rows of one castle group around row i.
int group_start(int i) {
    uint16_t c = castle_of_row(i);
    while (i > 0 && castle_of_row(i - 1) == c) --i;
    return i;
}
int group_size(int start, int count) {
    uint16_t c = castle_of_row(start);
    int n = 0;
    while (start + n < count && castle_of_row(start + n) == c) ++n;
    return n > 0 ? n : 1;
}

void header_draw(uint8_t cmd) {
    fill_cells(TABLE_COL, HEADER_ROW, 80, HEADER_ROW + 4, 0);
    text_at(TABLE_COL, HEADER_ROW, 7, busyo_row_header(cmd), 1);
}

// Opens the list of cur_kuni (or k) for cmd; false when it has no rows.
bool open_list(uint8_t k, uint8_t cmd, int list_cmd) {
    g_cmd = cmd;
    int n = general_rows(k, g_rows, cmd);
    if (n == 0) return false;
    g_cursor = list_cursor[k];
    g_top = list_top[k];
    list_window_fit(&g_cursor, &g_top, last_chosen[k], PICK_VISIBLE, n);
    header_draw(cmd);
    g_view = ListView{TABLE_COL, TABLE_ROW, &g_top, PICK_VISIBLE, n, &g_cursor, kSpans, 5, 0, g_rows,
                      60, 90, list_cmd, 1, -1, 0, 0, 0};
    g_view.generals = pick_general;
    return true;
}

void keep_place(uint8_t k) {
    list_cursor[k] = (uint8_t)g_cursor;
    list_top[k] = (uint8_t)g_top;
}

// The chosen rows go to the front (text, mark and general), the rest below them blanked,
// so that the command's later steps show who acts.
void chosen_to_front() {
    int front = 0;
    for (int i = 0; i < pick_count; ++i) {
        if (pick_mark[i] != MARK_CHOSEN) continue;
        ListItem row = g_rows[i];
        uint16_t g = pick_general[i];
        for (int j = i; j > front; --j) {
            g_rows[j] = g_rows[j - 1];
            pick_general[j] = pick_general[j - 1];
            pick_mark[j] = pick_mark[j - 1];
        }
        g_rows[front] = row;
        pick_general[front] = g;
        pick_mark[front] = MARK_CHOSEN;
        ++front;
    }
    fill_cells(TABLE_COL, HEADER_ROW, 48, HEADER_ROW + 4, 0);
    fill_cells(56, HEADER_ROW, 58, HEADER_ROW + 4, 0);
    ListItem shown[6];
    for (int i = 0; i < 6; ++i) {
        shown[i] = i < front ? g_rows[i] : ListItem{7, ""};
    }
    for (int i = 0; i < PICK_VISIBLE; ++i) fill_cells(TABLE_COL, TABLE_ROW + 5 * i, 79, TABLE_ROW + 5 * i + 5, 0);
    list_rows(TABLE_COL, TABLE_ROW, 6, shown, 5, kSpans);
}

}  // namespace

ListItem* pick_rows() { return g_rows; }

int general_rows(uint8_t k, ListItem* rows, uint8_t cmd) {
    g_cmd = cmd;
    int n = kuni_busyo_rows(k, cmd, rows, pick_general, cmd < 16 && cmd != CMD_INFO ? refused_for : nullptr);
    for (int i = 0; i < n; ++i) pick_mark[i] = rows[i].colour;
    pick_count = n;
    return n;
}

void list_window_fit(int* cursor, int* top, uint16_t previous, int visible, int count) {
    if (*cursor < 0 || *cursor >= count || *top < 0 || *top >= count || *cursor < *top || *cursor >= *top + visible)
        *cursor = *top = 0;
    if (count <= 0) return;
    *top = group_start(*top);
    int found = -1;
    for (int i = 0; i < count && previous != NO_BUSYO; ++i)
        if (pick_general[i] == previous) found = i;
    if (found >= 0) {
        *cursor = found;
        if (found < *top || found >= *top + visible) {
            *top = 0;
            while (found >= *top + visible) *top += group_size(*top, count);
        }
    }
    // A window with room below the last row takes back whole groups above it, as long as
    // the cursor stays inside.
    while (*top > 0 && *top + visible > count) {
        int back = group_start(*top - 1);
        if (*cursor >= back + visible) break;
        *top = back;
    }
    if (visible >= count) *top = 0;
}

int general_pick(uint8_t cmd, bool explain_only) {
    uint8_t k = game.cur_kuni;
    if (step_end_pending()) return LIST_RUNNING;
    if (step_begin()) {
        g_explain = explain_only;
        g_result = LIST_RUNNING;
        if (k >= KUNI_COUNT || !open_list(k, cmd, cmd)) {
            step_end();
            return LIST_CANCELLED;
        }
    }
    if (step_get() == 1) {
        step_enter();
        int r = list_view(g_view);
        if (r != LIST_RUNNING) g_result = r;
        if (!step_leave()) return LIST_RUNNING;
        keep_place(k);
        if (g_result != LIST_CHOSEN) {
            list_view_unlight(g_view);
            step_end();
            return LIST_CANCELLED;
        }
        uint16_t g = pick_general[g_cursor];
        bool refused = command_check(cmd, g, NO_SIRO, 255, NO_BUSYO);
        if (refused || g_explain) {
            step_goto(2);
            return LIST_RUNNING;
        }
        pick_mark[g_cursor] = MARK_CHOSEN;
        g_rows[g_cursor].colour = MARK_CHOSEN;
        last_chosen[k] = g;
        chosen_to_front();
        list_cursor[k] = 0;
        list_top[k] = 0;
        step_end();
        return LIST_CHOSEN;
    }
    if (step_get() == 2) {
        step_enter();
        refusals_show(cmd);
        if (!step_leave()) return LIST_RUNNING;
        msg_window(cmd, g_explain ? sj("これ以上はできません") : sj("どの武将にしますか？"));
        g_result = LIST_RUNNING;
        step_goto(1);
    }
    return LIST_RUNNING;
}

int province_list_view(uint8_t k) {
    if (step_end_pending()) return LIST_RUNNING;
    if (step_begin()) {
        g_result = LIST_RUNNING;
        if (k >= KUNI_COUNT || !open_list(k, CMD_INFO, 16)) {
            step_end();
            return LIST_CANCELLED;
        }
    }
    step_enter();
    int r = list_view(g_view);
    if (r != LIST_RUNNING) g_result = r;
    if (!step_leave()) return LIST_RUNNING;
    keep_place(k);
    list_view_unlight(g_view);
    step_end();
    return g_result;
}
