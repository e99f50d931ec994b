#include "platform/colours.h"
#include "platform/display.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "runtime/files.h"
#include "runtime/language.h"
#include "runtime/sjis.h"
#include "tests/runtime/mo_file.h"
#include "sheet_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace test_text {

class Text : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        if (!text_open()) GTEST_SKIP() << "the bitmap font is not installed";
        dir = fixture::temp_dir("text");
        ASSERT_TRUE(fixture::open_pages(dir));
        clear();
        vertical_step = 16;
    }
    void TearDown() override {
        display_close(true);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    static void clear() {
        for (int i = 0; i < PAGE_W * PAGE_H; ++i) page_pixels(0)[i] = 0;
    }
    // Columns (or rows) holding ink in the box x0..x1-1, y0..y1-1, and the colours found.
    static int ink(int x0, int y0, int x1, int y1, uint32_t* colour = nullptr) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (uint32_t c = fixture::at(0, x, y)) {
                    ++n;
                    if (colour) *colour = c;
                }
        return n;
    }
};

TEST_F(Text, HalfAndFullWidthCharactersAdvanceBy8And16) {
    EXPECT_EQ(text_width_px(sj("12年度")), 8 + 8 + 16 + 16);
    text_px(sj("1漢2"), 0, 0, 7);
    EXPECT_GT(ink(0, 0, 8, 16), 0);     // '1'
    EXPECT_GT(ink(8, 0, 24, 16), 20);   // 漢 spans its 16-pixel cell
    EXPECT_GT(ink(16, 0, 24, 16), 0);
    EXPECT_GT(ink(24, 0, 32, 16), 0);   // '2' after 8 + 16
    EXPECT_EQ(ink(32, 0, 640, 400), 0);
    EXPECT_EQ(ink(0, 16, 640, 400), 0);
}

TEST_F(Text, EveryColourOfTheTableAndNothingElse) {
    for (int c : {2, 6, 9, 15}) {
        clear();
        text_px(sj("国"), 100, 100, c);
        uint32_t seen = 0;
        int n = ink(0, 0, 640, 400, &seen);
        EXPECT_GT(n, 10);
        // Every inked pixel has the one colour (no smoothing).
        int same = 0;
        for (int y = 100; y < 116; ++y)
            for (int x = 100; x < 116; ++x) same += fixture::at(0, x, y) == text_colours[c];
        EXPECT_EQ(same, n) << c;
    }
}

TEST_F(Text, EmptyAndSingleBlankDrawNothingButAFullWidthBlankAdvances) {
    screen_changed = false;
    text_px("", 0, 0, 7);
    text_px(" ", 0, 0, 7);
    text_vertical_px(" ", 0, 0, 7);
    EXPECT_FALSE(screen_changed);
    text_px(sj("　"), 0, 0, 7);
    EXPECT_TRUE(screen_changed);
    EXPECT_EQ(ink(0, 0, 640, 400), 0);
    EXPECT_EQ(text_width_px(sj("　")), 16);
}

TEST_F(Text, SymbolsUnifontDrawsNarrowFillTheirFullWidthCell) {
    text_px(sj("■"), 0, 0, 7);
    EXPECT_GT(ink(0, 0, 4, 16), 0);
    EXPECT_GT(ink(12, 0, 16, 16), 0);
    EXPECT_EQ(ink(16, 0, 640, 400), 0);
}

TEST_F(Text, PrivateCodesBecomeGlyphSpritesInTheTextColourAfterTheFrame) {
    fixture::full_sheet_set(dir);
    ASSERT_TRUE(sheets_load_all());
    sprite_list_reset();
    // 'A', the private glyph 0xEB 0xAF, then a kanji: the glyph takes a 16-pixel cell.
    const char text[] = {'A', (char)0xEB, (char)0xAF, (char)0x8A, (char)0xBF, 0};
    text_px(text, 40, 20, 2);
    EXPECT_EQ(sprite_list_next, 101);
    EXPECT_EQ(sprite_slots[100].def, 87 + 27 * 2 + 1);
    EXPECT_EQ(sprite_slots[100].x, 48);
    EXPECT_EQ(sprite_slots[100].y, 20);
    EXPECT_EQ(ink(48, 20, 64, 36), 0);   // not yet drawn
    EXPECT_GT(ink(64, 20, 80, 36), 0);   // the kanji after it
    gdi_fill(40, 20, 80, 36, 7);         // later drawing in the same frame...
    sprite_flush();                      // ...is covered by the glyph at the frame's end
    EXPECT_EQ(fixture::at(0, 48 + 8, 20 + 8), text_colours[2]);
    EXPECT_EQ(fixture::at(0, 48, 20), 0xFFFFFFu);   // the glyph's keyed margin
}

TEST_F(Text, VerticalTextStepsBySpacingForFullWidthAnd8ForHalfWidth) {
    vertical_step = 720 / 40;
    // Private glyphs make the positions visible without depending on the font's shapes.
    const char text[] = {(char)0xEB, (char)0xAE, (char)0xEB, (char)0xAE, '1', (char)0xEB, (char)0xC8, 0};
    text_vertical_px(text, 300, 10, 5);
    ASSERT_EQ(sprite_list_next, 103);
    EXPECT_EQ(sprite_slots[100].y, 10);
    EXPECT_EQ(sprite_slots[101].y, 28);
    EXPECT_EQ(sprite_slots[102].y, 54);   // 28 + 18 + 8 for the '1'
    EXPECT_EQ(sprite_slots[102].x, 300);
    EXPECT_EQ(sprite_slots[102].def, 87 + 27 * 5 + 27 - 1);
    EXPECT_GT(ink(300, 46, 308, 54), 0);  // the '1' itself, upright at y 46
    sprite_flush();
}

TEST_F(Text, LastPrivateCodeLeavesABlankCellInsteadOfTheNextRowsGlyph) {
    const char text[] = {(char)0xEB, (char)0xC9, (char)0xEB, (char)0xAE, 0};
    text_px(text, 0, 0, 15);
    ASSERT_EQ(sprite_list_next, 101);
    EXPECT_EQ(sprite_slots[100].x, 16);
    EXPECT_EQ(sprite_slots[100].def, 87 + 27 * 15);
    sprite_flush();
}

TEST_F(Text, TextIsCutAtThePageEdgeNeverWrapped) {
    text_px(sj("端"), 632, 392, 7);
    EXPECT_GT(ink(632, 392, 640, 400), 0);
    EXPECT_EQ(ink(0, 0, 632, 392), 0);
}

// Outside Japanese a column's Latin letters lie turned (16 wide, 8 tall each) so a word
// reads downwards without the letters overlapping; Japanese keeps them upright.
TEST_F(Text, LatinLettersInAColumnAreTurnedOutsideJapanese) {
    std::filesystem::create_directories(dir + "/locale/en/LC_MESSAGES");
    std::ofstream(dir + "/locale/en/LC_MESSAGES/kivra_vlt.mo", std::ios::binary)
        << mo_of({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"城", "Castle"}});
    program_dirs_set(dir.c_str(), dir.c_str());
    ASSERT_TRUE(language_set(LANG_EN));
    text_vertical_px("II", 300, 10, 7);
    language_set(LANG_JA);
    // Two letters, one under the other, each across the column's whole width.
    EXPECT_GT(ink(300, 10, 316, 18), 0);
    EXPECT_GT(ink(300, 18, 316, 26), 0);
    EXPECT_EQ(ink(300, 26, 316, 60), 0);
    int wide = 0;
    for (int x = 300; x < 316; ++x) wide += ink(x, 10, x + 1, 18) > 0;
    EXPECT_GE(wide, 8) << "an I lying down is a long stroke across";
    // Japanese: the same letter upright, 8 wide and its 16 rows tall.
    clear();
    text_vertical_px("I", 300, 100, 7);
    EXPECT_EQ(ink(308, 100, 316, 116), 0);
    int tall = 0;
    for (int y = 100; y < 116; ++y) tall += ink(300, y, 308, y + 1) > 0;
    EXPECT_GE(tall, 8);
}

}  // namespace test_text
