// Pixel images of the art generator: 0x00RRGGBB, row-major, and the bridges to Cairo and BMP.
#pragma once
#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    Image() = default;
    Image(int w_, int h_, uint32_t fill = 0) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

constexpr uint32_t KEY_WHITE = 0xFFFFFF;
constexpr uint32_t KEY_GREY = 0x777777;
constexpr uint32_t KEY_BLUE = 0x0000FF;

// A Cairo image surface (ARGB32) with its context, freed together.
struct Canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    int w, h;
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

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

// Windows bitmap, 24 bits per pixel, bottom-up. False when the file cannot be written.
bool bmp_write(const std::string& path, const Image& img);

// An Image as a Cairo surface (for composing the contact sheet).
cairo_surface_t* surface_from_image(const Image& img);

}  // namespace art
