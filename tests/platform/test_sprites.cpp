#include "platform/colours.h"
#include "platform/display.h"
#include "platform/sprites.h"
#include "runtime/sjis.h"
#include "sheet_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t BG = 0x123456;

class Sprites : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = fixture::temp_dir("sprites");
        ASSERT_TRUE(fixture::open_pages(dir));
        fixture::fill_pages([](int, int) { return BG; });
        // Two 8 x 8 cells: a one-pixel white (key) border around a coloured square.
        fixture::bmp(dir, "BMP/t.bmp", 16, 8, [](int x, int y) {
            return (x % 8 == 0 || y == 0) ? 0xFFFFFFu : fixture::cell_colour(x / 8);
        });
    }
    void TearDown() override {
        display_close(true);
        std::filesystem::remove_all(dir);
    }
    uint32_t px(int x, int y) { return fixture::at(0, x, y); }
};

TEST_F(Sprites, KeyedBlitSkipsKeyPixelsOpaqueBlitCopiesThem) {
    ASSERT_EQ(sheet_load("BMP\\t", 10, 8, 8, 0, 2, 1, 0, 0, 0), 0);
    ASSERT_EQ(sheet_load("", 20, 8, 8, 0, 2, 1, 1, 0, 0), 0);   // the same sheet again, opaque
    sprite_set(0, 11, 100, 100);
    sprite_draw(0);
    EXPECT_EQ(px(100, 100), BG);
    EXPECT_EQ(px(101, 101), fixture::cell_colour(1));
    EXPECT_EQ(px(107, 107), fixture::cell_colour(1));
    EXPECT_EQ(px(108, 101), BG);
    sprite_set(0, 21, 200, 100);
    sprite_draw(0);
    EXPECT_EQ(px(200, 100), 0xFFFFFFu);
    EXPECT_EQ(px(201, 101), fixture::cell_colour(1));
}

TEST_F(Sprites, AnIndexedSheetDrawsExactlyAsItsFullColourForm) {
    ASSERT_EQ(sheet_load("BMP\\t", 10, 8, 8, 0, 2, 1, 0, 0, 0), 0);
    ASSERT_EQ(sheet_load("", 20, 8, 8, 0, 2, 1, 1, 0, 0), 0);   // opaque
    struct Case {
        int def, x, y;
        int cx0, cy0, cx1, cy1;   // clip rectangle
    };
    const Case cases[] = {
        {11, 100, 100, 0, 0, PAGE_W, PAGE_H},   // keyed
        {21, 200, 100, 0, 0, PAGE_W, PAGE_H},   // opaque
        {11, 300, 100, 303, 102, 306, 105},     // keyed, clipped on every side
        {21, -3, -2, 0, 0, PAGE_W, PAGE_H},     // opaque, over the page's corner
    };
    auto draw_all = [&] {
        fixture::fill_pages([](int, int) { return BG; });
        for (const Case& c : cases) sprite_blit_clipped(c.def, c.x, c.y, c.cx0, c.cy0, c.cx1, c.cy1, nullptr);
        return std::vector<uint32_t>(page_pixels(0), page_pixels(0) + PAGE_W * PAGE_H);
    };
    std::vector<uint32_t> full = draw_all();
    Surface* s = bitmap_slots[0];
    uint32_t corner = surface_at(s, 9, 3);
    ASSERT_TRUE(surface_compact(s));
    EXPECT_EQ(s->px, nullptr);
    EXPECT_EQ(surface_at(s, 9, 3), corner);
    EXPECT_FALSE(surface_compact(s));   // once is enough
    EXPECT_EQ(draw_all(), full);
}

TEST_F(Sprites, ASheetOfMoreThan256ColoursStaysFullColour) {
    fixture::bmp(dir, "BMP/many.bmp", 20, 13, [](int x, int y) { return 0x010000u * (uint32_t)x + (uint32_t)y; });
    fixture::bmp(dir, "BMP/few.bmp", 16, 16, [](int x, int y) { return 0x010000u * (uint32_t)x + (uint32_t)y; });
    ASSERT_EQ(sheet_load("BMP\\many", 10, 20, 13, 0, 1, 1, 1, 0, 0), 0);   // 260 colours
    ASSERT_EQ(sheet_load("BMP\\few", 11, 16, 16, 0, 1, 1, 1, 0, 0), 1);    // 256 colours
    EXPECT_FALSE(surface_compact(bitmap_slots[0]));
    ASSERT_NE(bitmap_slots[0]->px, nullptr);
    EXPECT_EQ(surface_at(bitmap_slots[0], 19, 12), 0x13000Cu);
    ASSERT_TRUE(surface_compact(bitmap_slots[1]));
    EXPECT_EQ(surface_at(bitmap_slots[1], 15, 15), 0x0F000Fu);
    EXPECT_EQ(surface_at(bitmap_slots[1], 0, 0), 0u);
}

TEST_F(Sprites, GridCuttingUsesGapAndOrigin) {
    // Every pixel tells where it came from.
    fixture::bmp(dir, "BMP/grid.bmp", 40, 30, [](int x, int y) { return 0x800000u | (uint32_t)(x << 8) | (uint32_t)y; });
    ASSERT_EQ(sheet_load("BMP\\grid", 300, 5, 4, 1, 3, 2, 1, 2, 3), 0);
    // Row 1, column 2 is definition 305: left = 2 * 6 + 2 + 1, top = 1 * 5 + 3 + 1.
    const SpriteDef& d = sprite_defs[305];
    EXPECT_EQ(d.left, 15);
    EXPECT_EQ(d.top, 9);
    EXPECT_EQ(d.right, 20);
    EXPECT_EQ(d.bottom, 13);
    EXPECT_EQ(d.slot, 0);
    sprite_set(3, 305, 50, 60);
    sprite_draw(3);
    EXPECT_EQ(px(50, 60), 0x800000u | (15u << 8) | 9u);
    EXPECT_EQ(px(54, 63), 0x800000u | (19u << 8) | 12u);
    EXPECT_EQ(px(55, 60), BG);
    EXPECT_EQ(sprite_defs[306].surface, nullptr);
}

TEST_F(Sprites, GreyKeyReplacesTheWhiteKey) {
    fixture::bmp(dir, "BMP/g.bmp", 8, 8, [](int x, int y) {
        return x == 0 ? 0x777777u : (y == 0 ? 0xFFFFFFu : 0x00AA00u);
    });
    int slot = sheet_load("BMP\\g", 40, 8, 8, 0, 1, 1, 0, 0, 0);
    sheet_set_key(slot, KEY_GREY);
    sprite_set(0, 40, 10, 10);
    sprite_draw(0);
    EXPECT_EQ(px(10, 11), BG);          // grey: transparent
    EXPECT_EQ(px(11, 10), 0xFFFFFFu);   // white is now drawn
    EXPECT_EQ(px(11, 11), 0x00AA00u);
}

TEST_F(Sprites, DrawRefusesASpriteCrossingThePageEdge) {
    sheet_load("BMP\\t", 10, 8, 8, 0, 2, 1, 1, 0, 0);
    struct Case { int x, y; bool drawn; };
    const Case cases[] = {{-1, 10, false}, {10, -1, false}, {633, 10, false}, {10, 393, false},
                          {632, 392, true}, {0, 0, true}};
    for (const Case& c : cases) {
        for (int i = 0; i < PAGE_W * PAGE_H; ++i) page_pixels(0)[i] = BG;
        sprite_set(0, 10, c.x, c.y);
        sprite_draw(0);
        int probe_x = c.x < 0 ? 0 : c.x + 1, probe_y = c.y < 0 ? 0 : c.y + 1;
        if (probe_x >= PAGE_W) probe_x = PAGE_W - 1;
        if (probe_y >= PAGE_H) probe_y = PAGE_H - 1;
        EXPECT_EQ(px(probe_x, probe_y) != BG, c.drawn) << c.x << "," << c.y;
    }
}

TEST_F(Sprites, DeferredEntriesAreClippedAtEveryEdge) {
    sheet_load("BMP\\t", 10, 8, 8, 0, 2, 1, 1, 0, 0);
    // Opaque 8 x 8: row 0 and column 0 white, the rest the cell colour.
    const uint32_t ink = fixture::cell_colour(0);
    sprite_queue(10, -3, 50);    // left edge: sheet columns 3..7 land on x 0..4
    sprite_queue(10, 636, 70);   // right edge: x 636..639
    sprite_queue(10, 100, -5);   // top edge: sheet rows 5..7 land on y 0..2
    sprite_queue(10, 200, 396);  // bottom edge: y 396..399
    sprite_queue(10, -8, 90);    // wholly left
    sprite_queue(10, 640, 90);   // wholly right
    sprite_queue(10, 300, -8);   // wholly above
    sprite_queue(10, 300, 400);  // wholly below
    EXPECT_EQ(px(0, 51), BG);    // nothing before the flush
    EXPECT_EQ(sprite_list_next, 108);
    sprite_flush();
    EXPECT_EQ(sprite_list_next, 100);
    EXPECT_EQ(px(0, 51), ink);
    EXPECT_EQ(px(4, 51), ink);
    EXPECT_EQ(px(5, 51), BG);
    EXPECT_EQ(px(0, 50), 0xFFFFFFu);
    EXPECT_EQ(px(636, 70), 0xFFFFFFu);
    EXPECT_EQ(px(639, 71), ink);
    EXPECT_EQ(px(101, 0), ink);
    EXPECT_EQ(px(101, 2), ink);
    EXPECT_EQ(px(101, 3), BG);
    EXPECT_EQ(px(200, 396), 0xFFFFFFu);
    EXPECT_EQ(px(201, 399), ink);
    EXPECT_EQ(px(0, 90), BG);
    EXPECT_EQ(px(639, 90), BG);
    for (int i = 100; i < 108; ++i) EXPECT_EQ(sprite_slots[i].pending, 0) << i;
}

TEST_F(Sprites, QueueOverflowOverwritesTheLastEntry) {
    sheet_load("BMP\\t", 10, 8, 8, 0, 2, 1, 1, 0, 0);
    for (int i = 0; i < 930; ++i) sprite_queue(10 + (i & 1), i % 600, 20);
    EXPECT_EQ(sprite_list_next, 1023);
    EXPECT_EQ(sprite_slots[1023].x, 929 % 600);
    EXPECT_EQ(sprite_slots[1023].def, 11);
    EXPECT_EQ(sprite_slots[1022].x, 922 % 600);
    sprite_flush();
    EXPECT_EQ(sprite_list_next, 100);
}

TEST_F(Sprites, PictureLandsAtItsCellPosition) {
    fixture::bmp(dir, "BMP/pic.BMP", 200, 100, [](int x, int y) { return 0x400000u | (uint32_t)(x << 8) | (uint32_t)y; });
    picture_load("pic", 9280);
    EXPECT_FALSE(picture_failed);
    EXPECT_EQ(px(0, 116), 0x400000u);
    EXPECT_EQ(px(0, 115), BG);
    EXPECT_EQ(px(199, 215), 0x400000u | (199u << 8) | 99u);
    EXPECT_EQ(px(200, 116), BG);

    for (int i = 0; i < PAGE_W * PAGE_H; ++i) page_pixels(0)[i] = BG;
    picture_load_b("pic", 19218);   // (144, 240), only the top-left 170 x 74
    EXPECT_EQ(px(144, 240), 0x400000u);
    EXPECT_EQ(px(144 + 169, 240 + 73), 0x400000u | (169u << 8) | 73u);
    EXPECT_EQ(px(144 + 170, 240), BG);
    EXPECT_EQ(px(144, 240 + 74), BG);
}

TEST_F(Sprites, MissingPictureDrawsNothingAndIsRemembered) {
    picture_load("absent", 0);
    EXPECT_TRUE(picture_failed);
    EXPECT_EQ(px(0, 0), BG);
    // A name that would leave the picture directory is refused, not looked up.
    fixture::bmp(dir, "evil.BMP", 8, 8, [](int, int) { return 0x00FF00u; });
    picture_load("..\\evil", 0);
    EXPECT_TRUE(picture_failed);
    EXPECT_EQ(px(0, 0), BG);
}

// A picture that is there but does not load is reported by its name in the game's folder,
// once however often a screen draws it; a missing one stays silent.
TEST_F(Sprites, ADamagedPictureIsReportedOnceByName) {
    std::filesystem::create_directories(dir + "/BMP");
    std::ofstream(dir + "/BMP/torn.BMP", std::ios::binary) << "BM not a picture";
    ::testing::internal::CaptureStderr();
    picture_load("torn", 0);
    picture_load("torn", 0);
    picture_load("absent", 0);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(picture_failed);
    EXPECT_NE(err.find("file damaged: BMP/torn.BMP"), std::string::npos) << err;
    EXPECT_EQ(err.find("torn"), err.rfind("torn")) << "reported twice:\n" << err;
    EXPECT_EQ(err.find("absent"), std::string::npos) << err;
}

TEST_F(Sprites, ProvinceMapPictureDirectoryFollowsTheMode) {
    fixture::bmp(dir, "map/kai_A.BMP", 8, 8, [](int, int) { return 0x00FF00u; });
    fixture::bmp(dir, "map1/kai.BMP", 8, 8, [](int, int) { return 0x0000FFu; });
    EXPECT_FALSE(map_picture_load("kai_A", 0, 48, 0));
    EXPECT_EQ(px(0, 48), 0x00FF00u);
    EXPECT_FALSE(map_picture_load("kai", 0, 48, 2));
    EXPECT_EQ(px(0, 48), 0x0000FFu);
    EXPECT_TRUE(map_picture_load("kai", 0, 48, 0));   // error box, play goes on
    EXPECT_EQ(px(0, 48), 0x0000FFu);
}

TEST_F(Sprites, ShiftJisNamesWhoseSecondByteIsABackslashLoad) {
    // 能登 and 伊予: the second bytes of 能 and 予 are 0x5C.
    fixture::bmp(dir, "map/能登_A.BMP", 8, 8, [](int, int) { return 0x00FF00u; });
    fixture::bmp(dir, "map/伊予_A.BMP", 8, 8, [](int, int) { return 0x0000FFu; });
    EXPECT_FALSE(map_picture_load(sj("能登_A"), 0, 48, 0));
    EXPECT_EQ(px(0, 48), 0x00FF00u);
    EXPECT_FALSE(map_picture_load(sj("伊予_A"), 0, 48, 0));
    EXPECT_EQ(px(0, 48), 0x0000FFu);
    // A real separator after a two-byte character is still refused.
    EXPECT_TRUE(map_picture_load(sj("能\\..\\x"), 0, 48, 0));
}

TEST_F(Sprites, MissingSheetStopsLoadingAndFailsTheOpen) {
    EXPECT_EQ(sheet_load("BMP\\none", 0, 8, 8, 0, 1, 1, 0, 0, 0), -1);
    EXPECT_TRUE(sheet_missing);
    // Once a sheet is missing nothing more is loaded.
    EXPECT_EQ(sheet_load("BMP\\t", 10, 8, 8, 0, 2, 1, 0, 0, 0), -1);
    EXPECT_EQ(sprite_defs[10].surface, nullptr);
    EXPECT_FALSE(sheets_load_all());
    display_close(true);
    EXPECT_FALSE(display_open());
    EXPECT_FALSE(display_is_open());
}

TEST_F(Sprites, AllFixedSheetsLoadInTheirOrder) {
    fixture::full_sheet_set(dir);
    ASSERT_TRUE(sheets_load_all());
    EXPECT_EQ(bitmap_slot_count, 23);
    EXPECT_EQ(sprite_defs[0].slot, 0);
    EXPECT_EQ(bitmap_slots[0]->key, KEY_GREY);
    EXPECT_EQ(sprite_defs[87 + 27 * 15 + 26].slot, 4);
    EXPECT_EQ(bitmap_slots[2]->key, KEY_WHITE);
    EXPECT_EQ(sprite_defs[1480].slot, 13);
    EXPECT_EQ(bitmap_slots[13]->key, KEY_BLUE);
    for (int d : {1, 64, 1484, 2047}) EXPECT_EQ(sprite_defs[d].surface, nullptr) << d;
    // Province pieces: the last variant's last piece.
    const SpriteDef& last = sprite_defs[877 + 67 * 8 + 66];
    EXPECT_EQ(last.slot, 22);
    EXPECT_EQ(last.left, 401);
    EXPECT_EQ(last.top, 170);
    EXPECT_EQ(last.width, 35);
    EXPECT_EQ(last.height, 46);
    EXPECT_EQ(sprite_defs[877 + 67].slot, 15);
    EXPECT_EQ(bitmap_slots[14]->key, KEY_GREY);
    EXPECT_EQ(zen_map[0], 7);
    EXPECT_EQ(zen_map[1], 255);
}

// The sheets read ahead at start-up are the sheets loaded: each in its slot, and only from the
// program directory the load is for (a read-ahead made for another directory is not taken).
TEST_F(Sprites, SheetsReadAheadAreTheOnesOfTheDirectoryLoaded) {
    fixture::full_sheet_set(dir);
    std::string other = fixture::temp_dir("sprites_other");
    fixture::full_sheet_set(other);
    fixture::bmp(other, "BMP/icon_chr.bmp", 512, 192, [](int, int) { return 0x0000AAu; });
    struct Case {
        const char* read_ahead_in;
        uint32_t icon;   // cell 17 of icon_chr as loaded
    };
    const Case cases[] = {{"here", fixture::cell_colour(17)}, {"other", fixture::cell_colour(17)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read_ahead_in);
        program_dir_set(std::string(c.read_ahead_in)[0] == 'h' ? dir.c_str() : other.c_str());
        sheets_load_begin();
        program_dir_set(dir.c_str());
        ASSERT_TRUE(sheets_load_all());
        EXPECT_EQ(bitmap_slot_count, 23);
        fixture::fill_pages([](int, int) { return BG; });
        sprite_set(0, 519 + 17, 300, 300);
        sprite_draw(0);
        EXPECT_EQ(px(301, 301), c.icon);
        // A national-map piece of the last variant comes from the last variant's sheet.
        EXPECT_EQ(sprite_defs[877 + 67 * 8].slot, 22);
        EXPECT_EQ(surface_at(sprite_defs[877 + 67 * 8].surface, 1, 0), 0x100000u * 9 + 0x20);
        // The map's colour variants are held indexed, read ahead or not.
        EXPECT_NE(sprite_defs[877 + 67 * 8].surface->index, nullptr);
    }
    std::filesystem::remove_all(other);
}

TEST_F(Sprites, SurfaceLossBringsBackPagesAndSheets) {
    fixture::full_sheet_set(dir);
    ASSERT_TRUE(sheets_load_all());
    page_pixels(0)[5] = 0x0000AA;
    page_pixels(1)[PAGE_W * PAGE_H - 1] = 0x00BB00;
    page_backup(0);
    page_backup(1);
    EXPECT_TRUE(backup_taken);
    surfaces_drop();
    EXPECT_TRUE(surfaces_lost());
    EXPECT_EQ(page_pixels(0)[5], 0u);
    ASSERT_TRUE(surfaces_restore());
    EXPECT_EQ(restoring, 2);
    EXPECT_EQ(page_pixels(0)[5], 0x0000AAu);
    EXPECT_EQ(page_pixels(1)[PAGE_W * PAGE_H - 1], 0x00BB00u);
    EXPECT_FALSE(backup_taken);
    EXPECT_FALSE(surfaces_lost());
    EXPECT_EQ(restoring, 0);
    // The sheets carry their pictures again, the indexed map variants too.
    sprite_set(0, 519 + 17, 300, 300);
    sprite_draw(0);
    EXPECT_EQ(fixture::at(0, 301, 301), fixture::cell_colour(17));
    const Surface* variant = sprite_defs[877 + 67 * 8].surface;
    ASSERT_NE(variant->index, nullptr);
    EXPECT_EQ(surface_at(variant, 1, 0), 0x100000u * 9 + 0x20);
}

TEST_F(Sprites, RestoreFailsWhenALostSheetCannotBeReadAgain) {
    fixture::full_sheet_set(dir);
    ASSERT_TRUE(sheets_load_all());
    surfaces_drop();
    std::filesystem::remove(dir + "/BMP/tate.bmp");
    EXPECT_FALSE(surfaces_restore());
    EXPECT_TRUE(surfaces_lost());   // the game stays paused until a later restore succeeds
}

TEST_F(Sprites, ScreenModeSwitchKeepsPagesAndDefinitions) {
    fixture::full_sheet_set(dir);
    ASSERT_TRUE(sheets_load_all());
    page_select(1, 0);
    page_pixels(0)[1000] = 0xABCDEF;
    page_pixels(1)[2000] = 0xFEDCBA;
    page_backup(0);
    page_backup(1);
    display_close(true);
    ASSERT_TRUE(display_open());
    page_reselect();
    page_restore(0);
    page_restore(1);
    EXPECT_EQ(page_pixels(0)[1000], 0xABCDEFu);
    EXPECT_EQ(page_pixels(1)[2000], 0xFEDCBAu);
    EXPECT_EQ(shown_page_get(), 1);
    EXPECT_EQ(draw_page_get(), 0);
    EXPECT_EQ(sprite_defs[877 + 67 * 8 + 66].slot, 22);
    EXPECT_NE(sprite_defs[1483].surface, nullptr);
}

TEST_F(Sprites, ScrollBannerEdgeStopsAtX487) {
    fixture::full_sheet_set(dir);
    ASSERT_TRUE(sheets_load_all());
    scroll_banner(440, 100);
    // Body pieces from x 432 leftwards only while 432 - 32i >= x: none at 440.
    EXPECT_EQ(px(433, 105), BG);
    EXPECT_EQ(px(441, 105), fixture::cell_colour(0));    // left roller at 440
    EXPECT_EQ(px(487, 105), fixture::cell_colour(1));    // edge piece at 472, cut after 487
    EXPECT_EQ(px(490, 105), fixture::cell_colour(3));    // right roller at 464..495 shows through
}

}  // namespace

// The shipped sheets (when the build has generated them): every definition the game uses is
// cut from inside its sheet, and the keyed sheets really use their key around the sprites.
TEST(ShippedSheets, EveryDefinitionLiesInsideItsSheet) {
    std::string data = KIVRA_DATA_DIR;
    if (!std::filesystem::exists(data + "/BMP/cursor.bmp") || !std::filesystem::exists(data + "/zMap"))
        GTEST_SKIP() << "the game data has not been generated in " << data;
    program_dir_set(data.c_str());
    ASSERT_TRUE(display_open());
    EXPECT_EQ(bitmap_slot_count, 23);
    int defined = 0;
    for (int n = 0; n < SPRITE_DEFS; ++n) {
        const SpriteDef& d = sprite_defs[n];
        if (!d.surface) continue;
        ++defined;
        EXPECT_GE(d.left, 0) << n;
        EXPECT_GE(d.top, 0) << n;
        EXPECT_LE(d.right, d.surface->w) << n;
        EXPECT_LE(d.bottom, d.surface->h) << n;
    }
    EXPECT_EQ(defined, 2048 - 64 - 564);
    // The arrow's tip is the cursor's top-left pixel; beside it lies the grey key.
    EXPECT_EQ(surface_at(bitmap_slots[0], 11, 0), KEY_GREY);
    int provinces = 0;
    for (uint8_t b : zen_map) provinces += b != 255;
    EXPECT_GT(provinces, 10000);
    display_close(true);
}
