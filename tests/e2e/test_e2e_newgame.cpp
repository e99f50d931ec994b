// A player's first minutes: the title screen, ＮＥＷ ＧＡＭＥ, a province on the national
// map, a house, yes — and the national map screen of spring 1551 for that house.
#include "campaign/new_game.h"
#include "platform/backend/bk_image.h"
#include "platform/backend/bk_video.h"
#include "runtime/files.h"
#include "tests/e2e/run_game.h"
#include "world/records.h"
#include "world/save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace test_e2e_newgame {

using e2e::Png;

int red(uint32_t c) { return (int)(c >> 16) & 255; }
int green(uint32_t c) { return (int)(c >> 8) & 255; }

class NewGame : public ::testing::Test {
protected:
    std::string dir, scratch;
    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        scratch = (fs::temp_directory_path() / ("kivra_e2e_newgame_" + std::to_string(::getpid()))).string();
        fs::remove_all(scratch);
        dir = scratch + "/game";
        e2e::game_dir_from_data(KIVRA_DATA_DIR, dir);
    }
    void TearDown() override {
        if (!scratch.empty()) fs::remove_all(scratch);
    }
};

TEST_F(NewGame, TitleToNationalMapOfTheChosenHouse) {
    const int owari = 17;  // Oda Nobuhide's Owari: the only house there
    int px = 0, py = 0;
    // Middle pixel of the province in column order.
    {
        std::ifstream f(dir + "/zen.bin", std::ios::binary);
        std::vector<char> zen(153600);
        f.read(zen.data(), (std::streamsize)zen.size());
        std::vector<int> hits;
        for (int i = 0; i < 153600; ++i)
            if ((uint8_t)zen[i] == owari) hits.push_back(i);
        ASSERT_FALSE(hits.empty());
        px = hits[hits.size() / 2] / 240;
        py = hits[hits.size() / 2] % 240 + 116;
    }
    std::string script = scratch + "/newgame.txt";
    {
        std::ofstream s(script);
        s << "# the title's NEW GAME row, then yes\n"
          << "5 click 300 290\n8 click 570 378\n"
          << "# Owari on the national map\n"
          << "14 click " << px << " " << py << "\n"
          << "# the first house of the chooser, then yes\n"
          << "20 click 320 185\n26 click 570 378\n";
    }
    std::string shot = scratch + "/map.png", chooser = scratch + "/chooser.png";
    e2e::Run r = e2e::run({"--dir", dir, "--headless", "--no-opening", "--seed", "7", "--frames", "60", "--log",
                           "--input", script, "--shot", "18:" + chooser, "--shot", "59:" + shot},
                          scratch, 120000);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("どの大名から始めますか？"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("尾張国の織田"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("で始めます。"), std::string::npos) << r.out;

    Png png;
    ASSERT_TRUE(png.load(chooser));
    // The chooser's first button is up (blue face) under the caption.
    EXPECT_EQ(png.at(205, 200), 0x0000FFu);

    ASSERT_TRUE(png.load(shot));
    ASSERT_EQ(png.w, 640);
    ASSERT_EQ(png.h, 400);
    // The first phase box of the date panel is lit red.
    EXPECT_EQ(png.at(444, 30), 0xFF0000u);
    // The house panel holds the house's figures in cyan.
    int cyan = 0;
    for (int y = 52; y < 68; ++y)
        for (int x = 376; x < 632; ++x) cyan += png.at(x, y) == 0x00FFFFu;
    EXPECT_GT(cyan, 100);
    // Owari is painted in the chosen colour: red over the plain land.
    uint32_t c = png.at(px, py);
    EXPECT_GT(red(c), green(c) + 40) << std::hex << c;
}

// Middle pixel (in column order) of a province on the national map, from zen.bin.
bool province_pixel(const std::vector<char>& zen, int k, int* x, int* y) {
    std::vector<int> hits;
    for (int i = 0; i < (int)zen.size(); ++i)
        if ((uint8_t)zen[i] == k) hits.push_back(i);
    if (hits.empty()) return false;
    *x = hits[hits.size() / 2] / 240;
    *y = hits[hits.size() / 2] % 240 + 116;
    return true;
}

TEST_F(NewGame, ConfirmingAHouseLeavesTheMapScreenInItsFrames) {
    std::vector<char> zen(153600);
    {
        std::ifstream f(dir + "/zen.bin", std::ios::binary);
        f.read(zen.data(), (std::streamsize)zen.size());
    }
    // A province held by one house only, a daimyo's (level 2 or more: frames other than the
    // local clans' pattern 0).
    program_dir_set(dir.c_str());
    world_new_game(false);
    int px = -1, py = -1;
    for (int k = 0; k < KUNI_COUNT && px < 0; ++k) {
        uint8_t hs[5];
        if (kuni_houses((uint8_t)k, hs) == 1 && daimyo[hs[0]].level >= 2) province_pixel(zen, k, &px, &py);
    }
    ASSERT_GE(px, 0) << "no province of a single daimyo house";
    std::string script = scratch + "/confirm.txt";
    {
        std::ofstream s(script);
        s << "5 click 300 290\n8 click 570 378\n14 click " << px << " " << py << "\n"
          << "20 click 320 185\n26 click 570 378\n";
    }
    std::string shot = scratch + "/confirmed.png";
    e2e::Run r = e2e::run({"--dir", dir, "--headless", "--no-opening", "--seed", "7", "--frames", "60", "--log",
                           "--input", script, "--shot", "59:" + shot},
                          scratch, 120000);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find("で始めます。"), std::string::npos) << r.out;
    Png png;
    ASSERT_TRUE(png.load(shot));

    // The pick's legend box (columns 3..21, rows 33..47) is gone: the sea there shows the
    // national map picture again.
    std::vector<uint32_t> map(640 * 240);
    int mw = 0, mh = 0;
    ASSERT_TRUE(bk::image_load((dir + "/BMP/全国地図.BMP").c_str(), map.data(), (long)map.size(), &mw, &mh));
    int sea = 0, same = 0;
    for (int y = 33 * 4 - 1; y <= 47 * 4; ++y)
        for (int x = 3 * 8 - 1; x <= 21 * 8; ++x) {
            if ((uint8_t)zen[x * 240 + (y - 116)] < KUNI_COUNT || x >= mw || y - 116 >= mh) continue;
            ++sea;
            same += png.at(x, y) == (map[(y - 116) * mw + x] & 0xFFFFFFu);
        }
    ASSERT_GT(sea, 100);
    EXPECT_GT(same * 10, sea * 9) << same << " of " << sea;

    // The bottom bars show the same tile pattern as the house panel above: a cell of the
    // house panel (column 46, row 27) against cells of both bars (columns 2 and 72, row 99),
    // alike in column parity and row modulo four.
    for (int col : {2, 72})
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                ASSERT_EQ(png.at(col * 8 + dx, 99 * 4 + dy), png.at(46 * 8 + dx, 27 * 4 + dy))
                    << "column " << col << " +" << dx << "," << dy;
}

TEST_F(NewGame, HarnessNewGameSkipsTheTitle) {
    e2e::Run r = e2e::run({"--dir", dir, "--headless", "--no-opening", "--seed", "1", "--frames", "5", "--log",
                           "--new-game", "12"},
                          scratch, 60000);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("で始めます。"), std::string::npos) << r.out;
}

}  // namespace test_e2e_newgame
