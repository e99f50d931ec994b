/*
 * Exercises the display layer on two pages in a temporary program directory. present() is tested
 * in a window and in full screen, including when it sends a new frame (counted by present_count)
 * and how shake_offset moves the picture. Also covered: the cursor drawn with its grey key,
 * page_select flushing queued sprites, the wiped-page check, GDI fills and lines, and colour
 * matching on surfaces. SetUp fills both pages with BG + y so that a pixel's value tells its page
 * row, and loads a 12 x 20 cursor sheet. shake_offset, mouse_x, mouse_y and screen_changed are
 * globals that tests set directly.
 */
#include "platform/colours.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "sheet_fixture.h"

#include <gtest/gtest.h>

namespace test_display {

// Each row is distinct, so a frame pixel reading BG + 396 at row 399 proves a downward shift of 3.
constexpr uint32_t BG = 0x102030;
constexpr uint32_t CURSOR_INK = 0xE0E000;

class Display : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = fixture::temp_dir("display");
        ASSERT_TRUE(fixture::open_pages(dir));
        // shake_offset is shared global state that tests change; it is cleared here and in
        // TearDown.
        shake_offset = 0;
        fixture::fill_pages([](int, int y) { return BG + (uint32_t)y; });
        // A 12 x 20 cursor: grey (key) outside a solid block at 2..9, 2..17.
        fixture::bmp(dir, "BMP/cursor.bmp", 12, 20, [](int x, int y) {
            return (x >= 2 && x <= 9 && y >= 2 && y <= 17) ? CURSOR_INK : 0x777777u;
        });
        // The cursor sheet drawn at the mouse in full screen. With the grey key only the ink block
        // at 2..9, 2..17 is opaque.
        int slot = sheet_load("BMP\\cursor", 0, 12, 20, 0, 1, 1, 0, 0, 0);
        sheet_set_key(slot, KEY_GREY);
    }
    void TearDown() override {
        display_full_set(false);
        shake_offset = 0;
        display_close(true);
        std::filesystem::remove_all(dir);
    }
    // Reads the last presented frame, using its width as the row stride.
    static uint32_t frame_at(int x, int y) {
        int w, h;
        const uint32_t* f = present_frame_get(&w, &h);
        return f[y * w + x];
    }
};

TEST_F(Display, WindowCopiesOnlyWhenTheScreenChanged) {
    display_full_set(false);
    // After this first present screen_changed is clear, so the five presents that follow send
    // nothing.
    present();
    int n = present_count();
    EXPECT_FALSE(screen_changed);
    for (int i = 0; i < 5; ++i) present();
    EXPECT_EQ(present_count(), n);
    page_pixels(0)[10] = 0xFFFFFF;
    // Writing page pixels directly does not mark the screen; screen_changed_set is what makes the
    // next present send a frame.
    screen_changed_set();
    present();
    EXPECT_EQ(present_count(), n + 1);
    int w, h;
    present_frame_get(&w, &h);
    EXPECT_EQ(h, PAGE_H);
    EXPECT_EQ(frame_at(10, 0), 0xFFFFFFu);
    // The window shows the shown page, not the draw page.
    page_select(1, 0);
    page_pixels(1)[0] = 0x0000FF;
    screen_changed_set();
    present();
    EXPECT_EQ(frame_at(0, 0), 0x0000FFu);
}

TEST_F(Display, WindowShakeMovesThePicture) {
    display_full_set(false);
    // A shake of 3 moves the picture down, so frame row 3 shows page row 0.
    shake_offset = 3;
    present();
    EXPECT_EQ(frame_at(0, 3), BG + 0);
    EXPECT_EQ(frame_at(0, 399), BG + 396);
    // The upward shake shows page row 3 at frame row 0. The frame is forced out with
    // screen_changed_set.
    shake_offset = -3;
    screen_changed_set();
    present();
    EXPECT_EQ(frame_at(0, 0), BG + 3);
    EXPECT_EQ(frame_at(0, 396), BG + 399);
}

TEST_F(Display, FullScreenPresentsWhenThePageOrTheCursorChanged) {
    display_full_set(true);
    mouse_x = 90;
    mouse_y = 50;
    present();
    int n = present_count();
    present();   // the same page under the same cursor: the same picture, not sent again
    EXPECT_EQ(present_count(), n);
    mouse_x = 100;
    present();   // the cursor moved
    EXPECT_EQ(present_count(), n + 1);
    shake_offset = 1;
    present();
    shake_offset = 0;
    present();   // the shake moved the picture, twice
    EXPECT_EQ(present_count(), n + 3);
    // present_plain sends a frame without the cursor, and the next present sends one with it
    // again: two more, n + 5.
    present_plain();   // the cursor left
    present();   // and came back
    EXPECT_EQ(present_count(), n + 5);
    page_pixels(0)[5] = 0xFFFFFF;
    present();   // a page drawn without telling the display is not seen...
    EXPECT_EQ(present_count(), n + 5);
    screen_changed_set();
    present();   // ...until it is
    EXPECT_EQ(present_count(), n + 6);
    EXPECT_EQ(frame_at(5, 40), 0xFFFFFFu);
    int w, h;
    present_frame_get(&w, &h);
    // The full-screen frame is 480 rows with the page at rows 40 to 439; the rows above and below
    // are black.
    ASSERT_EQ(h, 480);
    EXPECT_EQ(frame_at(0, 39), 0u);       // outside the play area: black
    EXPECT_EQ(frame_at(0, 440), 0u);
    EXPECT_EQ(frame_at(0, 40), BG + 0);
    // With the mouse at (100, 50), the ink starting two pixels in lands at page (102, 52), which
    // is frame row 92.
    EXPECT_EQ(frame_at(102, 40 + 52), CURSOR_INK);
    EXPECT_EQ(frame_at(100, 40 + 50), BG + 50);   // the key leaves the page visible
    EXPECT_EQ(fixture::at(0, 102, 52), BG + 52);   // the page itself is untouched
    // Slot 99 records the cursor drawn: def 0 at x 100, the mouse position.
    EXPECT_EQ(sprite_slots[99].def, 0);
    EXPECT_EQ(sprite_slots[99].x, 100);
}

TEST_F(Display, FullScreenPointerIsKeptAboveRow397) {
    display_full_set(true);
    mouse_x = 20;
    mouse_y = 399;
    present();
    // A pointer at row 399 is pulled back to 397. Its ink from row 2 still shows on page row 399,
    // and frame row 440 below the picture stays black.
    EXPECT_EQ(mouse_y, 397);
    EXPECT_EQ(frame_at(22, 40 + 399), CURSOR_INK);   // the cursor's top rows, clipped below
    EXPECT_EQ(frame_at(22, 440), 0u);
}

TEST_F(Display, FullScreenCursorIsClippedNotWrapped) {
    display_full_set(true);
    // Ink at columns 637 to 644 is cut at 639. Columns 0 and 2 keep the page, so nothing wraps to
    // the left edge.
    mouse_x = 635;
    mouse_y = 10;
    present();
    EXPECT_EQ(frame_at(639, 40 + 12), CURSOR_INK);
    EXPECT_EQ(frame_at(0, 40 + 12), BG + 12);
    EXPECT_EQ(frame_at(2, 40 + 13), BG + 13);
}

TEST_F(Display, FullScreenShakeAndPlainPresentation) {
    display_full_set(true);
    mouse_x = 300;
    mouse_y = 300;
    // A shake of 2 puts page row 0 at frame row 42 and page row 397 at frame row 439.
    shake_offset = 2;
    present();
    EXPECT_EQ(frame_at(0, 42), BG + 0);
    EXPECT_EQ(frame_at(0, 439), BG + 397);
    shake_offset = -2;
    present();
    EXPECT_EQ(frame_at(0, 40), BG + 2);
    // The cursor moves with the picture: its first ink row, page row 302, appears at frame row
    // 340.
    EXPECT_EQ(frame_at(302, 40 + 300), CURSOR_INK);
    present_plain();   // no cursor, no shake
    EXPECT_EQ(frame_at(0, 40), BG + 0);
    // present_plain draws neither shake nor cursor, so frame row 342 shows page row 302.
    EXPECT_EQ(frame_at(302, 40 + 302), BG + 302);
}

TEST_F(Display, PageSelectPutsQueuedSpritesOnTheOldDrawPage) {
    // Sprite 0 is queued at (50, 50) while page 0 is the draw page. page_select draws it there
    // before switching both pages to 1.
    sprite_queue(0, 50, 50);
    page_select(1, 1);
    EXPECT_EQ(fixture::at(0, 52, 52), CURSOR_INK);
    EXPECT_EQ(fixture::at(1, 52, 52), BG + 52);
    EXPECT_EQ(draw_pixels(), page_pixels(1));
    EXPECT_EQ(shown_pixels(), page_pixels(1));
}

TEST_F(Display, PageLooksWipedWithFourBlackCornerPixels) {
    uint32_t* p = page_pixels(1);
    // Three black pixels at the start of row 0 are not enough; the fourth, at (3, 3), makes the
    // page read as wiped.
    p[0] = p[1] = p[2] = 0;
    EXPECT_FALSE(page_looks_wiped(1));
    p[3 * PAGE_W + 3] = 0;
    EXPECT_TRUE(page_looks_wiped(1));
    EXPECT_FALSE(page_looks_wiped(0));
}

TEST_F(Display, FillAndLinesOnTheDrawPage) {
    page_select(0, 1);
    screen_changed = false;
    // Drawing goes to page 1. The left edge -5 is clipped to 0, and the edges 3 and 12 are
    // exclusive, so columns 0 to 2 of rows 10 and 11 are painted.
    gdi_fill(-5, 10, 3, 12, 8);
    EXPECT_TRUE(screen_changed);
    EXPECT_EQ(fixture::at(1, 0, 10), 0x78E6FFu);
    EXPECT_EQ(fixture::at(1, 2, 11), 0x78E6FFu);
    EXPECT_EQ(fixture::at(1, 3, 11), BG + 11);
    EXPECT_EQ(fixture::at(1, 0, 12), BG + 12);
    EXPECT_EQ(fixture::at(0, 0, 10), BG + 10);
    // Both end points are drawn, and nothing beyond them.
    gdi_line(10, 100, 10, 104, 2);   // both end points
    EXPECT_EQ(fixture::at(1, 10, 100), 0xFF0000u);
    EXPECT_EQ(fixture::at(1, 10, 104), 0xFF0000u);
    EXPECT_EQ(fixture::at(1, 10, 105), BG + 105);
    // The line is cut at (639, 399); column 0 of row 399 keeps the page, so nothing wraps.
    gdi_route_line(630, 390, 700, 460, false);   // off the page: cut, never wrapped
    EXPECT_EQ(fixture::at(1, 639, 399), 0xFFFFFFu);
    EXPECT_EQ(fixture::at(1, 0, 399), BG + 399);
    EXPECT_FALSE(dc_held());
}

TEST_F(Display, ColourMatchAndSurfaces) {
    Surface* s = surface_create(4, 3, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(colour_match(s, 0x777777), 0x777777u);
    s->lost = true;
    // Once the surface is lost, matching yields 0xFFFFFFFF instead of a colour.
    EXPECT_EQ(colour_match(s, 0x777777), 0xFFFFFFFFu);
    surface_release(s);
    // A zero width gives no surface.
    EXPECT_EQ(surface_create(0, 10, false), nullptr);
}

}  // namespace test_display
