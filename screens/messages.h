// Conveniences many screens share: the message bar, its yes/no question, and painting a
// house's provinces on the national map.
#pragma once
#include <cstdint>

// Clears the message bar (cells 1..79, rows 92..98) and writes the text at column 2, row 93.
void message_show(const char* text, int colour);
// Step-machine level: the text with a yes and a no icon in the message bar; answers
// 1 yes, 0 no once one is clicked, -1 while still open. Other clicks are ignored.
int yes_no(const char* text);
void house_highlight(uint8_t house, int colour);
