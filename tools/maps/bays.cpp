// Bays are given in longitude and latitude and placed with an affine map fitted, by least
// squares, from the provinces' geographic middles to the middles of their boxes; the boxes
// follow the real archipelago closely (a few pixels), which is all the bays need.
#include "tools/maps/bays.h"

#include <cmath>

#include "tools/maps/noise.h"
#include "tools/maps/provinces.h"

namespace maps {

namespace {

// Approximate geographic middle (longitude, latitude) of each province, by index.
const double kMiddle[KUNI_COUNT][2] = {
    {140.9, 40.7}, {141.2, 39.3}, {140.4, 37.6}, {140.3, 39.7}, {140.0, 38.4}, {140.3, 36.4},
    {140.1, 35.9}, {140.2, 35.4}, {139.95, 35.05}, {139.8, 36.6}, {139.0, 36.5}, {139.4, 35.9},
    {139.3, 35.4}, {138.95, 34.9}, {138.4, 35.1}, {137.9, 34.85}, {137.3, 34.9}, {136.9, 35.2},
    {136.9, 35.6}, {136.4, 34.5}, {138.6, 35.6}, {138.2, 36.5}, {137.9, 35.8}, {137.2, 36.2},
    {138.9, 37.5}, {137.2, 36.6}, {136.9, 37.1}, {136.5, 36.4}, {136.2, 35.9}, {135.8, 35.5},
    {136.1, 35.4}, {136.1, 35.0}, {136.15, 34.75}, {135.75, 34.95}, {135.3, 35.2}, {135.4, 34.8},
    {135.6, 34.6}, {135.4, 34.4}, {135.85, 34.4}, {135.6, 33.9}, {135.1, 35.6}, {134.7, 35.4},
    {134.2, 35.4}, {133.6, 35.35}, {132.8, 35.3}, {132.2, 34.8}, {134.7, 34.95}, {134.0, 35.1},
    {134.1, 34.75}, {133.6, 34.85}, {133.1, 34.7}, {132.5, 34.5}, {131.8, 34.1}, {131.2, 34.3},
    {134.4, 34.0}, {134.0, 34.25}, {132.8, 33.7}, {133.3, 33.4}, {131.0, 33.6}, {131.5, 33.1},
    {130.6, 33.6}, {130.6, 33.3}, {130.0, 33.2}, {130.8, 32.6}, {131.3, 32.2}, {130.9, 31.5},
    {130.4, 31.7},
};

struct Bay { double lon, lat, a_km, b_km, angle_deg; };
const Bay kBays[] = {
    {140.85, 41.00, 20, 14, 0},    // Mutsu
    {139.80, 35.45, 11, 28, 100},  // Edo
    {139.35, 35.15, 20, 11, 0},    // Sagami
    {138.62, 34.90, 10, 24, 90},   // Suruga
    {136.75, 34.85, 13, 30, 95},   // Ise
    {137.10, 34.75, 13, 7, 0},     // Mikawa
    {135.25, 34.50, 17, 30, 60},   // Settsu (Osaka)
    {134.55, 34.55, 40, 13, 0},    // Harima-nada
    {133.55, 34.35, 35, 11, 0},    // Bingo-nada
    {133.20, 34.05, 25, 13, 0},    // Hiuchi-nada
    {132.50, 34.15, 20, 14, 30},   // Aki-nada
    {132.10, 33.80, 34, 17, 40},   // Iyo-nada
    {131.50, 33.85, 30, 14, 0},    // Suo-nada
    {135.75, 35.62, 28, 9, 0},     // Wakasa
    {137.30, 36.85, 14, 17, 90},   // Toyama
    {130.30, 33.00, 9, 28, 100},   // Ariake
    {130.70, 31.45, 7, 24, 90},    // Kagoshima
    {131.60, 33.30, 9, 6, 0},      // Beppu
    {136.07, 35.25, 5, 22, 100},   // Biwa (a lake)
};

struct Fit {
    double ax[3], ay[3];  // x = ax0 * X + ax1 * lat + ax2, the same for y; X = lon * cos 35
    double inv[2][2];
    bool ok = false;
};

bool solve3(double m[3][4]) {
    for (int c = 0; c < 3; ++c) {
        int p = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
        if (std::fabs(m[p][c]) < 1e-12) return false;
        for (int k = 0; k < 4; ++k) std::swap(m[c][k], m[p][k]);
        for (int r = 0; r < 3; ++r) {
            if (r == c) continue;
            double f = m[r][c] / m[c][c];
            for (int k = 0; k < 4; ++k) m[r][k] -= f * m[c][k];
        }
    }
    for (int r = 0; r < 3; ++r) m[r][3] /= m[r][r];
    return true;
}

const Fit& fit() {
    static Fit f = [] {
        Fit r;
        const double c35 = std::cos(35.0 * M_PI / 180.0);
        double n[3][3] = {}, bx[3] = {}, by[3] = {};
        for (int k = 0; k < KUNI_COUNT; ++k) {
            Rect b = kuni_rect(k);
            double v[3] = {kMiddle[k][0] * c35, kMiddle[k][1], 1.0};
            double x = b.x + b.w / 2.0, y = b.y + b.h / 2.0;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) n[i][j] += v[i] * v[j];
                bx[i] += v[i] * x;
                by[i] += v[i] * y;
            }
        }
        double m[3][4];
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) m[i][j] = n[i][j];
                m[i][3] = pass == 0 ? bx[i] : by[i];
            }
            if (!solve3(m)) return r;
            for (int i = 0; i < 3; ++i) (pass == 0 ? r.ax : r.ay)[i] = m[i][3];
        }
        double det = r.ax[0] * r.ay[1] - r.ax[1] * r.ay[0];
        if (std::fabs(det) < 1e-12) return r;
        r.inv[0][0] = r.ay[1] / det;  r.inv[0][1] = -r.ax[1] / det;
        r.inv[1][0] = -r.ay[0] / det; r.inv[1][1] = r.ax[0] / det;
        r.ok = true;
        return r;
    }();
    return f;
}

}  // namespace

double bay_depth(double x, double y) {
    const Fit& f = fit();
    if (!f.ok) return -1;
    // back to (lon * cos 35, lat)
    double dx = x - f.ax[2], dy = y - f.ay[2];
    double X = f.inv[0][0] * dx + f.inv[0][1] * dy, lat = f.inv[1][0] * dx + f.inv[1][1] * dy;
    const double c35 = std::cos(35.0 * M_PI / 180.0);
    double best = -1;
    for (const Bay& b : kBays) {
        double ex = (X - b.lon * c35) * 111.0, ny = (lat - b.lat) * 111.0;
        double t = b.angle_deg * M_PI / 180.0;
        double u = ex * std::cos(t) + ny * std::sin(t), v = -ex * std::sin(t) + ny * std::cos(t);
        double d = std::sqrt((u / b.a_km) * (u / b.a_km) + (v / b.b_km) * (v / b.b_km));
        best = std::max(best, 1.0 - d);
    }
    return best;
}

}  // namespace maps
