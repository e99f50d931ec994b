// Folder app/: the entry point and the main loop, the one place that wires the folders
// together and registers their hooks. It may use everything.
//
// The process: start-up, the message loop with its 30 ms frame tick, the frame itself,
// the window / full-screen switch, quitting and shutdown.
#pragma once
#include "runtime/process.h"

#include <cstdint>

extern int active;         // the window has the input focus
extern int paused;         // no frames run (minimised, or surfaces could not be restored)
extern int frame_ready;    // presentation only while set

// The whole program: parse the options, start up, run, shut down. Answers the exit status
// (0 normal end, 2 bad options or input script or a refused harness request, 3 a sprite
// sheet missing or damaged).
int game_run(int argc, char** argv);

// The screen mode kept in vlt.ini (0 window); 0 when the file is missing or short.
int vlt_ini_read();
// The language the player chose on the title screen, kept in vlt.ini after the screen mode;
// -1 when none was chosen (the environment decides).
int vlt_ini_language();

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
