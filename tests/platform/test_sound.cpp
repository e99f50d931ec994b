// Sound effects: loading, the mixer, the profile switch, the sound switch, and the one
// message for a broken effect file.
#include "platform/backend/bk_audio.h"
#include "platform/backend/bk_profile.h"
#include "platform/sound.h"
#include "runtime/sjis.h"
#include "tests/platform/audio_fixture.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace fx = audio_fixture;

namespace {

std::vector<int16_t> tone(int n, int16_t level) {
    std::vector<int16_t> s((size_t)n);
    for (int i = 0; i < n; ++i) s[(size_t)i] = (i / 10) % 2 ? level : (int16_t)-level;
    return s;
}

// Every effect as a square wave, one second long (so the dummy device cannot finish it
// while a test looks).
void write_effects(const std::string& dir) {
    for (int n = 0; n < SOUND_COUNT; ++n) {
        std::string name = sound_file(n);
        name.replace(name.find('\\'), 1, "/");
        ASSERT_TRUE(fx::write(dir + "/" + name, n <= 2 ? fx::wave(tone(11025, 8000), 11025, 8)
                                                        : fx::wave(tone(22050, 8000), 22050, 16)));
    }
}

std::vector<int16_t> mix(int frames) {
    std::vector<int16_t> out((size_t)frames * 2);
    bk::audio_mix(out.data(), frames);
    return out;
}

TEST(Sound, MixerPlaysAnEffectConvertedToStereoAndRestartsIt) {
    std::string dir = fx::temp_dir();
    ASSERT_TRUE(fx::write(dir + "/a.wav", fx::wave(tone(2205, 12000), 22050, 16)));
    ASSERT_EQ(bk::effect_load(0, (dir + "/a.wav").c_str()), bk::EFFECT_LOADED);
    // 22050 Hz mono becomes twice the frames at 44100, the same on both sides.
    EXPECT_NEAR(bk::effect_frames(0), 4410, 8);
    EXPECT_TRUE(bk::effect_play(0));
    std::vector<int16_t> first = mix(256);
    int loud = 0;
    for (size_t i = 0; i < first.size(); i += 2) {
        EXPECT_EQ(first[i], first[i + 1]);
        loud += std::abs(first[i]) > 6000;
    }
    EXPECT_GT(loud, 150);
    mix(1000);
    // Played again while sounding: it starts from its first sample.
    EXPECT_TRUE(bk::effect_play(0));
    EXPECT_EQ(mix(256), first);
    mix(4200);
    EXPECT_FALSE(bk::effect_playing(0));
    for (int16_t x : mix(64)) EXPECT_EQ(x, 0);
    bk::effect_unload(0);
    EXPECT_FALSE(bk::effect_play(0));
}

TEST(Sound, MixerClipsInsteadOfWrappingAround) {
    std::string dir = fx::temp_dir();
    ASSERT_TRUE(fx::write(dir + "/loud.wav", fx::wave(tone(22050, 30000), 22050, 16)));
    ASSERT_EQ(bk::effect_load(1, (dir + "/loud.wav").c_str()), bk::EFFECT_LOADED);
    ASSERT_EQ(bk::effect_load(2, (dir + "/loud.wav").c_str()), bk::EFFECT_LOADED);
    bk::effect_play(1);
    bk::effect_play(2);
    std::vector<int16_t> out = mix(400);
    // Pressed against the limits, never wrapped round to the other sign (the resampled
    // square's edges pass through zero, so a few samples sit in between).
    int top = 0, bottom = 0, between = 0;
    for (int16_t x : out) {
        top += x > 32000;
        bottom += x < -32000;
        between += std::abs(x) < 24576;
    }
    EXPECT_GT(top, 300);
    EXPECT_GT(bottom, 300);
    EXPECT_LT(between, 60);
    bk::effect_unload(2);
    // A single effect at three quarters of full scale or below passes unchanged (at the
    // mixer's own rate, so no resampling blurs the comparison).
    ASSERT_TRUE(fx::write(dir + "/mid.wav", fx::wave(tone(44100, 24000), 44100, 16)));
    ASSERT_EQ(bk::effect_load(2, (dir + "/mid.wav").c_str()), bk::EFFECT_LOADED);
    bk::effect_stop(1);
    bk::effect_play(2);
    int exact = 0;
    for (int16_t x : mix(400)) exact += std::abs(std::abs(x) - 24000) <= 1;  // SDL converts via float
    EXPECT_GT(exact, 600);
    bk::effect_unload(1);
    bk::effect_unload(2);
}

TEST(Sound, StoppingTheRainCutsItOff) {
    std::string dir = fx::temp_dir();
    ASSERT_TRUE(fx::write(dir + "/rain.wav", fx::wave(tone(22050 * 8, 9000), 22050, 16)));
    ASSERT_EQ(bk::effect_load(13, (dir + "/rain.wav").c_str()), bk::EFFECT_LOADED);
    bk::effect_play(13);
    mix(44100);
    EXPECT_TRUE(bk::effect_playing(13));
    bk::effect_stop(13);
    EXPECT_FALSE(bk::effect_playing(13));
    for (int16_t x : mix(512)) ASSERT_EQ(x, 0);
    bk::effect_unload(13);
}

TEST(Sound, TheGeneratedEffectsLoadAtTheirLengths) {
    std::string data = KIVRA_DATA_DIR;
    if (!bk::file_exists((data + "/wav/IDR_WAVE5.wav").c_str())) GTEST_SKIP() << "no generated effects";
    for (int n = 0; n < SOUND_COUNT; ++n) {
        std::string name = sound_file(n);
        name.replace(name.find('\\'), 1, "/");
        ASSERT_EQ(bk::effect_load(n, (data + "/" + name).c_str()), bk::EFFECT_LOADED) << name;
        double seconds = bk::effect_frames(n) / (double)bk::AUDIO_RATE;
        if (n == SOUND_AME)
            EXPECT_NEAR(seconds, 8.0, 0.5);
        else
            EXPECT_LT(seconds, 2.5) << name;
        EXPECT_GT(seconds, 0.05) << name;
        bk::effect_unload(n);
    }
}

TEST(Sound, FilesThatAreNotWavesAreRefused) {
    std::string dir = fx::temp_dir();
    ASSERT_TRUE(fx::write(dir + "/bad.wav", {'R', 'I', 'F', 'F', 1, 2, 3}));
    EXPECT_EQ(bk::effect_load(3, (dir + "/bad.wav").c_str()), bk::EFFECT_BAD_FORMAT);
    EXPECT_EQ(bk::effect_load(3, (dir + "/none.wav").c_str()), bk::EFFECT_MISSING);
    EXPECT_FALSE(bk::effect_loaded(3));
}

TEST(Sound, OpensTheDeviceAndLoadsEveryEffect) {
    std::string dir = fx::fresh_game_dir();
    write_effects(dir);
    ASSERT_TRUE(sound_open(true));
    EXPECT_TRUE(bk::audio_is_open());
    for (int n = 0; n < SOUND_COUNT; ++n) EXPECT_TRUE(bk::effect_loaded(n)) << n;
    EXPECT_TRUE(sound_play(SOUND_AME));
    EXPECT_FALSE(sound_play(SOUND_COUNT));
    EXPECT_FALSE(sound_play(-1));
    const char *caption, *text;
    EXPECT_FALSE(sound_error_take(&caption, &text));
    sound_close();
    EXPECT_FALSE(bk::audio_is_open());
    EXPECT_FALSE(sound_play(SOUND_AME));
}

TEST(Sound, ProfileSwitchTurnsOnlyTheEffectsOff) {
    std::string dir = fx::fresh_game_dir("; sound\n[Other]\nuse_dsound=1\n[KivraPlay]\n  use_dsound = 0  \n");
    write_effects(dir);
    EXPECT_EQ(bk::profile_int("KivraPlay", "use_dsound", 1), 0);
    EXPECT_EQ(bk::profile_int("KivraPlay", "sysmem", 7), 7);
    ASSERT_TRUE(sound_open(true));
    EXPECT_TRUE(bk::audio_is_open()) << "the music still needs the device";
    for (int n = 0; n < SOUND_COUNT; ++n) EXPECT_FALSE(sound_play(n)) << n;
    const char *caption, *text;
    EXPECT_FALSE(sound_error_take(&caption, &text));
    sound_close();
}

TEST(Sound, SoundSwitchDecidesWhetherTheGamesSoundsPlay) {
    std::string dir = fx::fresh_game_dir();
    write_effects(dir);
    ASSERT_TRUE(sound_open(true));
    game.sound_on = 0;
    sound_play_if_on(SOUND_AME);
    click_sound();
    EXPECT_FALSE(bk::effect_playing(SOUND_AME));
    EXPECT_FALSE(bk::effect_playing(SOUND_CLICK));
    game.sound_on = 1;
    sound_play_if_on(SOUND_AME);
    click_sound();
    EXPECT_TRUE(bk::effect_playing(SOUND_AME));
    EXPECT_TRUE(bk::effect_playing(SOUND_CLICK));
    sound_stop(SOUND_AME);
    EXPECT_FALSE(bk::effect_playing(SOUND_AME));
    sound_close();
}

TEST(Sound, ABrokenEffectFileIsReportedOnceAndTheRestStillPlay) {
    std::string dir = fx::fresh_game_dir();
    write_effects(dir);
    ASSERT_TRUE(fx::write(dir + "/wav/IDR_WAVE_BAD.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'}));
    ASSERT_TRUE(fx::write(dir + "/wav/IDR_WAVE_GOOD.wav", {'n', 'o', 'p', 'e'}));
    ASSERT_TRUE(sound_open(true));
    const char *caption, *text;
    ASSERT_TRUE(sound_error_take(&caption, &text));
    EXPECT_STREQ(caption, "DSERR:DSLoadSoundBuffer");
    EXPECT_STREQ(text, sj("指定されたwaveはサポートされない。"));
    EXPECT_FALSE(sound_error_take(&caption, &text)) << "one box, not one per file";
    EXPECT_FALSE(sound_play(SOUND_BAD));
    EXPECT_TRUE(sound_play(SOUND_CLICK));
    // Reopened at a screen-mode switch: no second box.
    sound_close();
    ASSERT_TRUE(sound_open(true));
    EXPECT_FALSE(sound_error_take(&caption, &text));
    sound_close();
}

}  // namespace
