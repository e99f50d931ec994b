/*
 * Runs a scrolling list as a step-machine level. The caller owns top and cursor through pointers,
 * so the position lasts across frames and calls, while marks_drawn and lit_castle record what the
 * widget itself put on the page. Each frame reads the mouse and draws the buttons. It then serves,
 * in this order, a right click, the frame hook, the information list's headers, and a left click
 * on OK, the special button, a scroll mark, a castle on the map or a row. Every result other than
 * LIST_RUNNING calls step_end first.
 */
#include "screens/list_view.h"

#include "platform/input.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "world/records.h"

namespace {

bool marks_down(const ListView& v) { return *v.top + v.visible < v.count; }
bool marks_up(const ListView& v) { return *v.top > 0; }

// Rows lie 20 pixels apart, counted from the first row's top. With top 3, a point 45 pixels down
// hits slot 2, which is row 5, if that slot and that row exist. A point outside the spans answers
// -1.
int row_at(const ListView& v, int x, int y) {
    if (x < v.spans[0].col0 * CELL_W || x >= v.spans[v.nspans - 1].col1 * CELL_W) return -1;
    int r = y - v.row * CELL_H;
    if (r < 0) return -1;
    int i = r / 20;
    if (i >= v.visible || *v.top + i >= v.count) return -1;
    return *v.top + i;
}

// A mark's cells are cleared only where a mark stood: a list that never scrolls leaves
// whatever the screen drew there (a header, a frame line) untouched.
void draw_marks(ListView& v) {
    int y = v.row2 - 5;
    if (v.marks_drawn & 1) fill_cells(v.col2, y, v.col2 + 2, y + 4, 0);
    if (v.marks_drawn & 2) fill_cells(v.col2 + 10, y, v.col2 + 12, y + 4, 0);
    v.marks_drawn = 0;
    // The wheel spots are cleared together with the marks and set again only for a mark that is
    // drawn.
    wheel_down_spot[0] = wheel_down_spot[1] = -1;
    wheel_up_spot[0] = wheel_up_spot[1] = -1;
    if (marks_down(v)) {
        text_at(v.col2, y, 7, sj("▼"), 1);
        wheel_down_spot[0] = 8 * v.col2;
        wheel_down_spot[1] = 4 * v.row2 - 20;
        v.marks_drawn |= 1;
    }
    if (marks_up(v)) {
        text_at(v.col2 + 10, y, 7, sj("▲"), 1);
        wheel_up_spot[0] = 8 * v.col2 + 80;
        wheel_up_spot[1] = 4 * v.row2 - 20;
        v.marks_drawn |= 2;
    }
}

// The box is 16 pixels wide from the mark's column and runs from 4*row2-21 to 4*row2-5, both ends
// counted.
bool over_mark(const ListView& v, int mark_col) {
    int x0 = mark_col * CELL_W;
    return mouse_x >= x0 && mouse_x < x0 + 16 && mouse_y >= 4 * v.row2 - 21 && mouse_y <= 4 * v.row2 - 5;
}

// Province lists scroll by whole castle groups: rows of one castle share a colour run.
int group_len(const ListView& v, int first, int dir) {
    // Non-province lists move by a quarter of their rows, at most 15 and at least 1: 40 rows move
    // 10, 3 rows move 1, and 64 or more rows move 15.
    if (v.type != 0 && v.type != 1 && v.type != 4) {
        int n = v.count >= 64 ? 15 : v.count / 4;
        return n > 0 ? n : 1;
    }
    // Counts the rows from `first` in direction dir whose low three colour bits match those of row
    // `first`.
    int i = first, n = 0;
    uint8_t c = v.rows[first].colour & 7;
    while (i >= 0 && i < v.count && (v.rows[i].colour & 7) == c) {
        ++n;
        i += dir;
    }
    return n > 0 ? n : 1;
}

bool province_list(const ListView& v) { return v.generals && (v.type == 0 || v.type == 1 || v.type == 4); }

// The first row whose general stands in the castle, -1 when none.
int first_row_of(const ListView& v, uint16_t castle) {
    for (int i = 0; i < v.count; ++i) {
        uint16_t g = v.generals[i];
        if (g < BUSYO_COUNT && busyo[g].siro == castle) return i;
    }
    return -1;
}

}  // namespace

void list_view_unlight(ListView& v) {
    if (v.lit_castle != 0xFFFF) siro_marker(v.lit_castle, 2);
    v.lit_castle = 0xFFFF;
}

void list_view_light(ListView& v) {
    if (!province_list(v)) return;
    uint16_t c = 0xFFFF;
    if (*v.cursor >= 0 && *v.cursor < v.count) {
        uint16_t g = v.generals[*v.cursor];
        if (g < BUSYO_COUNT) c = busyo[g].siro;
    }
    // Nothing is redrawn while the cursor stays on the same castle. A cursor off the list, or on a
    // general with no castle, only puts the old light out.
    if (c == v.lit_castle) return;
    list_view_unlight(v);
    if (c >= SIRO_COUNT) return;
    siro_marker(c, 0);
    v.lit_castle = c;
}

void list_view_draw(ListView& v) {
    for (int i = 0; i < v.visible; ++i) {
        int r = *v.top + i;
        for (int s = 0; s < v.nspans; ++s)
            fill_cells(v.spans[s].col0, v.row + 5 * i, v.spans[s].col1, v.row + 5 * i + 5, 0);
        if (r >= v.count) continue;
        if (r == *v.cursor && !v.confirm_mode) row_fill(v.row + 5 * i, v.highlight, v.nspans, v.spans);
        text_at(v.col, v.row + 5 * i, v.rows[r].colour & 15, v.rows[r].text, 1);
    }
    draw_marks(v);
    list_view_light(v);
}

int list_view(ListView& v) {
    // A deferred end becomes final on this frame; the parent learns of it through step_leave.
    if (step_end_pending()) return LIST_RUNNING;
    if (step_begin()) {
        wheel_targets_reset();
        if (*v.cursor < 0 || *v.cursor >= v.count) *v.cursor = 0;
        list_view_draw(v);
    }
    if (!wheel_click()) input_poll();
    std_button(v.cmd);
    if (v.special_icon >= 0)
        icon_button(v.special_x / CELL_W, v.special_y / CELL_H, hit_box32(v.special_x, v.special_y) ? 1 : 0, v.special_icon);
    bool over_ok = v.confirm_mode && hit_box32(47 * CELL_W, 70 * CELL_H);
    bool over_cancel = v.confirm_mode && hit_box32(52 * CELL_W, 70 * CELL_H);
    if (v.confirm_mode) {
        icon_button(47, 70, over_ok ? 1 : 0, 82);
        icon_button(52, 70, over_cancel ? 1 : 0, 83);
        // A left click on the cancel icon is turned into a right click, so the cancel path below
        // serves it.
        if (over_cancel && mouse_buttons == 1) mouse_buttons = 2;
    }
    if (mouse_buttons & 2) {
        click_reset();
        mouse_buttons = 0;
        step_end();
        return LIST_CANCELLED;
    }
    if (v.frame_hook) {
        int h = v.frame_hook(v);
        if (h != LIST_RUNNING) {
            step_end();
            return h;
        }
    }
    // The header is called every frame so it can light itself. Only a left click on a header
    // redraws the rows, and that chooses nothing.
    if (v.type == 2 && v.header && v.header(mouse_x, mouse_y, mouse_buttons == 1) && mouse_buttons == 1) {
        click_reset();
        mouse_buttons = 0;
        list_view_draw(v);
        return LIST_RUNNING;
    }
    // From here on, only a lone left click goes further, and it is consumed before the hit tests.
    if (mouse_buttons != 1) return LIST_RUNNING;
    click_reset();
    mouse_buttons = 0;
    if (over_ok) {
        if (*v.cursor >= 0 && *v.cursor < v.count) v.rows[*v.cursor].colour = 2;
        step_end();
        return LIST_CHOSEN;
    }
    if (v.special_icon >= 0 && hit_box32(v.special_x, v.special_y)) {
        step_end();
        return LIST_SPECIAL;
    }
    if (marks_down(v) && over_mark(v, v.col2)) {
        int n = group_len(v, *v.top, 1);
        *v.top += n;
        // Moving down by a group can overshoot, so the window is pulled back to end at the last
        // row. With 30 rows, 10 visible and top 15, a move of 10 gives top 20. A cursor left above
        // the window moves to its top row.
        if (*v.top + v.visible > v.count) *v.top = v.count > v.visible ? v.count - v.visible : 0;
        if (*v.cursor < *v.top) *v.cursor = *v.top;
        list_view_draw(v);
        return LIST_RUNNING;
    }
    if (marks_up(v) && over_mark(v, v.col2 + 10)) {
        // The group just above the window is counted backwards from top - 1. A cursor left below
        // the window moves to its last row.
        int n = group_len(v, *v.top - 1, -1);
        *v.top = *v.top > n ? *v.top - n : 0;
        if (*v.cursor >= *v.top + v.visible) *v.cursor = *v.top + v.visible - 1;
        list_view_draw(v);
        return LIST_RUNNING;
    }
    int r = row_at(v, mouse_x, mouse_y);
    if (r < 0 && province_list(v)) {
        // A castle on the province map: its first row, the window moved by castle groups.
        int i = first_row_of(v, siro_at(mouse_x, mouse_y));
        if (i < 0) return LIST_RUNNING;
        *v.cursor = i;
        // A row above the window restarts the window at the top, then whole groups are skipped
        // until the row is visible.
        if (i < *v.top) *v.top = 0;
        while (i >= *v.top + v.visible) *v.top += group_len(v, *v.top, 1);
        list_view_draw(v);
        return LIST_RUNNING;
    }
    if (r < 0) return LIST_RUNNING;
    // Viewing lists ignore dark rows; a chosen row is marked 2.
    if (v.cmd >= 16 && !v.dark_rows_chosen && (v.rows[r].colour & 15) > 7) return LIST_RUNNING;
    *v.cursor = r;
    list_view_draw(v);
    if (v.confirm_mode) return LIST_RUNNING;
    step_end();
    return LIST_CHOSEN;
}
