// Folder platform/: display, sprites, text, input, sound, music, generic widgets, dialog box,
// the frame's waits. It may use runtime/ and platform/backend/, nothing of the game: what it
// needs of the game's settings is handed down (sound_switch_bind, std_button_fresh_bind).
//
// The two pages every screen draws on, the surfaces behind them, and showing the shown page
// once per frame (window: only when something changed; full screen: with the cursor sprite).
#pragma once
#include <cstdint>

constexpr int PAGE_W = 640;
constexpr int PAGE_H = 400;

// An off-screen surface in the page format: 0x00RRGGBB, row-major, pitch = w.
// `lost` stands for the system having taken its memory away; surfaces_restore brings it back.
// A sheet of at most 256 colours may instead hold one byte per pixel (`index`, px null) into
// its 256-entry `palette` (surface_compact): a quarter of the memory.
struct Surface {
    uint32_t* px;
    uint8_t* index;
    uint32_t* palette;
    int w, h;
    uint32_t key;        // source colour key (page format)
    bool system_memory;
    bool lost;
};

// Pages, composition surface and every sprite sheet (sheets_load_all). False on failure.
bool display_open();
// The same without loading the sprite sheets: for tests and tools that draw on pages only.
bool display_open_pages();
void display_close(bool release_device);
bool display_is_open();
// Full screen composes a 640 x 480 frame with the cursor sprite; window mode shows 640 x 400.
// The mode is the one last given to display_full_set, or else the window's at display_open.
void display_full_set(bool full);
bool display_full_get();

void present();
// The developer menu bar above the play area (h rows of 640 pixels, 0 none): shown with
// every present from now on. px stays the caller's.
void display_bar_set(const uint32_t* px, int h);
void present_plain();
// The last frame handed to the screen (640 x 400 in a window, 640 x 480 in full screen).
const uint32_t* present_frame_get(int* w, int* h);
// How many frames were copied to the screen since the display opened.
int present_count();

bool surfaces_lost();
bool surfaces_restore();
// Take every surface's memory away (contents gone), as another full-screen program would.
void surfaces_drop();
// 0 normally; 2 from a surface restore until a check finds no surface lost.
extern int restoring;

void page_backup(int page);
void page_restore(int page);
bool page_looks_wiped(int page);
extern bool backup_taken;

void dc_release();
bool dc_held();

uint32_t* page_pixels(int page);   // page 0 = P0, 1 = P1
uint32_t* draw_pixels();           // the draw page
uint32_t* shown_pixels();          // the shown page
int shown_page_get();
int draw_page_get();
// Flushes the deferred sprites onto the old draw page first.
void page_select(int shown, int draw);
void page_reselect();

void screen_changed_set();
extern bool screen_changed;
extern int shake_offset;

// The surface's native value for a colour (pages are 0x00RRGGBB: the colour itself).
uint32_t colour_match(Surface* s, uint32_t rgb);
// An off-screen surface of that size, cleared to black; nullptr on failure. Start-up only.
Surface* surface_create(int w, int h, bool system_memory);
void surface_release(Surface* s);
// Turns a surface of at most 256 colours into its indexed form; false (and unchanged) when it
// has more, or is indexed already.
bool surface_compact(Surface* s);
// The colour of pixel (x, y), whichever form the surface has.
uint32_t surface_at(const Surface* s, int x, int y);

// Drawing-context primitives on the draw page (clipped to the page; colours of the 9-table).
// Fill x0..x1-1, y0..y1-1.
void gdi_fill(int x0, int y0, int x1, int y1, int colour);
// One-pixel line including both end points.
void gdi_line(int x0, int y0, int x1, int y1, int colour);
// One-pixel route line, red or white.
void gdi_route_line(int x0, int y0, int x1, int y1, bool red);
// Plot one pixel of the draw page (clipped), for the other drawing modules.
void gdi_pixel(int x, int y, uint32_t rgb);
