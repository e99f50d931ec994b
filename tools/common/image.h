// Plain 32-bit pictures (0x00RRGGBB, row-major) shared by the generators, and the BMP files
// the game reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace common {

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    Image() = default;
    Image(int width, int height, uint32_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {}
    uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// A bottom-up, uncompressed BMP file of w x h pixels at `bits` per pixel (16 or 24): both
// headers filled in, the pixel rows zero. `stride` answers the padded length of a row.
std::vector<uint8_t> bmp_frame(int w, int h, int bits, size_t& stride);

// The bytes of a bottom-up 24-bit BMP file of the picture.
std::vector<uint8_t> bmp24_encode(const Image& img);
// Read back an uncompressed 24-bit BMP (bottom-up or top-down); false when it is not one.
bool bmp24_decode(const std::vector<uint8_t>& bytes, Image& out);

}  // namespace common
