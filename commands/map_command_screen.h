// The national map with the command bar: the player picks the current province and a
// command, or a province for a command (to view, an ally's, a destination).
#pragma once
#include <cstdint>
#include "world/records.h"

enum MapMode : uint8_t {
    MAP_COMMAND = 0,      // the current province and a command (the phase screens)
    MAP_VIEW_PICK = 1,    // a province to view
    MAP_START = 2,        // a starting province (the new game has its own screen)
    MAP_ALLY_PICK = 3,    // the province of an alliance partner
    MAP_VIEW_ONLY = 4,
    MAP_DEST_PICK = 5,    // a destination province among kuni_offer
};

constexpr uint8_t MAP_CANCELLED = 255;
constexpr uint8_t MAP_LEFT_GAME = 27;
constexpr uint8_t MAP_RUNNING = 99;

extern bool kuni_selectable[KUNI_COUNT];   // the player's house has a general there
extern bool kuni_offer[KUNI_COUNT];        // mode 5: prepared by the caller
extern uint8_t map_chosen_house;           // mode 3: the house chosen, 255 none

// Step-machine level. Answers the chosen province (mode 0: cur_kuni, the command is the
// one under menu_cursor), 255 cancelled, 27 when the player left the game, 99 running.
uint8_t map_command_screen(int phase, int mode, uint8_t arg);
