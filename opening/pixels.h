// 16-bit pixel arithmetic of the opening (0RRRRRGGGGGBBBBB): levels run from 0 to 16 in
// sixteenths on each 5-bit channel. Every operation works on a rectangle, row by row.
#pragma once
#include <cstddef>
#include <cstdint>

// A picture in memory seen row by row: row(y) = top + y * step (step < 0 for bottom-up).
struct View {
    uint16_t* top = nullptr;
    ptrdiff_t step = 0;
    int w = 0, h = 0;
    uint16_t* row(int y) const { return top + y * step; }
};

constexpr int kScreenW = 640;
constexpr int kScreenH = 400;

// A 640 x 400 frame buffer, bottom-up as the device-independent bitmaps are: pixel (x, y) is at
// index (399 - y) * 640 + x.
struct Frame {
    uint16_t px[kScreenW * kScreenH] = {};
    View view() { return View{px + (kScreenH - 1) * kScreenW, -kScreenW, kScreenW, kScreenH}; }
    uint16_t at(int x, int y) const { return px[(kScreenH - 1 - y) * kScreenW + x]; }
};

// The sum of v >> 1, v >> 2, v >> 3, v >> 4 on every channel for the bits 8, 4, 2, 1 of level.
inline uint16_t level_terms(uint16_t p, int level)
{
    unsigned v = p, s = 0;
    if (level & 8) s += (v >> 1) & 0x3DEF;
    if (level & 4) s += (v >> 2) & 0x1CE7;
    if (level & 2) s += (v >> 3) & 0x0C63;
    if (level & 1) s += (v >> 4) & 0x0421;
    return static_cast<uint16_t>(s);
}

// Pixel rules (one pixel; the rectangle operations apply them).
uint16_t px_bright(uint16_t src, int level);                  // level 0..16
uint16_t px_fade(uint16_t src, uint16_t dst, int level);      // level 1..15; else dst
uint16_t px_mask_copy(uint16_t pic, uint16_t mask, uint16_t dst);
uint16_t px_mask_fade(uint16_t pic, uint16_t mask, uint16_t dst, int level);
uint16_t px_shade(uint16_t shade, uint16_t dst, int level);   // 1..15 darken, >= 16 AND

void fill_black(View dst);
void op_copy(View dst, int dx, int dy, View src, int sx, int sy, int w, int h);
void op_bright(View dst, int dx, int dy, View src, int sx, int sy, int w, int h, int level);
void op_fade(View dst, int dx, int dy, View src, int sx, int sy, int w, int h, int level);
// A figure: picture and mask of the same size (the mask black where the figure covers).
void op_mask_copy(View dst, int dx, int dy, View pic, View mask, int sx, int sy, int w, int h);
void op_mask_fade(View dst, int dx, int dy, View pic, View mask, int sx, int sy, int w, int h, int level);
void op_shade(View dst, int dx, int dy, View shade, int sx, int sy, int w, int h, int level);
// Copies of a w x h tile over the whole of dst, the first tile's corner at (x, y), x, y <= 0.
void tile_fill(View dst, View tile, int x, int y);
// The picture where x + y <= n (from_right: (w - 1 - x) + y <= n), dst elsewhere.
void wipe_diagonal(View dst, View pic, int n, bool from_right);
