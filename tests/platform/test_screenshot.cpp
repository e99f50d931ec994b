// A test screen drawn the way the game draws (picture, sprites, text in several colours,
// vertical text, glyph sprites), written as display_test_screen.png for a person to look at.
#include "platform/backend/bk_video.h"
#include "platform/colours.h"
#include "platform/display.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "runtime/sjis.h"
#include "sheet_fixture.h"

#include <gtest/gtest.h>

TEST(Screenshot, TestScreen) {
    if (!text_open()) GTEST_SKIP() << "the bitmap font is not installed";
    std::string dir = fixture::temp_dir("shot");
    program_dir_set(dir.c_str());
    fixture::full_sheet_set(dir);
    ASSERT_TRUE(display_open());
    page_select(0, 0);
    gdi_fill(0, 0, 640, 400, 0);
    // A picture: a washi-like gradient with a vermilion band.
    fixture::bmp(dir, "BMP/test_pic.BMP", 160, 80, [](int x, int y) -> uint32_t {
        if (y >= 30 && y < 40) return 0xC8402A;
        uint32_t v = 0xD8 + (uint32_t)((x + y) % 24);
        return (v << 16) | ((v - 8) << 8) | (v - 40);
    });
    picture_load("test_pic", 9280 + 60);   // (480, 116)
    gdi_fill(8, 8, 632, 108, 9 - 1);
    gdi_fill(10, 10, 630, 106, 0);
    const char* lines[] = {"列島平定 VELTRAN 天文二十年 春", "武田信玄 兵 1200 鉄砲 300 金 65000",
                           "■□▲▼○●★※→×÷ ｱｲｳ ＡＢＣ ①②③", "終了しますか　「はい」"};
    int colours[] = {7, 6, 5, 2};
    for (int i = 0; i < 4; ++i) text_px(sj(lines[i]), 16, 14 + 22 * i, colours[i]);
    for (int c = 0; c < 16; ++c) text_px(sj("色"), 16 + 20 * c, 120, c == 0 || c == 8 ? 7 : c);
    gdi_fill(16, 140, 336, 160, 7);
    for (int c = 0; c < 16; ++c) text_px(sj("色"), 16 + 20 * c, 142, c);
    vertical_step = 720 / 40;
    text_vertical_px(sj("縦書き18ドット"), 360, 120, 7);
    vertical_step = 16;
    text_vertical_px(sj("縦書き16"), 384, 120, 5);
    for (int i = 0; i < 6; ++i) {
        sprite_set(0, 519 + i, 16 + 36 * i, 180);
        sprite_draw(0);
    }
    const char glyphs[] = {'G', (char)0xEB, (char)0xAE, (char)0xEB, (char)0xAF, 'x', 0};
    text_px(glyphs, 16, 230, 4);
    gdi_line(16, 260, 300, 260, 8);
    gdi_route_line(16, 270, 300, 300, true);
    sprite_flush();
    std::string out = std::filesystem::current_path() / "display_test_screen.png";
    ASSERT_TRUE(bk::png_write(out.c_str(), page_pixels(0), PAGE_W, PAGE_H));
    // The queued glyph landed after the 'G' in green.
    EXPECT_EQ(fixture::at(0, 24 + 8, 230 + 8), text_colours[4]);
    EXPECT_EQ(fixture::at(0, 480, 116), 0xD8D0B0u);
    display_close(true);
    std::filesystem::remove_all(dir);
}
