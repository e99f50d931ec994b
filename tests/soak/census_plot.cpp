/*
 * Draws four line charts of the averaged census years onto a cairo canvas and writes them as a
 * PNG. Without KIVRA_CENSUS_PLOT only a stub that answers false is built. census_plot turns the
 * CensusYear rows into one Series per line, with one value per year. panel scales each chart to
 * its own rounded maximum and spreads the years evenly across the width. The canvas pixels are
 * then copied into an Image and written.
 */
#include "tests/soak/census_plot.h"

#ifdef KIVRA_CENSUS_PLOT
#include "tools/common/draw.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace common;

// census_plot places the panels at x 30 and 610 and y 70 and 490, which fits two across and two
// down inside the 1200 by 900 canvas.
constexpr int W = 1200, H = 900, PANEL_W = 560, PANEL_H = 380;

struct Series {
    std::vector<double> v;
    uint32_t colour;
    double width;
};

void label(cairo_t* cr, double x, double y, const char* text, double size, uint32_t c) {
    rgb(cr, c);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

// Rounds up to the first step not below v: 37 becomes 50 and 3.2 becomes 5. Above 1000 the value
// is kept as it is.
double nice_top(double v) {
    static const double steps[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000};
    for (double s : steps)
        if (v <= s) return s;
    return v;
}

// One panel at (x, y): frame, grid every ten years, the series, a title.
void panel(cairo_t* cr, double x, double y, const char* title, int first_year, const std::vector<Series>& series) {
    fill_rect(cr, x, y, PANEL_W, PANEL_H, pal::PAPER);
    // Starting at 1 keeps the divisor in py nonzero for an empty or all-zero panel. n is the
    // longest series, so a shorter series stops before the right edge.
    double top = 1;
    size_t n = 0;
    for (const Series& s : series) {
        for (double v : s.v) top = std::max(top, v);
        n = std::max(n, s.v.size());
    }
    top = nice_top(top);
    const double left = x + 50, bottom = y + PANEL_H - 30, pw = PANEL_W - 70, ph = PANEL_H - 70;
    // With a single point, x stays at the left edge, which avoids dividing by zero. For example,
    // with n = 71 the point i = 35 falls at left + pw / 2.
    auto px = [&](size_t i) { return left + (n > 1 ? pw * (double)i / (double)(n - 1) : 0); };
    auto py = [&](double v) { return bottom - ph * v / top; };
    cairo_set_line_width(cr, 1);
    // Five grid lines at 0, a quarter, a half, three quarters and top. Below 10 the labels keep
    // one decimal, so top 5 shows 2.5 at the middle line.
    for (int k = 0; k <= 4; ++k) {
        double v = top * k / 4;
        rgb(cr, pal::PAPER_DD);
        cairo_move_to(cr, left, py(v));
        cairo_line_to(cr, left + pw, py(v));
        cairo_stroke(cr);
        char t[32];
        std::snprintf(t, sizeof t, top < 10 ? "%.1f" : "%.0f", v);
        label(cr, x + 8, py(v) + 4, t, 12, pal::INK_SOFT);
    }
    // Vertical lines are drawn only at years divisible by ten. With first_year 1551 the first line
    // falls at index 9, which is 1560.
    for (size_t i = 0; i < n; ++i) {
        int year = first_year + (int)i;
        if (year % 10) continue;
        rgb(cr, pal::PAPER_DD);
        cairo_move_to(cr, px(i), bottom);
        cairo_line_to(cr, px(i), bottom - ph);
        cairo_stroke(cr);
        char t[16];
        std::snprintf(t, sizeof t, "%d", year);
        label(cr, px(i) - 15, bottom + 18, t, 12, pal::INK_SOFT);
    }
    for (const Series& s : series) {
        if (s.v.empty()) continue;
        rgb(cr, s.colour);
        cairo_set_line_width(cr, s.width);
        for (size_t i = 0; i < s.v.size(); ++i) {
            // Moving to the first point starts a new path, so a series is never joined to the one
            // stroked before it.
            if (i == 0) cairo_move_to(cr, px(i), py(s.v[i]));
            else cairo_line_to(cr, px(i), py(s.v[i]));
        }
        cairo_stroke(cr);
    }
    label(cr, x + 56, y + 24, title, 16, pal::INK);
}

}  // namespace

bool census_plot(const std::string& path, int first_year, const std::vector<CensusYear>& years, int campaigns) {
    Canvas cv(W, H);
    cairo_t* cr = cv.cr;
    fill_rect(cr, 0, 0, W, H, pal::PAPER_D);
    char title[128];
    std::snprintf(title, sizeof title, "How a campaign unfolds: %d seeded all-computer campaigns from %d, averaged",
                  campaigns, first_year);
    label(cr, 30, 40, title, 20, pal::INK);

    Series alive{{}, pal::INDIGO, 2.5}, indep{{}, pal::VERM, 2.5}, battles{{}, pal::GREEN_D, 2.5};
    std::vector<Series> top(CENSUS_TOP_HOUSES);
    for (const CensusYear& y : years) {
        alive.v.push_back(y.houses_alive);
        indep.v.push_back(y.independents);
        battles.v.push_back(y.battles);
        for (int k = 0; k < CENSUS_TOP_HOUSES; ++k) top[k].v.push_back(y.top_castles[k]);
    }
    for (int k = 0; k < CENSUS_TOP_HOUSES; ++k) {
        // The colours blend from VERM_D for the largest house (k = 0) to OCHRE_L for the tenth (k
        // = 9). The largest house also gets the thicker line.
        top[k].colour = mix(pal::VERM_D, pal::OCHRE_L, k / (double)(CENSUS_TOP_HOUSES - 1));
        top[k].width = k == 0 ? 3 : 1.6;
    }
    panel(cr, 30, 70, "Houses alive", first_year, {alive});
    panel(cr, 610, 70, "Castles of the 10 largest houses (1st darkest)", first_year, top);
    panel(cr, 30, 490, "Castles held by independents", first_year, {indep});
    panel(cr, 610, 490, "Battles per year", first_year, {battles});

    Image img(W, H);
    // The flush makes cairo's drawing land in the surface memory before cv.row reads it directly.
    // The mask keeps the low 24 colour bits and drops the top byte.
    cairo_surface_flush(cv.surface);
    for (int y = 0; y < H; ++y) {
        const uint32_t* row = cv.row(y);
        for (int x = 0; x < W; ++x) img.at(x, y) = row[x] & 0xFFFFFF;
    }
    bool ok = png_write(path, img);
    // Fonts are released whether or not the write succeeded.
    fonts_release();
    return ok;
}

#else

// Used when the build draws no picture, so callers always get false.
bool census_plot(const std::string&, int, const std::vector<CensusYear>&, int) { return false; }

#endif
