// The sound switch of the environment settings: off stops the music, on again brings back
// the piece that was playing, from its start.
#include "commands/settings.h"

#include "platform/backend/bk_audio.h"
#include "platform/music.h"
#include "tests/platform/audio_fixture.h"
#include "world/records.h"

#include <gtest/gtest.h>

namespace fx = audio_fixture;

namespace test_settings {

TEST(SettingsSound, TogglingTwiceRestoresTheTuneThatWasCurrent) {
    if (!bk::synth_open()) GTEST_SKIP() << "no soundfont";
    std::string dir = fx::fresh_game_dir();
    ASSERT_TRUE(fx::write(dir + "/mid/Daimyo.mid", fx::midi(4800)));
    ASSERT_TRUE(fx::write(dir + "/mid/Kousin.mid", fx::midi(4800, 67)));
    game.sound_on = 1;
    music_play(MUSIC_KOUSIN);
    music_play(MUSIC_DAIMYO);
    ASSERT_EQ(music_current(), MUSIC_DAIMYO);
    settings_sound_switch();
    EXPECT_EQ(game.sound_on, 0);
    EXPECT_EQ(music_current(), -1);
    // While off, a phase asking for its music is not heard.
    music_play_if_on(MUSIC_KOUSIN);
    EXPECT_EQ(music_current(), -1);
    settings_sound_switch();
    EXPECT_EQ(game.sound_on, 1);
    EXPECT_EQ(music_current(), MUSIC_DAIMYO);
    EXPECT_EQ(music_end_action(), 1);   // repeating again, as before
    music_stop();
}

}  // namespace test_settings
