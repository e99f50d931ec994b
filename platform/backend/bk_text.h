// Text encoding conversion between the game's Shift-JIS (CP932) and UTF-8.
#pragma once
#include <cstddef>

namespace bk {

// Convert a NUL-terminated string. Output is always NUL-terminated when out_size > 0.
// Returns the number of bytes written (without the NUL), or -1 when the input
// cannot be converted (the output then holds what could be converted).
long cp932_to_utf8(const char* in, char* out, size_t out_size);
long utf8_to_cp932(const char* in, char* out, size_t out_size);

// Decode one CP932 character starting at s (1 or 2 bytes) to a Unicode code point.
// *len receives the byte count consumed. Returns 0xFFFD for an unmappable code.
unsigned cp932_char_to_ucs(const unsigned char* s, int* len);

}  // namespace bk
