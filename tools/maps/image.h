// Plain 32-bit pictures (0x00RRGGBB, row-major) and their 24-bit BMP form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace maps {

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    Image() = default;
    Image(int width, int height, uint32_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {}
    uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// The bytes of a bottom-up 24-bit BMP file of the picture.
std::vector<uint8_t> bmp24_encode(const Image& img);
// Read back a 24-bit BMP (bottom-up or top-down); false when it is not one.
bool bmp24_decode(const std::vector<uint8_t>& bytes, Image& out);

// Colour helpers.
inline uint32_t rgb(int r, int g, int b) {
    auto c = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return c(r) << 16 | c(g) << 8 | c(b);
}
inline int red(uint32_t c) { return int(c >> 16 & 255); }
inline int green(uint32_t c) { return int(c >> 8 & 255); }
inline int blue(uint32_t c) { return int(c & 255); }
// t = 0 gives a, t = 1 gives b.
uint32_t mix(uint32_t a, uint32_t b, double t);
// Multiply each channel by f (f > 1 brightens).
uint32_t shade(uint32_t c, double f);

}  // namespace maps
