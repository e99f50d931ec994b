// kivra_mapgen: writes the national map, its province pieces and pixel map, the province
// maps and their castle and route-label positions into the game directory.
//   kivra_mapgen --provinces data/provinces.tsv --castles data/castles.tsv --out GAME_DIR
//                [--sheet contact.png]
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tools/common/draw.h"
#include "tools/common/files.h"
#include "tools/maps/contact.h"
#include "tools/maps/national.h"
#include "tools/maps/province_maps.h"

using namespace maps;
using common::write_file;

int main(int argc, char** argv) {
    std::string prov_path, castles_path, out, sheet;
    // Options are read in flag/value pairs. A final flag with no value is skipped because i + 1
    // must stay below argc, and an unknown flag exits with 2.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--provinces")) prov_path = argv[i + 1];
        else if (!std::strcmp(argv[i], "--castles")) castles_path = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--sheet")) sheet = argv[i + 1];
        else { std::fprintf(stderr, "kivra_mapgen: unknown option %s\n", argv[i]); return 2; }
    }
    if (prov_path.empty() || castles_path.empty() || out.empty()) {
        std::fprintf(stderr, "usage: kivra_mapgen --provinces TSV --castles TSV --out DIR [--sheet PNG]\n");
        return 2;
    }
    Provinces prov;
    std::string err;
    if (!provinces_load(prov_path, prov, err)) { std::fprintf(stderr, "kivra_mapgen: %s\n", err.c_str()); return 1; }
    Castles castles;
    // Castles are checked against the provinces' neighbour lists, so provinces must load first.
    if (!castles_load(castles_path, prov, castles, err)) { std::fprintf(stderr, "kivra_mapgen: %s\n", err.c_str()); return 1; }

    // National holds three 640 x 240 arrays, 921600 bytes in all, so it lives on the heap rather
    // than the stack.
    auto nat = std::make_unique<National>();
    national_build(prov, *nat);
    bool ok = write_file(out + "/zen.bin", zen_encode(*nat));
    // Nine variant sheets are written, v = 0..8, as kuni_z00.bmp to kuni_z08.bmp.
    for (int v = 0; v < 9; ++v) {
        char name[64];
        std::snprintf(name, sizeof name, "/zMap/kuni_z%02d.bmp", v);
        // The write comes before && ok, so every file is still attempted after an earlier failure,
        // and ok records whether any failed.
        ok = write_file(out + name, bmp24_encode(variant_sheet(*nat, v))) && ok;
    }
    Image picture = national_picture(*nat);
    ok = write_file(out + "/BMP/\xE5\x85\xA8\xE5\x9B\xBD\xE5\x9C\xB0\xE5\x9B\xB3.BMP", bmp24_encode(picture)) && ok;  // 全国地図

    auto layouts = std::make_unique<Layouts>();
    // Layouts need the finished national map and the castles. A failure here exits before the
    // remaining files are written, but the files already written stay.
    if (!layouts_build(prov, *nat, castles, *layouts, err)) {
        std::fprintf(stderr, "kivra_mapgen: %s\n", err.c_str());
        return 1;
    }
    ok = write_file(out + "/s__pos21.bin", pos_encode(*layouts)) && ok;
    std::vector<Image> shown;
    // Each province gets a fair-weather picture under map/ with an _A suffix and a picture in its
    // region's storm weather under map1/.
    for (int k = 0; k < KUNI_COUNT; ++k) {
        Image normal = province_picture(prov, *nat, castles, *layouts, k, FAIR);
        Image storm = province_picture(prov, *nat, castles, *layouts, k, storm_weather(prov.region[k]));
        std::string name = name_compact(prov.name[k]);
        ok = write_file(out + "/map/" + name + "_A.BMP", bmp24_encode(normal)) && ok;
        ok = write_file(out + "/map1/" + name + ".BMP", bmp24_encode(storm)) && ok;
        // These previews are pushed in k order: 2, 8, 24 fair then storm, 33, 52, 57 fair then
        // storm. That gives eight images for the contact sheet, which lays them out in three rows.
        if (k == 2 || k == 24 || k == 33 || k == 52 || k == 8 || k == 57)
            shown.push_back(province_preview(normal, prov, castles, layouts->kuni[k]));
        if (k == 24 || k == 57) shown.push_back(province_preview(storm, prov, castles, layouts->kuni[k]));
    }
    // The sheet is made only when --sheet was given; it reuses the national picture and draws
    // variant 0 again.
    if (!sheet.empty()) ok = contact_sheet(sheet, picture, variant_sheet(*nat, 0), shown) && ok;
    common::fonts_release();
    // Write failures are reported once, here, after all output has been attempted.
    if (!ok) { std::fprintf(stderr, "kivra_mapgen: writing under %s failed\n", out.c_str()); return 1; }
    return 0;
}
