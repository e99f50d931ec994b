// The outline of the islands and Lake Biwa are given in longitude and latitude and placed with
// an affine map fitted, by least squares, from the provinces' geographic middles to the
// middles of their boxes, then bent locally towards the boxes where the drawing of the
// islands departs from the globe.
#include "tools/maps/bays.h"

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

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

// a_km is the half-length along the direction angle_deg (counted from east towards north).
struct Bay { double lon, lat, a_km, b_km, angle_deg; bool lake = false; };
// The outline already holds the bays and inland seas; what it cannot hold is the lake.
const Bay kBays[] = {
    {136.07, 35.22, 20, 6, 100, true},  // Biwa
};

// The coasts of the three main islands, clockwise, in (longitude, latitude). Awaji is drawn
// joined to Awa at the Naruto strait, as the province holds it.
const double kHonshu[][2] = {
    {130.92, 33.95}, {130.85, 34.30}, {131.20, 34.42}, {131.40, 34.45}, {131.84, 34.68}, {132.08, 34.90},
    {132.40, 35.10}, {132.63, 35.43}, {133.05, 35.57}, {133.32, 35.56}, {133.33, 35.45}, {133.80, 35.50},
    {134.23, 35.54}, {134.50, 35.62}, {134.82, 35.66}, {135.20, 35.77}, {135.20, 35.56}, {135.35, 35.50},
    {135.75, 35.50}, {136.05, 35.66}, {136.00, 35.90}, {136.15, 36.23}, {136.40, 36.42}, {136.60, 36.62},
    {136.75, 36.90}, {136.72, 37.30}, {136.90, 37.40}, {137.35, 37.50}, {137.05, 37.15}, {136.97, 37.05},
    {136.98, 36.85}, {137.22, 36.76}, {137.60, 36.95}, {137.86, 37.04}, {138.25, 37.18}, {138.55, 37.37},
    {138.85, 37.75}, {139.05, 37.93}, {139.45, 38.22}, {139.55, 38.57}, {139.83, 38.92}, {139.90, 39.20},
    {140.05, 39.39}, {140.10, 39.72}, {139.85, 39.87}, {139.70, 39.97}, {139.90, 40.05}, {140.00, 40.20},
    {140.02, 40.45}, {139.93, 40.65}, {140.28, 40.80}, {140.33, 41.00}, {140.35, 41.25}, {140.63, 41.05},
    {140.74, 40.82}, {140.90, 40.90}, {141.15, 40.90}, {141.20, 41.28}, {140.80, 41.15}, {140.90, 41.53},
    {141.46, 41.43}, {141.38, 41.00}, {141.50, 40.53}, {141.80, 40.20}, {141.95, 39.64}, {142.07, 39.55},
    {141.75, 39.05}, {141.58, 38.90}, {141.50, 38.30}, {141.30, 38.42}, {141.05, 38.30}, {140.90, 37.95},
    {140.98, 37.65}, {141.00, 37.30}, {140.90, 37.00}, {140.75, 36.75}, {140.60, 36.37}, {140.65, 36.00},
    {140.87, 35.72}, {140.40, 35.45}, {140.30, 35.15}, {140.10, 35.08}, {139.88, 34.90}, {139.85, 34.98},
    {139.80, 35.30}, {140.10, 35.60}, {139.85, 35.65}, {139.65, 35.45}, {139.67, 35.28}, {139.62, 35.13},
    {139.55, 35.30}, {139.15, 35.25}, {139.10, 34.95}, {139.00, 34.70}, {138.85, 34.60}, {138.75, 34.75},
    {138.78, 34.95}, {138.87, 35.10}, {138.55, 35.10}, {138.40, 34.97}, {138.22, 34.60}, {137.75, 34.67},
    {137.00, 34.58}, {137.25, 34.75}, {137.10, 34.80}, {136.90, 34.68}, {136.83, 34.90}, {136.88, 35.08},
    {136.63, 34.97}, {136.52, 34.72}, {136.85, 34.48}, {136.90, 34.27}, {136.50, 34.25}, {136.20, 34.07},
    {135.99, 33.72}, {135.76, 33.43}, {135.38, 33.70}, {135.15, 33.90}, {135.10, 34.25}, {135.35, 34.45},
    {135.45, 34.65}, {135.20, 34.68}, {134.98, 34.64}, {134.68, 34.77}, {134.40, 34.73}, {133.95, 34.60},
    {133.75, 34.48}, {133.30, 34.40}, {133.08, 34.40}, {132.60, 34.20}, {132.45, 34.35}, {132.20, 34.17},
    {132.10, 33.95}, {131.80, 34.03}, {131.50, 34.00}, {131.25, 33.95},
};
// Ring 1 of Coast. Same units and order as the Honshu ring: degrees, with the closing edge running
// from the last point back to the first.
const double kShikoku[][2] = {
    {134.62, 34.22}, {134.98, 34.60}, {135.02, 34.45}, {134.92, 34.28}, {134.80, 34.17}, {134.66, 34.17},
    {134.65, 33.90}, {134.30, 33.60}, {134.18, 33.25}, {133.90, 33.50}, {133.55, 33.50}, {133.28, 33.38},
    {133.00, 33.00}, {133.00, 32.72}, {132.72, 32.92}, {132.55, 33.22}, {132.35, 33.35}, {132.00, 33.34},
    {132.40, 33.50}, {132.70, 33.75}, {132.70, 33.85}, {133.00, 34.07}, {133.20, 33.95}, {133.65, 34.12},
    {133.80, 34.30}, {134.05, 34.35}, {134.40, 34.23},
};
// Ring 2 of Coast. Its first point lies across the strait from the first point of the Honshu ring.
const double kKyushu[][2] = {
    {130.98, 33.95}, {131.00, 33.70}, {131.20, 33.60}, {131.55, 33.65}, {131.72, 33.50}, {131.50, 33.30},
    {131.65, 33.25}, {131.90, 33.25}, {131.90, 32.95}, {131.68, 32.58}, {131.55, 32.15}, {131.45, 31.90},
    {131.40, 31.55}, {131.35, 31.37}, {130.67, 31.00}, {130.75, 31.40}, {130.75, 31.73}, {130.55, 31.58},
    {130.63, 31.23}, {130.30, 31.27}, {130.20, 31.60}, {130.20, 32.05}, {130.60, 32.50}, {130.60, 32.75},
    {130.42, 33.03}, {130.40, 33.15}, {130.20, 33.20}, {130.10, 33.05}, {130.37, 32.78}, {130.30, 32.60},
    {130.20, 32.73}, {129.87, 32.75}, {129.70, 33.00}, {129.60, 33.30}, {129.90, 33.55}, {130.20, 33.60},
    {130.40, 33.60}, {130.50, 33.85}, {130.80, 33.92},
};

// An affine map from (lon * cos 35, lat) to national-map coordinates, computed once by fit().
// Coast uses it forward and water_depth uses it backward.
struct Fit {
    double ax[3], ay[3];  // x = ax0 * X + ax1 * lat + ax2, the same for y; X = lon * cos 35
    // The inverse of the linear part [[ax0, ax1], [ay0, ay1]]. The translation ax2, ay2 is
    // subtracted before it is applied.
    double inv[2][2];
    // False when either the least-squares solve or the inversion failed. Then coast_inside counts
    // every point as inside and water_depth returns -1.
    bool ok = false;
};

// Solves the 3x3 system held in the augmented matrix m, with column 3 as the right side, by
// Gauss-Jordan elimination with partial pivoting. On success, m[r][3] holds unknown r. It returns
// false as soon as a pivot falls below 1e-12, leaving m partly reduced.
bool solve3(double m[3][4]) {
    for (int c = 0; c < 3; ++c) {
        int p = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
        if (std::fabs(m[p][c]) < 1e-12) return false;
        for (int k = 0; k < 4; ++k) std::swap(m[c][k], m[p][k]);
        // Eliminating from every other row, not only the rows below, leaves m diagonal, so no
        // back-substitution is needed.
        for (int r = 0; r < 3; ++r) {
            if (r == c) continue;
            double f = m[r][c] / m[c][c];
            for (int k = 0; k < 4; ++k) m[r][k] -= f * m[c][k];
        }
    }
    // Each row is now d * x = rhs; dividing by d gives the unknown.
    for (int r = 0; r < 3; ++r) m[r][3] /= m[r][r];
    return true;
}

// The fit is built on the first call by the lambda; C++ initialises the function-local static
// once, even with several threads.
const Fit& fit() {
    static Fit f = [] {
        Fit r;
        // Scaling longitude by cos 35 degrees, about 0.82, makes a degree east roughly as long as
        // a degree north at the islands' latitude. Coast and water_depth use the same factor and
        // must stay in step with it.
        const double c35 = std::cos(35.0 * M_PI / 180.0);
        double n[3][3] = {}, bx[3] = {}, by[3] = {};
        // Accumulates the normal equations of the least-squares fit: n sums v * v^T and bx, by sum
        // v times the box middle, with v = (X, lat, 1), over every province.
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
        // The same normal matrix serves both coordinates: pass 0 solves for the x coefficients and
        // pass 1 for the y coefficients. m is reloaded each pass because solve3 overwrites it.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) m[i][j] = n[i][j];
                m[i][3] = pass == 0 ? bx[i] : by[i];
            }
            // A singular system returns r with ok still false.
            if (!solve3(m)) return r;
            for (int i = 0; i < 3; ++i) (pass == 0 ? r.ax : r.ay)[i] = m[i][3];
        }
        // The determinant of the linear part. Zero would mean the map flattens the plane onto a
        // line, so it has no inverse.
        double det = r.ax[0] * r.ay[1] - r.ax[1] * r.ay[0];
        if (std::fabs(det) < 1e-12) return r;
        // The 2x2 inverse: [[a, b], [c, d]] inverts to [[d, -b], [-c, a]] / det.
        r.inv[0][0] = r.ay[1] / det;  r.inv[0][1] = -r.ax[1] / det;
        r.inv[1][0] = -r.ay[0] / det; r.inv[1][1] = r.ax[0] / det;
        r.ok = true;
        return r;
    }();
    return f;
}

}  // namespace

namespace {

// The three outlines in national-map coordinates: ring 0 is Honshu, ring 1 Shikoku and ring 2
// Kyushu. coast_inside builds it once, through its static.
struct Coast {
    std::vector<std::pair<double, double>> ring[3];
    Coast() {
        const Fit& f = fit();
        const double c35 = std::cos(35.0 * M_PI / 180.0);
        // What the affine map leaves over at each province: the box middle minus the
        // mapped geographic middle. The outline is bent by these, smoothly, so that it
        // follows the boxes where the drawing of the islands departs from the globe.
        double rx[KUNI_COUNT], ry[KUNI_COUNT], px[KUNI_COUNT], py[KUNI_COUNT];
        // px, py hold each province's mapped geographic middle, and rx, ry the offset from there
        // to its box middle.
        for (int k = 0; k < KUNI_COUNT; ++k) {
            Rect b = kuni_rect(k);
            double X = kMiddle[k][0] * c35, lat = kMiddle[k][1];
            px[k] = f.ax[0] * X + f.ax[1] * lat + f.ax[2];
            py[k] = f.ay[0] * X + f.ay[1] * lat + f.ay[2];
            rx[k] = b.x + b.w / 2.0 - px[k];
            ry[k] = b.y + b.h / 2.0 - py[k];
        }
        // Maps each outline point with the fit, then moves it by a weighted average of every
        // province's offset. The weights depend on the map distance between the point and each
        // province's mapped middle.
        auto add = [&](int i, const double (*pts)[2], size_t n) {
            for (size_t j = 0; j < n; ++j) {
                double X = pts[j][0] * c35, lat = pts[j][1];
                double x = f.ax[0] * X + f.ax[1] * lat + f.ax[2], y = f.ay[0] * X + f.ay[1] * lat + f.ay[2];
                double sw = 0, sx = 0, sy = 0;
                for (int k = 0; k < KUNI_COUNT; ++k) {
                    double d2 = (x - px[k]) * (x - px[k]) + (y - py[k]) * (y - py[k]);
                    // A Gaussian of spread 22 map units: a province 22 units away weighs
                    // exp(-0.5), about 0.61, of one at the point itself, and one 44 units away
                    // exp(-2), about 0.14.
                    double w = std::exp(-d2 / (2 * 22.0 * 22.0));
                    sw += w; sx += w * rx[k]; sy += w * ry[k];
                }
                // Far from every province all weights can underflow. The point then keeps its
                // plain affine position instead of dividing by almost zero.
                if (sw > 1e-9) { x += sx / sw; y += sy / sw; }
                ring[i].push_back({x, y});
            }
        };
        add(0, kHonshu, std::size(kHonshu));
        add(1, kShikoku, std::size(kShikoku));
        add(2, kKyushu, std::size(kKyushu));
    }
};

}  // namespace

// An even-odd ray test against each ring; the point is inside when it lies within any ring. The
// rings are built on the first call even if the fit failed.
bool coast_inside(double x, double y) {
    static const Coast c;
    // With no usable fit the rings mean nothing, so every point counts as land.
    if (!fit().ok) return true;
    for (auto& r : c.ring) {
        bool in = false;
        // j trails i by one and starts at the last point, so the closing edge from the last point
        // to the first is tested too.
        for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
            auto [xi, yi] = r[i];
            auto [xj, yj] = r[j];
            // Toggles when the ray from (x, y) towards +x crosses edge j–i. The half-open test (yi
            // > y) != (yj > y) counts a point on the ray once and never takes a horizontal edge,
            // so yj - yi is never zero in the division.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        if (in) return true;
    }
    return false;
}

// Considers every entry of kBays, while in_lake considers only lakes. With kBays holding only
// Biwa, both measure the same ellipse.
double bay_depth(double x, double y) { return water_depth(x, y, false); }
// Only points strictly inside the ellipse count; a point on its edge gives 0 and so false.
bool in_lake(double x, double y) { return water_depth(x, y, true) > 0; }

// Takes the map point back to (lon * cos 35, lat) through the inverse of the plain fit; the local
// bending done in Coast is not undone. It then measures each bay as an ellipse in kilometres and
// returns the largest 1 - d. The result is -1 when the fit failed or no bay qualifies.
double water_depth(double x, double y, bool lakes_only) {
    const Fit& f = fit();
    if (!f.ok) return -1;
    // back to (lon * cos 35, lat)
    double dx = x - f.ax[2], dy = y - f.ay[2];
    double X = f.inv[0][0] * dx + f.inv[0][1] * dy, lat = f.inv[1][0] * dx + f.inv[1][1] * dy;
    const double c35 = std::cos(35.0 * M_PI / 180.0);
    double best = -1;
    for (const Bay& b : kBays) {
        if (lakes_only && !b.lake) continue;
        // 111 km per degree. X already carries the cos 35 factor, so the east offset is in
        // kilometres too.
        double ex = (X - b.lon * c35) * 111.0, ny = (lat - b.lat) * 111.0;
        double t = b.angle_deg * M_PI / 180.0;
        // Rotates the offset into the ellipse's axes: u runs along angle_deg and v across it.
        double u = ex * std::cos(t) + ny * std::sin(t), v = -ex * std::sin(t) + ny * std::cos(t);
        // d is 1 on the ellipse's edge. For Biwa, a point 10 km along the axis gives d = 0.5 and
        // depth 0.5; a point 6 km across gives d = 1 and depth 0.
        double d = std::sqrt((u / b.a_km) * (u / b.a_km) + (v / b.b_km) * (v / b.b_km));
        // Because best starts at -1, points with d > 2 still report -1, so the result never drops
        // below -1.
        best = std::max(best, 1.0 - d);
    }
    return best;
}

}  // namespace maps
