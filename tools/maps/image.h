// The maps' pictures: the generators' shared Image and BMP form, and the maps' own colour
// arithmetic.
#pragma once
#include <cstdint>

#include "tools/common/image.h"

namespace maps {

using common::Image;
using common::bmp24_decode;
using common::bmp24_encode;

// Colour helpers. (mix rounds each channel from a + (b - a) * t, which is not always the same
// integer as the picture generators' a * (1 - t) + b * t: the maps keep their own.)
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
