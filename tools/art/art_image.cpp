/*
 * Turns a flushed Cairo canvas into the generators' 0x00RRGGBB Image, either laid over a backdrop
 * colour or thresholded against a colour key, and copies rectangles between Images. Both
 * converters read premultiplied pixels through read_px. The keyed path then unpremultiplies each
 * drawn pixel and pushes near-key colours away. fill_holes runs on a keyed result afterwards.
 */
#include "tools/art/art_image.h"

#include <algorithm>
#include <utility>

namespace art {

namespace {

struct Argb { uint32_t a, r, g, b; };

// Reads the native-endian 32-bit word at (x, y) through the stride, in Cairo's ARGB32 layout with
// alpha in the top byte; nothing checks that x and y lie inside the surface.
Argb read_px(cairo_surface_t* s, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    uint32_t v = *reinterpret_cast<const uint32_t*>(data + size_t(y) * stride + size_t(x) * 4);
    return {v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255};
}

// Divides each channel by alpha with rounding, then clamps to 255; p.a must be nonzero, which
// image_keyed ensures. Example: a = 128, r = 64 gives (16320 + 64) / 128 = 128.
uint32_t unpremultiply(const Argb& p) {
    auto ch = [&](uint32_t c) { uint32_t v = (c * 255 + p.a / 2) / p.a; return v > 255 ? 255u : v; };
    return (ch(p.r) << 16) | (ch(p.g) << 8) | ch(p.b);
}

// Within 16 of the key on every channel: would read as a halo of the key colour.
bool near(uint32_t v, uint32_t key) {
    for (int sh : {0, 8, 16}) {
        int d = int((v >> sh) & 255) - int((key >> sh) & 255);
        if (d > 16 || d < -16) return false;
    }
    return true;
}

// Push every channel 28 steps darker (or lighter, for a dark key channel) than the key.
uint32_t away_from(uint32_t v, uint32_t key) {
    uint32_t out = 0;
    for (int sh : {0, 8, 16}) {
        int k = int((key >> sh) & 255), c = int((v >> sh) & 255);
        // Since 28 exceeds near's 16, the result is never near the key again. Example: 0xF0F0F0
        // against white becomes 0xE3E3E3; against 0x0000FF, red and green rise to at least 28 and
        // blue falls to at most 227.
        c = k >= 128 ? std::min(c, k - 28) : std::max(c, k + 28);
        out |= uint32_t(c) << sh;
    }
    return out;
}

}  // namespace

// Each channel is the premultiplied value plus the under channel times (255 - alpha) / 255,
// rounded and clamped, so alpha 0 yields under exactly.
Image image_opaque(const Canvas& c, uint32_t under) {
    // Cairo needs a flush before its image data is read directly.
    cairo_surface_flush(c.surface);
    Image img(c.w, c.h);
    uint32_t ur = (under >> 16) & 255, ug = (under >> 8) & 255, ub = under & 255;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            Argb p = read_px(c.surface, x, y);
            uint32_t inv = 255 - p.a;
            uint32_t r = p.r + (ur * inv + 127) / 255, g = p.g + (ug * inv + 127) / 255,
                     b = p.b + (ub * inv + 127) / 255;
            img.at(x, y) = ((r > 255 ? 255 : r) << 16) | ((g > 255 ? 255 : g) << 8) | (b > 255 ? 255 : b);
        }
    return img;
}

Image image_keyed(const Canvas& c, uint32_t key) {
    cairo_surface_flush(c.surface);
    Image img(c.w, c.h, key);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            Argb p = read_px(c.surface, x, y);
            // Alpha 127 counts as background and 128 as drawn; the skipped pixels keep the value
            // the Image was built with from key, and the threshold keeps unpremultiply from
            // dividing by zero.
            if (p.a < 128) continue;
            uint32_t v = unpremultiply(p);
            if (near(v, key)) v = away_from(v, key);
            img.at(x, y) = v;
        }
    return img;
}

// First marks as outside every key pixel that a four-connected walk from the border reaches, then
// colours the remaining key pixels.
void fill_holes(Image& img, uint32_t key) {
    std::vector<char> outside(img.px.size(), 0);
    std::vector<std::pair<int, int>> stack;
    for (int x = 0; x < img.w; ++x) stack.push_back({x, 0}), stack.push_back({x, img.h - 1});
    for (int y = 0; y < img.h; ++y) stack.push_back({0, y}), stack.push_back({img.w - 1, y});
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked and discarded here when they are off the image.
        if (x < 0 || y < 0 || x >= img.w || y >= img.h) continue;
        size_t i = size_t(y) * img.w + x;
        if (outside[i] || img.px[i] != key) continue;
        outside[i] = 1;
        stack.push_back({x + 1, y});
        stack.push_back({x - 1, y});
        stack.push_back({x, y + 1});
        stack.push_back({x, y - 1});
    }
    // fill holes from their drawn neighbours, repeating until every hole pixel has a colour
    bool changed = true;
    // Passes write in place, so a pixel filled earlier in a scan can feed later ones; every
    // enclosed region borders a drawn pixel, so the loop ends.
    while (changed) {
        changed = false;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                size_t i = size_t(y) * img.w + x;
                if (img.px[i] != key || outside[i]) continue;
                // Tried left, up, right, down; the first drawn neighbour wins.
                const int d[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
                for (auto& o : d) {
                    int nx = x + o[0], ny = y + o[1];
                    if (nx < 0 || ny < 0 || nx >= img.w || ny >= img.h) continue;
                    uint32_t v = img.at(nx, ny);
                    if (v != key) {
                        img.px[i] = v;
                        changed = true;
                        break;
                    }
                }
            }
    }
}

// Negative offsets are allowed; pixels landing outside dst are dropped.
void blit(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            int dx = x + i, dy = y + j;
            if (dx >= 0 && dy >= 0 && dx < dst.w && dy < dst.h) dst.at(dx, dy) = src.at(i, j);
        }
}

// No clipping: the rectangle must lie inside src.
Image crop(const Image& src, int x, int y, int w, int h) {
    Image out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.at(i, j) = src.at(x + i, y + j);
    return out;
}

}  // namespace art
