// The game's own characters (second byte 0xAE..0xC8 after 0xEB), drawn in the 16 text colours on
// the grey key. Kanji come from the same 16-dot Unifont bitmaps the game's text uses, so they sit
// in a line of text without a seam; four-kanji family names are narrowed to 12 columns a kanji and
// cut into three cells.
#include "tools/art/art_sheets.h"
#include "tools/art/glyph_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace art {

namespace {
// Cache of 16 x 16 Unifont glyphs keyed by code point. unifont_load fills it once, and
// unifont_glyph reads it; the cache stays empty until a load finds at least one full-width glyph.
std::map<uint32_t, Glyph16> g_unifont;
}

// Returns true at once if the cache already holds glyphs, so a later call with a different path
// reads nothing. Returns false when the file will not open or when no line yields a 64-digit
// glyph.
bool unifont_load(const std::string& path) {
    if (!g_unifont.empty()) return true;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        char* colon = std::strchr(line, ':');
        if (!colon) continue;
        // strtoul stops at the colon, so the hex digits before it become the code point.
        uint32_t cp = uint32_t(std::strtoul(line, nullptr, 16));
        const char* hex = colon + 1;
        // n counts the digits before the line end. 64 digits make 16 rows of four hex digits;
        // shorter half-width entries fail this test and are skipped.
        size_t n = std::strcspn(hex, "\r\n");
        if (n != 64) continue;  // only the 16 x 16 glyphs matter here
        Glyph16 g;
        for (int r = 0; r < 16; ++r) {
            // Each row is four hex digits, and bit 15 of the row is the leftmost pixel.
            char buf[5] = {hex[r * 4], hex[r * 4 + 1], hex[r * 4 + 2], hex[r * 4 + 3], 0};
            g.rows[r] = uint16_t(std::strtoul(buf, nullptr, 16));
        }
        // A repeated code point overwrites the earlier entry.
        g_unifont[cp] = g;
    }
    std::fclose(f);
    return !g_unifont.empty();
}

// A code point that is not cached, including any lookup before a successful load, yields a
// value-initialised Glyph16.
Glyph16 unifont_glyph(uint32_t cp) {
    auto it = g_unifont.find(cp);
    if (it != g_unifont.end()) return it->second;
    return Glyph16{};
}

namespace {

using Cell = bool[16][16];

// Shifting by 15 - x puts bit 15 in column 0, matching the row layout that unifont_load reads.
void from_glyph(Cell out, const Glyph16& g) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) out[y][x] = (g.rows[y] >> (15 - x)) & 1;
}

// Four kanji narrowed to 12 columns each, laid into a 48-wide strip; part = which 16-wide cell.
void squeezed(Cell out, const char32_t* name, int part) {
    // Each of the 12 narrow columns ORs the source columns s0..s1-1. For example, c=0 takes column
    // 0, c=1 takes column 1 and c=2 takes columns 2 and 3, so every third column merges two, and
    // c=11 ends on columns 14 and 15. All 16 columns are covered, and a stroke is never dropped,
    // only thickened.
    bool strip[16][48] = {};
    for (int k = 0; k < 4; ++k) {
        // name is read at indices 0 to 3, so it must hold at least four code points.
        Glyph16 g = unifont_glyph(name[k]);
        for (int c = 0; c < 12; ++c) {
            int s0 = c * 16 / 12, s1 = (c + 1) * 16 / 12;
            for (int y = 0; y < 16; ++y) {
                bool on = false;
                for (int s = s0; s < s1; ++s) on = on || ((g.rows[y] >> (15 - s)) & 1);
                strip[y][k * 12 + c] = on;
            }
        }
    }
    // part 0, 1 and 2 copy strip columns 0-15, 16-31 and 32-47. A kanji's 12 columns therefore
    // straddle the cell boundaries.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) out[y][x] = strip[y][part * 16 + x];
}

// The right arrow is computed once in the (u, v) frame. Direction 1 mirrors u, direction 2 runs u
// from bottom to top, and direction 3 runs it from top to bottom; both vertical directions swap v
// onto x.
void arrow(Cell out, int dir) {  // dir 0 right, 1 left, 2 up, 3 down
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // right-pointing arrow in (u, v): u along the arrow, v across
            int u = x, v = y;
            if (dir == 1) u = 15 - x;
            if (dir == 2) { u = 15 - y; v = x; }
            if (dir == 3) { u = y; v = x; }
            // The shaft is four pixels thick (v 6..9) up to u 9 and overlaps the head, which
            // starts at u 8. The head's half-width is (15.5 - u) * 0.9: 6.75 at u 8, giving v
            // 1..14, and 1.35 at u 14, giving only v 7 and 8. At u 15 no pixel passes, so the tip
            // ends at u 14.
            bool shaft = u <= 9 && v >= 6 && v <= 9;
            bool head = u >= 8 && std::fabs(v - 7.5) <= (15.5 - u) * 0.9;
            out[y][x] = shaft || head;
        }
}

// Each row is 16 characters indexed [y][x]; '#' is lit.
const char* const BANNER[16] = {
    "................", "..#.............", "..##########....", "..#........#....", "..#..####..#....",
    "..#..####..#....", "..#........#....", "..#........#....", "..##########....", "..#.............",
    "..#.............", "..#.............", "..#.............", "..#.............", "..#.............",
    ".###............",
};

const char* const KEEP[16] = {
    "................", "......####......", ".....######.....", "......#..#......", "....########....",
    "...##########...", ".....#.##.#.....", ".....######.....", "..############..", ".##############.",
    "...#.##..##.#...", "...##########...", "..############..", ".##############.", "################",
    "................",
};

// cx and cy measure from the centre 7.5, so the shapes stay symmetric across the 16 even-numbered
// pixels. Kinds 0 to 6 are listed, and any other kind draws the ring.
void shape(Cell out, int kind) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            double cx = x - 7.5, cy = y - 7.5;
            bool on = false;
            switch (kind) {
            case 0:  // crossed spears at the clash
                // Each diagonal is three pixels wide. Requiring x 1..14 leaves the corner pixels
                // clear.
                on = (std::abs(x - y) <= 1 || std::abs(x - (15 - y)) <= 1) && x >= 1 && x <= 14;
                // |cx| < 1 holds only for x 7 and 8, so each edge gets a two-pixel mark at its
                // middle.
                on = on || (std::abs(cx) < 1 && (y == 0 || y == 15)) || (std::abs(cy) < 1 && (x == 0 || x == 15));
                break;
            case 1:  // decrease: framed minus
            case 2: {  // increase: framed plus
                // The frame takes columns 1 and 14 for rows 1..14, and rows 1 and 14 for columns
                // 1..14.
                bool frame = (x == 1 || x == 14) ? (y >= 1 && y <= 14) : (y == 1 || y == 14) && x >= 1 && x <= 14;
                bool minus = y >= 7 && y <= 8 && x >= 4 && x <= 11;
                bool plus = kind == 2 && x >= 7 && x <= 8 && y >= 4 && y <= 11;
                on = frame || minus || plus;
                break;
            }
            case 3: {  // gold coin (koban)
                // The rim is the band between the outer ellipse (6.5 by 7.5) and the inner one
                // (4.5 by 5.5). Three bars of different widths cross the middle.
                double e = (cx * cx) / (6.5 * 6.5) + (cy * cy) / (7.5 * 7.5);
                double e2 = (cx * cx) / (4.5 * 4.5) + (cy * cy) / (5.5 * 5.5);
                on = (e <= 1.0 && e2 >= 1.0) || (std::abs(cy) < 0.6 && std::abs(cx) < 3) ||
                     (std::abs(cy + 3) < 0.6 && std::abs(cx) < 2) || (std::abs(cy - 3) < 0.6 && std::abs(cx) < 2);
                break;
            }
            case 4:  // banner
            case 5:  // castle keep
                on = (kind == 4 ? BANNER : KEEP)[y][x] == '#';
                break;
            case 6: {  // rice bale
                double e = (cx * cx) / (7.5 * 7.5) + (cy * cy) / (5.5 * 5.5);
                on = e <= 1.0 && !(e <= 0.55 && (y & 1));
                on = on || (std::abs(cy) <= 5.5 && (x == 3 || x == 12) && e <= 1.1);
                break;
            }
            default: {  // target ring
                double d = std::hypot(cx, cy);
                // This gives an outer ring two pixels thick, from radius 5.5 to 7.5, plus a centre
                // dot of radius 2.2.
                on = d <= 7.5 && (d >= 5.5 || d <= 2.2);
                break;
            }
            }
            out[y][x] = on;
        }
}

void glyph_cell(Cell out, const GlyphInfo& g) {
    // The cell is cleared first, so a kind with no case here leaves it blank.
    std::memset(out, 0, sizeof(Cell));
    switch (g.kind) {
    case GLYPH_KANJI: from_glyph(out, unifont_glyph(g.codepoint)); break;
    case GLYPH_NAME_PART: squeezed(out, g.name, g.part); break;
    case GLYPH_ARROW: arrow(out, g.part); break;
    case GLYPH_SHAPE: shape(out, g.part); break;
    }
}

}  // namespace

Image sheet_knji_chr() {
    // There are 27 columns, one per second byte from 0xAE to 0xC8, and 16 rows, one per text
    // colour. Unlit pixels keep KEY_GREY.
    Image sheet(27 * 16, 16 * 16, KEY_GREY);
    for (const GlyphInfo& g : GLYPHS) {
        Cell cell;
        glyph_cell(cell, g);
        // For example, second byte 0xB0 gives col 2, so the glyph occupies x 32..47 in every
        // colour row. Two entries with the same second byte draw over each other.
        int col = g.second_byte - 0xAE;
        for (int k = 0; k < 16; ++k)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (cell[y][x]) sheet.at(col * 16 + x, k * 16 + y) = TEXT_COLOURS[k];
    }
    return sheet;
}

}  // namespace art
