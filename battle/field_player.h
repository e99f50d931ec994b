// The player's side of a commanded battle, on the mouse alone: the command bar and the unit
// rows as pickers, the deployment with its formation previews, the turn with its lane,
// detachment and swap orders and their confirmations, and the defender's last choice. The
// siege's bar uses the same picker.
#pragma once
#include <cstdint>

constexpr int PICK_CANCELLED = 255;
// What the last picker answered (item, unit or lane; PICK_CANCELLED on a right click).
extern int pick_answer;
// The picker waiting for the mouse now: 0 none, 1 the bar, 2 the unit rows.
extern int picker_open;

// The command bar's items from battle.bar_icon / bar_disabled; the picker answers within
// columns 23..last_col. hover(item) is told whenever the item under the mouse changes (-1 off).
void bar_setup(const uint8_t icons[7]);
void bar_pick_begin(const char* prompt, int last_col, void (*hover)(int item));
void bar_pick();      // step level
void bar_clear();     // the bar's cells blanked
// A unit of side 0 that is a reserve (unit rows at the right).
void unit_pick_begin(const char* prompt);
void unit_pick();     // step level
// Yes (0) or no (1) under "よろしいのですか？".
void confirm_pick();  // step level

void deploy_player();        // step level (side 0)
void player_turn();          // step level (side 0)
void defender_choice();      // step level: sets the defender's status 1 or 2
// Whether the lane command bar offers `command` to side 0's unit in `lane` now.
bool lane_bar_allows(int lane, int command);
