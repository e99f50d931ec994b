// The game's own characters: the byte 0xEB followed by one of these second bytes. Column
// (second byte - 0xAE) of the knji_chr sheet; row k of the sheet is the glyph in text colour k.
// Shared by the art generator and its tests (no dependencies).
#pragma once
#include <cstdint>

namespace art {

enum GlyphKind { GLYPH_KANJI, GLYPH_NAME_PART, GLYPH_ARROW, GLYPH_SHAPE };

struct GlyphInfo {
    uint8_t second_byte;
    GlyphKind kind;
    char32_t codepoint;    // GLYPH_KANJI
    const char32_t* name;  // GLYPH_NAME_PART: the four kanji
    int part;              // name cell 0..2, arrow direction, or shape number
    const char* meaning;   // UTF-8
};

// The 16 text colours (0x00RRGGBB).
constexpr uint32_t TEXT_COLOURS[16] = {
    0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
    0x000000, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0x808080,
};

// Family names of four kanji, stored in the six-byte family field as three cells.
inline constexpr char32_t NAME_CHOSOKABE[] = U"長宗我部";
inline constexpr char32_t NAME_KOSOKABE[] = U"香宗我部";
inline constexpr char32_t NAME_TESHIGAWARA[] = U"勅使河原";
inline constexpr char32_t NAME_KOHIRUIMAKI[] = U"小比類巻";

inline constexpr GlyphInfo GLYPHS[] = {
    {0xAE, GLYPH_NAME_PART, 0, NAME_CHOSOKABE, 0, "長宗我部 (1/3: 長 and the left of 宗)"},
    {0xAF, GLYPH_NAME_PART, 0, NAME_CHOSOKABE, 1, "長宗我部 / 香宗我部 (2/3: 宗 and 我)"},
    {0xB0, GLYPH_NAME_PART, 0, NAME_CHOSOKABE, 2, "長宗我部 / 香宗我部 (3/3: 我 and 部)"},
    {0xB1, GLYPH_NAME_PART, 0, NAME_KOSOKABE, 0, "香宗我部 (1/3: 香 and the left of 宗)"},
    {0xB2, GLYPH_NAME_PART, 0, NAME_TESHIGAWARA, 0, "勅使河原 (1/3)"},
    {0xB3, GLYPH_NAME_PART, 0, NAME_TESHIGAWARA, 1, "勅使河原 (2/3)"},
    {0xB4, GLYPH_NAME_PART, 0, NAME_TESHIGAWARA, 2, "勅使河原 (3/3)"},
    {0xB5, GLYPH_SHAPE, 0, nullptr, 1, "decrease button (framed minus) of the amount entry"},
    {0xB6, GLYPH_SHAPE, 0, nullptr, 2, "increase button (framed plus) of the amount entry"},
    {0xB7, GLYPH_NAME_PART, 0, NAME_KOHIRUIMAKI, 0, "小比類巻 (1/3)"},
    {0xB8, GLYPH_NAME_PART, 0, NAME_KOHIRUIMAKI, 1, "小比類巻 (2/3)"},
    {0xB9, GLYPH_NAME_PART, 0, NAME_KOHIRUIMAKI, 2, "小比類巻 (3/3)"},
    {0xBA, GLYPH_SHAPE, 0, nullptr, 3, "gold coin (koban)"},
    {0xBB, GLYPH_KANJI, U'揆', nullptr, 0, "揆 (一揆, uprising)"},
    {0xBC, GLYPH_SHAPE, 0, nullptr, 4, "banner"},
    {0xBD, GLYPH_SHAPE, 0, nullptr, 5, "castle keep"},
    {0xBE, GLYPH_KANJI, U'饉', nullptr, 0, "饉 (飢饉, famine)"},
    {0xBF, GLYPH_KANJI, U'旱', nullptr, 0, "旱 (旱魃, drought, first kanji)"},
    {0xC0, GLYPH_KANJI, U'魃', nullptr, 0, "魃 (旱魃, drought, second kanji)"},
    {0xC1, GLYPH_SHAPE, 0, nullptr, 6, "rice bale"},
    {0xC2, GLYPH_KANJI, U'﨑', nullptr, 0, "﨑 (variant of 崎 used in names)"},
    {0xC3, GLYPH_SHAPE, 0, nullptr, 7, "target ring"},
    {0xC4, GLYPH_ARROW, 0, nullptr, 0, "attack arrow pointing right (left army attacks)"},
    {0xC5, GLYPH_SHAPE, 0, nullptr, 0, "clash of spears between the two armies"},
    {0xC6, GLYPH_ARROW, 0, nullptr, 2, "arrow up"},
    {0xC7, GLYPH_ARROW, 0, nullptr, 3, "arrow down"},
    {0xC8, GLYPH_ARROW, 0, nullptr, 1, "attack arrow pointing left (right army attacks)"},
};

}  // namespace art
