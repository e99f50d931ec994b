// How the game waits without blocking: the wait counter (lowered by the frame timer in
// real time, cut short by a click) and the prompt queue (wait for a release or a click).
#pragma once
#include <atomic>

// Shared with the timer thread: set on every tick / lowered by one per tick while above 0.
extern std::atomic<int> tick_pending;
extern std::atomic<int> wait_ticks;

// The timer's tick: the only thing the timer thread does.
void tick_callback();

// Wait n half-ticks (n / 2 ticks of 30 ms) and make the next step_end end pending.
void wait_set(int n);
// The root flow's wait test, once per frame: true while the wait runs (the root then runs
// no child level). A button pressed during the wait and released on a later frame of the
// same wait ends it on the frame of the release.
bool wait_service();

// Prompt kinds: 0 wait for a click, 1 and 2 wait until no button is down, 4 click sound,
// 5 wait until no button is down.
void prompt_push(int kind);
void prompt_then_end(int kind);
// True while the queue is not empty (also on the frame that emptied it).
bool prompt_service();
void prompt_reset();
int prompt_pending();

// The prelude of the root flow: the end-pending test, input poll, prompt queue and wait
// counter. True when the root flow must return for this frame.
bool root_prelude();
