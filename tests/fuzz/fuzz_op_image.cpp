// The opening's picture readers from memory: the first byte picks the raw 16-bit reader
// (even) or the general bitmap reader (odd).
#include "opening/images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Image img;
    bool ok = data[0] & 1 ? image_parse_bitmap(data + 1, size - 1, &img) : image_parse_raw(data + 1, size - 1, &img);
    // A picture taken is used whole: every pixel is read, as the opening's drawing does.
    unsigned sum = 0;
    if (ok)
        for (uint16_t p : img.px) sum += p;
    if (ok && img.px.size() != (size_t)img.w * img.h) __builtin_trap();
    return sum == 1u ? 0 : 0;
}
