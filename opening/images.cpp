/*
 * Decodes bitmap files into 16-bit 5-5-5 images stored top row first, and widens such pixels to
 * 24-bit colour. Each reader loads the whole file with read_file, and its parse function then
 * checks the headers and sizes against the byte count before writing any pixel. The raw parser
 * takes the pixels from byte 54 at two bytes each, while the bitmap parser follows the header's
 * data offset, row order and bit depth.
 */
#include "opening/images.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxSide = 4096;  // our pictures are at most 640 x 800

// Callers must already know the bytes lie inside the buffer; the 54-byte minimum covers every
// header field these read.
int32_t le32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool read_file(const std::string& path, std::vector<uint8_t>* out)
{
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp)
        return false;
    uint8_t buf[65536];
    size_t got;
    out->clear();
    // Appending stops once 32 MiB is reached, and the check below then reports the read as failed.
    while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0 && out->size() < (32u << 20))
        out->insert(out->end(), buf, buf + got);
    bool ok = !std::ferror(fp) && out->size() < (32u << 20);
    std::fclose(fp);
    return ok;
}

}  // namespace

bool image_parse_raw(const uint8_t* f, size_t size, Image* out)
{
    if (size < 54 || f[0] != 'B' || f[1] != 'M')
        return false;
    int32_t w = le32(f + 18), h = le32(f + 22);
    // Sizes come from a file: refuse anything that would not fit it.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return false;
    // Rows are padded to a multiple of 4 bytes: w = 3 gives 6 bytes, rounded to 8.
    size_t stride = (size_t(w) * 2 + 3) & ~size_t(3);
    if (54 + stride * size_t(h) > size)
        return false;
    out->w = w;
    out->h = h;
    out->px.assign(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up, so output row 0 comes from the last stored row.
        const uint8_t* row = f + 54 + stride * size_t(h - 1 - y);
        for (int x = 0; x < w; ++x)
            out->px[size_t(y) * w + x] = le16(row + 2 * x);
    }
    return true;
}

bool image_read_raw(const std::string& path, Image* out)
{
    std::vector<uint8_t> f;
    return read_file(path, &f) && image_parse_raw(f.data(), f.size(), out);
}

bool image_parse_bitmap(const uint8_t* f, size_t size, Image* out)
{
    if (size < 54 || f[0] != 'B' || f[1] != 'M')
        return false;
    uint32_t offset = uint32_t(le32(f + 10));
    uint32_t info = uint32_t(le32(f + 14));
    int32_t w = le32(f + 18), h = le32(f + 22);
    int bpp = le16(f + 28);
    uint32_t compression = uint32_t(le32(f + 30));
    if (info < 40 || compression != 0 || (bpp != 16 && bpp != 24))
        return false;
    bool top_down = h < 0;
    // The most negative height has no positive counterpart: it is refused before turning round.
    if (top_down && h < -kMaxSide)
        return false;
    if (top_down)
        h = -h;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return false;
    size_t stride = (size_t(w) * (bpp / 8) + 3) & ~size_t(3);
    // offset > size is tested first so that size - offset cannot wrap; with both sides at most
    // kMaxSide, stride * h stays far below the range of size_t.
    if (offset < 54 || offset > size || stride * size_t(h) > size - offset)
        return false;
    out->w = w;
    out->h = h;
    out->px.assign(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = f + offset + stride * size_t(top_down ? y : h - 1 - y);
        uint16_t* d = &out->px[size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            if (bpp == 16) {
                // Clearing the top bit leaves only the three 5-bit channels.
                d[x] = le16(row + 2 * x) & 0x7FFF;
            } else {
                const uint8_t* p = row + 3 * x;  // blue, green, red
                // Each channel keeps its top 5 bits: red 0xFF, green 0x80 and blue 0x00 give 31 <<
                // 10 | 16 << 5 | 0 = 0x7E00.
                d[x] = static_cast<uint16_t>((p[2] >> 3) << 10 | (p[1] >> 3) << 5 | p[0] >> 3);
            }
        }
    }
    return true;
}

bool image_read_bitmap(const std::string& path, Image* out)
{
    std::vector<uint8_t> f;
    return read_file(path, &f) && image_parse_bitmap(f.data(), f.size(), out);
}

uint32_t rgb_of(uint16_t p)
{
    uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    // Copying the top bits into the low bits maps 0 to 0 and 31 to 255: 31 << 3 | 31 >> 2 = 248 |
    // 7.
    r = r << 3 | r >> 2;
    g = g << 3 | g >> 2;
    b = b << 3 | b >> 2;
    return r << 16 | g << 8 | b;
}
