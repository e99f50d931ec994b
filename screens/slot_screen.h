// The slot list: choose one of the five save slots to load (the title screen, which also
// starts a new game or quits) or to save into (the environment settings).
#pragma once

enum SlotMode { SLOT_SAVE = 0, SLOT_LOAD = 1 };
enum SlotResult { SLOT_RUNNING = -1, SLOT_DONE = 0, SLOT_QUIT = 1, SLOT_CANCELLED = 2 };

// A step-machine level. Load mode: SLOT_DONE once a game was loaded or a new game started
// (phase_fresh 1), SLOT_QUIT when the player chose to quit. Save mode: SLOT_DONE when
// saved, SLOT_CANCELLED when the player went back.
int slot_screen(int mode);
// The slot the cursor starts on (the last chosen one, 1..5).
extern int slot_last_chosen;
