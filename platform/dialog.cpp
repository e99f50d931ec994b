/*
 * A modal message box painted straight onto the shown page. dialog_open wraps the text into at
 * most eight lines, saves the shown page's pixels, lays out and draws the box, and logs the title
 * and text. Each dialog_frame polls the mouse and watches for a left press and release over one
 * button, or a right click; when either gives an answer it closes the box and records that answer.
 * dialog_close copies the saved pixels back. All state is module-wide, so opening a box first
 * closes any box already open.
 */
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

// Washi paper, sumi ink and an indigo title bar; a pressed button turns vermilion.
constexpr uint32_t kInk = DIALOG_INK;
constexpr uint32_t kShadow = 0x000000;
constexpr uint32_t kPaper = DIALOG_PAPER;
constexpr uint32_t kTitle = DIALOG_TITLE;
constexpr uint32_t kButton = DIALOG_BUTTON;
constexpr uint32_t kPressed = DIALOG_PRESSED;
constexpr int kTextBlack = 0;
constexpr int kTextWhite = 7;

constexpr int kMaxLines = 8;
constexpr int kLineH = 20;
constexpr int kTitleH = 22;
constexpr int kButtonW = 96;
constexpr int kButtonH = 24;
constexpr int kButtonGap = 24;
constexpr int kShadowOff = 4;

struct Button {
    int x0, y0, x1, y1;
    bool present;
};

bool g_open;
int g_buttons;
char g_title[128];
char g_lines[kMaxLines][160];
int g_line_count;
int g_x0, g_y0, g_x1, g_y1;   // the box (without its shadow)
Button g_button[3];           // indexed by DialogAnswer
int g_armed;                  // the button pressed and not yet released, 0 none
bool g_right_armed;
bool g_wait_release;          // a button was already down when the box opened
// The button drawn pressed, 0 for none; draw_box resets it to 0 because it repaints both buttons
// released.
int g_drawn_pressed = -1;
int g_answer = DIALOG_RUNNING;
// A copy of the page shown at open. g_saved_page keeps that page's number so the restore reaches
// the same page.
uint32_t g_saved[PAGE_W * PAGE_H];
int g_saved_page;

uint32_t* shown() { return page_pixels(g_saved_page); }

}  // namespace

// Half-open rectangle [x0, x1) x [y0, y1), clipped to the page; an empty or fully clipped
// rectangle paints nothing but still marks the screen changed.
void dialog_paint_fill(int x0, int y0, int x1, int y1, uint32_t c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, PAGE_W);
    y1 = std::min(y1, PAGE_H);
    uint32_t* px = page_pixels(shown_page_get());
    if (!px) return;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) px[y * PAGE_W + x] = c;
    screen_changed_set();
}

// Four one-pixel strips along the inside of the rectangle's edges.
void dialog_paint_frame(int x0, int y0, int x1, int y1, uint32_t c) {
    dialog_paint_fill(x0, y0, x1, y0 + 1, c);
    dialog_paint_fill(x0, y1 - 1, x1, y1, c);
    dialog_paint_fill(x0, y0, x0 + 1, y1, c);
    dialog_paint_fill(x1 - 1, y0, x1, y1, c);
}

// Text goes through the draw page: point it at the shown page for the moment.
void dialog_paint_text(const char* s, int x, int y, int colour) {
    int draw = draw_page_get();
    int show = shown_page_get();
    // Put the draw page back afterwards, so the caller's own drawing still goes to its page.
    if (draw != show) page_select(show, show);
    text_px(s, x, y, colour);
    if (draw != show) page_select(show, draw);
}

void dialog_paint_button(int x0, int y0, int x1, int y1, const char* label, bool pressed) {
    dialog_paint_fill(x0, y0, x1, y1, pressed ? kPressed : kButton);
    dialog_paint_frame(x0, y0, x1, y1, kInk);
    if (!pressed) dialog_paint_fill(x0 + 1, y1 - 2, x1 - 1, y1 - 1, 0xA89E86);  // a little depth
    int w = text_width_px(label);
    // Centred for 16-pixel-high text: a 24-pixel button puts the label 4 rows below its top.
    dialog_paint_text(label, (x0 + x1 - w) / 2, y0 + (y1 - y0 - 16) / 2, pressed ? kTextWhite : kTextBlack);
}

// Returns the first row below the title bar; for y0 = 100 that is 100 + 2 + 22 = 124.
int dialog_paint_box(int x0, int y0, int x1, int y1, const char* title) {
    dialog_paint_fill(x0 + kShadowOff, y0 + kShadowOff, x1 + kShadowOff, y1 + kShadowOff, kShadow);
    dialog_paint_fill(x0, y0, x1, y1, kPaper);
    dialog_paint_frame(x0, y0, x1, y1, kInk);
    dialog_paint_frame(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kInk);
    dialog_paint_fill(x0 + 2, y0 + 2, x1 - 2, y0 + 2 + kTitleH, kTitle);
    dialog_paint_text(title, x0 + 10, y0 + 2 + (kTitleH - 16) / 2, kTextWhite);
    return y0 + 2 + kTitleH;
}

namespace {

void draw_button(int which, bool pressed) {
    const Button& b = g_button[which];
    if (!b.present) return;
    dialog_paint_button(b.x0, b.y0, b.x1, b.y1, which == DIALOG_OK ? "OK" : sj("キャンセル"), pressed);
}

void draw_box() {
    // A 14-row margin under the title bar, matching the one in layout's height.
    int top = dialog_paint_box(g_x0, g_y0, g_x1, g_y1, g_title) + 14;
    for (int i = 0; i < g_line_count; ++i) {
        int w = text_width_px(g_lines[i]);
        dialog_paint_text(g_lines[i], (g_x0 + g_x1 - w) / 2, top + i * kLineH, kTextBlack);
    }
    draw_button(DIALOG_OK, false);
    draw_button(DIALOG_CANCEL, false);
    g_drawn_pressed = 0;
    screen_changed_set();
}

// Width is the widest of title + 20, the lines and the buttons, plus 64, clamped to
// 272..PAGE_W-16. For example, one 200-pixel line in an OK box gives max(200, 96) + 64 = 264,
// raised to 272. Height is 94 + 20 per line, so 114 for one line.
void layout() {
    int text_w = text_width_px(g_title) + 20;
    for (int i = 0; i < g_line_count; ++i) text_w = std::max(text_w, text_width_px(g_lines[i]));
    int buttons_w = g_buttons == DIALOG_OK_CANCEL ? 2 * kButtonW + kButtonGap : kButtonW;
    int w = std::clamp(std::max(text_w, buttons_w) + 64, 272, PAGE_W - 16);
    int h = 2 + kTitleH + 14 + g_line_count * kLineH + 14 + kButtonH + 16 + 2;
    g_x0 = (PAGE_W - w) / 2;
    // The top stays at least 4 rows down, and the bottom is capped at PAGE_H - 8, so the buttons
    // stay on the page.
    g_y0 = std::max(4, (PAGE_H - h) / 2);
    g_x1 = g_x0 + w;
    g_y1 = std::min(PAGE_H - 8, g_y0 + h);
    // Buttons sit 18 rows above the box's bottom edge and are centred on the page, as is the box.
    int by = g_y1 - 2 - 16 - kButtonH;
    int bx = (PAGE_W - buttons_w) / 2;
    g_button[DIALOG_OK] = {bx, by, bx + kButtonW, by + kButtonH, true};
    if (g_buttons == DIALOG_OK_CANCEL) {
        bx += kButtonW + kButtonGap;
        g_button[DIALOG_CANCEL] = {bx, by, bx + kButtonW, by + kButtonH, true};
    } else {
        g_button[DIALOG_CANCEL] = {0, 0, 0, 0, false};
    }
}

// Returns 0 when no button is under the point; g_armed uses 0 for none as well.
int button_under(int x, int y) {
    for (int b = DIALOG_OK; b <= DIALOG_CANCEL; ++b)
        if (g_button[b].present && x >= g_button[b].x0 && x < g_button[b].x1 && y >= g_button[b].y0 &&
            y < g_button[b].y1)
            return b;
    return 0;
}

// Shift-JIS lead-byte ranges: such a byte and the one after it form one character.
bool lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes of the next line of a text: up to the line break at `len`, but no wider than the
// widest box leaves room for, broken between characters; a closing mark (。、) stays on
// its line.
size_t wrap_length(const char* s, size_t len) {
    constexpr int kTextMaxW = PAGE_W - 16 - 64;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    size_t i = 0;
    int w = 0;
    while (i < len) {
        // A lead byte at the very end counts as a single byte, so a line never reaches past len.
        size_t n = lead_byte(u[i]) && i + 1 < len ? 2 : 1;
        bool closing = n == 2 && u[i] == 0x81 && (u[i + 1] == 0x42 || u[i + 1] == 0x41);
        // Each byte is 8 pixels wide. i > 0 keeps at least one character per line, so the loop
        // always advances; the closing marks may run past the width instead of starting a line.
        if (w + 8 * (int)n > kTextMaxW && i > 0 && !closing) break;
        w += 8 * (int)n;
        i += n;
    }
    return i;
}

void restore_beneath() {
    std::memcpy(shown(), g_saved, sizeof g_saved);
    screen_changed_set();
}

}  // namespace

void dialog_open(const char* title, const char* text, int buttons) {
    if (g_open) dialog_close();
    g_buttons = buttons == DIALOG_OK_CANCEL ? DIALOG_OK_CANCEL : DIALOG_OK_ONLY;
    std::snprintf(g_title, sizeof g_title, "%s", title ? title : "");
    g_line_count = 0;
    const char* s = text ? text : "";
    while (g_line_count < kMaxLines) {
        size_t len = wrap_length(s, std::strcspn(s, "\r\n"));
        // Text that does not fit the 160-byte line buffer is cut off, but s still moves past the
        // whole wrapped line.
        size_t keep = std::min(len, sizeof g_lines[0] - 1);
        std::memcpy(g_lines[g_line_count], s, keep);
        g_lines[g_line_count][keep] = 0;
        ++g_line_count;
        s += len;
        // A space at a wrap point is dropped, and CR LF counts as one break; any lines after the
        // eighth are lost.
        if (*s == ' ') ++s;
        if (*s == '\r') ++s;
        if (*s == '\n') ++s;
        if (!*s) break;
    }
    g_saved_page = shown_page_get();
    // With no pixels for the shown page, the box does not open and g_open stays false.
    if (!page_pixels(g_saved_page)) return;
    std::memcpy(g_saved, shown(), sizeof g_saved);
    layout();
    g_open = true;
    g_answer = DIALOG_RUNNING;
    g_armed = 0;
    g_right_armed = false;
    input_poll();
    // Buttons already held down must be released first, so the click that opened the box cannot
    // answer it.
    g_wait_release = mouse_buttons != 0;
    draw_box();
    char line[1024];
    // The log gets the title and text on one line, with breaks turned into spaces and cut off at
    // 1023 bytes.
    std::snprintf(line, sizeof line, "%s %s", g_title, text ? text : "");
    for (char* p = line; *p; ++p)
        if (*p == '\r' || *p == '\n') *p = ' ';
    log_line(line);
}

bool dialog_is_open() { return g_open; }

int dialog_answer() { return g_answer; }

int dialog_frame() {
    // Called with no box open, it reports Cancel.
    if (!g_open) return DIALOG_CANCEL;
    input_poll();
    int buttons = mouse_buttons;
    if (g_wait_release) {
        if (buttons == 0) g_wait_release = false;
        return DIALOG_RUNNING;
    }
    int over = button_under(mouse_x, mouse_y);
    int answer = DIALOG_RUNNING;
    // A left press arms a button only if it starts over one. The release answers only over that
    // same button; releasing elsewhere disarms it.
    if (buttons & 1) {
        if (!g_armed && over) g_armed = over;
    } else if (g_armed) {
        if (over == g_armed) answer = g_armed;
        g_armed = 0;
    }
    // A right press and release answers Cancel, or OK when OK is the only button.
    if (buttons & 2) {
        g_right_armed = true;
    } else if (g_right_armed) {
        g_right_armed = false;
        answer = g_buttons == DIALOG_OK_CANCEL ? DIALOG_CANCEL : DIALOG_OK;
    }
    if (answer != DIALOG_RUNNING) {
        // The box is closed before the answer is stored, so dialog_answer reads the result once
        // the page is restored.
        dialog_close();
        g_answer = answer;
        return answer;
    }
    // The button is drawn pressed only while it is armed and the pointer is over it, and only a
    // change is redrawn.
    int pressed = (g_armed && over == g_armed) ? g_armed : 0;
    if (pressed != g_drawn_pressed) {
        if (g_drawn_pressed) draw_button(g_drawn_pressed, false);
        if (pressed) draw_button(pressed, true);
        g_drawn_pressed = pressed;
        screen_changed_set();
    }
    return DIALOG_RUNNING;
}

void dialog_close() {
    if (!g_open) return;
    g_open = false;
    restore_beneath();
}

// Gives the rectangles from the last layout, even after the box has closed; Cancel is false when
// the box had no Cancel button.
bool dialog_button_rect(int which, int* x0, int* y0, int* x1, int* y1) {
    if (which != DIALOG_OK && which != DIALOG_CANCEL) return false;
    const Button& b = g_button[which];
    if (!b.present) return false;
    *x0 = b.x0;
    *y0 = b.y0;
    *x1 = b.x1;
    *y1 = b.y1;
    return true;
}
