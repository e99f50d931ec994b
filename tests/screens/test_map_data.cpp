// The province maps drawn from the generated game data: every castle of the scenario sits
// on its map where the position file says, with its base and name.
#include "screens/map.h"

#include "platform/backend/bk_video.h"
#include "platform/display.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "runtime/files.h"
#include "world/records.h"
#include "world/save.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace test_map_data {

// Loads the generated data for each test, and skips rather than fails when the position file, the
// castle file or the base picture is absent. world_new_game loads positions through
// world_positions_load_hook, so the hook is set before it and cleared in TearDown.
class MapData : public ::testing::Test {
protected:
    void SetUp() override {
        fs::path data = KIVRA_DATA_DIR;
        if (!fs::exists(data / "s__pos21.bin") || !fs::exists(data / "new.dat" / "siro21.bin") ||
            !fs::exists(data / "BMP" / "siro_sita.bmp"))
            GTEST_SKIP() << "no generated game data in " << data;
        program_dir_set(data.c_str());
        ASSERT_TRUE(display_open_pages());
        ASSERT_TRUE(sheets_load_all());
        text_open();
        page_select(0, 0);
        world_positions_load_hook = map_positions_load;
        world_new_game(false);
    }
    void TearDown() override {
        world_positions_load_hook = nullptr;
        display_close(true);
    }
};

TEST_F(MapData, EveryProvinceMapShowsItsCastlesOnTheirBases) {
    game.player_house = 0;
    game.phase = 1;
    int maps_with_castles = 0;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        // Paint the page a sentinel colour first, so any pixel still holding it afterwards was not
        // drawn.
        std::fill(draw_pixels(), draw_pixels() + PAGE_W * PAGE_H, 0x123456u);
        kuni_map_load(k);
        EXPECT_FALSE(picture_failed) << "province " << k << " has no map picture";
        kuni_map_draw(0);
        sprite_flush();
        int castles = 0;
        for (const PosCastle& c : map_positions[k].castles) {
            if (c.castle == 0xFFFF) break;
            ASSERT_LT(c.castle, SIRO_COUNT);
            EXPECT_EQ(siro[c.castle].kuni, k) << "castle " << c.castle << " drawn on the map of " << k;
            ++castles;
            // The base is opaque: its middle row is never the colour the page had before.
            uint32_t p = draw_pixels()[(MAP_ORIGIN_Y + c.y + 40) * PAGE_W + MAP_ORIGIN_X + c.x + 4];
            EXPECT_NE(p, 0x123456u);
        }
        // A province's castles are numbered consecutively from siro_first to siro_last, so the
        // count drawn must equal that span; for example 12..14 gives 3.
        int expected = kuni[k].siro_last - kuni[k].siro_first + 1;
        EXPECT_EQ(castles, expected) << "province " << k;
        maps_with_castles += castles > 0;
        // Province 17 is written as a PNG only when KIVRA_MAP_SHOT names an output path.
        if (k == 17) {
            const char* out = std::getenv("KIVRA_MAP_SHOT");
            if (out) bk::png_write(out, draw_pixels(), PAGE_W, PAGE_H);
        }
    }
    // Every province must show at least one castle.
    EXPECT_EQ(maps_with_castles, KUNI_COUNT);
}

}  // namespace test_map_data
