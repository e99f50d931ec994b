/*
 * Drives list_view one frame at a time over 20 fixture rows, with real sheets loaded into the
 * display pages. The cases check that a list which fits leaves the scroll-mark cells untouched,
 * that clicking the down mark scrolls and brings the up mark's wheel spot in, and that a left
 * click chooses while a right click cancels. list_view runs as a step level, so each frame is
 * bracketed by step_enter and step_leave. SetUp clears pointer state so no earlier input carries
 * over.
 */
#include "screens/list_view.h"

#include "platform/display.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/step.h"
#include "tests/platform/sheet_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace test_list_view {

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fixture::temp_dir("list_view");
        fixture::full_sheet_set(dir_);
        ASSERT_TRUE(fixture::open_pages(dir_));
        ASSERT_TRUE(sheets_load_all());
        text_open();
        page_select(0, 0);
        step_reset();
        for (int i = 0; i < 20; ++i) {
            rows_[i].colour = 7;
            std::snprintf(rows_[i].text, sizeof rows_[i].text, "row %d", i);
        }
        // Parks the pointer off screen with no buttons, so the first frame sees neither hover nor
        // click.
        mouse_x = mouse_y = -1;
        mouse_buttons = 0;
    }
    void TearDown() override { display_close(true); }
    // Resets the scroll top and cursor the view points at, so each view starts at row 0.
    ListView view(int count) {
        top_ = 0;
        cursor_ = 0;
        return ListView{1, 20, &top_, 5, count, &cursor_, spans_, 1, 5, rows_, 40, 20, 99, 1, -1, 0, 0, 0};
    }
    int frame(ListView& v) {
        step_enter();
        int r = list_view(v);
        step_leave();
        return r;
    }
    std::string dir_;
    ListItem rows_[20];
    ListSpan spans_[1] = {{1, 30}};
    int top_ = 0, cursor_ = 0;
};

// Reads one pixel of the draw page, whose rows are PAGE_W pixels apart.
uint32_t px(int x, int y) { return draw_pixels()[y * PAGE_W + x]; }

TEST_F(ListViewTest, AListThatFitsLeavesTheMarkPlacesAlone) {
    fixture::fill_pages([](int, int) { return 0x123456u; });
    ListView v = view(3);
    EXPECT_EQ(frame(v), LIST_RUNNING);
    // The mark cells (column 40 and 50, rows 15..18) keep what the screen drew there.
    EXPECT_EQ(px(40 * 8 + 4, 15 * 4 + 2), 0x123456u);
    EXPECT_EQ(px(50 * 8 + 4, 15 * 4 + 2), 0x123456u);
    EXPECT_EQ(wheel_down_spot[0], -1);
    EXPECT_EQ(wheel_up_spot[0], -1);
}

TEST_F(ListViewTest, ALongListScrollsByTheMarkAndTheWheelSpotFollows) {
    ListView v = view(20);
    EXPECT_EQ(frame(v), LIST_RUNNING);
    EXPECT_EQ(wheel_down_spot[0], 40 * 8);
    EXPECT_EQ(wheel_up_spot[0], -1);
    // Click the down mark: a plain list moves by a quarter of its rows.
    mouse_x = 40 * 8 + 4;
    // Text cells are 8 pixels wide and 4 tall, so this lands inside the down mark. After scrolling
    // 5 rows the up mark's wheel spot appears at column 50, 80 pixels to the right.
    mouse_y = 4 * 20 - 12;
    input_latch_button(1, true);
    input_pointer_set(mouse_x, mouse_y);
    EXPECT_EQ(frame(v), LIST_RUNNING);
    EXPECT_EQ(top_, 5);
    EXPECT_EQ(wheel_up_spot[0], 40 * 8 + 80);
}

TEST_F(ListViewTest, AClickOnARowChoosesItAndARightClickCancels) {
    ListView v = view(5);
    EXPECT_EQ(frame(v), LIST_RUNNING);
    // Rows start at y 80 (cell row 20) and are 20 pixels tall, so y 125 falls in row index 2.
    input_pointer_set(100, 20 * 4 + 2 * 20 + 5);   // the third row
    input_latch_button(1, true);
    EXPECT_EQ(frame(v), LIST_CHOSEN);
    EXPECT_EQ(cursor_, 2);
    // Releasing and polling keeps the held button from counting as a new click in the next view.
    input_latch_button(1, false);
    input_poll();
    ListView w = view(5);
    EXPECT_EQ(frame(w), LIST_RUNNING);
    input_latch_button(2, true);
    EXPECT_EQ(frame(w), LIST_CANCELLED);
}

}  // namespace test_list_view
