// Rows of the slot list: one line of Shift-JIS text per save slot.
#pragma once
#include <cstddef>
#include <cstdint>

// Builds the row of slot 1..5 from its system.bin. False (row untouched) when the file
// cannot be opened or is too short to describe a game.
bool slot_line(int slot, char* row, size_t size);
// True when slot 1..5 holds a whole saved game (not missing, short or the empty marker).
bool slot_has_game(int slot);
// The row of an empty slot (the marker row).
void slot_line_empty(int slot, char* row, size_t size);
// The row of the live game, as it would be saved now into the slot.
void slot_line_current(int slot, char* row, size_t size);
// The row described by a system.bin image of n bytes; false when it holds too little.
bool slot_line_from_image(int slot, const uint8_t* img, long n, char* row, size_t size);
