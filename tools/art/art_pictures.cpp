// The pictures of the BMP folder: the title behind the slot list, one illustration per seasonal
// event, the three endings and the two siege titles, as flat woodblock-style scenes. Event
// pictures carry their title in a paper cartouche, the way prints of the period label themselves.
#include "tools/art/art_draw.h"
#include "tools/art/art_sheets.h"

#include <cmath>
#include <string>

namespace art {

namespace {

// Vertical paper cartouche with a brush title, its top-right corner at (right, top).
void cartouche(cairo_t* cr, double right, double top, const char* title, int chars, double px = 14) {
    // Each character takes px + 1 rows, with a 4-pixel margin on each side. Example: 3 characters
    // at 14 px give a 22 by 53 box, which spans x 252..274 when right is W - 6.
    double w = px + 8, h = chars * (px + 1) + 8;
    fill_rect(cr, right - w, top, w, h, pal::PAPER);
    frame_line(cr, right - w, top, w, h, pal::INK, 1);
    frame_line(cr, right - w + 2, top + 2, w - 4, h - 4, pal::VERM, 0.8);
    for (int k = 0; k < chars; ++k) {
        // one character at a time, outlined in its own ink so the brush strokes carry at 14 px
        const char* p = title;
        // Steps exactly 3 bytes per character, so every character of title must be a 3-byte UTF-8
        // sequence, and chars must not exceed the characters in title.
        for (int skip = 0; skip < k; ++skip) p += 3;
        std::string ch(p, 3);
        // The x argument is the column's centre; each character sits px + 1 below the one before
        // it, starting 3 pixels under the top.
        text_outlined(cr, ch.c_str(), FONT_BRUSH, px, right - w / 2, top + 3 + k * (px + 1), pal::INK, pal::INK, 0.7, 0.5);
    }
}

// Paper margin with a double ink rule: the frame every event picture shares.
void print_border(cairo_t* cr, double w, double h) {
    // Outer 2-pixel ink rule on the canvas edge, then a 1-pixel line inset by 2 pixels inside it.
    frame_line(cr, 0, 0, w, h, pal::INK, 2);
    frame_line(cr, 2, 2, w - 4, h - 4, pal::PAPER_DD, 1);
}

void sky(cairo_t* cr, double w, double h, uint32_t top, uint32_t bottom) { vgradient(cr, 0, 0, w, h, top, bottom); }

// Houses stand 30*s apart, each 24*s wide. Each one rotates by tilt radians about its bottom
// centre (hx + 12*s, base), with the sign flipping by parity so that neighbours lean opposite
// ways. save and restore keep each rotation local to its house.
void village(cairo_t* cr, double x, double base, int n, double s, uint32_t roof, uint32_t wall, double tilt = 0) {
    for (int i = 0; i < n; ++i) {
        cairo_save(cr);
        double hx = x + i * 30 * s;
        cairo_translate(cr, hx + 12 * s, base);
        cairo_rotate(cr, tilt * ((i % 2) ? 1 : -1));
        house_roof(cr, -12 * s, 0, 24 * s, 18 * s, roof, wall);
        cairo_restore(cr);
    }
}

// x advances by h*0.32 plus r.uni() times h*0.15. Each figure's foot is raised by r.uni() times 4,
// and its height is h times 0.85 plus r.uni() times 0.2. The seed fixes this sequence, so every
// call site passes its own.
void crowd(cairo_t* cr, double x0, double x1, double foot, double h, uint32_t c, int kind, int dir, uint32_t seed) {
    Rng r(seed);
    for (double x = x0; x < x1; x += h * 0.32 + r.uni() * h * 0.15)
        figure(cr, x, foot - r.uni() * 4, h * (0.85 + r.uni() * 0.2), c, kind, dir);
}

// The pole is stroked from foot up by h. The cloth, 0.45h wide and 0.5h tall, hangs to the right
// of it from 2 pixels below the top. A null mark draws no text; otherwise the mark is placed at x
// + 1 + h*0.225, the middle of the cloth.
void straw_banner(cairo_t* cr, double x, double foot, double h, uint32_t cloth, const char* mark) {
    rgb(cr, pal::WOOD_D);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, x, foot);
    cairo_line_to(cr, x, foot - h);
    cairo_stroke(cr);
    fill_rect(cr, x + 1, foot - h + 2, h * 0.45, h * 0.5, cloth);
    frame_line(cr, x + 1, foot - h + 2, h * 0.45, h * 0.5, pal::INK_SOFT, 0.8);
    if (mark) text(cr, mark, FONT_BRUSH, h * 0.3, x + 1 + h * 0.225, foot - h + 2 + h * 0.08, pal::INK, 0.5);
}

// Declared ahead so that the envoy scene (case 13) can use the ox cart defined further down.
void ox_cart(cairo_t* cr);

// k picks the scene, and the default branch takes 18 and any other value. Every scene paints back
// to front on a 280 by 96 canvas, then shares the border and the opaque conversion after the
// switch.
Image event_picture(int k) {
    const double W = 280, H = 96;
    Canvas c(280, 96);
    cairo_t* cr = c.cr;
    switch (k) {
    case 0: {  // earthquake
        sky(cr, W, H, 0xB9A98A, 0xE3D6B8);
        ridge(cr, 0, W, 44, 18, H, mix(pal::STONE, pal::PAPER, 0.3), 11);
        fill_rect(cr, 0, 62, W, 34, 0x9C8460);
        village(cr, 24, 68, 7, 1.0, pal::INDIGO, pal::PAPER_D, 0.22);
        // a house thrown down: its roof on the ground
        cairo_move_to(cr, 214, 74);
        cairo_line_to(cr, 226, 64);
        cairo_line_to(cr, 252, 70);
        cairo_line_to(cr, 244, 80);
        cairo_close_path(cr);
        rgb(cr, pal::INDIGO);
        cairo_fill_preserve(cr);
        rgb(cr, pal::INK);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        // the ground split open
        rgb(cr, pal::INK);
        // The crack's upper edge runs along xs/ys raised by 2, and its lower edge comes back
        // shifted 3 right and 2 + (i % 3) down, so it is 4..6 pixels thick. Example: i = 0 gives
        // (22, 78) above and (25, 82) below.
        cairo_move_to(cr, 0, 84);
        double xs[] = {22, 40, 58, 80, 96, 118, 140, 158, 182, 204, 230, 252, 280};
        double ys[] = {80, 88, 82, 90, 84, 92, 86, 93, 85, 91, 84, 89, 83};
        for (int i = 0; i < 13; ++i) cairo_line_to(cr, xs[i], ys[i] - 2);
        for (int i = 12; i >= 0; --i) cairo_line_to(cr, xs[i] + 3, ys[i] + 2 + (i % 3));
        cairo_line_to(cr, 0, 88);
        cairo_close_path(cr);
        cairo_fill(cr);
        // shaking strokes beside the houses and dust thrown up
        cairo_set_line_width(cr, 1);
        // Pairs of strokes at x - 3 and x - 6 for x = 22 + 30i; the village's houses start at 24 +
        // 30i, so the pairs fall just left of each house. All the strokes join one path that is
        // stroked once. The inner k hides the scene index only inside this loop.
        for (int i = 0; i < 7; ++i) {
            double x = 22 + i * 30;
            for (int k = 0; k < 2; ++k) {
                cairo_move_to(cr, x - 3 - k * 3, 52);
                cairo_line_to(cr, x - 3 - k * 3, 62);
            }
        }
        cairo_stroke(cr);
        smoke(cr, 120, 72, 40, 30, 3, 0xB0A080);
        smoke(cr, 220, 76, 30, 24, 4, 0xB0A080);
        cartouche(cr, W - 6, 6, "大地震", 3);
        break;
    }
    case 1: {  // forest fire
        sky(cr, W, H, 0x5A1E14, 0xC8642A);
        ridge(cr, 0, W, 60, 40, H, 0x2A2418, 21);
        // Sixteen pines 17 pixels apart from x = 8, with bases stepping 88, 84, 80 by i % 3.
        for (int i = 0; i < 16; ++i) pine(cr, 8 + i * 17, 88 - (i % 3) * 4, 0.9, 0x1E2614);
        flames(cr, 80, 80, 90, 50, 22);
        flames(cr, 170, 84, 80, 42, 23);
        smoke(cr, 110, 40, 60, 40, 24, 0x3A3030);
        cartouche(cr, W - 6, 6, "山火事", 3);
        break;
    }
    case 2: {  // heavy rain and flood
        sky(cr, W, H, 0x4A525A, 0x7A8488);
        ridge(cr, 0, W, 50, 20, H, 0x3E4A44, 31);
        fill_rect(cr, 0, 64, W, 32, 0x5A7286);
        seigaiha(cr, 0, 74, W, 22, 7, 0x4A6478, 0x8AA4B4);
        village(cr, 40, 72, 4, 0.9, 0x2E3440, 0xA89E88, 0.05);
        rain(cr, 0, 0, W, H, 32, 0xDDE6EE, 0.7, 420);
        cartouche(cr, W - 6, 6, "大雨", 2);
        break;
    }
    case 3: {  // drought
        sky(cr, W, H, 0xE8B860, 0xF2DEA0);
        sun_disc(cr, 60, 26, 18, 0xE05A28);
        fill_rect(cr, 0, 56, W, 40, 0xC0955A);
        rgb(cr, 0x7A5630);
        cairo_set_line_width(cr, 1.1);
        // A local Rng with its own seed for the drought cracks.
        Rng r(41);
        // Sixty two-segment cracks start in the ground band at y 60..94, all stroked together at
        // the end.
        for (int i = 0; i < 60; ++i) {
            double x = r.uni() * W, y = 60 + r.uni() * 34;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + r.range(-8, 8), y + r.range(2, 6));
            cairo_line_to(cr, x + r.range(-10, 10), y + r.range(4, 9));
        }
        cairo_stroke(cr);
        // Seven stalks 16 pixels apart from x = 120, each curling right from y 70; every stalk
        // sets its colour and width and is stroked on its own.
        for (int i = 0; i < 7; ++i) {
            double x = 120 + i * 16;
            rgb(cr, 0x8A6A3A);
            cairo_set_line_width(cr, 1.2);
            cairo_move_to(cr, x, 70);
            cairo_curve_to(cr, x, 62, x + 4, 58, x + 8, 60);
            cairo_stroke(cr);
        }
        cartouche(cr, W - 6, 6, "旱魃", 2);
        break;
    }
    case 4: {  // heavy snow
        sky(cr, W, H, 0x8A96A4, 0xC8D0D8);
        ridge(cr, 0, W, 46, 26, H, 0xE8ECEE, 51);
        ridge(cr, 0, W, 66, 14, H, 0xF4F6F6, 52);
        village(cr, 50, 84, 5, 1.0, 0xF2F4F4, 0x6A5A48, 0);
        for (int i = 0; i < 5; ++i) fill_rect(cr, 50 + i * 30, 66, 24, 3, pal::SNOW);
        snowfall(cr, 0, 0, W, H, 53, 260);
        cartouche(cr, W - 6, 6, "大雪", 2);
        break;
    }
    case 5: {  // bad harvest
        sky(cr, W, H, 0x8A8478, 0xB4AC9C);
        rice_field(cr, 0, 52, W, 44, 0x8A7A56, 0x5A4A30, false);
        rgb(cr, 0x4E4030);
        cairo_set_line_width(cr, 1.2);
        // Twenty-four stalks 11.5 pixels apart, each bending over from y 90 toward y 74.
        for (int i = 0; i < 24; ++i) {
            double x = 6 + i * 11.5;
            cairo_move_to(cr, x, 90);
            cairo_curve_to(cr, x, 76, x + 3, 70, x + 9, 74);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 3; ++i) {  // crows
            // Each bird is two curves meeting at (x, y), 40 pixels apart, with y alternating 22
            // and 30.
            double x = 70 + i * 40, y = 22 + (i % 2) * 8;
            rgb(cr, pal::INK);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, x - 7, y - 3);
            cairo_curve_to(cr, x - 3, y - 5, x - 1, y - 1, x, y);
            cairo_curve_to(cr, x + 1, y - 1, x + 3, y - 5, x + 7, y - 3);
            cairo_stroke(cr);
        }
        cartouche(cr, W - 6, 6, "凶作", 2);
        break;
    }
    case 6: {  // good harvest
        sky(cr, W, H, 0x9CC0D8, 0xE4E8D8);
        sun_disc(cr, 40, 22, 12, pal::VERM);
        rice_field(cr, 0, 48, W, 48, 0xD4A848, 0x9A7420, true);
        // Bales form a triangle: row i holds i + 1 bales centred on x = 190 and stands at y = 86 -
        // (2 - i)*12. Row 0 is the single bale at (190, 62), and row 2 has x 170, 190, 210 at y
        // 86.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j <= i; ++j) {
                double x = 170 + (j - i / 2.0) * 20 + 20, y = 86 - (2 - i) * 12;
                // The ellipse path is built under a 10 by 6 scale and then restored, so the stroke
                // is drawn 1 pixel wide instead of being scaled too.
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, 10, 6);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
                rgb(cr, pal::OCHRE_L);
                cairo_fill_preserve(cr);
                rgb(cr, pal::INK);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
        figure(cr, 100, 88, 26, pal::INDIGO_D, 2, 1);
        figure(cr, 124, 90, 24, pal::INDIGO_D, 2, -1);
        cartouche(cr, W - 6, 6, "豊作", 2);
        break;
    }
    case 7: {  // epidemic
        sky(cr, W, H, 0x2A1E34, 0x5A4A62);
        village(cr, 20, 84, 8, 1.0, 0x1E1826, 0x6A5E64, 0);
        // Seven translucent bands 42 pixels apart, with y stepping 24, 36, 48 by i % 3.
        for (int i = 0; i < 7; ++i) cloud_band(cr, i * 42 - 10, 24 + (i % 3) * 12, 70, 12, 0x9A7AAE, 0.35);
        rgb(cr, 0xB8A0D0, 0.6);
        cairo_set_line_width(cr, 1.4);
        // Five pale S-curves 45 pixels apart, each rising from y 60 to y 28.
        for (int i = 0; i < 5; ++i) {
            double x = 40 + i * 45;
            cairo_move_to(cr, x, 60);
            cairo_curve_to(cr, x + 10, 50, x - 10, 40, x + 4, 28);
            cairo_stroke(cr);
        }
        cartouche(cr, W - 6, 6, "疫病", 2);
        break;
    }
    case 8: {  // famine
        sky(cr, W, H, 0x9A9488, 0xC4BCAA);
        fill_rect(cr, 0, 58, W, 38, 0x8A7858);
        house_roof(cr, 170, 66, 60, 40, 0x5A5040, 0x8A806C);
        // Four kneeling figures 30 pixels apart from x = 40, on the ground line y 84.
        for (int i = 0; i < 4; ++i) kneeling(cr, 40 + i * 30, 84, 22, 0x4A4036, 0x6A5E4E, 1, 0);
        // With y pointing down, an arc from 0 to pi is the lower half of a 16 by 6 ellipse at
        // (160, 86), filled in dark wood.
        cairo_save(cr);
        cairo_translate(cr, 160, 86);
        cairo_scale(cr, 8, 3);
        cairo_arc(cr, 0, 0, 1, 0, M_PI);
        cairo_restore(cr);
        rgb(cr, pal::WOOD_D);
        cairo_fill(cr);
        cartouche(cr, W - 6, 6, "飢饉", 2);
        break;
    }
    case 9: {  // peasant uprising
        sky(cr, W, H, 0x6A2A1A, 0xC87048);
        ridge(cr, 0, W, 56, 16, H, 0x3A2A1E, 91);
        straw_banner(cr, 60, 90, 50, 0xC8B070, nullptr);
        straw_banner(cr, 170, 90, 46, 0xC8B070, nullptr);
        crowd(cr, 10, 250, 94, 30, pal::INK, 2, 1, 92);
        rgb(cr, pal::INK);
        cairo_set_line_width(cr, 1.2);
        for (int i = 0; i < 8; ++i) {  // bamboo spears
            double x = 20 + i * 30;
            cairo_move_to(cr, x, 90);
            cairo_line_to(cr, x + 10, 36);
        }
        cairo_stroke(cr);
        cartouche(cr, W - 6, 6, "一揆", 2);
        break;
    }
    case 10: {  // religious uprising
        sky(cr, W, H, 0x4A3A2A, 0xA88A5A);
        house_roof(cr, 150, 60, 120, 44, 0x2E2A26, 0x8A7A60);
        straw_banner(cr, 40, 92, 64, pal::PAPER, nullptr);
        text_column(cr, "南無阿弥陀仏", FONT_BRUSH, 5.5, 47, 32, 5.2, pal::INK);
        crowd(cr, 8, 240, 94, 28, 0x2A2420, 4, 1, 101);
        // Four characters make the box 4*15 + 8 = 68 pixels tall.
        cartouche(cr, W - 6, 6, "一向一揆", 4);
        break;
    }
    case 11: {  // mine
        sky(cr, W, H, 0x8AA0B0, 0xD0D8D8);
        ridge(cr, 0, W, 30, 40, H, 0x6A5E48, 111, 1.4);
        // The mine mouth is an upright rectangle 110..140 whose top is a curve arching up to y 48.
        cairo_move_to(cr, 110, 90);
        cairo_line_to(cr, 110, 58);
        cairo_curve_to(cr, 110, 48, 140, 48, 140, 58);
        cairo_line_to(cr, 140, 90);
        cairo_close_path(cr);
        rgb(cr, pal::INK);
        cairo_fill(cr);
        // Timber posts flank the mouth, with a darker lintel across their tops.
        fill_rect(cr, 106, 54, 4, 36, pal::WOOD);
        fill_rect(cr, 140, 54, 4, 36, pal::WOOD);
        fill_rect(cr, 104, 52, 42, 5, pal::WOOD_D);
        // Eighteen gold dots right of the entrance, in x 150..210 and y 78..92.
        Rng r(112);
        for (int i = 0; i < 18; ++i) {
            double x = 150 + r.uni() * 60, y = 78 + r.uni() * 14;
            rgb(cr, pal::GOLD);
            cairo_arc(cr, x, y, r.range(1.5, 3), 0, 2 * M_PI);
            cairo_fill(cr);
        }
        figure(cr, 80, 92, 26, pal::INK, 2, 1);
        cartouche(cr, W - 6, 6, "鉱山", 2);
        break;
    }
    case 12: {  // foreign ship
        sky(cr, W, H, 0xA8C4D8, 0xE8ECE4);
        seigaiha(cr, 0, 62, W, 34, 8, pal::SEA, pal::SEA_L);
        carrack(cr, 120, 70, 0.85);
        ridge(cr, 210, W, 64, 10, 66, pal::GREEN_D, 121);
        cartouche(cr, W - 6, 6, "南蛮船", 3);
        break;
    }
    case 13: {  // court envoy
        sky(cr, W, H, 0xE8D8A8, 0xF4ECD4);
        for (int i = 0; i < 3; ++i) cloud_band(cr, 20 + i * 80, 10 + (i % 2) * 10, 90, 10, pal::GOLD, 0.55);
        fill_rect(cr, 0, 70, W, 26, 0xE8E2D0);
        house_roof(cr, 160, 70, 100, 40, 0x3A4A3A, pal::VERM);
        // ox_cart draws in the envoy scene's coordinates, so it is mapped by x' = -10 + 0.46x and
        // y' = -25 + 0.46y. The cart's 132..238 lands at about 51..99, and the wheel bottom at y
        // 252 lands near 91, close to the figures' foot line of 90.
        cairo_save(cr);
        cairo_translate(cr, -10, -25);
        cairo_scale(cr, 0.46, 0.46);
        ox_cart(cr);
        cairo_restore(cr);
        // Two courtiers facing left toward the cart, the first in purple.
        figure(cr, 110, 90, 30, pal::PURPLE, 3, -1);
        figure(cr, 132, 90, 28, pal::INK, 3, -1);
        cartouche(cr, W - 6, 6, "勅使", 2);
        break;
    }
    case 14: {  // submission
        sky(cr, W, H, 0xE0D4B8, 0xEDE4CC);
        // A paper band at y 20..60 with indigo stripes at y 30 and y 44 and a ringed disc at (140,
        // 40).
        fill_rect(cr, 0, 20, W, 40, pal::PAPER);
        for (int i = 0; i < 2; ++i) fill_rect(cr, 0, 30 + i * 14, W, 4, pal::INDIGO);
        cairo_arc(cr, 140, 40, 10, 0, 2 * M_PI);
        rgb(cr, pal::PAPER);
        cairo_fill_preserve(cr);
        rgb(cr, pal::INK);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        fill_rect(cr, 0, 60, W, 36, 0xCDBE9A);
        figure(cr, 200, 92, 40, pal::INK, 1, -1);
        kneeling(cr, 110, 92, 30, pal::INDIGO_D, pal::INDIGO, 1, 0);
        kneeling(cr, 70, 92, 26, pal::INK_SOFT, pal::STONE_D, 1, 0);
        cartouche(cr, W - 6, 6, "臣従", 2);
        break;
    }
    case 15: {  // castle building
        sky(cr, W, H, 0xB8CCD8, 0xE8E8DC);
        // The castle stands at x 140, and the scaffold drawn next stands in front of it.
        castle(cr, 140, 84, 1.0, pal::SNOW, pal::INDIGO, pal::STONE);
        rgb(cr, pal::WOOD);
        cairo_set_line_width(cr, 1.2);
        // Five poles 20 pixels apart from x = 100 up to y 30, crossed by four ledgers at y 80, 66,
        // 52, 38, all stroked in one pass.
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, 100 + i * 20, 84);
            cairo_line_to(cr, 100 + i * 20, 30);
        }
        for (int j = 0; j < 4; ++j) {
            cairo_move_to(cr, 96, 80 - j * 14);
            cairo_line_to(cr, 184, 80 - j * 14);
        }
        cairo_stroke(cr);
        fill_rect(cr, 0, 84, W, 12, 0xA8946C);
        for (int i = 0; i < 3; ++i) figure(cr, 30 + i * 20, 94, 22, pal::INK, 2, 1);
        // A stone block at the workers' feet.
        fill_rect(cr, 34, 80, 24, 8, pal::STONE);
        cartouche(cr, W - 6, 6, "築城", 2);
        break;
    }
    case 16: {  // rebellion
        sky(cr, W, H, 0x1A1420, 0x4A2418);
        castle(cr, 170, 84, 0.9, 0x8A8070, 0x1E1A24, pal::STONE_D);
        flames(cr, 170, 60, 60, 34, 161);
        smoke(cr, 180, 36, 40, 30, 162, 0x2A2226);
        fill_rect(cr, 0, 84, W, 12, 0x2A1E16);
        // Four banners 22 pixels apart from x = 20, in front of the crowd marching toward the
        // burning castle.
        for (int i = 0; i < 4; ++i) banner(cr, 20 + i * 22, 94, 40, pal::VERM_D, pal::INK, 1);
        crowd(cr, 14, 110, 95, 24, pal::INK, 0, 1, 163);
        cartouche(cr, W - 6, 6, "謀反", 2);
        break;
    }
    case 17: {  // succession
        sky(cr, W, H, 0xC8A860, 0xE2C888);
        // Six screens 46 pixels apart, alternating plain gold and gold mixed 0.4 toward light
        // ochre.
        for (int i = 0; i < 6; ++i) fill_rect(cr, i * 46 + 2, 4, 44, 56, mix(pal::GOLD, pal::OCHRE_L, (i % 2) * 0.4));
        pine(cr, 60, 58, 1.3, pal::GREEN_D);
        fill_rect(cr, 0, 60, W, 36, 0xB8A870);
        rgb(cr, 0x8A7A4A);
        cairo_set_line_width(cr, 1);
        // Floor seams every 40 pixels across the lower band.
        for (int x = 0; x < W; x += 40) {
            cairo_move_to(cr, x, 60);
            cairo_line_to(cr, x, 96);
        }
        cairo_stroke(cr);
        // sword on its stand
        fill_rect(cr, 170, 66, 40, 4, pal::INK);
        fill_rect(cr, 174, 70, 3, 10, pal::INK);
        fill_rect(cr, 203, 70, 3, 10, pal::INK);
        rgb(cr, pal::INK);
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, 168, 64);
        cairo_curve_to(cr, 180, 60, 200, 60, 214, 63);
        cairo_stroke(cr);
        kneeling(cr, 110, 92, 32, pal::INK, pal::INDIGO, 1, 0);
        cartouche(cr, W - 6, 6, "家督", 2);
        break;
    }
    default: {  // 18: an alliance concluded
        sky(cr, W, H, 0xE4D6B2, 0xF0E6CC);
        fill_rect(cr, 0, 60, W, 36, 0xCDBE9A);
        banner(cr, 40, 92, 70, pal::VERM, pal::PAPER, 1);
        banner(cr, 240, 92, 70, pal::GREEN, pal::PAPER, -1);
        kneeling(cr, 100, 90, 30, pal::INK, pal::VERM_D, 1, 0);
        kneeling(cr, 180, 90, 30, pal::INK, pal::GREEN_D, -1, 0);
        // sake cups on a tray between them
        fill_rect(cr, 128, 82, 24, 6, pal::VERM_D);
        fill_rect(cr, 131, 77, 7, 5, pal::VERM);
        fill_rect(cr, 142, 77, 7, 5, pal::VERM);
        // The right edge is 138 rather than the usual W - 6, so the 22-pixel box spans x 116..138,
        // between the two kneeling figures at 100 and 180.
        cartouche(cr, 138, 6, "同盟", 2);
        break;
    }
    }
    // Drawn after the switch so that the frame lies over every scene.
    print_border(cr, W, H);
    // The default under is white, so any pixel left transparent becomes white.
    return image_opaque(c);
}

Image title_logo() {
    // Draws, in order, the gradient sky, a two-disc moon, ridges, the mountain, the castle and
    // waves, then the shading band and the text last so that they sit on top.
    Canvas c(640, 400);
    cairo_t* cr = c.cr;
    vgradient(cr, 0, 0, 640, 400, 0x0E1628, 0x1E3050);
    sun_disc(cr, 566, 62, 32, 0xE8D8A8);
    sun_disc(cr, 566, 62, 27, 0xF2E6BE);
    ridge(cr, 0, 640, 250, 70, 400, 0x1A2A44, 1001);
    mount_fuji(cr, 430, 262, 300, 120, 0x22365A, 0xC8D0DC);
    ridge(cr, 0, 640, 290, 40, 400, 0x15223A, 1002);
    castle(cr, 130, 288, 1.4, 0x8A96A8, 0x0E1628, 0x4A5468);
    seigaiha(cr, 0, 318, 640, 82, 14, 0x13213A, 0x2A4068);
    // a dark band to keep the slot list legible over the picture
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 112, 0, 340);
    cairo_pattern_add_color_stop_rgba(shade, 0.0, 0.02, 0.03, 0.055, 0.0);
    cairo_pattern_add_color_stop_rgba(shade, 0.08, 0.02, 0.03, 0.055, 0.6);
    cairo_pattern_add_color_stop_rgba(shade, 0.92, 0.02, 0.03, 0.055, 0.6);
    cairo_pattern_add_color_stop_rgba(shade, 1.0, 0.02, 0.03, 0.055, 0.0);
    cairo_set_source(cr, shade);
    cairo_rectangle(cr, 0, 112, 640, 228);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    text_outlined(cr, "列島平定", FONT_BRUSH, 84, 320, 6, pal::PAPER, pal::INK, 5, 0.5);
    text(cr, "V E L T R A N", FONT_MINCHO, 16, 320, 100, pal::GOLD, 0.5);
    // A small vermilion square with a character in paper colour sits beside the title.
    fill_rect(cr, 470, 26, 28, 28, pal::VERM);
    text(cr, "平", FONT_KOUZAN_T, 20, 484, 28, pal::PAPER, 0.5);
    return image_opaque(c);
}

// An ox cart of the court (ox to the left), in the frame of the envoy scene: cart 132..238 wide,
// wheels on y 252.
void ox_cart(cairo_t* cr) {
    // The cart body, its roof beam, and four lighter panels 20 pixels apart across the body.
    fill_rect(cr, 140, 168, 90, 56, 0x2A2A3A);
    fill_rect(cr, 132, 160, 106, 10, 0x1E1E2A);
    for (int i = 0; i < 4; ++i) fill_rect(cr, 148 + i * 20, 176, 12, 40, 0x6A5A8A);
    rgb(cr, pal::INK);
    cairo_set_line_width(cr, 3);
    // The wheel rim is centred at (186, 232) with radius 20, so its bottom is at y 252.
    cairo_arc(cr, 186, 232, 20, 0, 2 * M_PI);
    cairo_stroke(cr);
    // Eight spokes at 45-degree steps (k*pi/4) join one path, which is stroked thinner than the
    // 3-pixel rim.
    for (int k = 0; k < 8; ++k) {
        cairo_move_to(cr, 186, 232);
        cairo_line_to(cr, 186 + std::cos(k * M_PI / 4) * 20, 232 + std::sin(k * M_PI / 4) * 20);
    }
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // the ox drawing the cart, and its shafts
    rgb(cr, pal::INK);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 140, 214);
    cairo_line_to(cr, 96, 214);
    cairo_stroke(cr);
    rgb(cr, 0x3A3028);
    cairo_save(cr);
    // The ox's body is an ellipse 48 by 22 centred at (100, 222), built under a scale and restored
    // before the fill.
    cairo_translate(cr, 100, 222);
    cairo_scale(cr, 24, 11);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 80, 216);  // head lowered toward the left
    cairo_line_to(cr, 66, 222);
    cairo_line_to(cr, 64, 232);
    cairo_line_to(cr, 72, 234);
    cairo_line_to(cr, 84, 228);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 4);
    // Legs run from y 228 down to y 248; the two front legs (x below 100) splay 2 pixels left and
    // the back two 2 pixels right.
    for (double lx : {84.0, 92.0, 110.0, 118.0}) {
        cairo_move_to(cr, lx, 228);
        cairo_line_to(cr, lx + (lx < 100 ? -2 : 2), 248);
    }
    cairo_stroke(cr);
    rgb(cr, pal::PAPER);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 70, 221);  // horns
    cairo_curve_to(cr, 66, 214, 70, 210, 74, 212);
    cairo_stroke(cr);
}

// The court's envoy arrives: one 640 x 360 scene cut into three strips.
Image court_envoy() {
    // The scene is 640 by 360 so that pictures_all can cut it into three 120-pixel strips at y 0,
    // 120 and 240.
    Canvas c(640, 360);
    cairo_t* cr = c.cr;
    washi(cr, 0, 0, 640, 360, 0xE8DCC0, 2001);
    for (int i = 0; i < 5; ++i) cloud_band(cr, -40 + i * 150, 10 + (i % 2) * 30, 170, 22, pal::GOLD, 0.75);
    // palace gate and walls
    fill_rect(cr, 0, 130, 640, 14, pal::PAPER);
    fill_rect(cr, 0, 126, 640, 6, 0x4A4A40);
    house_roof(cr, 250, 150, 140, 70, 0x3A4232, pal::VERM);
    pine(cr, 70, 150, 3.2, pal::GREEN_D);
    pine(cr, 560, 150, 2.6, pal::GREEN_D);
    // gravel courtyard
    fill_rect(cr, 0, 150, 640, 210, 0xE6E0D0);
    rgb(cr, 0xC8C0AC);
    cairo_set_line_width(cr, 1);
    // Wavy rake lines every 8 pixels from y 160, sampled every 20 pixels with a 2-pixel sine
    // swing.
    for (int y = 160; y < 360; y += 8) {
        cairo_move_to(cr, 0, y);
        for (int x = 0; x <= 640; x += 20) cairo_line_to(cr, x, y + std::sin(x * 0.05) * 2);
    }
    cairo_stroke(cr);
    // the procession: ox cart with courtiers
    ox_cart(cr);
    // Six courtiers 34 pixels apart from x = 270 face left toward the cart, the first in purple.
    for (int i = 0; i < 6; ++i) figure(cr, 270 + i * 34, 250, 62, i == 0 ? pal::PURPLE : 0x2E3A5A, 3, -1);
    // retainers kneeling in rows in the foreground
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 9; ++i) kneeling(cr, 60 + i * 66 + row * 30, 300 + row * 44, 34, pal::INK, row ? pal::INDIGO : pal::STONE_D, 1, 0);
    // Five characters at 18 px make a 26 by 103 box hanging from (630, 10).
    cartouche(cr, 630, 10, "朝廷の使者", 5, 18);
    return image_opaque(c);
}

// The appointment hall: gold screens and blinds above, the lord before the court below.
Image hall_upper() {
    Canvas c(640, 200);
    cairo_t* cr = c.cr;
    // Eight 80-pixel panels, each with a vertical gold gradient, a half-transparent 20-pixel grid
    // and a darker 1.5-pixel seam on its left edge.
    for (int i = 0; i < 8; ++i) {
        vgradient(cr, i * 80, 0, 80, 200, pal::GOLD, mix(pal::GOLD, pal::OCHRE, 0.5));
        rgb(cr, 0x9A7A2A, 0.5);
        cairo_set_line_width(cr, 1);
        for (int y = 0; y < 200; y += 20) {
            cairo_move_to(cr, i * 80, y);
            cairo_line_to(cr, i * 80 + 80, y);
        }
        for (int x = 0; x < 80; x += 20) {
            cairo_move_to(cr, i * 80 + x, 0);
            cairo_line_to(cr, i * 80 + x, 200);
        }
        cairo_stroke(cr);
        fill_rect(cr, i * 80, 0, 1.5, 200, 0x7A5A20);
    }
    pine(cr, 70, 190, 5.0, pal::GREEN_D);
    pine(cr, 580, 190, 4.4, pal::GREEN_D);
    cloud_band(cr, 180, 150, 280, 24, pal::PAPER, 0.5);
    // bamboo blind along the top
    fill_rect(cr, 0, 0, 640, 22, 0xB89A5A);
    rgb(cr, 0x8A6A30);
    cairo_set_line_width(cr, 1);
    for (int y = 2; y < 22; y += 3) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 640, y);
    }
    cairo_stroke(cr);
    fill_rect(cr, 0, 20, 640, 4, pal::VERM_D);
    for (int x = 60; x < 640; x += 130) fill_rect(cr, x, 22, 6, 14, pal::VERM);
    return image_opaque(c);
}

Image hall_lower() {
    Canvas c(640, 200);
    cairo_t* cr = c.cr;
    // Mat seams lean 40 pixels left from top to bottom every 90 pixels, with two level seams at y
    // 60 and y 140.
    fill_rect(cr, 0, 0, 640, 200, 0xC8B47A);
    rgb(cr, 0x8A7440);
    cairo_set_line_width(cr, 1.5);
    for (int x = 0; x <= 640; x += 90) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x - 40, 200);
    }
    cairo_move_to(cr, 0, 60);
    cairo_line_to(cr, 640, 60);
    cairo_move_to(cr, 0, 140);
    cairo_line_to(cr, 640, 140);
    cairo_stroke(cr);
    fill_rect(cr, 0, 0, 640, 8, pal::INK_SOFT);
    // raised dais of the court on the right
    fill_rect(cr, 430, 8, 210, 118, 0x5A3A1E);
    fill_rect(cr, 430, 118, 210, 8, 0x3A2410);
    fill_rect(cr, 436, 14, 198, 100, 0xD8C48A);
    kneeling(cr, 560, 112, 92, pal::PURPLE, pal::VERM, -1, 3);
    // the letter of appointment held out toward the lord
    fill_rect(cr, 496, 66, 26, 8, pal::PAPER);
    frame_line(cr, 496, 66, 26, 8, pal::INK_SOFT, 1);
    // the lord kneels before the court, his retainers behind him
    kneeling(cr, 330, 150, 90, pal::INK, pal::INDIGO, 1, 0);
    for (int i = 0; i < 3; ++i) kneeling(cr, 90 + i * 70, 185, 60, pal::INK_SOFT, pal::STONE_D, 1, 0);
    return image_opaque(c);
}

// The victory panorama, 1248 x 200: morning sea, the fleet, the mountain and the coast.
Image sea_panorama() {
    // Twice 624 pixels wide, so pictures_all can split it into two equal halves.
    Canvas c(1248, 200);
    cairo_t* cr = c.cr;
    vgradient(cr, 0, 0, 1248, 120, 0xE8C890, 0xC8D8E0);
    sun_disc(cr, 180, 70, 30, pal::VERM);
    for (int i = 0; i < 8; ++i) cloud_band(cr, i * 160 + 20, 20 + (i % 3) * 16, 120, 10, pal::GOLD, 0.5);
    ridge(cr, 0, 1248, 118, 22, 200, 0x7A8CA0, 3001);
    mount_fuji(cr, 760, 122, 420, 100, 0x4A6488, pal::SNOW);
    ridge(cr, 0, 1248, 126, 10, 200, 0x5A7090, 3002);
    seigaiha(cr, 0, 122, 1248, 78, 11, pal::SEA, pal::SEA_L);
    // Twelve boats: x = 300 + 70i + (i % 3)*14, y = 150 + (i % 4)*9, scale 0.8 or 1.0 by parity;
    // those with i % 3 equal to 0 get the light vermilion sail.
    for (int i = 0; i < 12; ++i) sailboat(cr, 300 + i * 70 + (i % 3) * 14, 150 + (i % 4) * 9, 0.8 + (i % 2) * 0.2, i % 3 ? pal::PAPER : pal::VERM_L);
    // Nine wave crests 140 pixels apart, with y alternating 168 and 176.
    for (int i = 0; i < 9; ++i) wave_crest(cr, 40 + i * 140, 168 + (i % 2) * 8, 0.9, pal::SEA, pal::FOAM);
    // pine-clad shore at both ends
    ridge(cr, 0, 160, 150, 30, 200, pal::GREEN_D, 3003);
    for (int i = 0; i < 5; ++i) pine(cr, 10 + i * 28, 160 - (i % 2) * 10, 1.8, pal::GREEN_D);
    ridge(cr, 1090, 1248, 146, 34, 200, pal::GREEN_D, 3004);
    castle(cr, 1180, 140, 1.1, pal::SNOW, pal::INDIGO, pal::STONE);
    for (int i = 0; i < 4; ++i) pine(cr, 1100 + i * 40, 176, 1.6, 0x2E4020);
    return image_opaque(c);
}

Image finis_seal() {
    Canvas c(128, 128);
    cairo_t* cr = c.cr;
    washi(cr, 0, 0, 128, 128, pal::PAPER, 4001);
    rgb(cr, pal::INK, 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Three arcs with widths 7, 5 and 3, centres shifting right by 1 pixel and radii shrinking by
    // 2, run from about -1.3 to 4.6 radians, leaving a gap at the top right.
    for (int k = 0; k < 3; ++k) {  // the brush circle, laid in three passes of varying width
        cairo_set_line_width(cr, 7 - k * 2);
        cairo_arc(cr, 64 + k, 64, 50 - k * 2, -1.3 + k * 0.1, 4.6);
        cairo_stroke(cr);
    }
    text(cr, "完", FONT_BRUSH, 62, 64, 26, pal::INK, 0.5);
    // A vermilion seal square with a paper-coloured character in the lower-right corner.
    fill_rect(cr, 96, 98, 20, 20, pal::VERM);
    text(cr, "平", FONT_KOUZAN_T, 14, 106, 100, pal::PAPER, 0.5);
    frame_line(cr, 0, 0, 128, 128, pal::INK_SOFT, 2);
    return image_opaque(c);
}

// The house destroyed: the keep burning at night, then the deserted field.
Image fall_upper() {
    Canvas c(640, 200);
    cairo_t* cr = c.cr;
    vgradient(cr, 0, 0, 640, 200, 0x12080C, 0x6A2012);
    ridge(cr, 0, 640, 170, 40, 200, 0x1A0E0C, 5001);
    castle(cr, 320, 196, 2.2, 0x4A3A34, 0x140C10, 0x3A302A);
    // Three fires over and beside the keep, with smoke above them.
    flames(cr, 320, 120, 140, 90, 5002);
    flames(cr, 250, 180, 80, 50, 5003);
    flames(cr, 400, 176, 90, 56, 5004);
    smoke(cr, 330, 60, 120, 70, 5005, 0x2A1A1A);
    // Sixty sparks, each with its own alpha, size and place taken from the seeded Rng.
    Rng r(5006);
    for (int i = 0; i < 60; ++i) {
        rgb(cr, pal::FIRE, r.range(0.4, 0.9));
        cairo_arc(cr, r.uni() * 640, r.uni() * 180, r.range(0.6, 1.6), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    return image_opaque(c);
}

Image fall_lower() {
    Canvas c(640, 200);
    cairo_t* cr = c.cr;
    vgradient(cr, 0, 0, 640, 200, 0x4A2418, 0x1E1410);
    smoke(cr, 120, 90, 90, 90, 5102, 0x2A1E1A);
    smoke(cr, 470, 80, 80, 80, 5103, 0x2A1E1A);
    ridge(cr, 0, 640, 120, 14, 200, 0x2A1C14, 5104);
    // The spears and then the banners both draw from this one r in sequence, so changing the spear
    // loop also changes every banner.
    Rng r(5101);
    rgb(cr, 0x5A4636);
    cairo_set_line_width(cr, 1.6);
    // Sixteen spears about 40 pixels apart, rooted at y 150..190 and tipped up to 30 pixels
    // sideways, stroked as one path.
    for (int i = 0; i < 16; ++i) {  // broken spears stuck in the ground
        double x = 10 + i * 40 + r.range(-8, 8), y = 150 + r.uni() * 40;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + r.range(-30, 30), y - r.range(20, 50));
    }
    cairo_stroke(cr);
    // Each banner rotates by a about its foot at y 196, so it leans or lies on the ground,
    // alternating vermilion and grey.
    for (int i = 0; i < 7; ++i) {  // torn banners, leaning and fallen
        double x = 40 + i * 90 + r.range(-10, 10), a = r.range(-0.8, 0.8);
        cairo_save(cr);
        cairo_translate(cr, x, 196);
        cairo_rotate(cr, a);
        banner(cr, 0, 0, 70 + r.range(-15, 15), i % 2 ? pal::VERM_D : 0x8A8070, pal::INK, 1);
        cairo_restore(cr);
    }
    // a crow on a broken stake
    fill_rect(cr, 540, 118, 4, 78, pal::INK);
    rgb(cr, pal::INK);
    cairo_move_to(cr, 530, 116);  // body and tail
    cairo_curve_to(cr, 536, 104, 552, 102, 556, 110);
    cairo_line_to(cr, 566, 118);
    cairo_line_to(cr, 552, 118);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, 532, 106, 5, 0, 2 * M_PI);  // head and beak
    cairo_fill(cr);
    cairo_move_to(cr, 528, 104);
    cairo_line_to(cr, 520, 108);
    cairo_line_to(cr, 528, 109);
    cairo_fill(cr);
    sun_disc(cr, 90, 40, 14, 0xC8A070);  // a dim moon through the smoke
    return image_opaque(c);
}

Image siege_title(bool attack) {
    Canvas c(272, 120);
    cairo_t* cr = c.cr;
    // attack draws the besiegers' view: a warm sky, the castle, a row of vermilion banners and a
    // crowd. The defence view is a night sky with a manned outer wall and indigo banners.
    if (attack) {
        vgradient(cr, 0, 0, 272, 120, 0xE0B878, 0xF0DCB0);
        ridge(cr, 0, 272, 80, 20, 120, 0x9A8A60, 6001);
        castle(cr, 200, 100, 1.2, pal::SNOW, pal::INDIGO, pal::STONE);
        for (int i = 0; i < 7; ++i) banner(cr, 14 + i * 18, 118, 44 + (i % 2) * 8, pal::VERM, pal::PAPER, 1);
        crowd(cr, 10, 140, 119, 22, pal::INK, 0, 1, 6002);
    } else {
        vgradient(cr, 0, 0, 272, 120, 0x14203A, 0x3A4A6A);
        sun_disc(cr, 230, 26, 14, 0xE8E0C0);
        castle(cr, 200, 112, 1.35, 0xB8C0CC, 0x101828, 0x5A6070);
        // The wall's top has 6-pixel merlons every 10 pixels, drawn at y 98.
        fill_rect(cr, 0, 100, 272, 20, 0x3A3E48);  // the outer wall manned all along
        for (int x = 0; x < 272; x += 10) fill_rect(cr, x, 98, 6, 3, 0x2A2E38);
        for (int i = 0; i < 10; ++i) banner(cr, 12 + i * 26, 116, 30, pal::INDIGO_L, pal::PAPER, 1);
    }
    // The title is vermilion for the attack and paper colour for the defence, with the same ink
    // outline and position.
    text_outlined(cr, attack ? "攻城戦" : "篭城戦", FONT_BRUSH, 44, 8, 6, attack ? pal::VERM : pal::PAPER, pal::INK, 4, 0);
    frame_line(cr, 0, 0, 272, 120, pal::INK, 2);
    return image_opaque(c);
}

}  // namespace

// Returns the pictures in file order: logo, the 19 event pictures, then the ending pictures and
// the two siege titles. Each name is used as the file name, with ".BMP" added.
std::vector<Picture> pictures_all(const Image& endmak) {
    std::vector<Picture> out;
    out.push_back({"logo", title_logo()});
    // k runs 0..18 inclusive; "%02d" gives evpic00 to evpic18, which fits easily in 16 bytes.
    for (int k = 0; k <= 18; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "evpic%02d", k);
        out.push_back({name, event_picture(k)});
    }
    // One scene cut into three 640 by 120 strips, stacked top to bottom as endcti1..3.
    Image envoy = court_envoy();
    out.push_back({"endcti1", crop(envoy, 0, 0, 640, 120)});
    out.push_back({"endcti2", crop(envoy, 0, 120, 640, 120)});
    out.push_back({"endcti3", crop(envoy, 0, 240, 640, 120)});
    Image upper = hall_upper();
    // The upper hall is kept twice: endtkb1m unchanged, and endtkb1 with endmak's scroll drawn
    // onto a copy at (144, 24).
    Image opened = upper;
    scroll_banner_onto(opened, endmak, 144, 24);
    out.push_back({"endtkb1m", upper});
    out.push_back({"endtkb1", opened});
    out.push_back({"endtkb2", hall_lower()});
    Image sea = sea_panorama();
    // endsea is the panorama's left half, 0..623.
    out.push_back({"endsea", crop(sea, 0, 0, 624, 200)});
    // endsea2 stacks the left half over the right half (624..1247) in one 640 by 400 image.
    Image halves(640, 400);
    blit(halves, crop(sea, 0, 0, 624, 200), 0, 0);
    blit(halves, crop(sea, 624, 0, 624, 200), 0, 200);
    // columns 624..639 are never scrolled into view; carry each half's edge on
    blit(halves, crop(sea, 608, 0, 16, 200), 624, 0);
    blit(halves, crop(sea, 1232, 0, 16, 200), 624, 200);
    out.push_back({"endsea2", halves});
    out.push_back({"endchr", finis_seal()});
    out.push_back({"endmbo1", fall_upper()});
    out.push_back({"endmbo2", fall_lower()});
    // These two names are UTF-8 strings and become the file names as they are.
    out.push_back({"攻城戦", siege_title(true)});
    out.push_back({"篭城戦", siege_title(false)});
    return out;
}

}  // namespace art
