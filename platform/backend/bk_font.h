// One TrueType font rendered as 16 x 16 one-bit glyph masks (no anti-aliasing).
#pragma once
#include <cstdint>

namespace bk {

// Open the font at the pixel size; false when it cannot be opened.
bool font_open(const char* path_utf8, int px);
void font_close();
bool font_is_open();
// rows[r] bit 15 = leftmost pixel of row r. False when the font has no such glyph.
bool font_glyph16(unsigned codepoint, uint16_t rows[16]);

}  // namespace bk
