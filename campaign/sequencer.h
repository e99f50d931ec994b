// Folder campaign/: root flow, the sequencer and its hooks, season update, events, endings,
// new game, auto-play. It may use screens/ and the folders below it; commands/, thinking/
// and battle/ plug in through the hooks below.
//
// The season's phases after the update: the three command phases, in which every house
// acts in the season's house order, the independent forces, the battles and the end of the
// season. The player's command screens, the computer's thinking, the independents and the
// battles are provided by their own parts of the game through the hooks below; a hook left
// empty is a phase that ends at once.
#pragma once
#include <cstdint>

extern uint8_t game_over;   // an ending or the player's quit: every driver stops
extern uint8_t running;     // a game is in progress
// The player's turn of a command phase is running: the one point at which the game itself
// saves (from its menu), and so the only one a harness --save-slot may save at.
extern bool at_player_turn;

// Command phases are GUNBI, SEIRYAKU and SAKUSEN (world/records.h); index phase - GUNBI.
// Step-machine levels unless said otherwise.
extern void (*player_command_hook[3])();          // the player's command screen of the phase
extern void (*computer_setup_hook[3])();          // plain call: the computer's season set-up
extern void (*gunbi_think_hook)(uint8_t house);   // plain call
extern void (*seiryaku_think_hook)(uint8_t house);
extern void (*sakusen_think_hook)(uint8_t house);
extern void (*defection_hook)();                   // after all houses' Seiryaku
extern void (*independents_hook)();
extern void (*kassen_hook)();

// The driver of a command phase: walks house_order from where it stands.
bool command_phase(int phase);
// The player's turn while the command screens are not there: a click on the map goes on.
void player_turn_placeholder();
// A computer house begins to think: its provinces painted and the Shift-JIS `format`
// shown with its head's full name. False, with nothing shown, when the head is not one
// of the house's members (the house does not think).
bool thinking_banner(uint8_t house, const char* format);
// Music of the command phases for the player's house.
int command_music();
// A phase that nobody provides: ends on its first frame.
void phase_level_done();
// One log line naming the phase that begins.
void phase_log(int phase);
