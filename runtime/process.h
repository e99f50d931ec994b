// The process flags the whole program shares, and the hooks through which the game and the
// developer tools reach the main loop (app/ sets or reads them; nothing here knows the game).
#pragma once
#include <cstdint>

extern int full_screen;    // 0 window, nonzero full screen (vlt.ini)
extern int quit_request;   // the loop ends on its next pass, without a question
// The status the program ends with; the game sets 2 (and quit_request) when a harness
// request cannot be carried out (a refused --load-slot, a --save-slot it may not make).
extern int exit_status;

// Set by the main loop when it starts: switch between window and full screen (false when
// the display does not come up again), and the close box's question "終了しますか".
extern bool (*screen_mode_toggle_hook)();
extern void (*quit_question_hook)();
// Set by the main loop: the player chose a language (a Language) on the title screen; it is
// kept for the next runs.
extern void (*language_chosen_hook)(int lang);

// The developer tools (a menu bar above the play area when debug.bin exists), handed over
// by their folder at start-up; each may stay null.
extern void (*develop_start_hook)();           // once the display is up, before the first frame
// Every frame after the mouse is sampled: true when the bar, one of its drop-downs or
// dialogs took the frame (the game's frame then does not run).
extern bool (*develop_frame_hook)();
// In game_frame: true when it ran in place of the root flow (the test bench).
extern bool (*develop_flow_hook)();
// The bar's pixels (640 wide) and rows, 0 when there is none: screenshots show it on top.
extern const uint32_t* (*develop_bar_hook)(int* rows);
