/*
 * Blends and scales packed 0xRRGGBB colours one channel at a time, rounding to nearest. Since rgb
 * clamps each channel to 0..255, shade with f > 1 saturates rather than wrapping.
 */
#include "tools/maps/image.h"

#include <cmath>

namespace maps {

uint32_t mix(uint32_t a, uint32_t b, double t) {
    if (t <= 0) return a;
    if (t >= 1) return b;
    return rgb(int(std::lround(red(a) + (red(b) - red(a)) * t)),
               int(std::lround(green(a) + (green(b) - green(a)) * t)),
               int(std::lround(blue(a) + (blue(b) - blue(a)) * t)));
}

uint32_t shade(uint32_t c, double f) {
    return rgb(int(std::lround(red(c) * f)), int(std::lround(green(c) * f)), int(std::lround(blue(c) * f)));
}

}  // namespace maps
