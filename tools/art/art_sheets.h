// Every generated sheet and picture of the BMP folder.
#pragma once
#include "tools/art/art_image.h"

#include <string>
#include <vector>

namespace art {

Image sheet_cursor();
Image sheet_siro_chr();
Image sheet_siro_sita();
Image sheet_flag_charn();
Image sheet_knji_chr();  // after unifont_load
Image sheet_icon_chr(bool pressed);
Image sheet_tile_chr();
Image sheet_kuni_pat();
Image sheet_gun_chr();
Image sheet_tate();
Image sheet_yoko();
Image sheet_senzyou();
Image sheet_endmak();
// The window icon, 32 x 32 on the magenta key.
Image window_icon();
// The same seal as a desktop icon: a size x size PNG with an alpha channel (empty on failure).
std::vector<uint8_t> seal_icon_png(int size);

// The hanging-scroll banner composed onto a picture the way the game draws it at (x, y).
void scroll_banner_onto(Image& page, const Image& endmak, int x, int y);

struct Picture {
    std::string name;  // UTF-8, without extension
    Image img;
};
// All pictures of the BMP folder (title, events, endings, siege titles).
std::vector<Picture> pictures_all(const Image& endmak);

// 16 x 16 glyph bitmaps from GNU Unifont's hex file (bit 15 = leftmost pixel of a row).
struct Glyph16 {
    uint16_t rows[16];
};
bool unifont_load(const std::string& path);
Glyph16 unifont_glyph(uint32_t codepoint);

}  // namespace art
