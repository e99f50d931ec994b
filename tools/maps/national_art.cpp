// The national map's look: washi-paper land with faint relief and mountain marks, sumi ink
// coasts, brown-ink province borders, an indigo sea with wave strokes and a compass rose.
// The background picture's land is exactly the plain colour variant, so the pieces the game
// paints over it line up with it pixel for pixel.
#include <cairo.h>

#include <cmath>

#include "runtime/piece_table.h"
#include "tools/maps/national.h"
#include "tools/maps/noise.h"
#include <algorithm>

namespace maps {

const int variant_pair[9][2] = {{2, 2}, {2, 7}, {3, 3}, {3, 7}, {4, 4}, {4, 7}, {6, 6}, {6, 7}, {7, 7}};

const Palette& palette() {
    static const Palette p = {
        0x1B2A52,  // sea_deep
        0x263C6E,  // sea
        0x3D5C8E,  // sea_shallow
        0x6E8DB8,  // wave
        0x231E1A,  // coast_ink (sumi)
        0x7B5A3A,  // border_ink
        0xE6D9BC,  // land (washi)
        0xB89E72,  // land_dark
        0xF3EBD8,  // paper
    };
    return p;
}

namespace {

// The map colours standing for the game's fill colours 2, 3, 4, 6 and 7.
uint32_t fill_of(int c) {
    switch (c) {
        case 2: return 0xCF4A2E;  // vermilion
        case 3: return 0x93517F;  // plum
        case 4: return 0x6F9550;  // pine green
        case 6: return 0xD9A93E;  // ochre gold
        default: return palette().land;
    }
}

int owner(const National& n, int x, int y) {
    if (x < 0 || y < 0 || x >= NAT_W || y >= NAT_H) return SEA;
    return n.kuni[y][x];
}

// 0 inside, 1 on a coast, 2 on a border with another province.
int edge_kind(const National& n, int x, int y) {
    int k = n.kuni[y][x];
    int kind = 0;
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& e : d) {
        int o = owner(n, x + e[0], y + e[1]);
        if (o == SEA) return 1;
        if (o != k) kind = 2;
    }
    return kind;
}

bool next_to_edge(const National& n, int x, int y) {
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int k = n.kuni[y][x];
    for (auto& e : d) {
        int nx = x + e[0], ny = y + e[1];
        if (owner(n, nx, ny) == k && edge_kind(n, nx, ny) != 0) return true;
    }
    return false;
}

double hillshade(const National& n, int x, int y) {
    auto h = [&](int xx, int yy) {
        if (owner(n, xx, yy) == SEA) return 0.0;
        return double(n.height[yy][xx]);
    };
    double gx = h(x + 1, y) - h(x - 1, y), gy = h(x, y + 1) - h(x, y - 1);
    // light from the upper left
    return std::clamp(1.0 - 1.6 * (gx + gy) - 0.10 * h(x, y), 0.78, 1.12);
}

}  // namespace

uint32_t piece_pixel(const National& n, int v, int x, int y) {
    const Palette& P = palette();
    int c1 = variant_pair[v][0], c2 = variant_pair[v][1];
    int edge = edge_kind(n, x, y);
    if (edge == 1) return P.coast_ink;
    if (edge == 2) return c1 == 7 ? P.border_ink : shade(fill_of(c1), 0.55);
    uint32_t base = fill_of(c1);
    if (next_to_edge(n, x, y)) {
        // the inner rim: the second colour's light tone, or a deeper shade of the first
        if (c2 == 7 && c1 != 7) return 0xF6EFDF;
        if (c1 != 7) base = shade(base, 0.86);
    }
    double f = hillshade(n, x, y) * (0.97 + 0.05 * hash01(x, y, 77));
    uint32_t c = shade(base, f);
    if (n.detail[y][x]) c = mix(c, c1 == 7 ? P.border_ink : shade(fill_of(c1), 0.5), 0.75);
    if (c == 0x777777) c = 0x787878;  // never the sheet's colour key
    return c;
}

Image variant_sheet(const National& n, int v) {
    Image img(SHEET_W, SHEET_H, 0x777777);
    for (int k = 0; k < KUNI_COUNT; ++k) {
        const Rect r = kuni_rect(k);
        const int piece = piece_of_kuni(k);
        const ProvincePiece& pp = piece_table[piece];
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i)
                if (n.kuni[r.y + j][r.x + i] == k) img.at(pp.sx + i, pp.sy + j) = piece_pixel(n, v, r.x + i, r.y + j);
    }
    return img;
}

namespace {

void put(Image& img, int x, int y, uint32_t c, double a) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h) return;
    img.at(x, y) = mix(img.at(x, y), c, a);
}

// A compass rose in the open sea: an eight-pointed star in washi and ink, north in vermilion,
// inside a double ring.
constexpr int ROSE_X = 236, ROSE_Y = 40, ROSE_R = 13;

void compass(Image& img) {
    const Palette& P = palette();
    cairo_surface_t* surf = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(img.px.data()),
                                                                CAIRO_FORMAT_RGB24, img.w, img.h, img.w * 4);
    cairo_t* cr = cairo_create(surf);
    auto rgb_of = [&](uint32_t c, double a) {
        cairo_set_source_rgba(cr, red(c) / 255.0, green(c) / 255.0, blue(c) / 255.0, a);
    };
    const double cx = ROSE_X + 0.5, cy = ROSE_Y + 0.5, r = ROSE_R;
    cairo_arc(cr, cx, cy, r + 1.5, 0, 2 * M_PI);
    rgb_of(P.sea_deep, 0.85);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    rgb_of(P.wave, 0.9);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    rgb_of(P.wave, 0.55);
    cairo_arc(cr, cx, cy, r - 3, 0, 2 * M_PI);
    cairo_stroke(cr);
    // the four lesser points, then the four main ones; each point is two halves, one lit
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 4; ++i) {
            double ang = (pass == 0 ? M_PI / 4 : 0) + i * M_PI / 2 - M_PI / 2;
            double len = pass == 0 ? r * 0.6 : r + 1, half = pass == 0 ? 1.6 : 2.4;
            double tx = cx + std::cos(ang) * len, ty = cy + std::sin(ang) * len;
            double px = -std::sin(ang) * half, py = std::cos(ang) * half;
            for (int side = 0; side < 2; ++side) {
                cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, cx + (side ? px : -px), cy + (side ? py : -py));
                cairo_line_to(cr, tx, ty);
                cairo_close_path(cr);
                bool north = pass == 1 && i == 0;
                uint32_t c = north ? 0xCF4A2E : P.paper;
                rgb_of(side ? shade(c, 0.72) : c, 0.95);
                cairo_fill(cr);
            }
        }
    cairo_arc(cr, cx, cy, 1.2, 0, 2 * M_PI);
    rgb_of(P.coast_ink, 1.0);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surf);
    cairo_surface_destroy(surf);
}

}  // namespace

Image national_picture(const National& n) {
    const Palette& P = palette();
    Image img(NAT_W, NAT_H);
    // distance to land, for the shallows along the coasts
    static int dist[NAT_H][NAT_W];
    for (int y = 0; y < NAT_H; ++y)
        for (int x = 0; x < NAT_W; ++x) dist[y][x] = n.kuni[y][x] == SEA ? 99 : 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 2; ++i) {
            for (int y = 0; y < NAT_H; ++y)
                for (int x = 0; x < NAT_W; ++x) {
                    int& d = dist[y][x];
                    if (x > 0) d = std::min(d, dist[y][x - 1] + 1);
                    if (y > 0) d = std::min(d, dist[y - 1][x] + 1);
                }
            for (int y = NAT_H - 1; y >= 0; --y)
                for (int x = NAT_W - 1; x >= 0; --x) {
                    int& d = dist[y][x];
                    if (x < NAT_W - 1) d = std::min(d, dist[y][x + 1] + 1);
                    if (y < NAT_H - 1) d = std::min(d, dist[y + 1][x] + 1);
                }
        }
    // Water closed in by land: a lake when it has some size; a speck left where borders meet
    // is inked like the borders.
    static int lake[NAT_H][NAT_W];  // 0 open sea, else the size of the enclosed water
    for (int y = 0; y < NAT_H; ++y)
        for (int x = 0; x < NAT_W; ++x) lake[y][x] = n.kuni[y][x] == SEA ? -1 : 0;
    std::vector<std::pair<int, int>> q;
    for (int y = 0; y < NAT_H; ++y)
        for (int x = 0; x < NAT_W; ++x) {
            if (lake[y][x] != -1) continue;
            q.assign(1, {x, y});
            lake[y][x] = -2;
            bool open = false;
            for (size_t i = 0; i < q.size(); ++i) {
                auto [cx, cy] = q[i];
                if (cx == 0 || cy == 0 || cx == NAT_W - 1 || cy == NAT_H - 1) open = true;
                const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (auto& e : d) {
                    int nx = cx + e[0], ny = cy + e[1];
                    if (nx < 0 || ny < 0 || nx >= NAT_W || ny >= NAT_H || lake[ny][nx] != -1) continue;
                    lake[ny][nx] = -2;
                    q.push_back({nx, ny});
                }
            }
            for (auto [cx, cy] : q) lake[cy][cx] = open ? 0 : int(q.size());
        }
    for (int y = 0; y < NAT_H; ++y)
        for (int x = 0; x < NAT_W; ++x) {
            if (n.kuni[y][x] != SEA) { img.at(x, y) = piece_pixel(n, 8, x, y); continue; }
            if (lake[y][x] > 0) { img.at(x, y) = lake[y][x] < 24 ? P.border_ink : mix(P.sea_shallow, P.paper, 0.15); continue; }
            int d = dist[y][x];
            double deep = std::clamp((d - 2) / 26.0, 0.0, 1.0);
            uint32_t c = d <= 2 ? P.sea_shallow : mix(P.sea, P.sea_deep, deep);
            if (d == 1) c = mix(P.sea_shallow, P.paper, 0.25);
            // a faint mottling like dyed cloth
            c = shade(c, 0.96 + 0.08 * fbm(x / 6.0, y / 6.0, 501, 2));
            img.at(x, y) = c;
        }
    // Wave strokes: short arcs in rows, kept off the shallows.
    for (int gy = 6; gy < NAT_H; gy += 11)
        for (int gx = (gy / 11 % 2) * 9; gx < NAT_W; gx += 18) {
            int cx = gx + int(hash01(gx, gy, 601) * 6), cy = gy + int(hash01(gx, gy, 602) * 4);
            bool clear = true;
            for (int dy = -3; dy <= 3 && clear; ++dy)
                for (int dx = -6; dx <= 6 && clear; ++dx) {
                    int xx = cx + dx, yy = cy + dy;
                    if (xx < 0 || yy < 0 || xx >= NAT_W || yy >= NAT_H || dist[yy][xx] < 5) clear = false;
                    if (std::hypot(double(xx - ROSE_X), double(yy - ROSE_Y)) < ROSE_R + 4) clear = false;
                }
            if (!clear) continue;
            for (int dx = -4; dx <= 4; ++dx) {
                double yy = cy - std::sqrt(std::max(0.0, 16.0 - dx * dx)) * 0.5;
                put(img, cx + dx, int(std::lround(yy)), P.wave, 0.55);
            }
        }
    compass(img);
    return img;
}

}  // namespace maps
