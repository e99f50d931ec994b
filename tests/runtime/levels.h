// Level functions for the step machine tests.
#pragma once
#include "runtime/step.h"

// A parent level whose step 1 runs `child` as a child level; *passed counts the frames on
// which the child had ended and the parent went on. `prelude` is its first test (the level's
// end-pending test, or the root flow's prelude).
template <class P, class F>
void parent_level(P prelude, F child, int* passed) {
    if (prelude()) return;
    step_begin();
    if (step_get() == 1) {
        step_enter();
        child();
        if (!step_leave()) return;
        ++*passed;
        step_next();
    }
}

// Runs `level` as the frame function does: enter, call, leave. Answers step_leave.
template <class F>
bool frame(F level) {
    step_enter();
    level();
    return step_leave();
}
