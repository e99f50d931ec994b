#include "platform/backend/bk_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

namespace bk {
namespace {
TTF_Font* g_font = nullptr;
bool g_ttf_started = false;
// Row of the baseline in a 16-pixel cell, as in the bitmap font (two rows of descent).
constexpr int BASELINE_ROW = 14;
}  // namespace

bool font_open(const char* path_utf8, int px) {
    if (g_font) return true;
    if (!g_ttf_started) {
        if (TTF_Init() != 0) return false;
        g_ttf_started = true;
    }
    g_font = TTF_OpenFont(path_utf8, px);
    if (!g_font) return false;
    TTF_SetFontHinting(g_font, TTF_HINTING_MONO);
    return true;
}

void font_close() {
    if (g_font) TTF_CloseFont(g_font);
    g_font = nullptr;
    if (g_ttf_started) TTF_Quit();
    g_ttf_started = false;
}

bool font_is_open() { return g_font != nullptr; }

bool font_glyph16(unsigned codepoint, uint16_t rows[16]) {
    std::memset(rows, 0, 16 * sizeof rows[0]);
    if (!g_font || !TTF_GlyphIsProvided32(g_font, codepoint)) return false;
    SDL_Color ink = {255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderGlyph32_Solid(g_font, codepoint, ink);
    if (!s) return false;
    // Solid rendering gives an 8-bit surface: index 0 is the background, anything else ink.
    int dy = BASELINE_ROW - TTF_FontAscent(g_font);
    int dx = s->w < 16 ? (16 - s->w) / 2 : 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        int ry = y + dy;
        if (ry < 0 || ry >= 16) continue;
        const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + (long)y * s->pitch;
        for (int x = 0; x < s->w && x + dx < 16; ++x)
            if (src[x]) rows[ry] |= (uint16_t)(0x8000u >> (x + dx));
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

}  // namespace bk
