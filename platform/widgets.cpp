/*
 * Draws the game's screen elements on a grid of 8 x 4 pixel cells: filled and outlined boxes,
 * tiled panels, text lists, icon buttons and gauges, plus copies from the draw page to the shown
 * page and three transitions. Icon buttons pass through a small cache keyed by cell, so an
 * unchanged icon is not redrawn until icon_cache_clear empties the cache. Corner buttons map a
 * kind to a fixed pixel spot and icon, then rewrite a left click made over them. The transitions
 * keep their progress in file statics, reset it when step_begin answers true, and call step_end
 * when done.
 */
#include "platform/widgets.h"

#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool icon_cache_keep = false;
// Nonzero turns corner kind 8 into icon 91, always drawn unpressed; std_button sets it to 2 on a
// left click over that button.
uint16_t std_button_alt = 0;

namespace {

// Sprite definitions of the sheets the widgets draw from.
constexpr int DEF_ICON = 519;
constexpr int DEF_ICON_PRESSED = 615;
constexpr int DEF_TILE = 711;

// The last state and icon drawn at one cell.
struct IconCacheEntry {
    int col, row, state, icon;
};
constexpr int ICON_CACHE_SIZE = 64;
// Only 63 of the 64 entries are filled; once they are, new cells are drawn every time and never
// remembered.
constexpr int ICON_CACHE_USED = 63;
IconCacheEntry g_icons[ICON_CACHE_SIZE];
int g_icon_count = 0;

// True when the icon at this cell must be drawn; remembers what was drawn.
bool icon_cache_lookup(int col, int row, int state, int icon) {
    for (int i = 0; i < g_icon_count; ++i) {
        IconCacheEntry& e = g_icons[i];
        if (e.col == col && e.row == row) {
            if (e.state == state && e.icon == icon) return false;
            e.state = state;
            e.icon = icon;
            return true;
        }
    }
    // A full cache still answers true, so the icon is drawn rather than lost.
    if (g_icon_count >= ICON_CACHE_USED) return true;
    g_icons[g_icon_count++] = {col, row, state, icon};
    return true;
}

void icon_sprite(int col, int row, int state, int icon) {
    // Cells become pixels by CELL_W and CELL_H, e.g. col 46, row 91 is (368, 364); a nonzero state
    // takes the pressed sheet.
    sprite_set(0, (state ? DEF_ICON_PRESSED : DEF_ICON) + icon, col * CELL_W, row * CELL_H);
    sprite_draw(0);
}

// Copies a w x h block from the draw page at (x, y) to the shown page at (dx, dy); nothing happens
// while both pages are one buffer.
void copy_block(int x, int y, int w, int h, int dx, int dy) {
    const uint32_t* src = draw_pixels();
    uint32_t* dst = shown_pixels();
    if (src == dst) return;
    // Keep both rectangles on the page; a copy reaching outside is cut, never wrapped.
    if (x < 0) { dx -= x; w += x; x = 0; }
    if (y < 0) { dy -= y; h += y; y = 0; }
    if (dx < 0) { x -= dx; w += dx; dx = 0; }
    if (dy < 0) { y -= dy; h += dy; dy = 0; }
    // The shifts above move both origins together, e.g. x = -3, w = 10, dx = 5 becomes x = 0, w =
    // 7, dx = 8; the width and height are then cut at whichever rectangle reaches the page edge
    // first.
    if (x + w > PAGE_W) w = PAGE_W - x;
    if (dx + w > PAGE_W) w = PAGE_W - dx;
    if (y + h > PAGE_H) h = PAGE_H - y;
    if (dy + h > PAGE_H) h = PAGE_H - dy;
    if (w <= 0 || h <= 0) return;
    for (int r = 0; r < h; ++r)
        std::memcpy(dst + (dy + r) * PAGE_W + dx, src + (y + r) * PAGE_W + x, sizeof(uint32_t) * (size_t)w);
    screen_changed_set();
}

}  // namespace

void text_at(int col, int row, int colour, const char* text, int mode) {
    if (mode == 1) {
        text_px(text, col * CELL_W, row * CELL_H, colour);
    } else {
        // Any mode but 1 is vertical, with the step per two-byte character taken from it: mode 640
        // gives 16 pixels. vertical_step is global and stays set afterwards.
        vertical_step = mode / 40;
        text_vertical_px(text, col * CELL_W, row * CELL_H, colour);
    }
}

void fill_px(int x0, int y0, int x1, int y1, int colour) {
    screen_changed_set();
    gdi_fill(x0, y0, x1, y1, colour);
}

void fill_cells(int col0, int row0, int col1, int row1, int colour) {
    fill_px(col0 * CELL_W, row0 * CELL_H, col1 * CELL_W, row1 * CELL_H, colour);
}

void line_px(int x0, int y0, int x1, int y1, int colour) {
    screen_changed_set();
    if (x0 == x1 || y0 == y1) {
        gdi_line(x0, y0, x1, y1, colour);
        return;
    }
    // A slanted line stops one pixel short of its end point, as a pen's line does.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Error-term walk that stops on reaching the end point before plotting it: (0,0) to (3,1)
    // plots (0,0), (1,0) and (2,1).
    int err = dx + dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        gdi_line(x, y, x, y, colour);
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void box_cells(int col0, int row0, int col1, int row1, int colour) {
    fill_cells(col0, row0, col1, row1, colour);
    // The colour-0 border runs one pixel outside the top and left and at the first pixel past the
    // bottom and right: cols 1 to 3 give border columns 7 and 24.
    int l = col0 * CELL_W - 1, t = row0 * CELL_H - 1, r = col1 * CELL_W, b = row1 * CELL_H;
    line_px(l, t, r, t, 0);
    line_px(l, b, r, b, 0);
    line_px(l, t, l, b, 0);
    line_px(r, t, r, b, 0);
}

void frame_cells(int col0, int row0, int col1, int row1, int colour) {
    box_cells(col0, row0, col1, row1, colour);
    // Adds a colour-7 edge one further pixel to the right and below the border.
    int t = row0 * CELL_H - 1, l = col0 * CELL_W - 1;
    int r = col1 * CELL_W + 1, b = row1 * CELL_H + 1;
    line_px(r, t, r, b, 7);
    line_px(l, b, r, b, 7);
}

void tile_fill_cells(int col0, int row0, int col1, int row1, int pattern) {
    for (int r = row0; r < row1; ++r)
        for (int c = col0; c < col1; ++c) {
            // Each pattern is a pair of definitions, alternating by column, within one of 4 groups
            // of 36 chosen by row: row 5, col 3, pattern 2 gives 711 + 36 + 4 + 1 = 752.
            sprite_set(0, DEF_TILE + 36 * (r % 4) + 2 * pattern + (c % 2), c * CELL_W, r * CELL_H);
            sprite_draw(0);
        }
}

void panel_cells(int col0, int row0, int col1, int row1, int pattern) {
    tile_fill_cells(col0, row0, col1, row1, pattern);
    line_px(col0 * CELL_W, row0 * CELL_H, col0 * CELL_W, row1 * CELL_H - 1, 7);
    line_px(col0 * CELL_W, row0 * CELL_H, col1 * CELL_W - 1, row0 * CELL_H, 7);
}

// 80 x 100 cells, the whole 640 x 400 page.
void clear_screen() { fill_cells(0, 0, 80, 100, 0); }

void list_rows(int col, int row, int count, const ListItem* items, int nspans, const ListSpan* spans) {
    for (int i = 0; i < count; ++i) {
        // Each item takes 5 cell rows (20 pixels); the spans are blanked before its text is
        // written.
        int r = row + 5 * i;
        for (int s = 0; s < nspans; ++s) fill_cells(spans[s].col0, r, spans[s].col1, r + 5, 0);
        char text[80];
        // The 79 text bytes go into 80, and the last is forced to 0, so a text filling all 79
        // still ends; the colour is cut to its low 4 bits.
        std::memcpy(text, items[i].text, sizeof items[i].text);
        text[79] = 0;
        text_at(col, r, items[i].colour & 15, text, 1);
    }
}

void row_fill(int row, int colour, int nspans, const ListSpan* spans) {
    for (int s = 0; s < nspans; ++s) fill_cells(spans[s].col0, row, spans[s].col1, row + 4, colour);
}

bool icon_button(int col, int row, int state, int icon) {
    if (!icon_cache_lookup(col, row, state, icon)) return false;
    icon_sprite(col, row, state, icon);
    int x = col * CELL_W, y = row * CELL_H;
    // When drawn, colour-0 lines close the icon along its right and bottom edges 32 pixels out.
    line_px(x + 32, y, x + 32, y + 32, 0);
    line_px(x, y + 32, x + 32, y + 32, 0);
    return true;
}

bool icon_draw_cached(int col, int row, int state, int icon) {
    if (!icon_cache_lookup(col, row, state, icon)) return false;
    icon_sprite(col, row, state, icon);
    return true;
}

void icon_cache_clear() {
    if (icon_cache_keep) return;
    g_icon_count = 0;
    // Cell (-1, -1) matches no lookup.
    for (IconCacheEntry& e : g_icons) e = {-1, -1, 0, 0};
}

void icon_cache_touch() {
    for (int i = 0; i < g_icon_count; ++i)
        if (g_icons[i].col == 1 && g_icons[i].row == 91) g_icons[i].state = 2;
}

bool std_button_place(int kind, int* x, int* y, int* icon) {
    // The default spot is (368, 364) and the icon defaults to the kind: kind 15 gives (8, 364)
    // with icon 10.
    int px = 368, py = 364, ic = kind;
    switch (kind) {
        case 0: case 1: case 2: case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 13:
            break;
        case 8: ic = std_button_alt ? 91 : 8; break;
        case 12: px = 424; break;
        case 14: px = 8; break;
        case 15: px = 8; ic = 10; break;
        case 16: ic = 14; break;
        case 28: px = 24; py = 360; break;
        case 74: px = 8; ic = 10; break;
        default: return false;
    }
    *x = px;
    *y = py;
    *icon = ic;
    return true;
}

namespace {
const uint8_t* g_phase_fresh;
}  // namespace

void std_button_fresh_bind(const uint8_t* fresh) { g_phase_fresh = fresh; }

void std_button(int kind) {
    int x, y, icon;
    if (!std_button_place(kind, &x, &y, &icon)) return;
    if (kind == 15 && g_phase_fresh && *g_phase_fresh == 1) return;
    bool over = hit_box32(x, y);
    // This button is always drawn unpressed, and a click marks std_button_alt instead of altering
    // mouse_buttons.
    if (kind == 8 && std_button_alt) {
        // The other-province button keeps a left click a left click.
        if (over && mouse_buttons == 1) std_button_alt = 2;
        icon_button(x / CELL_W, y / CELL_H, 0, icon);
        return;
    }
    icon_button(x / CELL_W, y / CELL_H, over ? 1 : 0, icon);
    // A left click (1) over the button is rewritten to 2.
    if (over && mouse_buttons == 1) mouse_buttons = 2;
}

void error_box(const char* text) {
    dc_release();
    // One box at a time: a second report while one is open goes to stderr only.
    if (dialog_is_open()) {
        std::fprintf(stderr, "%s\n", text);
        return;
    }
    dialog_open(sj("データエラー"), text, DIALOG_OK_ONLY);
}

void gauge_bar(int n) {
    fill_px(248, 272, 448, 288, 0);
    // Two pixels per unit, capped at the 200-pixel bar: n = 60 fills 120.
    if (n > 0) fill_px(248, 272, 248 + (2 * n < 200 ? 2 * n : 200), 288, 2);
}

void gauge_pair(int side, int index, int a, int b) {
    static const int places[3][2] = {{344, 256}, {344, 268}, {344, 280}};
    if (index < 0 || index > 2) return;
    int x = places[index][0], y = places[index][1];
    // Red is twice a and green half of b, each held to 0..104: a = 30, b = 300 give 60 and 104.
    int red = 2 * a < 104 ? 2 * a : 104;
    int green = b / 2 < 104 ? b / 2 : 104;
    if (red < 0) red = 0;
    if (green < 0) green = 0;
    if (side == 0) {
        fill_px(x, y, x + 104, y + 4, 0);
        fill_px(x, y, x + red, y + 4, 2);
        fill_px(x, y + 4, x + 104, y + 8, 0);
        fill_px(x, y + 4, x + green, y + 8, 4);
    } else {
        // This side runs from x - 152 to x - 48 and its bars grow leftwards from x - 48.
        int l = x - 152, r = x - 48;
        fill_px(l, y, r, y + 4, 0);
        fill_px(r - red, y, r, y + 4, 2);
        fill_px(l, y + 4, r, y + 8, 0);
        fill_px(r - green, y + 4, r, y + 8, 4);
    }
}

void page_copy() {
    dc_release();
    if (draw_pixels() == shown_pixels()) return;
    std::memcpy(shown_pixels(), draw_pixels(), sizeof(uint32_t) * PAGE_W * PAGE_H);
    screen_changed_set();
}

void page_copy_rect(int x, int y, int left, int top, int right, int bottom) {
    dc_release();
    copy_block(left, top, right - left, bottom - top, x, y);
}

namespace {
// 32000 strips of 4 x 1 pixels, 160 across and 200 down.
uint16_t g_dissolve_order[32000];
bool g_dissolve_built = false;
int g_dissolve_counter = 0;
int g_panorama_pos = 0;
constexpr int kShakeTable[12] = {2, -2, 2, -2, 2, -2, 2, -2, 2, -2, 0, 0};
constexpr int kShakeAmplitude = 1;
constexpr int kShakeHold = 2;
int g_shake_entry = 0, g_shake_hold = 0;
}  // namespace

void dissolve_in() {
    if (step_end_pending()) return;
    if (step_begin()) {
        // One random order per run of the program: every dissolve looks the same.
        if (!g_dissolve_built) {
            // Starts reversed, then each position swaps with a random one.
            for (int i = 0; i < 32000; ++i) g_dissolve_order[i] = (uint16_t)(31999 - i);
            for (int a = 0; a < 32000; ++a) {
                int b = rand_mod(32000);
                uint16_t t = g_dissolve_order[a];
                g_dissolve_order[a] = g_dissolve_order[b];
                g_dissolve_order[b] = t;
            }
            g_dissolve_built = true;
        }
        g_dissolve_counter = 0;
    }
    if (g_dissolve_counter > 31999) {
        step_end();
        return;
    }
    dc_release();
    // 400 strips per call, so 80 calls; strip n = 321 copies x 4 at rows 2 and 202, the same spot
    // in both halves.
    for (int i = g_dissolve_counter; i < g_dissolve_counter + 400; ++i) {
        int n = g_dissolve_order[i];
        int x = (n % 160) * 4, y = n / 160;
        copy_block(x, y, 4, 1, x, y);
        copy_block(x, y + 200, 4, 1, x, y + 200);
    }
    g_dissolve_counter += 400;
}

void panorama_scroll() {
    if (step_end_pending()) return;
    if (step_begin()) g_panorama_pos = 1;
    dc_release();
    int p = g_panorama_pos;
    // Call p shows top-half columns p..623 from x 8 and the first p bottom-half columns after
    // them, both at y 100; positions 1 to 623 take 623 calls.
    copy_block(p, 0, 624 - p, 200, 8, 100);
    copy_block(0, 200, p, 200, 632 - p, 100);
    if (++g_panorama_pos >= 624) step_end();
}

void shake_screen() {
    if (step_end_pending()) return;
    if (step_begin()) {
        g_shake_entry = 0;
        g_shake_hold = 0;
    }
    screen_changed_set();
    shake_offset = kShakeTable[g_shake_entry] * kShakeAmplitude;
    // Each table entry is shown for three calls, so the shake lasts 36 calls and ends on offset 0.
    if (g_shake_hold < kShakeHold) {
        ++g_shake_hold;
        return;
    }
    if (g_shake_entry >= 11) {
        step_end();
        return;
    }
    g_shake_hold = 0;
    ++g_shake_entry;
}
