/*
 * Runs the step stack that every level function reads on each frame. step_enter pushes a child
 * level, step_leave pops it and reports whether it ended, and step_begin, step_end and
 * step_end_pending mark a level's first frame and its end. The dc_release and icon-cache hooks are
 * called at these points and may stay null. Broken nesting or an out-of-range step aborts the
 * process.
 */
#include "runtime/step.h"

#include <cstdio>
#include <cstdlib>

StepStack step_stack;
void (*step_hook_dc_release)();
void (*step_hook_icon_cache_clear)();

namespace {

// A broken nesting or a step number out of range is a programming error that would
// otherwise write past the tables; stop with a clear message in every build type.
[[noreturn]] void step_fault(const char* what, int value) {
    std::fprintf(stderr, "kivra_vlt: step machine fault: %s (%d) at depth %d\n", what, value,
                 step_stack.depth);
    std::abort();
}

void dc_release() {
    if (step_hook_dc_release) step_hook_dc_release();
}

void check_own_step(int n) {
    // Steps 11..13 are reserved, so step_next from step 10, or from a reserved value, aborts here.
    if (n < 1 || n > 10) step_fault("step number outside 1..10", n);
}

void clear_deeper() {
    // Only step and status are zeroed; a deeper level's sub keeps its old value until step_begin
    // sets it to 0.
    for (int i = step_stack.depth + 1; i < kStepLevels; ++i) {
        step_stack.step[i] = 0;
        step_stack.status[i] = 0;
    }
}

}  // namespace

void step_enter() {
    StepStack& s = step_stack;
    // Only levels 1..19 can be used: index 0 is the sentinel and the table has 20 entries.
    if (s.depth + 1 >= kStepLevels) step_fault("nesting deeper than the step stack", s.depth + 1);
    s.entered = true;
    s.depth += 1;
    // A level that is already running keeps its step across frames; only an unused level (0) is
    // made fresh.
    if (s.step[s.depth] == 0) {
        s.step[s.depth] = kStepFresh;
        s.status[s.depth] = 1;
    }
}

bool step_leave() {
    StepStack& s = step_stack;
    if (s.depth < 1) step_fault("step_leave without step_enter", s.depth);
    if (s.entered) dc_release();
    // A finished child is reset to 0, so the next step_enter at this depth starts it fresh.
    if (s.step[s.depth] == kStepEnded) {
        s.step[s.depth] = 0;
        s.depth -= 1;
        return true;
    }
    s.depth -= 1;
    return false;
}

bool step_begin() {
    StepStack& s = step_stack;
    if (s.status[s.depth] != 2 || s.step[s.depth] == 0) dc_release();
    if (s.step[s.depth] == kStepFresh) {
        s.step[s.depth] = 1;
        s.sub[s.depth] = 0;
        return true;
    }
    return false;
}

void step_end() {
    StepStack& s = step_stack;
    if (step_hook_icon_cache_clear) step_hook_icon_cache_clear();
    if (s.step[s.depth] == 0) dc_release();
    // With defer_end the level reads kStepEndPending. Its next step_end_pending turns that into
    // kStepEnded and returns true, so the parent's step_leave sees the end one frame later.
    if (s.defer_end) {
        s.step[s.depth] = kStepEndPending;
        s.defer_end = false;
    } else {
        s.step[s.depth] = kStepEnded;
    }
    clear_deeper();
}

bool step_end_pending() {
    StepStack& s = step_stack;
    if (!s.entered) dc_release();
    s.entered = false;
    if (s.status[s.depth] == 1) s.status[s.depth] = 2;
    if (s.step[s.depth] == kStepEndPending) {
        s.step[s.depth] = kStepEnded;
        return true;
    }
    return false;
}

void step_goto(int n) {
    check_own_step(n);
    step_stack.step[step_stack.depth] = n;
    step_stack.sub[step_stack.depth] = 0;
    clear_deeper();
}

void step_next() {
    check_own_step(step_stack.step[step_stack.depth] + 1);
    step_stack.step[step_stack.depth] += 1;
    step_stack.sub[step_stack.depth] = 0;
}

int step_get() { return step_stack.step[step_stack.depth]; }
void sub_set(int n) { step_stack.sub[step_stack.depth] = n; }
void sub_next() { step_stack.sub[step_stack.depth] += 1; }
int sub_get() { return step_stack.sub[step_stack.depth]; }

void step_reset() {
    step_stack.depth = 0;
    for (int i = 0; i < kStepLevels; ++i) step_stack.step[i] = 0;
}
