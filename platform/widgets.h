// The screen vocabulary: a grid of 8 x 4 pixel cells, boxes, textured panels, text lists,
// icon buttons with a redraw cache, the fixed corner buttons, gauges and page copies.
#pragma once
#include <cstdint>

constexpr int CELL_W = 8;
constexpr int CELL_H = 4;

// Picture position code: y * 80 + x / 8.
constexpr int cell_pos(int x, int y) { return y * 80 + x / 8; }

// One row of a text list: a colour (and state) byte and the text.
struct ListItem {
    uint8_t colour;
    char text[79];
};
static_assert(sizeof(ListItem) == 80);

// A column range (col0..col1) blanked before a list row is written.
struct ListSpan {
    int32_t col0, col1;
};

void text_at(int col, int row, int colour, const char* text, int mode);
void fill_px(int x0, int y0, int x1, int y1, int colour);
void fill_cells(int col0, int row0, int col1, int row1, int colour);
void line_px(int x0, int y0, int x1, int y1, int colour);
void box_cells(int col0, int row0, int col1, int row1, int colour);
void frame_cells(int col0, int row0, int col1, int row1, int colour);
void tile_fill_cells(int col0, int row0, int col1, int row1, int pattern);
void panel_cells(int col0, int row0, int col1, int row1, int pattern);
void clear_screen();
void list_rows(int col, int row, int count, const ListItem* items, int nspans, const ListSpan* spans);
void row_fill(int row, int colour, int nspans, const ListSpan* spans);

// Icon buttons: drawn only when the state or icon at that cell changed since the last
// step_end (unless icon_cache_keep holds the cache across it). Answer true when drawn.
bool icon_button(int col, int row, int state, int icon);
bool icon_draw_cached(int col, int row, int state, int icon);
void icon_cache_clear();
void icon_cache_touch();
extern bool icon_cache_keep;

// The fixed corner buttons; a left click on a highlighted one becomes a right click.
void std_button(int kind);
// The phase's fresh mark, handed down by its owner: the byte it keeps it in. While it reads
// 1 (a phase just begun) the corner button 15 is not drawn; unbound, it reads 0.
void std_button_fresh_bind(const uint8_t* fresh);
extern uint16_t std_button_alt;
// Where a corner button kind sits (pixels); false for kinds that are not drawn.
bool std_button_place(int kind, int* x, int* y, int* icon);

// The game's one way to tell the player about bad data: a box titled "データエラー" with OK.
void error_box(const char* text);

void gauge_bar(int n);
void gauge_pair(int side, int index, int a, int b);

void page_copy();
void page_copy_rect(int x, int y, int left, int top, int right, int bottom);

// Transitions, each a step-machine level (run between step_enter and step_leave).
void dissolve_in();
void panorama_scroll();
void shake_screen();
