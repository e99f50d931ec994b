/*
 * Converts text between CP932 and UTF-8 with iconv, and single CP932 characters to code points.
 * Each direction has its own descriptor in a function-local static, opened on first use and kept
 * until exit. convert resets the descriptor and converts as much as fits. It skips bytes it cannot
 * convert and always ends the output with a NUL.
 */
#include "platform/backend/bk_text.h"

#include <iconv.h>
#include <cerrno>
#include <cstring>

namespace bk {
namespace {

// iconv descriptors are opened once and kept: conversions happen while drawing text.
struct Converter {
    iconv_t cd = (iconv_t)-1;
    Converter(const char* to, const char* from) { cd = iconv_open(to, from); }
    ~Converter() {
        if (cd != (iconv_t)-1) iconv_close(cd);
    }
};

long convert(Converter& c, const char* in, char* out, size_t out_size) {
    if (out_size == 0) return -1;
    out[0] = 0;
    if (c.cd == (iconv_t)-1) return -1;
    // Clears shift state left over from an earlier call on the same kept descriptor.
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    size_t src_left = std::strlen(in);
    char* dst = out;
    // One byte is held back for the terminator written after the loop.
    size_t dst_left = out_size - 1;
    long result = 0;
    while (src_left > 0) {
        size_t r = iconv(c.cd, &src, &src_left, &dst, &dst_left);
        if (r != (size_t)-1) break;
        if (errno == E2BIG) {
            result = -1;
            break;
        }
        // An unconvertible or truncated sequence: skip one byte and carry on.
        result = -1;
        ++src;
        --src_left;
    }
    *dst = 0;
    return result < 0 ? -1 : (long)(dst - out);
}

}  // namespace

long cp932_to_utf8(const char* in, char* out, size_t out_size) {
    static Converter c("UTF-8", "CP932");
    return convert(c, in, out, out_size);
}

long utf8_to_cp932(const char* in, char* out, size_t out_size) {
    static Converter c("CP932", "UTF-8");
    return convert(c, in, out, out_size);
}

unsigned cp932_char_to_ucs(const unsigned char* s, int* len) {
    static Converter c("UTF-32LE", "CP932");
    unsigned char b0 = s[0];
    int n = 1;
    // A lead byte followed by NUL is taken alone, so the string's terminator is never consumed as
    // a trail byte.
    if ((b0 >= 0x81 && b0 <= 0x9F) || (b0 >= 0xE0 && b0 <= 0xFC)) n = s[1] ? 2 : 1;
    if (len) *len = n;
    if (b0 < 0x80) return b0;
    if (c.cd == (iconv_t)-1) return 0xFFFD;
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    char inbuf[2] = {(char)s[0], (char)(n == 2 ? s[1] : 0)};
    char* src = inbuf;
    size_t src_left = (size_t)n;
    unsigned char outbuf[8];
    char* dst = (char*)outbuf;
    size_t dst_left = sizeof outbuf;
    // dst_left above 4 means fewer than four bytes came out, so no whole UTF-32 unit was produced.
    if (iconv(c.cd, &src, &src_left, &dst, &dst_left) == (size_t)-1 || dst_left > 4) return 0xFFFD;
    return outbuf[0] | (outbuf[1] << 8) | (outbuf[2] << 16) | ((unsigned)outbuf[3] << 24);
}

}  // namespace bk
