// Music: end actions (stop, repeat, go on to piece 12), restarts, the sound switch, and the
// levels of the real pieces — all rendered by the synthesiser into memory, no device.
#include "platform/backend/bk_audio.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "tests/platform/audio_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fx = audio_fixture;

namespace {

// The sound switch as the game's state keeps it, handed down to the platform.
uint8_t sound_on;

class Music : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bk::synth_open()) GTEST_SKIP() << "no soundfont";
        dir = fx::fresh_game_dir();
        sound_on = 1;
        sound_switch_bind(&sound_on);
    }
    void TearDown() override { music_stop(); }
    // Render seconds of sound, handing piece ends to the game after every device-sized block
    // as the main loop does; answers the seconds rendered when `until` became true.
    template <class F>
    double render(double seconds, F until) {
        std::vector<int16_t> out(1024 * 2);
        for (int done = 0; done < (int)(seconds * bk::AUDIO_RATE); done += 1024) {
            bk::audio_mix(out.data(), 1024);
            music_poll();
            if (until()) return (done + 1024) / (double)bk::AUDIO_RATE;
        }
        return -1;
    }
    double render(double seconds) {
        return render(seconds, [] { return false; });
    }
    std::string dir;
};

TEST_F(Music, BattlePieceGoesOnToTheSecondWhichRepeats) {
    ASSERT_TRUE(fx::write(dir + "/mid/Kassen1.mid", fx::midi(480)));  // 0.5 s
    ASSERT_TRUE(fx::write(dir + "/mid/Kassen2.mid", fx::midi(480, 67)));
    music_play(MUSIC_KASSEN1);
    ASSERT_EQ(music_current(), MUSIC_KASSEN1);
    EXPECT_EQ(music_end_action(), 2);
    double t = render(3.0, [] { return music_current() == MUSIC_KASSEN2; });
    // The musical end, not the synthesiser's late "done" two seconds after.
    EXPECT_GT(t, 0.45);
    EXPECT_LT(t, 0.6);
    EXPECT_EQ(music_end_action(), 1);
    render(1.6);
    EXPECT_EQ(music_current(), MUSIC_KASSEN2);
    EXPECT_GE(bk::synth_loops(), 2);
    EXPECT_LT(bk::synth_tick(), 480);
}

TEST_F(Music, WithTheSoundSwitchOffTheBattlePieceJustEnds) {
    ASSERT_TRUE(fx::write(dir + "/mid/Kassen1.mid", fx::midi(480)));
    ASSERT_TRUE(fx::write(dir + "/mid/Kassen2.mid", fx::midi(480, 67)));
    music_play(MUSIC_KASSEN1);
    sound_on = 0;
    render(1.5);
    EXPECT_EQ(music_current(), MUSIC_KASSEN1);
    // And a stopping piece simply rests at its end.
    ASSERT_TRUE(fx::write(dir + "/mid/Good.mid", fx::midi(240)));
    music_play(MUSIC_GOOD);
    render(1.0);
    EXPECT_EQ(music_current(), MUSIC_GOOD);
    EXPECT_EQ(bk::synth_loops(), 0);
}

TEST_F(Music, PlayIfOnObeysTheSwitchAndLeavesThePlayingPieceAlone) {
    ASSERT_TRUE(fx::write(dir + "/mid/Kousin.mid", fx::midi(1920)));
    ASSERT_TRUE(fx::write(dir + "/mid/Bad.mid", fx::midi(480)));
    music_play_if_on(MUSIC_KOUSIN);
    EXPECT_EQ(music_current(), MUSIC_KOUSIN);
    render(0.5);
    sound_on = 0;
    music_play_if_on(MUSIC_BAD);
    EXPECT_EQ(music_current(), MUSIC_KOUSIN);
    EXPECT_GT(bk::synth_tick(), 300);
}

TEST_F(Music, PlayingThePlayingPieceStartsItAgain) {
    ASSERT_TRUE(fx::write(dir + "/mid/Daimyo.mid", fx::midi(4800)));
    music_play(MUSIC_DAIMYO);
    render(1.0);
    int before = bk::synth_tick();
    EXPECT_GT(before, 700);
    music_play(MUSIC_DAIMYO);
    render(0.05);
    EXPECT_LT(bk::synth_tick(), 100);
}

TEST_F(Music, StopForgetsThePieceButTheScreenSwitchBringsItBack) {
    music_stop();  // nothing current: only the state is reset
    EXPECT_EQ(music_current(), -1);
    EXPECT_EQ(music_end_action(), 0);
    ASSERT_TRUE(fx::write(dir + "/mid/Sengoku.mid", fx::midi(4800)));
    music_play(MUSIC_SENGOKU);
    render(0.5);
    music_stop();
    EXPECT_EQ(music_current(), -1);
    EXPECT_EQ(bk::synth_total_ticks(), 0);
    music_restart_current();
    EXPECT_EQ(music_current(), MUSIC_SENGOKU);
    EXPECT_EQ(music_end_action(), 1);
}

TEST_F(Music, AMissingFileLeavesTheGameSilent) {
    // A piece an earlier test stopped may still ring out in the synthesiser (released notes,
    // reverb): let it die away first, so only what the missing piece plays is heard.
    render(4.0);
    music_play(MUSIC_ENDING);
    EXPECT_EQ(music_current(), -1);
    std::vector<int16_t> out(4096 * 2);
    bk::audio_mix(out.data(), 4096);
    for (int16_t x : out) ASSERT_EQ(x, 0);
    music_play(99);
    EXPECT_EQ(music_current(), -1);
}

// A repeating piece jumps back to its start where its last note ends, not a device buffer
// later: whatever buffer the device asks for, each pass falls within a few milliseconds of
// the piece's length, short pieces and long ones alike.
TEST_F(Music, ARepeatingPieceJumpsBackOnTime) {
    struct Case {
        uint32_t ticks;  // 960 to the second
        int buffer;      // frames the device asks for at once
        int passes;
    };
    const Case cases[] = {{480, 1024, 6}, {480, 4096, 6}, {4800, 1024, 3}, {2400, 3000, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << " ticks, buffers of " << c.buffer);
        ASSERT_TRUE(fx::write(dir + "/mid/Sengoku.mid", fx::midi(c.ticks)));
        ASSERT_TRUE(bk::synth_play((dir + "/mid/Sengoku.mid").c_str(), true));
        std::vector<int16_t> out((size_t)c.buffer * 2);
        long frames = 0;
        while (bk::synth_loops() < c.passes && frames < 60L * bk::AUDIO_RATE) {
            bk::audio_mix(out.data(), c.buffer);
            frames += c.buffer;
        }
        ASSERT_EQ(bk::synth_loops(), c.passes);
        bk::audio_mix(out.data(), c.buffer);  // the last jump takes effect
        frames += c.buffer;
        // Time played against the music's own position: what is left over is the sum of
        // the jumps' lateness (the buffer that was cut short at the last jump included).
        double played = (double)frames / bk::AUDIO_RATE;
        double position = c.passes * c.ticks / 960.0 + bk::synth_tick() / 960.0;
        double late_per_jump = (played - position) / c.passes;
        EXPECT_GE(late_per_jump, -0.002);
        EXPECT_LT(late_per_jump, 0.004);
        bk::synth_stop();
    }
}

// The generated pieces at the game's level: clearly audible, never clipped.
TEST_F(Music, GeneratedPiecesSitBetweenSilenceAndClipping) {
    std::string data = KIVRA_DATA_DIR;
    if (!bk::file_exists((data + "/mid/Kassen2.mid").c_str())) GTEST_SKIP() << "no generated music";
    program_dir_set(data.c_str());
    for (int n : {MUSIC_KASSEN2, MUSIC_SENGOKU, MUSIC_KOUSIN}) {
        SCOPED_TRACE(music_file(n));
        music_play(n);
        ASSERT_EQ(music_current(), n);
        std::vector<int16_t> out(1024 * 2);
        double sum = 0;
        long count = 0, clipped = 0;
        for (int b = 0; b < 12 * bk::AUDIO_RATE / 1024; ++b) {
            bk::audio_mix(out.data(), 1024);
            for (int16_t x : out) {
                sum += (double)x * x;
                clipped += x == 32767 || x == -32768;
            }
            count += (long)out.size();
        }
        double rms = std::sqrt(sum / (double)count);
        EXPECT_EQ(clipped, 0);
        EXPECT_GT(rms, 600.0);   // about -35 dB full scale
        EXPECT_LT(rms, 8000.0);  // about -12 dB: room left for the effects
        music_stop();
    }
}

}  // namespace

namespace {

// The soundfont loads on its own thread from the moment the device opens; a piece asked for
// before it is in is kept and starts, from its beginning, as soon as it is — and a piece
// stopped meanwhile never starts.
TEST(MusicLoading, APieceAskedForWhileTheFontLoadsStartsWhenItIsIn) {
    std::string dir = fx::fresh_game_dir();
    ASSERT_TRUE(fx::write(dir + "/mid/Kousin.mid", fx::midi(1920)));
    sound_on = 1;
    sound_switch_bind(&sound_on);
    struct Case {
        const char* what;
        bool stop_before_loaded;
    };
    const Case cases[] = {{"played", false}, {"stopped before the font was in", true}};
    for (const Case& c : cases) {
        bk::synth_close();
        bk::audio_close();
        ASSERT_EQ(bk::audio_open(true), bk::AUDIO_OPENED);
        music_play(MUSIC_KOUSIN);
        if (c.stop_before_loaded) music_stop();
        if (!bk::synth_open()) GTEST_SKIP() << "no soundfont";
        std::vector<int16_t> out(4096 * 2);
        bk::audio_mix(out.data(), 4096);
        long level = 0;
        for (int16_t s : out) level += s < 0 ? -s : s;
        if (c.stop_before_loaded) {
            EXPECT_EQ(bk::synth_tick(), 0) << c.what;
            EXPECT_EQ(level, 0) << c.what;
        } else {
            EXPECT_GT(bk::synth_tick(), 0) << c.what;
            EXPECT_LT(bk::synth_tick(), 240) << c.what;   // from the start, not caught up
            EXPECT_GT(level, 0) << c.what;
        }
        music_stop();
    }
    bk::audio_close();
}

}  // namespace
