// The message bar's yes/no question: what its icons cover is whole again once it is answered.
#include "screens/messages.h"

#include "platform/display.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/step.h"
#include "tests/platform/sheet_fixture.h"

#include <gtest/gtest.h>

namespace test_messages {

class YesNo : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fixture::temp_dir("yes_no");
        fixture::full_sheet_set(dir_);
        ASSERT_TRUE(fixture::open_pages(dir_));
        ASSERT_TRUE(sheets_load_all());
        text_open();
        step_reset();
        // As the game registers it: an ended level forgets which icons it drew.
        step_hook_icon_cache_clear = icon_cache_clear;
        icon_cache_clear();
        input_reset();
        input_set_active(true);
    }
    void TearDown() override {
        step_hook_icon_cache_clear = nullptr;
        display_close(true);
    }
    int frame() {
        step_enter();
        int a = yes_no("?");
        step_leave();
        return a;
    }
    std::string dir_;
};

uint32_t pattern(int x, int y) { return 0x100000u + (uint32_t)(x * 7 + y * 13); }

TEST_F(YesNo, AnsweringPutsBackEverythingTheIconsCovered) {
    for (int answer : {1, 0}) {
        fixture::fill_pages([](int x, int y) { return pattern(x, y); });
        EXPECT_EQ(frame(), -1);
        // The icons stand at columns 70 and 75 of row 92 and reach the page's last row.
        EXPECT_NE(fixture::at(0, 570, 398), pattern(570, 398));
        EXPECT_NE(fixture::at(0, 610, 398), pattern(610, 398));
        input_pointer_set(answer == 1 ? 575 : 615, 384);
        input_latch_button(1, true);
        int got = frame();
        input_latch_button(1, false);
        EXPECT_EQ(got, answer);
        for (int y = 396; y < 400; ++y)
            for (int x = 560; x < 632; ++x) ASSERT_EQ(fixture::at(0, x, y), pattern(x, y)) << x << "," << y;
        // The bar itself is blank again.
        EXPECT_EQ(fixture::at(0, 575, 380), fixture::at(0, 300, 380));
        step_reset();
    }
}

}  // namespace test_messages
