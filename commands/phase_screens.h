// Folder commands/: the player's phase screens and pickers. It may use campaign/ (its hooks
// and game state), screens/ and the folders below them.
//
// The player's turn in the three command phases: the map command screen, then the chosen
// command's screen, until the player ends his turn.
#pragma once

void gunbi_player_screen();
void seiryaku_player_screen();
void sakusen_player_screen();

// Hands the player's screens to the season's phase driver (called once at start-up).
void commands_register();
