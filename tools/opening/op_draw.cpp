/*
 * Paints the opening's pictures with cairo and pango and writes them as 16-bit BMP files. Paper
 * texture comes from washi and grain, which write straight into surface memory. Landscape pieces
 * include ridges, mist, brush strokes, clouds, pines, a castle and a wave pattern, alongside
 * crests, seals and a coastline path built from longitude and latitude tables. The drawing
 * functions change the context's source, line width and path, so each caller sets its own before
 * drawing again, and the random ones take an Rng by reference, so their output depends on the
 * order of the calls. The writers turn premultiplied ARGB rows into 5-5-5 pixels, optionally
 * Bayer-dithered, and write_bmp16 lays them into a frame bottom row first.
 */
#include "op_draw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "tools/common/files.h"
#include "tools/common/image.h"

namespace op {

// Adds one random offset to all three colour channels of each pixel, so the noise is grey rather
// than coloured, working directly on the surface memory row by row.
void grain(Canvas& c, int amount, uint64_t seed)
{
    Rng r(seed);
    for (int y = 0; y < c.h; ++y) {
        uint32_t* p = c.row(y);
        for (int x = 0; x < c.w; ++x) {
            // The offset d lies in [-amount, amount]; for amount 3, next() % 7 gives 0..6, so d
            // runs from -3 to 3.
            int d = static_cast<int>(r.next() % (2 * amount + 1)) - amount;
            uint32_t v = p[x], a = v >> 24, out = v & 0xFF000000u;
            for (int s = 0; s < 24; s += 8) {
                int ch = static_cast<int>((v >> s) & 255) + d;
                // Clamping to the pixel's own alpha keeps premultiplied data valid: with alpha
                // 200, red 198 and d = +3, red becomes 200, not 201.
                out |= uint32_t(std::clamp(ch, 0, static_cast<int>(a))) << s;
            }
            p[x] = out;
        }
    }
    // Cairo must be told that the pixels changed behind its back before anything else draws on or
    // reads the surface.
    cairo_surface_mark_dirty(c.surface);
}

// Fills the base colour, darkens it with smooth blotches, scatters fibres and finishes with grain;
// strength scales the blotch depth, fibre opacity and grain together.
void washi(Canvas& c, uint32_t base, uint64_t seed, double strength)
{
    cairo_t* cr = c.cr;
    Rng r(seed);
    fill_rect(cr, 0, 0, c.w, c.h, base);
    // Blotches: a coarse random grid, smoothly enlarged.
    int gw = c.w / 40 + 3, gh = c.h / 40 + 3;
    // A 640×480 canvas gives a 19×15 grid; scaled by 40 that is 760×600, enough to cover the
    // canvas after the shift of one cell.
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gw, gh);
    // Cairo needs the surface flushed before its data is written directly.
    cairo_surface_flush(small);
    for (int y = 0; y < gh; ++y) {
        uint32_t* p = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(small) + y * cairo_image_surface_get_stride(small));
        for (int x = 0; x < gw; ++x) {
            uint32_t a = static_cast<uint32_t>(r.range(0, 40 * strength));
            // Zero colour channels with alpha a are valid premultiplied black, so the grid only
            // darkens the paper.
            p[x] = a << 24;  // black at low alpha: darker patches
        }
    }
    cairo_surface_mark_dirty(small);
    cairo_save(cr);
    cairo_scale(cr, 40.0, 40.0);
    // The offset is in grid cells, so -1 starts the grid 40 pixels left of and above the canvas,
    // and the three extra cells also absorb the remainder of the integer division.
    cairo_set_source_surface(cr, small, -1, -1);
    // Bilinear filtering blends the cells into soft patches instead of showing 40-pixel squares.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, 0.35);
    cairo_restore(cr);
    cairo_surface_destroy(small);
    // Fibres: short thin curves, lighter and darker than the paper.
    int fibres = c.w * c.h / 220;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < fibres; ++i) {
        // Fibres may start up to 10 pixels outside the canvas so the edges are textured as densely
        // as the middle.
        double x = r.range(-10, c.w + 10), y = r.range(-10, c.h + 10);
        double len = r.range(4, 22), ang = r.range(0, 6.283);
        bool light = r.uni() < 0.55;
        rgb(cr, light ? 0xFFFFFF : 0x6B5A3A, (light ? 0.22 : 0.09) * strength);
        cairo_set_line_width(cr, r.range(0.4, 1.1));
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + std::cos(ang) * len * 0.3 + r.range(-3, 3), y + std::sin(ang) * len * 0.3 + r.range(-3, 3),
                       x + std::cos(ang) * len * 0.7 + r.range(-3, 3), y + std::sin(ang) * len * 0.7 + r.range(-3, 3),
                       x + std::cos(ang) * len, y + std::sin(ang) * len);
        cairo_stroke(cr);
    }
    // The grain's seed is derived from the paper's seed, so the same seed always gives the same
    // paper.
    grain(c, static_cast<int>(3 * strength + 0.5), seed ^ 0x5A5A);
}

// The caller owns the returned layout and must release it with g_object_unref; px is an absolute
// pixel size, hence the PANGO_SCALE factor.
static PangoLayout* layout(cairo_t* cr, const char* utf8, const char* family, double px)
{
    PangoLayout* l = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family);
    pango_font_description_set_absolute_size(d, px * PANGO_SCALE);
    pango_layout_set_font_description(l, d);
    pango_font_description_free(d);
    pango_layout_set_text(l, utf8, -1);
    return l;
}

// Returns the logical width in pixels, which includes advance spacing, rather than the inked
// width.
double text_width(cairo_t* cr, const char* utf8, const char* family, double px)
{
    PangoLayout* l = layout(cr, utf8, family, px);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    g_object_unref(l);
    return logical.width;
}

// Adds the text's outlines to the current path without painting; align 0 puts x at the left edge,
// 0.5 centres and 1 right-aligns, and y is the layout's top.
void text_path(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y, double align)
{
    PangoLayout* l = layout(cr, utf8, family, px);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    cairo_move_to(cr, x - logical.width * align, y);
    pango_cairo_layout_path(cr, l);
    g_object_unref(l);
}

// Paints the text in colour c with the same alignment rule as text_path and returns its logical
// width, so callers can place what follows.
double text(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y, uint32_t c, double align,
            double alpha)
{
    PangoLayout* l = layout(cr, utf8, family, px);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    rgb(cr, c, alpha);
    cairo_move_to(cr, x - logical.width * align, y);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
    return logical.width;
}

// Lays out one character at a time down a column: each is centred on x and centred vertically in a
// cell pitch high, and cy moves down by pitch per character whatever the glyph's size.
void text_column(cairo_t* cr, const char* utf8, const char* family, double px, double x, double y, double pitch,
                 uint32_t c, double alpha)
{
    double cy = y;
    for (const std::string& ch : utf8_chars(utf8)) {
        PangoLayout* l = layout(cr, ch.c_str(), family, px);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(l, &ink, &logical);
        double dx = x - logical.width / 2.0, dy = cy + (pitch - logical.height) / 2.0;
        // The two punctuation marks move up and to the right by 0.55 px, 11 pixels at size 20,
        // towards the top-right of their cell as in vertical writing.
        if (ch == "、" || ch == "。") {
            dx += px * 0.55;
            dy -= px * 0.55;
        }
        rgb(cr, c, alpha);
        cairo_move_to(cr, dx, dy);
        pango_cairo_show_layout(cr, l);
        g_object_unref(l);
        cy += pitch;
    }
}

// Midpoint displacement heights between two ends.
static void displace(std::vector<double>& v, int lo, int hi, double amp, Rng& r)
{
    // Fewer than two steps between the ends leaves no index to fill; with 129 points (128
    // intervals) every interior index is set after seven halvings.
    if (hi - lo < 2)
        return;
    int mid = (lo + hi) / 2;
    v[mid] = (v[lo] + v[hi]) / 2 + r.range(-amp, amp);
    // Amplitude shrinks to 0.55 of itself per level, so fine detail is much smaller than the broad
    // shape.
    displace(v, lo, mid, amp * 0.55, r);
    displace(v, mid, hi, amp * 0.55, r);
}

// Builds a jagged ridge line from x0 to x1, fills everything below it down to bottom, and shades
// the fill from alpha_top at the crest to alpha_bottom at bottom.
void ridge(cairo_t* cr, Rng& r, double x0, double x1, double base, double amp, double bottom, uint32_t c,
           double alpha_top, double alpha_bottom, double rough)
{
    const int n = 129;
    std::vector<double> v(n, 0);
    // The ends get half the amplitude so the ridge does not start or end on an extreme.
    v[0] = r.range(-amp, amp) * 0.5;
    v[n - 1] = r.range(-amp, amp) * 0.5;
    // rough scales the midpoint-displacement amplitude relative to the peak bump.
    displace(v, 0, n - 1, amp * rough, r);
    // One or two broad peaks so the ridge reads as mountains rather than noise.
    double peak = r.range(0.2, 0.8), width = r.range(0.15, 0.35);
    cairo_move_to(cr, x0, bottom);
    double top = bottom;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / (n - 1);
        // A Gaussian bump: at t = peak it lifts the line by 1.4·amp, and at t = peak ± width by
        // about 0.52·amp.
        double bump = std::exp(-std::pow((t - peak) / width, 2)) * amp * 1.4;
        double y = base - bump + v[i];
        // top tracks the smallest y, the highest point on screen, so the gradient starts exactly
        // at the crest whatever the random heights are.
        top = std::min(top, y);
        cairo_line_to(cr, x0 + (x1 - x0) * t, y);
    }
    cairo_line_to(cr, x1, bottom);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
    gradient_stop(p, 0, c, alpha_top);
    gradient_stop(p, 1, c, alpha_bottom);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A horizontal band of colour that is clear at y and y + h and reaches alpha at its middle.
void mist(cairo_t* cr, double y, double h, uint32_t c, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    gradient_stop(p, 0, c, 0);
    gradient_stop(p, 0.5, c, alpha);
    gradient_stop(p, 1, c, 0);
    cairo_set_source(cr, p);
    // The rectangle runs from x = -10 with a width of 10000, covering the full width of any canvas
    // narrower than that without needing its size.
    cairo_rectangle(cr, -10, y, 10000, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// xy holds x,y pairs of a polyline; fewer than two points draws nothing. Each of 28 bristles is
// stroked along the resampled line, pushed sideways by its own offset and broken where it runs
// dry.
void brush_stroke(cairo_t* cr, Rng& r, const std::vector<double>& xy, double width, uint32_t c, double alpha)
{
    size_t n = xy.size() / 2;
    if (n < 2)
        return;
    // Sample the polyline densely; stamp bristle lines that thin and break towards the end.
    const int bristles = 28;
    std::vector<double> offs(bristles), gaps(bristles);
    for (int b = 0; b < bristles; ++b) {
        // Offsets spread the bristles evenly over -0.5..0.5 of the width, with a little jitter.
        offs[b] = (b + 0.5) / bristles - 0.5 + r.range(-0.01, 0.01);
        gaps[b] = r.range(0.55, 1.0);  // where along the stroke this bristle runs dry
    }
    std::vector<double> px, py;
    // Each segment is sampled 12 times and the end point is added, so three points give 25
    // samples; with at least two points there are at least 13, so m - 1 is never zero.
    for (size_t i = 0; i + 1 < n; ++i)
        for (int k = 0; k < 12; ++k) {
            double t = k / 12.0;
            px.push_back(xy[2 * i] + (xy[2 * i + 2] - xy[2 * i]) * t);
            py.push_back(xy[2 * i + 1] + (xy[2 * i + 3] - xy[2 * i + 1]) * t);
        }
    px.push_back(xy[2 * n - 2]);
    py.push_back(xy[2 * n - 1]);
    size_t m = px.size();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int b = 0; b < bristles; ++b) {
        rgb(cr, c, alpha);
        // Each line is 2.2 times the spacing between bristles, so neighbouring bristles overlap
        // into a solid stroke.
        cairo_set_line_width(cr, width / bristles * 2.2);
        bool down = false;
        for (size_t i = 0; i < m; ++i) {
            double t = double(i) / (m - 1);
            double nx, ny;
            // The normal comes from the neighbouring samples, one-sided at either end; a
            // zero-length step falls back to pointing straight down.
            size_t j = std::min(i + 1, m - 1), k = i > 0 ? i - 1 : 0;
            nx = -(py[j] - py[k]);
            ny = px[j] - px[k];
            double len = std::hypot(nx, ny);
            if (len < 1e-9) { nx = 0; ny = 1; } else { nx /= len; ny /= len; }
            // Pressure: swell at the start, taper at the end.
            double press = std::min(1.0, t * 6 + 0.55) * (t > 0.85 ? 1 - (t - 0.85) / 0.15 * 0.6 : 1.0);
            double o = offs[b] * width * press;
            double x = px[i] + nx * o, y = py[i] + ny * o;
            // Past its gap, a bristle skips this sample when uni() is below (t - gap)·3; for a gap
            // of 0.7 that threshold is 0.6 at t = 0.9, so breaks become frequent near the end.
            bool dry = t > gaps[b] && r.uni() < (t - gaps[b]) * 3;
            if (dry) {
                // Stroking what was drawn so far and lifting the pen makes the next wet sample
                // start a new piece instead of bridging the gap.
                if (down) cairo_stroke(cr);
                down = false;
                continue;
            }
            if (!down) { cairo_move_to(cr, x, y); down = true; }
            else cairo_line_to(cr, x, y);
        }
        if (down)
            cairo_stroke(cr);
    }
}

// Draws three overlapping rounded bands as one path, fills it with a vertical gradient that is
// lighter above and darker below, then outlines it in a darkened shade.
void kasumi(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double alpha)
{
    // A long band with a second, shorter band stepped above it, as the clouds of folding screens.
    auto pill = [&](double px, double py, double pw, double ph) {
        // A pill is two half-circles of radius ph/2 joined by straight sides, which assumes pw is
        // at least ph.
        double r = ph / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, px + r, py + r, r, M_PI / 2, 3 * M_PI / 2);
        cairo_arc(cr, px + pw - r, py + r, r, -M_PI / 2, M_PI / 2);
        cairo_close_path(cr);
    };
    cairo_new_path(cr);
    pill(x, y, w, h);
    pill(x + w * 0.18, y - h * 0.55, w * 0.45, h * 0.8);
    pill(x + w * 0.55, y + h * 0.45, w * 0.38, h * 0.75);
    // The winding rule fills the overlaps of the bands as one shape instead of leaving holes where
    // they cross.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - h * 0.55, 0, y + h * 1.2);
    gradient_stop(p, 0, mix(c, 0xFFFFFF, 0.4), alpha);
    gradient_stop(p, 0.6, c, alpha);
    gradient_stop(p, 1, mix(c, 0x000000, 0.15), alpha);
    cairo_set_source(cr, p);
    // The path is kept after the fill so the same outline can be stroked.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    rgb(cr, mix(c, 0x000000, 0.4), alpha * 0.7);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
}

// A positive glow first paints a halo fading from the disc's edge out to 3.2 times its radius; the
// solid disc is then drawn over it.
void sun(cairo_t* cr, double x, double y, double r, uint32_t c, double glow)
{
    if (glow > 0) {
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, r, x, y, r * 3.2);
        gradient_stop(p, 0, c, glow);
        gradient_stop(p, 1, c, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, r * 3.2, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    rgb(cr, c);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

// dir multiplies every horizontal offset, so its sign mirrors the tree. The trunk is one filled
// shape from x - 4s up to the tip and back down to x + 5s, and six clumps hang from the tip at the
// offsets in the table.
void pine(cairo_t* cr, Rng& r, double x, double y, double s, uint32_t trunk, uint32_t needles, int dir)
{
    // A leaning, twisting trunk; branches end in flat clumps of needles brushed as short strokes
    // fanning upward, darker beneath.
    double tx = x + dir * 30 * s, ty = y - 90 * s;
    rgb(cr, trunk);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x - 4 * s, y);
    cairo_curve_to(cr, x + dir * 14 * s, y - 30 * s, x - dir * 10 * s, y - 60 * s, tx, ty);
    cairo_curve_to(cr, x - dir * 2 * s, y - 60 * s, x + dir * 22 * s, y - 30 * s, x + 5 * s, y);
    cairo_close_path(cr);
    cairo_fill(cr);
    struct { double fx, fy, w; } clumps[6] = {{0.1, -0.1, 1.0}, {-1.0, 0.35, 0.75}, {1.0, 0.25, 0.8},
                                              {-0.45, 0.75, 0.65}, {0.7, 0.8, 0.6}, {-1.5, 0.95, 0.5}};
    for (auto& cl : clumps) {
        // fx is scaled by 32s and mirrored by dir, fy by 40s; a positive fy places the clump lower
        // down.
        double cx = tx + dir * cl.fx * 32 * s, cy = ty + cl.fy * 40 * s;
        rgb(cr, trunk);
        cairo_set_line_width(cr, 2.6 * s);
        cairo_move_to(cr, tx - dir * 4 * s, ty + cl.fy * 34 * s + 6 * s);
        cairo_curve_to(cr, (tx + cx) / 2, ty + cl.fy * 34 * s - 4 * s, cx - dir * 6 * s, cy + 6 * s, cx, cy + 3 * s);
        cairo_stroke(cr);
        double hw = cl.w * 30 * s, hh = cl.w * 10 * s;
        // The dark underside.
        cairo_save(cr);
        // The ellipse is built under a translation and scale, and the path survives cairo_restore,
        // so the fill after the restore still has the squashed shape. Arc angles 0 to π give its
        // lower half.
        cairo_translate(cr, cx, cy + hh * 0.15);
        cairo_scale(cr, hw, hh * 0.55);
        cairo_arc(cr, 0, 0, 1, 0, M_PI);
        cairo_restore(cr);
        rgb(cr, mix(needles, 0, 0.35), 0.9);
        cairo_fill(cr);
        // Needles.
        int strokes = static_cast<int>(60 * cl.w);
        cairo_set_line_width(cr, std::max(0.6, 1.1 * s));
        for (int k = 0; k < strokes; ++k) {
            double u = r.range(-1, 1);
            double bx = cx + u * hw * 0.9, by = cy + hh * 0.2;
            // Needles are longest in the middle of the clump (1.1·hh) and shortest at its edges
            // (0.4·hh), and they fan out from upward by up to 0.9 rad at the edges.
            double len = hh * (1.1 - 0.7 * u * u) * r.range(0.7, 1.2);
            double ang = -M_PI / 2 + u * 0.9 + r.range(-0.25, 0.25);
            // Every fifth needle is lightened to break up the mass.
            rgb(cr, k % 5 == 0 ? mix(needles, 0xFFFFFF, 0.18) : needles, 0.85);
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + std::cos(ang) * len, by + std::sin(ang) * len);
            cairo_stroke(cr);
        }
    }
}

// Draws a castle of fixed proportions scaled by s, with the centre cx and base line base: a sloped
// stone base, three storeys narrowing upwards, each under an upturned eave, and two ornaments at
// the top.
void castle(cairo_t* cr, double cx, double base, double s, uint32_t wall, uint32_t roof, uint32_t stone, uint32_t windows)
{
    // Stone base, battered.
    cairo_move_to(cr, cx - 38 * s, base);
    cairo_curve_to(cr, cx - 34 * s, base - 8 * s, cx - 30 * s, base - 14 * s, cx - 28 * s, base - 16 * s);
    cairo_line_to(cr, cx + 28 * s, base - 16 * s);
    cairo_curve_to(cr, cx + 30 * s, base - 14 * s, cx + 34 * s, base - 8 * s, cx + 38 * s, base);
    cairo_close_path(cr);
    rgb(cr, stone);
    cairo_fill(cr);
    rgb(cr, mix(stone, 0, 0.35));
    cairo_set_line_width(cr, 0.8);
    // Three mortar lines at steps of 4s, each 2.5s shorter per side, follow the base's slope.
    for (int i = 1; i < 4; ++i) {
        double yy = base - i * 4 * s;
        cairo_move_to(cr, cx - (38 - i * 2.5) * s, yy);
        cairo_line_to(cr, cx + (38 - i * 2.5) * s, yy);
    }
    cairo_stroke(cr);
    // Three storeys, each a wall under an eave that lifts at its ends.
    double y = base - 16 * s;
    double widths[3] = {52, 38, 26}, heights[3] = {14, 12, 11};
    for (int i = 0; i < 3; ++i) {
        double w = widths[i] * s, hh = heights[i] * s;
        fill_rect(cr, cx - w / 2, y - hh, w, hh, wall);
        // kNoColour means the windows take a darkened wall colour.
        rgb(cr, windows == kNoColour ? mix(wall, 0, 0.45) : windows);
        for (int k = 0; k < 3; ++k) {
            // Three windows per storey sit at the quarter points of its width.
            double wx = cx - w / 2 + w * (k + 1) / 4.0;
            cairo_rectangle(cr, wx - 1.5 * s, y - hh * 0.65, 3 * s, hh * 0.35);
        }
        cairo_fill(cr);
        double ey = y - hh;
        double ew = w / 2 + 9 * s;
        // The top roof rises 16s to its apex, the lower ones 9s.
        double rise = (i == 2 ? 16 : 9) * s;
        cairo_move_to(cr, cx - ew - 3 * s, ey - 3 * s);
        cairo_curve_to(cr, cx - ew + 6 * s, ey + 1 * s, cx - w / 2, ey, cx - w / 2 + 4 * s, ey - rise * 0.2);
        cairo_line_to(cr, cx, ey - rise);
        cairo_line_to(cr, cx + w / 2 - 4 * s, ey - rise * 0.2);
        cairo_curve_to(cr, cx + w / 2, ey, cx + ew - 6 * s, ey + 1 * s, cx + ew + 3 * s, ey - 3 * s);
        cairo_line_to(cr, cx + ew - 2 * s, ey - 6 * s);
        cairo_line_to(cr, cx - ew + 2 * s, ey - 6 * s);
        cairo_close_path(cr);
        rgb(cr, roof);
        cairo_fill(cr);
        // The next storey starts 6s above this eave; after the top storey y is the roof's apex,
        // where the ornaments go.
        y = ey - (i == 2 ? rise : 6 * s);
    }
    // Golden ornaments on the ridge.
    rgb(cr, pal::GOLD);
    cairo_arc(cr, cx - 6 * s, y + 1 * s, 1.6 * s, 0, 2 * M_PI);
    cairo_arc(cr, cx + 6 * s, y + 1 * s, 1.6 * s, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Fills the rectangle with the overlapping-scales wave pattern, clipped to it; each scale is a
// half-disc of radius r in a column every 2r, and rows are row_h apart.
void seigaiha(cairo_t* cr, double x, double y, double w, double h, double r, double row_h, uint32_t sea,
              uint32_t line, uint32_t deep)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // Starting one row early and drawing two extra rows lets partial scales cover the top and
    // bottom edges.
    int rows = static_cast<int>(h / row_h) + 3;
    for (int j = -1; j < rows; ++j) {
        double cy = y + j * row_h + r;
        // Odd rows shift by r so each scale sits between two of the row above; later rows are
        // drawn over earlier ones, so lower scales overlap upper ones.
        double off = (j & 1) ? r : 0;
        for (double cx = x - 2 * r + off; cx < x + w + 2 * r; cx += 2 * r) {
            // Each step k paints two half-discs 0.05r apart in swapped colours, shrinking by 0.24r
            // per step, which leaves alternating bands; the sea shade moves 0.15·k further towards
            // deep towards the centre.
            for (int k = 0; k < 4; ++k) {
                double rr = r * (1 - k * 0.24);
                cairo_arc(cr, cx, cy, rr, M_PI, 2 * M_PI);
                cairo_close_path(cr);
                rgb(cr, k % 2 == 0 ? mix(sea, deep, 0.15 * k) : line);
                cairo_fill(cr);
                cairo_arc(cr, cx, cy, rr - r * 0.05, M_PI, 2 * M_PI);
                cairo_close_path(cr);
                rgb(cr, k % 2 == 0 ? line : mix(sea, deep, 0.15 * k));
                cairo_fill(cr);
            }
        }
    }
    cairo_restore(cr);
}

// Draws a pole from 0.3w above top to 1.25h below it and a cloth hanging from it whose lower edge
// is displaced sideways by sway, outlined in the edge colour.
void banner(cairo_t* cr, double x, double top, double w, double h, uint32_t cloth, uint32_t edge, double sway)
{
    rgb(cr, pal::WOOD_D);
    // Widths are at least one pixel so narrow banners still show their pole.
    cairo_set_line_width(cr, std::max(1.0, w * 0.12));
    cairo_move_to(cr, x, top - w * 0.3);
    cairo_line_to(cr, x, top + h * 1.25);
    cairo_stroke(cr);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + w, top);
    cairo_curve_to(cr, x + w + sway * 0.3, top + h * 0.4, x + w + sway, top + h * 0.7, x + w + sway, top + h);
    cairo_line_to(cr, x + sway * 0.8, top + h);
    cairo_curve_to(cr, x + sway * 0.6, top + h * 0.7, x, top + h * 0.4, x, top);
    cairo_close_path(cr);
    rgb(cr, cloth);
    cairo_fill_preserve(cr);
    rgb(cr, edge);
    cairo_set_line_width(cr, std::max(0.6, w * 0.06));
    cairo_stroke(cr);
}

// Draws a hull whose waterline is at water, a mast and a squared sail with three batten lines, all
// scaled by s from x.
void boat(cairo_t* cr, double x, double water, double s, uint32_t hull, uint32_t sail)
{
    cairo_move_to(cr, x - 26 * s, water - 6 * s);
    cairo_line_to(cr, x + 30 * s, water - 7 * s);
    cairo_curve_to(cr, x + 22 * s, water + 2 * s, x - 16 * s, water + 2 * s, x - 26 * s, water - 6 * s);
    rgb(cr, hull);
    cairo_fill(cr);
    rgb(cr, pal::WOOD_D);
    cairo_set_line_width(cr, 1.2 * s);
    cairo_move_to(cr, x + 2 * s, water - 6 * s);
    cairo_line_to(cr, x + 2 * s, water - 44 * s);
    cairo_stroke(cr);
    cairo_move_to(cr, x - 14 * s, water - 42 * s);
    cairo_line_to(cr, x + 18 * s, water - 42 * s);
    cairo_curve_to(cr, x + 21 * s, water - 28 * s, x + 19 * s, water - 18 * s, x + 16 * s, water - 12 * s);
    cairo_line_to(cr, x - 12 * s, water - 12 * s);
    cairo_curve_to(cr, x - 10 * s, water - 20 * s, x - 11 * s, water - 30 * s, x - 14 * s, water - 42 * s);
    rgb(cr, sail);
    cairo_fill(cr);
    rgb(cr, mix(sail, 0, 0.3));
    cairo_set_line_width(cr, 0.6 * s);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, x - 14 * s + i * 8 * s, water - 42 * s);
        cairo_line_to(cr, x - 12 * s + i * 7 * s, water - 12 * s);
    }
    cairo_stroke(cr);
}

// Draws a ring and three comma shapes at 120° apart, starting from straight up; each is a head
// disc plus a tail band between radii 0.5r and 0.74r sweeping about 1.9 rad round the centre.
void mon_tomoe(cairo_t* cr, double cx, double cy, double r, uint32_t c)
{
    rgb(cr, c);
    cairo_set_line_width(cr, r * 0.1);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        double a = i * 2 * M_PI / 3 - M_PI / 2;
        double hx = cx + std::cos(a) * r * 0.42, hy = cy + std::sin(a) * r * 0.42;
        cairo_new_path(cr);
        cairo_arc(cr, hx, hy, r * 0.32, 0, 2 * M_PI);
        cairo_fill(cr);
        // The tail sweeps round the centre.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r * 0.74, a, a + 1.9);
        cairo_arc_negative(cr, cx, cy, r * 0.5, a + 1.5, a);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// Clips to the disc, draws three rows of arcs with the middle row shifted half a step, then
// strokes the ring after the restore so its full line width shows instead of being cut in half by
// the clip.
void mon_waves(cairo_t* cr, double cx, double cy, double r, uint32_t c)
{
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_clip(cr);
    rgb(cr, c);
    cairo_set_line_width(cr, r * 0.1);
    for (int row = 0; row < 3; ++row) {
        double y = cy - r * 0.1 + row * r * 0.42;
        for (int k = -2; k <= 2; ++k) {
            double x = cx + k * r * 0.7 + (row & 1) * r * 0.35;
            cairo_new_path(cr);
            cairo_arc(cr, x, y, r * 0.3, M_PI, 2 * M_PI);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
    rgb(cr, c);
    cairo_set_line_width(cr, r * 0.1);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
}

// Five overlapping petal discs at 72° apart form the flower; a small disc in the ground colour
// then marks its centre.
void mon_bellflower(cairo_t* cr, double cx, double cy, double r, uint32_t c, uint32_t ground)
{
    rgb(cr, c);
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5 - M_PI / 2;
        double px = cx + std::cos(a) * r * 0.5, py = cy + std::sin(a) * r * 0.5;
        cairo_new_path(cr);
        cairo_arc(cr, px, py, r * 0.42, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    rgb(cr, ground);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.16, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Fills a square of side s, then cuts the glyphs out of it, so only their shape matters and the
// background shows through them.
void seal(cairo_t* cr, double x, double y, double s, const char* glyphs, uint32_t c)
{
    rgb(cr, c);
    cairo_rectangle(cr, x, y, s, s);
    cairo_fill(cr);
    std::vector<std::string> g = utf8_chars(glyphs);
    // DEST_OUT removes destination alpha where the text is drawn, so the text's colour is ignored.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    if (g.size() == 1) {
        text(cr, g[0].c_str(), FONT_MINCHO, s * 0.78, x + s / 2, y + s * 0.04, 0xFFFFFF, 0.5);
    } else {
        // Two or four characters, read top to bottom, right column first.
        int cols = g.size() > 2 ? 2 : 1;
        // Two glyphs make one column of two; three or four make two columns of two, filled right
        // column first. With s = 60 and four glyphs, each cell is 30×30, the glyphs are 25.8 px,
        // and the first column is centred at x + 45.
        int per = static_cast<int>((g.size() + cols - 1) / cols);
        double cw = s / cols, chh = s / per;
        for (size_t i = 0; i < g.size(); ++i) {
            int col = static_cast<int>(i) / per, rw = static_cast<int>(i) % per;
            double px = std::min(cw, chh) * 0.86;
            text(cr, g[i].c_str(), FONT_MINCHO, px, x + s - cw * (col + 0.5), y + chh * rw + (chh - px * 1.2) / 2, 0xFFFFFF, 0.5);
        }
    }
    // The operator is reset before the border is stroked, inset by 3% of the side.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    rgb(cr, c);
    cairo_set_line_width(cr, std::max(1.0, s * 0.06));
    cairo_rectangle(cr, x + s * 0.03, y + s * 0.03, s * 0.94, s * 0.94);
    cairo_stroke(cr);
}

namespace {
// Outlines (longitude, latitude) of the three main islands and a few small ones, traced coarsely.
const double kHonshu[] = {
    130.9, 33.95, 131.4, 34.42, 132.1, 34.9, 132.7, 35.45, 133.3, 35.55, 134.2, 35.55, 134.8, 35.67, 135.25, 35.77,
    135.5, 35.5, 136.05, 35.66, 136.1, 36.25, 136.7, 36.85, 136.75, 37.35, 137.3, 37.52, 137.0, 36.85, 137.3, 36.75,
    137.85, 37.05, 138.5, 37.4, 139.05, 37.95, 139.5, 38.5, 139.85, 38.95, 140.05, 39.7, 139.7, 39.95, 140.0, 40.25,
    139.9, 40.65, 140.35, 41.25, 140.75, 41.1, 140.85, 40.85, 141.2, 41.2, 141.45, 41.42, 141.4, 40.65, 141.65, 40.4,
    142.0, 39.6, 141.9, 39.2, 141.6, 38.85, 141.5, 38.3, 141.0, 38.2, 140.95, 37.75, 141.0, 37.1, 140.75, 36.6,
    140.6, 36.1, 140.85, 35.72, 140.4, 35.3, 139.85, 34.92, 139.95, 35.35, 140.1, 35.6, 139.8, 35.62, 139.65, 35.3,
    139.65, 35.15, 139.15, 35.25, 139.1, 34.9, 138.85, 34.6, 138.75, 35.05, 138.4, 34.95, 138.2, 34.6, 137.7, 34.66,
    137.0, 34.58, 137.25, 34.8, 136.85, 35.05, 136.6, 34.7, 136.85, 34.3, 136.35, 34.15, 135.75, 33.45, 135.3, 33.75,
    135.15, 34.2, 135.45, 34.65, 135.2, 34.7, 134.7, 34.75, 133.95, 34.57, 133.4, 34.4, 132.45, 34.33, 132.2, 34.08,
    131.6, 34.0, 131.0, 33.92};
const double kKyushu[] = {
    130.95, 33.92, 130.7, 33.9, 130.4, 33.6, 129.95, 33.45, 129.55, 33.35, 129.7, 33.15, 129.65, 32.9, 129.85, 32.72,
    129.75, 32.58, 130.05, 32.85, 130.2, 32.75, 130.35, 32.62, 130.4, 32.8, 130.3, 33.1, 130.45, 33.15, 130.6, 32.8,
    130.6, 32.5, 130.4, 32.2, 130.2, 32.0, 130.2, 31.8, 130.25, 31.5, 130.35, 31.25, 130.55, 31.2, 130.55, 31.55,
    130.65, 31.7, 130.75, 31.55, 130.7, 31.3, 130.65, 31.0, 130.9, 31.05, 131.05, 31.4, 131.35, 31.45, 131.45, 31.9,
    131.6, 32.3, 131.7, 32.6, 131.95, 32.95, 131.85, 33.1, 131.6, 33.25, 131.75, 33.6, 131.6, 33.67, 131.2, 33.6};
const double kShikoku[] = {
    133.6, 34.25, 134.05, 34.35, 134.6, 34.2, 134.6, 33.9, 134.3, 33.6, 134.15, 33.25, 133.9, 33.5, 133.55, 33.45,
    133.25, 33.3, 133.0, 32.75, 132.7, 32.95, 132.55, 33.25, 132.0, 33.35, 132.45, 33.5, 132.75, 33.88, 133.0, 34.07,
    133.3, 33.97};
const double kSado[] = {138.25, 38.3, 138.5, 38.33, 138.55, 37.85, 138.3, 37.82, 138.45, 38.05};
const double kAwaji[] = {134.95, 34.6, 135.0, 34.55, 134.8, 34.2, 134.7, 34.3};
const double kTsushima[] = {129.3, 34.7, 129.45, 34.7, 129.35, 34.15, 129.2, 34.3};

// Index lambdas wrap modulo n, negatives included, so the curve closes on itself. x is (lon -
// lon0)·k, and y is (lat0 - lat)·k·1.2, which puts north at the top and stretches latitude by 1.2.
void closed_curve(cairo_t* cr, const double* ll, int n, double lon0, double lat0, double k)
{
    // Catmull-Rom through the points, as a pen would draw the coast.
    auto X = [&](int i) { i = (i % n + n) % n; return (ll[2 * i] - lon0) * k; };
    auto Y = [&](int i) { i = (i % n + n) % n; return (lat0 - ll[2 * i + 1]) * k * 1.2; };
    cairo_move_to(cr, X(0), Y(0));
    for (int i = 0; i < n; ++i) {
        // Catmull-Rom to Bézier: each control point is its end point moved by one sixth of the
        // difference between that end's two neighbours.
        double c1x = X(i) + (X(i + 1) - X(i - 1)) / 6, c1y = Y(i) + (Y(i + 1) - Y(i - 1)) / 6;
        double c2x = X(i + 1) - (X(i + 2) - X(i)) / 6, c2y = Y(i + 1) - (Y(i + 2) - Y(i)) / 6;
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, X(i + 1), Y(i + 1));
    }
    cairo_close_path(cr);
}
}  // namespace

// Starts a fresh path and adds the six outlines as closed subpaths, so one fill or stroke by the
// caller draws them all; each count is the number of array elements halved.
void islands_path(cairo_t* cr, double lon0, double lat0, double k)
{
    cairo_new_path(cr);
    closed_curve(cr, kHonshu, sizeof kHonshu / sizeof(double) / 2, lon0, lat0, k);
    closed_curve(cr, kKyushu, sizeof kKyushu / sizeof(double) / 2, lon0, lat0, k);
    closed_curve(cr, kShikoku, sizeof kShikoku / sizeof(double) / 2, lon0, lat0, k);
    closed_curve(cr, kSado, sizeof kSado / sizeof(double) / 2, lon0, lat0, k);
    closed_curve(cr, kAwaji, sizeof kAwaji / sizeof(double) / 2, lon0, lat0, k);
    closed_curve(cr, kTsushima, sizeof kTsushima / sizeof(double) / 2, lon0, lat0, k);
}

// ---- files ----

static const uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Converts one pixel to 5-5-5 with the top bit zero. Partly transparent colour is un-premultiplied
// first, and the channel is then scaled to 0..31 and rounded.
static uint16_t to555(uint32_t argb, int x, int y, bool dither)
{
    uint32_t a = argb >> 24;
    auto ch = [&](int s) -> uint16_t {
        uint32_t v = (argb >> s) & 255;
        if (a && a < 255)
            v = std::min<uint32_t>(255, v * 255 / a);  // un-premultiply
        // The Bayer threshold adds -0.47..+0.47 by position. Value 128 gives 15.56, which rounds
        // to 16 without dithering but to 15 at (0,0) with it.
        double f = v * 31.0 / 255.0 + (dither ? (kBayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5 : 0.0);
        return static_cast<uint16_t>(std::clamp(static_cast<int>(std::floor(f + 0.5)), 0, 31));
    };
    return static_cast<uint16_t>(ch(16) << 10 | ch(8) << 5 | ch(0));
}

// Fills the frame from common::bmp_frame, with pixel data starting at byte 54 and rows stored
// bottom first; each pixel is written low byte first.
static bool write_bmp16(const std::string& path, int w, int h, const std::vector<uint16_t>& px)
{
    size_t stride = 0;
    std::vector<uint8_t> f = common::bmp_frame(w, h, 16, stride);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t at = 54 + stride * size_t(h - 1 - y) + 2 * size_t(x);
            uint16_t v = px[size_t(y) * w + x];
            f[at] = uint8_t(v);
            f[at + 1] = uint8_t(v >> 8);
        }
    return common::write_file(path, f);
}

// Forcing alpha to 255 skips the un-premultiply, so premultiplied colour is written as if over
// black.
bool write_picture(const std::string& path, Canvas& c, bool dither)
{
    std::vector<uint16_t> px(size_t(c.w) * c.h);
    for (int y = 0; y < c.h; ++y) {
        uint32_t* r = c.row(y);
        for (int x = 0; x < c.w; ++x)
            px[size_t(y) * c.w + x] = to555(r[x] | 0xFF000000u, x, y, dither);
    }
    return write_bmp16(path, c.w, c.h, px);
}

// Writes an image twice the canvas height: the top half is the dithered colour wherever alpha is
// at least 64, and the bottom half is 0 there and 0x7FFF elsewhere, marking what is outside the
// figure.
bool write_figure(const std::string& path, Canvas& c)
{
    std::vector<uint16_t> px(size_t(c.w) * c.h * 2);
    for (int y = 0; y < c.h; ++y) {
        uint32_t* r = c.row(y);
        for (int x = 0; x < c.w; ++x) {
            uint32_t a = r[x] >> 24;
            bool inside = a >= 64;
            // Premultiplied colour over black: the soft edge darkens like an ink outline.
            uint32_t v = r[x] & 0x00FFFFFFu;
            px[size_t(y) * c.w + x] = inside ? to555(0xFF000000u | v, x, y, true) : 0;
            px[size_t(y + c.h) * c.w + x] = inside ? 0 : 0x7FFF;
        }
    }
    return write_bmp16(path, c.w, c.h * 2, px);
}

// A one-bit mask in 5-5-5 form: 0 where alpha is at least 128, 0x7FFF elsewhere.
bool write_mask(const std::string& path, Canvas& c)
{
    std::vector<uint16_t> px(size_t(c.w) * c.h);
    for (int y = 0; y < c.h; ++y) {
        uint32_t* r = c.row(y);
        for (int x = 0; x < c.w; ++x)
            px[size_t(y) * c.w + x] = (r[x] >> 24) >= 128 ? 0 : 0x7FFF;
    }
    return write_bmp16(path, c.w, c.h, px);
}

}  // namespace op
