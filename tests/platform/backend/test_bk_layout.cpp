// The pointer's mapping between the screen and the play area, in a window and in full screen
// at the output sizes players have: every output pixel over the picture reads the play-area
// pixel drawn there, the bars read outside the play area, and a warp lands where it aimed.
#include "platform/backend/bk_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Output {
    int w, h;
    bool full;
    int scale, ox, oy;   // expected layout
};

const Output kOutputs[] = {
    {640, 400, false, 1, 0, 0},
    {1280, 800, false, 2, 0, 0},
    {640, 480, true, 1, 0, 40},
    {1920, 1080, true, 2, 320, 140},     // wide screen: bars at both sides
    {1366, 768, true, 1, 363, 184},
    {2560, 1440, true, 3, 320, 120},
    {1280, 1024, true, 2, 0, 112},
    {800, 600, true, 1, 80, 100},
    {1600, 900, true, 2, 160, 50},       // the old 640 x 480 screen would have fitted only once
    {1280, 800, true, 2, 0, 0},
};

TEST(BkLayout, ScaleIsTheLargestWholeOneThatFitsAndThePictureIsCentred) {
    for (const Output& o : kOutputs) {
        bk::PlayLayout l = bk::play_layout(o.w, o.h);
        EXPECT_EQ(l.scale, o.scale) << o.w << "x" << o.h;
        EXPECT_EQ(l.ox, o.ox) << o.w << "x" << o.h;
        EXPECT_EQ(l.oy, o.oy) << o.w << "x" << o.h;
        // The picture never leaves the output.
        EXPECT_GE(l.oy, 0);
        EXPECT_LE(l.oy + 400 * l.scale, o.h);
        EXPECT_LE(l.ox + 640 * l.scale, o.w);
    }
}

TEST(BkLayout, EveryOutputPixelMapsToThePixelDrawnThereAndBarsLieOutside) {
    for (const Output& o : kOutputs) {
        bk::PlayLayout l = bk::play_layout(o.w, o.h);
        int bad = 0;
        for (int oy = 0; oy < o.h; ++oy)
            for (int ox = 0; ox < o.w; ++ox) {
                int x, y;
                bk::play_from_output(l, ox, oy, &x, &y);
                bool on_picture = ox >= l.ox && ox < l.ox + 640 * l.scale && oy >= l.oy && oy < l.oy + 400 * l.scale;
                if (on_picture != bk::play_inside(x, y)) ++bad;
                // Drawn there: the texture puts play pixel x at output columns ox + x*s .. +s-1.
                else if (on_picture && (x != (ox - l.ox) / l.scale || y != (oy - l.oy) / l.scale)) ++bad;
            }
        EXPECT_EQ(bad, 0) << o.w << "x" << o.h << (o.full ? " full" : " window");
    }
}

TEST(BkLayout, ThePixelJustLeftOrAboveThePictureIsNegativeNotZero) {
    bk::PlayLayout l = bk::play_layout(1920, 1080);
    int x, y;
    bk::play_from_output(l, l.ox - 1, l.oy - 1, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    bk::play_from_output(l, l.ox + 640 * l.scale, l.oy + 400 * l.scale, &x, &y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 400);
}

TEST(BkLayout, AWarpedPointerReadsBackTheSamePixel) {
    for (const Output& o : kOutputs) {
        bk::PlayLayout l = bk::play_layout(o.w, o.h);
        for (int y = 0; y < 400; y += 3)
            for (int x = 0; x < 640; x += 7) {
                int ox, oy, bx, by;
                bk::output_from_play(l, x, y, &ox, &oy);
                bk::play_from_output(l, ox, oy, &bx, &by);
                ASSERT_EQ(bx, x) << o.w << "x" << o.h;
                ASSERT_EQ(by, y) << o.w << "x" << o.h;
            }
    }
}

}  // namespace

// The developer menu bar: in a window it is part of the picture above the play area, and the
// pointer over it reads as the rows just above 0; in full screen bar and picture are centred
// together.
TEST(BkLayout, TheMenuBarLiesAboveThePlayAreaWhichKeepsItsCoordinates) {
    struct Case {
        int w, h;
        bool full;
        int scale, ox, oy;
    } cases[] = {{640, 420, false, 1, 0, 20}, {1280, 840, false, 2, 0, 40}, {1280, 800, false, 1, 320, 210},
                 {640, 480, true, 1, 0, 50}, {1920, 1080, true, 2, 320, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        bk::PlayLayout l = bk::play_layout(c.w, c.h, 20);
        EXPECT_EQ(l.scale, c.scale);
        EXPECT_EQ(l.ox, c.ox);
        EXPECT_EQ(l.oy, c.oy);
        int x, y;
        bk::play_from_output(l, l.ox, l.oy - 20 * l.scale, &x, &y);   // the bar's top-left pixel
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, -20);
        bk::play_from_output(l, l.ox + 639 * l.scale, l.oy, &x, &y);
        EXPECT_EQ(x, 639);
        EXPECT_EQ(y, 0);
    }
}
