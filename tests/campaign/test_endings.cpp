// The end checks, the history record and the history chart's scales.
#include "campaign/autoplay.h"
#include "campaign/endings.h"
#include "runtime/sjis.h"
#include "tests/world/fixture.h"
#include "world/queries.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_endings {

class Endings : public ::testing::Test {
protected:
    // Each test starts with house 0 as player, no autoplay and no saved player, so the end checks
    // see a normal game.
    void SetUp() override {
        fixture_world();
        game.player_house = 0;
        auto_play = false;
        saved_player = SAVED_PLAYER_NONE;
    }
    // House 0 holds every castle and rules every province.
    void unify() {
        // Owner and holder are set on every castle slot before rulers_recompute derives the
        // provinces' rulers from them.
        for (int c = 0; c < SIRO_SLOTS; ++c) siro[c].owner = siro[c].holder = 0;
        rulers_recompute();
    }
    // House 0 qualifies for the court's appointment.
    void court_ready() {
        // Province 33's rule, prestige 14 and koku 18000 together meet the court's terms for house
        // 0.
        kuni[33].ruler = 0;
        daimyo[0].prestige = 14;
        daimyo[0].koku = 18000;
    }
};

// In spring 1621 the time-out wins over the court appointment but not over unification.
// Unification also holds earlier, in summer 1620.
TEST_F(Endings, InSpring1621UnificationComesBeforeTheTimeOut) {
    game.year = 1621;
    game.season = SPRING;
    EXPECT_EQ(end_check_kind(), END_TIME_OUT);
    court_ready();
    EXPECT_EQ(end_check_kind(), END_TIME_OUT);
    unify();
    EXPECT_EQ(end_check_kind(), END_UNIFIED);
    game.season = SUMMER;
    game.year = 1620;
    EXPECT_EQ(end_check_kind(), END_UNIFIED);
}

TEST_F(Endings, TheCourtAppointsOnceAndOnlyWhenEverythingHolds) {
    game.year = 1580;
    court_ready();
    EXPECT_EQ(end_check_kind(), END_COURT);
    daimyo[0].koku = 17999;  // 14 + 5 < 20
    EXPECT_EQ(end_check_kind(), END_NONE);
    // Prestige 19 makes up for the lower koku of 13000.
    daimyo[0].koku = 13000;
    daimyo[0].prestige = 19;
    EXPECT_EQ(end_check_kind(), END_COURT);
    kuni[33].ruler = 1;
    EXPECT_EQ(end_check_kind(), END_NONE);
    kuni[33].ruler = 0;
    // With court_victory already set, the appointment is not given again.
    game.court_victory = 1;
    EXPECT_EQ(end_check_kind(), END_NONE);
}

TEST_F(Endings, AutoPlayBringsNoVictoryButTheTimeOut) {
    unify();
    // Autoplay replaces the player house with PLAYER_AUTOPLAY, so house 0's unification brings no
    // victory. autoplay_stop restores house 0.
    autoplay_start(1700);
    EXPECT_EQ(game.player_house, PLAYER_AUTOPLAY);
    EXPECT_EQ(end_check_kind(), END_NONE);
    game.year = 1621;
    game.season = SPRING;
    EXPECT_EQ(end_check_kind(), END_TIME_OUT);
    autoplay_stop();
    EXPECT_EQ(game.player_house, 0);
}

TEST_F(Endings, TheHistoryRowRecordsRankAndMap) {
    game.year = 1553;
    game.season = AUTUMN;
    daimyo[0].koku = 500;
    daimyo[1].koku = 700;
    kuni[0].ruler = 0;
    // Autumn 1553 is expected in row 2 at season index 2. Head 10 and koku 500 are stored, and
    // rank 2 follows from house 1's 700 koku being more.
    history_record();
    int row = 2, s = 2;
    EXPECT_EQ(history.heads[row][s], 10);
    EXPECT_EQ(history.koku[row][s], 500);
    EXPECT_EQ(history.rank[row][s], 2);
    // Bits 4 and 5 of a map byte hold the province's state for house 0: 2 ruled, 1 some control, 0
    // none.
    EXPECT_EQ(history.map[row][0] >> 4 & 3, 2);  // ruled
    EXPECT_EQ(history.map[row][1] >> 4 & 3, 1);  // some control
    EXPECT_EQ(history.map[row][3] >> 4 & 3, 0);
    // Other seasons' bits of the same row stay.
    history.map[row][0] |= 1;
    history_record();
    EXPECT_EQ(history.map[row][0] & 3, 1);
}

TEST(HistoryChart, ScalesChangeWithTimeAndKoku) {
    int x, y;
    // On scale 1 the origin is at x 19 and y 105. Koku 1000 lifts y by 1000 * 105 / 1080 = 97, to
    // 8.
    EXPECT_TRUE(chart_point(1, 0, 0, 0, &x, &y));
    EXPECT_EQ(x, 19);
    EXPECT_EQ(y, 105);
    EXPECT_TRUE(chart_point(1, 19, 3, 1000, &x, &y));
    EXPECT_EQ(x, 19 * 32 + 24 + 19);
    EXPECT_EQ(y, 105 - 97);
    EXPECT_FALSE(chart_point(1, 20, 0, 100, &x, &y));   // past 1570
    EXPECT_TRUE(chart_point(1, 5, 0, 1090, &x, &y));    // 1090 * 105 / 1080 = 105
    EXPECT_EQ(y, 0);
    // Points past the chart's end year or above its top return false.
    EXPECT_FALSE(chart_point(1, 5, 0, 1091, &x, &y));   // 106: above the top
    EXPECT_TRUE(chart_point(2, 20, 0, 5000, &x, &y));
    EXPECT_EQ(x, 20 * 16 + 19);
    EXPECT_FALSE(chart_point(2, 40, 0, 100, &x, &y));   // past 1590
    EXPECT_TRUE(chart_point(3, 40, 0, 100, &x, &y));
    EXPECT_TRUE(chart_point(3, 75, 1, 30000, &x, &y));
    // On scale 3 a point one year in at 30000 koku lands at the top edge, y 0.
    EXPECT_EQ(x, 69 * 8 + 2 + 19);
    EXPECT_EQ(y, 0);
}

TEST(HistoryChart, YearsInKanji) {
    char out[32];
    // Each digit becomes a kanji numeral, with 〇 for zero, followed by 年.
    year_in_kanji(1573, out);
    EXPECT_STREQ(out, sj("一五七三年"));
    year_in_kanji(1600, out);
    EXPECT_STREQ(out, sj("一六〇〇年"));
}

}  // namespace test_endings
