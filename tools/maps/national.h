// The national map: province shapes grown from the piece rectangles, the pixel map of
// provinces (zen.bin), the background picture and the nine colour-variant piece sheets.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/maps/image.h"
#include "tools/maps/provinces.h"

namespace maps {

constexpr int NAT_W = 640, NAT_H = 240;
constexpr uint8_t SEA = 255;

struct National {
    uint8_t kuni[NAT_H][NAT_W];   // province under each pixel, SEA where none
    float height[NAT_H][NAT_W];   // relief 0..1 on land (0 at the coast), for shading
    uint8_t detail[NAT_H][NAT_W]; // 1 where a small mountain mark is inked on the land
};

// Grows the shapes. Deterministic.
void national_build(const Provinces& prov, National& out);

// zen.bin: 153600 bytes, column by column, the piece number per pixel, 255 for sea.
std::vector<uint8_t> zen_encode(const National& nat);

// Colours of the map (shared with the province maps).
struct Palette {
    uint32_t sea_deep, sea, sea_shallow, wave, coast_ink, border_ink, land, land_dark, paper;
};
const Palette& palette();

// The national map picture (640 x 240): sea, plain land, borders, cartographic detail.
Image national_picture(const National& nat);
// One colour variant sheet (v = 0..8): every piece at its sheet rectangle, key grey outside.
Image variant_sheet(const National& nat, int v);
constexpr int SHEET_W = 630, SHEET_H = 220;
// The colour pair of each variant.
extern const int variant_pair[9][2];
// The colour of land pixel (x, y) of province k painted in variant v (what the sheet holds).
uint32_t piece_pixel(const National& nat, int v, int x, int y);

}  // namespace maps
