// Folder runtime/: process-wide services that know nothing of the game — the step machine,
// files, Shift-JIS, random numbers, harness options, process flags and the main loop's hooks.
// It may use platform/backend/ alone.
//
// The step machine: every screen, phase and animation is a function called again on
// every frame that finds its place from a small global stack of step states.
//
// Shape of a level function:
//     if (step_end_pending()) return;
//     if (step_begin()) { ...first-frame set-up... }
//     if (step_get() == 1) { ...; step_next(); }          // falls into step 2 this frame
//     if (step_get() == 2) { step_enter(); child(); if (!step_leave()) return; step_next(); }
//     if (step_get() == 3) { step_end(); return; }
#pragma once
#include <cstdint>

constexpr int kStepLevels = 20;

// Reserved step values; a level's own steps are 1..10.
constexpr int kStepFresh = 11;       // entered, first frame not yet begun
constexpr int kStepEnded = 12;
constexpr int kStepEndPending = 13;  // ends one frame later (held across a wait)

struct StepStack {
    int depth;                   // current level; 0 is the sentinel, the root flow runs at 1
    int step[kStepLevels];       // 0 = level not in use
    int sub[kStepLevels];        // the level's own counter
    uint8_t status[kStepLevels]; // 0 unused, 1 just entered, 2 running
    bool entered;                // set by step_enter, cleared by step_end_pending
    bool defer_end;              // the next step_end becomes end pending
};

extern StepStack step_stack;

// Set by the platform at start-up so the step machine needs no link to the display.
extern void (*step_hook_dc_release)();
extern void (*step_hook_icon_cache_clear)();

void step_enter();
bool step_leave();        // true when the child level ended (and is reset to 0)
bool step_begin();        // true exactly once, on the level's first frame
void step_end();
bool step_end_pending();  // true when a pending end just became final: return at once
void step_goto(int n);    // also discards every deeper level
void step_next();
int step_get();
void sub_set(int n);
void sub_next();
int sub_get();
void step_reset();        // discard everything (sub and status are left as they are)
