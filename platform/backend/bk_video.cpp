#include "platform/backend/bk_video.h"

#include "platform/backend/bk_layout.h"
#include "platform/backend/bk_system.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace bk {
namespace {

constexpr int kPlayW = 640;
constexpr int kPlayH = 400;

bool g_headless = true;
bool g_sdl_video;
bool g_full;
SDL_Window* g_window;
// The picture goes to the window's own framebuffer when it has one: the changed rows are
// scaled into it and only they are sent to the display server. A renderer (OpenGL, often in
// software) would draw and send the whole window at every present, and its start alone took
// longer than the rest of the game's.
SDL_Surface* g_surface;
bool g_surface_fresh;   // the whole framebuffer to be drawn and sent (new, resized, exposed)
SDL_Renderer* g_renderer;
SDL_Texture* g_texture;
SDL_Texture* g_bar_texture;
const uint32_t* g_bar_px;
int g_bar_h;
Uint32 g_user_event = (Uint32)-1;
Uint32 g_wake_event = (Uint32)-1;

// Where the play area lies in the renderer's output: top-left and integer scale.
PlayLayout g_layout{0, 0, 1};
int g_output_w = kPlayW, g_output_h = kPlayH;   // the renderer's output, at the last layout
// Full screen: the system pointer is shown only while it is off the picture.
bool g_system_pointer = true;

// The output's size in pixels: the renderer's, or the window framebuffer's.
void output_size(int* w, int* h) {
    *w = kPlayW;
    *h = kPlayH;
    if (g_renderer) SDL_GetRendererOutputSize(g_renderer, w, h);
    else if (g_surface) *w = g_surface->w, *h = g_surface->h;
}

void layout() {
    if (g_surface && g_window) {
        // A resized window has a new framebuffer; the old one is gone.
        g_surface = SDL_GetWindowSurface(g_window);
        g_surface_fresh = true;
    }
    int ow, oh;
    output_size(&ow, &oh);
    g_layout = play_layout(ow, oh, g_bar_h);
    g_output_w = ow;
    g_output_h = oh;
}

void system_pointer_show(bool on) {
    if (on == g_system_pointer) return;
    g_system_pointer = on;
    SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

// Window coordinates (as SDL reports them) to renderer output pixels.
void window_to_output(int* x, int* y) {
    int ww, wh, ow, oh;
    SDL_GetWindowSize(g_window, &ww, &wh);
    output_size(&ow, &oh);
    if (ww > 0 && wh > 0 && (ww != ow || wh != oh)) {
        *x = *x * ow / ww;
        *y = *y * oh / wh;
    }
}

void to_play(int wx, int wy, int* x, int* y) {
    window_to_output(&wx, &wy);
    play_from_output(g_layout, wx, wy, x, y);
}

// Full screen draws the game's own cursor, but only on the picture: over the bars around
// it (a wide screen's sides, the bands above and below) the system pointer stands in, so
// the pointer never vanishes.
void pointer_follow() {
    if (!g_full) {
        system_pointer_show(true);
        return;
    }
    int x, y;
    bool known = pointer_get(&x, &y);
    system_pointer_show(!known || !play_inside(x, y));
}

// The largest integer scale at which the 640 x 400 window fits the desktop.
int window_scale() {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return 1;
    const int decoration = 40;  // title bar and borders of a typical window manager
    return std::max(1, std::min(r.w / kPlayW, (r.h - decoration) / (kPlayH + g_bar_h)));
}

// What the texture or the framebuffer holds, to send only the rows a present changes (a battle
// frame changes a fifth of them); valid while it keeps what was sent.
uint32_t g_uploaded[kPlayW * kPlayH];
bool g_uploaded_valid = false;

bool make_texture() {
    g_uploaded_valid = false;
    if (g_texture) SDL_DestroyTexture(g_texture);
    g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  kPlayW, kPlayH);
    return g_texture != nullptr;
}

}  // namespace

bool video_init(bool headless) {
    g_headless = headless;
    // The event queue also carries the audio thread's notices in headless runs.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
    g_user_event = SDL_RegisterEvents(2);
    if (g_user_event != (Uint32)-1) g_wake_event = g_user_event + 1;
    if (headless) return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");        // nearest neighbour
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");    // a click that activates counts
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");   // the close box asks first
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window's framebuffer is the display system's own (shared memory with an X server),
    // not a texture SDL would draw the whole window from at every update.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    g_sdl_video = true;
    return true;
}

void video_quit() {
    window_close();
    if (g_sdl_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_sdl_video = false;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool window_open(const char* title, bool full) {
    if (g_headless) return true;
    if (g_window) return true;
    int s = window_scale();
    // Full screen from the start when asked: switching after creation makes some window
    // managers show a window-sized frame first.
    Uint32 flags = SDL_WINDOW_HIDDEN | (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPlayW * s,
                                kPlayH * s, flags);
    if (!g_window && full) {
        full = false;
        g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPlayW * s,
                                    kPlayH * s, SDL_WINDOW_HIDDEN);
    }
    if (!g_window) return false;
    g_surface = SDL_GetWindowSurface(g_window);
    g_surface_fresh = true;
    g_uploaded_valid = false;
    if (!g_surface) {
        g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED);
        if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
        if (!g_renderer || !make_texture()) {
            window_close();
            return false;
        }
    }
    g_full = full;
    g_system_pointer = true;
    SDL_ShowCursor(SDL_ENABLE);
    // Shown once its framebuffer or renderer is made: making a GL renderer replaces the window
    // by one of another visual, and a window shown before it would vanish under whoever looked
    // it up. No black frame is presented first: that cost the start a whole present of the
    // software renderer, and the title follows within a frame.
    SDL_ShowWindow(g_window);
    SDL_RaiseWindow(g_window);
    layout();
    return true;
}

void window_close() {
    if (g_bar_texture) SDL_DestroyTexture(g_bar_texture);
    g_bar_texture = nullptr;
    if (g_texture) SDL_DestroyTexture(g_texture);
    if (g_renderer) SDL_DestroyRenderer(g_renderer);
    if (g_window) SDL_DestroyWindow(g_window);
    g_texture = nullptr;
    g_renderer = nullptr;
    g_window = nullptr;
    g_surface = nullptr;   // the window's, gone with it
}

bool window_set_full(bool full) {
    if (g_headless || !g_window) {
        g_full = full;
        return true;
    }
    if (SDL_SetWindowFullscreen(g_window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    g_full = full;
    // Full screen shows the game's own cursor sprite (pointer_follow); the window uses the
    // system pointer.
    system_pointer_show(!full);
    if (!full) {
        int s = window_scale();
        SDL_SetWindowSize(g_window, kPlayW * s, (kPlayH + g_bar_h) * s);
        SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    layout();
    return true;
}

void window_raise() {
    if (!g_window) return;
    if (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(g_window);
    SDL_ShowWindow(g_window);
    SDL_RaiseWindow(g_window);
}

bool window_is_full() { return g_full; }

void window_set_icon(const uint32_t* px, int w, int h) {
    if (!g_window || !px || w <= 0 || h <= 0) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = (uint32_t*)((uint8_t*)s->pixels + (long)y * s->pitch);
        for (int x = 0; x < w; ++x) {
            uint32_t c = px[(long)y * w + x] & 0xFFFFFF;
            row[x] = c == 0xFF00FF ? 0 : (0xFF000000u | c);
        }
    }
    SDL_SetWindowIcon(g_window, s);
    SDL_FreeSurface(s);
}

namespace {
// The band of a whole picture that differs from what was last shown, first..last (first ==
// kPlayH: none), and what was shown brought up to date; everything when nothing is known.
void changed_band(const uint32_t* px, int* first, int* last) {
    constexpr size_t row_bytes = sizeof(uint32_t) * kPlayW;
    *first = 0;
    *last = kPlayH - 1;
    if (g_uploaded_valid) {
        while (*first < kPlayH && !std::memcmp(g_uploaded + *first * kPlayW, px + *first * kPlayW, row_bytes)) ++*first;
        while (*last > *first && !std::memcmp(g_uploaded + *last * kPlayW, px + *last * kPlayW, row_bytes)) --*last;
    }
    if (*first < kPlayH) std::memcpy(g_uploaded + *first * kPlayW, px + *first * kPlayW, row_bytes * (*last - *first + 1));
    g_uploaded_valid = true;
}

// n play-area rows from src (pitch kPlayW) to output rows starting at output row y, each pixel
// a scale x scale square, in the framebuffer's own format.
void scale_rows(const uint32_t* src, int n, int ox, int y) {
    SDL_Surface* s = g_surface;
    const int sc = g_layout.scale, w = kPlayW * sc;
    static uint32_t line[kPlayW * 16];
    if (ox < 0 || ox + w > s->w || w > (int)(sizeof line / sizeof line[0])) return;
    bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
    for (int r = 0; r < n; ++r, src += kPlayW) {
        int y0 = y + r * sc;
        if (y0 < 0 || y0 + sc > s->h) continue;
        uint32_t* out = line;
        for (int x = 0; x < kPlayW; ++x)
            for (int k = 0; k < sc; ++k) *out++ = src[x];
        for (int k = 0; k < sc; ++k) {
            uint8_t* d = static_cast<uint8_t*>(s->pixels) + (long)(y0 + k) * s->pitch + ox * s->format->BytesPerPixel;
            if (direct) std::memcpy(d, line, sizeof(uint32_t) * w);
            else SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_RGB888, line, w * 4, s->format->format, d, s->pitch);
        }
    }
}

// Rows [top, top + rows) of the screen from px into the window's framebuffer: the changed band
// of a whole picture only, then only that band sent.
void surface_show(const uint32_t* px, int top, int rows) {
    const int sc = g_layout.scale;
    bool fresh = g_surface_fresh;
    if (fresh) {
        SDL_FillRect(g_surface, nullptr, 0);
        g_uploaded_valid = false;
    }
    int first = top, last = top + rows - 1;
    if (px && top == 0 && rows == kPlayH) {
        changed_band(px, &first, &last);
    } else {
        g_uploaded_valid = false;
    }
    SDL_Rect rects[2];
    int n = 0;
    if (px && first <= last && first < kPlayH) {
        scale_rows(px + (first - top) * kPlayW, last - first + 1, g_layout.ox, g_layout.oy + first * sc);
        rects[n++] = SDL_Rect{g_layout.ox, g_layout.oy + first * sc, kPlayW * sc, (last - first + 1) * sc};
    }
    if (g_bar_h > 0 && g_bar_px) {
        scale_rows(g_bar_px, g_bar_h, g_layout.ox, g_layout.oy - g_bar_h * sc);
        rects[n++] = SDL_Rect{g_layout.ox, g_layout.oy - g_bar_h * sc, kPlayW * sc, g_bar_h * sc};
    }
    if (fresh) SDL_UpdateWindowSurface(g_window);
    else if (n) SDL_UpdateWindowSurfaceRects(g_window, rects, n);
    g_surface_fresh = false;
}

// Upload rows [top, top + rows) of the texture from px, then draw and present it.
void show_rows(const uint32_t* px, int top, int rows) {
    if (g_surface) {
        surface_show(px, top, rows);
        pointer_follow();
        return;
    }
    if (!g_texture && !make_texture()) return;
    // The layout is not asked again here: the output's size is a round trip to the display
    // server, and every change of it comes as a window event (layout() there).
    if (top == 0 && rows == kPlayH) {
        // The whole picture: only the band from the first to the last changed row goes up.
        int first, last;
        changed_band(px, &first, &last);
        if (first < kPlayH) {
            SDL_Rect r{0, first, kPlayW, last - first + 1};
            SDL_UpdateTexture(g_texture, &r, px + first * kPlayW, kPlayW * 4);
        }
    } else if (rows > 0) {
        g_uploaded_valid = false;
        SDL_Rect r{0, top, kPlayW, rows};
        SDL_UpdateTexture(g_texture, &r, px, kPlayW * 4);
    }
    SDL_Rect dst{g_layout.ox, g_layout.oy, kPlayW * g_layout.scale, kPlayH * g_layout.scale};
    // Only bars around the picture need the black: a window the picture fills is not cleared
    // first (a whole extra pass over the output on a software renderer, every present).
    bool covered = dst.x == 0 && dst.w == g_output_w && dst.y - g_bar_h * g_layout.scale == 0 &&
                   dst.y + dst.h == g_output_h && (g_bar_h == 0 || g_bar_px);
    if (!covered) {
        SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_renderer);
    }
    SDL_RenderCopy(g_renderer, g_texture, nullptr, &dst);
    if (g_bar_h > 0 && g_bar_px) {
        if (!g_bar_texture)
            g_bar_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                              kPlayW, g_bar_h);
        if (g_bar_texture) {
            SDL_UpdateTexture(g_bar_texture, nullptr, g_bar_px, kPlayW * 4);
            SDL_Rect bar{g_layout.ox, g_layout.oy - g_bar_h * g_layout.scale, kPlayW * g_layout.scale,
                         g_bar_h * g_layout.scale};
            SDL_RenderCopy(g_renderer, g_bar_texture, nullptr, &bar);
        }
    }
    SDL_RenderPresent(g_renderer);
    pointer_follow();
}
}  // namespace

bool video_active() { return !g_headless && (g_renderer || g_surface); }

bool video_output_read(uint32_t* px) {
    // At scale 1 only, in a window without the bar: the picture exactly as it was handed over.
    if (!video_active() || g_full || g_bar_h > 0 || g_layout.scale != 1) return false;
    if (g_surface) {
        const uint8_t* at = static_cast<const uint8_t*>(g_surface->pixels) + (long)g_layout.oy * g_surface->pitch +
                            g_layout.ox * g_surface->format->BytesPerPixel;
        return SDL_ConvertPixels(kPlayW, kPlayH, g_surface->format->format, at, g_surface->pitch,
                                 SDL_PIXELFORMAT_RGB888, px, kPlayW * 4) == 0;
    }
    SDL_Rect r{g_layout.ox, g_layout.oy, kPlayW, kPlayH};
    return SDL_RenderReadPixels(g_renderer, &r, SDL_PIXELFORMAT_RGB888, px, kPlayW * 4) == 0;
}

void video_show(const uint32_t* px, int w, int h) {
    if (!video_active() || !px || w != kPlayW || h != kPlayH) return;
    show_rows(px, 0, kPlayH);
}

void video_show_shifted(const uint32_t* px, int w, int h, int shift) {
    if (!video_active() || !px || w != kPlayW || h != kPlayH) return;
    if (shift >= kPlayH || shift <= -kPlayH) shift = 0, px = nullptr;
    if (shift >= 0) show_rows(px, shift, px ? kPlayH - shift : 0);
    else show_rows(px - shift * kPlayW, 0, kPlayH + shift);
}

void video_bar_set(const uint32_t* px, int h) {
    h = std::clamp(h, 0, 40);
    g_bar_px = px;
    if (h == g_bar_h) return;
    g_bar_h = h;
    if (g_bar_texture) SDL_DestroyTexture(g_bar_texture);
    g_bar_texture = nullptr;
    if (g_headless || !g_window) return;
    if (!g_full) {
        int s = window_scale();
        SDL_SetWindowSize(g_window, kPlayW * s, (kPlayH + g_bar_h) * s);
        SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    layout();
}

// The last wait ran out with the queue pumped and empty: the look that follows needs no pump
// of its own, and skipping it spares the next wait its opening pump too (SDL's end-of-look
// marker stays queued). Each pump reads the X connection several times, at every tick of an
// idle game. An event that comes in meanwhile is still seen at once: the next wait looks at
// the connection before it sleeps.
namespace {
bool g_queue_empty = false;
}

bool event_poll(Event* ev) {
    *ev = Event{};
    SDL_Event e;
    bool look = !g_queue_empty;
    g_queue_empty = false;
    while (look && SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // A close box arrives as a window event; a bare quit comes from the session
            // (a signal, log-out), which does not wait for an answer.
            ev->kind = EV_QUIT_REQUEST;
            ev->value = 1;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
            ev->kind = EV_BUTTON;
            ev->button = e.button.button == SDL_BUTTON_LEFT ? 1 : 2;
            ev->down = e.type == SDL_MOUSEBUTTONDOWN;
            to_play(e.button.x, e.button.y, &ev->x, &ev->y);
            return true;
        case SDL_MOUSEWHEEL: {
            int v = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) v = -v;
            if (v == 0) break;
            ev->kind = EV_WHEEL;
            ev->value = v > 0 ? 1 : -1;
            return true;
        }
        case SDL_MOUSEMOTION:
            ev->kind = EV_MOTION;
            to_play(e.motion.x, e.motion.y, &ev->x, &ev->y);
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: ev->kind = EV_QUIT_REQUEST; return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED: ev->kind = EV_ACTIVE; ev->value = 1; return true;
            case SDL_WINDOWEVENT_FOCUS_LOST: ev->kind = EV_ACTIVE; ev->value = 0; return true;
            case SDL_WINDOWEVENT_MINIMIZED: ev->kind = EV_MINIMISED; return true;
            case SDL_WINDOWEVENT_RESTORED: ev->kind = EV_RESTORED; return true;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                layout();
                ev->kind = EV_EXPOSE;
                return true;
            default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The renderer lost its texture: make it again; the next show uploads the page.
            if (g_renderer) make_texture();
            ev->kind = EV_EXPOSE;
            return true;
        default:
            if (e.type == g_user_event) {
                ev->kind = EV_USER;
                ev->value = e.user.code;
                return true;
            }
            break;
        }
    }
    if (instance_raise_requested()) {
        ev->kind = EV_RAISE_REQUEST;
        return true;
    }
    return false;
}

void event_wait(int ms) {
    if (g_headless) return;
    g_queue_empty = SDL_WaitEventTimeout(nullptr, ms) == 0;
}

void event_wake() {
    if (g_wake_event == (Uint32)-1 || g_headless) return;
    SDL_Event e{};
    e.type = g_wake_event;
    SDL_PushEvent(&e);
}

void event_push_user(int value) {
    if (g_user_event == (Uint32)-1) return;
    SDL_Event e{};
    e.type = g_user_event;
    e.user.code = value;
    SDL_PushEvent(&e);
}

bool pointer_get(int* x, int* y) {
    if (g_headless || !g_window) return false;
    int wx, wy;
    if (SDL_GetMouseFocus() == g_window) {
        // Over the window the motion events are exact. X11's global state is a cache that
        // only raw device motion refreshes: a warped or synthesized pointer (and a full
        // screen window grabbing the device) can leave it standing where it was.
        SDL_GetMouseState(&wx, &wy);
    } else {
        int gx, gy;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(g_window, &wx, &wy);
        wx = gx - wx;
        wy = gy - wy;
    }
    to_play(wx, wy, x, y);
    return true;
}

void pointer_warp(int x, int y) {
    if (g_headless || !g_window) return;
    int ox, oy;
    output_from_play(g_layout, x, y, &ox, &oy);
    int ww, wh, ow, oh;
    SDL_GetWindowSize(g_window, &ww, &wh);
    output_size(&ow, &oh);
    if (ow > 0 && oh > 0 && (ww != ow || wh != oh)) {
        ox = ox * ww / ow;
        oy = oy * wh / oh;
    }
    SDL_WarpMouseInWindow(g_window, ox, oy);
}

bool shift_is_down() {
    if (g_headless || !g_window) return false;
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

bool png_write(const char* path, const uint32_t* px, int w, int h) {
    if (!px || w <= 0 || h <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGB888);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool png_read(const char* path, uint32_t* out, long max_pixels, int* w, int* h) {
    SDL_Surface* img = IMG_Load(path);
    if (!img) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(img);
    if (!s) return false;
    bool ok = (long)s->w * s->h <= max_pixels;
    if (ok) {
        *w = s->w;
        *h = s->h;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                out[(long)y * s->w + x] = ((const uint32_t*)((const uint8_t*)s->pixels + (long)y * s->pitch))[x] & 0xFFFFFF;
    }
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace bk
