// Drawing vocabulary of the opening's pictures: paper, ink washes, lettering, and the 16-bit
// files the opening player reads.
#pragma once
#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/draw.h"

namespace op {

namespace pal = common::pal;

using common::Canvas;
using common::FONT_BRUSH;
using common::FONT_GYOUSHO;
using common::FONT_KOUZAN_T;
using common::FONT_MINCHO;
using common::FONT_SOSEKI;
using common::fill_rect;
using common::gradient_stop;
using common::mix;
using common::rgb;
using common::utf8_chars;
using common::vgradient;

// Deterministic numbers for scatter and texture.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
    double uni() { return (next() & 0xFFFFFF) / double(0x1000000); }
    double range(double a, double b) { return a + (b - a) * uni(); }
};

// Paper: fibres, blotches and grain over a base tone.
void washi(Canvas& c, uint32_t base, uint64_t seed, double strength = 1.0);
// Fine grain added to the pixels of a rectangle (±amount per channel).
void grain(Canvas& c, int amount, uint64_t seed);

// Lettering; y is the top of the line box, align 0 left, 0.5 centre, 1 right. Answers the width.
double text(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y, uint32_t c,
            double align = 0.0, double alpha = 1.0);
// Text as a path at the current point rules of text() (for outlines and gradients).
void text_path(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y, double align = 0.0);
double text_width(cairo_t* cr, const char* utf8, const char* family, double px);
// A vertical line of characters centred on x, one every `pitch` pixels from y; the marks 、。
// sit in the upper right of their cell as in vertical writing.
void text_column(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y, double pitch,
                 uint32_t c, double alpha = 1.0);

// A ridge line from x0 to x1 around height `base`, filled down to `bottom` with an ink wash
// that fades downward.
void ridge(cairo_t* cr, Rng& rng, double x0, double x1, double base, double amp, double bottom, uint32_t c,
           double alpha_top, double alpha_bottom, double rough = 1.0);
// A horizontal mist band.
void mist(cairo_t* cr, double y, double h, uint32_t c, double alpha);
// A brush stroke along a path of points, width varying, with dry-brush streaks at its end.
void brush_stroke(cairo_t* cr, Rng& rng, const std::vector<double>& xy, double width, uint32_t c, double alpha = 1.0);
// Golden cloud bands of folding screens.
void kasumi(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double alpha);
void sun(cairo_t* cr, double x, double y, double r, uint32_t c, double glow);
void pine(cairo_t* cr, Rng& rng, double x, double y, double s, uint32_t trunk, uint32_t needles, int dir);
// A keep on a stone base: foot at (cx, base_y), about 70 * s pixels high.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;
void castle(cairo_t* cr, double cx, double base_y, double s, uint32_t wall, uint32_t roof, uint32_t stone,
            uint32_t windows = kNoColour);
// Rows of wave arcs.
void seigaiha(cairo_t* cr, double x, double y, double w, double h, double r, double row_h, uint32_t sea,
              uint32_t line, uint32_t deep);
// A nobori banner: pole at x, cloth hanging from top, width w, height h.
void banner(cairo_t* cr, double x, double top, double w, double h, uint32_t cloth, uint32_t edge, double sway);
void boat(cairo_t* cr, double x, double water, double s, uint32_t hull, uint32_t sail);
void mon_tomoe(cairo_t* cr, double cx, double cy, double r, uint32_t c);
void mon_waves(cairo_t* cr, double cx, double cy, double r, uint32_t c);
void mon_bellflower(cairo_t* cr, double cx, double cy, double r, uint32_t c, uint32_t ground);
void seal(cairo_t* cr, double x, double y, double s, const char* glyphs, uint32_t c);
// The home islands as seen on a map: x = (lon - lon0) * k, y = (lat0 - lat) * k * 1.2.
void islands_path(cairo_t* cr, double lon0, double lat0, double k);

// Files the opening player reads: 16-bit uncompressed bitmaps, pixels right after the headers,
// ordered dithering from the canvas' 8-bit channels.
bool write_picture(const std::string& path, Canvas& c, bool dither = true);
// A figure: the canvas' opaque part is the figure, the file holds the picture (black where the
// background shows) above the mask (black where the figure covers, white elsewhere).
bool write_figure(const std::string& path, Canvas& c);
// A shade mask: black where the canvas is painted (alpha above half), white elsewhere.
bool write_mask(const std::string& path, Canvas& c);

}  // namespace op
