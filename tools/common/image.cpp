/*
 * Builds and parses 24-bit BMP files. bmp_frame lays out the 14-byte file header and the 40-byte
 * info header as little-endian fields, with the pixel rows left zero. bmp24_encode fills those
 * rows from an Image. bmp24_decode checks the same headers and copies the pixels back, accepting
 * either row order.
 */
#include "tools/common/image.h"

namespace common {

namespace {

// Little-endian, low byte first, as every BMP header field is stored.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF); put16(b, at + 2, v >> 16);
}
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

std::vector<uint8_t> bmp_frame(int w, int h, int bits, size_t& stride) {
    // Each row is padded to a multiple of four bytes: a 24-bit row of w = 5 takes 15 bytes and
    // rounds up to 16.
    stride = (size_t(w) * size_t(bits / 8) + 3) & ~size_t(3);
    const size_t data = stride * size_t(h);
    // 54 is the 14-byte file header plus the 40-byte info header; the pixel rows start right after
    // them, which offset 10 records.
    std::vector<uint8_t> b(54 + data, 0);
    b[0] = 'B'; b[1] = 'M';
    put32(b, 2, uint32_t(54 + data));
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, uint32_t(w));
    // A positive height marks the rows as stored bottom-up.
    put32(b, 22, uint32_t(h));
    put16(b, 26, 1);
    put16(b, 28, uint32_t(bits));
    put32(b, 34, uint32_t(data));
    put32(b, 38, 2835);  // 72 dpi
    put32(b, 42, 2835);
    return b;
}

std::vector<uint8_t> bmp24_encode(const Image& img) {
    size_t stride = 0;
    std::vector<uint8_t> b = bmp_frame(img.w, img.h, 24, stride);
    for (int y = 0; y < img.h; ++y) {
        // Picture row y goes to file row h - 1 - y, because the file holds the bottom row first.
        uint8_t* row = &b[54 + stride * size_t(img.h - 1 - y)];
        for (int x = 0; x < img.w; ++x) {
            uint32_t c = img.at(x, y);
            // The file stores blue, green, red; blue is the low byte of 0x00RRGGBB.
            row[x * 3] = uint8_t(c);
            row[x * 3 + 1] = uint8_t(c >> 8);
            row[x * 3 + 2] = uint8_t(c >> 16);
        }
    }
    return b;
}

bool bmp24_decode(const std::vector<uint8_t>& b, Image& out) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    uint32_t off = get32(b, 10);
    int32_t w = int32_t(get32(b, 18)), h = int32_t(get32(b, 22));
    // The bit count is at offset 28 and the compression field at 30, where 0 means uncompressed.
    if ((b[28] | b[29] << 8) != 24 || get32(b, 30) != 0) return false;  // 24 bits, uncompressed
    // A negative height means the rows are stored top-down. The 8192 limits bound both sides and
    // keep stride * h small.
    if (w <= 0 || h == 0 || w > 8192 || h > 8192 || h < -8192) return false;
    bool top_down = h < 0;
    if (top_down) h = -h;
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    // Checks that h padded rows fit after off. The check is written as a subtraction from the
    // size, so it cannot wrap.
    if (off > b.size() || b.size() - off < stride * size_t(h)) return false;
    out = Image(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &b[off + stride * size_t(top_down ? y : h - 1 - y)];
        for (int x = 0; x < w; ++x)
            out.at(x, y) = uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
    }
    return true;
}

}  // namespace common
