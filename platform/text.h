// Text in the game's one 16-pixel font, Shift-JIS in, drawn onto the draw page.
#pragma once
#include <cstdint>

// Pixels from one full-width character to the next in vertical text.
extern int vertical_step;

// Parse the font files (once); false when the bitmap font is missing (text then draws nothing).
// Waits for a build text_load_begin started.
bool text_open();
// Start building the font tables on a thread of their own (start-up does, so they are ready
// by the first text drawn).
void text_load_begin();
void text_px(const char* text, int x, int y, int colour);
// A text shown as it stands in every language (a language's own name on the switch), so
// the watch for untranslated texts leaves it alone.
void text_name_px(const char* text, int x, int y, int colour);
// Draw the texts that follow into another w x h surface (a strip beside the pages) instead
// of the draw page; null goes back to the draw page. Glyph sprites are not drawn there.
void text_target_set(uint32_t* px, int w, int h);
void text_vertical_px(const char* text, int x, int y, int colour);
// Width in pixels of a horizontal text (8 per byte of a one-byte character, 16 per two-byte).
int text_width_px(const char* text);
