// The modal boxes: every box fits its text, however long a line it is given.
#include "platform/dialog.h"

#include "platform/display.h"
#include "platform/input.h"
#include "platform/text.h"
#include "runtime/sjis.h"
#include "sheet_fixture.h"

#include <gtest/gtest.h>

namespace test_dialog {

class Dialog : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fixture::temp_dir("dialog");
        ASSERT_TRUE(fixture::open_pages(dir_));
        text_open();
        input_reset();
        dialog_close();
    }
    void TearDown() override {
        dialog_close();
        display_close(true);
    }
    std::string dir_;
};

constexpr uint32_t kBack = 0x123456;

// Columns of the page left as they were, over the box's whole height.
bool column_untouched(int x) {
    for (int y = 0; y < PAGE_H; ++y)
        if (fixture::at(shown_page_get(), x, y) != kBack) return false;
    return true;
}

TEST_F(Dialog, ALineWiderThanThePageIsBrokenInsideTheBox) {
    const char* texts[] = {
        // The longest texts the game shows in a box: two of the sound device's failures.
        "要求は優先レベルのようなリソースが他の呼び出しによってすでに使用中であるため失敗した。",
        "サブシステムは呼び出しの要求を完了するために十分なメモリを割り当てることができなかった。",
        "短い",
    };
    for (const char* t : texts) {
        fixture::fill_pages([](int, int) { return kBack; });
        dialog_open("DSERR:DirectSoundCreate", sj(t), DIALOG_OK_ONLY);
        ASSERT_TRUE(dialog_is_open());
        // The box keeps a margin of eight pixels; nothing is written into it.
        for (int x = 0; x < 8; ++x) EXPECT_TRUE(column_untouched(x)) << t << " x " << x;
        for (int x = PAGE_W - 3; x < PAGE_W; ++x) EXPECT_TRUE(column_untouched(x)) << t << " x " << x;
        dialog_close();
    }
}

}  // namespace test_dialog
