// The label of a house on the house-choice buttons: "%s家 %3d万石" with the family name of
// its head spelled in plain characters, since the buttons are drawn with the system font.
#pragma once
#include <cstddef>
#include <cstdint>

// The family part (6 bytes, Shift-JIS) as the buttons show it: a four-kanji name stored as
// three of the game's own characters becomes its plain spelling; any other name is used
// as stored, after two blanks. out: at least 12 bytes.
void family_label(const char* family6, char* out, size_t size);
void house_choice_label(uint8_t house, char* out, size_t size);
