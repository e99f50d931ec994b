// The art generator's pictures (the generators' shared Image, 0x00RRGGBB, row-major) taken
// from Cairo canvases as opaque or colour-keyed sprites.
#pragma once
#include <cstdint>

#include "tools/common/draw.h"
#include "tools/common/image.h"

namespace art {

using common::Canvas;
using common::Image;
using common::surface_from_image;

constexpr uint32_t KEY_WHITE = 0xFFFFFF;
constexpr uint32_t KEY_GREY = 0x777777;
constexpr uint32_t KEY_BLUE = 0x0000FF;
constexpr uint32_t KEY_MAGENTA = 0xFF00FF;  // the window icon's

// Opaque copy of a canvas; any transparency is laid over `under`.
Image image_opaque(const Canvas& c, uint32_t under = 0xFFFFFF);
// Keyed copy: pixels with alpha below half become `key`; the rest keep their own colour at full
// strength, so no edge pixel is blended towards the key. A drawn pixel that comes close to the
// key colour is moved well away from it, so nothing reads as a halo of the key.
Image image_keyed(const Canvas& c, uint32_t key);

// A keyed sprite of a solid shape: key pixels that the shape encloses (gaps between strokes too
// small to read as background) take the colour of a drawn neighbour.
void fill_holes(Image& img, uint32_t key);

void blit(Image& dst, const Image& src, int x, int y);
Image crop(const Image& src, int x, int y, int w, int h);

}  // namespace art
