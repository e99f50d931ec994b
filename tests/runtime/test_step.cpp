/*
 * Exercises the global step stack that lets a screen routine resume across frames. step_enter and
 * step_leave bracket a nested level, and the levels here call step_end_pending first. step_begin
 * starts a fresh level once, and step_next, step_goto and step_end move through its numbered
 * steps. Since step_stack and wait_ticks outlive each test, the fixture resets them and installs
 * hooks that count draw-context releases and icon-cache clears. The cases cover a child ending and
 * the parent going on in the same frame, the extra frame a deferred end costs, discarding of
 * deeper levels, reset, and the bounds checks.
 */
#include "platform/frame.h"
#include "runtime/step.h"
#include "tests/runtime/levels.h"

#include <gtest/gtest.h>

namespace test_step {

// Globals so the captureless hook lambdas installed in SetUp can reach them.
int g_dc_releases;
int g_icon_clears;

class Step : public ::testing::Test {
protected:
    void SetUp() override {
        step_stack = StepStack{};
        wait_ticks = 0;
        g_dc_releases = g_icon_clears = 0;
        step_hook_dc_release = [] { ++g_dc_releases; };
        step_hook_icon_cache_clear = [] { ++g_icon_clears; };
    }
    void TearDown() override {
        // The hooks are global; clearing them keeps later suites from bumping this suite's
        // counters.
        step_hook_dc_release = nullptr;
        step_hook_icon_cache_clear = nullptr;
    }
};

TEST_F(Step, RootRunsAtLevelOneAndStartsFresh) {
    step_enter();
    EXPECT_EQ(step_stack.depth, 1);
    EXPECT_EQ(step_get(), kStepFresh);
    EXPECT_EQ(step_stack.status[1], 1);
    // The first prelude call on a fresh level finds nothing pending, returns false and moves the
    // status from 1 to 2.
    EXPECT_FALSE(step_end_pending());
    EXPECT_EQ(step_stack.status[1], 2);
    EXPECT_TRUE(step_begin());
    EXPECT_EQ(step_get(), 1);
    EXPECT_FALSE(step_begin());  // only once
    // The level has not ended, so leaving reports false; the depth drops but step[1] keeps 1, so
    // the next enter resumes there.
    EXPECT_FALSE(step_leave());
    EXPECT_EQ(step_stack.depth, 0);
    step_enter();  // resumed, not fresh
    EXPECT_EQ(step_get(), 1);
}

TEST_F(Step, ChildEndingOnItsFirstFrameLetsTheParentGoOnInTheSameFrame) {
    int passed = 0;
    auto child = [] {
        if (step_end_pending()) return;
        if (step_begin()) {
            step_end();
            return;
        }
    };
    // The child ends in its first call, so the parent passes in that same frame and its step goes
    // from 1 to 2.
    frame([&] { parent_level(step_end_pending, child, &passed); });
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(step_stack.step[1], 2);
    EXPECT_EQ(step_stack.step[2], 0);  // the ended child's level is free again
}

TEST_F(Step, EndPendingAfterAWaitCostsOneMoreFrame) {
    int child_frames = 0;
    auto child = [&] {
        if (step_end_pending()) return;
        ++child_frames;
        if (step_begin()) {
            wait_set(40);
            step_end();
        }
    };
    int passed = 0;
    auto parent = [&] { parent_level(step_end_pending, child, &passed); };
    // The wait marks the next end as deferred, so step_end parks level 2 at kStepEndPending
    // instead of ending it, and the parent does not go on this frame.
    frame(parent);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(step_stack.step[2], kStepEndPending);
    EXPECT_FALSE(step_stack.defer_end);  // consumed by that step_end
    // On the second frame the child's prelude finishes the pending end and returns true, so the
    // child body is skipped and the parent passes.
    frame(parent);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(child_frames, 1);  // the second frame only turned 13 into 12
    EXPECT_EQ(step_stack.step[2], 0);
}

TEST_F(Step, DeferEndIsConsumedByTheNextEndAtAnyLevel) {
    step_enter();                 // level 1
    step_end_pending();
    step_begin();
    wait_set(10);
    step_enter();                 // level 2
    step_end_pending();
    step_begin();
    // The wait was set while level 1 ran, but the deferral goes to whichever step_end comes first,
    // here level 2's; level 1's later end is a plain kStepEnded.
    step_end();                   // consumes it
    EXPECT_EQ(step_stack.step[2], kStepEndPending);
    EXPECT_FALSE(step_leave());
    step_end();
    EXPECT_EQ(step_stack.step[1], kStepEnded);
}

TEST_F(Step, GotoDiscardsARunningChild) {
    auto child = [] {
        if (step_end_pending()) return;
        step_begin();
        if (step_get() == 1) step_next();
        if (step_get() == 2) step_next();  // then waits at 3
    };
    step_enter();
    step_end_pending();
    step_begin();
    step_enter();
    child();
    step_enter();  // a grandchild, also discarded
    step_leave();
    EXPECT_FALSE(step_leave());
    EXPECT_EQ(step_stack.step[2], 3);
    // Jumping at level 1 clears step and status of every deeper level, the idle grandchild's
    // included, so nothing resumes there.
    step_goto(4);
    EXPECT_EQ(step_get(), 4);
    for (int i = 2; i < kStepLevels; ++i) {
        EXPECT_EQ(step_stack.step[i], 0) << i;
        EXPECT_EQ(step_stack.status[i], 0) << i;
    }
    step_enter();  // whatever runs here next starts fresh
    EXPECT_EQ(step_get(), kStepFresh);
    EXPECT_EQ(step_stack.status[2], 1);
}

TEST_F(Step, NextFallsThroughSequentialStepsAndClearsSub) {
    int ran = 0;
    auto level = [&] {
        if (step_end_pending()) return;
        // step_begin is true only on the fresh call, so sub is 7 by the time step 1 runs.
        if (step_begin()) sub_set(7);
        EXPECT_EQ(sub_get(), 7);
        // The checks are separate ifs, so one call falls through steps 1, 2 and 5, and ran
        // collects 1 | 2 | 4 = 7.
        if (step_get() == 1) {
            ran |= 1;
            step_next();
            EXPECT_EQ(sub_get(), 0);
            sub_next();
        }
        if (step_get() == 2) {
            ran |= 2;
            EXPECT_EQ(sub_get(), 1);
            step_goto(5);
            EXPECT_EQ(sub_get(), 0);
        }
        if (step_get() == 5) ran |= 4;
    };
    frame(level);
    EXPECT_EQ(ran, 7);
    EXPECT_EQ(step_stack.step[1], 5);
}

TEST_F(Step, ResetKeepsSubAndStatusButNextEnterIsFresh) {
    step_enter();
    step_end_pending();
    step_begin();
    step_next();
    sub_set(9);
    step_enter();
    step_end_pending();
    // Reset drops the depth to zero and every step to 0 but leaves sub and status as they were;
    // only the next step_enter and step_begin start clean.
    step_reset();
    EXPECT_EQ(step_stack.depth, 0);
    EXPECT_EQ(step_stack.sub[1], 9);
    EXPECT_EQ(step_stack.status[1], 2);
    for (int i = 0; i < kStepLevels; ++i) EXPECT_EQ(step_stack.step[i], 0);
    step_enter();
    EXPECT_EQ(step_get(), kStepFresh);
    EXPECT_TRUE(step_begin());
    EXPECT_EQ(sub_get(), 0);
}

TEST_F(Step, TransitionWorkedExampleTakes81Frames) {
    int counter = 0;
    auto dissolve = [&] {
        if (step_end_pending()) return;
        if (step_begin()) counter = 0;
        if (counter > 31999) {
            step_end();
            return;
        }
        counter += 400;
    };
    int frames = 0;
    bool after = false;
    auto ending = [&] {
        if (step_end_pending()) return;
        if (step_begin()) step_next();  // the screen's step 2
        if (step_get() == 2) {
            step_enter();
            dissolve();
            // Until the dissolve has ended the screen returns here and resumes step 2 on the next
            // frame.
            if (!step_leave()) return;
            after = true;
            step_next();
        }
    };
    while (!after && frames < 200) {
        ++frames;
        frame(ending);
    }
    // Frame 1 moves the screen to step 2 and brings the dissolve to 400, and frame k leaves it at
    // 400k. Frame 80 reaches 32000, and frame 81 sees 32000 > 31999, ends the child and gets true
    // from step_leave in that frame.
    EXPECT_EQ(frames, 81);
    EXPECT_EQ(counter, 32000);
}

TEST_F(Step, DrawContextIsGivenBackAtLevelBoundaries) {
    step_enter();
    step_end_pending();        // entered was set: no release
    EXPECT_EQ(g_dc_releases, 0);
    step_begin();              // status 2, step 11: no release
    EXPECT_EQ(g_dc_releases, 0);
    step_enter();              // a child that never runs its prelude
    // This child never ran step_end_pending, so leaving it gives the draw context back once.
    EXPECT_FALSE(step_leave());
    EXPECT_EQ(g_dc_releases, 1);
    // Ending a level clears the icon cache through its hook.
    step_end();
    EXPECT_EQ(g_icon_clears, 1);
    step_enter();
    step_begin();              // status 1 (prelude skipped): release
    EXPECT_EQ(g_dc_releases, 2);
}

using StepDeath = Step;

// Each death block runs in a separate process, so the stack changes inside it do not reach later
// checks; the strings are matched against the abort message.
TEST_F(StepDeath, BoundsAreEnforced) {
    EXPECT_DEATH(
        {
            for (int i = 0; i < kStepLevels; ++i) step_enter();
        },
        "deeper");
    EXPECT_DEATH(step_leave(), "without step_enter");
    EXPECT_DEATH(
        {
            step_enter();
            step_goto(11);
        },
        "1..10");
    // step_next from step 10 would reach 11, outside the allowed 1..10.
    EXPECT_DEATH(
        {
            step_enter();
            step_goto(10);
            step_next();
        },
        "1..10");
}

}  // namespace test_step
