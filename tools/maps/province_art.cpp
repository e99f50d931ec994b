// Province map pictures: the province enlarged from its national-map shape, its own land in
// muted greens and ochres with relief, mountains, rivers and roads, the neighbouring lands
// beyond a vermilion border in pale hatched paper, the sea in indigo. The map1 picture is the
// same country under heavy snow, or lashed by a typhoon: rain-dark land, rivers in flood,
// whitecaps on a grey-green sea and rain driven by the wind.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

#include "tools/maps/noise.h"
#include "tools/maps/province_maps.h"

namespace maps {

namespace {

constexpr uint32_t VERMILION = 0xC8462C;
constexpr uint32_t SUMI = 0x231E1A;

// Chamfer distance (in pixels) from every pixel to the nearest pixel where is_src holds.
template <class F>
std::vector<float> distance_to(F is_src) {
    // Sources start at 0 and every other pixel at 1e6. A forward raster pass takes the left and
    // three upper neighbours, and a backward pass the right and three lower ones, adding 1 for
    // straight steps and 1.4142 for diagonal ones. For example, a source one right and one down is
    // found by the backward pass at 1.4142. With no sources at all, every pixel stays 1e6.
    std::vector<float> d(size_t(MAP_W) * MAP_H, 1e6f);
    for (int y = 0; y < MAP_H; ++y)
        for (int x = 0; x < MAP_W; ++x)
            if (is_src(x, y)) d[size_t(y) * MAP_W + x] = 0;
    const float a = 1.0f, b = 1.4142f;
    for (int y = 0; y < MAP_H; ++y)
        for (int x = 0; x < MAP_W; ++x) {
            float& v = d[size_t(y) * MAP_W + x];
            if (x > 0) v = std::min(v, d[size_t(y) * MAP_W + x - 1] + a);
            if (y > 0) {
                v = std::min(v, d[size_t(y - 1) * MAP_W + x] + a);
                if (x > 0) v = std::min(v, d[size_t(y - 1) * MAP_W + x - 1] + b);
                if (x < MAP_W - 1) v = std::min(v, d[size_t(y - 1) * MAP_W + x + 1] + b);
            }
        }
    for (int y = MAP_H - 1; y >= 0; --y)
        for (int x = MAP_W - 1; x >= 0; --x) {
            float& v = d[size_t(y) * MAP_W + x];
            if (x < MAP_W - 1) v = std::min(v, d[size_t(y) * MAP_W + x + 1] + a);
            if (y < MAP_H - 1) {
                v = std::min(v, d[size_t(y + 1) * MAP_W + x] + a);
                if (x < MAP_W - 1) v = std::min(v, d[size_t(y + 1) * MAP_W + x + 1] + b);
                if (x > 0) v = std::min(v, d[size_t(y + 1) * MAP_W + x - 1] + b);
            }
        }
    return d;
}

void set_rgb(cairo_t* cr, uint32_t c, double a = 1.0) {
    cairo_set_source_rgba(cr, red(c) / 255.0, green(c) / 255.0, blue(c) / 255.0, a);
}

// Per-picture state read by every drawing step. Mask codes 0, 1 and 2 are drawn as sea,
// neighbouring land and the province's own land. m returns -1 off the map, so off-map points match
// none of these. e clamps to the edge instead, so slope lookups at the border still get a value.
// mask is a reference, so the Scene must not outlive the ViewMask.
struct Scene {
    const ViewMask& mask;
    std::vector<float> elev;
    std::vector<float> dsea, dland;
    uint32_t seed;
    Weather weather = FAIR;
    bool snow() const { return weather == SNOW; }
    bool rain() const { return weather == TYPHOON; }
    int m(int x, int y) const {
        if (x < 0 || y < 0 || x >= MAP_W || y >= MAP_H) return -1;
        return mask[size_t(y) * MAP_W + x];
    }
    float e(int x, int y) const {
        x = std::clamp(x, 0, MAP_W - 1);
        y = std::clamp(y, 0, MAP_H - 1);
        return elev[size_t(y) * MAP_W + x];
    }
};

// Colour is ramped through three elevation bands. For example, h = 0.5 lies in the middle band,
// with blend weight (0.5 - 0.35) / 0.35 ≈ 0.43 from mid towards high.
uint32_t land_colour(const Scene& s, int x, int y, bool storm) {
    double h = s.e(x, y);
    // plains of paddy green, foothills of ochre, mountains of dark pine and bare rock
    uint32_t low = 0xB7BC84, mid = 0x8FA266, high = 0x6C7552, peak = 0x8A7B5E;
    uint32_t c = h < 0.35 ? mix(low, mid, h / 0.35)
               : h < 0.7  ? mix(mid, high, (h - 0.35) / 0.35)
                          : mix(high, peak, std::min(1.0, (h - 0.7) / 0.3));
    // ochre fields scattered over the plains
    if (h < 0.3 && fbm(x / 9.0, y / 9.0, s.seed + 17, 2) > 0.62) c = mix(c, 0xCDB97A, 0.55);
    // paddies: a faint grid of field banks on the low plains
    if (h < 0.24 && fbm(x / 30.0, y / 30.0, s.seed + 19, 2) > 0.48 && (x % 6 == 0 || y % 5 == 0))
        c = mix(c, 0xD8D3A0, 0.35);
    // Slope is sampled 2 pixels either side. Ground falling towards the lower right has negative
    // gx + gy and is lit: gx + gy = -0.05 gives light 1.11. The clamp keeps light within
    // 0.72–1.18, and a per-pixel hash adds a factor of 0.96 to 1.02 for grain.
    double gx = s.e(x + 2, y) - s.e(x - 2, y), gy = s.e(x, y + 2) - s.e(x, y - 2);
    double light = std::clamp(1.0 - 2.2 * (gx + gy), 0.72, 1.18);
    c = shade(c, light * (0.96 + 0.06 * hash01(x, y, s.seed)));
    if (storm && s.snow()) {
        // Snow weight is 0.45 at sea level and reaches its 0.92 cap near h = 0.52 (0.45 + 0.9 ×
        // 0.52 ≈ 0.92). The noise term moves it by less than 0.1 either way.
        double snow = std::clamp(0.45 + 0.9 * h + 0.2 * (fbm(x / 7.0, y / 7.0, s.seed + 5, 2) - 0.5), 0.0, 0.92);
        c = mix(c, shade(0xEEF1F4, light), snow);
    } else if (storm) {
        c = shade(mix(c, 0x4E5A5C, 0.3), 0.82);  // rain-dark and wet
    }
    return c;
}

// Works in two passes over every pixel. The first colours each pixel from its mask code. The
// second marks coasts and borders from the mask neighbourhood, and blends against copy, which
// holds the first-pass colours. Storm colours apply only when storm is set, and snow() or rain()
// picks between them.
void terrain(Image& img, const Scene& s, bool storm) {
    const Palette& P = palette();
    for (int y = 0; y < MAP_H; ++y)
        for (int x = 0; x < MAP_W; ++x) {
            int m = s.m(x, y);
            uint32_t c;
            if (m == 0) {
                double d = s.dland[size_t(y) * MAP_W + x];
                // Sea deepens with distance to land: the blend to sea_deep starts at 6 pixels and
                // is full at 66, so d = 36 is halfway. Within 7 pixels of land, the colour is
                // pulled further towards sea_shallow.
                c = mix(P.sea, P.sea_deep, std::clamp((d - 6) / 60.0, 0.0, 1.0));
                if (d < 7) c = mix(P.sea_shallow, c, d / 7.0);
                if (storm && s.snow()) c = shade(mix(c, 0x4A5560, 0.35), 0.85);
                if (storm && s.rain()) c = shade(mix(c, 0x3A4A46, 0.5), 0.78);
                c = shade(c, 0.95 + 0.1 * fbm(x / 14.0, y / 5.0, s.seed + 3, 3));
            } else if (m == 1) {
                c = !storm ? 0xE9E0CB : s.snow() ? 0xE4E6E8 : 0xC9C6BA;
                c = shade(c, 0.97 + 0.05 * fbm(x / 6.0, y / 6.0, s.seed + 9, 2));
                if ((x + y) % 7 == 0) c = mix(c, !storm ? P.land_dark : s.snow() ? 0x9AA3AD : 0x7D7B70, 0.30);  // hatching
            } else {
                c = land_colour(s, x, y, storm);
            }
            img.at(x, y) = c;
        }
    // Coasts in sumi ink with a pale surf line; the border of the province in vermilion.
    Image copy = img;
    for (int y = 0; y < MAP_H; ++y)
        for (int x = 0; x < MAP_W; ++x) {
            int m = s.m(x, y);
            bool sea_near = false, other_near = false, own_near = false;
            // The 3×3 neighbourhood includes the pixel itself. Off-map neighbours give -1 and set
            // none of the flags.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int o = s.m(x + dx, y + dy);
                    if (o == 0) sea_near = true;
                    if (o == 1) other_near = true;
                    if (o == 2) own_near = true;
                }
            // Land touching sea turns to ink, and sea within 2.5 pixels of land is paled towards
            // paper as the surf line. The two checks below run after this chain, so a province
            // pixel that touches both sea and a neighbour ends up vermilion. The neighbour's
            // pixels on the border blend from copy, which still holds their first-pass colour.
            if (m != 0 && sea_near) img.at(x, y) = SUMI;
            else if (m == 0 && !sea_near) continue;
            else if (m == 0 && s.dland[size_t(y) * MAP_W + x] <= 2.5) img.at(x, y) = mix(copy.at(x, y), P.paper, 0.45);
            if (m == 2 && other_near) img.at(x, y) = VERMILION;
            if (m == 1 && own_near) img.at(x, y) = mix(copy.at(x, y), VERMILION, 0.45);
        }
}

// Short curved strokes lie on a jittered grid 12 by 7 pixels apart, with alternate rows shifted by
// 6. A stroke is kept only if its centre and the points 6 pixels either side are sea. All strokes
// build one path, which is stroked once at the end.
void whitecaps(cairo_t* cr, const Scene& s) {
    set_rgb(cr, 0xE8EEF0, 0.7);
    cairo_set_line_width(cr, 1.0);
    for (int gy = 4; gy < MAP_H; gy += 7)
        for (int gx = (gy / 7 % 2) * 6; gx < MAP_W; gx += 12) {
            double x = gx + hash01(gx, gy, s.seed + 43) * 8, y = gy + hash01(gx, gy, s.seed + 44) * 4;
            int ix = int(x), iy = int(y);
            if (s.m(ix, iy) != 0 || s.m(ix + 6, iy) != 0 || s.m(ix - 6, iy) != 0) continue;
            double l = 3 + 4 * hash01(gx, gy, s.seed + 45);
            cairo_move_to(cr, x - l, y + 1);
            cairo_curve_to(cr, x - l / 2, y - 1.5, x, y - 1.5, x + l * 0.6, y + 0.5);
        }
    cairo_stroke(cr);
}

// Typhoon seas get whitecaps instead. Otherwise, arc groups sit on a 28 by 16 jittered grid. A
// group is dropped unless a 5×5 sample of points within ±10 by ±6 pixels is all sea, at least 8
// pixels from land.
void waves(cairo_t* cr, const Scene& s, bool storm) {
    if (storm && s.rain()) { whitecaps(cr, s); return; }
    const Palette& P = palette();
    set_rgb(cr, storm ? 0xDDE4EA : P.wave, storm ? 0.75 : 0.6);
    cairo_set_line_width(cr, 1.0);
    for (int gy = 8; gy < MAP_H; gy += 16)
        for (int gx = (gy / 16 % 2) * 14; gx < MAP_W; gx += 28) {
            double x = gx + hash01(gx, gy, s.seed + 41) * 10, y = gy + hash01(gx, gy, s.seed + 42) * 6;
            bool clear = true;
            for (int dy = -6; dy <= 6 && clear; dy += 3)
                for (int dx = -10; dx <= 10 && clear; dx += 5) {
                    int xx = int(x) + dx, yy = int(y) + dy;
                    if (s.m(xx, yy) != 0 || s.dland[size_t(std::clamp(yy, 0, MAP_H - 1)) * MAP_W + size_t(std::clamp(xx, 0, MAP_W - 1))] < 8)
                        clear = false;
                }
            if (!clear) continue;
            // three nested arcs: the waves of dyed cloth
            for (int r = 3; r <= 7; r += 2) {
                // Without a new sub-path, cairo_arc would join this arc to the end of the previous
                // one with a straight line.
                cairo_new_sub_path(cr);
                // With y pointing down, angles from 1.05π to 1.95π pass through straight up, so
                // each arc is a cap open at the bottom.
                cairo_arc(cr, x, y, r, M_PI * 1.05, M_PI * 1.95);
            }
            cairo_stroke(cr);
        }
}

// Candidates lie on a 24 by 19 grid, with alternate rows shifted by 12. A peak needs own land at
// elevation 0.5 or more, clear of castle boxes plus a margin. The points 12 pixels left and right
// and 14 above must also be own land, so peaks stay off the border.
void mountains(cairo_t* cr, const Scene& s, const Layout& L, bool storm) {
    auto under_box = [&](double x, double y) {
        for (auto& c : L.castles)
            if (x > c.x - 14 && x < c.x + BOX + 14 && y > c.y - 6 && y < c.y + BOX + 18) return true;
        return false;
    };
    for (int gy = 10; gy < MAP_H; gy += 19)
        for (int gx = (gy / 19 % 2) * 12; gx < MAP_W; gx += 24) {
            double x = gx + hash01(gx, gy, s.seed + 51) * 12, y = gy + hash01(gx, gy, s.seed + 52) * 8;
            int ix = int(x), iy = int(y);
            if (s.m(ix, iy) != 2 || s.e(ix, iy) < 0.5 || under_box(x, y)) continue;
            if (s.m(ix - 12, iy) != 2 || s.m(ix + 12, iy) != 2 || s.m(ix, iy - 14) != 2) continue;
            // Height grows from 7 at elevation 0.5 to 16 at 1.0. For example, e = 0.75 gives h =
            // 11.5 and w = 14.95.
            double h = 7 + 9 * (s.e(ix, iy) - 0.5) * 2, w = h * 1.3;
            // the shaded eastern face, then the ink outline
            cairo_move_to(cr, x, y - h);
            cairo_line_to(cr, x + w, y);
            cairo_line_to(cr, x, y);
            cairo_close_path(cr);
            set_rgb(cr, storm && s.snow() ? 0xB8C2CC : 0x4F5A3C, storm && s.snow() ? 0.6 : 0.45);
            cairo_fill(cr);
            // Snow caps are drawn on every peak in snow, and otherwise only above elevation 0.8.
            if ((storm && s.snow()) || s.e(ix, iy) > 0.8) {
                cairo_move_to(cr, x - w * 0.35, y - h * 0.65);
                cairo_line_to(cr, x, y - h);
                cairo_line_to(cr, x + w * 0.35, y - h * 0.65);
                cairo_close_path(cr);
                set_rgb(cr, 0xF4F6F8, 0.95);
                cairo_fill(cr);
            }
            cairo_move_to(cr, x - w, y);
            cairo_curve_to(cr, x - w * 0.55, y - h * 0.45, x - w * 0.2, y - h * 0.8, x, y - h);
            cairo_curve_to(cr, x + w * 0.2, y - h * 0.8, x + w * 0.55, y - h * 0.45, x + w, y);
            set_rgb(cr, SUMI, 0.85);
            cairo_set_line_width(cr, 1.3);
            cairo_stroke(cr);
        }
}

// Returns true when the point is inside a castle's BOX square grown by pad on every side. A
// negative pad shrinks the square, as road_costs does with -6.
bool near_castle(const Layout& L, double x, double y, double pad) {
    for (auto& c : L.castles)
        if (x > c.x - pad && x < c.x + BOX + pad && y > c.y - pad && y < c.y + BOX + pad) return true;
    return false;
}

// Stands of pine: small dark crowns with a lit side, on the middle slopes.
void forests(cairo_t* cr, const Scene& s, bool storm) {
    // Candidates lie every 6 pixels with up to 3 pixels of jitter. A pine needs own land at
    // elevation 0.26–0.78. Broad noise above 0.53 is also required, which gathers the trees into
    // stands.
    for (int gy = 3; gy < MAP_H; gy += 6)
        for (int gx = (gy / 6 % 2) * 3; gx < MAP_W; gx += 6) {
            double x = gx + hash01(gx, gy, s.seed + 71) * 3, y = gy + hash01(gx, gy, s.seed + 72) * 3;
            int ix = int(x), iy = int(y);
            double h = s.e(ix, iy);
            if (s.m(ix, iy) != 2 || h < 0.26 || h > 0.78) continue;
            if (fbm(x / 38.0, y / 38.0, s.seed + 73, 3) < 0.53) continue;
            cairo_arc(cr, x, y, 1.9, 0, 2 * M_PI);
            set_rgb(cr, !storm ? 0x3C5530 : s.snow() ? 0x55665A : 0x2E4030, 0.85);
            cairo_fill(cr);
            cairo_arc(cr, x - 0.6, y - 0.7, 0.9, 0, 2 * M_PI);
            set_rgb(cr, !storm ? 0x7D9A55 : s.snow() ? 0xF2F4F6 : 0x56704A, 0.9);
            cairo_fill(cr);
        }
}

// Villages: a few roofs clustered on the plains, away from the castles.
void villages(cairo_t* cr, const Scene& s, const Layout& L, bool storm) {
    // Places up to 5 villages in at most 400 tries. A village needs own land at elevation 0.3 or
    // less, at least 10 pixels from any castle box, and more than 55 pixels from earlier villages.
    // The generator is seeded per picture, so a province always gets the same villages.
    std::vector<std::pair<double, double>> placed;
    Rng rng(s.seed + 91);
    for (int attempt = 0; attempt < 400 && placed.size() < 5; ++attempt) {
        double x = 10 + rng.below(MAP_W - 20), y = 10 + rng.below(MAP_H - 20);
        if (s.m(int(x), int(y)) != 2 || s.e(int(x), int(y)) > 0.3 || near_castle(L, x, y, 10)) continue;
        bool far = true;
        for (auto& p : placed) far = far && std::hypot(p.first - x, p.second - y) > 55;
        if (!far) continue;
        placed.push_back({x, y});
        // A village has 3 to 5 houses, scattered within ±7 by ±4.5 pixels. Houses that fall off
        // own land are skipped.
        int n = 3 + rng.below(3);
        for (int i = 0; i < n; ++i) {
            double hx = x + (rng.unit() - 0.5) * 14, hy = y + (rng.unit() - 0.5) * 9;
            if (s.m(int(hx), int(hy)) != 2) continue;
            // Each house is a 5 by 3 wall at whole-pixel coordinates. Its roof triangle has its
            // peak 2.5 pixels above the wall top.
            cairo_rectangle(cr, std::floor(hx) - 2, std::floor(hy), 5, 3);
            set_rgb(cr, storm && s.snow() ? 0xD8D4CC : 0xC7AE80, 1.0);
            cairo_fill(cr);
            cairo_move_to(cr, std::floor(hx) - 3, std::floor(hy) + 0.5);
            cairo_line_to(cr, std::floor(hx) + 0.5, std::floor(hy) - 2.5);
            cairo_line_to(cr, std::floor(hx) + 4, std::floor(hy) + 0.5);
            cairo_close_path(cr);
            set_rgb(cr, storm && s.snow() ? 0xF4F6F8 : 0x3A2E25, 1.0);
            cairo_fill(cr);
        }
    }
}

// Makes up to 3 rivers from at most 60 random starts on own land at elevation 0.45 or more. Each
// river walks in 4-pixel steps for at most 140 steps. It is drawn only if it reaches sea,
// neighbouring land or the map edge with at least 12 points.
void rivers(cairo_t* cr, const Scene& s, bool storm) {
    Rng rng(s.seed + 7);
    int made = 0;
    for (int attempt = 0; attempt < 60 && made < 3; ++attempt) {
        int x = 8 + rng.below(MAP_W - 16), y = 8 + rng.below(MAP_H - 16);
        if (s.m(x, y) != 2 || s.e(x, y) < 0.45) continue;
        std::vector<std::pair<double, double>> path{{x + 0.5, y + 0.5}};
        double px = x, py = y;
        bool reached = false;
        for (int step = 0; step < 140; ++step) {
            // walk downhill and towards the sea, with a little meander
            double best = 1e9, bx = 0, by = 0;
            for (int a = 0; a < 16; ++a) {
                double ang = a * M_PI / 8;
                double qx = px + 4 * std::cos(ang), qy = py + 4 * std::sin(ang);
                size_t at = size_t(std::clamp(int(qy), 0, MAP_H - 1)) * MAP_W + size_t(std::clamp(int(qx), 0, MAP_W - 1));
                // Each of 16 directions is scored by elevation, a hash jitter below 0.02, and
                // 0.0004 per pixel of distance from sea. On flat ground the walk still drifts
                // seaward: 50 pixels further from sea adds 0.02, as much as the whole jitter.
                double v = s.e(int(qx), int(qy)) + 0.02 * hash01(int(qx), int(qy), s.seed + 61) + 0.0004 * s.dsea[at];
                if (v < best) { best = v; bx = qx; by = qy; }
            }
            px = bx; py = by;
            path.push_back({px, py});
            int mm = s.m(int(px), int(py));
            if (mm == 0 || mm == -1 || mm == 1) { reached = true; break; }
        }
        if (!reached || path.size() < 12) continue;
        ++made;
        set_rgb(cr, !storm ? 0x3F6494 : s.snow() ? 0x6F8196 : 0x6E6A4E, 0.9);  // in flood: muddy
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        const double flood = storm && s.rain() ? 1.8 : 1.0;
        for (size_t i = 1; i < path.size(); ++i) {
            // Width grows along the path from 0.8 at the source towards 3.0 at the mouth, times
            // 1.8 in a typhoon. Each segment is stroked separately, because one cairo stroke has a
            // single width.
            cairo_set_line_width(cr, flood * (0.8 + 2.2 * double(i) / double(path.size())));
            cairo_move_to(cr, path[i - 1].first, path[i - 1].second);
            cairo_line_to(cr, path[i].first, path[i].second);
            cairo_stroke(cr);
        }
    }
}

// Roads follow the country: the cheapest way over a grid of 6-pixel cells, where slopes,
// foreign land, other castles and above all the sea cost more; then smoothed.
constexpr int CELL = 6, GW = (MAP_W + CELL - 1) / CELL, GH = (MAP_H + CELL - 1) / CELL;

// Each cell is costed at its centre pixel, clamped to the map. The cost is 1 plus 3.5 per unit of
// elevation, plus 30 on sea, 0.7 on neighbouring land, and 3 inside any castle box shrunk by 6.
// For example, neighbouring land at elevation 0.2 costs 1 + 0.7 + 0.7 = 2.4.
std::vector<float> road_costs(const Scene& s, const Layout& L) {
    std::vector<float> c(size_t(GW) * GH);
    for (int gy = 0; gy < GH; ++gy)
        for (int gx = 0; gx < GW; ++gx) {
            int x = std::min(gx * CELL + CELL / 2, MAP_W - 1), y = std::min(gy * CELL + CELL / 2, MAP_H - 1);
            int m = s.m(x, y);
            double v = 1.0 + 3.5 * s.e(x, y);
            if (m == 0) v += 30;
            if (m == 1) v += 0.7;
            if (near_castle(L, x, y, -6)) v += 3;
            c[size_t(gy) * GW + gx] = float(v);
        }
    return c;
}

// Runs Dijkstra's search over the 8-connected cell grid. A step costs the mean of both cells'
// costs, times 1.4142 on diagonals. Queue entries made stale by a later improvement are skipped,
// and the search stops as soon as the target cell is taken.
std::vector<std::pair<double, double>> road_path(const std::vector<float>& cost, double ax, double ay, double bx, double by) {
    auto cell = [](double x, double y) {
        int gx = std::clamp(int(x) / CELL, 0, GW - 1), gy = std::clamp(int(y) / CELL, 0, GH - 1);
        return gy * GW + gx;
    };
    const int from = cell(ax, ay), to = cell(bx, by);
    std::vector<float> dist(cost.size(), 1e30f);
    std::vector<int> prev(cost.size(), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    dist[size_t(from)] = 0;
    open.push({0, from});
    while (!open.empty()) {
        auto [d, u] = open.top();
        open.pop();
        if (d > dist[size_t(u)]) continue;
        if (u == to) break;
        int ux = u % GW, uy = u / GW;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int vx = ux + dx, vy = uy + dy;
                if ((dx == 0 && dy == 0) || vx < 0 || vy < 0 || vx >= GW || vy >= GH) continue;
                int v = vy * GW + vx;
                float step = (dx && dy ? 1.4142f : 1.0f) * 0.5f * (cost[size_t(u)] + cost[size_t(v)]);
                if (d + step < dist[size_t(v)]) {
                    dist[size_t(v)] = d + step;
                    prev[size_t(v)] = u;
                    open.push({d + step, v});
                }
            }
    }
    std::vector<std::pair<double, double>> pts;
    // Walks prev back from the target cell to the start cell, giving cell centres in reverse
    // order.
    for (int u = to; u >= 0; u = prev[size_t(u)]) {
        pts.push_back({(u % GW) * CELL + CELL / 2.0, (u / GW) * CELL + CELL / 2.0});
        if (u == from) break;
    }
    std::reverse(pts.begin(), pts.end());
    if (pts.empty()) pts.push_back({ax, ay});
    // The end cell centres are replaced by the exact endpoints. When both ends fall in one cell
    // the walk yields one point, so the end is appended to make a straight two-point road.
    pts.front() = {ax, ay};
    if (pts.size() == 1) pts.push_back({bx, by});
    else pts.back() = {bx, by};
    // Chaikin's corner cutting, keeping the ends
    for (int it = 0; it < 3; ++it) {
        // Each pass keeps both ends and puts points a quarter and three quarters along every
        // segment. The quarter point on the first segment and the three-quarter point on the last
        // are left out. So 4 points become 6, while 2 points stay a straight line.
        std::vector<std::pair<double, double>> q{pts.front()};
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            auto [x0, y0] = pts[i];
            auto [x1, y1] = pts[i + 1];
            if (i > 0) q.push_back({0.75 * x0 + 0.25 * x1, 0.75 * y0 + 0.25 * y1});
            if (i + 2 < pts.size()) q.push_back({0.25 * x0 + 0.75 * x1, 0.25 * y0 + 0.75 * y1});
        }
        q.push_back(pts.back());
        pts.swap(q);
    }
    return pts;
}

// Strokes the same path twice: first a dark 3.2-pixel casing, then a 1.4-pixel light top.
// road_path always returns at least two points, so pts[0] exists.
void road(cairo_t* cr, const std::vector<float>& cost, double ax, double ay, double bx, double by, bool storm) {
    auto pts = road_path(cost, ax, ay, bx, by);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
        if (pass == 0) { set_rgb(cr, 0x4A3522, 0.75); cairo_set_line_width(cr, 3.2); }
        else { set_rgb(cr, storm ? 0xCFC7B8 : 0xE2C98A, 1.0); cairo_set_line_width(cr, 1.4); }  // muted in bad weather
        cairo_stroke(cr);
    }
}

// The names of the neighbouring provinces, in faded brush ink on their own land.
void neighbour_names(cairo_t* cr, const Scene& s, const Provinces& prov, const National& nat, const Layout& L, int kuni,
                     bool storm) {
    // Samples neighbouring land every 6 pixels, 24 pixels in from the edges. Each sample is mapped
    // through the view to the national map to find whose province it is; sea and this province are
    // ignored. A province needs at least 40 samples to get its name written.
    const int step = 6;
    std::vector<std::vector<std::pair<int, int>>> at(KUNI_COUNT);
    for (int y = 24; y < MAP_H - 24; y += step)
        for (int x = 24; x < MAP_W - 24; x += step) {
            if (s.m(x, y) != 1) continue;
            int nx = int(L.view.nat_x(x + 0.5)), ny = int(L.view.nat_y(y + 0.5));
            if (nx < 0 || ny < 0 || nx >= NAT_W || ny >= NAT_H) continue;
            int j = nat.kuni[ny][nx];
            if (j == SEA || j == kuni) continue;
            at[size_t(j)].push_back({x, y});
        }
    struct Area { double x0, y0, x1, y1; };
    std::vector<Area> taken;  // names already written, and the labels' places
    for (auto& l : L.labels)
        taken.push_back({double(l.x), double(l.y), double(l.x + (l.vertical ? LABEL_SHORT : LABEL_LONG)),
                         double(l.y + (l.vertical ? LABEL_LONG : LABEL_SHORT))});
    for (int j = 0; j < KUNI_COUNT; ++j) {
        if (at[size_t(j)].size() < 40) continue;
        PangoLayout* lay = pango_cairo_create_layout(cr);
        PangoFontDescription* fd = pango_font_description_from_string("AoyagiKouzanFontT 20px");
        pango_layout_set_font_description(lay, fd);
        pango_layout_set_text(lay, name_compact(prov.name[j]).c_str(), -1);
        int tw = 0, th = 0;
        pango_layout_get_pixel_size(lay, &tw, &th);
        // the place deepest inside the neighbour's land seen here that no other writing holds
        double best = 13;
        double bx = -1, by = -1;
        for (auto [x, y] : at[size_t(j)]) {
            double clear = 1e9;
            for (int dy = -30; dy <= 30; dy += 6)
                for (int dx = -40; dx <= 40; dx += 8) {
                    int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= MAP_W || yy >= MAP_H) continue;
                    if (s.m(xx, yy) != 1) clear = std::min(clear, std::hypot(double(dx), double(dy)));
                }
            if (near_castle(L, x, y, 30)) clear -= 40;
            if (clear <= best) continue;
            // The text box is clamped to keep 20 pixels from every edge of the map.
            double tx = std::clamp(x - tw / 2.0, 20.0, MAP_W - 20.0 - tw), ty = std::clamp(y - th / 2.0, 20.0, MAP_H - 20.0 - th);
            bool free = true;
            // Boxes count as overlapping with a margin of 6 pixels across and 4 pixels down.
            for (auto& t : taken)
                if (tx < t.x1 + 6 && t.x0 < tx + tw + 6 && ty < t.y1 + 4 && t.y0 < ty + th + 4) free = false;
            if (!free) continue;
            best = clear;
            bx = tx;
            by = ty;
        }
        // The chosen box joins taken, so names of later provinces avoid it. Lower province numbers
        // therefore get first choice.
        if (bx >= 0) {
            taken.push_back({bx, by, bx + tw, by + th});
            set_rgb(cr, storm ? 0x59626C : 0x5A4634, 0.42);
            cairo_move_to(cr, bx, by);
            pango_cairo_show_layout(cr, lay);
        }
        // Font and layout are freed whether or not the name was drawn.
        pango_font_description_free(fd);
        g_object_unref(lay);
    }
}

// Falling snow: soft flakes; a typhoon: dense rain driven by the wind.
void weather_overlay(cairo_t* cr, const Scene& s) {
    // Every position and size comes from hash01 of the index and the seed, so the same province
    // always gets the same flakes or streaks. Snow is 900 dots of radius 0.6 to 1.5. Anything else
    // is treated as rain: 1100 streaks.
    if (s.snow()) {
        set_rgb(cr, 0xFBFCFD, 0.8);
        for (int i = 0; i < 900; ++i) {
            double x = hash01(i, 1, s.seed) * MAP_W, y = hash01(i, 2, s.seed) * MAP_H;
            double r = 0.6 + 0.9 * hash01(i, 3, s.seed);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        return;
    }
    set_rgb(cr, 0xDDE3E6, 0.32);
    cairo_set_line_width(cr, 1.0);
    for (int i = 0; i < 1100; ++i) {
        // x spans 80 pixels past the right edge because every streak slants left by 0.55 of its
        // length as it falls, so streaks starting off the map still reach into its right margin.
        double x = hash01(i, 1, s.seed) * (MAP_W + 80), y = hash01(i, 2, s.seed) * MAP_H;
        double l = 9 + 12 * hash01(i, 3, s.seed);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - l * 0.55, y + l);
    }
    cairo_stroke(cr);
}

}  // namespace

// Regions 0, 3 and 4 get snow. Every other value, including ones out of range, gets a typhoon.
Weather storm_weather(int region) { return region == 0 || region == 3 || region == 4 ? SNOW : TYPHOON; }

// The seed is 1000 + 37k, so each province is always drawn the same. Terrain is painted pixel by
// pixel first, and then cairo draws on the same pixels. The order of the cairo steps sets the
// layering: waves, forests and neighbour names lie under rivers, mountains, villages and roads,
// with weather and the frame on top.
Image province_picture(const Provinces& prov, const National& nat, const Castles& cs, const Layouts& lay, int k,
                       Weather weather) {
    const bool storm = weather != FAIR;
    const Layout& L = lay.kuni[k];
    const ViewMask& mask = L.mask;
    Scene s{mask, {}, {}, {}, uint32_t(1000 + k * 37), weather};
    // dsea measures from sea pixels, and dland from every pixel that is not sea.
    s.dsea = distance_to([&](int x, int y) { return mask[size_t(y) * MAP_W + x] == 0; });
    s.dland = distance_to([&](int x, int y) { return mask[size_t(y) * MAP_W + x] != 0; });
    s.elev.assign(size_t(MAP_W) * MAP_H, 0);
    bool has_sea = false;
    for (auto v : mask) has_sea |= v == 0;
    for (int y = 0; y < MAP_H; ++y)
        for (int x = 0; x < MAP_W; ++x) {
            // With no sea, dsea would be 1e6 everywhere, so a fixed 60 is used instead. This gives
            // an inland factor of 1 - e^(-60/45) ≈ 0.74 across the map.
            double d = has_sea ? s.dsea[size_t(y) * MAP_W + x] : 60.0;
            double inland = 1.0 - std::exp(-d / 45.0);
            // 1 - |2n - 1| peaks where the broad noise crosses its midpoint, tracing ridge lines;
            // squaring sharpens them. At the coast inland is 0, so elevation is 0 there and rises
            // over roughly 45 pixels.
            double ridge = 1.0 - std::fabs(2.0 * fbm(x / 90.0, y / 90.0, s.seed + 1, 4) - 1.0);
            double h = inland * (0.15 + 0.95 * ridge * ridge) * (0.75 + 0.35 * fbm(x / 25.0, y / 25.0, s.seed + 2, 3));
            s.elev[size_t(y) * MAP_W + x] = float(std::clamp(h, 0.0, 1.0));
        }
    Image img(MAP_W, MAP_H);
    terrain(img, s, storm);

    cairo_surface_t* surf = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(img.px.data()),
                                                                CAIRO_FORMAT_RGB24, MAP_W, MAP_H, MAP_W * 4);
    cairo_t* cr = cairo_create(surf);
    waves(cr, s, storm);
    forests(cr, s, storm);
    neighbour_names(cr, s, prov, nat, L, k, storm);
    rivers(cr, s, storm);
    mountains(cr, s, L, storm);
    villages(cr, s, L, storm);
    // Roads: between linked castles of this map, and from castles to the labels at the edge.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // One cost grid serves every road on the map.
    const std::vector<float> cost = road_costs(s, L);
    for (auto& a : L.castles)
        for (uint16_t t : a.link) {
            if (t == NONE16) continue;
            for (auto& b : L.castles)
                if (b.siro == t && a.siro < b.siro)
                    road(cr, cost, a.x + 24, a.y + 24, b.x + 24, b.y + 24, storm);
        }
    for (auto& l : L.labels)
        for (uint16_t f : l.from)
            for (auto& a : L.castles)
                if (a.siro == f) {
                    // to the inner side of the label
                    double ex = l.vertical ? (l.x == 0 ? LABEL_SHORT : MAP_W - LABEL_SHORT) : l.x + 32.0;
                    double ey = l.vertical ? l.y + 32.0 : (l.y == 0 ? LABEL_SHORT : MAP_H - LABEL_SHORT);
                    road(cr, cost, a.x + 24, a.y + 24, ex, ey, storm);
                }
    if (storm) weather_overlay(cr, s);
    // a thin ink frame
    set_rgb(cr, SUMI, 1.0);
    cairo_set_line_width(cr, 2.0);
    cairo_rectangle(cr, 1, 1, MAP_W - 2, MAP_H - 2);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surf);
    cairo_surface_destroy(surf);
    (void)cs;
    return img;
}

}  // namespace maps
