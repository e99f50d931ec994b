// The small sprite sheets: pointer, castle symbols and bases, flags, panel tiles, province
// patterns, army pieces, chart axes, battlefields, the scroll banner and the window icon.
#include "tools/art/art_draw.h"
#include "tools/art/art_sheets.h"

#include <cmath>
#include <cstring>

namespace art {

namespace {

// Pixel art from rows of characters; '.' is the key.
Image from_rows(const char* const* rows, int w, int h, uint32_t key, uint32_t (*colour)(char)) {
    // The image is created with the key colour, and only characters other than '.' overwrite a
    // pixel, so '.' cells stay at the key that later blits skip.
    Image img(w, h, key);
    // Each row is read up to w characters or its terminating NUL, whichever comes first, so a row
    // shorter than w leaves its right end keyed instead of reading past the string.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w && rows[y][x]; ++x)
            if (rows[y][x] != '.') img.at(x, y) = colour(rows[y][x]);
    return img;
}

Image solid_keyed(const Canvas& c, uint32_t key) {
    // Keyed sprites are cut from the canvas with image_keyed and then passed through fill_holes
    // with the same key; every keyed sheet here uses this helper except window_icon, which calls
    // image_keyed alone.
    Image img = image_keyed(c, key);
    fill_holes(img, key);
    return img;
}

uint32_t hash2(int x, int y, uint32_t seed) {
    // Each coordinate and the seed are multiplied by a different odd constant and summed in
    // wrapping unsigned arithmetic. Negative x or y are converted to uint32_t first, so the result
    // is still well defined.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    // Two xor-shift steps with a multiply in between spread the high bits into the low ones;
    // tile_pixel keeps only the low four bits. For example, x = y = 0 with seed 0 gives h = 0 all
    // the way through, so pattern 0's corner pixel gets noise 0.
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

}  // namespace

Image sheet_cursor() {
    static const char* const rows[20] = {
        "W...........", "WW..........", "WIW.........", "WIIW........", "WIIIW.......",
        "WIIGIW......", "WIIGIIW.....", "WIIIGIIW....", "WIIIIGIIW...", "WIIIIIIIIW..",
        "WIIIIIWWWWW.", "WIIWRRW.....", "WIW.WRRW....", "WW..WBBW....", "W....WBBW...",
        ".....WBbW...", "......WBBW..", "......WBbW..", ".......WBW..", "........W...",
    };
    // Captureless lambda, so it converts to the plain function pointer from_rows takes. 'B' has no
    // case of its own and falls to the default, OCHRE, like any other unlisted letter.
    return from_rows(rows, 12, 20, KEY_GREY, [](char c) -> uint32_t {
        switch (c) {
        case 'W': return pal::PAPER;
        case 'I': return pal::INK;
        case 'G': return pal::INK_SOFT;
        case 'R': return pal::VERM;
        case 'b': return pal::WOOD;
        default: return pal::OCHRE;
        }
    });
}

// Castle symbols: group 0 own, 1 other house, 2 independent, 3 allied; size 0 largest.
Image sheet_siro_chr() {
    // Sixteen 32 x 32 cells in one row, cell index g * 4 + s, so group g occupies columns g * 128
    // to g * 128 + 127 with its four sizes left to right.
    Image sheet(512, 32, KEY_GREY);
    const uint32_t roofs[4] = {pal::VERM, pal::INDIGO, pal::WOOD, pal::GREEN_D};
    const double scales[4] = {0.5, 0.43, 0.36, 0.29};
    for (int g = 0; g < 4; ++g)
        for (int s = 0; s < 4; ++s) {
            Canvas c(32, 32);
            // Anchored at the bottom centre (16, 31), so the smaller scales shrink toward the
            // cell's base and every size stands on the same ground line.
            castle(c.cr, 16, 31, scales[s], pal::SNOW, roofs[g], pal::STONE);
            blit(sheet, solid_keyed(c, KEY_GREY), (g * 4 + s) * 32, 0);
        }
    return sheet;
}

// Castle bases: normal, highlight with white level digits, highlight with black digits.
Image sheet_siro_sita() {
    // Three 48 x 48 bases side by side; the sheet is not keyed and each cell is copied opaque.
    Image sheet(144, 48);
    const uint32_t tops[3] = {pal::PAPER, pal::VERM_D, pal::OCHRE_L};
    for (int b = 0; b < 3; ++b) {
        Canvas c(48, 48);
        cairo_t* cr = c.cr;
        // A separate seed per base (100, 101, 102) gives each paper background its own texture.
        washi(cr, 0, 0, 48, 48, tops[b], 100 + b);
        // earthen mound the keep stands on
        rgb(cr, b == 1 ? mix(pal::GREEN_D, pal::VERM_D, 0.4) : pal::GREEN_L);
        cairo_move_to(cr, 2, 33);
        cairo_curve_to(cr, 10, 24, 38, 24, 46, 33);
        cairo_close_path(cr);
        cairo_fill(cr);
        // the moat at the foot of the mound
        fill_rect(cr, 1, 29.5, 46, 2.5, b == 1 ? mix(pal::SEA, pal::VERM_D, 0.5) : pal::SEA);
        rgb(cr, pal::FOAM, 0.7);
        cairo_set_line_width(cr, 0.6);
        // Foam dashes 4 px long start at x = 4, 13, 22, 31 and 40, all stroked together in one
        // pass.
        for (int x = 4; x < 44; x += 9) {
            cairo_move_to(cr, x, 30.7);
            cairo_line_to(cr, x + 4, 30.7);
        }
        cairo_stroke(cr);
        // name plaque
        fill_rect(cr, 0, 32, 48, 16, b == 0 ? pal::INDIGO_D : pal::INK);
        fill_rect(cr, 0, 32, 48, 1, b == 1 ? pal::GOLD : pal::INK_SOFT);
        // Rim colour by base: INK_SOFT for normal, GOLD for the white-digit highlight, VERM for
        // the black-digit one.
        frame_line(cr, 0, 0, 48, 48, b == 0 ? pal::INK_SOFT : b == 1 ? pal::GOLD : pal::VERM, 1);
        blit(sheet, image_opaque(c), b * 48, 0);
    }
    return sheet;
}

Image sheet_flag_charn() {
    static const char* const rows[14] = {
        "KKKKKK", "KCCCCK", "KCCCCK", "KCWWCK", "KCWWCK", "KCCCCK", "KCCCCK", "KCCCCK",
        "KKKKKK", "K.....", "K.....", "K.....", "K.....", "K.....",
    };
    // Three 6 x 14 flags side by side. The cloth fills the top nine rows, and the lower rows keep
    // only the left column as the pole.
    Image sheet(18, 14, KEY_GREY);
    const uint32_t cloth[3] = {pal::VERM, pal::INDIGO, pal::GOLD};
    for (int f = 0; f < 3; ++f) {
        // The colour callback must be a captureless lambda to become a function pointer, so the
        // current cloth colour is passed through a function-local static. from_rows calls the
        // callback before returning, so setting cur right before each call is enough.
        static uint32_t cur;
        cur = cloth[f];
        Image one = from_rows(rows, 6, 14, KEY_GREY, [](char ch) -> uint32_t {
            return ch == 'K' ? pal::INK : ch == 'W' ? pal::PAPER : cur;
        });
        blit(sheet, one, f * 6, 0);
    }
    return sheet;
}

namespace {

// One 16 x 16 panel texture; every pattern is periodic in 16 so the tiles join on the grid.
uint32_t tile_pixel(int p, int x, int y) {
    // True when the point lies within w of a circle of radius r centred at (cx, cy).
    auto near_circle = [](double px, double py, double cx, double cy, double r, double w) {
        double d = std::hypot(px - cx, py - cy);
        return std::fabs(d - r) < w;
    };
    // Per-pixel noise in 0..15, seeded by the pattern number, so each pattern gets its own
    // speckle.
    uint32_t n = hash2(x, y, p) & 15;
    switch (p) {
    case 0: {  // walnut grain (local clan)
        // Grain lines fall every 4 rows, bent by a sine with a 16-pixel period. At x = 4 the
        // offset is lround(1.6) = 2, so row 2 carries the light line there, while at x = 0 it is
        // row 0.
        int g = (y + int(std::lround(1.6 * std::sin(2 * M_PI * x / 16.0)))) & 3;
        uint32_t base = 0x3F2A18;
        if (g == 0) return mix(base, 0x5A3C22, 0.8);
        return mix(base, 0x4A321D, n / 30.0);
    }
    case 1: {  // indigo hemp-leaf lattice (minor daimyo)
        // The "& 15" tests wrap the diagonals at 16, which keeps the lattice continuous across
        // tile edges; it also works for x - y < 0, because & acts on the two's-complement bits.
        bool line = x == 0 || ((x + y) & 15) == 0 || ((x - y) & 15) == 0 || (y == 8 && (x == 8));
        bool star = ((x - 8) * (x - 8) + (y - 8) * (y - 8)) < 3;
        return line || star ? 0x3F5F8E : mix(0x1C2C4A, 0x22355A, n / 16.0);
    }
    case 2: {  // crimson lacquer with gold diamonds (great daimyo)
        bool line = ((x + y) & 7) == 0 || ((x - y) & 7) == 0;
        bool dot = (x & 7) == 4 && (y & 7) == 0;
        return dot ? 0xA88236 : line ? 0x8E6C2C : mix(0x4E1612, 0x5A1C16, n / 16.0);
    }
    case 3: {  // imperial purple with gold interlocking rings (appointed by the court)
        bool ring = false;
        // Rings are centred on all four tile corners. Each tile therefore draws its share of the
        // neighbouring tiles' rings, and the arcs meet across the grid.
        for (int cx = 0; cx <= 16; cx += 16)
            for (int cy = 0; cy <= 16; cy += 16) ring = ring || near_circle(x + 0.5, y + 0.5, cx, cy, 11.3, 0.55);
        bool dot = std::hypot(x + 0.5 - 8, y + 0.5 - 8) < 1.6;
        return dot ? 0x9E8040 : ring ? 0xA58540 : mix(0x34203F, 0x3C2648, n / 16.0);
    }
    case 4: {  // seigaiha waves
        double best_cy = -1e9;
        double best_d = 99;
        // Candidate centres lie on two grids offset by half a tile and come from neighbouring
        // tiles too (i, j from -1 to 2), so circles that spill over the edge are still found.
        for (int i = -1; i <= 2; ++i)
            for (int j = -1; j <= 2; ++j) {
                double cs[2][2] = {{8.0 + 16 * i, 16.0 * j}, {16.0 * i, 8.0 + 16 * j}};
                for (auto& c : cs) {
                    double d = std::hypot(x + 0.5 - c[0], y + 0.5 - c[1]);
                    // Of the radius-8 circles covering the pixel, the one whose centre lies lowest
                    // wins. Lower scales thus overlap the ones above them, giving the stacked wave
                    // look.
                    if (d < 8 && c[1] > best_cy) { best_cy = c[1]; best_d = d; }
                }
            }
        // Three concentric outlines at radii about 7.4, 4.8 and 2.2 inside the winning circle.
        bool line = std::fabs(best_d - 7.4) < 0.6 || std::fabs(best_d - 4.8) < 0.5 || std::fabs(best_d - 2.2) < 0.5;
        return line ? 0x40608A : 0x1B2F4E;
    }
    case 5:  // checker of dark greens
        return (((x >> 3) + (y >> 3)) & 1) ? mix(0x22361E, 0x263B21, n / 16.0) : mix(0x2E4628, 0x324B2B, n / 16.0);
    case 6: {  // tatami weave
        if ((x & 7) == 7) return 0x2E2412;
        return (y & 1) ? 0x54442A : mix(0x4A3B22, 0x4E3F25, n / 16.0);
    }
    case 7: {  // stone wall
        // Courses are 4 px high, and every second course is shifted 5 px so the vertical joints
        // alternate.
        int row = y >> 2, off = (row & 1) * 5;
        bool joint = (y & 3) == 3 || ((x + off) % 8) == 7;
        // Each brick's shade comes from its course and column index, so it stays constant across
        // the whole brick.
        return joint ? 0x24221F : mix(0x3E3B36, 0x4A4640, ((row * 7 + (x + off) / 8 * 3) & 7) / 7.0);
    }
    case 8: {  // fish scales
        int lx = x & 7, ly = y & 7;
        // Inside each 8 x 8 cell this is the region on or above a V, 2 * |lx - 4| - 1 (at lx = 4
        // every row qualifies, at lx = 0 only row 7). The test is inverted in alternating cells.
        bool up = ly >= 2 * std::abs(lx - 4) - 1;
        bool odd = ((x >> 3) + (y >> 3)) & 1;
        return (up != odd) ? 0x4A3A28 : 0x372A1D;
    }
    case 9: {  // tie-dye dots
        double d1 = std::hypot(x + 0.5 - 4, y + 0.5 - 4), d2 = std::hypot(x + 0.5 - 12, y + 0.5 - 12);
        double d = std::min(d1, d2);
        return d < 1.2 ? 0x4A1E1A : d < 2.8 ? 0x7A3E30 : 0x4A1E1A;
    }
    case 10: {  // arrow feathers
        int lx = x & 7;
        // A tent offset (0..3..0 across each 8-px column) bends the bands into chevrons, and every
        // second column is shifted by 8 so neighbouring feathers alternate.
        int v = (y + (lx < 4 ? lx : 7 - lx) + ((x >> 3) & 1) * 8) & 15;
        return v < 7 ? 0x3A2848 : v < 8 ? 0x241A2E : 0x4C3A5A;
    }
    case 11: {  // bamboo
        int lx = x & 7;
        // The node sits on row 11 in the left stalk and row 3 in the right one. Column 0 of each
        // stalk is the dark gap, returned before the node test.
        bool node = (y == ((x >> 3) ? 3 : 11));
        if (lx == 0) return 0x1C2816;
        return node ? 0x3E5430 : mix(0x2A3A22, 0x33472A, lx / 7.0);
    }
    case 12: {  // key fret
        bool line = ((x == 2 || x == 10) && (y & 15) < 11) || ((y == 2 || y == 10) && (x & 15) > 4) ||
                    (x == 6 && y > 6) || (y == 14 && x < 10);
        return line ? 0x4A423A : 0x26221F;
    }
    case 13:  // ink wash
        // Noise is taken at half resolution (x >> 1, y >> 1), so the wash changes in 2 x 2 blocks.
        return mix(0x221E1B, 0x2C2723, ((hash2(x >> 1, y >> 1, 77) & 7)) / 7.0);
    case 14: {  // pine needles
        // Two families of slanted lines. The + 64 keeps the second sum non-negative for x, y in
        // 0..15, so % gives 0..15.
        bool needle = ((x * 3 + y * 5) % 16 == 0) || ((x * 5 - y * 3 + 64) % 16 == 0);
        return needle ? 0x3A5230 : mix(0x1C2818, 0x22301D, n / 16.0);
    }
    case 15: {  // shoji lattice
        bool line = (x & 7) == 0 || (y & 7) == 0;
        return line ? 0x5A4630 : mix(0x3A2C1E, 0x3E3020, n / 16.0);
    }
    case 16: {  // cloud curls on indigo
        double d = std::hypot(x + 0.5 - 8, y + 0.5 - 8);
        // The lower-right quarter of the ring is left out, which turns the circle into a curl.
        bool curl = std::fabs(d - 5) < 0.6 && !(x > 8 && y > 8);
        bool curl2 = std::hypot(x + 0.5 - 8, y + 0.5 - 8) < 1.5;
        return curl || curl2 ? 0x3E5272 : 0x1C2740;
    }
    default: {  // dark gold leaf
        bool edge = (x & 7) == 0 || (y & 7) == 0;
        // Each 8 x 8 leaf gets one of four shades, chosen by (col * 3 + row * 5 + 1) % 4.
        return edge ? 0x4A3A18 : mix(0x5C4A22, 0x66532A, ((x >> 3) * 3 + (y >> 3) * 5 + 1) % 4 / 3.0);
    }
    }
}

}  // namespace

Image sheet_tile_chr() {
    // Eighteen 16 x 16 tiles in one row (288 = 18 * 16). Index 17 takes tile_pixel's default case.
    Image sheet(288, 16);
    for (int p = 0; p < 18; ++p)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) sheet.at(p * 16 + x, y) = tile_pixel(p, x, y);
    return sheet;
}

// Province patterns in the nine colour pairs of the national map (solid, or striped with paper).
Image sheet_kuni_pat() {
    // Nine 128 x 128 squares stacked vertically, variant v at y = v * 128.
    Image sheet(128, 128 * 9);
    // Colours come in pairs: even v is solid, the odd one after it is the same colour striped.
    // Index 8 is plain paper.
    const uint32_t solid[9] = {pal::VERM, pal::VERM, 0x9A4E84, 0x9A4E84, pal::GREEN, pal::GREEN,
                               pal::OCHRE_L, pal::OCHRE_L, pal::PAPER};
    for (int v = 0; v < 9; ++v) {
        Canvas c(128, 128);
        washi(c.cr, 0, 0, 128, 128, solid[v], 300 + v);
        // Lines run from (k, 128) to (k + 128, 0), 12 px apart. Starting k at -128 makes the
        // diagonals cover the lower-left corner as well. The clip keeps them inside the square,
        // and restore drops that clip afterwards.
        if (v & 1) {
            cairo_save(c.cr);
            cairo_rectangle(c.cr, 0, 0, 128, 128);
            cairo_clip(c.cr);
            rgb(c.cr, pal::PAPER);
            cairo_set_line_width(c.cr, 4);
            for (int k = -128; k < 256; k += 12) {
                cairo_move_to(c.cr, k, 128);
                cairo_line_to(c.cr, k + 128, 0);
            }
            cairo_stroke(c.cr);
            cairo_restore(c.cr);
        }
        blit(sheet, image_opaque(c), 0, v * 128);
    }
    return sheet;
}

// Army pieces: 0 own lane unit (faces left), 1 enemy lane unit (faces right), 2 own detachment,
// 3 enemy detachment (mounted). Drawn facing right and mirrored for the player's side, which
// stands on the right of the battlefield.
Image sheet_gun_chr() {
    Image sheet(160, 24, KEY_GREY);
    for (int k = 0; k < 4; ++k) {
        Canvas c(40, 24);
        cairo_t* cr = c.cr;
        // Even k is the player's side. Its drawing is flipped about x = 20 by translating to the
        // right edge and scaling x by -1.
        bool own = (k % 2) == 0;
        if (own) {
            cairo_translate(cr, 40, 0);
            cairo_scale(cr, -1, 1);
        }
        uint32_t armour = own ? pal::VERM_D : pal::INDIGO;
        uint32_t helmet = own ? pal::INK : pal::INDIGO_D;
        uint32_t cloth = own ? pal::VERM : pal::PAPER;
        uint32_t mark = own ? pal::PAPER : pal::INDIGO;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        // Pole from bottom to top at x, with the cloth hung to the left of it (x - w to x) and a
        // small mark in the middle of the cloth.
        auto flag = [&](double x, double top, double bottom, double w) {
            rgb(cr, pal::INK);
            cairo_set_line_width(cr, 1.5);
            cairo_move_to(cr, x, bottom);
            cairo_line_to(cr, x, top);
            cairo_stroke(cr);
            fill_rect(cr, x - w, top + 1, w, 10, cloth);
            frame_line(cr, x - w, top + 1, w, 10, pal::INK, 1);
            fill_rect(cr, x - w / 2 - 1, top + 4, 2, 3, mark);
        };
        if (k < 2) {
            flag(6, 0, 23, 6);
            // Four foot soldiers 6.5 px apart, from x = 9. Each spear slants from the hip up to a
            // tip near the top edge.
            for (int i = 0; i < 4; ++i) {
                double x = 9 + i * 6.5;
                rgb(cr, pal::INK);  // spear
                cairo_set_line_width(cr, 1);
                cairo_move_to(cr, x + 3.5, 15);
                cairo_line_to(cr, x + 9, 1);
                cairo_stroke(cr);
                fill_rect(cr, x + 8, 0, 2, 2, pal::SNOW);
                fill_rect(cr, x, 10, 5, 8, armour);  // body
                frame_line(cr, x, 10, 5, 8, pal::INK, 1);
                fill_rect(cr, x + 0.5, 18, 1.5, 5, pal::INK);  // legs
                fill_rect(cr, x + 3, 18, 1.5, 5, pal::INK);
                rgb(cr, helmet);  // jingasa
                cairo_move_to(cr, x - 1.5, 10);
                cairo_line_to(cr, x + 2.5, 5.5);
                cairo_line_to(cr, x + 6.5, 10);
                cairo_close_path(cr);
                cairo_fill(cr);
            }
        } else {
            uint32_t horse = own ? pal::WOOD : pal::INK_SOFT;
            rgb(cr, horse);
            cairo_save(cr);
            // The unit circle is scaled to a 9.5 x 4.5 ellipse. The transform is restored before
            // filling; the path keeps its ellipse shape.
            cairo_translate(cr, 18, 14);
            cairo_scale(cr, 9.5, 4.5);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_fill(cr);
            cairo_move_to(cr, 23, 12);  // neck and head
            cairo_line_to(cr, 28, 5);
            cairo_line_to(cr, 36, 7);
            cairo_line_to(cr, 35, 10);
            cairo_line_to(cr, 30, 9);
            cairo_line_to(cr, 27, 16);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_set_line_width(cr, 2);
            // Each pair is a leg's top x and its sideways shift to the hoof at y = 23.5. All four
            // legs are stroked together.
            for (auto l : {std::pair<double, double>{11, -2}, {15, 0}, {22, 1.5}, {25, 3.5}}) {
                cairo_move_to(cr, l.first, 16);
                cairo_line_to(cr, l.first + l.second, 23.5);
            }
            cairo_stroke(cr);
            cairo_move_to(cr, 10, 12);  // tail
            cairo_curve_to(cr, 6, 12, 5, 16, 4, 19);
            cairo_stroke(cr);
            rgb(cr, pal::INK);  // rider's spear
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, 14, 10);
            cairo_line_to(cr, 38, 1);
            cairo_stroke(cr);
            fill_rect(cr, 36, 0, 3, 2, pal::SNOW);
            fill_rect(cr, 16, 4, 6, 7, armour);  // rider
            frame_line(cr, 16, 4, 6, 7, pal::INK, 1);
            rgb(cr, helmet);
            // An upper half-disc with a small block below it forms the rider's helmet.
            cairo_arc(cr, 19, 3, 2.6, M_PI, 2 * M_PI);
            cairo_fill(cr);
            fill_rect(cr, 17.5, 3, 3, 2, helmet);
            flag(15, 0, 8, 5);
        }
        blit(sheet, solid_keyed(c, KEY_GREY), k * 40, 0);
    }
    return sheet;
}

namespace {

// 3 x 7 digits for the chart labels.
const char* const DIGITS[10][7] = {
    {"###", "#.#", "#.#", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"},
    {"###", "..#", "..#", "###", "#..", "#..", "###"}, {"###", "..#", "..#", "###", "..#", "..#", "###"},
    {"#.#", "#.#", "#.#", "###", "..#", "..#", "..#"}, {"###", "#..", "#..", "###", "..#", "..#", "###"},
    {"###", "#..", "#..", "###", "#.#", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#.", ".#.", ".#."},
    {"###", "#.#", "#.#", "###", "#.#", "#.#", "###"}, {"###", "#.#", "#.#", "###", "..#", "..#", "###"},
};

// Three columns per digit plus one column gap, minus the trailing gap. For example, 1600 has 4
// digits: 4 * 4 - 1 = 15 px.
int digits_width(int v) { return int(std::to_string(v).size()) * 4 - 1; }

// v must be non-negative: each character indexes DIGITS by ch - '0'. Pixels outside the image's
// right or bottom edge are skipped.
void digits_draw(Image& img, int v, int x, int y, uint32_t c) {
    std::string s = std::to_string(v);
    for (char ch : s) {
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < 3; ++i)
                if (DIGITS[ch - '0'][j][i] == '#' && x + i >= 0 && x + i < img.w && y + j < img.h)
                    img.at(x + i, y + j) = c;
        x += 4;
    }
}

void glyph_draw(Image& img, uint32_t cp, int x, int y, uint32_t c) {
    Glyph16 g = unifont_glyph(cp);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            if ((g.rows[j] >> (15 - i)) & 1) {
                int px = x + i, py = y + j;
                if (px >= 0 && py >= 0 && px < img.w && py < img.h) img.at(px, py) = c;
            }
}

}  // namespace

// Vertical axes of the three chart scales (sheet order: scale 1, scale 3, scale 2), koku in
// units of ten thousand at the grid lines the chart draws.
Image sheet_tate() {
    // Three 40-wide panels, panel k at x = k * 40, on a black background.
    Image sheet(120, 108, 0x000000);
    const int labels[3][5] = {{20, 40, 60, 80, 100}, {400, 800, 1200, 1600, 2000}, {200, 400, 600, 800, 1000}};
    const int grid[5] = {86, 66, 46, 26, 6};
    for (int k = 0; k < 3; ++k) {
        int ox = k * 40;
        // The axis line runs down column 19, and the baseline runs from column 19 to the panel's
        // right edge at row 105.
        for (int y = 0; y <= 105; ++y) sheet.at(ox + 19, y) = pal::PAPER_D;
        for (int x = 19; x < 40; ++x) sheet.at(ox + x, 105) = pal::PAPER_D;
        for (int i = 0; i < 5; ++i) {
            int v = labels[k][i];
            // Labels are right-aligned to end at column 16 of the panel, with a 7-row digit
            // centred on its grid line (rows grid - 3 to grid + 3). For 2000, the width is 15, so
            // it starts at column 2.
            digits_draw(sheet, v, ox + 17 - digits_width(v), grid[i] - 3, pal::PAPER);
            // One-pixel tick just left of the axis.
            sheet.at(ox + 18, grid[i]) = pal::PAPER_D;
        }
        glyph_draw(sheet, 0x4E07, ox + 22, 28, pal::VERM_L);  // 万
        glyph_draw(sheet, 0x77F3, ox + 22, 48, pal::VERM_L);  // 石
    }
    return sheet;
}

// Horizontal axes: years under the points x = 19 + step * (year - 1551) of each scale.
Image sheet_yoko() {
    // Three 12-row strips, scale k at y = k * 12, with an axis line on the strip's second row.
    Image sheet(600, 36, 0x000000);
    const int step[3] = {32, 8, 16};
    const int label_every[3] = {5, 10, 10};
    for (int k = 0; k < 3; ++k) {
        int oy = k * 12;
        for (int x = 0; x < 600; ++x) sheet.at(x, oy + 1) = pal::PAPER_D;
        for (int y = 1551; y <= 1621; ++y) {
            // Shifted 40 px left of the chart's coordinate, so the sheet's column 0 is chart x =
            // 40. With step 32, the year 1555 lands at 19 + 128 - 40 = 107, and 1551 lands at -21
            // and is skipped.
            int x = 19 + step[k] * (y - 1551) - 40;
            if (x < 0 || x >= 600) continue;
            bool major = y % label_every[k] == 0;
            // Tick length is 3 for labelled years, 2 for other multiples of five, and 1 for the
            // rest.
            int len = major ? 3 : (y % 5 == 0 ? 2 : 1);
            // On the densest scale (8 px per year) the single-year ticks are left out.
            if (step[k] == 8 && !major && y % 5 != 0) continue;
            for (int t = 0; t < len; ++t) sheet.at(x, oy + 2 + t) = pal::PAPER_D;
            if (major) {
                int w = digits_width(y);
                // The label is centred on the tick but clamped so all of it stays inside columns 0
                // to 599.
                int lx = std::min(std::max(x - w / 2, 0), 599 - w);
                digits_draw(sheet, y, lx, oy + 5, pal::PAPER);
            }
        }
    }
    return sheet;
}

// Battlefields, 272 x 120: three lanes (40 px each) of six positions; fine, rain, fog.
Image sheet_senzyou() {
    // Three 272 x 120 battlefields stacked: fine at y = 0, rain at 120, fog at 240.
    Image sheet(272, 360);
    for (int w = 0; w < 3; ++w) {
        Canvas c(272, 120);
        cairo_t* cr = c.cr;
        uint32_t grass = w == 0 ? 0x7C8F4E : w == 1 ? 0x55663E : 0xA7AE8E;
        uint32_t path = w == 0 ? 0xB89A62 : w == 1 ? 0x7E6A48 : 0xC4BCA0;
        washi(cr, 0, 0, 272, 120, grass, 500 + w);
        // A fixed seed per weather makes the grass tufts repeat from run to run.
        Rng r(600 + w);
        for (int lane = 0; lane < 3; ++lane) {
            double y0 = lane * 40;
            // trodden ground of the lane
            rgb(cr, path, 0.55);
            cairo_move_to(cr, 0, y0 + 12);
            // The trodden band spans y0 + 12 to y0 + 30. Its top and bottom edges are traced as
            // separate sines, left to right and then back, to close one filled shape.
            for (int x = 0; x <= 272; x += 8) cairo_line_to(cr, x, y0 + 12 + std::sin(x * 0.05 + lane) * 1.5);
            for (int x = 272; x >= 0; x -= 8) cairo_line_to(cr, x, y0 + 30 + std::sin(x * 0.04 + lane * 2) * 1.5);
            cairo_close_path(cr);
            cairo_fill(cr);
            // grass tufts
            rgb(cr, mix(grass, pal::GREEN_D, 0.6), 0.7);
            cairo_set_line_width(cr, 1);
            for (int i = 0; i < 40; ++i) {
                // Tufts sit either in the lane's top strip (2 to 10) or its bottom strip (32 to
                // 39), outside the trodden band.
                double gx = r.uni() * 272, gy = y0 + (r.uni() < 0.5 ? r.range(2, 10) : r.range(32, 39));
                cairo_move_to(cr, gx, gy);
                cairo_line_to(cr, gx - 1, gy - 3);
                cairo_move_to(cr, gx, gy);
                cairo_line_to(cr, gx + 1.5, gy - 3);
            }
            cairo_stroke(cr);
            // hedge line between lanes
            if (lane > 0) {
                rgb(cr, pal::GREEN_D, 0.8);
                cairo_set_line_width(cr, 2);
                cairo_move_to(cr, 0, y0);
                cairo_line_to(cr, 272, y0);
                cairo_stroke(cr);
            }
        }
        // stakes marking the six positions
        for (int p = 1; p < 6; ++p) {
            // Stakes at x = p * 272 / 6 for p = 1 to 5 (about 45.3, 90.7, ...) mark the borders
            // between the six positions. They are placed near each lane's top and bottom.
            double x = p * 272.0 / 6;
            for (int lane = 0; lane < 3; ++lane) {
                rgb(cr, pal::WOOD_D, 0.8);
                cairo_rectangle(cr, x - 0.5, lane * 40 + 3, 1.5, 4);
                cairo_rectangle(cr, x - 0.5, lane * 40 + 33, 1.5, 4);
                cairo_fill(cr);
            }
        }
        // camp palisades at both home edges
        for (int side = 0; side < 2; ++side) {
            double x = side ? 268 : 0;
            fill_rect(cr, x, 0, 4, 120, pal::WOOD_D, 0.85);
            // Pickets are set on the field side of each 4-px palisade: at x = 4 on the left and at
            // x = 267 on the right.
            for (int y = 2; y < 120; y += 6) fill_rect(cr, x + (side ? -1 : 4), y, 1, 3, pal::WOOD, 0.9);
        }
        if (w == 1) rain(cr, 0, 0, 272, 120, 700, 0xD8E2EA, 0.55, 260);
        if (w == 2) {
            // drifting banks of mist, thicker toward the enemy's side
            for (int i = 0; i < 7; ++i) {
                // Seven bands 17 px apart, each filled between a wavy upper edge and a lower edge
                // about 12 px below it.
                double y = 4 + i * 17;
                rgb(cr, 0xF4F4EE, 0.42);
                cairo_move_to(cr, 0, y + 10);
                for (int x = 0; x <= 272; x += 4) cairo_line_to(cr, x, y + 4 * std::sin(x * 0.035 + i * 1.7) + 2 * std::sin(x * 0.11 + i));
                for (int x = 272; x >= 0; x -= 4) cairo_line_to(cr, x, y + 12 + 3 * std::sin(x * 0.05 + i * 2.3));
                cairo_close_path(cr);
                cairo_fill(cr);
            }
        }
        blit(sheet, image_opaque(c), 0, w * 120);
    }
    return sheet;
}

// Hanging scroll, 32 x 160 each: 0 rolled left end, 1 paper edge, 2 paper body, 3 fixed right
// end with the last strip of paper. Key blue around the rollers and above and below the paper.
Image sheet_endmak() {
    // Four 32 x 160 pieces side by side on a blue-keyed sheet.
    Image sheet(128, 160, KEY_BLUE);
    const double top = 8, bottom = 152, band = 6;
    auto paper_strip = [&](cairo_t* cr, double x0, double x1, uint32_t seed) {
        washi(cr, x0, top, x1 - x0, bottom - top, pal::PAPER, seed);
        // brocade bands, indigo with gold; pattern period 8 so the body tiles
        fill_rect(cr, x0, top, x1 - x0, band, pal::INDIGO);
        fill_rect(cr, x0, bottom - band, x1 - x0, band, pal::INDIGO);
        rgb(cr, pal::GOLD);
        // Diamonds are placed on absolute multiples of 8. Because the pieces are 32 wide, the
        // pattern lines up wherever pieces are butted together. All diamonds go into one path and
        // are filled once.
        for (double x = std::floor(x0 / 8) * 8; x < x1; x += 8)
            for (double y : {top + band / 2, bottom - band / 2}) {
                cairo_move_to(cr, x + 4, y - 2.5);
                cairo_line_to(cr, x + 6.5, y);
                cairo_line_to(cr, x + 4, y + 2.5);
                cairo_line_to(cr, x + 1.5, y);
                cairo_close_path(cr);
            }
        cairo_fill(cr);
        fill_rect(cr, x0, top, x1 - x0, 1, pal::GOLD);
        fill_rect(cr, x0, bottom - 1, x1 - x0, 1, pal::GOLD);
        fill_rect(cr, x0, top + band, x1 - x0, 1, pal::INK_SOFT);
        fill_rect(cr, x0, bottom - band - 1, x1 - x0, 1, pal::INK_SOFT);
    };
    auto rod = [&](cairo_t* cr, double x0, double x1, bool fat) {
        // knobs (jiku) above and below
        double cx = (x0 + x1) / 2;
        // Knobs are 8 x 8 blocks at the very top and bottom (rows 0 to 7 and 152 to 159), outside
        // the paper, which runs from 8 to 152.
        for (double ky : {0.0, 152.0}) {
            cairo_rectangle(cr, cx - 4, ky, 8, 8);
            rgb(cr, pal::WOOD_D);
            cairo_fill(cr);
            fill_rect(cr, cx - 2, ky + 1, 2, 6, pal::OCHRE);
        }
        cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
        // Wood-coloured for the thin fixed rod, paper-coloured for the rolled paper. The lightest
        // point is at 35% of the width.
        uint32_t a = fat ? pal::PAPER_DD : pal::WOOD_D, b = fat ? pal::PAPER : pal::OCHRE;
        gradient_stop(p, 0, a);
        gradient_stop(p, 0.35, b);
        gradient_stop(p, 1, a);
        cairo_set_source(cr, p);
        // The rolled end spans the paper plus 2 px above and below it. The thin rod runs from 6 to
        // 154.
        cairo_rectangle(cr, x0, fat ? top - 2 : 6, x1 - x0, fat ? bottom - top + 4 : 148);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        if (fat) {  // the rolled brocade shows as bands on the roll
            fill_rect(cr, x0, top - 2, x1 - x0, band + 2, pal::INDIGO);
            fill_rect(cr, x0, bottom - band, x1 - x0, band + 2, pal::INDIGO);
            for (double y = top + band + 6; y < bottom - band - 4; y += 9) fill_rect(cr, x0 + 1, y, x1 - x0 - 2, 1, pal::PAPER_DD);
        }
        rgb(cr, pal::INK);
        cairo_set_line_width(cr, 1);
        // The outline is offset by half a pixel so the 1-px stroke covers whole pixels.
        cairo_rectangle(cr, x0 + 0.5, (fat ? top - 2 : 6) + 0.5, x1 - x0 - 1, (fat ? bottom - top + 4 : 148) - 1);
        cairo_stroke(cr);
    };
    {  // 0: the rolled left end
        Canvas c(32, 160);
        rod(c.cr, 4, 32, true);
        blit(sheet, solid_keyed(c, KEY_BLUE), 0, 0);
    }
    {  // 1: paper edge with its mounting strip
        Canvas c(32, 160);
        paper_strip(c.cr, 0, 32, 801);
        fill_rect(c.cr, 0, top, 7, bottom - top, pal::INDIGO);
        fill_rect(c.cr, 7, top, 1, bottom - top, pal::GOLD);
        blit(sheet, solid_keyed(c, KEY_BLUE), 32, 0);
    }
    {  // 2: paper body
        Canvas c(32, 160);
        paper_strip(c.cr, 0, 32, 802);
        blit(sheet, solid_keyed(c, KEY_BLUE), 64, 0);
    }
    {  // 3: right end: paper up to the mounting strip, then the fixed rod
        Canvas c(32, 160);
        // Paper stops at x = 24 so the fixed rod can take columns 24 to 32. The indigo mount at 18
        // to 24 and the gold line at 17 are painted over the paper's right end.
        paper_strip(c.cr, 0, 24, 803);
        fill_rect(c.cr, 18, top, 6, bottom - top, pal::INDIGO);
        fill_rect(c.cr, 17, top, 1, bottom - top, pal::GOLD);
        rod(c.cr, 24, 32, false);
        blit(sheet, solid_keyed(c, KEY_BLUE), 96, 0);
    }
    return sheet;
}

void scroll_banner_onto(Image& page, const Image& endmak, int x, int y) {
    // Copies piece k with its left edge at px, skipping key-blue pixels, columns past clip_right,
    // and anything outside the page. 9999 is passed where no right clip is wanted.
    auto piece = [&](int k, int px, int clip_right) {
        for (int j = 0; j < 160; ++j)
            for (int i = 0; i < 32; ++i) {
                uint32_t v = endmak.at(k * 32 + i, j);
                int dx = px + i, dy = y + j;
                if (v == KEY_BLUE || dx > clip_right || dx < 0 || dy < 0 || dx >= page.w || dy >= page.h) continue;
                page.at(dx, dy) = v;
            }
    };
    // Body pieces are laid from 432 leftward to 208. Only those starting at or right of the roller
    // position x are drawn; ones further left would sit under the roll.
    for (int i = 0; i < 8; ++i)
        if (432 - 32 * i >= x) piece(2, 432 - 32 * i, 9999);
    // The fixed right end always sits at 464, so the banner ends at column 495.
    piece(3, 464, 9999);
    // The paper edge follows the roller, 32 px to its right. It is clipped at column 487 and
    // skipped once x passes 456.
    if (x <= 456) piece(1, x + 32, 487);
    // The rolled end is drawn last so it covers whatever lies under it at x.
    piece(0, x, 9999);
}

}  // namespace art

namespace art {

// The house seal: 平 left in the paper by the carver's knife on a vermilion block with a sumi
// rim, so it reads on light and dark task bars alike. Drawn on a 32-unit square; the caller's
// transformation scales it to the icon's size.
void seal_draw(cairo_t* cr) {
    auto seal_path = [&](double inset) {
        // A rounded square from 1 to 31 with corner radius 4.5. The inset version for the red
        // block shrinks by the inset on every side and also narrows the radius, which is 3.8 at an
        // inset of 1.4.
        double x0 = 1 + inset, y0 = 1 + inset, x1 = 31 - inset, y1 = 31 - inset, r = 4.5 - inset * 0.5;
        cairo_new_path(cr);
        // Corners are traced clockwise from the top right, each arc joining the previous one with
        // a straight edge.
        cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
        cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
    // The full square is filled in ink first. Only the 1.4-unit rim stays visible once the red
    // block is laid over it.
    seal_path(0);
    rgb(cr, pal::INK);
    cairo_fill(cr);
    // the inked block: lighter where the stamp pressed hardest
    seal_path(1.4);
    // The diagonal gradient runs from the top left (lightest) to the bottom right (darkest).
    cairo_pattern_t* g = cairo_pattern_create_linear(4, 3, 28, 29);
    gradient_stop(g, 0, pal::VERM_L);
    gradient_stop(g, 0.45, pal::VERM);
    gradient_stop(g, 1, pal::VERM_D);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    glyph_centred(cr, "平", FONT_BRUSH, 31, 16, 16.5, pal::PAPER, 1.2);
}

// The window icon, cut at half coverage like every keyed sprite: the desktop shows no magenta
// fringe around it.
Image window_icon() {
    Canvas c(32, 32);
    seal_draw(c.cr);
    return image_keyed(c, KEY_MAGENTA);
}

std::vector<uint8_t> seal_icon_png(int size) {
    Canvas c(size, size);
    // The 32-unit drawing is scaled to the requested pixel size; for example, 64 gives a factor of
    // 2.
    cairo_scale(c.cr, size / 32.0, size / 32.0);
    seal_draw(c.cr);
    // The surface is flushed so all drawing is finished before cairo reads the pixels for
    // encoding.
    cairo_surface_flush(c.surface);
    std::vector<uint8_t> png;
    // Cairo's write callback appends each chunk of encoded bytes to the vector passed as its
    // closure and reports success.
    auto append = [](void* out, const unsigned char* data, unsigned int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(out);
        v->insert(v->end(), data, data + n);
        return CAIRO_STATUS_SUCCESS;
    };
    // If encoding fails, the partly filled buffer is discarded and the caller gets an empty
    // vector.
    if (cairo_surface_write_to_png_stream(c.surface, append, &png) != CAIRO_STATUS_SUCCESS) png.clear();
    return png;
}

}  // namespace art
