// Drawing vocabulary of the art generator's pictures: lettering through Pango and the recurring
// scene elements (mountains, waves, castles, figures, banners, fire, ships).
#pragma once
#include <cairo.h>
#include <cstdint>

#include "tools/common/draw.h"

namespace art {

namespace pal = common::pal;

using common::FONT_BRUSH;
using common::FONT_GYOUSHO;
using common::FONT_KOUZAN_T;
using common::FONT_MINCHO;
using common::fill_rect;
using common::gradient_stop;
using common::mix;
using common::rgb;
using common::vgradient;

// Warns on stderr about every family the art uses that fontconfig does not have (Pango would silently
// draw with another font, and the pictures would differ from other builds).
void fonts_check();

// Small deterministic generator for textures and scatter (the same on every build).
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t next() { s = s * 1103515245u + 12345u; return (s >> 8) & 0xFFFFFF; }
    double uni() { return next() / double(0x1000000); }
    double range(double a, double b) { return a + (b - a) * uni(); }
};

// Lettering: `align` 0 left, 0.5 centre, 1 right of x; y is the top of the line box. Answers the
// width drawn. `weight_px` is the pixel size of the font.
double text(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y,
            uint32_t c, double align = 0.0, bool bold = false);
// A single character whose drawn strokes (not its line box) are centred on (cx, cy); `thicken`
// widens every stroke by that many pixels (a brush character stays legible when drawn tiny).
void glyph_centred(cairo_t* cr, const char* utf8, const char* family, double px, double cx, double cy,
                   uint32_t c, double thicken = 0.0);
// Upright column, one character every `step` pixels, centred on x.
void text_column(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y,
                 double step, uint32_t c);
// Lettering with a soft outline for use over busy pictures.
void text_outlined(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y,
                   uint32_t fill, uint32_t edge, double edge_w, double align = 0.0);

// Washi: a fibrous paper tone over the rectangle.
void washi(cairo_t* cr, double x, double y, double w, double h, uint32_t base, uint32_t seed);
// Layered ridge line filled downward to `bottom`.
void ridge(cairo_t* cr, double x0, double x1, double base, double amp, double bottom, uint32_t c,
           uint32_t seed, double roughness = 1.0);
void mount_fuji(cairo_t* cr, double cx, double base, double w, double h, uint32_t body, uint32_t snow);
// Rows of stylised waves (seigaiha arcs) filling the rectangle.
void seigaiha(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t sea,
              uint32_t line);
void wave_crest(cairo_t* cr, double x, double y, double s, uint32_t body, uint32_t foam);
// A keep (tenshu) on a stone base; cx and base_y its foot, s the scale (1 = about 60 px high).
void castle(cairo_t* cr, double cx, double base_y, double s, uint32_t wall, uint32_t roof,
            uint32_t stone = pal::STONE);
void pine(cairo_t* cr, double x, double y, double s, uint32_t c);
void cloud_band(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double alpha);
// Standing figure silhouette: kind 0 foot soldier with spear, 1 samurai (helmet), 2 peasant
// (straw hat), 3 courtier (tall hat), 4 monk (hood). dir +1 faces right, -1 left.
void figure(cairo_t* cr, double x, double foot_y, double h, uint32_t c, int kind, int dir = 1);
// Kneeling figure in profile facing dir.
void kneeling(cairo_t* cr, double x, double foot_y, double h, uint32_t body, uint32_t accent, int dir,
              int kind);
// Nobori banner on a pole.
void banner(cairo_t* cr, double x, double foot_y, double h, uint32_t cloth, uint32_t mark, int dir = 1);
void flames(cairo_t* cr, double cx, double base, double w, double h, uint32_t seed);
void smoke(cairo_t* cr, double cx, double base, double w, double h, uint32_t seed, uint32_t c);
void rain(cairo_t* cr, double x, double y, double w, double h, uint32_t seed, uint32_t c, double alpha,
          int drops);
void snowfall(cairo_t* cr, double x, double y, double w, double h, uint32_t seed, int flakes);
// A foreign carrack: hull centre x, waterline y, scale s (1 = about 90 px long).
void carrack(cairo_t* cr, double x, double water, double s);
// A small Japanese boat with a square sail.
void sailboat(cairo_t* cr, double x, double water, double s, uint32_t sail);
void sun_disc(cairo_t* cr, double x, double y, double r, uint32_t c);
void rice_field(cairo_t* cr, double x, double y, double w, double h, uint32_t c, uint32_t line, bool ripe);
void house_roof(cairo_t* cr, double x, double base, double w, double h, uint32_t roof, uint32_t wall);
void frame_line(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double lw);

}  // namespace art
