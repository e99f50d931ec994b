#include "platform/backend/bk_image.h"

#include <SDL.h>


namespace bk {
namespace {

// Load a BMP and convert it to 32-bit XRGB; nullptr on failure. The caller frees it.
SDL_Surface* load_xrgb(const char* path) {
    if (!path || !path[0]) return nullptr;
    SDL_Surface* raw = SDL_LoadBMP(path);
    if (!raw) return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(raw);
    return conv;
}

const uint32_t* row_of(SDL_Surface* s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + (long)y * s->pitch);
}

}  // namespace

bool image_size(const char* path_utf8, int* w, int* h) {
    SDL_Surface* s = load_xrgb(path_utf8);
    if (!s) return false;
    *w = s->w;
    *h = s->h;
    SDL_FreeSurface(s);
    return true;
}

bool image_load(const char* path_utf8, uint32_t* out, long max_pixels, int* w, int* h) {
    SDL_Surface* s = load_xrgb(path_utf8);
    if (!s) return false;
    bool ok = (long)s->w * s->h <= max_pixels;
    if (ok) {
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const uint32_t* src = row_of(s, y);
            for (int x = 0; x < s->w; ++x) out[(long)y * s->w + x] = src[x] & 0xFFFFFF;
        }
        SDL_UnlockSurface(s);
        *w = s->w;
        *h = s->h;
    }
    SDL_FreeSurface(s);
    return ok;
}

bool image_blit(const char* path_utf8, uint32_t* dst, int dst_w, int dst_h, int x, int y,
                int src_w, int src_h) {
    SDL_Surface* s = load_xrgb(path_utf8);
    if (!s) return false;
    if (src_w > s->w) src_w = s->w;
    if (src_h > s->h) src_h = s->h;
    SDL_LockSurface(s);
    for (int sy = 0; sy < src_h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= dst_h) continue;
        const uint32_t* src = row_of(s, sy);
        uint32_t* d = dst + (long)dy * dst_w;
        for (int sx = 0; sx < src_w; ++sx) {
            int dx = x + sx;
            if (dx >= 0 && dx < dst_w) d[dx] = src[sx] & 0xFFFFFF;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

bool image_write_bmp(const char* path_utf8, const uint32_t* px, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        uint8_t* d = static_cast<uint8_t*>(s->pixels) + (long)y * s->pitch;
        for (int x = 0; x < w; ++x) {
            uint32_t c = px[(long)y * w + x];
            d[3 * x + 0] = (uint8_t)(c >> 16);  // RGB24: bytes R, G, B
            d[3 * x + 1] = (uint8_t)(c >> 8);
            d[3 * x + 2] = (uint8_t)c;
        }
    }
    SDL_UnlockSurface(s);
    bool ok = SDL_SaveBMP(s, path_utf8) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace bk
