// Castle boxes and route labels of the province maps. Labels sit on the map edge that faces
// the province their road leads to; castles stand on the province's own land, those with
// roads out of the province nearer the edge the road leaves by, the others spread apart.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/maps/noise.h"
#include "tools/maps/province_maps.h"

namespace maps {

namespace {

struct Box { int x, y, w, h; };

// Each box is treated as grown by gap on every side. The tests are strict, so with gap 0 the boxes
// x 0..10 and 10..20 only touch and do not overlap; with gap 1 they do.
bool overlap(const Box& a, const Box& b, int gap) {
    return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

// Where the target panels of some commands (page columns 0..22, rows 8..28) lie over the map.
const Box kPanelCorner = {0, 0, 184, 68};

// Label places around the map edge, clear of the corners so that no two can overlap.
struct Slot { int x, y; bool vertical; };
// Gives 18 places. Five along the top and five along the bottom start at x 24, 92, 160, 228 and
// 296, the last ending at 360. Four down each side start at y 20, 88, 156 and 224; they end by y
// 288, so they stay below the top row (y 0..16) and above the bottom row (from 296).
std::vector<Slot> label_slots() {
    std::vector<Slot> s;
    for (int i = 0; i < 5; ++i) {
        s.push_back({24 + 68 * i, 0, false});
        s.push_back({24 + 68 * i, MAP_H - LABEL_SHORT, false});
    }
    for (int i = 0; i < 4; ++i) {
        s.push_back({0, 20 + 68 * i, true});
        s.push_back({MAP_W - LABEL_SHORT, 20 + 68 * i, true});
    }
    return s;
}

Box label_box(const LabelSpot& l) {
    return l.vertical ? Box{l.x, l.y, LABEL_SHORT, LABEL_LONG} : Box{l.x, l.y, LABEL_LONG, LABEL_SHORT};
}

}  // namespace

// Each map pixel's centre is taken back to national coordinates and classed by the weighted share
// of the four national pixels around it. Pixels outside the national map add nothing, so they
// count as sea.
ViewMask view_mask(const National& nat, const View& v, int kuni) {
    ViewMask m(size_t(MAP_W) * MAP_H, 0);
    for (int my = 0; my < MAP_H; ++my)
        for (int mx = 0; mx < MAP_W; ++mx) {
            // bilinear blend of the national pixels around the point, with a ragged edge
            double nx = v.nat_x(mx + 0.5) - 0.5, ny = v.nat_y(my + 0.5) - 0.5;
            int ix = int(std::floor(nx)), iy = int(std::floor(ny));
            double tx = nx - ix, ty = ny - iy, own = 0, land = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    int x = ix + i, y = iy + j;
                    double w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
                    if (x < 0 || y < 0 || x >= NAT_W || y >= NAT_H) continue;
                    int k = nat.kuni[y][x];
                    if (k == kuni) own += w;
                    if (k != SEA) land += w;
                }
            // The two noise layers use different seeds, so the coast and the province border
            // wander on their own. A pixel becomes 2 only when it is already land.
            double n1 = 0.34 * (fbm(mx / 11.0, my / 11.0, 900, 4) - 0.5);
            double n2 = 0.30 * (fbm(mx / 13.0, my / 13.0, 901, 3) - 0.5);
            uint8_t c = 0;
            if (land + n1 > 0.5) c = 1;
            if (c == 1 && own + n2 > 0.5) c = 2;
            m[size_t(my) * MAP_W + mx] = c;
        }
    // Specks of sea closed in by land are left over from the small scale: give them to the
    // land around them.
    std::vector<int> comp(m.size(), -1);
    std::vector<size_t> q;
    // Breadth-first fill over 4-connected sea. q is both the queue and the list of members, and
    // comp marks each pixel with the fill's start so no pixel is visited twice.
    for (size_t start = 0; start < m.size(); ++start) {
        if (m[start] != 0 || comp[start] >= 0) continue;
        q.assign(1, start);
        comp[start] = int(start);
        bool edge = false;
        int around[3] = {0, 0, 0};
        for (size_t i = 0; i < q.size(); ++i) {
            int x = int(q[i] % MAP_W), y = int(q[i] / MAP_W);
            if (x == 0 || y == 0 || x == MAP_W - 1 || y == MAP_H - 1) edge = true;
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& e : d) {
                int nx = x + e[0], ny = y + e[1];
                if (nx < 0 || ny < 0 || nx >= MAP_W || ny >= MAP_H) continue;
                size_t j = size_t(ny) * MAP_W + nx;
                if (m[j] != 0) { around[m[j]]++; continue; }
                if (comp[j] >= 0) continue;
                comp[j] = int(start);
                q.push_back(j);
            }
        }
        // Sea that reaches the map border, or covers 600 pixels or more, stays sea. Smaller
        // pockets take the class met more often along their rim, and ties go to 1. Filled pixels
        // are no longer 0, so later starts skip them.
        if (!edge && q.size() < 600)
            for (size_t j : q) m[j] = around[2] > around[1] ? 2 : 1;
    }
    return m;
}

// For each province: fit the view, build the mask, gather the route labels and give them edge
// slots, then place the castle boxes clear of the labels. It stops at the first province that
// fails and sets err; provinces handled before that are already written to out.
bool layouts_build(const Provinces& prov, const National& nat, const Castles& cs, Layouts& out, std::string& err) {
    const std::vector<Slot> slots = label_slots();
    for (int k = 0; k < KUNI_COUNT; ++k) {
        Layout& L = out.kuni[k];
        L.castles.clear();
        L.labels.clear();
        // Bounding box and centroid of the province on the national map.
        int x0 = NAT_W, y0 = NAT_H, x1 = -1, y1 = -1;
        double cx = 0, cy = 0;
        int n = 0;
        for (int y = 0; y < NAT_H; ++y)
            for (int x = 0; x < NAT_W; ++x)
                if (nat.kuni[y][x] == k) {
                    x0 = std::min(x0, x); x1 = std::max(x1, x);
                    y0 = std::min(y0, y); y1 = std::max(y1, y);
                    cx += x + 0.5; cy += y + 0.5; ++n;
                }
        if (n == 0) { err = "province " + std::to_string(k) + " has no land"; return false; }
        cx /= n; cy /= n;
        const double margin = 24;
        double bw = x1 + 1 - x0, bh = y1 + 1 - y0;
        View& v = L.view;
        // The scale fits the bounding box inside a 24-pixel margin on its tighter axis. Example: a
        // 40 by 20 box gives min(312/40, 264/20) = 7.8, so it covers 312 by 156 and is centred
        // with ox 24 and oy 78.
        v.scale = std::min((MAP_W - 2 * margin) / bw, (MAP_H - 2 * margin) / bh);
        v.nx0 = x0; v.ny0 = y0;
        v.ox = (MAP_W - bw * v.scale) / 2;
        v.oy = (MAP_H - bh * v.scale) / 2;

        L.mask = view_mask(nat, v, k);
        // Share of sea around the inner side of each label place.
        std::vector<double> sea_at(slots.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            const Slot& sl = slots[i];
            // For side slots the sample point is 22 pixels in from the edge; for top and bottom
            // slots it is 22 pixels in, at the label's middle. 49 samples are taken on a 4-pixel
            // grid within 12 pixels, clamped to the map.
            int ax = sl.vertical ? (sl.x == 0 ? 22 : MAP_W - 22) : sl.x + 32;
            int ay = sl.vertical ? sl.y + 32 : (sl.y == 0 ? 22 : MAP_H - 22);
            int sea = 0, n = 0;
            for (int dy = -12; dy <= 12; dy += 4)
                for (int dx = -12; dx <= 12; dx += 4) {
                    int x = std::clamp(ax + dx, 0, MAP_W - 1), y = std::clamp(ay + dy, 0, MAP_H - 1);
                    sea += L.mask[size_t(y) * MAP_W + x] == 0;
                    ++n;
                }
            sea_at[i] = double(sea) / n;
        }
        // Labels: one per castle beyond the border that a road of this province leads to.
        for (int s : cs.of_kuni[k])
            for (uint16_t t : cs.siro[s].route) {
                // One label is made per outside castle, however many castles here lead to it.
                if (t == NONE16 || cs.siro[t].kuni == k) continue;
                auto it = std::find_if(L.labels.begin(), L.labels.end(), [&](const LabelSpot& l) { return l.key == t; });
                if (it == L.labels.end()) { L.labels.push_back({t, 0, 0, false, {}}); it = L.labels.end() - 1; }
                if (it->from.size() < 5 && std::find(it->from.begin(), it->from.end(), s) == it->from.end())
                    it->from.push_back(uint16_t(s));
            }
        // With at most 16 labels, every label can get one of the 18 slots.
        if (L.labels.size() > 16) { err = "province " + std::to_string(k) + " has more than 16 roads out"; return false; }
        // Where each label wants to be: the edge point in the direction of the border with
        // the target's province (the shared border's middle, or the nearest coast across a strait).
        std::vector<std::pair<double, double>> want(L.labels.size());
        for (size_t i = 0; i < L.labels.size(); ++i) {
            int j = cs.siro[L.labels[i].key].kuni;
            double sx = 0, sy = 0;
            int m = 0;
            // Averages the province's own pixels that have the target province within reach. Reach
            // is tried as 1, 2, 4, 8 and 16 until a pixel is found. The step is max(1, reach/2),
            // so reach 16 checks only the offsets -16, -8, 0, 8 and 16.
            for (int reach = 1; reach <= 16 && m == 0; reach *= 2)
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        if (nat.kuni[y][x] != k) continue;
                        bool near = false;
                        for (int dy = -reach; dy <= reach && !near; dy += std::max(1, reach / 2))
                            for (int dx = -reach; dx <= reach && !near; dx += std::max(1, reach / 2)) {
                                int xx = x + dx, yy = y + dy;
                                if (xx >= 0 && yy >= 0 && xx < NAT_W && yy < NAT_H && nat.kuni[yy][xx] == j) near = true;
                            }
                        if (near) { sx += x + 0.5; sy += y + 0.5; ++m; }
                    }
            double tx, ty;
            if (m > 0) { tx = sx / m; ty = sy / m; }
            else {
                Rect r = kuni_rect(j);
                tx = r.x + r.w / 2.0; ty = r.y + r.h / 2.0;
            }
            double dx = v.map_x(tx) - v.map_x(cx), dy = v.map_y(ty) - v.map_y(cy);
            double len = std::max(1e-6, std::hypot(dx, dy));
            dx /= len; dy /= len;
            // march from the province's middle to the map edge
            double px = v.map_x(cx), py = v.map_y(cy);
            // Finds the distance along the unit direction to the first map edge it crosses. A zero
            // direction leaves both steps at zero, so want stays at the centroid.
            double tmax = 1e9;
            if (dx > 1e-6) tmax = std::min(tmax, (MAP_W - px) / dx);
            if (dx < -1e-6) tmax = std::min(tmax, -px / dx);
            if (dy > 1e-6) tmax = std::min(tmax, (MAP_H - py) / dy);
            if (dy < -1e-6) tmax = std::min(tmax, -py / dy);
            want[i] = {px + dx * tmax, py + dy * tmax};
        }
        std::vector<bool> used(slots.size(), false), placed(L.labels.size(), false);
        // Greedy: each round places the one unplaced label whose cheapest free slot costs least
        // overall. Ties go to the lowest label index, then the lowest slot index, so labels with a
        // strong pull are placed first.
        for (size_t round = 0; round < L.labels.size(); ++round) {
            double best = 1e18;
            size_t bi = 0, bs = 0;
            for (size_t i = 0; i < L.labels.size(); ++i) {
                if (placed[i]) continue;
                for (size_t s = 0; s < slots.size(); ++s) {
                    if (used[s]) continue;
                    double ax = slots[s].x + (slots[s].vertical ? 8 : 32), ay = slots[s].y + (slots[s].vertical ? 32 : 8);
                    double d = std::hypot(ax - want[i].first, ay - want[i].second);
                    // a road over land should not end in open sea
                    int j = cs.siro[L.labels[i].key].kuni;
                    // A slot whose inner side is all sea costs up to 120 more. This is skipped
                    // when the two provinces meet across a strait.
                    if (!strait_pair(k, j)) d += 120 * sea_at[s];
                    Box lb = slots[s].vertical ? Box{slots[s].x, slots[s].y, LABEL_SHORT, LABEL_LONG}
                                               : Box{slots[s].x, slots[s].y, LABEL_LONG, LABEL_SHORT};
                    if (overlap(lb, kPanelCorner, 0)) d += 30;
                    if (d < best) { best = d; bi = i; bs = s; }
                }
            }
            placed[bi] = true;
            used[bs] = true;
            L.labels[bi].x = slots[bs].x;
            L.labels[bi].y = slots[bs].y;
            L.labels[bi].vertical = slots[bs].vertical;
        }

        // Castles.
        const ViewMask& mask = L.mask;
        auto own_at = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < MAP_W && y < MAP_H && mask[size_t(y) * MAP_W + x] == 2;
        };
        double mcx = v.map_x(cx), mcy = v.map_y(cy);
        struct Cand { int x, y; double land; bool centre; };
        std::vector<Cand> cands;
        // Candidate corners sit on a 4-pixel grid, 2 pixels in from the edges. land is the share
        // of 49 points, taken every 8 pixels over the box, that lie on this province. Only corners
        // at least 6 pixels clear of every label are kept.
        for (int y = 2; y <= MAP_H - BOX - 2; y += 4)
            for (int x = 2; x <= MAP_W - BOX - 2; x += 4) {
                int in = 0, tot = 0;
                for (int j = 0; j <= BOX; j += 8)
                    for (int i = 0; i <= BOX; i += 8) { ++tot; in += own_at(x + i, y + j); }
                Box b{x, y, BOX, BOX};
                bool clear = true;
                for (auto& l : L.labels)
                    if (overlap(b, label_box(l), 6)) clear = false;
                if (clear) cands.push_back({x, y, double(in) / tot, own_at(x + BOX / 2, y + BOX / 2)});
            }
        const std::vector<int>& list = cs.of_kuni[k];
        std::vector<int> order(list.begin(), list.end());
        auto external = [&](int s) {
            int e = 0;
            for (uint16_t t : cs.siro[s].route) e += t != NONE16 && cs.siro[t].kuni != k;
            return e;
        };
        // Castles with more roads out of the province go first, so they get the places near their
        // labels. The stable sort keeps the list's order among equals.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return external(a) > external(b); });
        std::vector<std::pair<int, int>> pos(SIRO_COUNT, {-1, -1});
        std::vector<Box> boxes;
        for (int s : order) {
            // target point: towards its labels, or near the castles it is linked with
            double tx = mcx, ty = mcy, tw = 1;
            for (auto& l : L.labels)
                if (std::find(l.from.begin(), l.from.end(), s) != l.from.end()) {
                    double ax = l.x + (l.vertical ? 8 : 32), ay = l.y + (l.vertical ? 32 : 8);
                    tx += 3.0 * ax; ty += 3.0 * ay; tw += 3.0;
                }
            for (uint16_t t : cs.siro[s].route)
                if (t != NONE16 && pos[t].first >= 0) { tx += pos[t].first + 24; ty += pos[t].second + 24; tw += 1; }
            tx /= tw; ty /= tw;
            double best = 1e18;
            int bx = -1, by = -1;
            int pass = 0;
            for (; pass < 4 && bx < 0; ++pass) {
                // 0: roomy spacing, the box's middle on the province's land; 1: tight spacing;
                // 2: tight, the box at least partly on the land; 3: anywhere on the map
                const int gapx = pass == 0 ? 16 : 1, gapy = pass == 0 ? 8 : 1;
                auto consider = [&](int x, int y, double land) {
                    Box b{x, y, BOX, BOX};
                    double nearest = 1e9;
                    for (auto& o : boxes) {
                        if (x < o.x + o.w + gapx && o.x < x + BOX + gapx && y < o.y + o.h + gapy && o.y < y + BOX + gapy) return;
                        nearest = std::min(nearest, std::hypot(double(o.x - x), double(o.y - y)));
                    }
                    for (auto& l : L.labels)
                        if (overlap(b, label_box(l), pass == 3 ? 1 : 6)) return;
                    double d = std::hypot(x + 24 - tx, y + 24 - ty);
                    // The lowest cost wins. It falls with nearness to the target, with distance
                    // from the nearest placed box (worth up to 72; the first castle always gets
                    // 72), and with the share of own land (worth up to 90). A hash of position and
                    // castle adds a small jitter.
                    double cost = d - 0.6 * std::min(nearest, 120.0) - 90 * land +
                                  6 * hash01(x, y, uint32_t(s));
                    // The target panels of some commands cover the map's top-left corner.
                    if (overlap(b, kPanelCorner, 0)) cost += 45;
                    if (cost < best) { best = cost; bx = x; by = y; }
                };
                if (pass < 3) {
                    for (auto& c : cands)
                        if (pass < 2 ? c.centre : c.land > 0) consider(c.x, c.y, c.land);
                } else {
                    for (int y = 0; y <= MAP_H - BOX; y += 2)
                        for (int x = 0; x <= MAP_W - BOX; x += 2) consider(x, y, 0);
                }
            }
            // Reached only when even pass 3's scan every 2 pixels finds no spot clear of the
            // placed boxes and labels.
            if (bx < 0) { err = "no room for castle " + std::to_string(s) + " on its province map"; return false; }
            pos[s] = {bx, by};
            boxes.push_back({bx, by, BOX, BOX});
        }
        // Castles are stored in the province list's order, not in the order they were placed.
        for (int s : list) {
            CastleSpot c{uint16_t(s), pos[s].first, pos[s].second, {}};
            for (int i = 0; i < 5; ++i) c.link[i] = cs.siro[s].route[i];
            L.castles.push_back(c);
        }
    }
    (void)prov;
    return true;
}

// Each province gets an 864-byte block: 16 castle entries of 26 bytes from offset 0, then 16 label
// entries of 28 bytes from offset 416 (416 + 448 = 864). Values are written low byte first. Unused
// entries carry NONE16 in their id and link fields.
std::vector<uint8_t> pos_encode(const Layouts& lay) {
    std::vector<uint8_t> b(size_t(POS_BLOCK) * KUNI_COUNT, 0);
    auto put = [&](size_t at, unsigned v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); };
    for (int k = 0; k < KUNI_COUNT; ++k) {
        const size_t base = size_t(k) * POS_BLOCK;
        const Layout& L = lay.kuni[k];
        for (int i = 0; i < 16; ++i) {
            // Castle entry layout: id at 0, x at 2, y at 4, then the five links every 4 bytes from
            // offset 6. The two bytes after each link stay 0.
            size_t e = base + size_t(i) * 26;
            if (i >= int(L.castles.size())) {
                put(e, NONE16);
                for (int j = 0; j < 5; ++j) put(e + 6 + 4 * size_t(j), NONE16);
                continue;
            }
            const CastleSpot& c = L.castles[size_t(i)];
            put(e, c.siro); put(e + 2, unsigned(c.x)); put(e + 4, unsigned(c.y));
            for (int j = 0; j < 5; ++j) put(e + 6 + 4 * size_t(j), c.link[j]);
        }
        for (int i = 0; i < 16; ++i) {
            size_t e = base + 16 * 26 + size_t(i) * 28;
            // Label entry layout: key at 0, x at 2, y at 4, the vertical flag at 6, then the
            // source castles every 4 bytes from offset 8. All five source fields are set to NONE16
            // first, so a short list ends with NONE16.
            for (int j = 0; j < 5; ++j) put(e + 8 + 4 * size_t(j), NONE16);
            if (i >= int(L.labels.size())) { put(e, NONE16); continue; }
            const LabelSpot& l = L.labels[size_t(i)];
            put(e, l.key); put(e + 2, unsigned(l.x)); put(e + 4, unsigned(l.y));
            b[e + 6] = l.vertical ? 1 : 0;
            for (size_t j = 0; j < l.from.size() && j < 5; ++j) put(e + 8 + 4 * j, l.from[j]);
        }
    }
    return b;
}

}  // namespace maps
