/*
 * Draws the opening sequence's artwork with Cairo and writes each image to a numbered file;
 * write_all_pictures is the only function outside the anonymous namespace and drives everything
 * else. It builds five small repeating tiles, six 640×400 landscapes, seven banner and scroll
 * figures, five shade masks and seven more full images, each into a fresh Canvas, then passes that
 * canvas to save with a kind that picks the writer. The drawing functions share no state: each
 * draws onto the Canvas it is given with helpers from op_draw.h, and its random detail comes from
 * an Rng or a helper seeded with a constant. Within a function, later shapes paint over earlier
 * ones, so the order of calls sets the layering.
 */
#include "op_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "op_draw.h"

namespace op {

// Written for this game: the age of warring provinces, from the burning of the capital to the
// call to raise one's banner. Each line fits its column of the reveal.
const char* const kPrologue[13] = {
    "都は戦火に焼かれ",
    "幕府の威は既に無し。",
    "諸国に群雄が起ち",
    "臣は主を討ち、子は父を逐う。",
    "時は天文二十年の春。",
    "六十の家が列島六十余州に覇を競う。",
    "城を築き、兵を募り、",
    "鉄砲を揃え、盟を結び、時に欺く。",
    "乱世は続く。",
    "この戦乱の列島を平らげ",
    "泰平を拓くは誰ぞ",
    "今こそ起つ時。",
    "汝が旗を天下の都に立てよ。",
};

namespace {

// The columns of the prologue picture: x, width, height (the player reveals exactly these).
const int kColumns[13][3] = {{580, 24, 179}, {550, 24, 239}, {484, 26, 191}, {454, 24, 313}, {388, 26, 240},
                             {356, 26, 386}, {292, 24, 228}, {260, 24, 362}, {196, 24, 142}, {166, 24, 254},
                             {132, 24, 190}, {68, 24, 166},  {38, 24, 288}};
// Vertical distance between successive glyphs in every prologue column. With 20 px glyphs it fits
// the column heights: the first line has 8 characters, and 8 × 22 = 176 fits in that column's 179;
// the second has 10, and 220 fits in 239.
constexpr double kPitch = 22.0;

using namespace pal;

// ---------------------------------------------------------------- tile patterns

void tile_waves(Canvas& c)
{
    // The solid fill goes first, so anything seigaiha leaves open reads as indigo; grain comes
    // last, so its noise lies over the pattern.
    fill_rect(c.cr, 0, 0, c.w, c.h, INDIGO);
    seigaiha(c.cr, 0, 0, c.w, c.h, 18, 12.5, INDIGO, mix(SEA_L, PAPER, 0.35), INDIGO_D);
    grain(c, 2, 101);
}

void tile_shippo(Canvas& c)
{
    // The tile is 80×80 and the rings sit on a 40 px grid, so a ring centred on one edge matches
    // its twin on the opposite edge. Indices run from -1 to 2, giving centres at -40, 0, 40 and
    // 80, so rings whose centres fall outside the canvas still draw the arcs that cross into it,
    // and the tile repeats without a seam.
    cairo_t* cr = c.cr;
    fill_rect(cr, 0, 0, c.w, c.h, mix(GREEN_D, INK, 0.25));
    rgb(cr, OCHRE);
    cairo_set_line_width(cr, 2.4);
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, i * 40, j * 40, 20, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_new_path(cr);
            // The second set is shifted by (20, 20), half the grid, so each of its rings overlaps
            // four rings of the first set.
            cairo_arc(cr, i * 40 + 20, j * 40 + 20, 20, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
    // Small flowers where the rings meet, vermilion hearts in the rings.
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i) {
            // (i·40+20, j·40) is a crossing point: it lies 20 from the ring at (i·40, j·40) and 20
            // from the ring at (i·40+20, j·40+20). Four dots of radius 2.4, set 3 px out at 0°,
            // 90°, 180° and 270°, make the flower there.
            double cx = i * 40 + 20, cy = j * 40;
            for (int k = 0; k < 4; ++k) {
                double a = k * M_PI / 2;
                cairo_new_path(cr);
                cairo_arc(cr, cx + std::cos(a) * 3, cy + std::sin(a) * 3, 2.4, 0, 2 * M_PI);
                rgb(cr, OCHRE_L);
                cairo_fill(cr);
            }
            // Both hearts share one path and one fill, one at the centre of a ring from each set.
            cairo_new_path(cr);
            cairo_arc(cr, i * 40, j * 40, 3.2, 0, 2 * M_PI);
            cairo_arc(cr, i * 40 + 20, j * 40 + 20, 3.2, 0, 2 * M_PI);
            rgb(cr, VERM);
            cairo_fill(cr);
        }
    grain(c, 2, 102);
}

void tile_arrows(Canvas& c)
{
    // No background fill is needed. In each 18 px column, a row's two halves end at y+20 and y+28,
    // and the next row's halves start exactly there, so the shapes cover the column with no gaps.
    // Four columns give the 72 px tile width, and the rows repeat every 20 px, twice in the 40 px
    // height.
    cairo_t* cr = c.cr;
    for (int col = 0; col < 4; ++col) {
        double x0 = col * 18, xm = x0 + 9, x1 = x0 + 18;
        // Odd columns drop by half a row and use indigo where even columns use vermilion, so
        // neighbouring columns differ in both offset and colour.
        double off = (col & 1) ? 10 : 0;
        uint32_t a = (col & 1) ? INDIGO : VERM, b = PAPER;
        for (int r = -2; r < 3; ++r) {
            // Rows run from -2 to 2 so that, with the 10 px offset and the 28 px shape height, the
            // shapes still reach both edges: y spans -40 to 50, and the lowest shape ends at 78.
            double y = r * 20 + off;
            // In two's complement, r & 1 is 1 for -1 as well as for 1, so the colour swap keeps
            // alternating row by row across zero.
            uint32_t left = (r & 1) ? a : b, right = (r & 1) ? b : a;
            cairo_new_path(cr);
            cairo_move_to(cr, x0, y);
            cairo_line_to(cr, xm, y + 8);
            cairo_line_to(cr, xm, y + 28);
            cairo_line_to(cr, x0, y + 20);
            cairo_close_path(cr);
            rgb(cr, left);
            cairo_fill(cr);
            cairo_move_to(cr, xm, y + 8);
            cairo_line_to(cr, x1, y);
            cairo_line_to(cr, x1, y + 20);
            cairo_line_to(cr, xm, y + 28);
            cairo_close_path(cr);
            rgb(cr, right);
            cairo_fill(cr);
        }
        // A thin dark rule runs down the middle of each column, where the left and right halves
        // meet.
        rgb(cr, INK, 0.8);
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, xm, 0);
        cairo_line_to(cr, xm, c.h);
        cairo_stroke(cr);
    }
    grain(c, 3, 103);
}

void tile_scales(Canvas& c)
{
    // Triangles 28 wide and 32 tall sit on a 56×64 tile, two per row and two rows per tile. Odd
    // rows shift 14 px, so their points fall between the points of the row above.
    cairo_t* cr = c.cr;
    fill_rect(cr, 0, 0, c.w, c.h, mix(OCHRE, PAPER_DD, 0.4));
    for (int r = -1; r <= 2; ++r)
        for (int k = -1; k <= 2; ++k) {
            double x = k * 28 + ((r & 1) ? 14 : 0), y = r * 32;
            cairo_new_path(cr);
            cairo_move_to(cr, x, y + 32);
            cairo_line_to(cr, x + 14, y);
            cairo_line_to(cr, x + 28, y + 32);
            cairo_close_path(cr);
            rgb(cr, INK_SOFT);
            cairo_fill(cr);
            // A fainter inner triangle gives the scales a lacquered depth.
            cairo_move_to(cr, x + 7, y + 29);
            cairo_line_to(cr, x + 14, y + 13);
            cairo_line_to(cr, x + 21, y + 29);
            cairo_close_path(cr);
            rgb(cr, mix(INK_SOFT, OCHRE, 0.25));
            cairo_fill(cr);
        }
    grain(c, 2, 104);
}

void tile_diamonds(Canvas& c)
{
    // The tile is 64×64 on a 32 px grid. Green diamonds with a half-diagonal of 16 sit on the grid
    // points and touch at their corners. A diamond of the same size at the offset (16, 16) exactly
    // fills the square hole between four of them. The paper diamond there is drawn at 15, which
    // leaves a 1 px green rim that the outlines drawn later trace.
    cairo_t* cr = c.cr;
    // Builds only the path, starting a fresh one so nothing joins onto the previous shape; the
    // caller chooses the colour and whether to fill or stroke. r is the distance from the centre
    // to each corner.
    auto diamond = [&](double cx, double cy, double r) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r, cy);
        cairo_line_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r, cy);
        cairo_line_to(cr, cx, cy + r);
        cairo_close_path(cr);
    };
    fill_rect(cr, 0, 0, c.w, c.h, PAPER_D);
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i) {
            double ax = i * 32, ay = j * 32;
            diamond(ax, ay, 16);
            rgb(cr, GREEN);
            cairo_fill(cr);
            diamond(ax, ay, 10);
            rgb(cr, GREEN_D);
            cairo_fill(cr);
            for (int k = 0; k < 4; ++k) {  // a four-petal flower
                double a = k * M_PI / 2;
                diamond(ax + std::cos(a) * 4.5, ay + std::sin(a) * 4.5, 3.2);
                rgb(cr, GREEN_L);
                cairo_fill(cr);
            }
            double bx = ax + 16, by = ay + 16;
            diamond(bx, by, 15);
            rgb(cr, PAPER);
            cairo_fill(cr);
            diamond(bx, by, 6);
            rgb(cr, VERM, 0.85);
            cairo_fill(cr);
        }
    // The outlines come after every fill. If they were drawn inside the first loop, a later cell's
    // green diamond would paint over part of an earlier cell's outline.
    rgb(cr, GREEN_D, 0.7);
    cairo_set_line_width(cr, 1.0);
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i) {
            diamond(i * 32 + 16, j * 32 + 16, 16);
            cairo_stroke(cr);
        }
    grain(c, 2, 105);
}

// ---------------------------------------------------------------- shade masks

// A vertical band of ink from x0 to x1, laid with one broad brush from top to bottom: ragged
// edges where the bristles ran dry, thin gaps along the stroke, spatter beside it; plus the
// cinema bars.
void shade_band(Canvas& c, double x0, double x1, uint64_t seed)
{
    // Ink goes on in black and erasures use CLEAR, so the mask ends up as black shapes with holes.
    // Every random value comes from the one Rng r, in program order: both edges first, then the
    // gaps, bristles and spatter of the left side, then those of the right side. Adding or
    // removing a draw anywhere shifts every later value. The bars are 12 px deep at the top and 22
    // px at the bottom.
    cairo_t* cr = c.cr;
    Rng r(seed);
    rgb(cr, 0);
    cairo_rectangle(cr, 0, 0, c.w, 12);
    cairo_rectangle(cr, 0, c.h - 22, c.w, 22);
    cairo_fill(cr);
    const int step = 2;
    // Returns one x for every 2 px of height, from y = 0 to h + 2. For h = 400 that is 202 values,
    // one more than the n = 201 the polygon reads. drift is a slow random walk that keeps 97% of
    // itself each step and is scaled by 6. v is a quick jitter that keeps 60%. The sine adds a 7
    // px sway with a period of about 521 px (2π·83), and its phase comes from the seed.
    auto edge = [&](double x) {
        std::vector<double> xs;
        double v = 0, drift = 0;
        for (int y = 0; y <= c.h + step; y += step) {
            drift = drift * 0.97 + r.range(-0.6, 0.6);
            v = v * 0.6 + r.range(-1.8, 1.8);
            xs.push_back(x + drift * 6 + v + 7 * std::sin(y / 83.0 + double(seed)));
        }
        return xs;
    };
    // An edge at or beyond a canvas side is not generated. The polygon then runs along x = -5 or w
    // + 5, just outside the canvas, and the loops below skip that side. The band {-20, 206} has no
    // left edge, and {440, 660} has no right edge.
    std::vector<double> left = x0 <= 0 ? std::vector<double>() : edge(x0);
    std::vector<double> right = x1 >= c.w ? std::vector<double>() : edge(x1);
    size_t n = static_cast<size_t>(c.h / step) + 1;
    cairo_new_path(cr);
    // The path runs down the left edge, then back up the right, so the two runs form one closed
    // outline. The first cairo_line_to on an empty path acts as a move.
    for (size_t i = 0; i < n; ++i)
        cairo_line_to(cr, left.empty() ? -5 : left[i], double(i) * step);
    // The test i-- > 0 counts an unsigned index from n-1 down to 0 and checks before decrementing,
    // so it stops without wrapping past zero.
    for (size_t i = n; i-- > 0;)
        cairo_line_to(cr, right.empty() ? c.w + 5 : right[i], double(i) * step);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side = 0; side < 2; ++side) {
        const std::vector<double>& e = side == 0 ? left : right;
        if (e.empty())
            continue;
        int dir = side == 0 ? -1 : 1;  // outward
        // Dry-brush gaps: paper showing through in thin runs along the stroke near its edge.
        rgb(cr, 0, 0);
        // CLEAR erases to full transparency whatever the source is, so these strokes cut thin
        // holes into the black just inside the edge (e - dir·depth). The operator must go back to
        // OVER before the bristles, which add ink.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        for (int k = 0; k < 34; ++k) {
            double y = r.range(-20, c.h);
            double len = r.range(20, 110);
            // One gap in four reaches 1.8 times deeper, so gaps run up to 12·1.8 = 21.6 px inside
            // the edge.
            double depth = r.range(2, 12) * (r.uni() < 0.25 ? 1.8 : 1.0);
            // y can start above the canvas, as high as -20, so a gap can enter from the top.
            // Clamping to 0 and to n-1 keeps the edge index valid; for example, y = -15 reads
            // e[0].
            size_t i = std::min(n - 1, static_cast<size_t>(std::max(0.0, y) / step));
            double x = e[i] - dir * depth;
            cairo_set_line_width(cr, r.range(0.7, 1.6));
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + r.range(-2, 2), y + len * 0.3, x + r.range(-3, 3), y + len * 0.7, x + dir * r.range(0, 4), y + len);
            cairo_stroke(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // Bristles that ran on past the edge, along the stroke.
        rgb(cr, 0);
        for (int k = 0; k < 40; ++k) {
            double y = r.range(-10, c.h);
            double len = r.range(15, 90);
            size_t i = std::min(n - 1, static_cast<size_t>(std::max(0.0, y) / step));
            // Bristles start 1 to 7 px outside the edge and curve up to 5 px further outward.
            double x = e[i] + dir * r.range(1, 7);
            cairo_set_line_width(cr, r.range(1.0, 2.6));
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + dir * r.range(0, 3), y + len * 0.35, x + dir * r.range(0, 4), y + len * 0.7, x + dir * r.range(0, 5), y + len);
            cairo_stroke(cr);
        }
        // Spatter.
        for (int k = 0; k < 22; ++k) {
            // Spatter stays between the bars (the top bar ends at 12, the bottom bar starts at
            // h-22), so y is never negative and needs no clamp.
            double y = r.range(14, c.h - 24);
            size_t i = std::min(n - 1, static_cast<size_t>(y / step));
            double x = e[i] + dir * r.range(10, 44);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, r.range(0.8, 2.6), 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
}

// ---------------------------------------------------------------- figures

// A nobori banner filling a figure's canvas: pole on the left, cloth, crest and a motto.
void figure_banner(Canvas& c, uint32_t cloth, uint32_t ink, const char* motto, int crest, uint64_t seed)
{
    // The cloth is the canvas width less 18 and the canvas height less 34; for banner 12 (98×297)
    // that is 80 by 263. Rng r shapes only the folds, so the seed changes nothing else. The crest
    // is sized from the cloth, and the motto's pitch from the space the crest leaves.
    cairo_t* cr = c.cr;
    Rng r(seed);
    double pole = 6, top = 14, w = c.w - pole - 12, h = c.h - 34;
    // Pole with a gilded finial.
    rgb(cr, WOOD_D);
    cairo_rectangle(cr, 2, 8, pole, c.h - 8);
    cairo_fill(cr);
    rgb(cr, GOLD);
    cairo_move_to(cr, 5, 0);
    cairo_line_to(cr, 9, 9);
    cairo_line_to(cr, 1, 9);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Cross bar and cloth.
    rgb(cr, WOOD);
    cairo_rectangle(cr, pole, top - 4, w + 6, 4);
    cairo_fill(cr);
    double x0 = pole + 4;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, top);
    cairo_line_to(cr, x0 + w, top);
    cairo_curve_to(cr, x0 + w + 2, top + h * 0.4, x0 + w + 5, top + h * 0.75, x0 + w + 4, top + h);
    cairo_line_to(cr, x0 + 3, top + h - 3);
    cairo_curve_to(cr, x0 + 2, top + h * 0.6, x0, top + h * 0.3, x0, top);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x0 + w, 0);
    // The end stops divide each channel by 300 and 290 instead of 255. This darkens the cloth to
    // about 85% at the pole side and 88% at the free edge, with the full colour at 35% across. For
    // example, a channel of 255 becomes 0.85 at the left.
    cairo_pattern_add_color_stop_rgb(p, 0, ((cloth >> 16) & 255) / 300.0, ((cloth >> 8) & 255) / 300.0, (cloth & 255) / 300.0);
    gradient_stop(p, 0.35, cloth);
    cairo_pattern_add_color_stop_rgb(p, 1, ((cloth >> 16) & 255) / 290.0, ((cloth >> 8) & 255) / 290.0, (cloth & 255) / 290.0);
    cairo_set_source(cr, p);
    // fill_preserve keeps the outline so the darker 1.2 px edge can be stroked along the same
    // path. The pattern can be destroyed once it is set, because the context holds its own
    // reference.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    rgb(cr, mix(cloth, 0, 0.5));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Loops that tie the cloth to the pole.
    rgb(cr, mix(cloth, 0xFFFFFF, 0.2));
    // One loop is drawn every 26 px, stopping 10 px short of each end of the cloth.
    for (double y = top + 10; y < top + h - 10; y += 26) {
        cairo_rectangle(cr, pole - 1, y, 7, 6);
        cairo_fill(cr);
    }
    // Folds.
    for (int k = 0; k < 5; ++k) {
        double fy = top + r.range(0.1, 0.9) * h;
        cairo_move_to(cr, x0 + 2, fy);
        cairo_curve_to(cr, x0 + w * 0.3, fy + 10, x0 + w * 0.7, fy + 2, x0 + w, fy + r.range(12, 26));
        rgb(cr, 0x000000, 0.05);
        cairo_set_line_width(cr, r.range(3, 8));
        cairo_stroke(cr);
    }
    // The crest radius is the smaller of 36% of the width and 11% of the height; 80×263 gives
    // min(28.8, 28.93) = 28.8. crest 0 and crest 1 pick waves and tomoe. Any other value gives the
    // bellflower, which also takes the cloth colour.
    double cx = x0 + w / 2, cr_r = std::min(w * 0.36, h * 0.11);
    if (crest == 0)
        mon_waves(cr, cx, top + cr_r + 10, cr_r, ink);
    else if (crest == 1)
        mon_tomoe(cr, cx, top + cr_r + 10, cr_r, ink);
    else
        mon_bellflower(cr, cx, top + cr_r + 10, cr_r, ink, cloth);
    std::vector<std::string> chars = utf8_chars(motto);
    // The motto starts 22 px under the crest and may run to 12 px above the cloth's foot. For
    // banner 12: y0 = 14 + 57.6 + 22 = 93.6 and avail = 14 + 263 - 12 - 93.6 = 171.4. Four
    // characters give 42.85 each, which is below 0.7·80 = 56, so the pitch is 42.85 and each glyph
    // is 0.92 of that, about 39.4.
    double y0 = top + cr_r * 2 + 22, avail = top + h - 12 - y0;
    double pitch = std::min(w * 0.7, avail / chars.size());
    text_column(cr, motto, FONT_BRUSH, pitch * 0.92, cx + 1, y0, pitch, ink);
}

// A hanging scroll: mounting of brocade, a washi field with an ink painting and a line of
// calligraphy, a seal; the roller at the foot.
void figure_scroll(Canvas& c, uint32_t brocade, const char* words, std::function<void(cairo_t*, double, double, double, double)> paint,
                   uint64_t seed)
{
    // The layout scales from the canvas size. The brocade is inset 8 px at the sides, 14 at the
    // top and 16 at the foot. The paper field takes the middle 80% of the brocade's width and
    // height, starting 12% down, inside a 3 px gold frame. The seed drives the gold specks and,
    // plus 7, the washi. For scroll 13 (148×314) the field is 105.6 by 227.2.
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    // Hanging cord.
    rgb(cr, OCHRE_L);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, w * 0.3, 10);
    cairo_line_to(cr, w / 2, 1.5);
    cairo_line_to(cr, w * 0.7, 10);
    cairo_stroke(cr);
    // Top rod.
    fill_rect(cr, 4, 8, w - 8, 6, WOOD_D);
    // Brocade.
    double bx = 8, by = 14, bw = w - 16, bh = h - 30;
    fill_rect(cr, bx, by, bw, bh, brocade);
    {
        Rng r(seed);
        for (int k = 0; k < 220; ++k) {
            double x = r.range(bx, bx + bw), y = r.range(by, by + bh);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, r.range(0.6, 1.4), 0, 2 * M_PI);
            rgb(cr, GOLD, 0.45);
            cairo_fill(cr);
        }
    }
    // Two hanging strips (fūtai) at the top.
    fill_rect(cr, bx + bw * 0.3 - 3, by, 6, bh * 0.2, mix(brocade, 0, 0.3));
    fill_rect(cr, bx + bw * 0.7 - 3, by, 6, bh * 0.2, mix(brocade, 0, 0.3));
    // Gold borders around the field.
    double fx = bx + bw * 0.1, fy = by + bh * 0.12, fw = bw * 0.8, fh = bh * 0.8;
    fill_rect(cr, fx - 3, fy - 3, fw + 6, fh + 6, GOLD);
    // The paper field.
    Canvas paper(static_cast<int>(fw), static_cast<int>(fh));
    washi(paper, PAPER, seed + 7, 0.8);
    cairo_set_source_surface(cr, paper.surface, fx, fy);
    cairo_paint(cr);
    // The clip keeps the painting, text and seal inside the field; the matching restore lifts it
    // before the roller is drawn across the foot.
    cairo_save(cr);
    cairo_rectangle(cr, fx, fy, fw, fh);
    cairo_clip(cr);
    std::vector<std::string> chars = utf8_chars(words);
    // Fields narrower than 90 px get the stacked layout. Scroll 18 (94×368) has fw = 62.4 and uses
    // it; scroll 13, at 105.6, takes the side-by-side layout.
    if (fw < 90) {
        // Narrow: the words down the middle, the painting below them.
        double px = std::min(fw * 0.6, fh * 0.5 / chars.size());
        text_column(cr, words, FONT_BRUSH, px, fx + fw / 2, fy + 8, px * 1.1, INK);
        double below = fy + 12 + px * 1.1 * chars.size();
        seal(cr, fx + fw / 2 + px * 0.15, below, px * 0.5, "平定", VERM);
        // The painting gets all the height from just below the seal to the foot of the field.
        paint(cr, fx, below + px * 0.6, fw, fy + fh - below - px * 0.6);
    } else {
        // Wide: the painting on the left, the words in a column on the right.
        double px = std::min(fw * 0.22, fh * 0.6 / chars.size());
        double col = px * 1.25;
        paint(cr, fx, fy, fw - col * 0.6, fh);
        text_column(cr, words, FONT_BRUSH, px, fx + fw - col / 2 - 2, fy + 8, px * 1.1, INK);
        seal(cr, fx + fw - col / 2 - px * 0.3, fy + 14 + px * 1.1 * chars.size(), px * 0.6, "平定", VERM);
    }
    cairo_restore(cr);
    // Bottom roller with knobs.
    fill_rect(cr, 2, h - 16, w - 4, 8, WOOD_D);
    fill_rect(cr, 0, h - 17, 5, 10, INK);
    fill_rect(cr, w - 5, h - 17, 5, 10, INK);
}

// Ink paintings inside the scrolls.
void paint_mountain_castle(cairo_t* cr, double x, double y, double w, double h)
{
    // The fixed seeds 31 and 310 make the painting the same whichever scroll carries it. The pine
    // draws from its own Rng, so its shape does not depend on how many values the ridges used.
    // Layers go back to front: sun, far ridge, mist, near ridge, crag, castle, low mist, pine.
    // Castle and pine scale with the width given, by w/150 and w/300.
    Rng r(31);
    sun(cr, x + w * 0.24, y + h * 0.12, w * 0.06, VERM, 0);
    ridge(cr, r, x - 10, x + w + 10, y + h * 0.36, h * 0.08, y + h * 0.8, INK_GREY, 0.55, 0.0);
    mist(cr, y + h * 0.38, h * 0.1, PAPER, 0.9);
    ridge(cr, r, x - 10, x + w + 10, y + h * 0.6, h * 0.05, y + h * 0.95, INK_SOFT, 0.75, 0.0);
    // The castle on its crag.
    double cx = x + w * 0.45, base = y + h * 0.5;
    // The crag is a mound with a flat top 0.32·w wide at base, so the castle placed at base + 1
    // stands on it.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w * 0.35, base + h * 0.12);
    cairo_curve_to(cr, cx - w * 0.25, base + h * 0.02, cx - w * 0.2, base, cx - w * 0.16, base);
    cairo_line_to(cr, cx + w * 0.16, base);
    cairo_curve_to(cr, cx + w * 0.22, base, cx + w * 0.3, base + h * 0.04, cx + w * 0.4, base + h * 0.14);
    cairo_close_path(cr);
    rgb(cr, INK_SOFT, 0.85);
    cairo_fill(cr);
    castle(cr, cx, base + 1, w / 150.0, PAPER, INK, INK_GREY);
    mist(cr, y + h * 0.62, h * 0.12, PAPER, 0.7);
    Rng t(310);
    pine(cr, t, x + w * 0.2, y + h * 0.9, w / 300.0, INK, INK_SOFT, 1);
}

void paint_moon_pine(cairo_t* cr, double x, double y, double w, double h)
{
    // The moon is a pale disc from sun, outlined in grey at the same centre and radius so it
    // stands out against pale paper. The ridge and the pine share Rng r, so the pine's shape
    // depends on what the ridge drew first.
    Rng r(32);
    sun(cr, x + w * 0.3, y + h * 0.2, w * 0.16, 0xF4ECD4, 0);
    rgb(cr, INK_GREY, 0.5);
    cairo_arc(cr, x + w * 0.3, y + h * 0.2, w * 0.16, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    ridge(cr, r, x - 10, x + w * 0.7, y + h * 0.72, h * 0.1, y + h, INK, 0.85, 0.2, 1.4);
    pine(cr, r, x + w * 0.15, y + h * 0.7, w / 140.0, INK, INK_SOFT, 1);
}

void paint_plum(cairo_t* cr, double x, double y, double w, double h)
{
    Rng r(33);
    // Five points given as consecutive x, y values, running from just left of the field's lower
    // left up to near its top; the twig leaves the branch near its second point.
    std::vector<double> branch = {x - 4, y + h * 0.92, x + w * 0.2, y + h * 0.7, x + w * 0.15, y + h * 0.5,
                                  x + w * 0.35, y + h * 0.35, x + w * 0.3, y + h * 0.18};
    brush_stroke(cr, r, branch, w * 0.07, INK, 0.95);
    std::vector<double> twig = {x + w * 0.18, y + h * 0.6, x + w * 0.4, y + h * 0.55, x + w * 0.5, y + h * 0.46};
    brush_stroke(cr, r, twig, w * 0.035, INK, 0.9);
    // Fourteen blossoms are scattered over the area the branch crosses. Each has five petals of
    // radius 2.2, set 2.4 px out at 72° steps, around an ochre centre.
    for (int k = 0; k < 14; ++k) {
        double bx = x + w * r.range(0.12, 0.5), by = y + h * r.range(0.18, 0.7);
        for (int p = 0; p < 5; ++p) {
            double a = p * 2 * M_PI / 5;
            cairo_new_path(cr);
            cairo_arc(cr, bx + std::cos(a) * 2.4, by + std::sin(a) * 2.4, 2.2, 0, 2 * M_PI);
            rgb(cr, VERM_L, 0.9);
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, bx, by, 1.2, 0, 2 * M_PI);
        rgb(cr, OCHRE_L);
        cairo_fill(cr);
    }
}

// ---------------------------------------------------------------- full pictures

void sky(Canvas& c, uint32_t top, uint32_t bottom, double horizon, uint64_t seed)
{
    // The washi base takes the bottom colour, and the gradient from top to bottom covers only the
    // band above horizon, so the sky ends in the base's own colour.
    washi(c, bottom, seed, 0.6);
    vgradient(c.cr, 0, 0, c.w, horizon, top, bottom, 0.85, 0.0);
}

void waves_band(cairo_t* cr, Rng& r, double y0, double y1, double w)
{
    // Crest lines that grow and space out towards the viewer.
    for (double y = y0 + 4; y < y1; y += 4 + (y - y0) * 0.09) {
        double t = (y - y0) / (y1 - y0);
        double s = 3 + t * 14;
        // Each line starts up to 4·s left of the canvas and steps 3 to 5 crest sizes at a time, so
        // the crests do not line up from one line to the next.
        for (double x = r.range(-s * 4, 0); x < w + s * 2; x += s * r.range(3.0, 5.0)) {
            cairo_new_path(cr);
            // In Cairo's downward y, angles 1.1π to 1.9π are the upper part of the circle, and
            // with the centre at y + s the top of the crest touches y.
            cairo_arc(cr, x, y + s, s, M_PI * 1.1, M_PI * 1.9);
            rgb(cr, FOAM, 0.35 + 0.45 * t);
            cairo_set_line_width(cr, 0.8 + t * 1.6);
            cairo_stroke(cr);
        }
    }
}

void sea(cairo_t* cr, Rng& r, double horizon, double w, double h)
{
    vgradient(cr, 0, horizon, w, h - horizon, SEA_L, INDIGO_D);
    waves_band(cr, r, horizon, h, w);
}

void geese(cairo_t* cr, Rng& r, double x, double y, int n)
{
    rgb(cr, INK, 0.85);
    cairo_set_line_width(cr, 1.3);
    for (int i = 0; i < n; ++i) {
        // |i - n/2| puts the middle bird highest and each other bird 6 px lower per place; for n =
        // 5 the offsets are 12, 6, 0, 6, 12. Each bird is a shallow V.
        double gx = x + i * 12 + r.range(-2, 2), gy = y + std::abs(i - n / 2) * 6 + r.range(-1, 1);
        cairo_move_to(cr, gx - 4, gy - 2);
        cairo_line_to(cr, gx, gy);
        cairo_line_to(cr, gx + 4, gy - 2.5);
        cairo_stroke(cr);
    }
}

void pic_sea(Canvas& c)  // 06
{
    cairo_t* cr = c.cr;
    // Labels such as // 06 give the file number write_all_pictures saves the picture under. ridge,
    // sea, pine and geese draw from Rng r in that order, so changing one changes the shapes after
    // it.
    Rng r(6);
    sky(c, mix(PAPER_D, OCHRE_L, 0.3), PAPER, 230, 601);
    sun(cr, 470, 118, 46, VERM, 0.25);
    kasumi(cr, 330, 140, 240, 22, GOLD, 0.75);
    kasumi(cr, 40, 70, 200, 18, GOLD, 0.6);
    ridge(cr, r, 380, 640, 226, 10, 240, INK_GREY, 0.6, 0.3);
    sea(cr, r, 232, c.w, c.h);
    // A rocky islet with pines on the left.
    cairo_new_path(cr);
    cairo_move_to(cr, -10, 330);
    cairo_curve_to(cr, 20, 250, 60, 230, 110, 248);
    cairo_curve_to(cr, 150, 262, 170, 300, 190, 330);
    cairo_close_path(cr);
    // The fill is opaque at the islet's top and 60% opaque at its foot, so its base fades into the
    // water behind.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 230, 0, 330);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.17, 0.15, 0.13, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.17, 0.15, 0.13, 0.6);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    pine(cr, r, 60, 246, 0.9, INK, GREEN_D, 1);
    pine(cr, r, 120, 254, 0.6, INK, GREEN_D, -1);
    boat(cr, 330, 262, 0.7, WOOD_D, PAPER);
    boat(cr, 560, 252, 0.45, WOOD_D, PAPER_D);
    boat(cr, 250, 300, 1.0, WOOD_D, PAPER);
    geese(cr, r, 220, 60, 5);
}

void pic_castle(Canvas& c)  // 07
{
    cairo_t* cr = c.cr;
    // Layers go back to front: pale far ridge, mist, green ridge, the hill with the castle, mist
    // at its foot, the nearest ridge, then pines. The hill's top runs flat from x 350 to 410 at y
    // 225, and the castle stands at 380, its middle.
    Rng r(7);
    sky(c, mix(SEA_L, PAPER, 0.55), PAPER, 220, 701);
    kasumi(cr, 60, 40, 260, 20, GOLD, 0.7);
    kasumi(cr, 380, 90, 220, 18, GOLD, 0.6);
    ridge(cr, r, -20, 660, 150, 30, 400, mix(INDIGO_L, PAPER, 0.35), 0.8, 0.2);
    mist(cr, 160, 60, PAPER, 0.85);
    ridge(cr, r, -20, 660, 230, 26, 400, mix(GREEN, INK_GREY, 0.3), 0.9, 0.4);
    cairo_new_path(cr);
    cairo_move_to(cr, 270, 262);
    cairo_curve_to(cr, 310, 236, 330, 226, 350, 225);
    cairo_line_to(cr, 410, 225);
    cairo_curve_to(cr, 430, 226, 460, 240, 500, 262);
    cairo_close_path(cr);
    rgb(cr, mix(GREEN_D, INK_GREY, 0.3));
    cairo_fill(cr);
    castle(cr, 380, 226, 1.5, PAPER, INK_SOFT, STONE);
    mist(cr, 238, 40, PAPER, 0.8);
    ridge(cr, r, -20, 660, 320, 22, 400, GREEN_D, 1.0, 0.85);
    // The pines take a separate Rng so their positions do not move when the ridges draw more or
    // fewer values; odd k turns a tree the other way.
    Rng t(70);
    for (int k = 0; k < 7; ++k)
        pine(cr, t, t.range(0, 640), t.range(330, 380), t.range(0.5, 0.8), INK, GREEN_D, k & 1 ? 1 : -1);
    geese(cr, r, 120, 110, 7);
}

// A foot soldier in silhouette with a war hat, a spear and a small banner on his back.
void soldier(cairo_t* cr, double x, double base, double H, int dir, uint32_t flag, uint32_t body)
{
    // Sizes are fractions of H, measured up from base at the feet. Legs reach 0.28·H, the
    // trapezoid body 0.56·H, the head sits at 0.62·H, and the hat peaks at 0.72·H. dir = 1 faces
    // right and -1 faces left: the spear leans towards dir, and the banner pole stands 0.08·H
    // behind. Round line caps stay set on the context afterwards.
    rgb(cr, body);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, H * 0.05);
    cairo_move_to(cr, x - H * 0.06, base);
    cairo_line_to(cr, x - H * 0.02, base - H * 0.28);
    cairo_move_to(cr, x + H * 0.07, base);
    cairo_line_to(cr, x + H * 0.03, base - H * 0.28);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x - H * 0.1, base - H * 0.26);
    cairo_line_to(cr, x + H * 0.1, base - H * 0.26);
    cairo_line_to(cr, x + H * 0.07, base - H * 0.56);
    cairo_line_to(cr, x - H * 0.07, base - H * 0.56);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, x, base - H * 0.62, H * 0.065, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, x - H * 0.15, base - H * 0.62);
    cairo_line_to(cr, x, base - H * 0.72);
    cairo_line_to(cr, x + H * 0.15, base - H * 0.62);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Spear held forward and up.
    cairo_set_line_width(cr, H * 0.022);
    cairo_move_to(cr, x + dir * H * 0.05, base - H * 0.2);
    cairo_line_to(cr, x + dir * H * 0.32, base - H * 1.45);
    cairo_stroke(cr);
    rgb(cr, mix(body, 0xFFFFFF, 0.6));
    cairo_move_to(cr, x + dir * H * 0.30, base - H * 1.36);
    cairo_line_to(cr, x + dir * H * 0.335, base - H * 1.52);
    cairo_stroke(cr);
    // Sashimono: a pole from the back with a banner.
    rgb(cr, body);
    cairo_set_line_width(cr, H * 0.02);
    double px = x - dir * H * 0.08;
    cairo_move_to(cr, px, base - H * 0.5);
    cairo_line_to(cr, px, base - H * 1.22);
    cairo_stroke(cr);
    // The flag hangs away from the facing direction: facing right, its right edge meets the pole;
    // facing left, its left edge does.
    double fx = dir > 0 ? px - H * 0.19 : px;
    fill_rect(cr, fx, base - H * 1.2, H * 0.19, H * 0.4, flag);
    rgb(cr, body, 0.7);
    cairo_set_line_width(cr, H * 0.012);
    cairo_rectangle(cr, fx, base - H * 1.2, H * 0.19, H * 0.4);
    cairo_stroke(cr);
}

void pic_battlefield(Canvas& c)  // 08
{
    cairo_t* cr = c.cr;
    // The same Rng r jitters every soldier and then the geese, so the number of soldiers drawn
    // changes every later position.
    Rng r(8);
    sky(c, mix(VERM_L, OCHRE_L, 0.5), mix(PAPER, OCHRE_L, 0.35), 240, 801);
    sun(cr, 320, 150, 40, VERM, 0.3);
    kasumi(cr, 40, 90, 220, 18, GOLD, 0.6);
    kasumi(cr, 420, 60, 200, 16, GOLD, 0.55);
    ridge(cr, r, -20, 660, 200, 18, 260, INK_GREY, 0.7, 0.3);
    vgradient(cr, 0, 228, c.w, 172, mix(OCHRE, PAPER_DD, 0.5), mix(GREEN_D, INK, 0.35));
    mist(cr, 222, 24, mix(PAPER, OCHRE_L, 0.4), 0.7);
    // Two armies facing each other across the plain, ranks growing towards the viewer.
    const uint32_t west[2] = {VERM, PAPER}, east[2] = {INDIGO, OCHRE_L};
    for (int rank = 0; rank < 5; ++rank) {
        // t runs 0, 0.25, 0.5, 0.75 and 1 from the far rank to the near one. base = 240 + 140·t²
        // puts the ranks at 240, 248.75, 275, 318.75 and 380, so the far ranks crowd together. H
        // grows from 16 to 70, and the spacing is 0.42·H. The west army stops at 280 - 40t and the
        // east at 360 + 40t, so the gap between them widens from 80 to 160 px.
        double t = rank / 4.0;
        double base = 240 + t * t * 140, H = 16 + t * 54;
        double step = H * 0.42;
        uint32_t body = mix(INK_SOFT, INK, t);
        for (double x = -H * 0.2 + (rank & 1) * step / 2; x < 280 - t * 40; x += step)
            soldier(cr, x + r.range(-2, 2), base + r.range(-2, 2), H, 1, west[(int(x / step) + rank) & 1], body);
        for (double x = 660 + (rank & 1) * step / 2; x > 360 + t * 40; x -= step)
            soldier(cr, x + r.range(-2, 2), base + r.range(-2, 2), H, -1, east[(int(x / step) + rank) & 1], body);
        // The haze over each rank fades from 0.35 at the back to none at the front, and the nearer
        // ranks drawn later cover it.
        mist(cr, base - H * 0.1, H * 0.3, mix(PAPER, OCHRE_L, 0.4), 0.35 * (1 - t));
    }
    geese(cr, r, 300, 70, 5);
}

void pic_moon(Canvas& c)  // 09
{
    cairo_t* cr = c.cr;
    Rng r(9);
    vgradient(cr, 0, 0, c.w, c.h, INDIGO_D, mix(INDIGO, INDIGO_L, 0.3));
    grain(c, 2, 901);
    // Eighty stars are placed in the top 220 px, each with its own size and opacity; they use Rng
    // r before the ridges do.
    for (int k = 0; k < 80; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, r.range(0, 640), r.range(0, 220), r.range(0.4, 1.1), 0, 2 * M_PI);
        rgb(cr, 0xFFFFFF, r.range(0.3, 0.8));
        cairo_fill(cr);
    }
    sun(cr, 430, 110, 58, 0xF2ECD8, 0.22);
    // A thin cloud across the moon.
    kasumi(cr, 330, 118, 260, 14, mix(INDIGO_L, 0xFFFFFF, 0.2), 0.55);
    ridge(cr, r, -20, 660, 250, 30, 400, mix(INDIGO_D, INK, 0.4), 0.95, 1.0);
    castle(cr, 230, 250, 1.7, mix(PAPER_D, INDIGO_L, 0.45), INK, mix(STONE_D, INDIGO_D, 0.4), 0xF2C25A);
    ridge(cr, r, -20, 660, 330, 14, 400, INK, 1.0, 1.0);
    pine(cr, r, 560, 336, 1.5, INK, mix(INK, INDIGO, 0.45), -1);
    pine(cr, r, 40, 346, 1.2, INK, mix(INK, INDIGO, 0.45), 1);
}

void pic_dawn(Canvas& c)  // 10
{
    cairo_t* cr = c.cr;
    Rng r(10);
    sky(c, mix(INDIGO_L, PAPER, 0.2), mix(OCHRE_L, PAPER, 0.3), 250, 1001);
    vgradient(cr, 0, 150, c.w, 110, VERM_L, VERM_L, 0.0, 0.55);
    sun(cr, 320, 232, 52, VERM, 0.35);
    ridge(cr, r, -20, 300, 236, 14, 262, INK_SOFT, 0.9, 0.9);
    ridge(cr, r, 420, 660, 240, 10, 262, INK_SOFT, 0.9, 0.9);
    sea(cr, r, 255, c.w, c.h);
    // The sun's path on the water.
    for (int k = 0; k < 18; ++k) {
        // Each of the 18 strips is 7.5 px lower, 3.5 px wider in half-width and 0.03 fainter than
        // the one before. They run from half-width 14 and opacity 0.7 at y 262 to 73.5 and 0.19 at
        // y 389.5. The start and width vary randomly around x 320, so the edges are broken.
        double y = 262 + k * 7.5, half = 14 + k * 3.5;
        fill_rect(cr, 320 - half * r.range(0.6, 1.0), y, half * r.range(1.2, 2.0), 2.2, VERM_L, 0.7 - k * 0.03);
    }
    kasumi(cr, -30, 80, 280, 24, GOLD, 0.8);
    kasumi(cr, 400, 50, 270, 22, GOLD, 0.8);
    kasumi(cr, 180, 120, 180, 16, GOLD, 0.65);
    geese(cr, r, 420, 150, 5);
}

void pic_gold_land(Canvas& c)  // 11
{
    cairo_t* cr = c.cr;
    Rng r(11);
    // Gold leaf: squares of slightly different gold.
    for (int y = 0; y < c.h; y += 40)
        for (int x = 0; x < c.w; x += 40)
            fill_rect(cr, x, y, 40, 40, mix(GOLD, OCHRE_L, r.range(0.0, 0.45)));
    // The squares are 40 px, 16 by 10 on the canvas, each pulled up to 45% towards pale ochre;
    // grain then breaks up their flat colour.
    grain(c, 3, 1101);
    // A great peak with snow.
    cairo_new_path(cr);
    cairo_move_to(cr, 150, 300);
    cairo_curve_to(cr, 250, 190, 285, 110, 320, 90);
    cairo_line_to(cr, 350, 92);
    cairo_curve_to(cr, 385, 112, 420, 190, 520, 300);
    cairo_close_path(cr);
    rgb(cr, INDIGO);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 285, 122);
    cairo_curve_to(cr, 300, 100, 310, 92, 320, 90);
    cairo_line_to(cr, 350, 92);
    cairo_curve_to(cr, 362, 100, 372, 110, 386, 124);
    // The snow cap follows the summit outline, then returns west in six zigzag steps of 16.8 px:
    // 386 - 6·16.8 = 285.2, which is back at the start x of 285. Even k dips to y 136 and odd k
    // rises to 118.
    for (int k = 0; k < 6; ++k)
        cairo_line_to(cr, 386 - (k + 1) * 16.8, 124 + ((k & 1) ? -6 : 12));
    cairo_close_path(cr);
    rgb(cr, 0xF8F4EA);
    cairo_fill(cr);
    kasumi(cr, -40, 170, 330, 30, mix(GOLD, 0xFFFFFF, 0.25), 0.95);
    kasumi(cr, 420, 210, 260, 28, mix(GOLD, 0xFFFFFF, 0.25), 0.95);
    ridge(cr, r, -20, 660, 300, 22, 400, GREEN, 1.0, 1.0);
    castle(cr, 470, 296, 1.1, PAPER, INK_SOFT, STONE);
    ridge(cr, r, -20, 660, 350, 12, 400, GREEN_D, 1.0, 1.0);
    // Nine pines are spaced 72 px apart from x 20 with up to 10 px of jitter and alternate
    // direction, using their own Rng.
    Rng t(111);
    for (int k = 0; k < 9; ++k)
        pine(cr, t, 20 + k * 72 + t.range(-10, 10), 372 + t.range(0, 14), t.range(0.45, 0.7), INK, GREEN_D, k & 1 ? 1 : -1);
    // The last gold cloud is drawn after the pines so it covers their bases.
    kasumi(cr, 60, 372, 420, 26, mix(GOLD, 0xFFFFFF, 0.2), 1.0);
    sun(cr, 560, 70, 30, VERM, 0);
}

void pic_alcove(Canvas& c)  // 24: where the last scroll hangs
{
    cairo_t* cr = c.cr;
    // The radial light runs from warm at 35% opacity around (335, 120) to black at 55% towards
    // radius 420, which brightens the top centre and darkens the corners.
    washi(c, mix(PAPER_D, OCHRE, 0.25), 2401, 0.9);
    // Soft light from above on the plaster.
    cairo_pattern_t* p = cairo_pattern_create_radial(335, 120, 40, 335, 160, 420);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.97, 0.88, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // Beam and posts of dark wood.
    vgradient(cr, 0, 0, c.w, 26, WOOD_D, WOOD, 1, 1);
    vgradient(cr, 0, 26, c.w, 4, INK, INK, 0.8, 0.0);
    // The posts are 40 px wide at each side, each with a 5 px shadow on its inner face; the beam
    // is 26 px deep, with a short shadow below it.
    fill_rect(cr, 0, 0, 40, c.h, WOOD_D);
    fill_rect(cr, 600, 0, 40, c.h, WOOD_D);
    fill_rect(cr, 40, 0, 5, c.h, INK, 0.5);
    fill_rect(cr, 595, 0, 5, c.h, INK, 0.5);
    // The alcove's raised floor.
    vgradient(cr, 40, 378, 560, 22, WOOD, WOOD_D, 1, 1);
    fill_rect(cr, 40, 378, 560, 2, OCHRE_L, 0.7);
    // An incense burner and a flower vase on the floor either side.
    rgb(cr, INK_SOFT);
    cairo_new_path(cr);
    // In Cairo's downward y, angles 0 to π run through the bottom of the circle, so this is a bowl
    // with its flat side up.
    cairo_arc(cr, 180, 370, 14, 0, M_PI);
    cairo_fill(cr);
    fill_rect(cr, 166, 364, 28, 6, STONE_D);
    rgb(cr, 0xFFFFFF, 0.25);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 180, 362);
    cairo_curve_to(cr, 172, 330, 190, 310, 182, 280);
    cairo_stroke(cr);
    rgb(cr, INDIGO);
    cairo_move_to(cr, 470, 378);
    cairo_curve_to(cr, 450, 360, 462, 340, 470, 330);
    cairo_line_to(cr, 478, 330);
    cairo_curve_to(cr, 486, 340, 498, 360, 478, 378);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The stem rises from the vase mouth up and to the right; seven blossoms land in the box from
    // 478 to 525 by 250 to 300, around its upper part.
    Rng r(24);
    std::vector<double> stem = {474, 332, 480, 300, 500, 270, 520, 250};
    brush_stroke(cr, r, stem, 4, INK, 0.9);
    for (int k = 0; k < 7; ++k) {
        double bx = r.range(478, 525), by = r.range(250, 300);
        cairo_new_path(cr);
        cairo_arc(cr, bx, by, 3.5, 0, 2 * M_PI);
        rgb(cr, VERM_L);
        cairo_fill(cr);
    }
}

void pic_map(Canvas& c)  // 29
{
    cairo_t* cr = c.cr;
    // Layers: washi, a sea wash and faint waves first; then, in map coordinates, coast ripples,
    // land, peaks, region names and castle sites; then the title, seal, compass and border in
    // canvas coordinates.
    washi(c, PAPER, 2901, 1.0);
    // Sea wash round the islands.
    vgradient(cr, 0, 0, c.w, c.h, mix(SEA_L, PAPER, 0.4), mix(SEA_L, PAPER, 0.2), 0.55, 0.7);
    // Faint waves over the whole sea; the land covers them.
    {
        // The waves go onto their own canvas so the whole pattern can be laid on at 10% with
        // cairo_paint_with_alpha; that canvas exists only inside this block.
        Canvas waves(c.w, c.h);
        seigaiha(waves.cr, 0, 0, c.w, c.h, 14, 9, 0xFFFFFF, INDIGO_L, 0xFFFFFF);
        cairo_set_source_surface(cr, waves.surface, 0, 0);
        cairo_paint_with_alpha(cr, 0.10);
    }
    // X and Y are a plain equirectangular projection: 28 px per degree of longitude and 33.6 px
    // per degree of latitude, with the origin at longitude 127.2, latitude 42.1 and y growing as
    // latitude falls. With the translation by (132, 8), the site at 135.76, 35.01 lands at (239.68
    // + 132, 238.22 + 8) = (371.68, 246.22). islands_path gets the same origin and scale.
    const double lon0 = 127.2, lat0 = 42.1, k = 28.0;
    auto X = [&](double lon) { return (lon - lon0) * k; };
    auto Y = [&](double lat) { return (lat0 - lat) * k * 1.2; };
    cairo_save(cr);
    cairo_translate(cr, 132, 8);
    // Coast ripples: the outline stroked wide and faint, several times.
    for (int i = 5; i >= 1; --i) {
        islands_path(cr, lon0, lat0, k);
        rgb(cr, INDIGO_L, 0.12);
        cairo_set_line_width(cr, i * 7.0);
        cairo_stroke(cr);
    }
    islands_path(cr, lon0, lat0, k);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 400, 400);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.80, 0.78, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.70, 0.72, 0.52);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    rgb(cr, INK);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Mountains in the old manner: small ink peaks along the spine of the islands.
    static const double peaks[][2] = {{138.5, 36.2}, {137.6, 35.9}, {138.2, 35.4}, {139.8, 38.5}, {140.6, 39.8},
                                      {140.9, 40.6}, {139.9, 37.3}, {133.4, 35.1}, {132.2, 34.8}, {131.2, 32.9},
                                      {133.8, 33.75}, {136.0, 34.15}, {136.6, 35.6}, {139.2, 36.7}, {131.1, 31.9}};
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Each peak is two open chevrons 6 px apart, the second 1.5 px lower, stroked with round
    // joins.
    for (auto& pk : peaks) {
        for (int j = 0; j < 2; ++j) {
            double x = X(pk[0]) + j * 6 - 3, y = Y(pk[1]) + j * 1.5;
            cairo_new_path(cr);
            cairo_move_to(cr, x - 5, y + 3);
            cairo_line_to(cr, x, y - 4);
            cairo_line_to(cr, x + 5, y + 3);
            rgb(cr, GREEN_D, 0.75);
            cairo_set_line_width(cr, 1.1);
            cairo_stroke(cr);
        }
    }
    // Names of the regions.
    struct Name { const char* text; double lon, lat; };
    const Name names[] = {{"畿内", 135.95, 34.45}, {"関東", 139.5, 36.0}, {"奥羽", 140.6, 39.1}, {"北陸", 136.9, 36.5},
                          {"東海", 137.9, 35.05}, {"山陰", 132.6, 35.05}, {"山陽", 133.5, 34.72}, {"四国", 133.4, 33.7},
                          {"九州", 131.05, 32.75}};
    for (const Name& n : names)
        text(cr, n.text, FONT_MINCHO, 11, X(n.lon), Y(n.lat) - 6, INK_SOFT, 0.5, 0.8);
    // Castles of the great houses.
    static const double sites[][2] = {{135.76, 35.01}, {136.9, 35.18}, {138.6, 35.65}, {139.15, 35.25}, {138.2, 36.65},
                                      {140.1, 38.25}, {141.1, 39.7},  {136.2, 36.05}, {133.05, 35.45}, {132.5, 34.45},
                                      {131.45, 34.17}, {130.4, 33.55}, {130.55, 31.6}, {131.6, 33.2}, {133.55, 33.55},
                                      {134.05, 34.32}, {135.5, 34.68}, {137.95, 36.25}, {139.85, 37.5}, {140.45, 36.4}};
    // Twenty castle sites are drawn as vermilion dots of radius 3.2 with an ink rim; fill_preserve
    // keeps the circle for the stroke.
    for (auto& s : sites) {
        double x = X(s[0]), y = Y(s[1]);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 3.2, 0, 2 * M_PI);
        rgb(cr, VERM);
        cairo_fill_preserve(cr);
        rgb(cr, INK);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    // Undoes the translation, so everything after this is placed in canvas coordinates.
    cairo_restore(cr);
    // Title in the upper left, a seal beneath.
    text_column(cr, "列島平定", FONT_BRUSH, 50, 60, 24, 56, INK);
    seal(cr, 40, 262, 40, "平定", VERM);
    // A compass rose in the open sea.
    {
        double cx = 575, cy = 330, rr = 26;
        rgb(cr, INK_SOFT, 0.8);
        cairo_set_line_width(cr, 0.9);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, rr * 0.55, 0, 2 * M_PI);
        cairo_stroke(cr);
        for (int i = 0; i < 8; ++i) {
            // The eight points start straight up and go clockwise in Cairo's y-down space, 45°
            // apart. Even i gives the four long points of length rr, odd i the short ones at
            // 0.6·rr. Each point is a thin triangle from its tip to a spot just off the axis at
            // 0.22·rr and to the centre. i = 0, the upward point, is vermilion, and the glyph
            // above labels it.
            double a = i * M_PI / 4 - M_PI / 2, len = (i % 2 == 0) ? rr : rr * 0.6;
            double w = (i % 2 == 0) ? 0.22 : 0.3;
            cairo_new_path(cr);
            cairo_move_to(cr, cx + std::cos(a) * len, cy + std::sin(a) * len);
            cairo_line_to(cr, cx + std::cos(a + w) * rr * 0.22, cy + std::sin(a + w) * rr * 0.22);
            cairo_line_to(cr, cx, cy);
            cairo_close_path(cr);
            rgb(cr, i == 0 ? VERM : INK_SOFT, 0.9);
            cairo_fill(cr);
        }
        text(cr, "北", FONT_MINCHO, 13, cx, cy - rr - 17, INK, 0.5);
    }
    // A double ink border, as on a drawn map.
    rgb(cr, INK, 0.85);
    cairo_set_line_width(cr, 2.0);
    // Two frames, 8 px and 13 px in from the edges.
    cairo_rectangle(cr, 8, 8, c.w - 16, c.h - 16);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.8);
    cairo_rectangle(cr, 13, 13, c.w - 26, c.h - 26);
    cairo_stroke(cr);
}

// The emblem: an ensō of pale ink round a vermilion sun with the islands across it.
void emblem(cairo_t* cr, double cx, double cy, double R, uint32_t ring, uint64_t seed)
{
    // Draws three layers: a vermilion disc of radius 0.66·R set slightly right of and below (cx,
    // cy), the islands in ink clipped to that disc, and then an open brushed ring around both.
    // Only the ring uses the Rng, through brush_stroke.
    Rng r(seed);
    sun(cr, cx + R * 0.04, cy + R * 0.02, R * 0.66, VERM, 0.0);
    cairo_save(cr);
    cairo_arc(cr, cx + R * 0.04, cy + R * 0.02, R * 0.66, 0, 2 * M_PI);
    cairo_clip(cr);
    // The islands are drawn at k = 0.085·R pixels per degree, which is 8.16 for R = 96. The
    // offsets (136 - 129.2)·k and (42.0 - 36.4)·k·1.2 follow the same form as pic_map's X and Y,
    // so longitude 136, latitude 36.4 lands at the disc's x and at cy.
    double k = R * 0.085;
    cairo_translate(cr, cx - (136 - 129.2) * k + R * 0.04, cy - (42.0 - 36.4) * k * 1.2);
    islands_path(cr, 129.2, 42.0, k);
    rgb(cr, INK, 0.92);
    cairo_fill(cr);
    cairo_restore(cr);
    std::vector<double> pts;
    // 27 points run from -2 rad around 93% of a turn, leaving a gap of about 25°, and the radius
    // wobbles within 0.86·R ± 0.03·R. With R = 96 the stroke is about 16.3 px wide, so the ring's
    // outer edge reaches about 93.6 px, inside the 104 px half-width of logo_emblem's 208 px
    // canvas.
    for (int i = 0; i <= 26; ++i) {
        double a = -2.0 + i * (2 * M_PI * 0.93) / 26;
        double rr = R * (0.86 + 0.03 * std::sin(i * 0.7));
        pts.push_back(cx + std::cos(a) * rr);
        pts.push_back(cy + std::sin(a) * rr);
    }
    brush_stroke(cr, r, pts, R * 0.17, ring, 0.95);
}

// The title: 列島平定 in brush, VELTRAN spaced below, a seal to the right.
void title(cairo_t* cr, double cx, double y, double s, uint32_t c)
{
    // px = 78·s sets the size of the brush glyphs. Their outline is filled with a vertical
    // gradient from colour c at y to a fixed gold 1.2·px lower. The spaced Latin line sits 1.18·px
    // below y. A 48·s gold rule sits on each side of it, starting 12·s clear of the text, as
    // measured by text_width.
    double px = 78 * s;
    text_path(cr, "列島平定", FONT_BRUSH, px, cx, y, 0.5);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + px * 1.2);
    gradient_stop(p, 0, c);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.82, 0.66, 0.30);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    const char* latin = "V E L T R A N";
    double lw = text_width(cr, latin, FONT_MINCHO, 20 * s);
    double ly = y + px * 1.18;
    text(cr, latin, FONT_MINCHO, 20 * s, cx, ly, GOLD, 0.5);
    fill_rect(cr, cx - lw / 2 - 60 * s, ly + 12 * s, 48 * s, 1.2 * s, GOLD, 0.8);
    fill_rect(cr, cx + lw / 2 + 12 * s, ly + 12 * s, 48 * s, 1.2 * s, GOLD, 0.8);
}

void logo_emblem(Canvas& c)  // 25
{
    // The background is colour 0; the emblem is centred with R = 96, which fits the 208 px square.
    fill_rect(c.cr, 0, 0, c.w, c.h, 0);
    emblem(c.cr, c.w / 2.0, c.h / 2.0, 96, PAPER, 2501);
}

void logo_title(Canvas& c)  // 26
{
    fill_rect(c.cr, 0, 0, c.w, c.h, 0);
    // The title sits 14 px left of centre to leave room for the seal at the right edge.
    title(c.cr, c.w / 2.0 - 14, 4, 1.0, PAPER);
    seal(c.cr, c.w - 34, 14, 26, "列島", VERM);
}

void prologue(Canvas& c)  // 27
{
    // Line i is centred on column i; the first is centred at 580 + 24/2 = 592 and starts 1 px from
    // the top, at 20 px per glyph and the 22 px pitch. x falls as i rises, so the lines follow one
    // another from right to left.
    fill_rect(c.cr, 0, 0, c.w, c.h, 0);
    for (int i = 0; i < 13; ++i) {
        double cx = kColumns[i][0] + kColumns[i][1] / 2.0;
        text_column(c.cr, kPrologue[i], FONT_KOUZAN_T, 20, cx, 1, kPitch, mix(PAPER, 0xFFFFFF, 0.3));
    }
}

void after_prologue(Canvas& c)  // 28: the capital burning at dusk
{
    cairo_t* cr = c.cr;
    // The same Rng r feeds the ridge, smoke, flames, roofs, doorways and embers, in that order, so
    // changing any one loop moves everything drawn after it. The fires sit at five fixed x
    // positions, and both the roof glow and the doorway light are measured from them.
    Rng r(28);
    vgradient(cr, 0, 0, c.w, 300, INDIGO_D, VERM_D);
    vgradient(cr, 0, 180, c.w, 140, VERM_D, FIRE, 0.0, 0.9);
    grain(c, 2, 2801);
    ridge(cr, r, -20, 660, 210, 26, 400, mix(INDIGO_D, INK, 0.5), 0.95, 1.0);
    // Fires along the town: glow, then tongues of flame.
    const double fires[5] = {70, 205, 330, 560, 610};
    for (double fx : fires) {
        // A radial glow centred at y 312 fades from 85% to nothing at 90 px; beyond that radius
        // the last stop's zero alpha applies, so painting the whole canvas lights only the area
        // around each fire.
        cairo_pattern_t* g = cairo_pattern_create_radial(fx, 312, 4, fx, 312, 90);
        cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.75, 0.3, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.45, 0.1, 0.0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    // Smoke drifting with the wind: many soft puffs that widen and fade as they rise.
    for (double fx : fires) {
        double lean = r.range(0.35, 0.6);
        // Each fire gets 60 puffs, with t running from 0 to 1. Each puff rises from y 300 to 10
        // and drifts right by up to 230·lean; lean is 0.35 to 0.6, so the drift reaches 80 to 138
        // px at the top, with a widening sway. The radius grows from 10 to 56, and the peak
        // opacity falls from 0.16 to 0.064.
        for (int i = 0; i < 60; ++i) {
            double t = i / 59.0;
            double px = fx + t * 230 * lean + std::sin(t * 7 + fx) * 14 * t + r.range(-8, 8) * t;
            double py = 300 - t * 290;
            double rad = 10 + t * 46;
            cairo_pattern_t* g = cairo_pattern_create_radial(px, py, 0, px, py, rad);
            double a = 0.16 * (1 - t * 0.6);
            cairo_pattern_add_color_stop_rgba(g, 0, 0.10, 0.08, 0.09, a);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.10, 0.08, 0.09, 0.0);
            cairo_set_source(cr, g);
            cairo_arc(cr, px, py, rad, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
    }
    // Seven flames per fire sit within 22 px of it, 14 to 38 px tall on a base at y 318; every
    // other flame is paler.
    for (double fx : fires)
        for (int k = 0; k < 7; ++k) {
            double x = fx + r.range(-22, 22), hgt = r.range(14, 38), w = r.range(5, 10);
            cairo_new_path(cr);
            cairo_move_to(cr, x - w, 318);
            cairo_curve_to(cr, x - w, 318 - hgt * 0.5, x + r.range(-6, 6), 318 - hgt * 0.7, x + r.range(-3, 3), 318 - hgt);
            cairo_curve_to(cr, x + w * 0.3, 318 - hgt * 0.6, x + w, 318 - hgt * 0.4, x + w, 318);
            cairo_close_path(cr);
            rgb(cr, k & 1 ? FIRE : mix(FIRE, 0xFFF0B0, 0.5), 0.85);
            cairo_fill(cr);
        }
    // Roofs of the capital in silhouette: hipped roofs with flared eaves, a gate, a pagoda.
    rgb(cr, INK);
    // The solid ground from y 322 down covers the base of the fires' glow; roofs and walls are
    // drawn on it in the same ink.
    cairo_rectangle(cr, 0, 322, c.w, 78);
    cairo_fill(cr);
    // Roofs catch the firelight on their upper edges, the more the nearer a fire.
    auto roof = [&](double x, double y, double w, double h) {
        cairo_new_path(cr);
        cairo_move_to(cr, x - w / 2 - 5, y + 1);
        cairo_curve_to(cr, x - w / 2 + 2, y - 1, x - w / 3, y - h * 0.5, x - w / 4, y - h);
        cairo_line_to(cr, x + w / 4, y - h);
        cairo_curve_to(cr, x + w / 3, y - h * 0.5, x + w / 2 - 2, y - 1, x + w / 2 + 5, y + 1);
        cairo_close_path(cr);
        rgb(cr, INK);
        cairo_fill(cr);
        double near = 1e9;
        for (double fx : fires)
            near = std::min(near, std::abs(fx - x));
        double glow = std::max(0.0, 1.0 - near / 90.0);
        if (glow > 0) {
            cairo_new_path(cr);
            cairo_move_to(cr, x - w / 2 - 4, y);
            cairo_curve_to(cr, x - w / 2 + 2, y - 1, x - w / 3, y - h * 0.5, x - w / 4, y - h);
            cairo_line_to(cr, x + w / 4, y - h);
            cairo_curve_to(cr, x + w / 3, y - h * 0.5, x + w / 2 - 2, y - 1, x + w / 2 + 4, y);
            rgb(cr, FIRE, 0.7 * glow);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
        }
        rgb(cr, INK);
    };
    for (int k = 0; k < 26; ++k) {
        // There are 26 houses, one every 25 px from x 10 with 5 px of jitter; any that falls
        // between 440 and 500 is skipped. All four values are drawn before the test, so a skipped
        // house still uses its share of the Rng.
        double x = 10 + k * 25 + r.range(-5, 5), w = r.range(22, 36), h = r.range(7, 12), y = 318 - r.range(0, 8);
        if (x > 440 && x < 500)
            continue;  // the pagoda stands there
        roof(x, y, w, h);
        // Each wall sits 3 px inside its eaves and reaches 2 px below the ground line at 322, so
        // no gap shows between wall and ground.
        cairo_rectangle(cr, x - w / 2 + 3, y, w - 6, 322 - y + 2);
        cairo_fill(cr);
    }
    double px = 470, base = 326;
    // The pagoda has five tiers 22 px apart, each 7 px narrower than the one below (62 down to
    // 34), with a body 56% of the tier width under its roof; the roof lambda gives each tier its
    // own firelit rim.
    for (int i = 0; i < 5; ++i) {
        double w = 62 - i * 7, y = base - i * 22;
        cairo_rectangle(cr, px - w * 0.28, y - 12, w * 0.56, 13);
        cairo_fill(cr);
        roof(px, y - 10, w, 8);
    }
    cairo_set_line_width(cr, 2.2);
    // The finial rises from 118 to 156 px above the base, with six rings 5 px apart starting at
    // 124.
    cairo_move_to(cr, px, base - 118);
    cairo_line_to(cr, px, base - 156);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, px, base - 124 - i * 5, 3.2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // The street below: walls and gates, doorways lit by the fires.
    vgradient(cr, 0, 322, c.w, 30, mix(VERM_D, INK, 0.6), INK, 0.8, 0.0);
    for (int k = 0; k < 22; ++k) {
        double x = r.range(10, 630), y = r.range(325, 334);
        double near = 1e9;
        for (double fx : fires)
            near = std::min(near, std::abs(fx - x));
        // Doorways more than 110 px from every fire are skipped. Nearer ones are brighter, from
        // opacity 0.5 at 110 px up to 0.9 at a fire. x and y are drawn before the test, but the
        // size values are drawn only for lit doorways.
        if (near > 110)
            continue;
        fill_rect(cr, x, y, r.range(3, 6), r.range(4, 8), FIRE, 0.5 + 0.4 * (1 - near / 110));
    }
    // Embers.
    for (int k = 0; k < 110; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, r.range(0, 640), r.range(120, 318), r.range(0.5, 1.4), 0, 2 * M_PI);
        // Each of the 110 sparks between y 120 and 318 takes a random blend from fire colour to
        // pale yellow and a random opacity.
        rgb(cr, mix(FIRE, 0xFFF0B0, r.uni()), r.range(0.4, 0.9));
        cairo_fill(cr);
    }
}

void final_title(Canvas& c)  // 32
{
    cairo_t* cr = c.cr;
    // On the dark washi go a radial shade (lighter near the top centre, darker at the edges),
    // three faint gold clouds, the emblem at (320, 118) with R = 92, the title below it 14 px left
    // of centre, a seal to the right of the title and a prompt line near the foot.
    washi(c, mix(INK, INDIGO_D, 0.5), 3201, 0.5);
    cairo_pattern_t* p = cairo_pattern_create_radial(320, 150, 30, 320, 200, 420);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.22, 0.32, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.6);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    kasumi(cr, -60, 330, 300, 26, GOLD, 0.5);
    kasumi(cr, 420, 350, 300, 22, GOLD, 0.45);
    kasumi(cr, 430, 30, 260, 18, GOLD, 0.35);
    emblem(cr, 320, 118, 92, PAPER, 3202);
    title(cr, 306, 222, 0.95, PAPER);
    seal(cr, 468, 232, 28, "列島", VERM);
    text(cr, "― クリックで始まります ―", FONT_MINCHO, 13, 320, 372, PAPER_D, 0.5, 0.75);
}

bool save(const std::string& path, Canvas& c, int kind)
{
    // Kind 0 writes a picture, 1 a figure and 2 a mask; any other value also goes to the mask
    // writer. A failure is reported on stderr and returned, and the caller carries on.
    bool ok = kind == 0 ? write_picture(path, c) : kind == 1 ? write_figure(path, c) : write_mask(path, c);
    if (!ok)
        std::fprintf(stderr, "kivra_opgen: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

bool write_all_pictures(const std::string& dir)
{
    // Appends the two-digit number and .dat directly onto dir, so dir must already end in a
    // separator; 6 gives dir + "06.dat".
    auto name = [&](int n) {
        char b[16];
        std::snprintf(b, sizeof b, "%02d.dat", n);
        return dir + b;
    };
    // save(...) && ok calls save before testing ok, so one failed write neither stops later writes
    // nor is forgotten; the function returns false if any file failed.
    bool ok = true;
    struct Tile { int w, h; void (*draw)(Canvas&); };
    // The tiles go to files 1 to 5. Each size is a whole number of its pattern's period; for
    // example, tile_shippo's 40 px grid fits twice into 80.
    const Tile tiles[5] = {{72, 50, tile_waves}, {80, 80, tile_shippo}, {72, 40, tile_arrows}, {56, 64, tile_scales},
                           {64, 64, tile_diamonds}};
    for (int i = 0; i < 5; ++i) {
        Canvas c(tiles[i].w, tiles[i].h);
        tiles[i].draw(c);
        ok = save(name(1 + i), c, 0) && ok;
    }
    // The six landscapes go to files 6 to 11, all at 640×400, the size their fixed coordinates
    // assume.
    void (*const pictures[6])(Canvas&) = {pic_sea, pic_castle, pic_battlefield, pic_moon, pic_dawn, pic_gold_land};
    for (int i = 0; i < 6; ++i) {
        Canvas c(640, 400);
        pictures[i](c);
        ok = save(name(6 + i), c, 0) && ok;
    }
    // Figures: banners and hanging scrolls, the boxes the timeline draws them in.
    struct Fig { int n, w, h; std::function<void(Canvas&)> draw; };
    // Each figure carries its own file number and canvas size, and the banner and scroll layouts
    // scale from that size; each seed equals its file number.
    const Fig figures[] = {
        {12, 98, 297, [](Canvas& c) { figure_banner(c, INDIGO, PAPER, "波濤万里", 0, 12); }},
        {13, 148, 314, [](Canvas& c) { figure_scroll(c, mix(INDIGO, GREEN_D, 0.5), "群雄割拠", paint_mountain_castle, 13); }},
        {14, 90, 291, [](Canvas& c) { figure_banner(c, VERM, INK, "疾風迅雷", 1, 14); }},
        {15, 154, 352, [](Canvas& c) { figure_scroll(c, mix(VERM_D, INK, 0.3), "不撓不屈", paint_moon_pine, 15); }},
        {16, 158, 288, [](Canvas& c) { figure_banner(c, PAPER, INK, "天下一統", 2, 16); }},
        {17, 102, 296, [](Canvas& c) { figure_banner(c, GREEN_D, GOLD, "百戦錬磨", 1, 17); }},
        {18, 94, 368, [](Canvas& c) { figure_scroll(c, mix(INDIGO_D, INDIGO, 0.5), "天下泰平", paint_plum, 18); }},
    };
    for (const Fig& f : figures) {
        Canvas c(f.w, f.h);
        f.draw(c);
        ok = save(name(f.n), c, 1) && ok;
    }
    // Shades: a band of ink behind each type's figures.
    const double bands[5][2] = {{440, 660}, {96, 344}, {420, 598}, {-20, 206}, {330, 530}};
    // The masks go to files 19 to 23, seeded 19 to 23. Mask 22 (i = 3) also gets a second band
    // from 428 past the right edge, seeded 40, which leaves ink on both sides and the middle
    // clear.
    for (int i = 0; i < 5; ++i) {
        Canvas c(640, 400);
        shade_band(c, bands[i][0], bands[i][1], 19 + i);
        if (i == 3)
            shade_band(c, 428, 660, 40);
        ok = save(name(19 + i), c, 2) && ok;
    }
    struct Full { int n, w, h; void (*draw)(Canvas&); };
    // The remaining images go to files 24 to 29 and 32, each at its own canvas size; the two logos
    // are smaller than the 640×400 frames.
    const Full rest[] = {{24, 640, 400, pic_alcove}, {25, 208, 208, logo_emblem}, {26, 352, 128, logo_title},
                         {27, 640, 400, prologue},   {28, 640, 400, after_prologue}, {29, 640, 400, pic_map},
                         {32, 640, 400, final_title}};
    for (const Full& f : rest) {
        Canvas c(f.w, f.h);
        f.draw(c);
        // The prologue's text is revealed row by row: no dithering noise on its black.
        ok = save(name(f.n), c, 0) && ok;
    }
    return ok;
}

}  // namespace op
