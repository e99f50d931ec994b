/*
 * Draws and drives the developer dialogs: record lists, record viewers and the auto-play year box,
 * held on a stack of at most four. Opening the first dialog copies the shown page into g_beneath.
 * Each full redraw copies it back and paints only the top dialog, so closing the last one leaves
 * the page as it was. dev_dialog_frame turns mouse edges into presses that arm a button and
 * releases that act on it, along with row picks, scroll-bar paging and dragging, wheel scrolling
 * and right-click cancel.
 */
#include "develop/dev_dialogs.h"

#include "develop/dev_commands.h"
#include "develop/record_rows.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/text.h"
#include "runtime/harness.h"
#include "runtime/sjis.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum DialogKind { DLG_LIST, DLG_VIEW, DLG_AUTO };

// A half-open rectangle: x0 and y0 lie inside it, x1 and y1 do not; mx and my give its centre.
struct Rect {
    int x0, y0, x1, y1;
    bool has(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    int mx() const { return (x0 + x1) / 2; }
    int my() const { return (y0 + y1) / 2; }
};

// The state of one dialog; which fields mean anything depends on kind.
struct Dialog {
    int kind;
    int record;       // list and viewer: the record kind
    int index;        // viewer: the record shown
    int cursor, top;  // list
    int year, target; // auto-play
    char message[96]; // auto-play's message line
};

constexpr int kDepth = 4;   // a list, its viewer, the general list a viewer opens, its viewer
Dialog g_stack[kDepth];
int g_depth;
// The shown page as it was before the first dialog opened.
uint32_t g_beneath[PAGE_W * PAGE_H];
// Last call's mouse buttons, compared with the current ones to find presses and releases.
int g_last_buttons;
int g_armed = -1;           // control pressed, acted on at its release
bool g_dragging;
// The distance from the thumb's top to the point where it was grabbed, kept during a drag so the
// thumb does not jump.
int g_drag_grab;

// ---- Layout -------------------------------------------------------------------------------

constexpr int kRows = 16;
constexpr int kRowH = 18;
constexpr int kRowBytes = 72;   // what the list's width holds, in half-width characters
constexpr Rect kListBox{8, 6, 632, 394};
// 16 rows of 18 pixels plus 4 make the rows area span y 56 to 348; the scroll bar beside it has
// the same height.
constexpr Rect kRowsArea{16, 56, 600, 56 + kRows * kRowH + 4};
constexpr Rect kBar{600, 56, 616, 56 + kRows * kRowH + 4};
constexpr int kArrowH = 16;
constexpr int kButtonW = 96, kButtonH = 24;

Rect ok_button(const Rect& box) {
    // Buttons sit 12 pixels above the box's bottom, with OK ending 12 left of centre and Cancel
    // starting 24 right of OK. On the list box, OK spans x 212 to 308 and Cancel 332 to 428, both
    // at y 358 to 382.
    int y = box.y1 - 12 - kButtonH;
    int x = (box.x0 + box.x1) / 2 - kButtonW - 12;
    return {x, y, x + kButtonW, y + kButtonH};
}

Rect cancel_button(const Rect& box) {
    Rect r = ok_button(box);
    return {r.x1 + 24, r.y0, r.x1 + 24 + kButtonW, r.y1};
}

Dialog& top() { return g_stack[g_depth - 1]; }

int list_count(const Dialog& d) { return record_count(d.record); }
int max_top(const Dialog& d) { return std::max(0, list_count(d) - kRows); }

// The track is the bar without its two 16-pixel arrow ends.
Rect track(const Dialog&) { return {kBar.x0, kBar.y0 + kArrowH, kBar.x1, kBar.y1 - kArrowH}; }

Rect thumb(const Dialog& d) {
    Rect t = track(d);
    int len = t.y1 - t.y0;
    int n = list_count(d);
    // The thumb's height is the visible share of the track, with a minimum of 12. With 100 records
    // and the 260-pixel track it is 41, and at top 42 of a max_top of 84 it sits 109 pixels down.
    int h = n > kRows ? std::max(12, len * kRows / n) : len;
    int y = max_top(d) ? t.y0 + (len - h) * d.top / max_top(d) : t.y0;
    return {t.x0, y, t.x1, y + h};
}

Rect view_box(int fields) {
    // The height grows by 28 per field, so five fields give 236 pixels; the box is centred but
    // never placed above y 6.
    int h = 24 + 16 + fields * 28 + 16 + kButtonH + 12 + 4;
    int w = 460;
    int x0 = (PAGE_W - w) / 2, y0 = std::max(6, (PAGE_H - h) / 2);
    return {x0, y0, x0 + w, y0 + h};
}

Rect field_rect(const Rect& box, int i) {
    int y = box.y0 + 24 + 16 + i * 28;
    return {box.x0 + 150, y, box.x1 - 20, y + 22};
}

constexpr Rect kAutoBox{130, 100, 510, 300};
Rect year_button(int i) {   // 0: -10, 1: -1, 2: +1, 3: +10
    int x = kAutoBox.x0 + 60 + i * 68;
    int y = kAutoBox.y0 + 108;
    return {x, y, x + 56, y + 22};
}
Rect year_field() { return {kAutoBox.x0 + 200, kAutoBox.y0 + 70, kAutoBox.x0 + 280, kAutoBox.y0 + 92}; }

// ---- Drawing --------------------------------------------------------------------------------

void sunken(const Rect& r, uint32_t fill) {
    dialog_paint_fill(r.x0, r.y0, r.x1, r.y1, fill);
    dialog_paint_frame(r.x0, r.y0, r.x1, r.y1, DIALOG_INK);
}

void button(const Rect& r, const char* label, int control) {
    // A button is drawn pressed while it is the armed control.
    dialog_paint_button(r.x0, r.y0, r.x1, r.y1, label, g_armed == control);
}

void list_rows_draw(const Dialog& d) {
    sunken(kRowsArea, 0xFFFFFF);
    char row[kRowBytes + 1];
    for (int i = 0; i < kRows; ++i) {
        // Rows past the end of the records are left blank.
        int r = d.top + i;
        if (r >= list_count(d)) break;
        int y = kRowsArea.y0 + 2 + i * kRowH;
        bool lit = r == d.cursor;
        if (lit) dialog_paint_fill(kRowsArea.x0 + 1, y, kRowsArea.x1 - 1, y + kRowH, DIALOG_TITLE);
        record_row(d.record, r, row, sizeof row);
        dialog_paint_text(row, kRowsArea.x0 + 4, y + 1, lit ? 7 : 0);
    }
    // The scroll bar: arrows at both ends, the thumb on its track.
    dialog_paint_fill(kBar.x0, kBar.y0, kBar.x1, kBar.y1, DIALOG_BUTTON);
    dialog_paint_frame(kBar.x0, kBar.y0, kBar.x1, kBar.y1, DIALOG_INK);
    // Each arrow is five strips, each 2 pixels wider than the last, drawn inward from both ends of
    // the bar.
    for (int i = 0; i < 5; ++i) {
        dialog_paint_fill(kBar.x0 + 7 - i, kBar.y0 + 5 + i, kBar.x0 + 9 + i, kBar.y0 + 6 + i, DIALOG_INK);
        dialog_paint_fill(kBar.x0 + 7 - i, kBar.y1 - 6 - i, kBar.x0 + 9 + i, kBar.y1 - 5 - i, DIALOG_INK);
    }
    dialog_paint_frame(kBar.x0, kBar.y0, kBar.x1, kBar.y0 + kArrowH, DIALOG_INK);
    dialog_paint_frame(kBar.x0, kBar.y1 - kArrowH, kBar.x1, kBar.y1, DIALOG_INK);
    Rect t = thumb(d);
    dialog_paint_fill(t.x0 + 2, t.y0 + 1, t.x1 - 2, t.y1 - 1, DIALOG_TITLE);
}

void list_draw(const Dialog& d) {
    int y = dialog_paint_box(kListBox.x0, kListBox.y0, kListBox.x1, kListBox.y1, record_title(d.record));
    dialog_paint_text(record_header(d.record), kRowsArea.x0 + 4, y + 10, 0);
    list_rows_draw(d);
    char count[48];
    // Shows the cursor's index against the record count.
    std::snprintf(count, sizeof count, "%d / %d", d.cursor, list_count(d));
    dialog_paint_text(count, kListBox.x0 + 16, ok_button(kListBox).y0 + 4, 0);
    button(ok_button(kListBox), "OK", DC_OK);
    button(cancel_button(kListBox), sj("ｷｬﾝｾﾙ"), DC_CANCEL);
}

void view_draw(const Dialog& d) {
    ViewField f[VIEW_FIELDS_MAX];
    // viewer_fields fills f and returns the count, which sizes the box; each field draws as an
    // edit box, a button or plain text according to its look.
    int n = viewer_fields(d.record, d.index, f);
    Rect box = view_box(n);
    dialog_paint_box(box.x0, box.y0, box.x1, box.y1, viewer_title(d.record));
    for (int i = 0; i < n; ++i) {
        Rect r = field_rect(box, i);
        dialog_paint_text(f[i].label, box.x0 + 20, r.y0 + 3, 0);
        if (f[i].look == VIEW_EDIT) {
            sunken(r, 0xFFFFFF);
            dialog_paint_text(f[i].value, r.x0 + 6, r.y0 + 3, 0);
        } else if (f[i].look == VIEW_BUTTON) {
            dialog_paint_button(r.x0, r.y0, r.x1, r.y1, f[i].value, g_armed == DC_FIELD0 + i);
        } else {
            dialog_paint_text(f[i].value, r.x0 + 6, r.y0 + 3, 0);
        }
    }
    button(ok_button(box), "OK", DC_OK);
    button(cancel_button(box), sj("ｷｬﾝｾﾙ"), DC_CANCEL);
}

void auto_draw(const Dialog& d) {
    const Rect& b = kAutoBox;
    int y = dialog_paint_box(b.x0, b.y0, b.x1, b.y1, sj("自動処理年度設定"));
    char line[48];
    std::snprintf(line, sizeof line, "%s%d", sj("現在年度："), d.year);
    dialog_paint_text(line, b.x0 + 40, y + 16, 0);
    Rect f = year_field();
    dialog_paint_text(sj("停止目標年度："), b.x0 + 40, f.y0 + 3, 0);
    sunken(f, 0xFFFFFF);
    std::snprintf(line, sizeof line, "%4d", d.target);
    dialog_paint_text(line, f.x0 + 24, f.y0 + 3, 0);
    static const char* const steps[4] = {"-10", "-1", "+1", "+10"};
    for (int i = 0; i < 4; ++i) button(year_button(i), steps[i], DC_YEAR_MINUS10 + i);
    dialog_paint_text(d.message, b.x0 + 20, b.y0 + 140, 10);
    button(ok_button(b), "OK", DC_OK);
    button(cancel_button(b), sj("ｷｬﾝｾﾙ"), DC_CANCEL);
}

void draw_all() {
    uint32_t* px = page_pixels(shown_page_get());
    if (!px) return;
    // The saved page is restored first, so nothing of an earlier top dialog remains.
    std::memcpy(px, g_beneath, sizeof g_beneath);
    screen_changed_set();
    if (!g_depth) return;
    // Only the top dialog is shown: the one it came from is drawn again when it closes.
    const Dialog& d = top();
    if (d.kind == DLG_LIST) list_draw(d);
    else if (d.kind == DLG_VIEW) view_draw(d);
    else auto_draw(d);
}

bool push(const Dialog& d) {
    // The page is saved only for the first dialog. g_last_buttons takes the current buttons so
    // that a button already held when the dialog opens is not read as a new press.
    if (g_depth == 0) {
        uint32_t* px = page_pixels(shown_page_get());
        if (!px) return false;
        std::memcpy(g_beneath, px, sizeof g_beneath);
        g_last_buttons = mouse_buttons;
    }
    // A full stack refuses the dialog and returns false, so nothing is logged.
    if (g_depth >= kDepth) return false;
    g_stack[g_depth++] = d;
    g_armed = -1;
    g_dragging = false;
    draw_all();
    return true;
}

void pop() {
    if (g_depth > 0) --g_depth;
    g_armed = -1;
    g_dragging = false;
    draw_all();
}

void view_open(int record, int index) {
    Dialog d{};
    d.kind = DLG_VIEW;
    d.record = record;
    d.index = index;
    if (push(d)) log_dev_line(viewer_title(record));
}

// ---- Input ----------------------------------------------------------------------------------

int control_at(const Dialog& d, int x, int y) {
    if (d.kind == DLG_LIST) {
        if (ok_button(kListBox).has(x, y)) return DC_OK;
        if (cancel_button(kListBox).has(x, y)) return DC_CANCEL;
        if (!kBar.has(x, y)) return -1;
        if (y < kBar.y0 + kArrowH) return DC_SCROLL_UP;
        if (y >= kBar.y1 - kArrowH) return DC_SCROLL_DOWN;
        return DC_THUMB;
    }
    // The year box has a fixed box; a viewer's box is sized from its field count, and only fields
    // that look like buttons count as controls.
    Rect box = d.kind == DLG_AUTO ? kAutoBox : view_box(0);
    if (d.kind == DLG_VIEW) {
        ViewField f[VIEW_FIELDS_MAX];
        int n = viewer_fields(d.record, d.index, f);
        box = view_box(n);
        for (int i = 0; i < n; ++i)
            if (f[i].look == VIEW_BUTTON && field_rect(box, i).has(x, y)) return DC_FIELD0 + i;
    } else {
        for (int i = 0; i < 4; ++i)
            if (year_button(i).has(x, y)) return DC_YEAR_MINUS10 + i;
    }
    if (ok_button(box).has(x, y)) return DC_OK;
    if (cancel_button(box).has(x, y)) return DC_CANCEL;
    return -1;
}

void scroll_to(Dialog& d, int new_top) {
    new_top = std::clamp(new_top, 0, max_top(d));
    // Only a change redraws, and then only the rows and scroll bar.
    if (new_top == d.top) return;
    d.top = new_top;
    list_rows_draw(d);
}

// Every list opens the chosen record's viewer, the province list too: its viewer is the
// way from a province to its ruler's generals.
void list_ok(Dialog& d) { view_open(d.record, d.cursor); }

void auto_ok(Dialog& d) {
    // A rejected year leaves the dialog open, with auto_play_target_ok's message shown and logged.
    if (!auto_play_target_ok(d.target, d.message, sizeof d.message)) {
        log_dev_line(d.message);
        draw_all();
        return;
    }
    // The year is read before pop, while the dialog is still on top.
    int year = d.target;
    pop();
    dev_auto_play_answer(year);
}

void cancel(Dialog& d) {
    // The kind is read before pop for the same reason.
    bool was_auto = d.kind == DLG_AUTO;
    pop();
    if (was_auto) dev_auto_play_answer(-1);
}

void act(Dialog& d, int control) {
    if (control == DC_CANCEL) return cancel(d);
    if (control == DC_OK) {
        if (d.kind == DLG_LIST) return list_ok(d);
        if (d.kind == DLG_AUTO) return auto_ok(d);
        return pop();
    }
    if (control >= DC_YEAR_MINUS10 && control <= DC_YEAR_PLUS10) {
        static const int steps[4] = {-10, -1, 1, 10};
        // The field keeps any year within reach of the check, wrong ones included.
        d.target = std::clamp(d.target + steps[control - DC_YEAR_MINUS10], 1500, 1700);
        draw_all();
        return;
    }
    // A viewer's field button opens the general list at the field's target; a field without a
    // target just redraws, which unarms it.
    if (control >= DC_FIELD0) {
        ViewField f[VIEW_FIELDS_MAX];
        int n = viewer_fields(d.record, d.index, f);
        int i = control - DC_FIELD0;
        if (i < n && f[i].target >= 0) record_list_open(REC_BUSYO, f[i].target);
        else draw_all();
    }
}

void list_press(Dialog& d, int x, int y) {
    if (kRowsArea.has(x, y) && x < kBar.x0) {
        // The row comes from the y offset: at top 10, y = 58 + 18*3 + 5 lands on row 13.
        int r = d.top + (y - kRowsArea.y0 - 2) / kRowH;
        // A click above the first row, past the last record, or on the current row changes
        // nothing.
        if (y >= kRowsArea.y0 + 2 && r < list_count(d) && r != d.cursor) {
            d.cursor = r;
            draw_all();
        }
        return;
    }
    int c = control_at(d, x, y);
    if (c == DC_SCROLL_UP) return scroll_to(d, d.top - 1);
    if (c == DC_SCROLL_DOWN) return scroll_to(d, d.top + 1);
    if (c == DC_THUMB) {
        Rect t = thumb(d);
        // A click on the track above or below the thumb pages by 16 rows; a click on the thumb
        // starts a drag.
        if (y < t.y0) return scroll_to(d, d.top - kRows);
        if (y >= t.y1) return scroll_to(d, d.top + kRows);
        g_dragging = true;
        g_drag_grab = y - t.y0;
    }
}

void drag(Dialog& d, int y) {
    Rect t = track(d), th = thumb(d);
    // room is how far the thumb can travel, and the position maps to a top with rounding: pos 109
    // of a room of 219 with max_top 84 gives 42.
    int room = (t.y1 - t.y0) - (th.y1 - th.y0);
    if (room <= 0) return;
    int pos = std::clamp(y - g_drag_grab - t.y0, 0, room);
    scroll_to(d, (pos * max_top(d) + room / 2) / room);
}

}  // namespace

void record_list_open(int kind, int cursor) {
    Dialog d{};
    d.kind = DLG_LIST;
    d.record = kind;
    // The cursor is clamped into the list and centred where possible: cursor 50 of 100 records
    // gives top 42, and an empty list gives 0 and 0.
    d.cursor = std::clamp(cursor, 0, std::max(0, record_count(kind) - 1));
    d.top = std::clamp(d.cursor - kRows / 2, 0, std::max(0, record_count(kind) - kRows));
    if (push(d)) log_dev_line(record_title(kind));
}

void auto_play_dialog_open(int current_year) {
    Dialog d{};
    d.kind = DLG_AUTO;
    d.year = current_year;
    // The target starts one year ahead.
    d.target = current_year + 1;
    if (push(d)) log_dev_line(sj("自動処理年度設定"));
}

bool dev_dialog_is_open() { return g_depth > 0; }

void dev_dialog_frame() {
    if (!g_depth) return;
    input_poll();
    Dialog& d = top();
    int buttons = mouse_buttons;
    // Presses and releases are changes in the left button between calls; releasing the right
    // button cancels the top dialog.
    bool pressed = (buttons & 1) && !(g_last_buttons & 1);
    bool released = !(buttons & 1) && (g_last_buttons & 1);
    bool right = !(buttons & 2) && (g_last_buttons & 2);
    g_last_buttons = buttons;
    // The wheel scrolls a list 3 rows per notch, opposite to its sign, and the wheel value is then
    // cleared.
    if (d.kind == DLG_LIST && wheel_value) {
        scroll_to(d, d.top - 3 * wheel_value);
        wheel_value = 0;
    }
    if (right) return cancel(d);
    // During a drag nothing else is read until the left button comes up.
    if (g_dragging) {
        if (buttons & 1) drag(d, mouse_y);
        else g_dragging = false;
        return;
    }
    if (pressed) {
        int c = control_at(d, mouse_x, mouse_y);
        // OK, Cancel and controls numbered from DC_YEAR_MINUS10 upward are armed and act on
        // release; other presses on a list go to list_press.
        if (c == DC_OK || c == DC_CANCEL || (c >= DC_YEAR_MINUS10)) {
            g_armed = c;
            draw_all();
            return;
        }
        if (d.kind == DLG_LIST) list_press(d, mouse_x, mouse_y);
        return;
    }
    if (released && g_armed >= 0) {
        int c = g_armed;
        g_armed = -1;
        // Acts only if the button is released over the armed control; anywhere else the press is
        // dropped and the button drawn up again.
        if (control_at(d, mouse_x, mouse_y) == c) act(d, c);
        else draw_all();
    }
}

// Gives the centre of a control on the top dialog, such as 260, 370 for a list's OK. Returns false
// if that dialog has no such control or no dialog is open.
bool dev_control_spot(int control, int* x, int* y) {
    if (!g_depth) return false;
    const Dialog& d = top();
    Rect r{0, 0, 0, 0};
    if (d.kind == DLG_LIST) {
        if (control == DC_OK) r = ok_button(kListBox);
        else if (control == DC_CANCEL) r = cancel_button(kListBox);
        else if (control == DC_ROW0) r = {kRowsArea.x0, kRowsArea.y0 + 2, kBar.x0, kRowsArea.y0 + 2 + kRowH};
        else if (control == DC_SCROLL_UP) r = {kBar.x0, kBar.y0, kBar.x1, kBar.y0 + kArrowH};
        else if (control == DC_SCROLL_DOWN) r = {kBar.x0, kBar.y1 - kArrowH, kBar.x1, kBar.y1};
        else if (control == DC_THUMB) r = thumb(d);
        else return false;
    } else if (d.kind == DLG_AUTO) {
        if (control == DC_OK) r = ok_button(kAutoBox);
        else if (control == DC_CANCEL) r = cancel_button(kAutoBox);
        else if (control >= DC_YEAR_MINUS10 && control <= DC_YEAR_PLUS10) r = year_button(control - DC_YEAR_MINUS10);
        else return false;
    } else {
        ViewField f[VIEW_FIELDS_MAX];
        int n = viewer_fields(d.record, d.index, f);
        Rect box = view_box(n);
        if (control == DC_OK) r = ok_button(box);
        else if (control == DC_CANCEL) r = cancel_button(box);
        else if (control >= DC_FIELD0 && control - DC_FIELD0 < n) r = field_rect(box, control - DC_FIELD0);
        else return false;
    }
    *x = r.mx();
    *y = r.my();
    return true;
}

// Each reads the top dialog, or gives -1 when none is open or the top one is another kind.
int dev_list_top() { return g_depth && top().kind == DLG_LIST ? top().top : -1; }
int dev_list_cursor() { return g_depth && top().kind == DLG_LIST ? top().cursor : -1; }
int dev_auto_play_target() { return g_depth && top().kind == DLG_AUTO ? top().target : -1; }
