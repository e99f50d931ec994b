#include "platform/backend/bk_image.h"

#include "platform/backend/bk_file.h"

#include <SDL.h>

#include <algorithm>


namespace bk {
namespace {

// Load a BMP as the file stores it; nullptr on failure. The caller frees it.
// No sheet or picture of the game comes near this (the largest is a few million pixels).
constexpr long kMaxPixels = 1L << 24;

// The size from a BMP header at the stream's start; the stream is left where it was.
// A header SDL would not read is answered here too.
bool header_size(SDL_RWops* f, int* w, int* h) {
    uint8_t head[26] = {};
    size_t n = SDL_RWread(f, head, 1, sizeof head);
    if (SDL_RWseek(f, 0, RW_SEEK_SET) != 0) return false;
    auto le32 = [&](int at) { return (int32_t)(head[at] | head[at + 1] << 8 | head[at + 2] << 16 | (uint32_t)head[at + 3] << 24); };
    if (n < 18 || head[0] != 'B' || head[1] != 'M') return false;
    uint32_t info = (uint32_t)le32(14);
    long bw, bh;
    if (info == 12 && n >= 22) {   // the old OS/2 header: 16-bit sizes
        bw = head[18] | head[19] << 8;
        bh = head[20] | head[21] << 8;
    } else if (info >= 40 && n >= 26) {
        bw = le32(18);
        bh = le32(22);
        if (bh < 0) bh = -bh;   // stored top row first
    } else {
        return false;
    }
    if (bw <= 0 || bh <= 0 || bw > 65535 || bh > 65535) return false;
    *w = (int)bw;
    *h = (int)bh;
    return true;
}

SDL_Surface* load_raw(const char* path) {
    // A FIFO or device at a picture's name would block or never end the read.
    if (!path || !path[0] || !file_exists(path)) return nullptr;
    SDL_RWops* f = SDL_RWFromFile(path, "rb");
    if (!f) return nullptr;
    // A damaged header may declare a picture of gigabytes, which the decoder allocates before
    // it finds the data short: such a file is refused from its header, read from the same
    // stream the decoder then reads (each file is opened once).
    int w, h;
    if (!header_size(f, &w, &h) || (long)w * h > kMaxPixels) {
        SDL_RWclose(f);
        return nullptr;
    }
    SDL_Surface* raw = SDL_LoadBMP_RW(f, 1);
    if (raw) {
        // A plain copy: a file's alpha channel or colour key must not blend or drop pixels.
        SDL_SetSurfaceBlendMode(raw, SDL_BLENDMODE_NONE);
        SDL_SetColorKey(raw, SDL_FALSE, 0);
    }
    return raw;
}

// The file's pixels converted straight into the caller's 32-bit buffer (w x h, pitch w) at
// (x, y), clipped to it: no converted copy of the whole picture is made on the way, which
// cost start-up a pass and a picture-sized allocation per sheet.
bool convert_into(SDL_Surface* raw, uint32_t* out, int w, int h, int x, int y, int src_w, int src_h) {
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(out, w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
    if (!view) return false;
    SDL_Rect from{0, 0, src_w, src_h};
    SDL_Rect to{x, y, src_w, src_h};
    // The format has no alpha: SDL writes the unused top byte as zero, as the pages want it.
    bool ok = SDL_BlitSurface(raw, &from, view, &to) == 0;
    SDL_FreeSurface(view);
    return ok;
}

}  // namespace

// The size from the file's header alone: a sheet is sized and then loaded, and decoding it
// twice cost a sixth of the start-up.
bool image_size(const char* path_utf8, int* w, int* h) {
    if (!path_utf8 || !path_utf8[0] || !file_exists(path_utf8)) return false;
    SDL_RWops* f = SDL_RWFromFile(path_utf8, "rb");
    if (!f) return false;
    bool ok = header_size(f, w, h);
    SDL_RWclose(f);
    return ok;
}

bool image_load_into(const char* path_utf8, uint32_t* (*dest)(int w, int h, void* ctx), void* ctx, int* w, int* h) {
    SDL_Surface* s = load_raw(path_utf8);
    if (!s) return false;
    uint32_t* out = dest(s->w, s->h, ctx);
    bool ok = out && convert_into(s, out, s->w, s->h, 0, 0, s->w, s->h);
    if (ok) {
        *w = s->w;
        *h = s->h;
    }
    SDL_FreeSurface(s);
    return ok;
}

bool image_load(const char* path_utf8, uint32_t* out, long max_pixels, int* w, int* h) {
    struct Room {
        uint32_t* out;
        long max;
    } room{out, max_pixels};
    return image_load_into(
        path_utf8, [](int pw, int ph, void* ctx) -> uint32_t* {
            Room* r = static_cast<Room*>(ctx);
            return (long)pw * ph <= r->max ? r->out : nullptr;
        },
        &room, w, h);
}

bool image_blit(const char* path_utf8, uint32_t* dst, int dst_w, int dst_h, int x, int y,
                int src_w, int src_h) {
    SDL_Surface* s = load_raw(path_utf8);
    if (!s) return false;
    bool ok = convert_into(s, dst, dst_w, dst_h, x, y, std::min(src_w, s->w), std::min(src_h, s->h));
    SDL_FreeSurface(s);
    return ok;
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
