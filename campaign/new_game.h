// Choosing the house for a new game: a province on the national map, one of the houses
// holding castles there, then a confirmation.
#pragma once
#include <cstdint>

// Houses owning castles in the province, in the order of their first castle there (at
// most five); answers the count. With `report`, a sixth house is told in the developer
// error box (the scenario is at fault; the listing stops at five).
int kuni_houses(uint8_t province, uint8_t* houses, bool report = false);
// Step-machine level: the modal chooser of one of `count` houses. Answers the chosen index,
// 255 for cancel, -1 while open.
int house_picker(const uint8_t* houses, int count);
// Step-machine level run once after the title menu started a new game; true when done.
bool new_game_select();
// All panels redrawn showing spring 1551 (the date the first update will set).
void panels_show_first_spring();
// "%s国の%sで始めます。" for the player's house and the current province.
void new_game_start_message();
// Confirm house h for a new game at once (the harness's --new-game).
void new_game_confirm(uint8_t house);
// The independent forces' set-up for a new game (their joint-operation marks), run by
// new_game_confirm once the house is set; registered at start-up by the independents.
extern void (*joint_op_mark_hook)();
