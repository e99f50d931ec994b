// Sound effects: loading, the mixer, the profile switch, the sound switch, and the one
// message for a broken effect file.
#include "platform/backend/bk_audio.h"
#include "platform/backend/bk_profile.h"
#include "platform/sound.h"
#include "runtime/sjis.h"
#include "tests/platform/audio_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

namespace fx = audio_fixture;

namespace test_sound {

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
    ASSERT_EQ(bk::effect_load(0, (dir + "/a.wav").c_str(), 22050, 16), bk::EFFECT_LOADED);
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

// The device's format straight from the file: every source sample lands on its own output
// frame, the frames between step linearly, 8-bit samples centre on 128, the length is
// exact, and the last sample is held rather than read past the end (levels kept below the
// mixer's soft knee).
TEST(Sound, EffectsAreConvertedToTheDeviceFormatExactly) {
    std::string dir = fx::temp_dir();
    struct Case {
        int rate, bits;
        std::vector<int16_t> in;
        std::vector<int16_t> out;   // left channel, frame by frame
    };
    const Case cases[] = {
        {11025, 8, {0, 1024, -1024}, {0, 256, 512, 768, 1024, 512, 0, -512, -1024, -1024, -1024, -1024}},
        {22050, 16, {100, -100, 20001}, {100, 0, -100, 9950, 20001, 20001}},
        {44100, 16, {-24000, 7}, {-24000, 7}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(fx::write(dir + "/c.wav", fx::wave(c.in, c.rate, c.bits)));
        ASSERT_EQ(bk::effect_load(0, (dir + "/c.wav").c_str(), c.rate, c.bits), bk::EFFECT_LOADED);
        ASSERT_EQ(bk::effect_frames(0), (int)c.out.size()) << c.rate;
        ASSERT_TRUE(bk::effect_play(0));
        std::vector<int16_t> got = mix((int)c.out.size());
        for (size_t j = 0; j < c.out.size(); ++j) {
            EXPECT_EQ(got[2 * j], c.out[j]) << c.rate << " frame " << j;
            EXPECT_EQ(got[2 * j + 1], c.out[j]) << c.rate << " frame " << j;
        }
        bk::effect_unload(0);
    }
    EXPECT_EQ(bk::effect_load(0, (dir + "/c.wav").c_str(), 0, 16), bk::EFFECT_BAD_FORMAT);
}

TEST(Sound, MixerClipsInsteadOfWrappingAround) {
    std::string dir = fx::temp_dir();
    ASSERT_TRUE(fx::write(dir + "/loud.wav", fx::wave(tone(22050, 30000), 22050, 16)));
    ASSERT_EQ(bk::effect_load(1, (dir + "/loud.wav").c_str(), 22050, 16), bk::EFFECT_LOADED);
    ASSERT_EQ(bk::effect_load(2, (dir + "/loud.wav").c_str(), 22050, 16), bk::EFFECT_LOADED);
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
    ASSERT_EQ(bk::effect_load(2, (dir + "/mid.wav").c_str(), 44100, 16), bk::EFFECT_LOADED);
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
    ASSERT_EQ(bk::effect_load(13, (dir + "/rain.wav").c_str(), 22050, 16), bk::EFFECT_LOADED);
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
        int rate, bits;
        sound_format(n, &rate, &bits);
        ASSERT_EQ(bk::effect_load(n, (data + "/" + name).c_str(), rate, bits), bk::EFFECT_LOADED) << name;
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
    EXPECT_EQ(bk::effect_load(3, (dir + "/bad.wav").c_str(), 22050, 16), bk::EFFECT_BAD_FORMAT);
    EXPECT_EQ(bk::effect_load(3, (dir + "/none.wav").c_str(), 22050, 16), bk::EFFECT_MISSING);
    EXPECT_FALSE(bk::effect_loaded(3));
}

// A damaged header used to size the converted buffer (rate 1 asked for gigabytes and
// crashed the converter): every field the effect table fixes is checked before conversion.
TEST(Sound, DamagedHeadersAreRefusedBeforeConversion) {
    struct Case {
        const char* what;
        size_t offset;  // field in the 44-byte header of fx::wave
        int bytes;
        uint32_t value;
    };
    const Case cases[] = {
        {"rate 0", 24, 4, 0},           {"rate 1", 24, 4, 1},
        {"rate 8", 24, 4, 8},           {"rate 100", 24, 4, 100},
        {"rate of another effect", 24, 4, 11025},
        {"no channels", 22, 2, 0},      {"255 channels", 22, 2, 255},
        {"stereo", 22, 2, 2},           {"7 bits", 34, 2, 7},
        {"8 bits", 34, 2, 8},           {"float samples", 20, 2, 3},
        {"block align 0", 32, 2, 0},    {"byte rate huge", 28, 4, 0xFFFFFFF0u},
        {"data past the end", 40, 4, 4410 + 2},
        {"data length huge", 40, 4, 0xFFFFFFF0u},
        {"no data", 40, 4, 0},
        {"odd data length", 40, 4, 4409},
        {"fmt chunk too short", 16, 4, 8},
    };
    std::string dir = fx::temp_dir();
    std::vector<uint8_t> good = fx::wave(tone(2205, 9000), 22050, 16);
    ASSERT_EQ(good.size(), 44u + 4410);
    ASSERT_TRUE(fx::write(dir + "/good.wav", good));
    ASSERT_EQ(bk::effect_load(4, (dir + "/good.wav").c_str(), 22050, 16), bk::EFFECT_LOADED);
    for (const Case& c : cases) {
        std::vector<uint8_t> v = good;
        for (int i = 0; i < c.bytes; ++i) v[c.offset + (size_t)i] = (uint8_t)(c.value >> (8 * i));
        ASSERT_TRUE(fx::write(dir + "/bad.wav", v));
        EXPECT_EQ(bk::effect_load(4, (dir + "/bad.wav").c_str(), 22050, 16), bk::EFFECT_BAD_FORMAT) << c.what;
        EXPECT_FALSE(bk::effect_loaded(4)) << c.what;
    }
    // Cut short inside the samples, and inside the header.
    for (size_t len : {good.size() - 1, (size_t)30, (size_t)11}) {
        ASSERT_TRUE(fx::write(dir + "/short.wav", std::vector<uint8_t>(good.begin(), good.begin() + (long)len)));
        EXPECT_EQ(bk::effect_load(4, (dir + "/short.wav").c_str(), 22050, 16), bk::EFFECT_BAD_FORMAT) << len;
    }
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
    static uint8_t sound_on;  // as the game's state keeps it, handed down
    sound_on = 0;
    sound_switch_bind(&sound_on);
    sound_play_if_on(SOUND_AME);
    click_sound();
    EXPECT_FALSE(bk::effect_playing(SOUND_AME));
    EXPECT_FALSE(bk::effect_playing(SOUND_CLICK));
    sound_on = 1;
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
    // The text the player has always been shown, and under it the file it was about.
    EXPECT_EQ(std::string(text), std::string(sj("指定されたwaveはサポートされない。")) + "\nwav\\IDR_WAVE_GOOD.wav");
    EXPECT_FALSE(sound_error_take(&caption, &text)) << "one box, not one per file";
    EXPECT_FALSE(sound_play(SOUND_BAD));
    EXPECT_TRUE(sound_play(SOUND_CLICK));
    // Reopened at a screen-mode switch: no second box.
    sound_close();
    ASSERT_TRUE(sound_open(true));
    EXPECT_FALSE(sound_error_take(&caption, &text));
    sound_close();
}

// Through the game's own loading, a crashing header only costs the one box.
TEST(Sound, AnEffectWithADamagedRateIsTheBadFormatBox) {
    std::string dir = fx::fresh_game_dir();
    write_effects(dir);
    std::vector<uint8_t> v = fx::wave(tone(22050, 8000), 22050, 16);
    v[24] = 1, v[25] = v[26] = v[27] = 0;
    ASSERT_TRUE(fx::write(dir + "/wav/IDR_WAVE5.wav", v));
    ASSERT_TRUE(sound_open(true));  // the box itself is shown once a run (tested above)
    EXPECT_FALSE(sound_play(SOUND_CLICK));
    EXPECT_TRUE(sound_play(SOUND_GOOD));
    sound_close();
}

// A headless run is never heard: no device thread renders, so an effect started stays
// "playing" until the game stops it or a test mixes it through.
TEST(Sound, AHeadlessRunRendersNothingByItself) {
    std::string dir = fx::fresh_game_dir();
    write_effects(dir);
    ASSERT_TRUE(fx::write(dir + "/wav/IDR_WAVE5.wav", fx::wave(tone(441, 8000), 22050, 16)));  // 20 ms
    ASSERT_TRUE(sound_open(true));
    EXPECT_TRUE(bk::audio_is_open());
    EXPECT_TRUE(sound_play(SOUND_CLICK));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(bk::effect_playing(SOUND_CLICK)) << "something rendered the effect in real time";
    mix(4096);
    EXPECT_FALSE(bk::effect_playing(SOUND_CLICK));
    sound_close();
    EXPECT_FALSE(bk::audio_is_open());
}

}  // namespace test_sound
