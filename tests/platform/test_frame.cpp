#include "platform/frame.h"
#include "platform/input.h"
#include "runtime/step.h"
#include "tests/runtime/levels.h"

#include <gtest/gtest.h>

namespace test_frame {

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        step_stack = StepStack{};
        wait_ticks = 0;
        tick_pending = 0;
        prompt_reset();
        input_reset();
        input_set_active(true);
        input_pointer_set(100, 100);
        wait_service();  // forget any armed click of an earlier test
    }
    static void press() { input_latch_button(1, true); }
    static void release() { input_latch_button(1, false); }
};

// One frame as the frame tick runs it: sample the mouse, then the service.
bool wait_frame() {
    input_frame_sample();
    return wait_service();
}
bool prompt_frame() {
    input_frame_sample();
    return prompt_service();
}

TEST_F(Frame, WaitCountsHalfTicks) {
    wait_set(200);
    EXPECT_EQ(wait_ticks.load(), 100);
    EXPECT_TRUE(step_stack.defer_end);
    wait_set(7);
    EXPECT_EQ(wait_ticks.load(), 3);
}

TEST_F(Frame, WaitOfOneHalfTickSetsNoWaitButStillDefersTheEnd) {
    step_enter();
    step_end_pending();
    step_begin();
    wait_set(1);
    EXPECT_EQ(wait_ticks.load(), 0);
    EXPECT_FALSE(wait_frame());
    step_end();
    EXPECT_EQ(step_get(), kStepEndPending);
}

TEST_F(Frame, TheTimerLowersTheWaitToZeroAndNoFurther) {
    wait_set(6);
    for (int i = 0; i < 5; ++i) tick_callback();
    EXPECT_EQ(wait_ticks.load(), 0);
    EXPECT_EQ(tick_pending.load(), 1);
}

TEST_F(Frame, WaitHoldsUntilTheTicksRunOut) {
    wait_set(6);
    int frames = 0;
    while (wait_frame()) {
        ++frames;
        tick_callback();
        ASSERT_LT(frames, 10);
    }
    EXPECT_EQ(frames, 3);
}

TEST_F(Frame, AClickEndsTheWaitOnTheFrameOfTheRelease) {
    wait_set(200);
    EXPECT_TRUE(wait_frame());   // frame 1: nothing pressed
    press();
    EXPECT_TRUE(wait_frame());   // frame 2: down, armed
    EXPECT_TRUE(wait_frame());   // frame 3: still held
    release();
    EXPECT_FALSE(wait_frame());  // frame 4: released: the wait is over
    EXPECT_EQ(wait_ticks.load(), 0);
}

TEST_F(Frame, AnArmedClickDoesNotCarryIntoTheNextWait) {
    wait_set(200);
    press();
    EXPECT_TRUE(wait_frame());
    wait_ticks = 0;                // the timer ended it while the button was held
    EXPECT_FALSE(wait_frame());  // a frame without a wait forgets the armed click
    release();
    input_frame_sample();
    wait_set(200);
    EXPECT_TRUE(wait_frame());
    EXPECT_TRUE(wait_frame());
}

TEST_F(Frame, ClickPromptPassesAtOnceWithAButtonHeldFromBefore) {
    press();
    input_frame_sample();
    prompt_push(0);
    EXPECT_TRUE(prompt_frame());  // removed on its first frame, still costs the frame
    EXPECT_EQ(prompt_pending(), 0);
    EXPECT_FALSE(prompt_frame());
}

TEST_F(Frame, ClickPromptWaitsForAClick) {
    prompt_push(0);
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(prompt_frame());  // also long past 120 frames
    EXPECT_EQ(prompt_pending(), 1);
    press();
    release();  // pressed and released between two frames: still seen
    EXPECT_TRUE(prompt_frame());
    EXPECT_EQ(prompt_pending(), 0);
}

TEST_F(Frame, ReleasePromptsWaitWhileAButtonIsDown) {
    for (int kind : {1, 2, 5}) {
        press();
        prompt_push(kind);
        EXPECT_TRUE(prompt_frame()) << kind;
        EXPECT_TRUE(prompt_frame()) << kind;
        EXPECT_EQ(prompt_pending(), 1) << kind;
        release();
        EXPECT_TRUE(prompt_frame()) << kind;
        EXPECT_EQ(prompt_pending(), 0) << kind;
    }
}

TEST_F(Frame, TwoPromptsTakeTwoFramesAndUnusedKindIsIgnored) {
    prompt_push(4);  // the click sound: no waiting
    prompt_push(1);
    prompt_push(3);  // not a prompt kind
    EXPECT_EQ(prompt_pending(), 2);
    EXPECT_TRUE(prompt_frame());
    EXPECT_TRUE(prompt_frame());
    EXPECT_FALSE(prompt_frame());
}

TEST_F(Frame, PromptThenEndDefersTheEnd) {
    step_enter();
    step_end_pending();
    step_begin();
    prompt_then_end(1);
    EXPECT_EQ(prompt_pending(), 1);
    step_end();
    EXPECT_EQ(step_get(), kStepEndPending);
}

TEST_F(Frame, AFullQueueDropsNewPromptsRatherThanLosingAll) {
    for (int i = 0; i < 100; ++i) prompt_push(1);
    EXPECT_EQ(prompt_pending(), 63);
}

TEST_F(Frame, RootPreludeHoldsAPendingChildEndUntilTheWaitIsOver) {
    auto child = [] {
        if (step_end_pending()) return;
        if (step_begin()) {
            wait_set(4);  // two ticks
            step_end();
        }
    };
    int passed = 0;
    int frames = 0;
    while (!passed && frames < 10) {
        ++frames;
        input_frame_sample();
        frame([&] { parent_level(root_prelude, child, &passed); });
        tick_callback();
    }
    EXPECT_EQ(frames, 3);  // set the wait; held by the wait; the pending end becomes final
}

}  // namespace test_frame
