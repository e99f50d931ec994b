// The close box's question, answered through the same input latches as the window's events.
#include "app/main_loop.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace test_quit_question {

class Quit : public ::testing::Test {
protected:
    // quit_request is cleared and any open dialog closed, so each test starts with no question
    // showing and no quit asked.
    void SetUp() override {
        text_open();
        ASSERT_TRUE(display_open_pages());
        input_reset();
        input_set_active(true);
        quit_request = 0;
        dialog_close();
    }
    void TearDown() override { dialog_close(); }

    // Setting tick_pending makes frame_tick run one frame as if the frame timer had fired.
    static void tick() {
        tick_pending = 1;
        frame_tick();
    }
    // The press and the release each take a frame, because the dialog closes only once the button
    // is let go, as the right-click test shows.
    static void click(int which, int button = 1) {
        int x0, y0, x1, y1;
        ASSERT_TRUE(dialog_button_rect(which, &x0, &y0, &x1, &y1));
        input_pointer_set((x0 + x1) / 2, (y0 + y1) / 2);
        input_latch_button(button, true);
        tick();
        input_latch_button(button, false);
        tick();
    }
};

TEST_F(Quit, OkQuitsAndCancelDoesNot) {
    // The pixel at (320, 200) is read before the question opens, to show the box covers the play
    // area and is put back after it closes.
    uint32_t before = page_pixels(shown_page_get())[200 * PAGE_W + 320];
    quit_question();
    ASSERT_TRUE(dialog_is_open());
    EXPECT_NE(page_pixels(shown_page_get())[200 * PAGE_W + 320], before);  // drawn over the play area
    tick();
    EXPECT_TRUE(dialog_is_open());
    click(DIALOG_CANCEL);
    EXPECT_FALSE(dialog_is_open());
    EXPECT_EQ(dialog_answer(), DIALOG_CANCEL);
    EXPECT_EQ(quit_request, 0);
    EXPECT_EQ(page_pixels(shown_page_get())[200 * PAGE_W + 320], before);  // and put back

    quit_question();
    click(DIALOG_OK);
    EXPECT_EQ(dialog_answer(), DIALOG_OK);
    EXPECT_EQ(quit_request, 1);
}

TEST_F(Quit, ARightClickAnywhereIsCancel) {
    quit_question();
    input_pointer_set(5, 5);
    input_latch_button(2, true);
    tick();
    EXPECT_TRUE(dialog_is_open());
    input_latch_button(2, false);
    tick();
    EXPECT_FALSE(dialog_is_open());
    EXPECT_EQ(quit_request, 0);
}

TEST_F(Quit, AButtonHeldWhenTheQuestionOpensIsNotAnAnswer) {
    int x0, y0, x1, y1;
    quit_question();
    ASSERT_TRUE(dialog_button_rect(DIALOG_OK, &x0, &y0, &x1, &y1));
    // Only the OK button's rectangle is wanted here. The dialog is closed so the press can land
    // before the question opens again.
    dialog_close();
    input_pointer_set(x0 + 4, y0 + 4);
    input_latch_button(1, true);
    // The press is sampled before the question opens, so its later release over OK must not count
    // as an answer.
    input_frame_sample();  // the press reaches the game before the question comes up
    quit_question();
    tick();  // still held over OK
    input_latch_button(1, false);
    tick();
    tick();
    EXPECT_TRUE(dialog_is_open());
    EXPECT_EQ(quit_request, 0);
}

}  // namespace test_quit_question
