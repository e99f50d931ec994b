// The floor the game's window is measured against: bare SDL2 with the same window (640 x 400
// at the largest integer scale that fits) and the game's texture format, uploading a 640 x 400
// picture and presenting it through SDL's renderer every 30 ms tick — the plain way to show
// one. Usage: kivra_floor FRAMES.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
uint32_t g_px[640 * 400];
}

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 100;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return 1;
    int s = 1;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) == 0) s = std::max(1, std::min(r.w / 640, (r.h - 40) / 400));
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * s, 400 * s, 0);
    if (!w) return 1;
    SDL_Renderer* ren = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    if (!ren) ren = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* t = ren ? SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 400) : nullptr;
    if (!t) return 1;
    for (int i = 0; i < 640 * 400; ++i) g_px[i] = (uint32_t)i * 2654435761u >> 8;
    Uint32 next = SDL_GetTicks();
    for (int f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_UpdateTexture(t, nullptr, g_px, 640 * 4);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        SDL_Rect dst{0, 0, 640 * s, 400 * s};
        SDL_RenderCopy(ren, t, nullptr, &dst);
        SDL_RenderPresent(ren);
        next += 30;
        Uint32 now = SDL_GetTicks();
        if ((int32_t)(next - now) > 0) SDL_Delay(next - now);
    }
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
