// Checks of the generated map data as the game reads it: zen.bin, the colour-variant piece
// sheets, the national map picture, s__pos21.bin and the province map pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>

#include "runtime/piece_table.h"
#include "tools/common/files.h"
#include "tools/maps/castles.h"
#include "tools/maps/image.h"
#include "tools/maps/province_maps.h"
#include "tools/maps/provinces.h"

namespace test_maps {

using namespace maps;

// Joins a path relative to the game data directory given at build time.
std::string game_file(const std::string& rel) { return std::string(KIVRA_DATA_DIR) + "/" + rel; }

// The header of a 24-bit BMP: its width and height, and whether the file holds all rows.
bool bmp_header(const std::string& path, int& w, int& h) {
    // Opens in binary mode; the file size is taken with fseek/ftell after the 54-byte header is
    // read.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t b[54];
    bool ok = std::fread(b, 1, 54, f) == 54;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    // Anything other than a "BM" file with 24 bits per pixel is refused.
    if (!ok || b[0] != 'B' || b[1] != 'M' || (b[28] | b[29] << 8) != 24) return false;
    // Width and height come from the low three bytes of each field and the pixel offset from the
    // low two.
    w = int(b[18] | b[19] << 8 | b[20] << 16);
    h = int(b[22] | b[23] << 8 | b[24] << 16);
    long off = long(b[10] | b[11] << 8);
    // Each row takes w*3 bytes rounded up to 4, so a width of 5 gives 16 bytes, and the file must
    // reach offset plus 16*h.
    return size >= off + long((w * 3 + 3) & ~3) * h;
}

bool read_bmp(const std::string& path, Image& img) {
    std::vector<uint8_t> b;
    return common::read_file(path, b) && bmp24_decode(b, img);
}

// Reads a little-endian 16-bit value at byte offset at.
unsigned word(const std::vector<uint8_t>& b, size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; }

// The province under page pixel (x, y), as the game answers it.
int kuni_at(const std::vector<uint8_t>& zen, int x, int y) {
    // Page rows 116..355 map to zen rows 0..239; anything outside the 640-wide band is 255.
    if (x < 0 || x > 639 || y < 116 || y > 355) return 255;
    // zen is stored column by column, 240 bytes per x.
    int p = zen[size_t(x) * 240 + size_t(y - 116)];
    // The values 21 and 22 are swapped before they are returned.
    return p == 21 ? 22 : p == 22 ? 21 : p;
}

// Loads the province and castle tables and zen.bin once for the whole suite into static members
// that every test reads.
class GeneratedMaps : public testing::Test {
protected:
    static inline Provinces prov;
    static inline auto castles = std::make_unique<Castles>();
    static inline bool inputs = false;
    static inline std::vector<uint8_t> zen;

    static void SetUpTestSuite() {
        std::string err;
        const std::string src = KIVRA_SOURCE_DIR;
        inputs = provinces_load(src + "/data/provinces.tsv", prov, err) &&
                 castles_load(src + "/data/castles.tsv", prov, *castles, err);
        common::read_file(game_file("zen.bin"), zen);
    }
    void SetUp() override {
        // When the source tables fail to load, every test here is skipped rather than failed.
        if (!inputs) GTEST_SKIP() << "the scenario's province and castle tables are not there yet";
        // 153600 is 640 columns of 240 bytes.
        ASSERT_EQ(zen.size(), 153600u) << "zen.bin missing or of the wrong size";
    }
};

TEST_F(GeneratedMaps, EveryZenPixelLiesInsideItsPiece) {
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 240; ++y) {
            // Here y is the zen row 0..239, not the page row used by kuni_at.
            int p = zen[size_t(x) * 240 + size_t(y)];
            // 255 marks a pixel that belongs to no piece.
            if (p == 255) continue;
            ASSERT_LT(p, PIECE_COUNT);
            const ProvincePiece& r = piece_table[p];
            // The pixel must lie inside the box listed for its piece in piece_table.
            ASSERT_TRUE(x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
                << "piece " << p << " at " << x << "," << y;
        }
}

TEST_F(GeneratedMaps, EveryPieceIsOneFourConnectedRegion) {
    for (int p = 0; p < PIECE_COUNT; ++p) {
        std::vector<std::pair<int, int>> q;
        std::set<std::pair<int, int>> seen;
        int total = 0;
        for (int x = 0; x < 640; ++x)
            for (int y = 0; y < 240; ++y)
                if (zen[size_t(x) * 240 + size_t(y)] == p) {
                    // Only the first pixel found in scan order seeds the search; every pixel of
                    // the piece is still counted in total.
                    if (q.empty()) { q.push_back({x, y}); seen.insert({x, y}); }
                    ++total;
                }
        ASSERT_GT(total, 0) << "piece " << p << " is empty";
        // The queue grows while it is walked, so it is indexed rather than iterated.
        for (size_t i = 0; i < q.size(); ++i) {
            auto [x, y] = q[i];
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& e : d) {
                int nx = x + e[0], ny = y + e[1];
                if (nx < 0 || ny < 0 || nx >= 640 || ny >= 240 || seen.count({nx, ny})) continue;
                if (zen[size_t(nx) * 240 + size_t(ny)] != p) continue;
                seen.insert({nx, ny});
                q.push_back({nx, ny});
            }
        }
        // Fewer pixels reached from the seed than were counted means the piece has a second,
        // separate part.
        EXPECT_EQ(int(q.size()), total) << "piece " << p << " falls apart";
    }
}

// Coasts are drawn, not cut: no stretch of shore runs along the straight edge of a piece's box.
TEST_F(GeneratedMaps, NoCoastFollowsTheEdgeOfABox) {
    // Pixels outside the 640×240 sheet count as 255, so a piece that fills its box up to the sheet
    // edge still sees a shore there.
    auto piece_at = [&](int x, int y) { return x < 0 || y < 0 || x >= 640 || y >= 240 ? 255 : zen[size_t(x) * 240 + size_t(y)]; };
    for (int p = 0; p < PIECE_COUNT; ++p) {
        const ProvincePiece& r = piece_table[p];
        // each edge: first pixel, step along the edge, step out of the box, length
        const int edges[4][7] = {{r.x, r.y, 1, 0, 0, -1, r.w}, {r.x, r.y + r.h - 1, 1, 0, 0, 1, r.w},
                                 {r.x, r.y, 0, 1, -1, 0, r.h}, {r.x + r.w - 1, r.y, 0, 1, 1, 0, r.h}};
        for (auto& e : edges) {
            int run = 0, longest = 0;
            for (int i = 0; i < e[6]; ++i) {
                int x = e[0] + e[2] * i, y = e[1] + e[3] * i;
                // A shore pixel belongs to the piece while the pixel just outside the box is 255.
                bool shore = piece_at(x, y) == p && piece_at(x + e[4], y + e[5]) == 255;
                run = shore ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            // Seven shore pixels in a row along one edge are allowed; eight fail.
            EXPECT_LT(longest, 8) << "piece " << p << " has a straight coast along its box";
        }
    }
}

// Provinces that touch on the map are neighbours. Neighbours share a border or at least meet
// at a corner where a third province comes between; neighbours across a strait face each
// other over a narrow sea.
TEST_F(GeneratedMaps, KuniAtAdjacencyMatchesTheNeighbourLists) {
    // Checking only the right and lower neighbour of each pixel still finds every touching pair,
    // because both directions of the matrix are set.
    bool touch[KUNI_COUNT][KUNI_COUNT] = {};
    for (int y = 116; y <= 355; ++y)
        for (int x = 0; x < 640; ++x) {
            int a = kuni_at(zen, x, y);
            if (a == 255) continue;
            for (auto [nx, ny] : {std::pair{x + 1, y}, {x, y + 1}}) {
                int b = kuni_at(zen, nx, ny);
                if (b != 255 && b != a) touch[a][b] = touch[b][a] = true;
            }
        }
    for (int a = 0; a < KUNI_COUNT; ++a)
        for (int b = a + 1; b < KUNI_COUNT; ++b) {
            // Any two provinces that touch must be listed as neighbours.
            if (touch[a][b]) {
                EXPECT_TRUE(prov.adjacent(a, b)) << a << " and " << b << " touch but are no neighbours";
            }
            if (!prov.adjacent(a, b) || touch[a][b]) continue;
            // Neighbours that do not touch must come within reach: 24 pixels across a strait, 3
            // otherwise, and distances are kept squared.
            const int reach = strait_pair(a, b) ? 24 : 3;
            // The sentinel remains if no pixel of b lies within the window around any pixel of a,
            // so the check fails.
            int best = 1 << 30;
            for (int x = 0; x < 640; ++x)
                for (int y = 116; y <= 355; ++y) {
                    if (kuni_at(zen, x, y) != a) continue;
                    for (int dy = -reach; dy <= reach; ++dy)
                        for (int dx = -reach; dx <= reach; ++dx)
                            if (kuni_at(zen, x + dx, y + dy) == b) best = std::min(best, dx * dx + dy * dy);
                }
            // With a reach of 3, for example, a 7×7 window is searched and the best squared
            // distance must be at most 9.
            EXPECT_LE(best, reach * reach) << "neighbours " << a << " and " << b << " lie apart";
        }
}

TEST_F(GeneratedMaps, VariantSheetsAreKeyedExactlyOutsideThePieces) {
    Image back;
    ASSERT_TRUE(read_bmp(game_file("BMP/\xE5\x85\xA8\xE5\x9B\xBD\xE5\x9C\xB0\xE5\x9B\xB3.BMP"), back));
    // The background must have the same 640×240 size as zen so that piece boxes index both the
    // same way.
    ASSERT_EQ(back.w, 640);
    ASSERT_EQ(back.h, 240);
    // Nine sheets, kuni_z00 to kuni_z08, are checked.
    for (int v = 0; v < 9; ++v) {
        char name[32];
        std::snprintf(name, sizeof name, "zMap/kuni_z%02d.bmp", v);
        Image sheet;
        ASSERT_TRUE(read_bmp(game_file(name), sheet)) << name;
        ASSERT_GE(sheet.w, 630);
        ASSERT_GE(sheet.h, 220);
        for (int p = 0; p < PIECE_COUNT; ++p) {
            const ProvincePiece& r = piece_table[p];
            for (int j = 0; j < r.h; ++j)
                for (int i = 0; i < r.w; ++i) {
                    // Each piece's box is read from zen at (r.x, r.y) and from the sheet at (r.sx,
                    // r.sy).
                    bool mine = zen[size_t(r.x + i) * 240 + size_t(r.y + j)] == p;
                    uint32_t c = sheet.at(r.sx + i, r.sy + j);
                    // The key colour 0x777777 must appear exactly on the pixels that are not the
                    // piece's own, and never on its own pixels.
                    ASSERT_EQ(c == 0x777777, !mine) << name << " piece " << p << " at " << i << "," << j;
                    // The plain pieces painted over the background change nothing.
                    if (v == 8 && mine) {
                        ASSERT_EQ(c, back.at(r.x + i, r.y + j)) << "piece " << p;
                    }
                }
        }
    }
}

// Each province map record is 864 bytes: up to 16 castle entries of 26 bytes, then up to 16 label
// entries of 28 bytes.
TEST_F(GeneratedMaps, PositionFileAgreesWithTheCastlesAndTheirRoads) {
    std::vector<uint8_t> pos;
    ASSERT_TRUE(common::read_file(game_file("s__pos21.bin"), pos));
    ASSERT_EQ(pos.size(), 57888u);
    // The compiled scenario, when there, must agree with the table the maps were made from.
    std::vector<uint8_t> siro;
    // siro21.bin is compared only when it exists and holds at least 400 records of 56 bytes.
    bool compiled = common::read_file(game_file("new.dat/siro21.bin"), siro) && siro.size() >= 400 * 56;
    std::set<int> listed;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        const size_t base = size_t(k) * 864;
        struct B { int x, y, w, h; };
        std::vector<B> boxes;
        std::set<int> here;
        for (int i = 0; i < 16; ++i) {
            // Castle entry layout: castle index (0xFFFF ends the list), x, y, then five road words
            // spaced 4 bytes apart.
            size_t e = base + size_t(i) * 26;
            unsigned s = word(pos, e);
            if (s == 0xFFFF) break;
            ASSERT_LT(s, 400u);
            EXPECT_EQ(castles->siro[s].kuni, k) << "castle " << s << " on the wrong map";
            // listed spans all maps, so each castle may appear on only one map.
            EXPECT_TRUE(listed.insert(int(s)).second) << "castle " << s << " listed twice";
            here.insert(int(s));
            int x = int(word(pos, e + 2)), y = int(word(pos, e + 4));
            EXPECT_LE(x + 48, MAP_W);
            EXPECT_LE(y + 48, MAP_H);
            // The comparisons use <=, so boxes that merely share an edge also count as
            // overlapping.
            for (auto& b : boxes)
                EXPECT_FALSE(x <= b.x + b.w && b.x <= x + 48 && y <= b.y + b.h && b.y <= y + 48)
                    << "castle boxes overlap on map " << k;
            boxes.push_back({x, y, 48, 48});
            for (int j = 0; j < 5; ++j) {
                EXPECT_EQ(word(pos, e + 6 + 4 * size_t(j)), castles->siro[s].route[j]) << "castle " << s;
                if (compiled) {
                    // In siro21.bin a castle's five roads are 16-bit words starting at byte 8 of
                    // its record.
                    EXPECT_EQ(word(pos, e + 6 + 4 * size_t(j)), word(siro, size_t(s) * 56 + 8 + 2 * size_t(j)));
                }
            }
        }
        // The map must show exactly the castles the table places in the province.
        EXPECT_EQ(here.size(), castles->of_kuni[k].size()) << "map " << k << " misses castles";
        std::set<int> keys;
        for (int i = 0; i < 16; ++i) {
            // Label entry layout: target castle, x, y, an orientation byte, then five source
            // castle words from byte 8.
            size_t e = base + 16 * 26 + size_t(i) * 28;
            unsigned t = word(pos, e);
            if (t == 0xFFFF) break;
            ASSERT_LT(t, 400u);
            keys.insert(int(t));
            int j = castles->siro[t].kuni;
            EXPECT_TRUE(prov.adjacent(k, j)) << "label on map " << k << " leads to " << j;
            int x = int(word(pos, e + 2)), y = int(word(pos, e + 4));
            bool vertical = pos[e + 6] != 0;
            // A vertical label is 16 by 64 pixels and a horizontal one 64 by 16.
            int w = vertical ? 16 : 64, h = vertical ? 64 : 16;
            EXPECT_LE(x + w, MAP_W);
            EXPECT_LE(y + h, MAP_H);
            for (auto& b : boxes)
                EXPECT_FALSE(x <= b.x + b.w && b.x <= x + w && y <= b.y + b.h && b.y <= y + h)
                    << "label over a castle or a label on map " << k;
            boxes.push_back({x, y, w, h});
            int from = 0;
            for (int m = 0; m < 5; ++m) {
                unsigned s = word(pos, e + 8 + 4 * size_t(m));
                // Unlike the list ends above, 0xFFFF here marks an empty slot, and the scan goes
                // on past it.
                if (s == 0xFFFF) continue;
                ++from;
                // Each castle a label names must stand on this map and have a road to the label's
                // target.
                ASSERT_TRUE(here.count(int(s))) << "label lists castle " << s << " of another map";
                const uint16_t* r = castles->siro[s].route;
                EXPECT_TRUE(std::find(r, r + 5, t) != r + 5) << "castle " << s << " has no road to " << t;
            }
            EXPECT_GT(from, 0) << "label to " << t << " lists no castle";
        }
        // every road out of the province ends at a label
        for (int s : castles->of_kuni[k])
            for (uint16_t t : castles->siro[s].route)
                if (t != NONE16 && castles->siro[t].kuni != k) {
                    EXPECT_TRUE(keys.count(t)) << "no label for road " << s << "->" << t;
                }
    }
}

// A label stands on the map's edge, on the side facing the province its road leads to.
TEST_F(GeneratedMaps, RouteLabelsStandOnTheEdgeFacingTheirProvince) {
    std::vector<uint8_t> pos;
    ASSERT_TRUE(common::read_file(game_file("s__pos21.bin"), pos));
    ASSERT_EQ(pos.size(), 57888u);
    // Sums each province's page pixels to find its centroid.
    double cx[KUNI_COUNT] = {}, cy[KUNI_COUNT] = {}, n[KUNI_COUNT] = {};
    for (int x = 0; x < 640; ++x)
        for (int y = 116; y <= 355; ++y) {
            int k = kuni_at(zen, x, y);
            if (k == 255) continue;
            cx[k] += x; cy[k] += y; n[k] += 1;
        }
    for (int k = 0; k < KUNI_COUNT; ++k) {
        ASSERT_GT(n[k], 0);
        cx[k] /= n[k];
        cy[k] /= n[k];
    }
    for (int k = 0; k < KUNI_COUNT; ++k)
        for (int i = 0; i < 16; ++i) {
            size_t e = size_t(k) * 864 + 16 * 26 + size_t(i) * 28;
            unsigned t = word(pos, e);
            if (t == 0xFFFF) break;
            int x = int(word(pos, e + 2)), y = int(word(pos, e + 4));
            bool vertical = pos[e + 6] != 0;
            if (vertical) {
                EXPECT_TRUE(x == 0 || x == MAP_W - 16) << "vertical label off the side edges on map " << k;
            } else {
                EXPECT_TRUE(y == 0 || y == MAP_H - 16) << "horizontal label off the top and bottom on map " << k;
            }
            int j = castles->siro[t].kuni;
            // Takes the label's centre relative to the map centre; a vertical label at x = MAP_W -
            // 16 gives lx = MAP_W/2 - 8, so the neighbour's centroid must lie broadly to the
            // right.
            double lx = x + (vertical ? 8 : 32) - MAP_W / 2.0, ly = y + (vertical ? 32 : 8) - MAP_H / 2.0;
            double dx = cx[j] - cx[k], dy = cy[j] - cy[k];
            // A positive dot product means the label sits on the side facing the neighbouring
            // province.
            EXPECT_GT(lx * dx + ly * dy, 0.0) << "label on map " << k << " turns its back on province " << j;
        }
}

TEST_F(GeneratedMaps, EveryProvinceHasBothMapPictures) {
    for (int k = 0; k < KUNI_COUNT; ++k) {
        std::string name = name_compact(prov.name[k]);
        for (std::string path : {"map/" + name + "_A.BMP", "map1/" + name + ".BMP"}) {
            int w = 0, h = 0;
            // Only the header and the file length are checked, not the pixels.
            ASSERT_TRUE(bmp_header(game_file(path), w, h)) << path;
            EXPECT_EQ(w, MAP_W);
            EXPECT_EQ(h, MAP_H);
        }
    }
}

TEST(MapFiles, BmpRoundTripKeepsEveryPixel) {
    Image a(5, 3);
    // The multiplier gives every pixel a distinct value.
    for (int i = 0; i < 15; ++i) a.px[size_t(i)] = uint32_t(i) * 0x0A0B0Cu;
    Image b;
    ASSERT_TRUE(bmp24_decode(bmp24_encode(a), b));
    EXPECT_EQ(b.w, 5);
    EXPECT_EQ(b.h, 3);
    EXPECT_EQ(a.px, b.px);
    // Each row of 5 pixels is 15 bytes padded to 16; with 3 rows and the 54-byte header this gives
    // 102 bytes.
    EXPECT_EQ(bmp24_encode(a).size(), 54u + 16u * 3u);  // rows padded to 4 bytes
}

TEST(MapFiles, FileNamesDropBlanks) {
    EXPECT_EQ(name_compact(" \xE5\x8A\xA0\xE8\xB3\x80"), "\xE5\x8A\xA0\xE8\xB3\x80");                  // " 加賀"
    EXPECT_EQ(name_compact("\xE5\x8C\x97\xE3\x80\x80\xE9\x99\xB8"), "\xE5\x8C\x97\xE9\x99\xB8");        // full-width blank
}

TEST(MapFiles, CastleTableRejectsARoadToAFarProvince) {
    Provinces p;
    // Only provinces 0 and 1 are neighbours; the others get placeholder names and no neighbours.
    for (int k = 0; k < KUNI_COUNT; ++k) p.name[k] = "k" + std::to_string(k);
    p.neighbours[0] = {1};
    p.neighbours[1] = {0};
    std::string path = testing::TempDir() + "/castles_far.tsv";
    for (const char* routes : {"1", "2"}) {
        // Castle 0 in province 0 has a road to castle 1 in neighbouring province 1, which is
        // accepted, or to castle 2 in province 5, which is not a neighbour and must be refused.
        std::ofstream(path) << "index\tkuni\tname\troutes\n0\t0\tA\t" << routes << "\n1\t1\tB\t0\n2\t5\tC\t\n";
        auto c = std::make_unique<Castles>();
        std::string err;
        bool ok = castles_load(path, p, *c, err);
        EXPECT_EQ(ok, routes[0] == '1') << err;
    }
    std::remove(path.c_str());
}

}  // namespace test_maps
