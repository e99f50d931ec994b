// The developer menu bar above the play area, with its drop-downs (drawn over the play
// area, game frames stopped while one is open, as a window menu would hold them).
#pragma once
#include <cstdint>

constexpr int MENU_BAR_H = 20;

// Draw the bar and hand it to the display (the window grows by its height).
void menu_bar_show();
bool menu_bar_present();
// The bar's pixels and rows (0 when there is none).
const uint32_t* menu_bar_pixels(int* rows);
// Once per frame with the sampled mouse (play-area pixels; the bar is y -20..-1): true
// while the bar or a drop-down takes the frame.
bool menu_bar_frame();
// Where a menu title (0..5) or one of its items lies, in play-area pixels (the bar's are
// negative), for scripts and tests: the item's middle. False when there is none.
bool menu_title_spot(int menu, int* x, int* y);
bool menu_item_spot(int menu, int item, int* x, int* y);
