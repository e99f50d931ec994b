/*
 * Checks the province map renderer without game data. It covers kuni_at over the zen_map bytes and
 * the kuni_variant table. It also covers the castle and route-label hit boxes that kuni_map_draw
 * builds from a PosBlock, the marker and label toggles, and the route label text. Each test fills
 * only the globals it needs; SetUp fills map_positions with 0xFF, so every castle slot reads as
 * the 0xFFFF end marker until a test writes one.
 */
#include "screens/map.h"

#include "platform/display.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "runtime/sjis.h"
#include "tests/platform/sheet_fixture.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace test_map {

class MapRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fixture::temp_dir("map");
        fixture::full_sheet_set(dir_);
        ASSERT_TRUE(fixture::open_pages(dir_));
        ASSERT_TRUE(sheets_load_all());
        page_select(0, 0);
        std::memset(map_positions, 0xFF, sizeof map_positions);
        std::memset(siro, 0, sizeof siro);
        std::memset(kuni, 0, sizeof kuni);
        game = GameState{};
    }
    void TearDown() override { display_close(true); }
    std::string dir_;
};

TEST_F(MapRenderer, KuniAtSwapsTwentyOneAndTwentyTwoAndStaysInsideTheMap) {
    std::memset(zen_map, 255, ZEN_SIZE);
    // zen_map holds 240 bytes a row for x 116..355, so row 100, x 200 is byte 100 * 240 + 84;
    // kuni_at takes the row first.
    zen_map[100 * 240 + (200 - 116)] = 22;   // piece 22 is province 21
    zen_map[101 * 240 + (200 - 116)] = 21;
    zen_map[102 * 240 + (200 - 116)] = 5;
    zen_map[0] = 9;                            // (0, 116)
    zen_map[240 - 1] = 9;                      // (0, 355)
    EXPECT_EQ(kuni_at(100, 200), 21);
    EXPECT_EQ(kuni_at(101, 200), 22);
    EXPECT_EQ(kuni_at(102, 200), 5);
    EXPECT_EQ(kuni_at(0, 116), 9);
    EXPECT_EQ(kuni_at(0, 355), 9);
    // x 115 and 356 lie just outside that span, and rows -1 and 640 are rejected; all answer 255,
    // the same as a byte with no province.
    EXPECT_EQ(kuni_at(0, 115), 255);
    EXPECT_EQ(kuni_at(0, 356), 255);
    EXPECT_EQ(kuni_at(-1, 200), 255);
    EXPECT_EQ(kuni_at(640, 200), 255);
    EXPECT_EQ(kuni_at(103, 200), 255);         // sea
}

TEST_F(MapRenderer, VariantTableAndUnknownPairs) {
    EXPECT_EQ(kuni_variant(2, 2), 0);
    EXPECT_EQ(kuni_variant(7, 7), 8);
    EXPECT_EQ(kuni_variant(6, 7), 7);
    EXPECT_EQ(kuni_variant(5, 1), 0);
}

TEST_F(MapRenderer, SiroMarkerTogglesAndHitBoxesIncludeEdges) {
    PosBlock& b = map_positions[3];
    b.castles[0] = PosCastle{10, 100, 50, {}};
    // Every link is 0xFFFF, so the castle has no routes.
    for (PosLink& l : b.castles[0].links) l = {0xFFFF, 0};
    b.labels[0] = PosLabel{20, 300, 10, 0, 0, {}};
    // The fourth value, 0 for label 20 and 1 for label 21, is what the hit boxes below show as
    // horizontal versus vertical.
    b.labels[1] = PosLabel{21, 400, 10, 1, 0, {}};
    siro[10].level = 24;
    siro[10].level_max = 30;
    siro[10].kuni = 3;
    for (MemberRef& m : siro[10].garrison) m = {255, 255};
    for (MemberRef& m : siro[10].attackers) m = {255, 255};
    kuni_map_set(3);
    kuni_map_draw(0);
    // kuni_map_draw leaves this castle's marker at 2; each siro_marker call then flips it between
    // 2 and 0.
    EXPECT_EQ(siro_marker_state[10], 2);
    siro_marker(10, 0);
    EXPECT_EQ(siro_marker_state[10], 0);
    siro_marker(10, 0);
    EXPECT_EQ(siro_marker_state[10], 2);

    // Castle box: 48 x 48 with both edges, relative to the map origin (0, 48).
    EXPECT_EQ(siro_at(100, 98), 10);
    // The castle at (100, 50) covers x 100..148 and y 98..146 on screen, both ends inclusive, so x
    // 149 misses.
    EXPECT_EQ(siro_at(148, 146), 10);
    EXPECT_EQ(siro_at(149, 146), 0xFFFF);
    EXPECT_EQ(siro_at(99, 98), 0xFFFF);
    // A horizontal label answers over 64 x 16, a vertical one over 16 x 64.
    EXPECT_EQ(route_at(364, 58), 20);
    EXPECT_EQ(route_at(364, 75), 0xFFFF);
    EXPECT_EQ(route_at(416, 122), 21);
    EXPECT_EQ(route_at(417, 122), 0xFFFF);
    route_label_toggle(20);
    EXPECT_EQ(route_label_lit[20], 1);
    route_label_toggle(20);
    EXPECT_EQ(route_label_lit[20], 0);
}

TEST_F(MapRenderer, EndMarkerStopsTheListsAndBadCastlesAreIgnored) {
    PosBlock& b = map_positions[0];
    b.castles[0] = PosCastle{5000, 0, 0, {}};   // not a castle: ignored, never indexed
    b.castles[1].castle = 0xFFFF;
    b.castles[2] = PosCastle{7, 200, 100, {}};  // after the end marker: unreachable
    kuni_map_set(0);
    kuni_map_draw(0);
    // Castle 7 at (200, 100) would cover (210, 160), and castle 5000 at (0, 0) would cover (5,
    // 55), yet both miss.
    EXPECT_EQ(siro_at(210, 160), 0xFFFF);
    EXPECT_EQ(siro_at(5, 55), 0xFFFF);
}

TEST_F(MapRenderer, RouteLabelsNameTheProvinceAsStoredOrTheCastle) {
    struct Case {
        const char* stored;  // Kuni.name (UTF-8), two-character names with their leading blank
        const char* label;
    } cases[] = {{" 加賀", "至 加賀"}, {"北近江", "至北近江"}, {" 越前", "至 越前"}};
    siro[9].kuni = 3;
    std::snprintf(siro[9].name, sizeof siro[9].name, "%s", sj("七尾"));
    char text[24];
    for (const Case& c : cases) {
        std::memset(kuni[3].name, 0, sizeof kuni[3].name);
        // The label is the route prefix followed by the stored name byte for byte, so a
        // two-character name keeps its leading blank.
        std::snprintf(kuni[3].name, sizeof kuni[3].name, "%s", sj(c.stored));
        route_label_text(9, text, sizeof text);
        EXPECT_STREQ(text, sj(c.label)) << c.label;
    }
    // With route_label_castle set, the label is the castle's own name instead.
    route_label_castle = true;
    route_label_text(9, text, sizeof text);
    EXPECT_STREQ(text, sj("七尾"));
    route_label_castle = false;
    // 0xFFFF names no castle and gives an empty label.
    route_label_text(0xFFFF, text, sizeof text);
    EXPECT_STREQ(text, "");
}

}  // namespace test_map
