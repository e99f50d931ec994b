// Province maps: where each castle box and route label lies on its province's map
// (s__pos21.bin) and the map pictures themselves (map/<name>_A.BMP, map1/<name>.BMP).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/maps/castles.h"
#include "tools/maps/image.h"
#include "tools/maps/national.h"

namespace maps {

// The province map area of the command screens: left of column 45, from row 12 (y 48) down
// to the command bar (y 360).
constexpr int MAP_W = 360, MAP_H = 312;
constexpr int BOX = 48;                     // castle box
constexpr int LABEL_LONG = 64, LABEL_SHORT = 16;

struct CastleSpot {
    uint16_t siro;
    int x, y;
    uint16_t link[5];
};

struct LabelSpot {
    uint16_t key;        // the castle beyond the border
    int x, y;
    bool vertical;
    std::vector<uint16_t> from;  // castles of this map whose roads end here (at most 5)
};

// How national-map pixels are shown on one province map: map = (national - origin) * scale + offset.
struct View {
    double scale = 1, nx0 = 0, ny0 = 0, ox = 0, oy = 0;
    double map_x(double nx) const { return (nx - nx0) * scale + ox; }
    double map_y(double ny) const { return (ny - ny0) * scale + oy; }
    double nat_x(double mx) const { return (mx - ox) / scale + nx0; }
    double nat_y(double my) const { return (my - oy) / scale + ny0; }
};

// What each pixel of a province map shows: 0 sea, 1 another province, 2 this province.
using ViewMask = std::vector<uint8_t>;  // MAP_W * MAP_H, row-major

struct Layout {
    View view;
    ViewMask mask;
    std::vector<CastleSpot> castles;
    std::vector<LabelSpot> labels;
};

struct Layouts {
    Layout kuni[KUNI_COUNT];
};

ViewMask view_mask(const National& nat, const View& view, int kuni);

bool layouts_build(const Provinces& prov, const National& nat, const Castles& castles, Layouts& out,
                   std::string& err);

// s__pos21.bin: 67 blocks of 16 castle entries (26 bytes) and 16 label entries (28 bytes).
constexpr int POS_BLOCK = 864;
std::vector<uint8_t> pos_encode(const Layouts& lay);

// The weather of a picture: the normal map, or the map1 picture of a season with the
// province's event mark 5 — heavy snow in the regions it falls in (東北, 北陸, and 甲信 where
// it cannot strike but snow suits the mountains), a typhoon elsewhere.
enum Weather { FAIR = 0, SNOW = 1, TYPHOON = 2 };
Weather storm_weather(int region);

Image province_picture(const Provinces& prov, const National& nat, const Castles& castles, const Layouts& lay,
                       int kuni, Weather weather);

}  // namespace maps

namespace maps {

// For review only: what the game draws over a province map (castle boxes with their names,
// route labels "至<province>"), painted onto a copy of the picture.
Image province_preview(const Image& picture, const Provinces& prov, const Castles& castles, const Layout& layout);

}  // namespace maps
