/*
 * Builds one review PNG on a dark grey ground with 8-pixel gaps: the national picture at double
 * size, the variant sheet below it at normal size, then the maps in rows of three. Every map cell
 * takes the size of the first map.
 */
#include "tools/maps/contact.h"

#include <algorithm>

#include "tools/common/draw.h"

namespace maps {

bool contact_sheet(const std::string& png_path, const Image& national, const Image& sheet0,
                   const std::vector<Image>& maps) {
    const int gap = 8, cols = 3;
    int mw = maps.empty() ? 0 : maps[0].w, mh = maps.empty() ? 0 : maps[0].h;
    // Rows round up, so 8 maps need (8 + 2) / 3 = 3 rows; with no maps the rows and cell size are
    // 0.
    int rows = int((maps.size() + cols - 1) / cols);
    int w = std::max({national.w * 2, sheet0.w * 2, cols * (mw + gap)}) + gap;
    int h = gap + national.h * 2 + gap + sheet0.h + gap + rows * (mh + gap);
    Image out(w, h, 0x404040);
    // Nearest-neighbour scaling repeats each source pixel scale times, and pixels past the right
    // or bottom edge are dropped.
    auto blit = [&](const Image& src, int x0, int y0, int scale) {
        for (int y = 0; y < src.h * scale; ++y)
            for (int x = 0; x < src.w * scale; ++x)
                if (x0 + x < w && y0 + y < h) out.at(x0 + x, y0 + y) = src.at(x / scale, y / scale);
    };
    blit(national, gap, gap, 2);
    blit(sheet0, gap, gap + national.h * 2 + gap, 1);
    for (size_t i = 0; i < maps.size(); ++i)
        blit(maps[i], gap + int(i % cols) * (mw + gap), gap * 3 + national.h * 2 + sheet0.h + int(i / cols) * (mh + gap), 1);
    return common::png_write(png_path, out);
}

}  // namespace maps
