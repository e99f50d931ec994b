// The process: start-up, the message loop with its 30 ms frame tick, the frame itself,
// the window / full-screen switch, quitting and shutdown.
#pragma once
#include <cstdint>

extern int full_screen;    // 0 window, nonzero full screen (vlt.ini)
extern int active;         // the window has the input focus
extern int paused;         // no frames run (minimised, or surfaces could not be restored)
extern int quit_request;   // the loop ends on its next pass, without a question
extern int frame_ready;    // presentation only while set
// The status the program ends with; the game sets 2 (and quit_request) when a harness
// request cannot be carried out (a refused --load-slot, a --save-slot it may not make).
extern int exit_status;

// The developer tools (a menu bar above the play area when debug.bin exists), handed over
// by main at start-up; each may stay null.
extern void (*develop_start_hook)();           // once the display is up, before the first frame
// Every frame after the mouse is sampled: true when the bar, one of its drop-downs or
// dialogs took the frame (the game's frame then does not run).
extern bool (*develop_frame_hook)();
// In game_frame: true when it ran in place of the root flow (the test bench).
extern bool (*develop_flow_hook)();
// The bar's pixels (640 wide) and rows, 0 when there is none: screenshots show it on top.
extern const uint32_t* (*develop_bar_hook)(int* rows);

// The whole program: parse the options, start up, run, shut down. Answers the exit status
// (0 normal end, 2 bad options or input script or a refused harness request, 3 a sprite
// sheet missing or damaged).
int game_run(int argc, char** argv);

// The screen mode kept in vlt.ini (0 window); 0 when the file is missing or short.
int vlt_ini_read();

// One logic frame: Shift, deferred sprites, the root flow on the step machine, presentation
// bookkeeping.
void game_frame();
// One tick's worth of work: sample the mouse, run game_frame (or the open dialog), present.
void frame_tick();
// Switch between window and full screen keeping both pages; rewrites vlt.ini.
// False when the display does not come up again.
bool screen_mode_toggle();
// The close box: ask "終了しますか" and quit on OK.
void quit_question();
