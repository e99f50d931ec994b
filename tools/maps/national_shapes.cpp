// Province shapes on the national map. Each piece rectangle is the bounding box of its
// province, so every province is grown as a soft blob filling its box; where boxes of
// neighbours overlap the blobs merge into one land mass, lone box corners fall to the sea.
// Afterwards the shapes are made to agree with the neighbour lists: provinces that are not
// neighbours never touch, neighbours across a strait keep a channel of sea between them,
// land neighbours that do not meet are joined, and every province is one connected piece.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>

#include "tools/maps/bays.h"
#include "tools/maps/national.h"
#include "tools/maps/noise.h"

namespace maps {

namespace {

constexpr int MAXC = 8;
struct Cand {
    int n = 0;
    uint8_t k[MAXC];
    float f[MAXC];   // land weight
    float fo[MAXC];  // ownership weight (on warped coordinates)
};

double smoothstep(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Soft box profile: 1 in the middle, falling steeply towards the box edge.
double profile(const Rect& r, double x, double y) {
    double hw = r.w * 0.5, hh = r.h * 0.5;
    double u = std::fabs((x - (r.x + hw)) / hw), v = std::fabs((y - (r.y + hh)) / hh);
    const double n = 2.1;
    double s = std::pow(std::pow(u, n) + std::pow(v, n), 1.0 / n);
    return std::exp(-1.3 * s * s * s);
}

double edge_window(const Rect& r, double x, double y) {
    double d = std::min({x - r.x, r.x + r.w - x, y - r.y, r.y + r.h - y});
    return smoothstep(0.0, 2.5, d);
}

bool inside(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

struct Builder {
    const Provinces& prov;
    National& nat;
    std::vector<Cand> cand;
    Rect rect[KUNI_COUNT];

    Builder(const Provinces& p, National& n) : prov(p), nat(n), cand(size_t(NAT_W) * NAT_H) {
        for (int k = 0; k < KUNI_COUNT; ++k) rect[k] = kuni_rect(k);
    }

    uint8_t& own(int x, int y) { return nat.kuni[y][x]; }
    Cand& c(int x, int y) { return cand[size_t(y) * NAT_W + x]; }

    // May provinces a and b share a land border?
    bool may_touch(int a, int b) const {
        if (a == b || a == SEA || b == SEA) return true;
        return prov.adjacent(a, b) && !strait_pair(a, b);
    }

    float weight(int x, int y, int k) {
        Cand& cc = c(x, y);
        for (int i = 0; i < cc.n; ++i)
            if (cc.k[i] == k) return cc.fo[i];
        return -1;
    }

    void fields() {
        for (int k = 0; k < KUNI_COUNT; ++k) {
            const Rect& r = rect[k];
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) {
                    double px = x + 0.5, py = y + 0.5;
                    double wx = px + 5.0 * (fbm(px / 19.0, py / 19.0, 11, 3) - 0.5);
                    double wy = py + 5.0 * (fbm(px / 19.0, py / 19.0, 23, 3) - 0.5);
                    double win = edge_window(r, px, py);
                    Cand& cc = c(x, y);
                    if (cc.n >= MAXC) continue;
                    cc.k[cc.n] = uint8_t(k);
                    double lx = px + 7.0 * (fbm(px / 26.0, py / 26.0, 31, 4) - 0.5);
                    double ly = py + 7.0 * (fbm(px / 26.0, py / 26.0, 37, 4) - 0.5);
                    cc.f[cc.n] = float(profile(r, lx, ly) * win);
                    cc.fo[cc.n] = float(profile(r, wx, wy) * (0.25 + 0.75 * win) *
                                        (0.85 + 0.3 * fbm(px / 7.0, py / 7.0, 100 + k, 2)));
                    cc.n++;
                }
        }
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x) {
                Cand& cc = c(x, y);
                double sum = 0;
                int best = -1;
                for (int i = 0; i < cc.n; ++i) {
                    sum += cc.f[i];
                    if (best < 0 || cc.fo[i] > cc.fo[best]) best = i;
                }
                // Ragged coast: the threshold wanders at several scales.
                double t = 0.24 + 0.26 * (fbm(x / 16.0, y / 16.0, 7, 4) - 0.5);
                double cx = x + 0.5 + 5.0 * (fbm(x / 12.0, y / 12.0, 45, 4) - 0.5);
                double cy = y + 0.5 + 5.0 * (fbm(x / 12.0, y / 12.0, 47, 4) - 0.5);
                bool coast = coast_inside(cx, cy);
                // bays and inland seas, with a ragged shore
                double bay = bay_depth(x + 0.5 + 4.0 * (fbm(x / 9.0, y / 9.0, 41, 3) - 0.5),
                                       y + 0.5 + 4.0 * (fbm(x / 9.0, y / 9.0, 43, 3) - 0.5));
                own(x, y) = (best >= 0 && sum > t && bay < 0 && coast) ? cc.k[best] : SEA;
            }
    }

    // Best other province for pixel (x, y) that may touch all its 4-neighbours; SEA if none.
    uint8_t alternative(int x, int y, int not_k, bool any_weight = false) {
        Cand& cc = c(x, y);
        int best = -1;
        for (int i = 0; i < cc.n; ++i) {
            int k = cc.k[i];
            if (k == not_k || (!any_weight && cc.f[i] < 0.02f)) continue;
            if (!fits(x, y, k)) continue;
            if (best < 0 || cc.fo[i] > cc.fo[best]) best = i;
        }
        return best < 0 ? SEA : cc.k[best];
    }

    // Would province k at (x, y) break a rule with the pixels around it?
    bool fits(int x, int y, int k) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int nx = x + dx, ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= NAT_W || ny >= NAT_H) continue;
                int o = own(nx, ny);
                if (o == SEA || o == k) continue;
                int d1 = std::abs(dx) + std::abs(dy);
                if (strait_pair(k, o)) { if (std::max(std::abs(dx), std::abs(dy)) <= 2) return false; }
                else if (!prov.adjacent(k, o) && d1 <= 1) return false;
            }
        return true;
    }

    // Resolve every pair of pixels that breaks a rule; returns the number of changes.
    int separate() {
        int changes = 0;
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x) {
                int a = own(x, y);
                if (a == SEA || fits(x, y, a)) continue;
                own(x, y) = alternative(x, y, a);
                ++changes;
            }
        return changes;
    }

    // Keep each province's largest 4-connected part; hand the rest to a fitting neighbour.
    int connect() {
        static int comp[NAT_H][NAT_W];
        std::memset(comp, -1, sizeof comp);
        int changes = 0;
        std::vector<int> size;
        std::vector<std::pair<int, int>> q;
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x) {
                if (own(x, y) == SEA || comp[y][x] >= 0) continue;
                int id = int(size.size()), k = own(x, y), n = 0;
                q.assign(1, {x, y});
                comp[y][x] = id;
                for (size_t i = 0; i < q.size(); ++i) {
                    auto [cx, cy] = q[i];
                    ++n;
                    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (auto& e : d) {
                        int nx = cx + e[0], ny = cy + e[1];
                        if (nx < 0 || ny < 0 || nx >= NAT_W || ny >= NAT_H) continue;
                        if (own(nx, ny) != k || comp[ny][nx] >= 0) continue;
                        comp[ny][nx] = id;
                        q.push_back({nx, ny});
                    }
                }
                size.push_back(n);
            }
        int largest[KUNI_COUNT];
        std::fill(largest, largest + KUNI_COUNT, -1);
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x) {
                int k = own(x, y);
                if (k == SEA) continue;
                int id = comp[y][x];
                if (largest[k] < 0 || size[size_t(id)] > size[size_t(largest[k])]) largest[k] = id;
            }
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x) {
                int k = own(x, y);
                if (k == SEA || comp[y][x] == largest[k]) continue;
                own(x, y) = SEA;  // stray part: first to the sea
                uint8_t alt = alternative(x, y, k);
                // Only join a neighbouring province that is really next to it.
                bool near = false;
                for (auto e : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    int nx = x + e.first, ny = y + e.second;
                    if (nx >= 0 && ny >= 0 && nx < NAT_W && ny < NAT_H && own(nx, ny) == alt) near = true;
                }
                if (alt != SEA && near) own(x, y) = alt;
                ++changes;
            }
        return changes;
    }

    bool touching(int a, int b) {
        const Rect& r = rect[a];
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                if (own(x, y) != a) continue;
                if ((x + 1 < NAT_W && own(x + 1, y) == b) || (y + 1 < NAT_H && own(x, y + 1) == b) ||
                    (x > 0 && own(x - 1, y) == b) || (y > 0 && own(x, y - 1) == b))
                    return true;
            }
        return false;
    }

    // Join land neighbours that do not meet: a short land bridge between their closest
    // pixels, each bridge pixel given to whichever of the two boxes holds it.
    int bridges() {
        int made = 0;
        for (int a = 0; a < KUNI_COUNT; ++a)
            for (int b : prov.neighbours[a]) {
                if (b < a || strait_pair(a, b) || touching(a, b)) continue;
                int best = 1 << 30, ax = 0, ay = 0, bx = 0, by = 0;
                const Rect& ra = rect[a];
                const Rect& rb = rect[b];
                for (int y = ra.y; y < ra.y + ra.h; ++y)
                    for (int x = ra.x; x < ra.x + ra.w; ++x) {
                        if (own(x, y) != a) continue;
                        for (int y2 = rb.y; y2 < rb.y + rb.h; ++y2)
                            for (int x2 = rb.x; x2 < rb.x + rb.w; ++x2) {
                                if (own(x2, y2) != b) continue;
                                int d = (x - x2) * (x - x2) + (y - y2) * (y - y2);
                                if (d < best) { best = d; ax = x; ay = y; bx = x2; by = y2; }
                            }
                    }
                if (best == 1 << 30) continue;
                // Walk a 4-connected path from a's pixel to b's pixel.
                int x = ax, y = ay;
                while (x != bx || y != by) {
                    // step along x or y, preferring a pixel one of the two boxes holds
                    int sx = x + (bx > x ? 1 : bx < x ? -1 : 0), sy = y + (by > y ? 1 : by < y ? -1 : 0);
                    bool can_x = sx != x && (inside(ra, sx, y) || inside(rb, sx, y));
                    bool can_y = sy != y && (inside(ra, x, sy) || inside(rb, x, sy));
                    bool take_x = std::abs(bx - x) >= std::abs(by - y);
                    if (take_x && !can_x && can_y) take_x = false;
                    else if (!take_x && !can_y && can_x) take_x = true;
                    if (sx == x) take_x = false;
                    if (sy == y) take_x = true;
                    if (take_x) x = sx;
                    else y = sy;
                    if (own(x, y) == a || own(x, y) == b) continue;
                    bool in_a = inside(ra, x, y), in_b = inside(rb, x, y);
                    int da = std::abs(x - ax) + std::abs(y - ay), db = std::abs(x - bx) + std::abs(y - by);
                    if (in_a && (!in_b || da <= db)) own(x, y) = uint8_t(a);
                    else if (in_b) own(x, y) = uint8_t(b);
                }
                ++made;
            }
        return made;
    }

    // Fill specks of sea inside the land and drop specks of land in the sea.
    void tidy() {
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 1; y < NAT_H - 1; ++y)
                for (int x = 1; x < NAT_W - 1; ++x) {
                    int k = own(x, y);
                    int counts[4], n = 0, same = 0;
                    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (auto& e : d) counts[n++] = own(x + e[0], y + e[1]);
                    for (int i = 0; i < 4; ++i) same += counts[i] == k;
                    if (same >= 2) continue;
                    if (k == SEA) {
                        // sea pixel closed in by land: take the most common province around it
                        for (int i = 0; i < 4; ++i) {
                            int o = counts[i];
                            if (o == SEA) continue;
                            int m = 0;
                            for (int j = 0; j < 4; ++j) m += counts[j] == o;
                            if (m >= 3 && inside(rect[o], x, y) && fits(x, y, o)) { own(x, y) = uint8_t(o); break; }
                        }
                    } else {
                        int sea = 0;
                        for (int i = 0; i < 4; ++i) sea += counts[i] == SEA;
                        if (sea >= 3) own(x, y) = SEA;
                    }
                }
    }

    // Close thin sea channels between land neighbours that came to lie side by side.
    int seal() {
        int made = 0;
        for (int pass = 0; pass < 3; ++pass)
            for (int y = 1; y < NAT_H - 1; ++y)
                for (int x = 1; x < NAT_W - 1; ++x) {
                    if (own(x, y) != SEA) continue;
                    int seen[9], n = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            int o = own(x + dx, y + dy);
                            if (o != SEA) seen[n++] = o;
                        }
                    bool done = false;
                    for (int i = 0; i < n && !done; ++i)
                        for (int j = 0; j < n && !done; ++j) {
                            int a = seen[i], b = seen[j];
                            if (a == b || !may_touch(a, b) || touching(a, b)) continue;
                            for (int k : {a, b})
                                if (!done && inside(rect[k], x, y) && fits(x, y, k)) {
                                    own(x, y) = uint8_t(k);
                                    done = true;
                                    ++made;
                                }
                        }
                }
        return made;
    }

    // A ragged coast: the shore is worn back by up to two pixels, by a noise of the coast's own
    // scale, so that no stretch follows the straight edge of a box.
    void wear_coast() {
        static int dist[NAT_H][NAT_W];
        std::vector<std::pair<int, int>> q;
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x) {
                dist[y][x] = own(x, y) == SEA ? 0 : -1;
                if (own(x, y) == SEA) q.push_back({x, y});
            }
        for (size_t i = 0; i < q.size(); ++i) {
            auto [x, y] = q[i];
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& e : d) {
                int nx = x + e[0], ny = y + e[1];
                if (nx < 0 || ny < 0 || nx >= NAT_W || ny >= NAT_H || dist[ny][nx] >= 0) continue;
                dist[ny][nx] = dist[y][x] + 1;
                q.push_back({nx, ny});
            }
        }
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x) {
                if (dist[y][x] <= 0 || dist[y][x] > 2) continue;
                double n = fbm(x / 5.0, y / 5.0, 61, 3);
                int depth = n > 0.62 ? 2 : n > 0.5 ? 1 : 0;
                if (dist[y][x] <= depth) own(x, y) = SEA;
            }
    }

    // Cut back one-pixel spurs that stick out into the sea.
    void prune() {
        for (int round = 0; round < 40; ++round) {
            int cut = 0;
            for (int y = 0; y < NAT_H; ++y)
                for (int x = 0; x < NAT_W; ++x) {
                    int k = own(x, y);
                    if (k == SEA) continue;
                    int same = 0, sea = 0;
                    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (auto& e : d) {
                        int nx = x + e[0], ny = y + e[1];
                        int o = (nx < 0 || ny < 0 || nx >= NAT_W || ny >= NAT_H) ? SEA : own(nx, ny);
                        same += o == k;
                        sea += o == SEA;
                    }
                    if (same <= 1 && sea >= 2) { own(x, y) = SEA; ++cut; }
                }
            if (cut == 0) break;
        }
    }

    // Sea closed in by land (not reached from the map edge) becomes land of a province that
    // may lie there; what cannot be filled stays as a small lake.
    void fill_enclosed() {
        static uint8_t outer[NAT_H][NAT_W];
        std::memset(outer, 0, sizeof outer);
        std::vector<std::pair<int, int>> q;
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x)
                if ((x == 0 || y == 0 || x == NAT_W - 1 || y == NAT_H - 1) && own(x, y) == SEA) {
                    outer[y][x] = 1;
                    q.push_back({x, y});
                }
        for (size_t i = 0; i < q.size(); ++i) {
            auto [x, y] = q[i];
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& e : d) {
                int nx = x + e[0], ny = y + e[1];
                if (nx < 0 || ny < 0 || nx >= NAT_W || ny >= NAT_H || outer[ny][nx] || own(nx, ny) != SEA) continue;
                outer[ny][nx] = 1;
                q.push_back({nx, ny});
            }
        }
        // Lake Biwa stays; other water closed in by land is filled where a province may lie.
        static uint8_t small[NAT_H][NAT_W];
        std::memset(small, 0, sizeof small);
        static uint8_t seen[NAT_H][NAT_W];
        std::memset(seen, 0, sizeof seen);
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x) {
                if (own(x, y) != SEA || outer[y][x] || seen[y][x]) continue;
                std::vector<std::pair<int, int>> c{{x, y}};
                seen[y][x] = 1;
                for (size_t i = 0; i < c.size(); ++i) {
                    auto [cx, cy] = c[i];
                    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (auto& e : d) {
                        int nx = cx + e[0], ny = cy + e[1];
                        if (nx < 0 || ny < 0 || nx >= NAT_W || ny >= NAT_H || seen[ny][nx] || own(nx, ny) != SEA) continue;
                        seen[ny][nx] = 1;
                        c.push_back({nx, ny});
                    }
                }
                bool lake = false;
                for (auto [cx, cy] : c) lake = lake || in_lake(cx + 0.5, cy + 0.5);
                if (!lake)
                    for (auto [cx, cy] : c) small[cy][cx] = 1;
            }
        for (int pass = 0; pass < 3; ++pass)
            for (int y = 0; y < NAT_H; ++y)
                for (int x = 0; x < NAT_W; ++x)
                    if (own(x, y) == SEA && small[y][x]) own(x, y) = alternative(x, y, SEA, true);
    }

    void relief() {
        // distance from the sea (4-connected steps), then a mountainous noise on top
        static int dist[NAT_H][NAT_W];
        std::queue<std::pair<int, int>> q;
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x) {
                dist[y][x] = own(x, y) == SEA ? 0 : -1;
                if (own(x, y) == SEA) q.push({x, y});
            }
        while (!q.empty()) {
            auto [x, y] = q.front();
            q.pop();
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& e : d) {
                int nx = x + e[0], ny = y + e[1];
                if (nx < 0 || ny < 0 || nx >= NAT_W || ny >= NAT_H || dist[ny][nx] >= 0) continue;
                dist[ny][nx] = dist[y][x] + 1;
                q.push({nx, ny});
            }
        }
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x) {
                if (own(x, y) == SEA) { nat.height[y][x] = 0; continue; }
                double inland = 1.0 - std::exp(-dist[y][x] / 6.0);
                double ridge = 1.0 - std::fabs(2.0 * fbm(x / 23.0, y / 23.0, 301, 4) - 1.0);
                double h = inland * (0.35 + 0.65 * ridge * ridge) * (0.6 + 0.4 * fbm(x / 9.0, y / 9.0, 302, 3));
                nat.height[y][x] = float(h);
            }
        // Mountain marks: small inverted-V strokes on the higher ground, on a loose grid so
        // they never crowd, and away from coasts and borders.
        std::memset(nat.detail, 0, sizeof nat.detail);
        for (int gy = 0; gy < NAT_H; gy += 7)
            for (int gx = 0; gx < NAT_W; gx += 9) {
                int x = gx + int(hash01(gx, gy, 401) * 5), y = gy + int(hash01(gx, gy, 402) * 3) + 3;
                if (x < 4 || y < 4 || x >= NAT_W - 4 || y >= NAT_H - 3) continue;
                int k = own(x, y);
                if (k == SEA || nat.height[y][x] < 0.42f) continue;
                bool clear = true;
                for (int dy = -3; dy <= 2 && clear; ++dy)
                    for (int dx = -4; dx <= 4 && clear; ++dx)
                        if (own(x + dx, y + dy) != k) clear = false;
                if (!clear) continue;
                for (int i = 0; i <= 2; ++i) {
                    nat.detail[y - i][x - 2 + i] = 1;
                    nat.detail[y - i][x + 2 - i] = 1;
                }
            }
    }
};

}  // namespace

void national_build(const Provinces& prov, National& nat) {
    std::memset(nat.kuni, SEA, sizeof nat.kuni);
    Builder b(prov, nat);
    b.fields();
    for (int round = 0; round < 12; ++round) {
        int changes = b.separate();
        changes += b.connect();
        b.tidy();
        changes += b.separate();
        changes += b.bridges();
        changes += b.separate();
        changes += b.connect();
        if (changes == 0) break;
    }
    b.separate();
    b.connect();
    b.wear_coast();
    // Finishing: close channels and holes, cut spurs, and join again what that parted.
    for (int round = 0; round < 4; ++round) {
        b.seal();
        b.fill_enclosed();
        b.separate();
        b.prune();
        b.connect();
        if (b.bridges() == 0) break;
        b.separate();
        b.connect();
    }
    b.relief();
}

std::vector<uint8_t> zen_encode(const National& nat) {
    std::vector<uint8_t> z(size_t(NAT_W) * NAT_H, SEA);
    for (int x = 0; x < NAT_W; ++x)
        for (int y = 0; y < NAT_H; ++y) {
            int k = nat.kuni[y][x];
            z[size_t(x) * NAT_H + y] = k == SEA ? SEA : uint8_t(piece_of_kuni(k));
        }
    return z;
}

}  // namespace maps
