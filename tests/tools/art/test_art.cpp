// The generated sprite sheets and pictures: sizes as the loaders cut them, clean colour keys,
// glyphs in their exact text colours, every icon the game draws present and distinct, and the
// generator's output byte for byte the same on a second run.
#include <gtest/gtest.h>

#include "tools/art/glyph_table.h"
#include "tools/art/icon_table.h"
#include "tools/common/files.h"
#include "tools/common/image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test_art {

namespace fs = std::filesystem;

using Bmp = common::Image;

// Reads the whole file as raw bytes in binary mode, so two files can be compared byte for byte
// with ==.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The game reads bottom-up bitmaps: a top-down one (negative height) is refused here.
bool bmp_read(const fs::path& path, Bmp* out) {
    std::vector<uint8_t> d;
    // 54 bytes is the 14-byte file header plus the 40-byte info header. The height is a
    // little-endian field at offset 22, so byte 25 is its top byte, and bit 0x80 is its sign.
    return common::read_file(path.string(), d) && d.size() >= 54 && !(d[25] & 0x80) && common::bmp24_decode(d, *out);
}

// Every sheet, picture and the window icon are looked up in the BMP folder of KIVRA_DATA_DIR.
const fs::path BMP_DIR = fs::path(KIVRA_DATA_DIR) / "BMP";

// Key colours written the way Image::at values compare, with red, green and blue in bits 16, 8 and
// 0. near_key shifts by 0, 8 and 16 on the same layout.
constexpr uint32_t WHITE = 0xFFFFFF, GREY = 0x777777, BLUE = 0x0000FF;

// One sheet's grid: each cell is w x h pixels, laid out in cols x rows, so the whole bitmap is
// w*cols by h*rows. key is the colour the game treats as see-through.
struct SheetCut {
    const char* name;
    int w, h, cols, rows;
    bool opaque;
    uint32_t key;
};

// The fixed sheets as the game cuts them (gap and origin 0).
const SheetCut SHEETS[] = {
    {"cursor", 12, 20, 1, 1, false, GREY},      {"siro_chr", 32, 32, 16, 1, false, GREY},
    {"siro_sita", 48, 48, 3, 1, true, WHITE},   {"flag_charn", 6, 14, 3, 1, false, GREY},
    {"knji_chr", 16, 16, 27, 16, false, GREY},  {"icon_chr", 32, 32, 16, 6, true, WHITE},
    {"icon_chrR", 32, 32, 16, 6, true, WHITE},  {"tile_chr", 8, 4, 36, 4, true, WHITE},
    {"kuniPat", 128, 128, 1, 9, true, WHITE},   {"gun_chr", 40, 24, 4, 1, false, GREY},
    {"tate", 40, 108, 3, 1, true, WHITE},       {"yoko", 600, 12, 1, 3, true, WHITE},
    {"senzyou", 272, 120, 1, 3, true, WHITE},   {"endmak", 32, 160, 4, 1, false, BLUE},
};

// Linear search by name. An unknown name throws runtime_error carrying the name, and gtest reports
// that as a failure of the calling test.
const SheetCut& cut_of(const std::string& name) {
    for (const SheetCut& s : SHEETS)
        if (name == s.name) return s;
    throw std::runtime_error(name);
}

// Uses EXPECT, not ASSERT, so a missing sheet is recorded and an empty Image comes back. The size
// checks that follow then fail, rather than the loop stopping.
Bmp load_sheet(const char* name) {
    Bmp b;
    EXPECT_TRUE(bmp_read(BMP_DIR / (std::string(name) + ".bmp"), &b)) << name;
    return b;
}

// Example: knji_chr has 16-pixel cells in 27 columns and 16 rows, so it must be 432 x 256.
TEST(ArtSheets, EverySheetHasTheSizeItsLoaderCuts) {
    for (const SheetCut& s : SHEETS) {
        Bmp b = load_sheet(s.name);
        EXPECT_EQ(b.w, s.w * s.cols) << s.name;
        EXPECT_EQ(b.h, s.h * s.rows) << s.name;
    }
}

// The picture's width and height, and the cell position the game draws it at.
struct PicturePlace {
    const char* name;
    int w, h;
    // Counted in cells of 8 pixels across and 1 pixel down, with 80 cells to a row (640 pixels).
    int cell_pos;  // where the game places it
};

// Traced: endsea at 8001 gives x = 1 * 8 = 8 and y = 100; 8 + 624 = 632 and 100 + 200 = 300 both
// fit in 640 x 400.
const PicturePlace PICTURES[] = {
    {"logo", 640, 400, 0},        {"endcti1", 640, 120, 0},     {"endcti2", 640, 120, 9600},
    {"endcti3", 640, 120, 19200}, {"endtkb1", 640, 200, 0},     {"endtkb1m", 640, 200, 0},
    {"endtkb2", 640, 200, 16000}, {"endsea", 624, 200, 8001},   {"endsea2", 640, 400, 0},
    {"endchr", 128, 128, 10912},  {"endmbo1", 640, 200, 0},     {"endmbo2", 640, 200, 16000},
    {"攻城戦", 272, 120, 9303},   {"篭城戦", 272, 120, 9303},
};

TEST(ArtPictures, PicturesFitWhereTheGamePlacesThem) {
    // Copied into a vector so the generated event pictures can be added after the fixed ones.
    std::vector<PicturePlace> all(std::begin(PICTURES), std::end(PICTURES));
    // event pictures sit in the event panel (columns 0..44, rows 0..28) at cell_pos 648;
    // evpic18 is the concluded alliance (event 19)
    static char names[19][12];
    // Makes evpic00 to evpic18, 19 names. The array is static so the char pointers stored in
    // PicturePlace stay valid after the loop.
    for (int k = 0; k <= 18; ++k) {
        std::snprintf(names[k], sizeof names[k], "evpic%02d", k);
        all.push_back({names[k], 280, 96, 648});
    }
    for (const PicturePlace& p : all) {
        Bmp b;
        ASSERT_TRUE(bmp_read(BMP_DIR / (std::string(p.name) + ".BMP"), &b)) << p.name;
        EXPECT_EQ(b.w, p.w) << p.name;
        EXPECT_EQ(b.h, p.h) << p.name;
        // Decodes cell_pos: 9600 gives x = 0 and y = 120, just below endcti1's 120 rows.
        int x = (p.cell_pos % 80) * 8, y = p.cell_pos / 80;
        EXPECT_LE(x + b.w, 640) << p.name;
        EXPECT_LE(y + b.h, 400) << p.name;
        if (std::string(p.name).rfind("evpic", 0) == 0) {
            // The event panel is 45 cells (360 px) wide and 28 * 4 = 112 rows tall. At 648, x = 64
            // and y = 8, so 64 + 280 = 344 and 8 + 96 = 104 fit.
            EXPECT_LE(x + b.w, 45 * 8) << p.name;
            EXPECT_LE(y + b.h, 28 * 4) << p.name;
        }
    }
}

// Antialiasing that ran into the key leaves a fringe: edge pixels next to the key whose colour is
// almost the key's, which show as a halo once the key is cut away.
bool near_key(uint32_t v, uint32_t key) {
    // The key itself is not fringe. A colour counts as fringe only when all three 8-bit channels
    // lie within 12 of the key's. With the grey key 0x777777, 0x7A7070 is fringe (differences 3,
    // 7, 7), but 0x777784 is not (13 in blue).
    if (v == key) return false;
    for (int sh : {0, 8, 16})
        if (std::abs(int((v >> sh) & 255) - int((key >> sh) & 255)) > 12) return false;
    return true;
}

// Checks the four direct neighbours. Coordinates are relative to the cell at (x0, y0), and
// neighbours outside the cell are ignored, so a key pixel in the next sprite never counts.
bool beside_key(const Bmp& b, int x0, int y0, int w, int h, int x, int y, uint32_t key) {
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& o : d) {
        int nx = x + o[0], ny = y + o[1];
        if (nx >= 0 && ny >= 0 && nx < w && ny < h && b.at(x0 + nx, y0 + ny) == key) return true;
    }
    return false;
}

// Key pixels that no path of key pixels joins to the sprite's edge: holes inside the shape.
int enclosed_key_pixels(const Bmp& b, int x0, int y0, int w, int h, uint32_t key) {
    // Flood fill from every border pixel across key pixels only, with an explicit stack instead of
    // recursion. Out-of-range pushes and corners seeded twice are dropped by the check at the top
    // of the loop.
    std::vector<char> seen(size_t(w) * h, 0);
    std::vector<std::pair<int, int>> stack;
    for (int x = 0; x < w; ++x) stack.push_back({x, 0}), stack.push_back({x, h - 1});
    for (int y = 0; y < h; ++y) stack.push_back({0, y}), stack.push_back({w - 1, y});
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        if (x < 0 || y < 0 || x >= w || y >= h || seen[size_t(y) * w + x] || b.at(x0 + x, y0 + y) != key) continue;
        seen[size_t(y) * w + x] = 1;
        stack.push_back({x + 1, y});
        stack.push_back({x - 1, y});
        stack.push_back({x, y + 1});
        stack.push_back({x, y - 1});
    }
    // Any key pixel the fill never reached is walled in by drawn pixels, and each one counts as a
    // hole.
    int holes = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) holes += b.at(x0 + x, y0 + y) == key && !seen[size_t(y) * w + x];
    return holes;
}

// Per cell: at least one drawn pixel, at least one key pixel, no near-key colour touching the key,
// and, for the solid sheets only, no enclosed key. knji_chr skips the fringe and hole checks.
TEST(ArtSheets, KeyedSpritesAreCleanShapesOnTheirKey) {
    // solid shapes: the key may only lie around them; glyphs may enclose counters
    const std::set<std::string> solid = {"cursor", "siro_chr", "flag_charn", "gun_chr", "endmak"};
    for (const char* name : {"cursor", "siro_chr", "flag_charn", "knji_chr", "gun_chr", "endmak"}) {
        const SheetCut& s = cut_of(name);
        Bmp b = load_sheet(name);
        ASSERT_EQ(b.w, s.w * s.cols);
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.cols; ++c) {
                // Cell origin from its grid place. Example: siro_chr column 2 starts at x0 = 64.
                int x0 = c * s.w, y0 = r * s.h, drawn = 0, fringe = 0;
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x) {
                        uint32_t v = b.at(x0 + x, y0 + y);
                        drawn += v != s.key;
                        // The glyph sheet is excluded because its pixels are checked against exact
                        // text colours in ArtGlyphs.
                        fringe += std::string(name) != "knji_chr" && near_key(v, s.key) && beside_key(b, x0, y0, s.w, s.h, x, y, s.key);
                    }
                // The sprite number counts row by row, r * cols + c, matching the order the sheet
                // is cut.
                EXPECT_GT(drawn, 0) << name << " sprite " << r * s.cols + c << " is empty";
                EXPECT_EQ(fringe, 0) << name << " sprite " << r * s.cols + c << " has pixels blended into the key";
                EXPECT_LT(drawn, s.w * s.h) << name << " sprite " << r * s.cols + c << " has no transparent surround";
                if (solid.count(name)) {
                    EXPECT_EQ(enclosed_key_pixels(b, x0, y0, s.w, s.h, s.key), 0)
                        << name << " sprite " << r * s.cols + c << " has see-through holes";
                }
            }
    }
}

// cursor is a single 12 x 20 cell, so (11,0) and (0,19) are its top-right and bottom-left corners.
// endmak's four 32 x 160 cells each have their top-left and bottom-left corners checked.
TEST(ArtSheets, SpriteCornersShowTheKeyWhereTheShapeEnds) {
    Bmp cursor = load_sheet("cursor");
    EXPECT_NE(cursor.at(0, 0), GREY) << "the pointer's tip is its hot spot";
    EXPECT_EQ(cursor.at(11, 0), GREY);
    EXPECT_EQ(cursor.at(0, 19), GREY);
    Bmp endmak = load_sheet("endmak");
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(endmak.at(k * 32, 0), BLUE) << k;
        EXPECT_EQ(endmak.at(k * 32, 159), BLUE) << k;
    }
}

// Row k of the glyph sheet may hold only the grey key or TEXT_COLOURS[k]. No blending between the
// two is allowed.
TEST(ArtGlyphs, EachRowIsDrawnInItsTextColourOnly) {
    Bmp b = load_sheet("knji_chr");
    ASSERT_EQ(b.w, 27 * 16);
    for (int k = 0; k < 16; ++k)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < b.w; ++x) {
                uint32_t v = b.at(x, k * 16 + y);
                // ASSERT stops at the first stray pixel, so one bad row does not flood the log
                // with thousands of failures.
                ASSERT_TRUE(v == GREY || v == art::TEXT_COLOURS[k]) << "row " << k << " x " << x << " y " << y << " " << std::hex << v;
            }
    // the same glyph in every row: the shapes match
    for (int col = 0; col < 27; ++col)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                for (int k = 1; k < 16; ++k)
                    ASSERT_EQ(b.at(col * 16 + x, y) == GREY, b.at(col * 16 + x, k * 16 + y) == GREY) << col;
}

// Second bytes 0xAE to 0xC8 are 27 values, and column = byte - 0xAE runs from 0 to 26. A unique
// byte for each entry plus a set of size 27 means every column is claimed exactly once.
TEST(ArtGlyphs, TableCoversEveryColumnOnce) {
    std::set<int> seen;
    for (const art::GlyphInfo& g : art::GLYPHS) {
        EXPECT_GE(g.second_byte, 0xAE);
        EXPECT_LE(g.second_byte, 0xC8) << "column " << g.second_byte - 0xAE << " is outside the 27-column sheet";
        EXPECT_TRUE(seen.insert(g.second_byte).second) << std::hex << int(g.second_byte);
    }
    EXPECT_EQ(seen.size(), 27u);
    // the codes the game's own texts use
    for (int code : {0xBB, 0xBE, 0xBF, 0xC0, 0xC4, 0xC5, 0xC8, 0xB5, 0xB6}) EXPECT_TRUE(seen.count(code)) << std::hex << code;
}

TEST(ArtGlyphs, FourKanjiNamesMatchTheScenarioTable) {
    // Tab-separated table: a header line, then one row per family name followed by three
    // hexadecimal codes, one per name part.
    fs::path table = fs::path(KIVRA_SOURCE_DIR) / "data" / "family4.tsv";
    if (!fs::exists(table)) GTEST_SKIP() << "no family4.tsv";
    std::ifstream f(table);
    std::string line;
    std::getline(f, line);  // header
    // Unused; the checks below compare each row's name as they go.
    std::map<int, std::u32string> names;  // second byte -> names using it
    auto utf8_to_u32 = [](const std::string& s) {
        std::u32string out;
        for (size_t i = 0; i < s.size();) {
            unsigned char c = s[i];
            // The sequence length comes from the lead byte alone, and the input is not validated.
            // A lead byte of 0xE0 to 0xEF starts 3 bytes, keeping its low 0xFF >> 4 = 0x0F bits;
            // each continuation byte then adds 6 bits.
            int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
            for (int k = 1; k < len; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
            out += cp;
            i += len;
        }
        return out;
    };
    int rows = 0;
    while (std::getline(f, line)) {
        std::stringstream ss(line);
        std::string family, g[3];
        std::getline(ss, family, '\t');
        for (auto& x : g) std::getline(ss, x, '\t');
        std::u32string name = utf8_to_u32(family);
        // Each family name must be exactly four code points after decoding.
        ASSERT_EQ(name.size(), 4u) << family;
        for (int part = 0; part < 3; ++part) {
            // Only the low byte of the code is kept, since glyphs are keyed by second byte.
            int code = std::stoi(g[part], nullptr, 16) & 0xFF;
            bool found = false;
            for (const art::GlyphInfo& info : art::GLYPHS)
                if (info.second_byte == code) {
                    found = true;
                    ASSERT_EQ(info.kind, art::GLYPH_NAME_PART) << family;
                    EXPECT_EQ(info.part, part) << family;
                    // the cell shows the same part of the name: cells 1 and 2 are shared by names
                    // that agree from their second kanji on
                    std::u32string drawn(info.name);
                    // Part 0 must match the whole name. Parts 1 and 2 match from the second kanji
                    // on, because those cells are shared by names that differ only in their first
                    // kanji.
                    size_t from = part == 0 ? 0 : 1;
                    EXPECT_EQ(drawn.substr(from), name.substr(from)) << family << " part " << part;
                    if (part == 0) {
                        EXPECT_EQ(drawn[0], name[0]) << family;
                    }
                }
            EXPECT_TRUE(found) << family << " " << g[part];
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// Icons sit 16 to a row in 32-pixel cells. Icon 37 is column 5, row 2, taken from (160, 64).
// Pixels are copied row by row, so two cells compare equal only if they are identical images.
Bmp icon_cell(const Bmp& sheet, int n) {
    Bmp c;
    c.w = c.h = 32;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) c.px.push_back(sheet.at((n % 16) * 32 + x, (n / 16) * 32 + y));
    return c;
}

// Every icon number the game's screens draw (command bar, environment bar, corner buttons,
// legends, cost and yes/no boxes, battle bars and their disabled forms).
std::vector<int> icons_the_game_draws() {
    std::vector<int> v;
    for (int i = 0; i <= 15; ++i) v.push_back(i);
    for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15}) v.push_back(i + 16);
    for (int i : {28, 32, 33, 36, 37, 38, 39, 40, 82, 83, 84, 85, 86, 87, 90, 91, 92, 93}) v.push_back(i);
    for (int i = 42; i <= 61; ++i) v.push_back(i), v.push_back(i + 20);
    return v;
}

// 96 entries, for 16 columns x 6 rows. Each entry's number must equal its index, and its meaning
// must be a non-empty string.
TEST(ArtIcons, TableListsEveryNumberInItsPlace) {
    for (int n = 0; n < 96; ++n) {
        EXPECT_EQ(art::ICONS[n].number, n);
        EXPECT_TRUE(art::ICONS[n].meaning && *art::ICONS[n].meaning);
        // base is the icon whose pictogram this one is drawn from; that base must itself be a
        // plain icon.
        const art::IconInfo& base = art::ICONS[art::ICONS[n].base];
        EXPECT_EQ(base.style, art::ICON_PLAIN) << n << " is drawn from a pictogram that is itself a dimmed form";
    }
    for (int n : icons_the_game_draws()) EXPECT_TRUE(art::ICONS[n].referenced) << "icon " << n << " is drawn by the game";
}

TEST(ArtIcons, EveryIconIsDrawnAndDistinct) {
    Bmp normal = load_sheet("icon_chr"), pressed = load_sheet("icon_chrR");
    ASSERT_EQ(normal.w, 512);
    ASSERT_EQ(pressed.w, 512);
    // Pixel vector to first icon number, so a repeat reports which earlier icon it duplicates.
    std::map<std::vector<uint32_t>, int> seen;
    for (int n = 0; n < 96; ++n) {
        Bmp a = icon_cell(normal, n), b = icon_cell(pressed, n);
        std::set<uint32_t> colours(a.px.begin(), a.px.end());
        EXPECT_GE(colours.size(), 8u) << "icon " << n << " shows no pictogram";
        // a pictogram reaches well inside the button, not just its bevel
        int dark = 0;
        // Only the inner 20 x 20 (6 to 25) counts, so the bevel alone cannot pass.
        for (int y = 6; y < 26; ++y)
            for (int x = 6; x < 26; ++x) {
                uint32_t v = a.at(x, y);
                // Integer luma with 30/59/11 weights for red, green and blue. Pure white gives 255
                // and mid grey 0x777777 gives 119, so grey counts as dark against the 170 limit.
                int lum = (((v >> 16) & 255) * 30 + ((v >> 8) & 255) * 59 + (v & 255) * 11) / 100;
                dark += lum < 170;
            }
        EXPECT_GE(dark, 12) << "icon " << n << " has too little drawn in its middle";
        EXPECT_NE(a.px, b.px) << "icon " << n << " looks the same pressed";
        auto [it, fresh] = seen.insert({a.px, n});
        EXPECT_TRUE(fresh) << "icons " << it->second << " and " << n << " are identical";
    }
}

// Reads tile_chr as 18 blocks of 16 x 16 pixels along its top. Each block covers 2 x 4 of its 8 x
// 4 cells, and 18 * 16 = 288 = 36 * 8, the sheet's width.
TEST(ArtTiles, FrameStylesAreDistinctTextures) {
    Bmp b = load_sheet("tile_chr");
    std::vector<std::vector<uint32_t>> patterns;
    for (int p = 0; p < 18; ++p) {
        std::vector<uint32_t> t;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) t.push_back(b.at(p * 16 + x, y));
        std::set<uint32_t> colours(t.begin(), t.end());
        EXPECT_GE(colours.size(), 2u) << "pattern " << p << " is flat";
        // Each block is compared against every earlier block, so any two equal patterns fail.
        for (size_t q = 0; q < patterns.size(); ++q) EXPECT_NE(patterns[q], t) << "patterns " << q << " and " << p;
        patterns.push_back(t);
    }
    // bright text (colours 4..7) must read on every panel: the textures stay dark
    for (int p = 0; p < 18; ++p)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint32_t v = b.at(p * 16 + x, y);
                int lum = (((v >> 16) & 255) * 30 + ((v >> 8) & 255) * 59 + (v & 255) * 11) / 100;
                // Every pixel of every block must have a luma below 140, using the same weights as
                // the icon test.
                ASSERT_LT(lum, 140) << "pattern " << p;
            }
}

// The window icon: what the program accepts (at most 64 x 64) and a desktop shows cleanly.
TEST(ArtIcon, WindowIconIsAKeyedSealWithoutFringe) {
    // The window icon is keyed on magenta. All four corners must be the key, at least half of its
    // 1024 pixels must be drawn, and no pixel anywhere may be near magenta. Unlike the sprite
    // check, a near-key pixel counts even away from the key.
    constexpr uint32_t MAGENTA = 0xFF00FF;
    Bmp b;
    ASSERT_TRUE(bmp_read(BMP_DIR / "icon.bmp", &b));
    ASSERT_EQ(b.w, 32);
    ASSERT_EQ(b.h, 32);
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(b.at(x, y), MAGENTA) << x << "," << y;
    int opaque = 0, fringe = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t v = b.at(x, y);
            opaque += v != MAGENTA;
            fringe += near_key(v, MAGENTA);
            colours.insert(v);
        }
    EXPECT_GE(opaque, 32 * 32 / 2) << "the icon is too slight to read at its size";
    EXPECT_LT(opaque, 32 * 32) << "the icon has no transparent surround";
    EXPECT_EQ(fringe, 0) << "pixels close to magenta would show as a pink halo";
    EXPECT_GE(colours.size(), 8u) << "the icon is a flat block";
    EXPECT_EQ(enclosed_key_pixels(b, 0, 0, 32, 32, MAGENTA), 0) << "see-through holes";
}

#ifdef KIVRA_ARTGEN
TEST(ArtGenerator, SecondRunWritesTheSameBytes) {
    // The process id keeps runs that happen at the same time apart in the temporary directory.
    fs::path dir = fs::temp_directory_path() / ("kivra_art_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Each path is quoted so that spaces in a path survive the shell. The generator gets the
    // output folder and a path for contact.png.
    std::string cmd = std::string("\"") + KIVRA_ARTGEN + "\" \"" + dir.string() + "\" \"" + (dir / "contact.png").string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int files = 0;
    // Every BMP the fresh run wrote must already exist in the data folder and match it byte for
    // byte.
    for (const auto& e : fs::directory_iterator(dir / "BMP")) {
        fs::path mine = BMP_DIR / e.path().filename();
        ASSERT_TRUE(fs::exists(mine)) << e.path().filename();
        EXPECT_TRUE(slurp(mine) == slurp(e.path())) << e.path().filename() << " differs between runs";
        ++files;
    }
    EXPECT_EQ(files, 14 + 14 + 19 + 1);  // sheets, pictures, event pictures, the window icon
    fs::remove_all(dir);
}
#endif

}  // namespace test_art
