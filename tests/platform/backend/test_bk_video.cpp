// The window shows every picture handed over exactly, whichever of its rows changed since the
// last one (only the changed band is uploaded), and the event loop loses nothing to its waits.
#include "platform/backend/bk_video.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace test_bk_video {

constexpr int W = 640, H = 400;

class BkVideo : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL's dummy display: a window framebuffer in memory, which can be read back.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(bk::video_init(false));
        ASSERT_TRUE(bk::window_open("kivra video test", false));
    }
    void TearDown() override {
        bk::window_close();
        bk::video_quit();
    }
    std::vector<uint32_t> shown() {
        std::vector<uint32_t> out(W * H, 0xDEADBEEF);
        EXPECT_TRUE(bk::video_output_read(out.data()));
        for (uint32_t& p : out) p &= 0xFFFFFF;
        return out;
    }
};

TEST_F(BkVideo, EveryPictureIsShownWhicheverRowsChanged) {
    std::vector<uint32_t> pic(W * H);
    for (int i = 0; i < W * H; ++i) pic[i] = (uint32_t)i * 2654435761u >> 8;
    auto paint_row = [&](int y, uint32_t c) {
        for (int x = 0; x < W; ++x) pic[y * W + x] = c;
    };
    struct Step {
        const char* what;
        int rows[3];   // rows painted before the show (-1: none)
        uint32_t colour;
        int shift;     // a shaken show in between, then the still picture again
    };
    const Step steps[] = {
        {"the first picture", {-1, -1, -1}, 0, 0},
        {"three rows in the middle", {10, 11, 12}, 0x00FF00, 0},
        {"the first and the last row", {0, 399, -1}, 0x0000FF, 0},
        {"nothing changed", {-1, -1, -1}, 0, 0},
        {"one row after a shake", {200, -1, -1}, 0xFF0000, 4},
        {"one row after an upward shake", {5, -1, -1}, 0x123456, -3},
        {"the row that changed before", {200, -1, -1}, 0xABCDEF, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (int y : s.rows)
            if (y >= 0) paint_row(y, s.colour);
        if (s.shift) bk::video_show_shifted(pic.data(), W, H, s.shift);
        bk::video_show(pic.data(), W, H);
        ASSERT_EQ(shown(), pic);
    }
}

// After a wait that ran out, the next look skips its pump; an event that arrives just then
// is neither lost nor left waiting out a long timeout: the waits that follow end at once and
// a look after them finds it.
TEST_F(BkVideo, AnEventAfterAnEmptyWaitIsFoundByTheNextWait) {
    bk::Event ev;
    while (bk::event_poll(&ev)) {
    }
    bk::event_wait(5);
    bk::event_push_user(7);
    auto t0 = std::chrono::steady_clock::now();
    bool found = bk::event_poll(&ev);
    for (int round = 0; round < 4 && !found; ++round) {
        bk::event_wait(2000);
        found = bk::event_poll(&ev);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    ASSERT_TRUE(found);
    EXPECT_EQ(ev.kind, bk::EV_USER);
    EXPECT_EQ(ev.value, 7);
}

}  // namespace test_bk_video
