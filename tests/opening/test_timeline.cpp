// The timeline on pictures made for the test: scene changes, the prologue's reveal, the
// pattern scenes' layers and wipes, the final pictures.
#include <gtest/gtest.h>

#include <memory>

#include "opening/timeline.h"

namespace test_timeline {

void solid(Image* im, int w, int h, uint16_t v)
{
    im->w = w;
    im->h = h;
    im->px.assign(size_t(w) * h, v);
}

// Every picture a solid colour of its own; figures with a picture above a mask.
std::unique_ptr<Opening> make_opening()
{
    auto op = std::make_unique<Opening>();
    OpeningAssets& a = op->assets;
    const int tiles[5][2] = {{72, 50}, {80, 80}, {72, 40}, {56, 64}, {64, 64}};
    for (int i = 0; i < 5; ++i) {
        a.tiles[i].w = tiles[i][0];
        a.tiles[i].h = tiles[i][1];
        a.tiles[i].px.resize(size_t(tiles[i][0]) * tiles[i][1]);
        for (int p = 0; p < tiles[i][0] * tiles[i][1]; ++p)
            a.tiles[i].px[p] = static_cast<uint16_t>(p % tiles[i][0] + 100 * (p / tiles[i][0]));
        solid(&a.wipes[i], 640, 400, static_cast<uint16_t>(0x0100 + i));
        solid(&a.shades[i], 640, 400, 0x7FFF);
    }
    // Shade of type 0: black on the right half.
    for (int y = 0; y < 400; ++y)
        for (int x = 320; x < 640; ++x)
            a.shades[0].px[size_t(y) * 640 + x] = 0;
    const int figs[7][2] = {{98, 297}, {148, 314}, {90, 291}, {154, 352}, {158, 288}, {102, 296}, {94, 368}};
    for (int i = 0; i < 7; ++i) {
        solid(&a.figures[i], figs[i][0], figs[i][1] * 2, 0);
        // Picture 0x7C00 (red) where the mask is black: the left half of the figure.
        for (int y = 0; y < figs[i][1]; ++y)
            for (int x = 0; x < figs[i][0]; ++x) {
                bool in = x < figs[i][0] / 2;
                a.figures[i].px[size_t(y) * figs[i][0] + x] = in ? 0x7C00 : 0;
                a.figures[i].px[size_t(y + figs[i][1]) * figs[i][0] + x] = in ? 0 : 0x7FFF;
            }
    }
    solid(&a.final_first, 640, 400, 0x0211);
    solid(&a.final_second, 640, 400, 0x0224);
    solid(&a.logo[0], 208, 208, 0x7FFF);
    solid(&a.logo[1], 352, 128, 0x7FFF);
    solid(&a.prologue, 640, 400, 0x7FFF);
    solid(&a.after, 640, 400, 0x0228);
    solid(&a.last[0], 640, 400, 0x0229);
    solid(&a.last[1], 640, 400, 0x0232);
    return op;
}

int frame_scene(int frame)
{
    // Scene reached when every frame is drawn.
    int scene = 0;
    for (int f = 0; f <= frame; ++f)
        scene = scene_advance(scene, f);
    return scene;
}

TEST(Timeline, ScenesChangeAfterTheirStartFrames)
{
    const int cases[][2] = {{0, 0},    {270, 0},  {271, 1},  {1500, 1}, {1501, 2}, {1890, 2}, {1891, 3},
                            {2281, 4}, {2671, 5}, {3061, 6}, {3450, 6}, {3451, 7}, {100000, 7}};
    for (auto& c : cases)
        EXPECT_EQ(frame_scene(c[0]), c[1]) << "frame " << c[0];
}

TEST(Timeline, ASlowMachineMovesOneSceneStepPerDrawnFrame)
{
    EXPECT_EQ(scene_advance(0, 2000), 1);
    EXPECT_EQ(scene_advance(1, 2000), 2);
    EXPECT_EQ(scene_advance(2, 2000), 3);
    EXPECT_EQ(scene_advance(3, 2000), 3);
}

TEST(Timeline, PrologueRevealAtFrame300)
{
    auto op = make_opening();
    Frame& f = op->main;
    draw_scene(&op->main, &op->work, &op->assets, 1, 300);
    // p = 150 rows into the first column (580, height 179): rows 135..150 fade in, the lowest
    // faintest; rows above are whole; the rest of the screen is black.
    EXPECT_EQ(f.at(580, 0), 0x7FFF);
    EXPECT_EQ(f.at(603, 134), 0x7FFF);
    EXPECT_EQ(f.at(580, 135), 0x7FFF);  // level 16
    EXPECT_EQ(f.at(580, 136), px_bright(0x7FFF, 15));
    EXPECT_EQ(f.at(580, 149), px_bright(0x7FFF, 2));
    EXPECT_EQ(f.at(580, 150), px_bright(0x7FFF, 1));
    EXPECT_EQ(f.at(580, 151), 0);
    EXPECT_EQ(f.at(579, 10), 0);
    EXPECT_EQ(f.at(604, 10), 0);
    EXPECT_EQ(f.at(550, 0), 0) << "the next column has not begun";
}

TEST(Timeline, PrologueRevealSpillsIntoTheNextColumn)
{
    auto op = make_opening();
    Frame& f = op->main;
    // p = 200: the first column (179 + 16) is whole; the second has d = 5.
    draw_scene(&op->main, &op->work, &op->assets, 1, 310);
    EXPECT_EQ(f.at(580, 178), 0x7FFF);
    EXPECT_EQ(f.at(580, 179), 0);
    EXPECT_EQ(f.at(550, 5), px_bright(0x7FFF, 1));
    EXPECT_EQ(f.at(550, 0), px_bright(0x7FFF, 6));
    EXPECT_EQ(f.at(550, 6), 0);
}

TEST(Timeline, PrologueCompleteAtFrame947AndStaysUntil1140)
{
    const PrologueColumn* c = kPrologueColumns;
    for (int frame : {947, 1000, 1139}) {
        auto op = make_opening();
        draw_scene(&op->main, &op->work, &op->assets, 1, frame);
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(op->main.at(c[i].x, c[i].h - 1), 0x7FFF) << frame << " column " << i;
            EXPECT_EQ(op->main.at(c[i].x + c[i].w - 1, 0), 0x7FFF);
            if (c[i].h < 400) {
                EXPECT_EQ(op->main.at(c[i].x, c[i].h), 0);
            }
        }
    }
    auto op = make_opening();
    draw_scene(&op->main, &op->work, &op->assets, 1, 946);
    EXPECT_EQ(op->main.at(38, 287), px_bright(0x7FFF, 1)) << "the last row arrives at 947";
}

TEST(Timeline, AfterThePrologueThePictureFadesIn)
{
    auto op = make_opening();
    draw_scene(&op->main, &op->work, &op->assets, 1, 1140);
    EXPECT_EQ(op->main.at(0, 0), 0x7FFF);
    draw_scene(&op->main, &op->work, &op->assets, 1, 1163);  // level 8
    EXPECT_EQ(op->main.at(0, 0), px_fade(0x0228, 0x7FFF, 8));
    draw_scene(&op->main, &op->work, &op->assets, 1, 1185);
    EXPECT_EQ(op->main.at(0, 0), 0x0228);
}

TEST(Timeline, LogoFadesInAndOut)
{
    auto op = make_opening();
    const int cases[][3] = {{0, 0, 0}, {29, 0, 0}, {60, 8, 0}, {90, 16, 0}, {120, 16, 8}, {180, 16, 16}, {210, 8, 8}, {240, 0, 0}};
    for (auto& c : cases) {
        draw_scene(&op->main, &op->work, &op->assets, 0, c[0]);
        EXPECT_EQ(op->main.at(224, 32), px_bright(0x7FFF, c[1])) << c[0];
        EXPECT_EQ(op->main.at(144 + 351, 240 + 127), px_bright(0x7FFF, c[2])) << c[0];
        EXPECT_EQ(op->main.at(223, 32), 0);
    }
}

TEST(Timeline, PatternSceneLayers)
{
    auto op = make_opening();
    Frame& f = op->main;
    // Type 0 at a = 100: pattern scrolled 300 px (mod 72), shade dark on the right half, the
    // figure at (488, 16) copied where its mask is black.
    draw_scene(&op->main, &op->work, &op->assets, 2, 1600);
    int x0 = -72 + (100 * 3) % 72;  // -60
    EXPECT_EQ(f.at(0, 0), op->assets.tiles[0].px[-x0]);
    EXPECT_EQ(f.at(10, 60), op->assets.tiles[0].px[(60 % 50) * 72 + (10 - x0) % 72]);
    EXPECT_EQ(f.at(400, 100), 0) << "under the shade";
    EXPECT_EQ(f.at(488, 16), 0x7C00) << "the figure";
    EXPECT_EQ(f.at(488 + 97, 16), 0) << "outside the figure's mask";
    EXPECT_EQ(f.at(488, 16 + 297), 0) << "below the figure";
    // At a = 15 the previous picture (after the prologue) is still half over the pattern.
    draw_scene(&op->main, &op->work, &op->assets, 2, 1515);
    EXPECT_EQ(f.at(0, 0), px_fade(0x0228, op->assets.tiles[0].px[72 - 45 % 72], 8));
    // a = 1: nothing is drawn, the last frame stays.
    f.px[0] = 0x1234;
    draw_scene(&op->main, &op->work, &op->assets, 2, 1501);
    EXPECT_EQ(f.px[0], 0x1234);
}

TEST(Timeline, WipesOfTheFiveTypes)
{
    auto op = make_opening();
    Frame& f = op->main;
    const int start[5] = {1500, 1890, 2280, 2670, 3060};
    // g = 10 frames into each wipe.
    draw_scene(&op->main, &op->work, &op->assets, 2, start[0] + 250);
    EXPECT_EQ(f.at(44, 200), 0x0100);
    EXPECT_NE(f.at(45, 200), 0x0100);
    draw_scene(&op->main, &op->work, &op->assets, 3, start[1] + 250);
    EXPECT_EQ(f.at(30, 40), 0x0101);
    EXPECT_NE(f.at(31, 40), 0x0101);
    draw_scene(&op->main, &op->work, &op->assets, 4, start[2] + 250);
    EXPECT_EQ(f.at(320, 29), 0x0102);
    EXPECT_NE(f.at(320, 30), 0x0102);
    draw_scene(&op->main, &op->work, &op->assets, 5, start[3] + 250);
    EXPECT_EQ(f.at(320, 370), 0x0103);
    EXPECT_NE(f.at(320, 369), 0x0103);
    draw_scene(&op->main, &op->work, &op->assets, 6, start[4] + 250);
    EXPECT_EQ(f.at(639 - 30, 40), 0x0104);
    EXPECT_NE(f.at(639 - 31, 40), 0x0104);
    // The diagonal covers everything once it has passed the far corner.
    draw_scene(&op->main, &op->work, &op->assets, 6, start[4] + 389);
    EXPECT_EQ(f.at(0, 399), 0x0104);
}

TEST(Timeline, FinalScene)
{
    auto op = make_opening();
    Frame& f = op->main;
    auto at = [&](int a) {
        draw_scene(&op->main, &op->work, &op->assets, 7, 3450 + a);
        return f.at(10, 10);
    };
    EXPECT_EQ(at(1), 0x0104);
    EXPECT_EQ(at(45), px_fade(0x0211, 0x0104, 8));
    EXPECT_EQ(at(100), 0x0211);
    EXPECT_EQ(at(300), 0x0224);
    at(400);
    EXPECT_EQ(f.at(288, 16), 0x7C00) << "the figure is in";
    EXPECT_EQ(at(500), px_fade(0x0229, 0x0224, 8));
    EXPECT_EQ(at(540), 0x0229);
    EXPECT_EQ(at(930), 0x0232);
    EXPECT_EQ(at(5000), 0x0232) << "the last picture stays";
}

TEST(Timeline, TickDrawsOncePerFrameNumberAndStartsTheSecondPieceAt1140)
{
    auto op = make_opening();
    EXPECT_EQ(opening_tick(op.get(), 5000, nullptr), 0);
    EXPECT_EQ(opening_tick(op.get(), 5020, nullptr), -1);
    EXPECT_EQ(opening_tick(op.get(), 5034, nullptr), 1);
    EXPECT_FALSE(op->second_started);
    // A long stall: the frame number follows the clock, the scene moves one step.
    EXPECT_EQ(opening_tick(op.get(), 5000 + 38000, nullptr), 1140);
    EXPECT_TRUE(op->second_started);
    EXPECT_EQ(op->scene, 1);
    EXPECT_EQ(opening_tick(op.get(), 5000 + 38034, nullptr), 1141);
    EXPECT_EQ(op->scene, 1);
}

}  // namespace test_timeline
