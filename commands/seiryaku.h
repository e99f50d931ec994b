// The politics commands of the player's house that work on its own lands: reclaiming land,
// markets, levies, building castles and moving generals between its castles. Each is a
// step-machine level run from the phase's player screen; it ends when the player cancels
// the general choice.
#pragma once
#include <cstdint>

// cultivate, market or levy by cmd.
bool develop_screen(uint8_t cmd);
bool build_screen();
bool move_screen();
