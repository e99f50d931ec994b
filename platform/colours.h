// The game's fixed colour tables, as 0x00RRGGBB page pixels.
#pragma once
#include <cstdint>

// Text colours 0..15.
extern const uint32_t text_colours[16];
// Fill and line colours 0..8 (0..7 as the text colours, 8 light sky blue).
extern const uint32_t fill_colours[9];

// The colour key of most sprite sheets and of the cursor composition.
constexpr uint32_t KEY_GREY = 0x777777;
constexpr uint32_t KEY_WHITE = 0xFFFFFF;
constexpr uint32_t KEY_BLUE = 0x0000FF;
