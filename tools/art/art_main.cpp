// kivra_artgen GAME_DIR CONTACT_PNG [UNIFONT_HEX]: writes every sprite sheet and picture into
// GAME_DIR/BMP and a contact sheet of all of them to CONTACT_PNG.
// kivra_artgen --desktop-icons DIR: the desktop's icons of the installed game, in the icon theme
// layout DIR/hicolor/<n>x<n>/apps/kivra_vlt.png.
//
// File names follow exactly what the game asks for: sheets are loaded as "BMP\\<name>" + ".bmp",
// so they are written <name>.bmp; pictures are loaded as "BMP\\%s.BMP", so they are written
// <name>.BMP (UTF-8 on disk for the two siege titles). The window icon is read as "BMP\\icon.bmp".
#include "tools/art/art_draw.h"
#include "tools/art/art_sheets.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/files.h"

using namespace art;

namespace {

struct Named {
    std::string file;
    const Image* img;
};

bool write_contact(const std::string& path, const std::vector<Named>& all) {
    // lay the images out in rows no wider than 1300 pixels, each with its file name above it
    const int max_w = 1300, gap = 10, label = 14;
    int x = gap, y = gap, row_h = 0, total_w = 0;
    std::vector<std::pair<int, int>> at;
    for (const Named& n : all) {
        if (x + std::max(n.img->w, 80) > max_w && x > gap) {
            x = gap;
            y += row_h + gap + label;
            row_h = 0;
        }
        at.push_back({x, y + label});
        x += std::max(n.img->w, 80) + gap;
        total_w = std::max(total_w, x);
        row_h = std::max(row_h, n.img->h);
    }
    int total_h = y + row_h + gap + label;
    Canvas c(total_w, total_h);
    fill_rect(c.cr, 0, 0, total_w, total_h, 0x303030);
    for (size_t i = 0; i < all.size(); ++i) {
        text(c.cr, all[i].file.c_str(), "DejaVu Sans", 10, at[i].first, at[i].second - label + 1, 0xE0E0E0);
        cairo_surface_t* s = surface_from_image(*all[i].img);
        cairo_set_source_surface(c.cr, s, at[i].first, at[i].second);
        cairo_paint(c.cr);
        cairo_surface_destroy(s);
    }
    cairo_surface_flush(c.surface);
    return cairo_surface_write_to_png(c.surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

static int desktop_icons(const std::string& dir) {
    fonts_check();
    bool ok = true;
    for (int size : {32, 64, 128, 256}) {
        std::vector<uint8_t> png = seal_icon_png(size);
        std::string name = std::to_string(size) + "x" + std::to_string(size);
        ok = !png.empty() && common::write_file(dir + "/hicolor/" + name + "/apps/kivra_vlt.png", png) && ok;
    }
    common::fonts_release();
    if (!ok) std::fprintf(stderr, "kivra_artgen: cannot write the desktop icons into %s\n", dir.c_str());
    return ok ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--desktop-icons") return desktop_icons(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GAME_DIR CONTACT_PNG [UNIFONT_HEX]\n", argv[0]);
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/BMP";
    std::string unifont = argc > 3 ? argv[3] : "/usr/share/unifont/unifont_jp.hex";

    if (!unifont_load(unifont)) {
        std::fprintf(stderr, "kivra_artgen: cannot read the Unifont glyphs %s (Debian package unifont)\n",
                     unifont.c_str());
        return 1;
    }
    fonts_check();
    Image knji = sheet_knji_chr();
    Image endmak = sheet_endmak();
    std::vector<std::pair<std::string, Image>> sheets;
    sheets.push_back({"cursor", sheet_cursor()});
    sheets.push_back({"siro_chr", sheet_siro_chr()});
    sheets.push_back({"siro_sita", sheet_siro_sita()});
    sheets.push_back({"flag_charn", sheet_flag_charn()});
    sheets.push_back({"knji_chr", knji});
    sheets.push_back({"icon_chr", sheet_icon_chr(false)});
    sheets.push_back({"icon_chrR", sheet_icon_chr(true)});
    sheets.push_back({"tile_chr", sheet_tile_chr()});
    sheets.push_back({"kuniPat", sheet_kuni_pat()});
    sheets.push_back({"gun_chr", sheet_gun_chr()});
    sheets.push_back({"tate", sheet_tate()});
    sheets.push_back({"yoko", sheet_yoko()});
    sheets.push_back({"senzyou", sheet_senzyou()});
    sheets.push_back({"endmak", endmak});
    std::vector<Picture> pictures = pictures_all(endmak);
    Image icon = window_icon();

    std::vector<Named> all;
    bool ok = true;
    std::vector<Image> laid_flat;  // tall one-column sheets shown as a row in the contact sheet
    laid_flat.reserve(sheets.size());
    for (auto& s : sheets) {
        std::string file = s.first + ".bmp";
        ok = common::write_file(dir + "/" + file, common::bmp24_encode(s.second)) && ok;
        const Image& img = s.second;
        if (img.h >= 4 * img.w && img.h % img.w == 0) {
            Image row(img.w * (img.h / img.w), img.w);
            for (int k = 0; k < img.h / img.w; ++k) blit(row, crop(img, 0, k * img.w, img.w, img.w), k * img.w, 0);
            laid_flat.push_back(row);
            all.push_back({file + " (cells side by side)", &laid_flat.back()});
        } else {
            all.push_back({file, &img});
        }
    }
    for (auto& p : pictures) {
        std::string file = p.name + ".BMP";
        ok = common::write_file(dir + "/" + file, common::bmp24_encode(p.img)) && ok;
        all.push_back({file, &p.img});
    }
    ok = common::write_file(dir + "/icon.bmp", common::bmp24_encode(icon)) && ok;
    all.push_back({"icon.bmp", &icon});
    if (!ok) {
        std::fprintf(stderr, "kivra_artgen: cannot write into %s\n", dir.c_str());
        return 1;
    }
    if (!write_contact(argv[2], all)) {
        std::fprintf(stderr, "kivra_artgen: cannot write %s\n", argv[2]);
        return 1;
    }
    common::fonts_release();
    return 0;
}
