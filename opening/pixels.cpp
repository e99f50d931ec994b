/*
 * Pixel rules and the rectangle operations built on them, for 0RRRRRGGGGGBBBBB pixels. Each op_
 * function hands its arguments to a local walker that clips the rectangle against both views and
 * then applies a per-row or per-pixel function, so rectangles may stick out of either picture.
 * Levels strictly between 0 and 16 go through level_terms, which scales all three channels at
 * once.
 */
#include "opening/pixels.h"

#include <algorithm>
#include <cstring>

uint16_t px_bright(uint16_t src, int level)
{
    if (level >= 16)
        return src;
    // The four terms would give 31 -> 15 + 7 + 3 + 1 = 26, so level 15 subtracts a sixteenth
    // instead, 31 -> 30; the 0x7FFF mask drops the unused top bit.
    if (level == 15)
        return static_cast<uint16_t>((src & 0x7FFF) - ((src >> 4) & 0x0421));
    if (level <= 0)
        return 0;
    return level_terms(src, level);
}

uint16_t px_fade(uint16_t src, uint16_t dst, int level)
{
    if (level <= 0 || level >= 16)
        return dst;
    // Both sides are built from terms, so no channel can carry into its neighbour.
    return static_cast<uint16_t>(level_terms(src, level) + level_terms(dst, 16 - level));
}

// Adds instead of ORs: where the mask is black dst is cleared and the result is pic; where it is
// white the result is dst plus pic.
uint16_t px_mask_copy(uint16_t pic, uint16_t mask, uint16_t dst)
{
    return static_cast<uint16_t>((dst & mask) + pic);
}

uint16_t px_mask_fade(uint16_t pic, uint16_t mask, uint16_t dst, int level)
{
    if (level <= 0)
        return dst;
    // px_fade answers dst at 16, so full level goes to the plain copy instead.
    if (level >= 16)
        return px_mask_copy(pic, mask, dst);
    return static_cast<uint16_t>((dst & mask) + (px_fade(pic, dst, level) & ~mask));
}

uint16_t px_shade(uint16_t shade, uint16_t dst, int level)
{
    if (level <= 0)
        return dst;
    if (level >= 16)
        return dst & shade;
    // Where the shade is black a channel loses level sixteenths of itself, e.g. 16 at level 8
    // becomes 8; where it is white nothing is subtracted.
    return static_cast<uint16_t>(dst - (level_terms(dst, level) & ~shade));
}

namespace {

// Clips a rectangle to both views; false when nothing is left.
bool clip(const View& dst, int& dx, int& dy, const View& src, int& sx, int& sy, int& w, int& h)
{
    // A negative corner cuts the rectangle and shifts the other corner, e.g. sx = -5, w = 100, dx
    // = 10 becomes sx = 0, w = 95, dx = 15.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    w = std::min({w, src.w - sx, dst.w - dx});
    h = std::min({h, src.h - sy, dst.h - dy});
    // A null picture also means nothing to draw.
    return w > 0 && h > 0 && src.top && dst.top;
}

template <class F>
void each_row(View dst, int dx, int dy, View src, int sx, int sy, int w, int h, F f)
{
    if (!clip(dst, dx, dy, src, sx, sy, w, h))
        return;
    for (int y = 0; y < h; ++y)
        f(dst.row(dy + y) + dx, src.row(sy + y) + sx, y, w);
}

}  // namespace

void fill_black(View dst)
{
    // Row by row, since step may be negative; 2 bytes per pixel.
    for (int y = 0; y < dst.h; ++y)
        std::memset(dst.row(y), 0, size_t(dst.w) * 2);
}

void op_copy(View dst, int dx, int dy, View src, int sx, int sy, int w, int h)
{
    each_row(dst, dx, dy, src, sx, sy, w, h,
             [](uint16_t* d, const uint16_t* s, int, int n) { std::memcpy(d, s, size_t(n) * 2); });
}

void op_bright(View dst, int dx, int dy, View src, int sx, int sy, int w, int h, int level)
{
    each_row(dst, dx, dy, src, sx, sy, w, h, [level](uint16_t* d, const uint16_t* s, int, int n) {
        for (int i = 0; i < n; ++i)
            d[i] = px_bright(s[i], level);
    });
}

void op_fade(View dst, int dx, int dy, View src, int sx, int sy, int w, int h, int level)
{
    // Outside 1..15 px_fade answers dst, so the pass would change nothing.
    if (level <= 0 || level >= 16)
        return;
    each_row(dst, dx, dy, src, sx, sy, w, h, [level](uint16_t* d, const uint16_t* s, int, int n) {
        for (int i = 0; i < n; ++i)
            d[i] = px_fade(s[i], d[i], level);
    });
}

namespace {

// A figure's picture and mask walked together over the destination.
template <class F>
void each_figure_row(View dst, int dx, int dy, View pic, View mask, int sx, int sy, int w, int h, F f)
{
    // Only the picture is clipped; if the mask is smaller than the clipped rectangle the figure is
    // not drawn at all.
    if (!clip(dst, dx, dy, pic, sx, sy, w, h) || mask.w < sx + w || mask.h < sy + h)
        return;
    for (int y = 0; y < h; ++y) {
        uint16_t* d = dst.row(dy + y) + dx;
        const uint16_t* p = pic.row(sy + y) + sx;
        const uint16_t* m = mask.row(sy + y) + sx;
        for (int i = 0; i < w; ++i)
            d[i] = f(p[i], m[i], d[i]);
    }
}

}  // namespace

void op_mask_copy(View dst, int dx, int dy, View pic, View mask, int sx, int sy, int w, int h)
{
    each_figure_row(dst, dx, dy, pic, mask, sx, sy, w, h, px_mask_copy);
}

void op_mask_fade(View dst, int dx, int dy, View pic, View mask, int sx, int sy, int w, int h, int level)
{
    if (level <= 0)
        return;
    each_figure_row(dst, dx, dy, pic, mask, sx, sy, w, h,
                    [level](uint16_t p, uint16_t m, uint16_t d) { return px_mask_fade(p, m, d, level); });
}

void op_shade(View dst, int dx, int dy, View shade, int sx, int sy, int w, int h, int level)
{
    if (level <= 0)
        return;
    each_row(dst, dx, dy, shade, sx, sy, w, h, [level](uint16_t* d, const uint16_t* s, int, int n) {
        for (int i = 0; i < n; ++i)
            d[i] = px_shade(s[i], d[i], level);
    });
}

void tile_fill(View dst, View tile, int x, int y)
{
    // A zero size would never advance the loops.
    if (tile.w <= 0 || tile.h <= 0)
        return;
    for (int ty = y; ty < dst.h; ty += tile.h)
        for (int tx = x; tx < dst.w; tx += tile.w)
            op_copy(dst, tx, ty, tile, 0, 0, tile.w, tile.h);
}

void wipe_diagonal(View dst, View pic, int n, bool from_right)
{
    int w = std::min(dst.w, pic.w), h = std::min(dst.h, pic.h);
    // Row y copies the first n - y + 1 columns from the starting edge, capped at w, e.g. n = 10, y
    // = 3 copies columns 0..7.
    for (int y = 0; y < h && y <= n; ++y) {
        int reach = n - y;  // columns (counted from the starting edge) the picture covers
        int count = std::min(reach + 1, w);
        uint16_t* d = dst.row(y);
        const uint16_t* s = pic.row(y);
        if (from_right)
            std::memcpy(d + w - count, s + w - count, size_t(count) * 2);
        else
            std::memcpy(d, s, size_t(count) * 2);
    }
}
