#include "commands/pickers.h"

#include "commands/command_menu.h"
#include "commands/command_screen.h"
#include "commands/map_command_screen.h"
#include "commands/pick_state.h"
#include "platform/input.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/list_view.h"
#include "screens/map.h"
#include "screens/panels.h"
#include "world/command_checks.h"
#include "world/queries.h"
#include "world/reach.h"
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
    command_check(g_cmd, g, NO_SIRO, 255, NO_BUSYO, picked_so_far(g));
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

// The chosen rows at the front of the table, the rest of it blank.
void front_rows_draw() {
    fill_cells(TABLE_COL, HEADER_ROW, 48, HEADER_ROW + 4, 0);
    fill_cells(56, HEADER_ROW, 58, HEADER_ROW + 4, 0);
    ListItem shown[6];
    for (int i = 0; i < 6; ++i) {
        shown[i] = i < pick_count && pick_mark[i] == MARK_CHOSEN ? g_rows[i] : ListItem{7, ""};
    }
    for (int i = 0; i < PICK_VISIBLE; ++i) fill_cells(TABLE_COL, TABLE_ROW + 5 * i, 79, TABLE_ROW + 5 * i + 5, 0);
    list_rows(TABLE_COL, TABLE_ROW, 6, shown, 5, kSpans);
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
    front_rows_draw();
}

// --- Targets on the province map, shared by the multi-general and the castle picker ---

constexpr int LIST_MAP = 35;     // the list ended on a castle or route label of the map
constexpr int LIST_OTHER = 36;   // ... on the other-province button

const char* const kPromptOne = "どの武将にしますか？";
const char* const kPromptMulti = N_("どの武将、またはどの城にしますか？");
const char* const kPromptCastle = N_("どの城にしますか？");

// The castle or route label under the pointer; lit only while the command accepts it.
struct MapHover {
    uint16_t castle = NO_SIRO;   // the castle, or the label's key
    bool label = false;
    bool lit = false;
    uint8_t before = 2;          // the castle marker's state before it was lit
};
MapHover g_hover;
uint8_t g_map_cmd;
uint16_t g_map_general;
uint16_t g_click_castle;
bool g_click_label;

void marker_set(uint16_t c, uint8_t state) {
    if (c < SIRO_COUNT && siro_marker_state[c] != state) siro_marker(c, state);
}

void hover_off() {
    if (g_hover.lit) {
        if (g_hover.label) route_label_toggle(g_hover.castle);
        else marker_set(g_hover.castle, g_hover.before);
    }
    g_hover = MapHover{};
}

uint16_t target_at(int x, int y, bool* label) {
    uint16_t c = siro_at(x, y);
    *label = false;
    if (c == NO_SIRO) {
        c = route_at(x, y);
        *label = c != NO_SIRO;
    }
    return c;
}

// Checked only when the pointer moves onto another castle or label: the checks search
// routes, and the answer cannot change while the pointer rests.
void hover_at(int x, int y) {
    bool label;
    uint16_t c = target_at(x, y, &label);
    if (c == g_hover.castle && label == g_hover.label) return;
    hover_off();
    if (c == NO_SIRO) return;
    g_hover.castle = c;
    g_hover.label = label;
    command_check(g_map_cmd, g_map_general, c, 255, NO_BUSYO, picked_so_far(g_map_general));
    if (refusal_flag) return;
    g_hover.lit = true;
    if (label) {
        route_label_toggle(c);
    } else {
        g_hover.before = siro_marker_state[c];
        marker_set(c, 1);
    }
}

// A left click on a castle or label: taken, and kept for the picker's next step.
bool map_click_take() {
    if (mouse_buttons != 1) return false;
    g_click_castle = target_at(mouse_x, mouse_y, &g_click_label);
    if (g_click_castle == NO_SIRO) return false;
    click_reset();
    mouse_buttons = 0;
    return true;
}

bool map_click_refused() {
    command_check(g_map_cmd, g_map_general, g_click_castle, 255, NO_BUSYO, picked_so_far(g_map_general));
    if (refusal_flag) return true;
    if (g_map_cmd == CMD_MOVE && g_click_label) pick_cross_record(g_click_castle, g_map_general);
    return false;
}

// The other-province button: for move, when the player's castles reached from the origin
// lie in two or more other provinces.
uint16_t g_first[KUNI_COUNT];
void other_button_set(uint8_t cmd, uint16_t origin) {
    std_button_alt = cmd == CMD_MOVE && reach_provinces(origin, g_first) >= 2 ? 1 : 0;
}
bool other_button_clicked() {
    if (std_button_alt != 2) return false;
    std_button_alt = 1;
    click_reset();
    mouse_buttons = 0;
    return true;
}

uint8_t g_other_result;
uint16_t g_other_castle;

// Step-machine level: the national map offering the provinces reached from the origin. When
// done g_other_castle is the first castle of the chosen province met by the search (NO_SIRO
// when the player went back) and the command screen is drawn again.
bool other_province(uint8_t cmd, uint16_t origin) {
    if (step_end_pending()) return false;
    if (step_begin()) {
        hover_off();
        reach_provinces(origin, g_first);
        uint8_t home = siro_kuni(origin);
        for (int k = 0; k < KUNI_COUNT; ++k) kuni_offer[k] = k != home && g_first[k] != NO_SIRO;
        map_screen_draw();
        panels_refresh(game.phase);
        g_other_result = MAP_RUNNING;
    }
    step_enter();
    uint8_t r = map_command_screen(game.phase, MAP_DEST_PICK, cmd);
    if (r != MAP_RUNNING) g_other_result = r;
    if (!step_leave()) return false;
    g_other_castle = g_other_result < KUNI_COUNT ? g_first[g_other_result] : NO_SIRO;
    command_screen_draw(game.phase, cmd, game.cur_kuni);
    step_end();
    return true;
}

// --- The multi-general picker ---

enum { M_LIST = 1, M_REFUSED, M_OTHER };

int multi_hook(ListView&) {
    if (other_button_clicked()) return LIST_OTHER;
    if (selected_count == 0) return LIST_RUNNING;
    g_map_general = pick_first_selected();
    hover_at(mouse_x, mouse_y);
    return map_click_take() ? LIST_MAP : LIST_RUNNING;
}

const char* multi_prompt() { return sj(selected_count > 0 ? kPromptMulti : kPromptOne); }

// A row clicked in the list: selected or deselected, or the click undone.
int multi_row(uint8_t cmd, int before) {
    int row = g_cursor;
    bool was_empty = selected_count == 0;
    PickToggle t = pick_toggle(row, cmd);
    if (t == TOGGLE_REFUSED) return M_REFUSED;
    if (t == TOGGLE_IGNORED) {
        g_cursor = before;
        return M_LIST;
    }
    g_rows[row].colour = pick_mark[row];
    if (was_empty != (selected_count == 0)) {
        msg_window(cmd, multi_prompt());
        if (selected_count > 0) {
            other_button_set(cmd, pick_origin);
        } else {
            hover_off();
            std_button_alt = 0;
        }
    }
    return M_LIST;
}

// The target is taken: the selected rows are chosen and go to the front.
int multi_chosen(uint8_t k) {
    hover_off();
    pick_selected_chosen();
    for (int i = 0; i < pick_count; ++i) g_rows[i].colour = pick_mark[i];
    chosen_to_front();
    list_cursor[k] = 0;
    list_top[k] = 0;
    step_end();
    return LIST_CHOSEN;
}

int multi_cancelled(uint8_t k) {
    hover_off();
    for (int i = 0; i < pick_count && selected_count > 0; ++i)
        if (pick_mark[i] == MARK_SELECTED || pick_mark[i] == MARK_SELECTED_DARK) pick_toggle(i, g_cmd);
    list_view_unlight(g_view);
    pick_selection_clear();
    std_button_alt = 0;
    keep_place(k);
    step_end();
    return LIST_CANCELLED;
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
        bool refused = command_check(cmd, g, NO_SIRO, 255, NO_BUSYO, picked_so_far(g));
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

int generals_pick(uint8_t cmd, uint16_t& castle) {
    uint8_t k = game.cur_kuni;
    if (step_end_pending()) return LIST_RUNNING;
    if (step_begin()) {
        g_result = LIST_RUNNING;
        g_map_cmd = cmd;
        g_hover = MapHover{};
        pick_selection_clear();
        std_button_alt = 0;
        if (k >= KUNI_COUNT || !open_list(k, cmd, cmd)) {
            step_end();
            return LIST_CANCELLED;
        }
        g_view.frame_hook = multi_hook;
    }
    if (step_get() == M_LIST) {
        int before = g_cursor;
        step_enter();
        int r = list_view(g_view);
        if (r != LIST_RUNNING) g_result = r;
        if (!step_leave()) return LIST_RUNNING;
        r = g_result;
        g_result = LIST_RUNNING;
        if (r == LIST_CHOSEN) {
            int next = multi_row(cmd, before);
            if (next != M_LIST) step_goto(next);
            return LIST_RUNNING;
        }
        if (r == LIST_OTHER) {
            step_goto(M_OTHER);
            return LIST_RUNNING;
        }
        if (r != LIST_MAP) return multi_cancelled(k);
        keep_place(k);
        if (map_click_refused()) {
            step_goto(M_REFUSED);
            return LIST_RUNNING;
        }
        castle = g_click_castle;
        return multi_chosen(k);
    }
    if (step_get() == M_REFUSED) {
        step_enter();
        refusals_show(cmd);
        if (!step_leave()) return LIST_RUNNING;
        msg_window(cmd, multi_prompt());
        step_goto(M_LIST);
        return LIST_RUNNING;
    }
    if (step_get() == M_OTHER) {
        step_enter();
        other_province(cmd, pick_origin);
        if (!step_leave()) return LIST_RUNNING;
        if (g_other_castle != NO_SIRO) {
            castle = g_other_castle;
            return multi_chosen(k);
        }
        // Back from the national map: the screen was drawn afresh, the origin is lit again
        // with the list.
        header_draw(cmd);
        g_view.lit_castle = 0xFFFF;
        msg_window(cmd, multi_prompt());
        step_goto(M_LIST);
    }
    return LIST_RUNNING;
}

namespace {

enum { C_PICK = 1, C_REFUSED, C_OTHER };

uint16_t castle_origin() {
    if (pick_origin < SIRO_COUNT) return pick_origin;
    return g_map_general < BUSYO_COUNT ? busyo[g_map_general].siro : NO_SIRO;
}

// The castle stays highlighted, a label lit: the hover's light is simply kept.
uint16_t castle_taken(uint16_t c) {
    if (!g_click_label) marker_set(c, 0);
    else if (!(g_hover.lit && g_hover.label && g_hover.castle == c)) route_label_toggle(c);
    if (g_hover.castle != c || g_hover.label != g_click_label) hover_off();
    g_hover = MapHover{};
    step_end();
    return c;
}

}  // namespace

uint16_t castle_pick(uint8_t cmd, uint16_t general) {
    if (step_end_pending()) return CASTLE_PICK_RUNNING;
    if (step_begin()) {
        g_map_cmd = cmd;
        g_map_general = general;
        g_hover = MapHover{};
        cross_castle = cross_from = NO_SIRO;
        msg_window(cmd, sj(kPromptCastle));
        other_button_set(cmd, castle_origin());
    }
    switch (step_get()) {
        case C_PICK: {
            input_poll();
            std_button(cmd);
            if (other_button_clicked()) {
                step_goto(C_OTHER);
                return CASTLE_PICK_RUNNING;
            }
            hover_at(mouse_x, mouse_y);
            if (mouse_buttons & 2) {
                click_reset();
                mouse_buttons = 0;
                hover_off();
                std_button_alt = 0;
                step_end();
                return NO_SIRO;
            }
            if (!map_click_take()) return CASTLE_PICK_RUNNING;
            if (map_click_refused()) {
                step_goto(C_REFUSED);
                return CASTLE_PICK_RUNNING;
            }
            return castle_taken(g_click_castle);
        }
        case C_REFUSED:
            step_enter();
            refusals_show(cmd);
            if (!step_leave()) return CASTLE_PICK_RUNNING;
            msg_window(cmd, sj(kPromptCastle));
            step_goto(C_PICK);
            return CASTLE_PICK_RUNNING;
        case C_OTHER:
            step_enter();
            other_province(cmd, castle_origin());
            if (!step_leave()) return CASTLE_PICK_RUNNING;
            if (g_other_castle != NO_SIRO) {
                step_end();
                return g_other_castle;
            }
            front_rows_draw();
            msg_window(cmd, sj(kPromptCastle));
            step_goto(C_PICK);
            return CASTLE_PICK_RUNNING;
        default:
            return CASTLE_PICK_RUNNING;
    }
}
