// The Cairo side shared by the picture generators: the palette of the game's look (washi
// paper, sumi ink, indigo sea, muted greens and ochres, vermilion), the brush font families,
// a canvas, colour and fill helpers, and the bridges between canvases, Images and PNG.
#pragma once
#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/image.h"

namespace common {

namespace pal {
constexpr uint32_t PAPER = 0xEFE4C8, PAPER_D = 0xDCCDA6, PAPER_DD = 0xB9A57A;
constexpr uint32_t INK = 0x1B1714, INK_SOFT = 0x3D352D, INK_GREY = 0x6A6158;
constexpr uint32_t INDIGO = 0x23395D, INDIGO_D = 0x131F35, INDIGO_L = 0x4A6A96;
constexpr uint32_t SEA = 0x2C4E7E, SEA_L = 0x6F96BE, FOAM = 0xE8EEF0;
constexpr uint32_t GREEN = 0x5F7A3C, GREEN_D = 0x3B5024, GREEN_L = 0x93A865;
constexpr uint32_t OCHRE = 0xB7862F, OCHRE_L = 0xDDB862, GOLD = 0xD2A93E;
constexpr uint32_t VERM = 0xC8402A, VERM_D = 0x8C2A18, VERM_L = 0xE07A5A;
constexpr uint32_t WOOD = 0x7A5230, WOOD_D = 0x4B311B, STONE = 0x8E877A, STONE_D = 0x5E584E;
constexpr uint32_t SKY = 0xC9D6DC, SNOW = 0xF6F6F2, PURPLE = 0x5B3A6E, FIRE = 0xF0A030;
}  // namespace pal

// Font families (Debian packages).
extern const char* const FONT_BRUSH;     // brush kaisho
extern const char* const FONT_GYOUSHO;   // brush running hand
extern const char* const FONT_KOUZAN_T;  // brush with a scholar's hand
extern const char* const FONT_SOSEKI;    // soft brush
extern const char* const FONT_MINCHO;    // formal text

// At the end of a run: hands back Pango's default font map.
void fonts_release();

// A Cairo image surface (ARGB32) with its context, freed together.
struct Canvas {
    int w, h;
    cairo_surface_t* surface;
    cairo_t* cr;
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    uint32_t* row(int y);  // premultiplied ARGB
    uint32_t pixel(int x, int y);
};

// t = 0 gives a, t = 1 gives b; each channel rounded from the blend.
uint32_t mix(uint32_t a, uint32_t b, double t);
void rgb(cairo_t* cr, uint32_t c, double alpha = 1.0);
void fill_rect(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double alpha = 1.0);
// A colour stop of a gradient pattern.
void gradient_stop(cairo_pattern_t* p, double at, uint32_t c, double alpha = 1.0);
void vgradient(cairo_t* cr, double x, double y, double w, double h, uint32_t top, uint32_t bottom,
               double a_top = 1.0, double a_bottom = 1.0);

// The characters of a UTF-8 string, one string each.
std::vector<std::string> utf8_chars(const char* s);

// An Image as a Cairo surface (the caller destroys it).
cairo_surface_t* surface_from_image(const Image& img);
// The picture as a PNG file (contact sheets for review); parent directories made as needed.
bool png_write(const std::string& path, const Image& img);

}  // namespace common
