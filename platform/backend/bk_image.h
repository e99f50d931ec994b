// Reading picture files (BMP, 8/16/24/32 bits) into 0x00RRGGBB pixels.
#pragma once
#include <cstdint>

namespace bk {

// Size of an image file; false when it cannot be read.
bool image_size(const char* path_utf8, int* w, int* h);
// Load into out (room for max_pixels); *w, *h receive the size. False on any failure.
bool image_load(const char* path_utf8, uint32_t* out, long max_pixels, int* w, int* h);
// Load once, into the pixels dest answers for the picture's size (null refuses it); *w, *h
// receive the size. False on any failure: a file opened to be sized is not opened again.
bool image_load_into(const char* path_utf8, uint32_t* (*dest)(int w, int h, void* ctx), void* ctx, int* w, int* h);
// Load and copy the top-left src_w x src_h (clamped to the image) onto dst (dst_w x dst_h,
// pitch dst_w) at (x, y), clipped to dst. False when the file cannot be read.
bool image_blit(const char* path_utf8, uint32_t* dst, int dst_w, int dst_h, int x, int y,
                int src_w, int src_h);
// Write a 24-bit BMP (for tests and tools).
bool image_write_bmp(const char* path_utf8, const uint32_t* px, int w, int h);

}  // namespace bk
