// The screen every command works on: the province's map with its castles, the date,
// province and house panels, the general table with the command's header and the bar with
// the command's window; the common outline of a command screen and the province view.
#pragma once
#include <cstdint>

// Draws the command screen for (phase, cmd, province) on the shown page.
void command_screen_draw(int phase, uint8_t cmd, uint8_t kuni);

// Step-machine level: a command whose effect is still to come. The prompt, the general
// picker (a choice returns to the prompt), a right click ends it. True when done.
bool command_outline(uint8_t cmd);

// Step-machine level: the province's view (its map, panels and the generals of every house
// there) until the player clicks a row or goes back. True when done.
bool province_view(uint8_t kuni);
