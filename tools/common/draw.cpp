/*
 * Implements the shared Cairo helpers: a Canvas owning an ARGB32 surface and its context, colour
 * blending plus source, fill and gradient helpers taking 0xRRGGBB values, a UTF-8 splitter, and
 * the copy of an Image into an RGB24 surface that png_write saves. Every colour helper reads red
 * from bits 16-23, green 8-15 and blue 0-7, and ignores the top byte.
 */
#include "tools/common/draw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace common {

const char* const FONT_BRUSH = "KouzanBrushFont";
const char* const FONT_GYOUSHO = "KouzanBrushFontGyousyo";
const char* const FONT_KOUZAN_T = "AoyagiKouzanFontT";
const char* const FONT_SOSEKI = "AoyagiSosekiFont2";
const char* const FONT_MINCHO = "IPAMincho";

// Only the font map is handed back. Resetting Cairo's static data and finalising fontconfig
// would please a leak checker, but both abort the tool whenever any cached font object is
// still alive, which happens now and then (the build then fails for nothing); the process is
// about to end anyway.
void fonts_release() { pango_cairo_font_map_set_default(nullptr); }

// The surface is made before the context that draws on it, and the destructor frees them in the
// reverse order.
Canvas::Canvas(int w_, int h_) : w(w_), h(h_) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Flushing first puts pending Cairo drawing into the raw bytes; rows are found by the surface's
// stride, which may exceed w * 4.
uint32_t* Canvas::row(int y) {
    cairo_surface_flush(surface);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
}

uint32_t Canvas::pixel(int x, int y) { return row(y)[x]; }

// Each channel is blended and rounded, e.g. mix(0x000000, 0xFFFFFF, 0.5) gives 127.5 per channel,
// rounded to 128, so 0x808080; a t outside 0..1 extrapolates and is clamped to 0..255, and the top
// byte is always zero.
uint32_t mix(uint32_t a, uint32_t b, double t) {
    auto ch = [&](int s) {
        double v = ((a >> s) & 255) * (1 - t) + ((b >> s) & 255) * t;
        return uint32_t(std::lround(std::clamp(v, 0.0, 255.0))) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

void rgb(cairo_t* cr, uint32_t c, double alpha) {
    cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, alpha);
}

void fill_rect(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double alpha) {
    rgb(cr, c, alpha);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void gradient_stop(cairo_pattern_t* p, double at, uint32_t c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, at, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0,
                                      alpha);
}

void vgradient(cairo_t* cr, double x, double y, double w, double h, uint32_t top, uint32_t bottom, double a_top,
               double a_bottom) {
    // The pattern runs vertically from y to y + h, so stop 0 is the top edge and stop 1 the
    // bottom.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    gradient_stop(p, 0, top, a_top);
    gradient_stop(p, 1, bottom, a_bottom);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

std::vector<std::string> utf8_chars(const char* s) {
    std::vector<std::string> out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
        // The lead byte gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
        // else four; e.g. 0xE3 starts a three-byte character.
        int n = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
        out.emplace_back(reinterpret_cast<const char*>(p), n);
        p += n;
    }
    return out;
}

cairo_surface_t* surface_from_image(const Image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.w, img.h);
    // Flush before writing pixels directly and mark the surface dirty afterwards, so Cairo sees
    // the raw writes.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            *reinterpret_cast<uint32_t*>(data + size_t(y) * stride + size_t(x) * 4) = 0xFF000000u | img.at(x, y);
    cairo_surface_mark_dirty(s);
    return s;
}

bool png_write(const std::string& path, const Image& img) {
    std::error_code ec;
    std::filesystem::path p(path);
    // Errors from making the directories go into ec unreported; the result rests only on the PNG
    // write.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    cairo_surface_t* s = surface_from_image(img);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace common
