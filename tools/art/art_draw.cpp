/*
 * Draws the art generator's recurring picture elements onto a caller's cairo context: Pango
 * lettering, and painted scenery such as paper texture, ridges, waves, castles, figures, fire,
 * weather and ships. Each text routine builds a fresh unhinted layout, measures it, positions it
 * and releases it. Textures and scatter come from the seeded Rng, so the same seed always gives
 * the same picture. Routines that clip or transform wrap that in save/restore. Others leave
 * colour, line width and cap set on the context, so callers should set their own before drawing.
 */
#include "tools/art/art_draw.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <string>

namespace art {

// Compares each of the four family names exactly (strcmp) against the families of Pango's default
// cairo font map. The inner loop stops at the first match, and only missing names produce a
// warning.
void fonts_check() {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoFontFamily** families = nullptr;
    int n = 0;
    pango_font_map_list_families(map, &families, &n);
    for (const char* want : {FONT_BRUSH, FONT_GYOUSHO, FONT_KOUZAN_T, FONT_MINCHO}) {
        bool found = false;
        for (int i = 0; i < n && !found; ++i) found = std::strcmp(pango_font_family_get_name(families[i]), want) == 0;
        if (!found) std::fprintf(stderr, "kivra_artgen: font family %s is missing; lettering falls back\n", want);
    }
    // Only the array is released; the family objects in it belong to the font map.
    g_free(families);
}

namespace {

// Builds a layout at an absolute size of px device pixels (px * PANGO_SCALE in Pango units), bold
// when asked. The caller owns the result and must g_object_unref it, as every user below does.
PangoLayout* make_layout(cairo_t* cr, const char* utf8, const char* family, double px, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* fo = cairo_font_options_create();
    // Grey antialiasing with hinting and hint metrics off keeps outlines and advances off the
    // pixel grid, so measured widths scale smoothly with px.
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
    cairo_font_options_destroy(fo);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family);
    pango_font_description_set_absolute_size(d, px * PANGO_SCALE);
    if (bold) pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, utf8, -1);
    return layout;
}

}  // namespace

// Measures the layout in whole pixels and starts it at x - w * align. With w = 100 and x = 200,
// align 0.5 starts at 150 and align 1 at 100. pango_cairo_show_layout puts the layout's top-left
// at the current point, which is why y is the top of the line box.
double text(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y, uint32_t c,
            double align, bool bold) {
    PangoLayout* layout = make_layout(cr, utf8, family, px, bold);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    rgb(cr, c);
    cairo_move_to(cr, x - w * align, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    return w;
}

// Centres the ink extents, not the logical box, which carries bearings and line spacing. Extents
// are in Pango units, hence the 1 / PANGO_SCALE factor. An ink box starting 2 px in and 20 px wide
// has its centre 12 px in, so the origin goes at cx - 12.
void glyph_centred(cairo_t* cr, const char* utf8, const char* family, double px, double cx, double cy,
                   uint32_t c, double thicken) {
    PangoLayout* layout = make_layout(cr, utf8, family, px, false);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    double s = 1.0 / PANGO_SCALE;
    rgb(cr, c);
    cairo_move_to(cr, cx - (ink.x + ink.width / 2.0) * s, cy - (ink.y + ink.height / 2.0) * s);
    // The glyph becomes a path so it can be filled and, when thicken is positive, also stroked.
    // The stroke straddles the outline, adding thicken / 2 on each side.
    pango_cairo_layout_path(cr, layout);
    cairo_fill_preserve(cr);
    if (thicken > 0) {
        cairo_set_line_width(cr, thicken);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // Discards the path that fill_preserve kept when no stroke consumed it.
    cairo_new_path(cr);
    g_object_unref(layout);
}

// Positions the text as text() does, then strokes the glyph path in the edge colour and fills the
// same path over it. The fill covers the inner half of the stroke, so only edge_w / 2 of outline
// shows outside the letters.
void text_outlined(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y,
                   uint32_t fill, uint32_t edge, double edge_w, double align) {
    PangoLayout* layout = make_layout(cr, utf8, family, px, false);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    cairo_move_to(cr, x - w * align, y);
    pango_cairo_layout_path(cr, layout);
    rgb(cr, edge);
    cairo_set_line_width(cr, edge_w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    rgb(cr, fill);
    cairo_fill(cr);
    g_object_unref(layout);
}

// Draws each character centred on x (align 0.5), the k-th one k * step below y. With step 30, the
// third character's box starts at y + 60.
void text_column(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y,
                 double step, uint32_t c) {
    int k = 0;
    for (const std::string& ch : common::utf8_chars(utf8)) text(cr, ch.c_str(), family, px, x, y + k++ * step, c, 0.5);
}

// Fills the base colour, then scatters translucent blots and curved fibres inside a clip, with
// counts that scale with area. A 90 x 60 rectangle gets 5400 / 90 = 60 blots and int(5400 / 260) =
// 20 fibres.
void washi(cairo_t* cr, double x, double y, double w, double h, uint32_t base, uint32_t seed) {
    fill_rect(cr, x, y, w, h, base);
    Rng r(seed);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    int blots = int(w * h / 90);
    for (int i = 0; i < blots; ++i) {
        double bx = x + r.uni() * w, by = y + r.uni() * h;
        // Each blot has an even chance of being lightened toward white or darkened toward brown,
        // at 25% opacity.
        rgb(cr, r.uni() < 0.5 ? mix(base, 0xFFFFFF, 0.35) : mix(base, 0x8A7650, 0.25), 0.25);
        cairo_arc(cr, bx, by, r.range(0.6, 2.2), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 0.6);
    int fibres = int(w * h / 260);
    for (int i = 0; i < fibres; ++i) {
        // A fibre runs 3 to 11 px at an angle in [0, pi); the ±1 offsets on its control points
        // give it a slight wave.
        double fx = x + r.uni() * w, fy = y + r.uni() * h, a = r.uni() * M_PI, l = r.range(3, 11);
        rgb(cr, mix(base, 0x6B5A3A, 0.35), 0.35);
        cairo_move_to(cr, fx, fy);
        cairo_curve_to(cr, fx + std::cos(a) * l * 0.3, fy + std::sin(a) * l * 0.6 + 1, fx + std::cos(a) * l * 0.7,
                       fy + std::sin(a) * l * 0.4 - 1, fx + std::cos(a) * l, fy + std::sin(a) * l);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Sums three sines with random phases and frequencies: a slow swell plus two finer ripples scaled
// by roughness. They are sampled every 2 px and mapped to a height between base and base - amp by
// 0.5 + 0.5 * v. At roughness 1, |v| stays at or below 0.97, so the line stays just inside that
// band. The shape is closed down to bottom and filled.
void ridge(cairo_t* cr, double x0, double x1, double base, double amp, double bottom, uint32_t c,
           uint32_t seed, double roughness) {
    Rng r(seed);
    double p1 = r.range(0, 6.28), p2 = r.range(0, 6.28), p3 = r.range(0, 6.28);
    double f1 = r.range(0.008, 0.014), f2 = r.range(0.02, 0.035), f3 = r.range(0.06, 0.09);
    rgb(cr, c);
    cairo_move_to(cr, x0, bottom);
    // Running to x1 + 2 ensures the last sample reaches past x1, leaving no gap at the right edge.
    for (double x = x0; x <= x1 + 2; x += 2) {
        double v = std::sin(x * f1 + p1) * 0.55 + std::sin(x * f2 + p2) * 0.3 * roughness +
                   std::sin(x * f3 + p3) * 0.12 * roughness;
        cairo_line_to(cr, x, base - amp * (0.5 + 0.5 * v));
    }
    cairo_line_to(cr, x1 + 2, bottom);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The outline lambda is traced twice: once to fill the body, then as a clip that cuts the wide
// snow polygon to the exact slopes. The summit is flat, 2 * tw = 0.18 w across.
void mount_fuji(cairo_t* cr, double cx, double base, double w, double h, uint32_t body, uint32_t snow) {
    double top = base - h, tw = w * 0.09;
    auto outline = [&]() {
        cairo_move_to(cr, cx - w / 2, base);
        cairo_curve_to(cr, cx - w * 0.25, base - h * 0.35, cx - tw * 1.6, top + h * 0.12, cx - tw, top);
        cairo_line_to(cr, cx + tw, top);
        cairo_curve_to(cr, cx + tw * 1.6, top + h * 0.12, cx + w * 0.25, base - h * 0.35, cx + w / 2, base);
        cairo_close_path(cr);
    };
    outline();
    rgb(cr, body);
    cairo_fill(cr);
    cairo_save(cr);
    outline();
    cairo_clip(cr);
    rgb(cr, snow);
    cairo_move_to(cr, cx - w, top - 5);
    cairo_line_to(cr, cx + w, top - 5);
    double sy = top + h * 0.3;
    // Twenty-one points 0.03 w apart span ±0.3 w. Odd i dip 0.07 h below sy and even i rise 0.02 h
    // above it, giving the ragged snow line.
    for (int i = 10; i >= -10; --i) {
        double x = cx + i * w * 0.03;
        cairo_line_to(cr, x, sy + ((i & 1) ? h * 0.07 : -h * 0.02));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Lays scales in rows r / 2 apart, odd rows shifted by r, with columns every 2 r that run 2 r past
// both sides so the clipped edges stay covered. Each scale is three upper half-circles of radius
// r, 0.7 r and 0.4 r, centred at cy + r. The outer one is filled with sea first, hiding the lower
// parts of earlier rows, so rows must go top to bottom.
void seigaiha(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t sea, uint32_t line) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    fill_rect(cr, x, y, w, h, sea);
    cairo_set_line_width(cr, std::max(0.8, r / 9));
    int row = 0;
    for (double cy = y; cy < y + h + r; cy += r * 0.5, ++row) {
        double off = (row & 1) ? r : 0;
        for (double cx = x - 2 * r + off; cx < x + w + 2 * r; cx += 2 * r) {
            for (int k = 0; k < 3; ++k) {
                double rr = r * (1.0 - k * 0.3);
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx, cy + r, rr, M_PI, 2 * M_PI);
                if (k == 0) {
                    rgb(cr, sea);
                    cairo_close_path(cr);
                    cairo_fill_preserve(cr);
                }
                rgb(cr, line, 0.8);
                cairo_stroke(cr);
            }
        }
    }
    cairo_restore(cr);
}

void wave_crest(cairo_t* cr, double x, double y, double s, uint32_t body, uint32_t foam) {
    cairo_move_to(cr, x, y + 20 * s);
    cairo_curve_to(cr, x + 4 * s, y + 4 * s, x + 22 * s, y - 6 * s, x + 34 * s, y + 6 * s);
    cairo_curve_to(cr, x + 26 * s, y + 2 * s, x + 20 * s, y + 8 * s, x + 24 * s, y + 14 * s);
    cairo_curve_to(cr, x + 28 * s, y + 18 * s, x + 36 * s, y + 16 * s, x + 40 * s, y + 20 * s);
    cairo_close_path(cr);
    rgb(cr, body);
    cairo_fill_preserve(cr);
    rgb(cr, foam);
    cairo_set_line_width(cr, 1.2 * s);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_arc(cr, x + (28 + i * 3) * s, y + (4 + (i & 1) * 2) * s, 1.3 * s, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// Stacks a stone base and three storeys upward from base_y. The base flares from 44 s at its top
// to 52 s at the foot. Each roof is 10 s wider than its wall and 5 s high. The total height is 14
// + (11 + 5) + (9 + 5) + (8 + 5) = 57 s, about 60 px at s = 1 with the gable and ornaments.
void castle(cairo_t* cr, double cx, double base_y, double s, uint32_t wall, uint32_t roof, uint32_t stone) {
    // stone base (ishigaki) with curved sides
    double bw = 44 * s, bh = 14 * s;
    cairo_move_to(cr, cx - bw / 2 - 4 * s, base_y);
    cairo_curve_to(cr, cx - bw / 2, base_y - bh * 0.4, cx - bw / 2 + 2 * s, base_y - bh, cx - bw / 2 + 3 * s,
                   base_y - bh);
    cairo_line_to(cr, cx + bw / 2 - 3 * s, base_y - bh);
    cairo_curve_to(cr, cx + bw / 2 - 2 * s, base_y - bh, cx + bw / 2, base_y - bh * 0.4, cx + bw / 2 + 4 * s, base_y);
    cairo_close_path(cr);
    rgb(cr, stone);
    cairo_fill_preserve(cr);
    rgb(cr, pal::INK, 0.8);
    cairo_set_line_width(cr, std::max(0.7, 0.9 * s));
    cairo_stroke(cr);
    rgb(cr, pal::INK, 0.35);
    cairo_set_line_width(cr, std::max(0.5, 0.5 * s));
    for (int i = 1; i < 3; ++i) {
        double yy = base_y - bh * i / 3;
        cairo_move_to(cr, cx - bw / 2 + 1 * s, yy);
        cairo_line_to(cr, cx + bw / 2 - 1 * s, yy);
    }
    cairo_stroke(cr);
    // three storeys, each a white wall and a flared roof
    double y = base_y - bh;
    double widths[3] = {36, 28, 19};
    double heights[3] = {11, 9, 8};
    for (int k = 0; k < 3; ++k) {
        double ww = widths[k] * s, hh = heights[k] * s;
        fill_rect(cr, cx - ww / 2, y - hh, ww, hh, wall);
        rgb(cr, pal::INK, 0.85);
        cairo_set_line_width(cr, std::max(0.6, 0.7 * s));
        cairo_rectangle(cr, cx - ww / 2, y - hh, ww, hh);
        cairo_stroke(cr);
        // windows
        for (double wx = cx - ww / 2 + 4 * s; wx < cx + ww / 2 - 4 * s; wx += 6 * s)
            fill_rect(cr, wx, y - hh * 0.6, 2.2 * s, hh * 0.35, pal::INK_SOFT);
        // roof
        double rw = ww + 10 * s, ry = y - hh, rh = 5 * s;
        // The roof starts 2 s beyond and 1 s below the wall corner and curves up to a ridge inset
        // 2 s from the wall edges, which flares the eaves.
        cairo_move_to(cr, cx - rw / 2 - 2 * s, ry + 1 * s);
        cairo_curve_to(cr, cx - rw / 2 + 2 * s, ry, cx - rw / 2 + 4 * s, ry - rh * 0.6, cx - ww / 2 + 2 * s, ry - rh);
        cairo_line_to(cr, cx + ww / 2 - 2 * s, ry - rh);
        cairo_curve_to(cr, cx + rw / 2 - 4 * s, ry - rh * 0.6, cx + rw / 2 - 2 * s, ry, cx + rw / 2 + 2 * s, ry + 1 * s);
        cairo_close_path(cr);
        rgb(cr, roof);
        cairo_fill_preserve(cr);
        rgb(cr, pal::INK);
        cairo_stroke(cr);
        if (k == 1) {  // a gable on the middle roof
            cairo_move_to(cr, cx - 5 * s, ry - rh + 0.5 * s);
            cairo_line_to(cr, cx, ry - rh - 4 * s);
            cairo_line_to(cr, cx + 5 * s, ry - rh + 0.5 * s);
            cairo_close_path(cr);
            rgb(cr, roof);
            cairo_fill_preserve(cr);
            rgb(cr, pal::INK);
            cairo_stroke(cr);
        }
        // Moving y to the ridge is what seats the next, narrower storey on this roof.
        y = ry - rh;
    }
    // ridge ornaments (shachi)
    rgb(cr, pal::GOLD);
    cairo_arc(cr, cx - 8 * s, y - 1 * s, 1.6 * s, 0, 2 * M_PI);
    cairo_arc(cr, cx + 8 * s, y - 1 * s, 1.6 * s, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Draws a curved trunk 28 s tall and four flattened canopy tiers. Each tier row holds an x offset,
// a y offset and a half-width in units of s. The half-width narrows from 14 to 7 going up, and
// every tier is 3.2 s in half-height.
void pine(cairo_t* cr, double x, double y, double s, uint32_t c) {
    rgb(cr, pal::WOOD_D);
    cairo_set_line_width(cr, 2.2 * s);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x - 3 * s, y - 10 * s, x + 4 * s, y - 18 * s, x + 1 * s, y - 28 * s);
    cairo_stroke(cr);
    double tiers[4][3] = {{-2, -10, 14}, {3, -17, 12}, {-1, -24, 10}, {2, -30, 7}};
    for (auto& t : tiers) {
        // The unit circle is added under a translated and scaled transform, which bakes the
        // ellipse into the path. Restoring before the fill keeps that transform off everything
        // else.
        cairo_save(cr);
        cairo_translate(cr, x + t[0] * s, y + t[1] * s);
        cairo_scale(cr, t[2] * s, 3.2 * s);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        rgb(cr, c);
        cairo_fill(cr);
    }
}

// Draws a capsule of two semicircles of radius r = h / 2, then two ellipse lobes at 30% and 62% of
// the width. Each lobe is centred 0.55 r down with vertical radius 1.05 r, so it bulges 0.5 r
// above the band; for h = 20 it rises 5 px above y. The horizontal radius is the smaller of 0.2 w
// and 1.6 h.
void cloud_band(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double alpha) {
    rgb(cr, c, alpha);
    double r = h / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + r, y + r, r, M_PI / 2, 3 * M_PI / 2);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, M_PI / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    // two soft lobes on the upper edge, as painted mist bands have
    for (double t : {0.3, 0.62}) {
        cairo_save(cr);
        cairo_translate(cr, x + w * t, y + r * 0.55);
        cairo_scale(cr, std::min(w * 0.2, h * 1.6), r * 1.05);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
}

// Works in units u = h / 20 from the feet: legs to 6 u, robe from 5 u to 14.5 u, and head centred
// at 17 u with radius 1.9 u. Hats and the spear rise above h. dir mirrors only the held tool and
// the tilt of kind 3's hat.
void figure(cairo_t* cr, double x, double foot_y, double h, uint32_t c, int kind, int dir) {
    double u = h / 20.0;
    double head_y = foot_y - 17 * u;
    rgb(cr, c);
    // legs
    cairo_set_line_width(cr, 1.6 * u);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x - 2 * u, foot_y);
    cairo_line_to(cr, x - 0.5 * u, foot_y - 6 * u);
    cairo_line_to(cr, x + 2 * u, foot_y);
    cairo_stroke(cr);
    // body (a trapezoid robe)
    cairo_move_to(cr, x - 2.2 * u, foot_y - 5 * u);
    cairo_line_to(cr, x - 1.8 * u, foot_y - 14.5 * u);
    cairo_line_to(cr, x + 1.8 * u, foot_y - 14.5 * u);
    cairo_line_to(cr, x + 2.6 * u, foot_y - 5 * u);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Kinds 3 and 4 get a second, wider robe reaching the ground.
    if (kind == 3 || kind == 4) {  // long robe
        cairo_move_to(cr, x - 3.5 * u, foot_y);
        cairo_line_to(cr, x - 1.8 * u, foot_y - 14.5 * u);
        cairo_line_to(cr, x + 1.8 * u, foot_y - 14.5 * u);
        cairo_line_to(cr, x + 3.5 * u, foot_y);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    if (kind == 3) {  // the wide hanging sleeves of court dress
        for (int side : {-1, 1}) {
            cairo_move_to(cr, x + side * 1.6 * u, foot_y - 14.2 * u);
            cairo_line_to(cr, x + side * 4.6 * u, foot_y - 9.5 * u);
            cairo_line_to(cr, x + side * 4.2 * u, foot_y - 6.0 * u);
            cairo_line_to(cr, x + side * 1.8 * u, foot_y - 7.0 * u);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        // The colour is reset after the fold lines because the head is filled next in c.
        rgb(cr, mix(c, 0xFFFFFF, 0.25));  // the fold of the sleeve
        cairo_set_line_width(cr, 0.5 * u);
        for (int side : {-1, 1}) {
            cairo_move_to(cr, x + side * 2.2 * u, foot_y - 12 * u);
            cairo_line_to(cr, x + side * 3.9 * u, foot_y - 6.6 * u);
        }
        cairo_stroke(cr);
        rgb(cr, c);
    }
    // head
    cairo_arc(cr, x, head_y, 1.9 * u, 0, 2 * M_PI);
    cairo_fill(cr);
    // Any kind outside 0 to 3 gets the hood.
    switch (kind) {
    case 0:  // jingasa and spear
        cairo_move_to(cr, x - 3.6 * u, head_y - 0.2 * u);
        cairo_line_to(cr, x, head_y - 3 * u);
        cairo_line_to(cr, x + 3.6 * u, head_y - 0.2 * u);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, 0.8 * u);
        // The spear shaft climbs to 24 u on the dir side, and its head reaches 27 u.
        cairo_move_to(cr, x + dir * 2.5 * u, foot_y - 1 * u);
        cairo_line_to(cr, x + dir * 5 * u, foot_y - 24 * u);
        cairo_stroke(cr);
        cairo_move_to(cr, x + dir * 4.8 * u, foot_y - 23 * u);
        cairo_line_to(cr, x + dir * 5.5 * u, foot_y - 27 * u);
        cairo_line_to(cr, x + dir * 5.6 * u, foot_y - 23.2 * u);
        cairo_fill(cr);
        break;
    case 1:  // kabuto with crest
        cairo_arc(cr, x, head_y - 0.5 * u, 2.6 * u, M_PI, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_line_width(cr, 0.8 * u);
        cairo_move_to(cr, x - 2.5 * u, head_y - 5.5 * u);
        cairo_curve_to(cr, x - 1 * u, head_y - 2.5 * u, x + 1 * u, head_y - 2.5 * u, x + 2.5 * u, head_y - 5.5 * u);
        cairo_stroke(cr);
        cairo_move_to(cr, x + dir * 2 * u, foot_y - 9 * u);
        cairo_line_to(cr, x + dir * 6 * u, foot_y - 13 * u);
        cairo_stroke(cr);
        break;
    case 2:  // straw hat, hoe
        cairo_move_to(cr, x - 4.2 * u, head_y + 0.3 * u);
        cairo_line_to(cr, x, head_y - 3.2 * u);
        cairo_line_to(cr, x + 4.2 * u, head_y + 0.3 * u);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, 0.8 * u);
        cairo_move_to(cr, x + dir * 1 * u, foot_y - 11 * u);
        cairo_line_to(cr, x + dir * 6 * u, foot_y - 19 * u);
        cairo_stroke(cr);
        break;
    case 3:  // eboshi
        cairo_move_to(cr, x - 1.6 * u, head_y - 1 * u);
        cairo_line_to(cr, x - 0.5 * u * dir, head_y - 6 * u);
        cairo_line_to(cr, x + 1.8 * u, head_y - 1 * u);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    default:  // hood
        cairo_arc(cr, x, head_y, 2.6 * u, M_PI * 0.9, M_PI * 2.1);
        cairo_fill(cr);
        break;
    }
}

// Works in units u = h / 12. P mirrors offsets by dir and scales them, and path closes a polygon
// through the given points. Parts are filled back to front: hakama (body darkened 35%), torso,
// accent shoulder wings, a round-capped arm, then the head at 11.3 u. Kind 3 gets a hat reaching
// 15.5 u; every other kind gets a topknot.
void kneeling(cairo_t* cr, double x, double foot_y, double h, uint32_t body, uint32_t accent, int dir, int kind) {
    // seated formally (seiza) in profile: hakama folded under, upright back, shoulder wings
    double u = h / 12.0;
    auto P = [&](double px, double py) { return std::pair<double, double>{x + dir * px * u, foot_y + py * u}; };
    auto path = [&](std::initializer_list<std::pair<double, double>> pts) {
        bool first = true;
        for (auto& p : pts) {
            auto q = P(p.first, p.second);
            if (first) cairo_move_to(cr, q.first, q.second);
            else cairo_line_to(cr, q.first, q.second);
            first = false;
        }
        cairo_close_path(cr);
    };
    uint32_t hakama = mix(body, pal::INK, 0.35);
    path({{-4.2, 0}, {5.2, 0}, {5.4, -1.6}, {4.6, -3.6}, {0.5, -4.6}, {-3.6, -4.4}, {-4.6, -2}});
    rgb(cr, hakama);
    cairo_fill(cr);
    path({{-3.0, -4.3}, {-2.6, -9.2}, {1.8, -9.2}, {2.6, -4.3}});
    rgb(cr, body);
    cairo_fill(cr);
    path({{-4.2, -9.9}, {3.6, -9.9}, {2.2, -8.2}, {-2.8, -8.2}});
    rgb(cr, accent);
    cairo_fill(cr);
    rgb(cr, body);
    cairo_set_line_width(cr, 1.1 * u);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto a = P(1.2, -8.4), b = P(3.6, -4.8);
    cairo_move_to(cr, a.first, a.second);
    cairo_line_to(cr, b.first, b.second);
    cairo_stroke(cr);
    auto hd = P(0.1, -11.3);
    rgb(cr, mix(body, pal::INK, 0.5));
    cairo_arc(cr, hd.first, hd.second, 1.55 * u, 0, 2 * M_PI);
    cairo_fill(cr);
    if (kind == 3) {  // tall court hat
        path({{-0.9, -12.2}, {-0.4, -15.5}, {1.1, -15.2}, {1.3, -12.3}});
        rgb(cr, pal::INK);
        cairo_fill(cr);
    } else {  // topknot
        auto t = P(-0.3, -12.9);
        rgb(cr, pal::INK);
        cairo_arc(cr, t.first, t.second, 0.55 * u, 0, 2 * M_PI);
        cairo_fill(cr);
        auto t0 = P(-1.2, -12.6), t1 = P(1.0, -13.0);
        cairo_set_line_width(cr, 0.6 * u);
        cairo_move_to(cr, t0.first, t0.second);
        cairo_line_to(cr, t1.first, t1.second);
        cairo_stroke(cr);
    }
}

// The cloth is 0.22 h wide, starts 5% below the top and is 0.62 h long. It hangs right of the pole
// when dir > 0 and left otherwise. The mark is a disc of radius 0.3 w, 22% below the top. For h =
// 50 the cloth is 11 by 31 px.
void banner(cairo_t* cr, double x, double foot_y, double h, uint32_t cloth, uint32_t mark, int dir) {
    double w = h * 0.22;
    rgb(cr, pal::INK);
    cairo_set_line_width(cr, std::max(0.8, h * 0.03));
    cairo_move_to(cr, x, foot_y);
    cairo_line_to(cr, x, foot_y - h);
    cairo_stroke(cr);
    double x0 = dir > 0 ? x : x - w;
    fill_rect(cr, x0, foot_y - h + h * 0.05, w, h * 0.62, cloth);
    rgb(cr, pal::INK, 0.7);
    cairo_set_line_width(cr, std::max(0.6, h * 0.015));
    cairo_rectangle(cr, x0, foot_y - h + h * 0.05, w, h * 0.62);
    cairo_stroke(cr);
    rgb(cr, mark);
    cairo_arc(cr, x0 + w / 2, foot_y - h + h * 0.22, w * 0.3, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Paints three layers back to front, darkest first. Each layer is narrower (w, 0.75 w, 0.5 w),
// shorter (h, 0.78 h, 0.56 h) and has more tongues (5, 6, 7). One Rng feeds every layer, so the
// seed fixes the whole fire.
void flames(cairo_t* cr, double cx, double base, double w, double h, uint32_t seed) {
    Rng r(seed);
    uint32_t cols[3] = {pal::VERM_D, pal::VERM, pal::FIRE};
    for (int layer = 0; layer < 3; ++layer) {
        double lw = w * (1.0 - layer * 0.25), lh = h * (1.0 - layer * 0.22);
        int tongues = 5 + layer;
        rgb(cr, cols[layer], 0.95);
        cairo_move_to(cr, cx - lw / 2, base);
        for (int i = 0; i < tongues; ++i) {
            // Each tongue rises from the previous boundary to a tip 0.55 to 1 of the layer height,
            // shifted by twice the sway. It then falls to 10% height at the next boundary, where
            // the following tongue starts.
            double tx = cx - lw / 2 + lw * (i + 0.5) / tongues;
            double th = lh * r.range(0.55, 1.0);
            double sway = r.range(-0.25, 0.25) * lw / tongues;
            cairo_curve_to(cr, tx - lw / tongues * 0.5, base - th * 0.4, tx + sway, base - th * 0.7, tx + sway * 2, base - th);
            cairo_curve_to(cr, tx + sway, base - th * 0.6, tx + lw / tongues * 0.5, base - th * 0.35,
                           cx - lw / 2 + lw * (i + 1) / tongues, base - th * 0.1);
        }
        cairo_line_to(cr, cx + lw / 2, base);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void smoke(cairo_t* cr, double cx, double base, double w, double h, uint32_t seed, uint32_t c) {
    Rng r(seed);
    for (int i = 0; i < 14; ++i) {
        double t = i / 13.0;
        double x = cx + std::sin(t * 3.5 + r.uni()) * w * 0.35 + t * w * 0.4;
        double y = base - t * h;
        rgb(cr, c, 0.35 * (1 - t * 0.6));
        cairo_arc(cr, x, y, w * (0.18 + t * 0.25), 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// Streaks start from 10 px left to 10 px right of the rectangle and slant left by 0.3 of their 6
// to 14 px length, so the clipped rain still reaches both edges. All streaks form one path,
// stroked once.
void rain(cairo_t* cr, double x, double y, double w, double h, uint32_t seed, uint32_t c, double alpha, int drops) {
    Rng r(seed);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    rgb(cr, c, alpha);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < drops; ++i) {
        double dx = x + r.uni() * (w + 20) - 10, dy = y + r.uni() * h, l = r.range(6, 14);
        cairo_move_to(cr, dx, dy);
        cairo_line_to(cr, dx - l * 0.3, dy + l);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Centres fall inside the rectangle, but nothing is clipped, so a flake can poke up to 1.8 px past
// an edge.
void snowfall(cairo_t* cr, double x, double y, double w, double h, uint32_t seed, int flakes) {
    Rng r(seed);
    rgb(cr, pal::SNOW, 0.9);
    for (int i = 0; i < flakes; ++i) {
        cairo_arc(cr, x + r.uni() * w, y + r.uni() * h, r.range(0.7, 1.8), 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// The hull spans x - 45 s to x + 46 s, about 90 px at s = 1, with the deck at water - 12 s. Three
// masts at -18, 4 and 26 s rise 52, 62 and 44 s, each with two sails and a pennant.
void carrack(cairo_t* cr, double x, double water, double s) {
    // hull: high stern castle on the left, bow to the right
    cairo_move_to(cr, x - 45 * s, water - 22 * s);
    cairo_line_to(cr, x - 30 * s, water - 22 * s);
    cairo_line_to(cr, x - 28 * s, water - 12 * s);
    cairo_line_to(cr, x + 30 * s, water - 12 * s);
    cairo_line_to(cr, x + 46 * s, water - 18 * s);
    cairo_curve_to(cr, x + 40 * s, water - 4 * s, x + 30 * s, water + 2 * s, x + 20 * s, water + 2 * s);
    cairo_line_to(cr, x - 36 * s, water + 2 * s);
    cairo_curve_to(cr, x - 42 * s, water - 4 * s, x - 44 * s, water - 12 * s, x - 45 * s, water - 22 * s);
    cairo_close_path(cr);
    rgb(cr, pal::WOOD_D);
    cairo_fill_preserve(cr);
    rgb(cr, pal::INK);
    cairo_set_line_width(cr, 1.0 * s);
    cairo_stroke(cr);
    rgb(cr, pal::OCHRE, 0.9);
    cairo_set_line_width(cr, 1.4 * s);
    cairo_move_to(cr, x - 36 * s, water - 6 * s);
    cairo_line_to(cr, x + 36 * s, water - 6 * s);
    cairo_stroke(cr);
    // masts and square sails
    double masts[3] = {-18, 4, 26};
    double heights[3] = {52, 62, 44};
    for (int i = 0; i < 3; ++i) {
        double mx = x + masts[i] * s, top = water - 12 * s - heights[i] * s;
        rgb(cr, pal::INK);
        cairo_set_line_width(cr, 1.4 * s);
        cairo_move_to(cr, mx, water - 12 * s);
        cairo_line_to(cr, mx, top);
        cairo_stroke(cr);
        for (int k = 0; k < 2; ++k) {
            // Sails start 6 s below the top, spaced 0.42 of the mast height and 0.36 of it tall.
            // The lower sail is 2 s narrower, and the bowmost mast's sails 3 s narrower. On the
            // middle mast they are 16 s and 14 s wide and 22.3 s tall.
            double sy = top + 6 * s + k * heights[i] * 0.42 * s, sw = (16 - k * 2 - (i == 2) * 3) * s,
                   sh = heights[i] * 0.36 * s;
            cairo_move_to(cr, mx - sw / 2, sy);
            cairo_line_to(cr, mx + sw / 2, sy);
            cairo_curve_to(cr, mx + sw / 2 + 3 * s, sy + sh * 0.5, mx + sw / 2 + 3 * s, sy + sh * 0.8, mx + sw / 2, sy + sh);
            cairo_line_to(cr, mx - sw / 2, sy + sh);
            cairo_curve_to(cr, mx - sw / 2 + 2 * s, sy + sh * 0.8, mx - sw / 2 + 2 * s, sy + sh * 0.4, mx - sw / 2, sy);
            rgb(cr, pal::PAPER);
            cairo_fill_preserve(cr);
            rgb(cr, pal::INK);
            cairo_set_line_width(cr, 0.8 * s);
            cairo_stroke(cr);
        }
        rgb(cr, pal::VERM);
        cairo_move_to(cr, mx, top);
        cairo_line_to(cr, mx + 7 * s, top + 2 * s);
        cairo_line_to(cr, mx, top + 4 * s);
        cairo_fill(cr);
    }
    // bowsprit
    rgb(cr, pal::INK);
    cairo_set_line_width(cr, 1.2 * s);
    cairo_move_to(cr, x + 44 * s, water - 17 * s);
    cairo_line_to(cr, x + 60 * s, water - 28 * s);
    cairo_stroke(cr);
}

// Draws a trapezoid hull, a 25 s mast and an 18 s by 20 s sail. Three battens 4.5 s apart split
// the sail into four panels.
void sailboat(cairo_t* cr, double x, double water, double s, uint32_t sail) {
    cairo_move_to(cr, x - 16 * s, water - 5 * s);
    cairo_line_to(cr, x + 18 * s, water - 6 * s);
    cairo_line_to(cr, x + 12 * s, water + 1 * s);
    cairo_line_to(cr, x - 12 * s, water + 1 * s);
    cairo_close_path(cr);
    rgb(cr, pal::WOOD_D);
    cairo_fill(cr);
    rgb(cr, pal::INK);
    cairo_set_line_width(cr, 1.1 * s);
    cairo_move_to(cr, x, water - 5 * s);
    cairo_line_to(cr, x, water - 30 * s);
    cairo_stroke(cr);
    fill_rect(cr, x - 9 * s, water - 28 * s, 18 * s, 20 * s, sail);
    rgb(cr, pal::INK, 0.6);
    cairo_set_line_width(cr, 0.6 * s);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, x - 9 * s + i * 4.5 * s, water - 28 * s);
        cairo_line_to(cr, x - 9 * s + i * 4.5 * s, water - 8 * s);
    }
    cairo_stroke(cr);
}

void sun_disc(cairo_t* cr, double x, double y, double r, uint32_t c) {
    rgb(cr, c);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Rows start 3 px down, every 4 px, or 5 px when ripe, with stalks every 6 px. The stagger comes
// from int(yy) / 4. Unripe rows at yy = 3, 7, 11 get offsets 0, 3, 0, while ripe rows at 3, 8, 13
// get 0, 0, 3. Ripe stalks also gain a head stroke.
void rice_field(cairo_t* cr, double x, double y, double w, double h, uint32_t c, uint32_t line, bool ripe) {
    fill_rect(cr, x, y, w, h, c);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    rgb(cr, line, 0.8);
    cairo_set_line_width(cr, 1);
    for (double yy = y + 3; yy < y + h; yy += ripe ? 5 : 4) {
        for (double xx = x + ((int(yy) / 4) % 2) * 3; xx < x + w; xx += 6) {
            cairo_move_to(cr, xx, yy + 2);
            cairo_line_to(cr, xx + 1, yy - (ripe ? 2 : 1));
            if (ripe) {
                cairo_move_to(cr, xx + 1, yy - 2);
                cairo_line_to(cr, xx + 3, yy - 1);
            }
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The wall fills the middle 76% of w and the lower half of h. The roof, drawn after it, runs from
// 0.45 h to h with a ridge from 0.3 w to 0.7 w, overlapping the wall top by 0.05 h.
void house_roof(cairo_t* cr, double x, double base, double w, double h, uint32_t roof, uint32_t wall) {
    fill_rect(cr, x + w * 0.12, base - h * 0.5, w * 0.76, h * 0.5, wall);
    rgb(cr, pal::INK);
    cairo_set_line_width(cr, 0.8);
    cairo_rectangle(cr, x + w * 0.12, base - h * 0.5, w * 0.76, h * 0.5);
    cairo_stroke(cr);
    cairo_move_to(cr, x, base - h * 0.45);
    cairo_line_to(cr, x + w * 0.3, base - h);
    cairo_line_to(cr, x + w * 0.7, base - h);
    cairo_line_to(cr, x + w, base - h * 0.45);
    cairo_close_path(cr);
    rgb(cr, roof);
    cairo_fill_preserve(cr);
    rgb(cr, pal::INK);
    cairo_stroke(cr);
}

// Insets the path by lw / 2 so the stroke lies exactly within the box. With lw = 4 and w = 100,
// the path runs 2 px in and the stroke covers 0 to 100.
void frame_line(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double lw) {
    rgb(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_rectangle(cr, x + lw / 2, y + lw / 2, w - lw, h - lw);
    cairo_stroke(cr);
}

}  // namespace art
