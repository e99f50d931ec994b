// Pictures of the opening in memory: 16-bit pixels, top row first, no row padding.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "opening/pixels.h"

struct Image {
    int w = 0, h = 0;
    std::vector<uint16_t> px;
    View view() { return View{px.data(), w, w, h}; }
    // A figure file holds the picture above its mask: the upper half and the lower half.
    View upper() { return View{px.data(), w, w, h / 2}; }
    View mask() { return View{px.data() + size_t(h / 2) * w, w, w, h / 2}; }
    bool empty() const { return px.empty(); }
};

// The raw reader: a 16-bit uncompressed bitmap file with the pixels right after the 54-byte
// headers, rows bottom-up, each padded to 4 bytes.
bool image_read_raw(const std::string& path, Image* out);
bool image_parse_raw(const uint8_t* file, size_t size, Image* out);
// Any uncompressed 16-bit (5-5-5) or 24-bit bitmap file, converted to 16 bits.
bool image_read_bitmap(const std::string& path, Image* out);
bool image_parse_bitmap(const uint8_t* file, size_t size, Image* out);

// 0x00RRGGBB from a 16-bit pixel, each channel widened as v << 3 | v >> 2.
uint32_t rgb_of(uint16_t p);
