/*
 * Tests the input layer: button changes are latched at any time, taken once per frame by
 * input_frame_sample, then handed to screens by input_poll through mouse_buttons, mouse_x and
 * mouse_y. They also cover the clickable area, an inactive window, the 32-pixel hit box, wheel
 * clicks and the scripted shift key.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

namespace test_input {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        input_reset();
        input_set_active(true);
        input_pointer_set(100, 100);
        wheel_targets_reset();
    }
    // One frame: the tick's sampling, then a screen polling.
    static int frame() {
        input_frame_sample();
        input_poll();
        return mouse_buttons;
    }
};

// A press and its release latched between two samples still count once, then vanish on the next
// frame.
TEST_F(Input, ClickBetweenFramesShowsForOneFrame) {
    input_latch_button(1, true);
    input_latch_button(1, false);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(frame(), 0);
}

TEST_F(Input, HeldButtonStaysUntilItsReleaseIsSampled) {
    input_latch_button(2, true);
    EXPECT_EQ(frame(), 2);
    EXPECT_EQ(input_poll(), 1);   // answers the right state
    EXPECT_EQ(frame(), 2);
    // click_reset drops the held button, so it stays unseen until a new press is latched.
    click_reset();
    EXPECT_EQ(frame(), 0);        // forgotten until pressed again
    input_latch_button(2, false);
    EXPECT_EQ(frame(), 0);
}

TEST_F(Input, BothButtonsMakeThree) {
    input_latch_button(1, true);
    input_latch_button(2, true);
    EXPECT_EQ(frame(), 3);
}

TEST_F(Input, ClicksBelowRow427AreDropped) {
    struct Case { int x, y, buttons; };
    // y 427 still counts and 430 does not; x 639 counts while 640 and -1 do not. mouse_y keeps its
    // value even when the buttons are dropped.
    const Case cases[] = {{100, 427, 1}, {100, 430, 0}, {639, 0, 1}, {640, 10, 0}, {-1, 10, 0}};
    for (const Case& c : cases) {
        input_reset();
        input_pointer_set(c.x, c.y);
        input_latch_button(1, true);
        input_frame_sample();
        input_poll();
        EXPECT_EQ(mouse_buttons, c.buttons) << c.x << "," << c.y;
        EXPECT_EQ(mouse_y, c.y);
    }
}

// A press latched while inactive is still seen once the window is active again.
TEST_F(Input, InactiveWindowSeesNoPointerAndNoButtons) {
    input_set_active(false);
    input_latch_button(1, true);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(mouse_x, -1);
    EXPECT_EQ(mouse_y, -1);
    input_set_active(true);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(mouse_x, 100);
}

TEST_F(Input, HitBoxIncludesBothEdges) {
    struct Case { int mx, my; bool hit; };
    // The box spans 33 pixels per side: 368 to 400 across and 364 to 396 down.
    const Case cases[] = {{368, 364, true}, {400, 396, true}, {401, 380, false}, {367, 380, false}, {380, 397, false}};
    for (const Case& c : cases) {
        mouse_x = c.mx;
        mouse_y = c.my;
        EXPECT_EQ(hit_box32(368, 364), c.hit) << c.mx << "," << c.my;
    }
}

TEST_F(Input, WheelClicksItsSpotOrIsForgotten) {
    input_latch_wheel(-1);
    EXPECT_FALSE(wheel_click());      // no spots: forgotten
    EXPECT_EQ(wheel_value, 0);
    wheel_down_spot[0] = 500;
    wheel_down_spot[1] = 300;
    input_latch_wheel(1);
    EXPECT_FALSE(wheel_click());      // up turn, only the down spot is set
    input_latch_wheel(-1);
    // The click lands 2 pixels right of and below the spot, presses button 1, and is used up at
    // once.
    EXPECT_TRUE(wheel_click());
    EXPECT_EQ(mouse_x, 502);
    EXPECT_EQ(mouse_y, 302);
    EXPECT_EQ(mouse_buttons, 1);
    EXPECT_FALSE(wheel_click());
    wheel_targets_reset();
    EXPECT_EQ(wheel_down_spot[0], -1);
}

TEST_F(Input, ScriptedShift) {
    input_shift_set(true);
    input_shift_read();
    EXPECT_TRUE(shift_down);
    input_shift_set(false);
    input_shift_read();
    EXPECT_FALSE(shift_down);
}

}  // namespace test_input
