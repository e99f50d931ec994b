// The window, its events and the picture it shows, over SDL2.
// Everything above the backend sees plain ints and 0x00RRGGBB pixels, never SDL types.
#pragma once
#include <cstdint>

namespace bk {

enum EventKind {
    EV_NONE,
    EV_QUIT_REQUEST,   // close box or window-manager close: the game asks before quitting
    EV_BUTTON,         // button 1 left / 2 right, down 1 or 0, x y in play-area pixels
    EV_WHEEL,          // value +1 away from the player, -1 towards
    EV_MOTION,         // x y in play-area pixels
    EV_ACTIVE,         // value 1 = gained input focus, 0 = lost it
    EV_MINIMISED,
    EV_RESTORED,
    EV_EXPOSE,         // the window needs its picture again
    EV_RAISE_REQUEST,  // a second start of the game asked this one to come forward
    EV_USER            // value from event_push_user
};

struct Event {
    int kind;
    int button;  // 1 left, 2 right
    int down;
    int x, y;
    int value;
};

bool video_init(bool headless);  // SDL video (dummy driver when headless)
void video_quit();
bool window_open(const char* title_utf8, bool full_screen);
void window_close();
bool window_set_full(bool full);
void window_raise();
bool window_is_full();
// The window's icon (0x00RRGGBB; pure magenta 0xFF00FF is transparent).
void window_set_icon(const uint32_t* px, int w, int h);
// Show a 640 x 400 picture: window at an integer scale, or a 640 x 480 full screen with the
// play area at rows 40..439. No-op when headless or when no window is open.
void video_show(const uint32_t* px, int w, int h);
// The developer menu bar: h rows of 640 pixels shown above the play area (0 = none). The
// window grows by h rows; the pointer over the bar reads as play-area y -h..-1. px stays
// the caller's and is read at every show.
void video_bar_set(const uint32_t* px, int h);
// The same picture moved down (shift > 0) or up by `shift` rows: the rows it uncovers keep
// what the screen showed before.
void video_show_shifted(const uint32_t* px, int w, int h, int shift);
// Whether a picture handed over is seen at all (false when headless or no window is open).
bool video_active();
// What the window shows, read back at play-area scale into 640 x 400 pixels (for tests; at
// scale 1, in a window without the developer bar); false when it cannot be read.
bool video_output_read(uint32_t* px);
bool event_poll(Event* ev);
void event_wait(int ms);
void event_push_user(int value);
// Ends an event_wait early without an event of its own; thread-safe, e.g. the audio thread's
// "piece ended".
void event_wake();
bool pointer_get(int* x, int* y);  // play-area pixels; false when the pointer is not over it
void pointer_warp(int x, int y);
bool shift_is_down();
bool png_write(const char* path_utf8, const uint32_t* px, int w, int h);
// Read a PNG (screenshots, for tests) into out (room for max_pixels) as 0x00RRGGBB.
bool png_read(const char* path_utf8, uint32_t* out, long max_pixels, int* w, int* h);

}  // namespace bk
