// Where each of the 67 national-map province pieces lies on the page and in the sheets.
// Depends on nothing, so the map generator can compile it directly.
#pragma once
#include <cstdint>

struct ProvincePiece {
    int16_t x, y;           // page x, y offset (drawn at y + 116)
    int16_t sx, sy, w, h;   // rectangle in each colour-variant sheet
};

constexpr int PIECE_COUNT = 67;
constexpr int NATIONAL_MAP_TOP = 116;
extern const ProvincePiece piece_table[PIECE_COUNT];
