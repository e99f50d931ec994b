/*
 * Shows Frames in an SDL window and takes its events. screen_open makes the window, renderer and
 * an RGB555 streaming texture in file globals; screen_show flips the bottom-up frame into a static
 * top-down copy and uploads it; screen_poll_end drains events and repaints the frame it is given
 * on expose or resize. screen_close releases the globals, and screen_write_png converts a frame to
 * 32-bit pixels for a PNG.
 */
#include "opening/screen.h"

#include "opening/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <vector>

namespace {

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
uint16_t g_top_down[kScreenW * kScreenH];  // the upload copy: no allocation while playing
bool g_png_ready = false;

void flip(const Frame& f, uint16_t* out)
{
    // Output row y is frame row 399 - y, the top-down order the texture expects.
    for (int y = 0; y < kScreenH; ++y)
        std::copy_n(&f.px[(kScreenH - 1 - y) * kScreenW], kScreenW, out + y * kScreenW);
}

}  // namespace

bool screen_open(const char* title)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Without a real display nobody can watch or click: the opening would wait for ever and hold
    // up the game, so it does not start at all (--headless is the way to run it without one).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0))
        return false;
    int scale = 1;
    SDL_Rect usable;
    // E.g. a usable 1920 x 1040 gives min(3, 992 / 400) = 2, a 1280 x 800 window; without bounds
    // the scale stays 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // Leave room for the window's title bar.
        scale = std::max(1, std::min(usable.w / kScreenW, (usable.h - 48) / kScreenH));
    }
    // Must precede texture creation, where SDL reads this hint.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenW * scale,
                                kScreenH * scale, SDL_WINDOW_SHOWN);
    if (!g_window)
        return false;
    g_renderer = SDL_CreateRenderer(g_window, -1, 0);
    if (!g_renderer)
        g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
    if (!g_renderer)
        return false;
    // Keeps the 640 x 400 picture at whole multiples, with black bars when the window size is not
    // one.
    SDL_RenderSetLogicalSize(g_renderer, kScreenW, kScreenH);
    SDL_RenderSetIntegerScale(g_renderer, SDL_TRUE);
    // RGB555 is the frame's own pixel layout, so uploads need no conversion.
    g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB555, SDL_TEXTUREACCESS_STREAMING, kScreenW, kScreenH);
    if (!g_texture)
        return false;
    SDL_ShowCursor(SDL_ENABLE);
    return true;
}

void screen_close()
{
    // Each object is checked, so this also releases what a failed screen_open left; the cleared
    // pointers make screen_show do nothing.
    if (g_texture)
        SDL_DestroyTexture(g_texture);
    if (g_renderer)
        SDL_DestroyRenderer(g_renderer);
    if (g_window)
        SDL_DestroyWindow(g_window);
    g_texture = nullptr;
    g_renderer = nullptr;
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (g_png_ready)
        IMG_Quit();
    g_png_ready = false;
}

void screen_show(const Frame& frame)
{
    if (!g_texture)
        return;
    flip(frame, g_top_down);
    SDL_UpdateTexture(g_texture, nullptr, g_top_down, kScreenW * 2);
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
    SDL_RenderPresent(g_renderer);
}

bool screen_poll_end(const Frame& frame)
{
    SDL_Event ev;
    bool end = false;
    // Drains the whole queue even after an end request.
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT: end = true; break;
        case SDL_KEYDOWN:
            if (ev.key.keysym.sym == SDLK_ESCAPE)
                end = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT)
                end = true;
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                screen_show(frame);
            break;
        default: break;
        }
    }
    return end;
}

void screen_wait(int ms)
{
    // With a null event SDL leaves the event queued, so the next screen_poll_end still sees it.
    if (ms > 0)
        SDL_WaitEventTimeout(nullptr, ms);
}

uint32_t screen_ticks() { return SDL_GetTicks(); }

bool screen_write_png(const Frame& frame, const char* path)
{
    // Keeps the PNG codec loaded between shots instead of loading it for each one.
    if (!g_png_ready)
        g_png_ready = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    std::vector<uint32_t> rgb(size_t(kScreenW) * kScreenH);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            rgb[size_t(y) * kScreenW + x] = 0xFF000000u | rgb_of(frame.at(x, y));
    // The surface uses rgb's memory without copying it, so it is freed before rgb goes away.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), kScreenW, kScreenH, 32, kScreenW * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return false;
    bool ok = IMG_SavePNG(s, path) == 0;
    SDL_FreeSurface(s);
    return ok;
}
