#include "platform/display.h"

#include "platform/backend/bk_video.h"
#include "platform/colours.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

bool screen_changed = false;
int shake_offset = 0;
int restoring = 0;
bool backup_taken = false;

namespace {

constexpr int PAGE_PIXELS = PAGE_W * PAGE_H;
constexpr int FULL_H = 480;
constexpr int FULL_TOP = 40;   // play area rows 40..439 of the full screen

// Pages, the composition surface, the page backups and the frames handed to the screen are
// fixed tables: nothing is allocated for them, and they outlive a close and reopen.
uint32_t g_page_px[2][PAGE_PIXELS];
uint32_t g_comp_px[PAGE_PIXELS];
uint32_t g_backup_px[2][PAGE_PIXELS];
uint32_t g_window_frame[PAGE_PIXELS];
uint32_t g_full_frame[PAGE_W * FULL_H];

Surface g_pages[2];
Surface g_comp;
bool g_primary_lost = false;
bool g_open = false;
bool g_full = false;
bool g_full_given = false;   // the mode was set by display_full_set
int g_shown = 0, g_draw = 0;          // current pages
int g_choice_shown = 0, g_choice_draw = 0;  // remembered choice (survives close and open)
bool g_dc = false;
int g_present_count = 0;
bool g_last_full = false;

void surface_init(Surface& s, uint32_t* px) {
    s.px = px;
    s.w = PAGE_W;
    s.h = PAGE_H;
    s.key = 0;
    s.system_memory = false;
    s.lost = false;
}

void dc_acquire() { g_dc = true; }

// Copy a 640 x 400 picture onto a frame whose play area starts at row `top`, displaced
// vertically by the shake offset; rows the shake uncovers keep what was there.
void copy_shaken(const uint32_t* src, uint32_t* frame, int top, int shake) {
    if (shake >= PAGE_H || shake <= -PAGE_H) return;
    if (shake >= 0) {
        std::memcpy(frame + (top + shake) * PAGE_W, src, sizeof(uint32_t) * PAGE_W * (PAGE_H - shake));
    } else {
        std::memcpy(frame + top * PAGE_W, src + (-shake) * PAGE_W, sizeof(uint32_t) * PAGE_W * (PAGE_H + shake));
    }
}

// The full-screen picture last handed over: page contents aside, this is all that decides it.
int g_full_mouse_x = -1, g_full_mouse_y = -1, g_full_shake = 0;
bool g_full_cursor = false;
// Without a window nobody sees the frame: it is built when asked (present_frame_get), from
// the shown page and the shake of the last present.
bool g_frame_pending = false;
int g_frame_shake = 0;

void present_frame(bool with_cursor, bool with_shake_full) {
    if (!g_open) return;
    const uint32_t* shown = g_page_px[g_shown];
    if (g_full) {
        if (with_cursor && mouse_y > 396) {
            // The pointer may not go below row 397, so the cursor never leaves the play area.
            mouse_y = 397;
            bk::pointer_warp(mouse_x, 397);
        }
        int shake = with_shake_full ? shake_offset : 0;
        // An unchanged page under an unmoved cursor makes the same picture: nothing to send.
        bool same = g_last_full && !screen_changed && with_cursor == g_full_cursor && shake == g_full_shake &&
                    (!with_cursor || (mouse_x == g_full_mouse_x && mouse_y == g_full_mouse_y));
        if (same) return;
        std::memcpy(g_comp_px, shown, sizeof g_comp_px);
        if (with_cursor) {
            sprite_set(SPRITE_CURSOR_SLOT, 0, mouse_x, mouse_y);
            sprite_blit_clipped(0, mouse_x, mouse_y, 0, 0, PAGE_W, PAGE_H, g_comp_px);
        }
        if (!g_last_full) std::memset(g_full_frame, 0, sizeof g_full_frame);
        copy_shaken(g_comp_px, g_full_frame, FULL_TOP, shake);
        // The screen outside rows 40..439 is never drawn: the video backend letterboxes the
        // play area itself, so it gets just those rows.
        bk::video_show(g_full_frame + FULL_TOP * PAGE_W, PAGE_W, PAGE_H);
        ++g_present_count;
        g_last_full = true;
        g_full_cursor = with_cursor;
        g_full_mouse_x = mouse_x;
        g_full_mouse_y = mouse_y;
        g_full_shake = shake;
        screen_changed = false;
        return;
    }
    if (!screen_changed) return;
    screen_changed = false;
    if (!bk::video_active()) {
        g_frame_pending = true;
        g_frame_shake = shake_offset;
    } else if (shake_offset == 0) {
        bk::video_show(shown, PAGE_W, PAGE_H);
    } else {
        // The screen keeps the rows the shake uncovers; only the moved picture is sent.
        bk::video_show_shifted(shown, PAGE_W, PAGE_H, shake_offset);
    }
    ++g_present_count;
    g_last_full = false;
}

uint32_t* page_buffer(int page) { return g_page_px[page ? 1 : 0]; }

}  // namespace

bool display_open_pages() {
    if (g_open) return true;
    surface_init(g_pages[0], g_page_px[0]);
    surface_init(g_pages[1], g_page_px[1]);
    surface_init(g_comp, g_comp_px);
    g_comp.system_memory = true;
    g_comp.key = colour_match(&g_comp, KEY_GREY);
    g_primary_lost = false;
    std::memset(g_page_px, 0, sizeof g_page_px);
    // The frames start zero; only a reopening clears them again. A window never builds the
    // headless frame nor the full-screen one, and untouched they take no memory.
    static bool reopened = false;
    if (reopened) {
        std::memset(g_window_frame, 0, sizeof g_window_frame);
        std::memset(g_full_frame, 0, sizeof g_full_frame);
    }
    reopened = true;
    if (!g_full_given) g_full = bk::window_is_full();
    g_last_full = g_full;
    g_full_mouse_x = g_full_mouse_y = -1;
    g_frame_pending = false;
    g_present_count = 0;
    g_open = true;
    page_reselect();
    screen_changed = true;
    return true;
}

bool display_open() {
    if (!display_open_pages()) return false;
    // The font tables are built at start-up, beside the sheets, not on the first frame that
    // draws text.
    text_load_begin();
    if (!sheets_load_all()) {
        display_close(true);
        return false;
    }
    return true;
}

void display_close(bool release_device) {
    (void)release_device;   // the software device has nothing more to release
    text_open();            // a font build still running finishes before the game goes
    dc_release();
    sheets_release();
    g_open = false;
}

bool display_is_open() { return g_open; }

void display_full_set(bool full) {
    g_full = full;
    g_full_given = true;
    screen_changed = true;
}

bool display_full_get() { return g_full; }

void present() { present_frame(true, true); }

void display_bar_set(const uint32_t* px, int h) {
    bk::video_bar_set(px, h);
    screen_changed_set();
}

void present_plain() { present_frame(false, false); }

const uint32_t* present_frame_get(int* w, int* h) {
    if (g_frame_pending) {
        g_frame_pending = false;
        copy_shaken(g_page_px[g_shown], g_window_frame, 0, g_frame_shake);
    }
    *w = PAGE_W;
    *h = g_last_full ? FULL_H : PAGE_H;
    return g_last_full ? g_full_frame : g_window_frame;
}

int present_count() { return g_present_count; }

bool surfaces_lost() {
    bool lost = g_primary_lost || g_comp.lost || g_pages[0].lost || g_pages[1].lost;
    for (int i = 0; i < BITMAP_SLOTS && !lost; ++i)
        if (bitmap_slots[i] && bitmap_slots[i]->lost) lost = true;
    if (!lost && restoring == 2) restoring = 0;
    return lost;
}

void surfaces_drop() {
    if (!g_open) return;
    g_primary_lost = true;
    Surface* all[3] = {&g_pages[0], &g_pages[1], &g_comp};
    for (Surface* s : all) {
        s->lost = true;
        std::memset(s->px, 0, sizeof(uint32_t) * s->w * s->h);
    }
    for (Surface* s : bitmap_slots) {
        if (!s) continue;
        s->lost = true;
        if (s->px) std::memset(s->px, 0, sizeof(uint32_t) * s->w * s->h);
        else std::memset(s->index, 0, (size_t)s->w * s->h);
    }
}

bool surfaces_restore() {
    if (!g_open) return false;
    if (restoring == 0) restoring = 2;
    g_primary_lost = false;
    g_comp.lost = false;
    g_pages[0].lost = false;
    g_pages[1].lost = false;
    page_reselect();
    page_restore(0);
    page_restore(1);
    for (int i = 0; i < BITMAP_SLOTS; ++i) {
        if (!bitmap_slots[i] || !bitmap_slots[i]->lost) continue;
        if (!bitmap_slot_reload(i)) return false;
    }
    sprites_rebind();
    g_comp.lost = false;
    screen_changed = true;
    return true;
}

void page_backup(int page) {
    if (!g_open || g_primary_lost || g_comp.lost || g_pages[0].lost || g_pages[1].lost) return;
    std::memcpy(g_backup_px[page ? 1 : 0], page_buffer(page), sizeof g_backup_px[0]);
    backup_taken = true;
}

void page_restore(int page) {
    std::memcpy(page_buffer(page), g_backup_px[page ? 1 : 0], sizeof g_backup_px[0]);
    if (page) backup_taken = false;
    screen_changed = true;
}

bool page_looks_wiped(int page) {
    const uint32_t* px = page_buffer(page);
    int black = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if ((px[y * PAGE_W + x] & 0xFFFFFF) == 0) ++black;
    return black >= 4;
}

void dc_release() { g_dc = false; }

bool dc_held() { return g_dc; }

uint32_t* page_pixels(int page) { return page_buffer(page); }
uint32_t* draw_pixels() { return g_page_px[g_draw]; }
uint32_t* shown_pixels() { return g_page_px[g_shown]; }
int shown_page_get() { return g_shown; }
int draw_page_get() { return g_draw; }

void page_select(int shown, int draw) {
    sprite_flush();
    dc_release();
    g_choice_shown = shown ? 1 : 0;
    g_choice_draw = draw ? 1 : 0;
    g_shown = g_choice_shown;
    g_draw = g_choice_draw;
}

void page_reselect() {
    g_shown = g_choice_shown;
    g_draw = g_choice_draw;
}

void screen_changed_set() { screen_changed = true; }

uint32_t colour_match(Surface* s, uint32_t rgb) {
    if (!s || s->lost) return 0xFFFFFFFFu;
    return rgb & 0xFFFFFF;
}

Surface* surface_create(int w, int h, bool system_memory) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
    Surface* s = new (std::nothrow) Surface{};
    if (!s) return nullptr;
    s->px = new (std::nothrow) uint32_t[(size_t)w * h]();
    if (!s->px) {
        delete s;
        return nullptr;
    }
    s->w = w;
    s->h = h;
    s->key = 0xFFFFFF;
    s->system_memory = system_memory;
    s->lost = false;
    return s;
}

void surface_release(Surface* s) {
    if (!s) return;
    delete[] s->px;
    delete[] s->palette;   // the index lives in the same block
    delete s;
}

bool surface_compact(Surface* s) {
    if (!s || !s->px) return false;
    // The colours found so far, in a small open-addressed table keyed on the colour.
    constexpr int SLOTS = 1024;
    uint32_t colours[SLOTS];
    int16_t entry[SLOTS];
    std::memset(entry, -1, sizeof entry);
    long n = (long)s->w * s->h;
    auto* block = new (std::nothrow) uint32_t[256 + (n + 3) / 4];
    if (!block) return false;
    uint8_t* index = reinterpret_cast<uint8_t*>(block + 256);
    int count = 0;
    for (long i = 0; i < n; ++i) {
        uint32_t c = s->px[i];
        unsigned h = (c * 2654435761u) >> 22;
        while (entry[h] >= 0 && colours[h] != c) h = (h + 1) & (SLOTS - 1);
        if (entry[h] < 0) {
            if (count == 256) {
                delete[] block;
                return false;
            }
            colours[h] = c;
            block[count] = c;
            entry[h] = (int16_t)count++;
        }
        index[i] = (uint8_t)entry[h];
    }
    for (int k = count; k < 256; ++k) block[k] = 0;
    delete[] s->px;
    s->px = nullptr;
    s->palette = block;
    s->index = index;
    return true;
}

uint32_t surface_at(const Surface* s, int x, int y) {
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    long i = (long)y * s->w + x;
    if (s->px) return s->px[i];
    return s->index ? s->palette[s->index[i]] : 0;
}

void gdi_fill(int x0, int y0, int x1, int y1, int colour) {
    if (colour < 0 || colour > 8) return;
    dc_acquire();
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > PAGE_W) x1 = PAGE_W;
    if (y1 > PAGE_H) y1 = PAGE_H;
    uint32_t rgb = fill_colours[colour];
    uint32_t* page = draw_pixels();
    screen_changed = true;
    if (x1 > x0)
        for (int y = y0; y < y1; ++y) std::fill_n(page + y * PAGE_W + x0, x1 - x0, rgb);
    dc_release();
}

void gdi_pixel(int x, int y, uint32_t rgb) {
    if (x >= 0 && x < PAGE_W && y >= 0 && y < PAGE_H) draw_pixels()[y * PAGE_W + x] = rgb;
}

namespace {
void line_rgb(int x0, int y0, int x1, int y1, uint32_t rgb) {
    dc_acquire();
    screen_changed = true;
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        gdi_pixel(x0, y0, rgb);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    dc_release();
}
}  // namespace

void gdi_line(int x0, int y0, int x1, int y1, int colour) {
    if (colour < 0 || colour > 8) return;
    line_rgb(x0, y0, x1, y1, fill_colours[colour]);
}

void gdi_route_line(int x0, int y0, int x1, int y1, bool red) {
    line_rgb(x0, y0, x1, y1, red ? 0xFF0000 : 0xFFFFFF);
}
