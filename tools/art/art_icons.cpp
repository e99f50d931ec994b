// The 96 command and battle icons, 32 x 32, on a paper button face; the pressed sheet shows the
// same pictogram on a warm gold face, pushed in by a pixel. Dimmed numbers reuse a pictogram in grey.
#include "tools/art/art_draw.h"
#include "tools/art/art_sheets.h"
#include "tools/art/icon_table.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace art {

namespace {

using P = std::pair<double, double>;

struct Pen {
    // cr is the only state. The colour, width and path set by one call persist into the next until
    // they are set again.
    cairo_t* cr;
    // Besides stroking, the colour set here is also the source for any later fill that does not
    // set its own colour.
    void ink(double lw, uint32_t c = pal::INK) {
        rgb(cr, c);
        cairo_set_line_width(cr, lw);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    // This only builds the path; the caller fills or strokes it. The first point starts a new
    // sub-path, so any earlier unfinished path stays part of what the caller draws next.
    void poly(std::initializer_list<P> pts, bool close = true) {
        bool first = true;
        for (auto& p : pts) {
            if (first) cairo_move_to(cr, p.first, p.second);
            else cairo_line_to(cr, p.first, p.second);
            first = false;
        }
        if (close) cairo_close_path(cr);
    }
    void ellipse(double cx, double cy, double rx, double ry) {
        // The circle is drawn in a scaled frame, and restore brings back the matrix. The path
        // points keep their scaled positions, but a later stroke width is not stretched.
        // new_sub_path keeps a line from joining the previous point to the arc.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    }
    // fill with colour c, then outline in ink
    void fill_ink(uint32_t c, double lw = 1.2) {
        rgb(cr, c);
        // fill_preserve keeps the path so that the ink stroke traces the same outline; the stroke
        // then clears it. Afterwards the context's source is the ink colour.
        cairo_fill_preserve(cr);
        ink(lw);
        cairo_stroke(cr);
    }
    // The stroke consumes every unfinished path segment as well. Call this with an empty path, or
    // any pending shape is outlined in the same colour.
    void line(double x0, double y0, double x1, double y1, double lw, uint32_t c = pal::INK) {
        ink(lw, c);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    }
    void arrow(double x0, double y0, double x1, double y1, double lw, uint32_t c, double head = 6) {
        // The shaft stops 0.6 head short of the tip so its round cap stays inside the triangle.
        // The head's sides leave the tip at plus or minus 0.5 radians from the direction. For
        // example, arrow(28,16,4,16,...,13) has a = pi, so the shaft ends at x 11.8 and the head
        // spans x 4 to about 15.4.
        double a = std::atan2(y1 - y0, x1 - x0);
        line(x0, y0, x1 - std::cos(a) * head * 0.6, y1 - std::sin(a) * head * 0.6, lw, c);
        rgb(cr, c);
        poly({{x1, y1},
              {x1 - std::cos(a - 0.5) * head, y1 - std::sin(a - 0.5) * head},
              {x1 - std::cos(a + 0.5) * head, y1 - std::sin(a + 0.5) * head}});
        cairo_fill(cr);
    }
    void kanji(const char* s, double px, uint32_t c, double dy = 0) {
        // outlined in its own colour: the brush strokes carry at 32 pixels
        text_outlined(cr, s, FONT_BRUSH, px, 16, 16 - px * 0.62 + dy, c, c, 1.3, 0.5);
    }
};

void koban(Pen& p, double cx, double cy, double s) {
    // The body is 5.5s by 8s. Three ochre bars, 6s wide, at cy - 3.2s, cy and cy + 3.2s, are
    // stroked together in one pass.
    p.ellipse(cx, cy, 5.5 * s, 8 * s);
    p.fill_ink(pal::GOLD, 1.1);
    p.ink(0.8, pal::OCHRE);
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(p.cr, cx - 3 * s, cy + i * 3.2 * s);
        cairo_line_to(p.cr, cx + 3 * s, cy + i * 3.2 * s);
    }
    cairo_stroke(p.cr);
}

void bale(Pen& p, double cx, double cy, double s) {
    // The three ropes at dx -5.5, 0 and 5.5 run 6.6s up and down, slightly inside the 7s
    // half-height.
    p.ellipse(cx, cy, 10 * s, 7 * s);
    p.fill_ink(pal::OCHRE_L, 1.2);
    p.ink(1.3, pal::WOOD_D);
    for (double dx : {-5.5, 0.0, 5.5}) {
        cairo_move_to(p.cr, cx + dx * s, cy - 6.6 * s);
        cairo_line_to(p.cr, cx + dx * s, cy + 6.6 * s);
    }
    cairo_stroke(p.cr);
}

void musket(Pen& p, double x0, double y0, double x1, double y1) {
    // barrel from (x0,y0) (muzzle) to (x1,y1) (breech), then the stock
    double a = std::atan2(y1 - y0, x1 - x0);
    // (sx, sy) lies 9 pixels past the breech along the barrel's direction, where the stock ends.
    double sx = x1 + std::cos(a) * 9, sy = y1 + std::sin(a) * 9;
    // wooden stock under the whole barrel, then the iron barrel on it
    p.line(x0 + std::cos(a) * 3, y0 + std::sin(a) * 3, sx, sy, 4.2, pal::WOOD);
    p.line(sx, sy, sx + std::cos(a + 0.6) * 4, sy + std::sin(a + 0.6) * 4, 5, pal::WOOD);
    p.line(x0, y0, x1, y1, 2.4, pal::INK);
    p.line(x0 + std::cos(a) * 6, y0 + std::sin(a) * 6, x0 + std::cos(a) * 7, y0 + std::sin(a) * 7, 3.4, pal::OCHRE);
    // serpentine and glowing match
    double bx = x1 - std::cos(a) * 2, by = y1 - std::sin(a) * 2;
    // The serpentine rises from 2 pixels before the breech, and the vermilion match dot sits at
    // its top.
    p.line(bx, by, bx - 1, by - 4, 1.2, pal::INK);
    rgb(p.cr, pal::VERM);
    cairo_arc(p.cr, bx - 1, by - 5, 1.4, 0, 2 * M_PI);
    cairo_fill(p.cr);
}

void land(Pen& p, uint32_t c) {
    // The outline is fixed in 32 x 32 coordinates; only the fill colour varies.
    p.poly({{4, 20}, {7, 13}, {12, 11}, {15, 7}, {21, 8}, {26, 12}, {28, 18}, {25, 24}, {18, 26}, {12, 24}, {7, 25}});
    p.fill_ink(c, 1.3);
}

void small_banner(Pen& p, double x, double y, double h, uint32_t cloth, int dir = 1) {
    // The pole rises h from (x, y). The cloth is 0.45h wide and 0.6h tall, starting 1 pixel below
    // the top, to the right of the pole when dir > 0 and to the left otherwise.
    p.line(x, y, x, y - h, 1.3);
    double w = h * 0.45;
    double x0 = dir > 0 ? x : x - w;
    cairo_rectangle(p.cr, x0, y - h + 1, w, h * 0.6);
    p.fill_ink(cloth, 1.0);
}

void formation(Pen& p, int a, int b, int c) {
    // three lanes, six places; the player's side stands on the right and faces left
    p.ink(0.7, pal::PAPER_DD);
    for (int lane = 0; lane < 3; ++lane) {
        cairo_move_to(p.cr, 3, 8 + lane * 8);
        cairo_line_to(p.cr, 29, 8 + lane * 8);
    }
    cairo_stroke(p.cr);
    // Lanes sit at y 8, 16 and 24, with each soldier box straddling its lane. Place p puts the box
    // at x = 3 + 4.6p: place 3 is 16.8 and place 5 is 26, reaching the right edge at 31.
    int pos[3] = {a, b, c};
    for (int lane = 0; lane < 3; ++lane) {
        double x = 3 + pos[lane] * 4.6;
        cairo_rectangle(p.cr, x, 5 + lane * 8, 5, 6);
        p.fill_ink(pal::VERM, 1.0);
    }
    // The arrow along the bottom points left, the way the player's side faces.
    p.arrow(12, 29, 4, 29, 1.3, pal::INK_SOFT, 4);
}

void pictogram(Pen& p, int n) {
    cairo_t* cr = p.cr;
    // Any number without its own case, not only 95, falls through to the default and draws the
    // fine-weather sun.
    switch (n) {
    case 0:  // gold coins
        koban(p, 11, 17, 1.0);
        koban(p, 20, 15, 1.0);
        // The bar under the coins is drawn last, so its outline sits over the lower coin edges.
        cairo_rectangle(cr, 5, 25, 22, 3);
        p.fill_ink(pal::VERM_D, 1.0);
        break;
    case 1:  // a foot soldier joins
        figure(cr, 14, 29, 22, pal::INK, 0, 1);
        p.line(24, 6, 24, 14, 2.4, pal::VERM);
        p.line(20, 10, 28, 10, 2.4, pal::VERM);
        break;
    case 2:
        musket(p, 4, 9, 20, 21);
        rgb(cr, pal::INK_GREY, 0.6);
        cairo_arc(cr, 5, 8, 2, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    case 3: {  // cart wheel crest
        p.ink(2.2);
        cairo_arc(cr, 16, 16, 11, 0, 2 * M_PI);
        cairo_stroke(cr);
        // There are eight spokes, 45 degrees apart, from radius 4 to radius 10, leaving room for
        // the hub and the rim.
        for (int k = 0; k < 8; ++k) {
            double a = k * M_PI / 4;
            p.line(16 + std::cos(a) * 4, 16 + std::sin(a) * 4, 16 + std::cos(a) * 10, 16 + std::sin(a) * 10, 1.6);
        }
        cairo_arc(cr, 16, 16, 3.5, 0, 2 * M_PI);
        p.fill_ink(pal::VERM, 1.2);
        break;
    }
    case 4:  // keep and mallet
        castle(cr, 13, 29, 0.42, pal::SNOW, pal::INDIGO, pal::STONE);
        p.line(20, 18, 28, 8, 2.2, pal::WOOD);
        // The mallet head is built in a frame turned by -0.85 radians about (27, 8). Restoring
        // before fill_ink keeps the rotated path while the outline is stroked unrotated.
        cairo_save(cr);
        cairo_translate(cr, 27, 8);
        cairo_rotate(cr, -0.85);
        cairo_rectangle(cr, -5, -3, 10, 6);
        cairo_restore(cr);
        p.fill_ink(pal::WOOD_D, 1.0);
        break;
    case 5:  // paddy with water channel and sprouts
        cairo_rectangle(cr, 3, 17, 26, 12);
        p.fill_ink(pal::SEA_L, 1.2);
        p.ink(1.1, pal::FOAM);
        // The three ripples are 8 pixels apart, each an S-curve from y 24 through 22 and 26.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 5 + i * 8, 24);
            cairo_curve_to(cr, 7 + i * 8, 22, 9 + i * 8, 26, 11 + i * 8, 24);
        }
        cairo_stroke(cr);
        // Four sprouts stand 6.5 pixels apart, at x 6, 12.5, 19 and 25.5, each a stem with two
        // leaves.
        for (int i = 0; i < 4; ++i) {
            double x = 6 + i * 6.5;
            p.line(x, 19, x, 10, 1.4, pal::GREEN_D);
            p.line(x, 13, x - 3, 9, 1.2, pal::GREEN);
            p.line(x, 12, x + 3, 8, 1.2, pal::GREEN);
        }
        break;
    case 6:  // market stall with awning
        p.poly({{3, 12}, {8, 5}, {24, 5}, {29, 12}});
        p.fill_ink(pal::VERM, 1.2);
        p.ink(1.4, pal::PAPER);
        // The paper stripes lean slightly inward because the top step is 6 and the bottom step
        // 6.5.
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(cr, 5 + i * 6, 6);
            cairo_line_to(cr, 4 + i * 6.5, 11);
        }
        cairo_stroke(cr);
        p.line(6, 12, 6, 28, 1.6);
        p.line(26, 12, 26, 28, 1.6);
        cairo_rectangle(cr, 4, 22, 24, 3);
        p.fill_ink(pal::WOOD, 1.0);
        p.ellipse(12, 18, 3.5, 4);
        p.fill_ink(pal::OCHRE, 1.0);
        p.ellipse(20, 18, 3.5, 4);
        p.fill_ink(pal::GREEN_L, 1.0);
        break;
    case 7:  // a rice bale carried off
        bale(p, 13, 20, 0.95);
        p.arrow(20, 12, 28, 4, 2.4, pal::VERM, 7);
        break;
    case 8:  // footprints walking on toward the next castle
        for (int k = 0; k < 4; ++k) {
            // Each print steps 6 pixels right and 6 pixels up. side alternates between -3 and +3,
            // so consecutive prints move to opposite sides of the diagonal, like left and right
            // feet.
            double x = 6 + k * 6, y = 26 - k * 6;
            double side = (k % 2) ? 3.0 : -3.0;
            double fx = x + side * 0.7, fy = y + side * 0.7;
            cairo_save(cr);
            cairo_translate(cr, fx, fy);
            // The rotation comes before the scale, so the 2.3 by 3.5 ellipse is tilted 45 degrees.
            // The toe dot sits 3.1 pixels up and right of each sole.
            cairo_rotate(cr, M_PI / 4);
            cairo_scale(cr, 2.3, 3.5);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            rgb(cr, pal::INK);
            cairo_fill(cr);
            cairo_arc(cr, fx + 3.1, fy - 3.1, 1.2, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        p.arrow(24, 9, 30, 3, 2.2, pal::VERM, 7);
        break;
    case 9: {  // throwing star
        cairo_save(cr);
        cairo_translate(cr, 16, 16);
        cairo_rotate(cr, 0.35);
        for (int k = 0; k < 4; ++k) {
            // The frame turns 90 degrees before each point, so the four points end up a quarter
            // turn apart from the 0.35 radian start. Their paths, together with the centre square,
            // are filled and outlined as one shape after restore.
            cairo_rotate(cr, M_PI / 2);
            cairo_move_to(cr, 0, -13);
            cairo_line_to(cr, 3.5, -3.5);
            cairo_line_to(cr, -3.5, -3.5);
            cairo_close_path(cr);
        }
        cairo_rectangle(cr, -4, -4, 8, 8);
        cairo_restore(cr);
        p.fill_ink(pal::STONE_D, 1.1);
        // The small paper disc is the hole through the centre.
        cairo_arc(cr, 16, 16, 2, 0, 2 * M_PI);
        rgb(cr, pal::PAPER);
        cairo_fill(cr);
        break;
    }
    case 10:  // linked crests
        p.ink(3.2, pal::VERM);
        cairo_arc(cr, 12, 16, 8, 0, 2 * M_PI);
        cairo_stroke(cr);
        p.ink(3.2, pal::GREEN);
        cairo_arc(cr, 20, 16, 8, 0, 2 * M_PI);
        cairo_stroke(cr);
        p.ink(3.2, pal::VERM);
        // Repainting this short arc of the left ring over the green ring makes the two rings look
        // interlinked.
        cairo_arc(cr, 12, 16, 8, -0.6, 0.6);
        cairo_stroke(cr);
        break;
    case 11:  // a general drawn over to our banner
        figure(cr, 21, 29, 20, pal::INK_SOFT, 1, -1);
        small_banner(p, 6, 29, 20, pal::VERM, 1);
        // The curved stroke and its small arrowhead lead from the general at the right to the
        // banner at the left.
        p.ink(2.0, pal::VERM);
        cairo_move_to(cr, 24, 8);
        cairo_curve_to(cr, 20, 2, 13, 3, 11, 8);
        cairo_stroke(cr);
        p.arrow(13, 5, 10, 10, 1.8, pal::VERM, 5);
        break;
    case 12:  // camp curtain with a crest
        cairo_rectangle(cr, 3, 7, 26, 18);
        p.fill_ink(pal::PAPER, 1.2);
        // The indigo bands are inset 0.6 from each side so the curtain's outline stays visible.
        fill_rect(cr, 3.6, 12, 24.8, 2.5, pal::INDIGO);
        fill_rect(cr, 3.6, 19, 24.8, 2.5, pal::INDIGO);
        cairo_arc(cr, 16, 16, 5, 0, 2 * M_PI);
        p.fill_ink(pal::PAPER, 1.0);
        cairo_arc(cr, 16, 16, 2, 0, 2 * M_PI);
        rgb(cr, pal::INK);
        cairo_fill(cr);
        p.line(3, 7, 3, 29, 1.6);
        p.line(29, 7, 29, 29, 1.6);
        break;
    case 13:  // plan of attack: arrows drawn on a map toward a castle
        // The map is filled first so that the river, the castle and the vermilion routes are drawn
        // on top of it.
        cairo_rectangle(cr, 4, 5, 24, 22);
        p.fill_ink(pal::SNOW, 1.1);
        p.ink(0.8, pal::GREEN_L);
        cairo_move_to(cr, 5, 20);
        cairo_curve_to(cr, 10, 17, 12, 25, 27, 21);
        cairo_stroke(cr);
        castle(cr, 21.5, 17, 0.22, pal::SNOW, pal::INDIGO, pal::STONE);
        p.ink(1.8, pal::VERM);
        cairo_move_to(cr, 7, 24);
        cairo_curve_to(cr, 8, 15, 11, 11, 14, 12.5);
        cairo_stroke(cr);
        p.arrow(12, 12, 16, 13.5, 1.6, pal::VERM, 5);
        p.ink(1.8, pal::VERM);
        cairo_move_to(cr, 8, 8);
        cairo_curve_to(cr, 12, 9, 14, 10, 15, 10);
        cairo_stroke(cr);
        break;
    case 14:  // an opened letter scroll with columns of writing
        cairo_rectangle(cr, 6, 9, 20, 14);
        p.fill_ink(pal::SNOW, 1.1);
        // The two rollers are drawn after the sheet so they cover its ends.
        for (double rx : {3.0, 26.0}) {
            cairo_rectangle(cr, rx, 7, 3, 18);
            p.fill_ink(pal::WOOD, 1.0);
        }
        // Columns run right to left at x 22, 17.8, 13.6 and 9.4. The third column has no lower
        // stroke, and the second and fourth lower strokes are 1.5 shorter.
        for (int i = 0; i < 4; ++i) {
            double x = 22 - i * 4.2;
            p.line(x, 12, x, 15.5, 1.4);
            if (i != 2) p.line(x, 17.5, x, 20 - (i % 2) * 1.5, 1.4);
        }
        cairo_rectangle(cr, 7.5, 17, 3, 3);
        rgb(cr, pal::VERM);
        cairo_fill(cr);
        break;
    case 15:  // sun setting behind the hills
        cairo_save(cr);
        // The clip keeps y < 21, so only the upper half of the sun, centred on y 21, shows above
        // the horizon. Restore drops the clip before the hills are drawn.
        cairo_rectangle(cr, 0, 0, 32, 21);
        cairo_clip(cr);
        cairo_arc(cr, 16, 21, 9, 0, 2 * M_PI);
        p.fill_ink(pal::VERM, 1.2);
        cairo_restore(cr);
        p.poly({{2, 27}, {9, 19}, {14, 23}, {20, 17}, {30, 27}});
        p.fill_ink(pal::INDIGO, 1.2);
        p.line(4, 9, 11, 9, 1.4, pal::INK_SOFT);
        p.line(21, 7, 28, 7, 1.4, pal::INK_SOFT);
        break;
    case 28:  // bound ledger with a seal
        cairo_rectangle(cr, 6, 4, 20, 25);
        p.fill_ink(pal::INDIGO, 1.2);
        cairo_rectangle(cr, 15, 7, 7, 15);
        p.fill_ink(pal::PAPER, 0.9);
        // Four short paper ticks, 6.5 pixels apart, mark the binding on the left edge.
        for (int i = 0; i < 4; ++i) p.line(6, 7 + i * 6.5, 9, 7 + i * 6.5, 1.2, pal::PAPER);
        cairo_rectangle(cr, 17, 22, 9, 7);
        p.fill_ink(pal::VERM, 1.0);
        break;
    case 32:  // allied land
        land(p, pal::GREEN_L);
        small_banner(p, 17, 21, 13, pal::GREEN);
        break;
    case 33:  // own land
        land(p, pal::VERM_L);
        small_banner(p, 17, 21, 13, pal::VERM);
        break;
    case 34:  // plum blossom
        p.line(4, 28, 14, 17, 2.0, pal::WOOD_D);
        p.line(14, 17, 26, 12, 1.6, pal::WOOD_D);
        // Five petals are 72 degrees apart, starting straight up, at radius 4 around (18, 12). k =
        // 0 centres a petal at (18, 8). Each petal is filled and outlined before the next, so
        // later petals overlap earlier ones.
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * M_PI / 5 - M_PI / 2;
            cairo_arc(cr, 18 + std::cos(a) * 4, 12 + std::sin(a) * 4, 3, 0, 2 * M_PI);
            p.fill_ink(0xF2B8C0, 0.8);
        }
        cairo_arc(cr, 18, 12, 1.8, 0, 2 * M_PI);
        rgb(cr, pal::GOLD);
        cairo_fill(cr);
        break;
    case 35:  // sun over the waves
        sun_disc(cr, 16, 11, 7, pal::VERM);
        wave_crest(cr, 2, 18, 0.45, pal::SEA, pal::FOAM);
        wave_crest(cr, 14, 19, 0.42, pal::SEA, pal::FOAM);
        fill_rect(cr, 2, 27, 28, 3, pal::SEA);
        break;
    case 36:
    case 37: {  // drum, sounding or silenced
        p.ellipse(13, 16, 9, 10);
        p.fill_ink(pal::WOOD, 1.2);
        p.ellipse(13, 16, 6, 7.5);
        p.fill_ink(pal::PAPER, 1.0);
        p.line(6, 28, 20, 28, 2, pal::WOOD_D);
        // The two sound arcs, at radius 6 and 10 around (20, 16), span plus or minus 0.7 radians
        // to the right of the drum. The silenced drum gets a slash instead.
        if (n == 36) {
            p.ink(1.6, pal::VERM);
            for (int k = 0; k < 2; ++k) {
                cairo_arc(cr, 20, 16, 6 + k * 4, -0.7, 0.7);
                cairo_stroke(cr);
            }
        } else {
            p.line(5, 6, 28, 27, 3, pal::VERM);
        }
        break;
    }
    case 38:  // crossed spears ringed by a turning arrow: the battle runs by itself
        p.line(10, 23, 22, 9, 2.0, pal::WOOD_D);
        p.line(10, 9, 22, 23, 2.0, pal::WOOD_D);
        rgb(cr, pal::STONE_D);
        // The spearheads are filled in stone grey at the upper ends of the two shafts.
        p.poly({{22, 9}, {24.5, 6}, {23.5, 10}});
        cairo_fill(cr);
        p.poly({{10, 9}, {7.5, 6}, {8.5, 10}});
        cairo_fill(cr);
        p.ink(2.4, pal::INDIGO);
        cairo_arc(cr, 16, 16, 12.5, M_PI * 0.75, M_PI * 2.25);
        cairo_stroke(cr);
        p.arrow(26.5, 22, 24, 26.5, 2.0, pal::INDIGO, 6);
        break;
    case 39:  // commander's baton with paper tassels
        p.line(8, 26, 20, 10, 2.4, pal::WOOD_D);
        p.ink(1.4, pal::INK_SOFT);
        // Six ink strands fan out 0.35 radians apart, and each end is pushed 8 pixels down so they
        // hang. The paper strands that follow are 0.12 radians further along and 1 pixel shorter,
        // giving each tassel two tones.
        for (int k = 0; k < 6; ++k) {
            double a = -1.6 + k * 0.35;
            cairo_move_to(cr, 20, 10);
            cairo_line_to(cr, 20 + std::cos(a) * 11, 10 + std::sin(a) * 11 + 8);
        }
        cairo_stroke(cr);
        p.ink(1.2, pal::PAPER_DD);
        for (int k = 0; k < 6; ++k) {
            double a = -1.6 + k * 0.35 + 0.12;
            cairo_move_to(cr, 20, 10);
            cairo_line_to(cr, 20 + std::cos(a) * 10, 10 + std::sin(a) * 10 + 8);
        }
        cairo_stroke(cr);
        break;
    case 40:  // the islands on an indigo sea
        cairo_rectangle(cr, 3, 3, 26, 26);
        p.fill_ink(pal::INDIGO, 1.0);
        // The islands are a thick paper stroke along two joined curves, with small ovals at its
        // ends.
        p.ink(3.2, pal::PAPER);
        cairo_move_to(cr, 6, 24);
        cairo_curve_to(cr, 11, 21, 14, 20, 18, 16);
        cairo_curve_to(cr, 21, 12, 23, 10, 25, 6);
        cairo_stroke(cr);
        p.ellipse(8.5, 26, 2.5, 1.8);
        rgb(cr, pal::PAPER);
        cairo_fill(cr);
        p.ellipse(25.5, 5, 2.5, 1.8);
        cairo_fill(cr);
        sun_disc(cr, 9, 9, 2.5, pal::VERM);
        break;
    case 41: {  // maple leaf
        cairo_save(cr);
        cairo_translate(cr, 16, 15);
        cairo_move_to(cr, 0, 12);
        // The five lobes spread 0.75 radians apart around straight up, and the middle one (k = 2)
        // is longest at radius 12. Before each lobe tip, the path dips to radius 4 at 0.25 radians
        // earlier, cutting the notches. The outline starts and ends at the stem below the centre.
        for (int k = 0; k < 5; ++k) {
            double a = -M_PI / 2 + (k - 2) * 0.75;
            double r = k == 2 ? 12 : 10;
            cairo_line_to(cr, std::cos(a - 0.25) * 4, std::sin(a - 0.25) * 4);
            cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
        }
        cairo_line_to(cr, std::cos(M_PI / 2 - 1.6) * 4, 3);
        cairo_close_path(cr);
        cairo_restore(cr);
        p.fill_ink(pal::VERM, 1.0);
        break;
    }
    // Each argument is the place of the soldier in lanes 0, 1 and 2.
    case 42: formation(p, 4, 4, 4); break;
    case 43: formation(p, 4, 3, 4); break;
    case 44: formation(p, 3, 4, 3); break;
    case 45: formation(p, 3, 4, 5); break;
    case 46: formation(p, 5, 4, 3); break;
    case 47: p.kanji("壱", 24, pal::INK); break;
    case 48: p.kanji("弐", 24, pal::INK); break;
    case 49: p.kanji("参", 24, pal::INK); break;
    case 50: p.kanji("別", 24, pal::VERM_D); break;
    case 51:  // keep behind a palisade
        castle(cr, 16, 24, 0.36, pal::SNOW, pal::INDIGO, pal::STONE);
        // There are seven pointed stakes, 4.2 pixels apart from x 3.5, each filled and outlined in
        // turn so neighbours overlap.
        for (int i = 0; i < 7; ++i) {
            double x = 3.5 + i * 4.2;
            p.poly({{x - 1.5, 29}, {x - 1.5, 22}, {x, 20}, {x + 1.5, 22}, {x + 1.5, 29}});
            p.fill_ink(pal::WOOD, 0.8);
        }
        break;
    case 52:  // turning back
        // The stroke goes right along y 9, round a semicircle of radius 7 to y 23, and back left.
        // The filled triangle at (4, 23) caps it as an arrowhead pointing left.
        p.ink(3.2, pal::INK);
        cairo_move_to(cr, 6, 9);
        cairo_line_to(cr, 19, 9);
        cairo_arc(cr, 19, 16, 7, -M_PI / 2, M_PI / 2);
        cairo_line_to(cr, 12, 23);
        cairo_stroke(cr);
        rgb(cr, pal::INK);
        p.poly({{4, 23}, {13, 17}, {13, 29}});
        cairo_fill(cr);
        break;
    case 53:  // crescent moon over the field
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, 32, 32);
        cairo_arc(cr, 20, 10, 8, 0, 2 * M_PI);
        // Under the even-odd rule, the clip is the whole square minus the disc at (20, 10).
        // Filling the larger disc at (15, 13) therefore leaves a crescent, and its outline is
        // clipped the same way.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        cairo_arc(cr, 15, 13, 9, 0, 2 * M_PI);
        p.fill_ink(pal::GOLD, 1.0);
        cairo_restore(cr);
        p.poly({{2, 28}, {10, 23}, {17, 26}, {23, 22}, {30, 28}});
        p.fill_ink(pal::GREEN_D, 1.0);
        break;
    case 54: p.arrow(28, 16, 4, 16, 5, pal::VERM, 13); break;
    case 55:  // spear thrust with a burst
        p.line(28, 22, 8, 12, 2.2, pal::WOOD_D);
        rgb(cr, pal::STONE_D);
        p.poly({{4, 10}, {10, 11}, {9, 14}});
        cairo_fill(cr);
        p.ink(1.6, pal::VERM);
        for (int k = 0; k < 6; ++k) {
            double a = k * M_PI / 3 + 0.3;
            cairo_move_to(cr, 6 + std::cos(a) * 3, 10 + std::sin(a) * 3);
            cairo_line_to(cr, 6 + std::cos(a) * 6, 10 + std::sin(a) * 6);
        }
        cairo_stroke(cr);
        break;
    case 56:  // musket firing to the left
        musket(p, 8, 16, 22, 20);
        p.ink(1.6, pal::VERM);
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, 6, 16 + k);
            cairo_line_to(cr, 2, 16 + k * 4);
        }
        cairo_stroke(cr);
        rgb(cr, pal::INK_GREY, 0.55);
        cairo_arc(cr, 6, 10, 3, 0, 2 * M_PI);
        cairo_arc(cr, 10, 7, 2.5, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    case 57: {  // horseman charging left
        cairo_save(cr);
        // The horse is drawn facing right in its own frame. The scale of -0.85 mirrors it, so user
        // x maps to 33 - 0.85x; for example, the body centre at x 18 lands at 17.7. Cairo reads
        // line widths in this frame at stroke time, so 2.4 strokes thinner here.
        cairo_translate(cr, 33, 2);
        cairo_scale(cr, -0.85, 0.95);
        rgb(cr, pal::WOOD);
        cairo_save(cr);
        cairo_translate(cr, 18, 17);
        cairo_scale(cr, 10, 5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        cairo_move_to(cr, 23, 15);
        cairo_line_to(cr, 29, 6);
        cairo_line_to(cr, 37, 9);
        cairo_line_to(cr, 36, 12);
        cairo_line_to(cr, 31, 11);
        cairo_line_to(cr, 28, 19);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, 2.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (auto l : {std::pair<double, double>{10, -5}, {14, -2}, {23, 4}, {26, 7}}) {
            cairo_move_to(cr, l.first, 20);
            cairo_line_to(cr, l.first + l.second, 28);
        }
        cairo_move_to(cr, 9, 15);
        cairo_curve_to(cr, 5, 15, 4, 19, 2, 22);
        cairo_stroke(cr);
        fill_rect(cr, 15, 5, 7, 8, pal::VERM_D);
        frame_line(cr, 15, 5, 7, 8, pal::INK, 1);
        rgb(cr, pal::INK);
        cairo_arc(cr, 18.5, 4, 3, M_PI, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.3);
        cairo_move_to(cr, 12, 12);
        cairo_line_to(cr, 38, 3);
        cairo_stroke(cr);
        cairo_restore(cr);
        // The speed lines are drawn after restore, in icon coordinates, behind the horse's right
        // side.
        p.line(26, 12, 31, 12, 1.2, pal::VERM);
        p.line(27, 16, 31, 16, 1.2, pal::VERM);
        break;
    }
    case 58: p.arrow(4, 16, 28, 16, 5, pal::INDIGO, 13); break;
    case 59:
        p.arrow(6, 11, 27, 11, 2.6, pal::VERM, 8);
        p.arrow(26, 21, 5, 21, 2.6, pal::INDIGO, 8);
        break;
    case 60:  // ladder against the wall
        p.poly({{14, 30}, {17, 6}, {30, 6}, {30, 30}});
        p.fill_ink(pal::STONE, 1.1);
        p.ink(0.6, pal::STONE_D);
        // The mortar lines are 5 pixels apart from y 10, starting at x 16 just inside the wall's
        // slanted edge.
        for (int y = 10; y < 30; y += 5) {
            cairo_move_to(cr, 16, y);
            cairo_line_to(cr, 30, y);
        }
        cairo_stroke(cr);
        p.line(4, 29, 16, 5, 1.6, pal::WOOD_D);
        p.line(9, 30, 21, 6, 1.6, pal::WOOD_D);
        // Rungs at t = 0.2, 0.4, 0.6 and 0.8 join matching points on the two rails.
        for (int k = 1; k < 5; ++k) {
            double t = k / 5.0;
            p.line(4 + 12 * t, 29 - 24 * t, 9 + 12 * t, 30 - 24 * t, 1.2, pal::WOOD_D);
        }
        break;
    case 61:  // ring round the castle
        castle(cr, 16, 22, 0.3, pal::SNOW, pal::INDIGO, pal::STONE);
        for (int k = 0; k < 10; ++k) {
            double a = k * 2 * M_PI / 10;
            // Ten squares are placed on an ellipse around (16, 17), 12.5 wide and 11 tall so the
            // ring fits in 32 pixels. The 1.8 offset centres each 3.6-pixel square on its point.
            cairo_rectangle(cr, 16 + std::cos(a) * 12.5 - 1.8, 17 + std::sin(a) * 11 - 1.8, 3.6, 3.6);
            p.fill_ink(pal::VERM, 0.7);
        }
        break;
    case 82:  // yes: vermilion circle
        p.ink(4, pal::VERM);
        cairo_arc(cr, 16, 16, 10, 0, 2 * M_PI);
        cairo_stroke(cr);
        break;
    case 83:  // no: ink cross
        p.line(7, 7, 25, 25, 4, pal::INK);
        p.line(25, 7, 7, 25, 4, pal::INK);
        break;
    case 88: {  // snow crystal
        p.ink(1.8, pal::INDIGO_L);
        // Three lines through the centre, 60 degrees apart, make six arms. Each arm gets two side
        // branches at radius 8, at plus and minus 0.8 radians.
        for (int k = 0; k < 3; ++k) {
            double a = k * M_PI / 3;
            cairo_move_to(cr, 16 - std::cos(a) * 12, 16 - std::sin(a) * 12);
            cairo_line_to(cr, 16 + std::cos(a) * 12, 16 + std::sin(a) * 12);
        }
        cairo_stroke(cr);
        for (int k = 0; k < 6; ++k) {
            double a = k * M_PI / 3;
            double x = 16 + std::cos(a) * 8, y = 16 + std::sin(a) * 8;
            p.line(x, y, x + std::cos(a + 0.8) * 3.5, y + std::sin(a + 0.8) * 3.5, 1.4, pal::INDIGO_L);
            p.line(x, y, x + std::cos(a - 0.8) * 3.5, y + std::sin(a - 0.8) * 3.5, 1.4, pal::INDIGO_L);
        }
        break;
    }
    case 89:  // rain from a cloud
        cloud_band(cr, 5, 7, 22, 8, pal::INK_GREY, 1.0);
        for (int k = 0; k < 5; ++k) p.line(8 + k * 4.5, 18, 6 + k * 4.5, 27, 1.4, pal::SEA);
        break;
    case 90:  // closed gate
        p.poly({{3, 10}, {16, 3}, {29, 10}});
        p.fill_ink(pal::INDIGO, 1.2);
        cairo_rectangle(cr, 6, 10, 20, 19);
        p.fill_ink(pal::WOOD, 1.2);
        p.line(16, 10, 16, 29, 1.4);
        // The studs form three rows at y 14, 19 and 24, with two studs on each door leaf.
        for (int y = 14; y < 28; y += 5)
            for (int x : {9, 13, 19, 23}) {
                cairo_arc(cr, x, y, 0.9, 0, 2 * M_PI);
                rgb(cr, pal::GOLD);
                cairo_fill(cr);
            }
        cairo_rectangle(cr, 11, 18, 10, 3);
        p.fill_ink(pal::INK_SOFT, 0.8);
        break;
    case 91:  // across the border to the next province
        p.poly({{2, 8}, {12, 5}, {15, 14}, {13, 26}, {3, 25}});
        p.fill_ink(pal::PAPER_D, 1.1);
        p.poly({{17, 5}, {29, 8}, {30, 25}, {19, 27}, {17, 15}});
        p.fill_ink(pal::GREEN_L, 1.1);
        p.arrow(6, 16, 27, 16, 2.6, pal::VERM, 8);
        break;
    case 92:  // small framed screen
        cairo_rectangle(cr, 7, 9, 18, 14);
        p.fill_ink(pal::SNOW, 1.4);
        fill_rect(cr, 7, 9, 18, 3.5, pal::INDIGO);
        frame_line(cr, 2.5, 4.5, 27, 23, pal::INK_GREY, 1);
        p.line(12, 28, 20, 28, 2, pal::INK_SOFT);
        break;
    case 93:  // screen drawn out to the corners
        cairo_rectangle(cr, 3, 5, 26, 20);
        p.fill_ink(pal::SNOW, 1.6);
        p.arrow(12, 13, 6, 8, 1.6, pal::VERM, 4.5);
        p.arrow(20, 13, 26, 8, 1.6, pal::VERM, 4.5);
        p.arrow(12, 17, 6, 22, 1.6, pal::VERM, 4.5);
        p.arrow(20, 17, 26, 22, 1.6, pal::VERM, 4.5);
        p.line(12, 28, 20, 28, 2, pal::INK_SOFT);
        break;
    case 94:  // fog over the hills
        p.poly({{2, 24}, {10, 12}, {16, 18}, {22, 10}, {30, 24}});
        p.fill_ink(pal::GREEN_L, 1.0);
        // The three fog bands are 6 pixels apart, alternating between x 3 and x 8.
        for (int k = 0; k < 3; ++k) cloud_band(cr, 3 + (k % 2) * 5, 9 + k * 6, 22, 4, pal::SNOW, 0.9);
        break;
    default:  // 95: fine weather
        sun_disc(cr, 16, 16, 7, pal::VERM);
        p.ink(1.8, pal::OCHRE);
        // Eight rays, 45 degrees apart, run from radius 10 to 13.5, clear of the disc of radius 7.
        for (int k = 0; k < 8; ++k) {
            double a = k * M_PI / 4;
            cairo_move_to(cr, 16 + std::cos(a) * 10, 16 + std::sin(a) * 10);
            cairo_line_to(cr, 16 + std::cos(a) * 13.5, 16 + std::sin(a) * 13.5);
        }
        cairo_stroke(cr);
        break;
    }
}

void face(cairo_t* cr, bool pressed, bool dimmed) {
    // Dimmed takes precedence over pressed for every colour.
    uint32_t top = dimmed ? 0xCFC9BA : pressed ? 0xF1D48E : 0xF6EED8;
    uint32_t bottom = dimmed ? 0xB9B2A2 : pressed ? 0xDDA95A : 0xE2D5B2;
    vgradient(cr, 0, 0, 32, 32, top, bottom);
    uint32_t light = dimmed ? 0xE4E0D6 : 0xFFFBEF, dark = dimmed ? 0x8C8678 : pressed ? pal::VERM_D : 0x8E7B55;
    // Pressed swaps the bevel, making the top-left edges dark and the bottom-right edges light, so
    // the face reads as sunken. The vermilion frame then sits just inside.
    fill_rect(cr, 0, 0, 32, 1, pressed ? dark : light);
    fill_rect(cr, 0, 0, 1, 32, pressed ? dark : light);
    fill_rect(cr, 0, 31, 32, 1, pressed ? light : dark);
    fill_rect(cr, 31, 0, 1, 32, pressed ? light : dark);
    if (pressed) frame_line(cr, 1, 1, 30, 30, pal::VERM, 1);
}

// Grey and fade a pictogram drawn on its own transparent canvas.
void fade(Canvas& c) {
    // Flushing before touching the pixels directly, and marking the surface dirty afterwards,
    // keeps cairo's view of the surface in step with the edited bytes.
    cairo_surface_flush(c.surface);
    unsigned char* data = cairo_image_surface_get_data(c.surface);
    int stride = cairo_image_surface_get_stride(c.surface);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // Each pixel is read as one 32-bit word, with alpha in the top byte.
            uint32_t& v = *reinterpret_cast<uint32_t*>(data + size_t(y) * stride + size_t(x) * 4);
            uint32_t a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
            uint32_t l = (r * 30 + g * 59 + b * 11) / 100;  // premultiplied luminance
            // towards a mid grey, at 55% strength
            uint32_t target = a * 0x78 / 255;
            uint32_t out = (l + target) / 2;
            a = a * 60 / 100;
            out = out * 60 / 100;
            v = (a << 24) | (out << 16) | (out << 8) | out;
        }
    cairo_surface_mark_dirty(c.surface);
}

Image icon_image(const IconInfo& info, bool pressed) {
    bool dimmed = info.style == ICON_DIMMED;
    // The pictogram is drawn on its own transparent canvas, so fade greys only the picture and
    // never the button face.
    Canvas pic(32, 32);
    Pen pen{pic.cr};
    pictogram(pen, info.base);
    if (dimmed) fade(pic);
    Canvas c(32, 32);
    face(c.cr, pressed && !dimmed, dimmed);
    double off = pressed ? 1 : 0;
    // When pressed, the pictogram shifts one pixel down and right. The fill rectangle from 1 to 31
    // keeps it off the one-pixel bevel.
    cairo_set_source_surface(c.cr, pic.surface, off, off);
    cairo_rectangle(c.cr, 1, 1, 30, 30);
    cairo_fill(c.cr);
    if (pressed && dimmed) frame_line(c.cr, 1, 1, 30, 30, pal::VERM_D, 1);
    return image_opaque(c);
}

}  // namespace

Image sheet_icon_chr(bool pressed) {
    // The sheet is 16 columns by 6 rows of 32-pixel cells. For example, number 47 goes to column
    // 15, row 2, at (480, 64).
    Image sheet(512, 192);
    for (const IconInfo& info : ICONS) blit(sheet, icon_image(info, pressed), (info.number % 16) * 32, (info.number / 16) * 32);
    return sheet;
}

}  // namespace art
