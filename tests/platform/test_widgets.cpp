/*
 * Tests for the widget layer: cell fills and frames, lines, the icon cache behind icon buttons,
 * the corner-button click rewrite, the gauge bar and the timed screen effects. Each test starts
 * from a fresh page set with every fixed sheet loaded, page 0 selected, the step machinery reset,
 * an empty icon cache and no mouse. The animated effects are driven one frame at a time by
 * wrapping each call in step_enter and step_leave until step_leave reports the effect finished,
 * with a frame cap so a stuck effect cannot loop forever.
 */
#include "platform/widgets.h"

#include "platform/colours.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "runtime/random.h"
#include "runtime/step.h"
#include "sheet_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace test_widgets {

class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fixture::temp_dir("widgets");
        fixture::full_sheet_set(dir_);
        ASSERT_TRUE(fixture::open_pages(dir_));
        ASSERT_TRUE(sheets_load_all());
        page_select(0, 0);
        step_reset();
        // Keep is cleared before the clear, because with icon_cache_keep set icon_cache_clear
        // leaves entries in place, as the icon-button test shows.
        icon_cache_keep = false;
        icon_cache_clear();
        std_button_alt = 0;
        // A mouse at -1, -1 lies off the page, so no button starts out hovered or clicked.
        mouse_x = mouse_y = -1;
        mouse_buttons = 0;
    }
    void TearDown() override { display_close(true); }
    std::string dir_;
};

// Reads the current draw page, which SetUp's page_select(0, 0) makes page 0 unless a test selects
// another.
uint32_t px(int x, int y) { return draw_pixels()[y * PAGE_W + x]; }

TEST_F(Widgets, FillCellsCoversExactlyThePage) {
    fixture::fill_pages([](int, int) { return 0x123456u; });
    fill_cells(0, 0, 80, 100, 4);
    for (int y = 0; y < PAGE_H; ++y)
        for (int x = 0; x < PAGE_W; ++x) ASSERT_EQ(px(x, y), fill_colours[4]) << x << "," << y;
}

TEST_F(Widgets, FrameCellsDrawsOutlineAndWhiteEdges) {
    fixture::fill_pages([](int, int) { return 0x123456u; });
    // Cells are 8 pixels wide and 4 tall: the left outline is at 1 * 8 - 1 = 7, the top at 92 * 4
    // - 1 = 367, the right at 79 * 8 = 632 and the bottom at 98 * 4 = 392.
    frame_cells(1, 92, 79, 98, 0);
    // Black inside, black outline at x 7 / 632 and y 367 / 392, white at x 633 and y 393.
    EXPECT_EQ(px(8, 368), 0u);
    EXPECT_EQ(px(631, 391), 0u);
    EXPECT_EQ(px(7, 380), 0u);
    EXPECT_EQ(px(632, 380), 0u);
    EXPECT_EQ(px(300, 367), 0u);
    EXPECT_EQ(px(300, 392), 0u);
    EXPECT_EQ(px(633, 380), 0xFFFFFFu);
    EXPECT_EQ(px(300, 393), 0xFFFFFFu);
    EXPECT_EQ(px(633, 393), 0xFFFFFFu);
    EXPECT_EQ(px(6, 380), 0x123456u);
    EXPECT_EQ(px(634, 380), 0x123456u);
}

TEST_F(Widgets, LinesIncludeTheirEndOnlyWhenStraight) {
    fixture::fill_pages([](int, int) { return 0x123456u; });
    line_px(10, 10, 20, 10, 2);
    EXPECT_EQ(px(20, 10), fill_colours[2]);
    line_px(30, 10, 30, 20, 2);
    EXPECT_EQ(px(30, 20), fill_colours[2]);
    // A diagonal stops one step short: (49, 19) is drawn, (50, 20) is not.
    line_px(40, 10, 50, 20, 2);
    EXPECT_EQ(px(40, 10), fill_colours[2]);
    EXPECT_EQ(px(49, 19), fill_colours[2]);
    EXPECT_EQ(px(50, 20), 0x123456u);
}

TEST_F(Widgets, IconButtonDrawsOnceUntilTheLevelEnds) {
    EXPECT_TRUE(icon_button(10, 10, 0, 5));
    EXPECT_FALSE(icon_button(10, 10, 0, 5));
    // The cache remembers a place together with its state and icon, so a change in either draws
    // again.
    EXPECT_TRUE(icon_button(10, 10, 1, 5));   // state changed
    EXPECT_TRUE(icon_button(10, 10, 1, 6));   // icon changed
    // step_end clears the cache through its hook.
    step_hook_icon_cache_clear = icon_cache_clear;
    step_enter();
    step_begin();
    step_end();
    step_leave();
    EXPECT_TRUE(icon_button(10, 10, 1, 6));
    // With keep set, the clear leaves the remembered entry, so the same button is not drawn again.
    icon_cache_keep = true;
    icon_cache_clear();
    EXPECT_FALSE(icon_button(10, 10, 1, 6));
}

TEST_F(Widgets, IconCacheHoldsSixtyThreePlaces) {
    for (int i = 0; i < 63; ++i) EXPECT_TRUE(icon_draw_cached(i, 0, 0, 1));
    for (int i = 0; i < 63; ++i) EXPECT_FALSE(icon_draw_cached(i, 0, 0, 1));
    // The 64th place is never remembered: it is drawn on every call.
    EXPECT_TRUE(icon_draw_cached(70, 50, 0, 1));
    EXPECT_TRUE(icon_draw_cached(70, 50, 0, 1));
}

TEST_F(Widgets, IconCacheTouchForcesTheEnvironmentButton) {
    EXPECT_TRUE(icon_button(1, 91, 0, 3));
    EXPECT_FALSE(icon_button(1, 91, 0, 3));
    // Touching the cache forgets the button at (1, 91), so its next call draws.
    icon_cache_touch();
    EXPECT_TRUE(icon_button(1, 91, 0, 3));
}

TEST_F(Widgets, LeftClickOnCornerButtonBecomesRightClick) {
    struct Case { int kind, x, y; int expect; };
    const Case cases[] = {
        {0, 370, 370, 2},   // over the button: back
        {0, 100, 100, 1},   // elsewhere: untouched
        {14, 10, 370, 2},
        {12, 430, 370, 2},
        {99, 370, 370, 1},  // kinds without a button do nothing
    };
    for (const Case& c : cases) {
        icon_cache_clear();
        mouse_x = c.x;
        mouse_y = c.y;
        mouse_buttons = 1;
        // std_button turns a left click (1) into a right click (2) only when the mouse is over the
        // button of that kind.
        std_button(c.kind);
        EXPECT_EQ(mouse_buttons, c.expect) << "kind " << c.kind;
    }
    // The other-province form keeps the left click and marks it.
    std_button_alt = 1;
    mouse_x = 370;
    mouse_y = 370;
    mouse_buttons = 1;
    // With std_button_alt at 1, kind 8 keeps the left click and moves std_button_alt to 2.
    std_button(8);
    EXPECT_EQ(mouse_buttons, 1);
    EXPECT_EQ(std_button_alt, 2);
}

TEST_F(Widgets, GaugeBarIsCappedAtTwoHundredPixels) {
    // Ten units fill x 248..267, two pixels each, so 150 would need 300 pixels and is cut at 200,
    // ending at x 447.
    gauge_bar(150);
    EXPECT_EQ(px(248, 280), fill_colours[2]);
    EXPECT_EQ(px(447, 280), fill_colours[2]);
    gauge_bar(0);
    EXPECT_EQ(px(248, 280), 0u);
    EXPECT_EQ(px(447, 280), 0u);
    gauge_bar(10);
    EXPECT_EQ(px(267, 280), fill_colours[2]);
    EXPECT_EQ(px(268, 280), 0u);
}

TEST_F(Widgets, DissolveTakesEightyOneFramesAndCopiesEveryPixelOnce) {
    rand_seed_set(5);
    page_select(0, 1);
    for (int y = 0; y < PAGE_H; ++y)
        for (int x = 0; x < PAGE_W; ++x) {
            // The + 1 keeps every source pixel non-zero, so a copied pixel is told from the
            // cleared target by being non-zero.
            page_pixels(1)[y * PAGE_W + x] = 0x010101u * (uint32_t)((x + y) & 0x7F) + 1;
            page_pixels(0)[y * PAGE_W + x] = 0;
        }
    int frames = 0;
    bool done = false;
    while (!done && frames < 200) {
        ++frames;
        step_enter();
        dissolve_in();
        done = step_leave();
        if (frames == 40) {
            int copied = 0;
            for (int i = 0; i < PAGE_W * PAGE_H; ++i) copied += page_pixels(0)[i] != 0;
            EXPECT_EQ(copied, 40 * 400 * 8);   // 400 blocks of two 4-pixel strips per frame
        }
    }
    // 640 * 400 = 256000 pixels at 3200 per frame take 80 frames, and step_leave reports done on
    // the 81st.
    EXPECT_EQ(frames, 81);
    EXPECT_EQ(0, std::memcmp(page_pixels(0), page_pixels(1), sizeof(uint32_t) * PAGE_W * PAGE_H));
}

TEST_F(Widgets, ShakeRunsItsTableAndSettles) {
    int frames = 0;
    std::set<int> seen;
    bool done = false;
    while (!done && frames < 100) {
        ++frames;
        step_enter();
        shake_screen();
        seen.insert(shake_offset);
        done = step_leave();
    }
    // The shake runs 12 table entries for three frames each and leaves the offset at 0.
    EXPECT_EQ(frames, 12 * 3);
    EXPECT_EQ(shake_offset, 0);
    EXPECT_TRUE(seen.count(2) && seen.count(-2));
}

TEST_F(Widgets, PanoramaScrollsTheTwoHalvesAsOneStrip) {
    page_select(0, 1);
    for (int y = 0; y < PAGE_H; ++y)
        for (int x = 0; x < PAGE_W; ++x) page_pixels(1)[y * PAGE_W + x] = (uint32_t)(y < 200 ? x : 1000 + x);
    int frames = 0;
    bool done = false;
    while (!done && frames < 1000) {
        ++frames;
        step_enter();
        panorama_scroll();
        done = step_leave();
    }
    EXPECT_EQ(frames, 623);
    // On the last frame the upper half's last column sits at the window's left edge and
    // the lower half follows it without a gap.
    EXPECT_EQ(page_pixels(0)[150 * PAGE_W + 8], 623u);
    EXPECT_EQ(page_pixels(0)[150 * PAGE_W + 9], 1000u);
    EXPECT_EQ(page_pixels(0)[150 * PAGE_W + 631], 1000u + 622);
}

TEST_F(Widgets, CellPosCodes) {
    // A cell position is y * 80 + x / 8: 116 * 80 + 0 = 9280, and 240 * 80 + 144 / 8 = 19218.
    EXPECT_EQ(cell_pos(0, 116), 9280);
    EXPECT_EQ(cell_pos(144, 240), 19218);
}

}  // namespace test_widgets
