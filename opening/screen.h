// The opening's window: the 640 x 400 main buffer shown at the largest integer scale that
// fits the desktop, nearest neighbour; and its few events.
#pragma once
#include <cstdint>

#include "opening/pixels.h"

// False without a display (or on SDL's dummy and offscreen drivers, where nobody could click).
bool screen_open(const char* title_utf8);
void screen_close();
void screen_show(const Frame& frame);
// Takes the window's events; answers true when the viewer asked to end (click, Esc, close).
bool screen_poll_end(const Frame& frame);
// Waits up to ms for an event.
void screen_wait(int ms);
uint32_t screen_ticks();
bool screen_write_png(const Frame& frame, const char* path);
