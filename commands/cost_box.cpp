/*
 * Draws the cost box of the command screens and runs its two answer levels. cost_box_frame draws
 * three labelled rows and the two icons. cost_confirm writes the values, then runs either the
 * command's general list in confirm mode or yes_no_box as a child, and reduces the answer to
 * COST_OK or COST_CANCELLED. cost_amount lets the player set an amount on a bar with step buttons.
 * State lives in this file's globals and is set in each level's set-up, so only one box can run at
 * a time.
 */
#include "commands/cost_box.h"

#include "commands/command_menu.h"
#include "commands/pick_state.h"
#include "commands/pickers.h"
#include "platform/input.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/list_view.h"
#include "world/command_checks.h"
#include "world/records.h"

#include <cstdio>

namespace {

// The set-up stores -2, which the hover value never takes, so the first call always draws the
// icons.
int g_over = -1;           // hovered icon or button, so that only changes are drawn
int g_result;
unsigned g_amount, g_max, g_unit, g_cp;
uint8_t g_cmd;
int g_cursor, g_top;
ListView g_view;
// Column spans of the confirm list's five columns, from 46 to 79.
const ListSpan kSpans[5] = {{46, 58}, {58, 63}, {63, 68}, {68, 73}, {73, 79}};

// Row i of the box lies 5 cells below row i - 1; only the interior is cleared before the text is
// written.
void box_row(int col, int row, int i, const char* text) {
    fill_cells(col + 1, row + 5 * i + 1, col + 20, row + 5 * i + 5, 0);
    text_at(col + 1, row + 5 * i + 1, 7, text, 1);
}

// CP fills two digits and gold five; the amount row takes the given text as is.
void values(int col, int row, unsigned cp, unsigned gold, const char* amount) {
    char buf[48];
    std::snprintf(buf, sizeof buf, sj("消費CP         %2u"), cp);
    box_row(col, row, 0, buf);
    std::snprintf(buf, sizeof buf, sj("費用        %5u"), gold);
    box_row(col, row, 1, buf);
    std::snprintf(buf, sizeof buf, "%s%s", sj("設定数       "), amount);
    box_row(col, row, 2, buf);
}

// The amount entry sits on the line above the box: the step buttons at col + 1 and col + 4,
// the bar from x = 8 col + 56 to 8 col + 270.
int bar_left(int col) { return 8 * col + 56; }

// Positions here are pixels, with cells 8 wide and 4 high. The bar's row lies 8 to 16 pixels below
// the entry line, and the gold and amount are rewritten in the box, which sits 5 cells lower.
void amount_draw(int col, int row) {
    int y0 = 4 * row + 8, y1 = 4 * row + 16, x0 = bar_left(col);
    fill_px(x0, y0, x0 + COST_BAR_W, y1, 0);
    fill_px(x0, y0, x0 + cost_bar_fill(g_amount, g_max), y1, 2);
    char amount[16], gold[48];
    std::snprintf(amount, sizeof amount, "%5u", g_amount);
    std::snprintf(gold, sizeof gold, sj("費用        %5u"), cost_amount_gold(g_cmd, g_unit, g_amount));
    box_row(col, row + 5, 1, gold);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%s", sj("設定数       "), amount);
    box_row(col, row + 5, 2, buf);
}

void step_buttons(int col, int row, int over) {
    fill_cells(col + 1, row + 2, col + 7, row + 5, 0);
    // The decrease and increase glyphs of the game's own characters (bytes, not text: no
    // catalog has them).
    static const char decrease[] = {'\xEB', '\xB5', 0};
    static const char increase[] = {'\xEB', '\xB6', 0};
    // The hovered step button is drawn in colour 2, the other in 7.
    text_at(col + 1, row + 2, over == 0 ? 2 : 7, decrease, 1);
    text_at(col + 4, row + 2, over == 1 ? 2 : 7, increase, 1);
}

// Converts the cell rectangle to pixels, 8 per column and 4 per row, with the right and bottom
// edges excluded.
bool in_cells(int c0, int r0, int c1, int r1) {
    return mouse_x >= 8 * c0 && mouse_x < 8 * c1 && mouse_y >= 4 * r0 && mouse_y < 4 * r1;
}

}  // namespace

unsigned cost_amount_gold(uint8_t cmd, unsigned unit, unsigned amount) {
    // Building grows faster than the amount, and the integer division truncates. With unit 10,
    // amount 5 costs 10*5*8/8 = 50 and amount 1 costs 40/8 = 5; every other command costs unit
    // times amount.
    if (cmd == CMD_BUILD) return unit * amount * (amount + 3) / 8;
    return unit * amount;
}

unsigned cost_amount_at(unsigned max, int x, int left) {
    if (x < left) x = left;
    // x left of the bar counts as its left end and gives 1. Halfway along gives max / 2 + 1, and
    // the result is capped at max.
    unsigned a = max * (unsigned)(x - left) / COST_BAR_W + 1;
    return a > max ? max : a;
}

int cost_bar_fill(unsigned amount, unsigned max) {
    // A zero max draws nothing rather than dividing by zero; otherwise the fill is proportional
    // and capped at the bar's width.
    if (max == 0) return 0;
    unsigned f = amount * COST_BAR_W / max;
    return (int)(f > COST_BAR_W ? COST_BAR_W : f);
}

void cost_box_frame(int col, int row, int c0, int r0, int, int) {
    for (int i = 0; i < 3; ++i) frame_cells(col, row + 5 * i, col + 20, row + 5 * i + 5, 0);
    box_row(col, row, 0, sj("消費CP"));
    box_row(col, row, 1, sj("費用"));
    box_row(col, row, 2, sj("設定数"));
    icon_button(c0, r0, 0, 84);
    icon_button(c0 + 5, r0, 0, 85);
}

// ask_kind 1 shows the confirmation question and any other value the end-of-game question.
int yes_no_box(int col, int row, int window, int ask_kind) {
    if (step_end_pending()) return COST_RUNNING;
    if (step_begin()) {
        msg_window(window, ask_kind == 1 ? sj("これでよろしいですか？") : sj("ゲームを終了してよろしいですか？"));
        g_over = -2;
    }
    input_poll();
    // The yes icon is at col and the no icon 5 columns right of it, each tested as a 32-pixel box.
    bool yes = hit_box32(8 * col, 4 * row), no = hit_box32(8 * (col + 5), 4 * row);
    int over = yes ? 0 : no ? 1 : -1;
    if (over != g_over) {
        icon_button(col, row, yes ? 1 : 0, 82);
        icon_button(col + 5, row, no ? 1 : 0, 83);
        g_over = over;
    }
    int answer = -1;
    // A right click anywhere cancels. A left click counts only on an icon, with yes answering 0,
    // which cost_confirm turns into COST_OK.
    if (mouse_buttons & 2) answer = COST_CANCELLED;
    else if (mouse_buttons == 1 && (yes || no)) answer = yes ? 0 : COST_CANCELLED;
    if (answer < 0) return COST_RUNNING;
    click_reset();
    // The answering click is cleared, so the level that resumes after this one does not read it
    // again.
    mouse_buttons = 0;
    msg_window(window, " ");
    step_end();
    return answer;
}

int cost_confirm(int col, int row, unsigned cp, unsigned gold, int ok_col, int ok_row, bool with_list, uint8_t cmd) {
    if (step_end_pending()) return COST_RUNNING;
    if (step_begin()) {
        values(col, row, cp, gold, sj("なし"));
        g_result = COST_RUNNING;
        if (with_list) {
            uint8_t k = game.cur_kuni;
            // With a list but no rows for the current province, the confirm cancels in its set-up
            // without showing anything.
            int n = k < KUNI_COUNT ? general_rows(k, pick_rows(), cmd) : 0;
            if (n == 0) {
                step_end();
                return COST_CANCELLED;
            }
            // The list opens at the province's saved cursor and top, moved so that last_chosen
            // stays in view.
            g_cursor = list_cursor[k];
            g_top = list_top[k];
            list_window_fit(&g_cursor, &g_top, last_chosen[k], PICK_VISIBLE, n);
            g_view = ListView{46, 35, &g_top, PICK_VISIBLE, n, &g_cursor, kSpans, 5, 0, pick_rows(),
                              60, 90, cmd, 1, -1, 0, 0, 0};
            g_view.generals = pick_general;
            g_view.confirm_mode = true;
        }
    }
    step_enter();
    int r;
    if (with_list) {
        r = list_view(g_view);
        // A chosen row and a yes both become COST_OK. Any other answer that is not COST_RUNNING
        // ends as COST_CANCELLED below.
        if (r == LIST_CHOSEN) r = COST_OK;
    } else {
        r = yes_no_box(ok_col, ok_row, cmd, 1);
        if (r == 0) r = COST_OK;
    }
    if (r != COST_RUNNING) g_result = r;
    if (!step_leave()) return COST_RUNNING;
    // The list's lit rows are put back to plain before the level ends.
    if (with_list) list_view_unlight(g_view);
    step_end();
    return g_result == COST_OK ? COST_OK : COST_CANCELLED;
}

int cost_amount(int col, int row, unsigned cp, unsigned unit_gold, unsigned max, unsigned* amount, int ok_col,
                int ok_row, uint8_t cmd) {
    if (step_end_pending()) return COST_RUNNING;
    if (step_begin()) {
        g_cmd = cmd;
        g_unit = unit_gold;
        // A max of 0 is treated as 1, so the amount always lies in 1..g_max, and it starts at the
        // maximum.
        g_max = max > 0 ? max : 1;
        g_amount = g_max;
        g_cp = cp;
        char buf[48];
        std::snprintf(buf, sizeof buf, sj("消費CP         %2u"), cp);
        box_row(col, row + 5, 0, buf);
        amount_draw(col, row);
        g_over = -2;
    }
    input_poll();
    // The hover is 0 over the decrease button, 1 over the increase button and -1 elsewhere, and
    // only a change of hover redraws the buttons and icons.
    int over = in_cells(col + 1, row + 2, col + 3, row + 5) ? 0 : in_cells(col + 4, row + 2, col + 6, row + 5) ? 1 : -1;
    if (over != g_over) {
        step_buttons(col, row, over);
        icon_button(ok_col, ok_row, hit_box32(8 * ok_col, 4 * ok_row) ? 1 : 0, 82);
        icon_button(ok_col + 5, ok_row, hit_box32(8 * (ok_col + 5), 4 * ok_row) ? 1 : 0, 83);
        g_over = over;
    }
    // A right click, or a left click on the cancel icon, ends without writing *amount.
    if (mouse_buttons & 2 || (mouse_buttons == 1 && hit_box32(8 * (ok_col + 5), 4 * ok_row))) {
        click_reset();
        mouse_buttons = 0;
        step_end();
        return COST_CANCELLED;
    }
    if (mouse_buttons != 1) return COST_RUNNING;
    click_reset();
    mouse_buttons = 0;
    // Only the OK icon writes the amount out.
    if (hit_box32(8 * ok_col, 4 * ok_row)) {
        *amount = g_amount;
        step_end();
        return COST_OK;
    }
    int left = bar_left(col);
    // A click on the bar sets the amount in proportion to its x. The step buttons move it by one,
    // but never below 1 or above g_max, and any other click changes nothing and redraws nothing.
    if (mouse_x >= left && mouse_x < left + COST_BAR_W && mouse_y >= 4 * row + 8 && mouse_y <= 4 * row + 16)
        g_amount = cost_amount_at(g_max, mouse_x, left);
    else if (over == 0 && g_amount > 1) --g_amount;
    else if (over == 1 && g_amount < g_max) ++g_amount;
    else return COST_RUNNING;
    amount_draw(col, row);
    return COST_RUNNING;
}
