// The developer menu's commands on a small world: the strongest house, the minimum wait,
// the weather's moving check mark and the editor items' greying.
#include "develop/dev_commands.h"

#include "battle/forces.h"
#include "campaign/autoplay.h"
#include "campaign/sequencer.h"
#include "screens/map.h"
#include "tests/world/fixture.h"
#include "world/command_checks.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test_dev_commands {

// Every test starts from the fixture world with house 0 as the player, editor mode off, no forced
// weather and the minimum wait off, so message_wait begins at 150 and only the free-weather item
// is checked.
class DevCommands : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_world();
        game.player_house = 0;
        editor_mode = false;
        forced_weather = WEATHER_NOT_FORCED;
        minimum_wait_set(false);
    }
};

// Everything the command may touch, as one byte image.
std::vector<uint8_t> world_image() {
    // The daimyo, busyo and siro tables are appended as raw bytes, so comparing two images catches
    // a change in any of the three tables.
    std::vector<uint8_t> v;
    auto add = [&](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        v.insert(v.end(), b, b + n);
    };
    add(daimyo, sizeof daimyo);
    add(busyo, sizeof busyo);
    add(siro, sizeof siro);
    return v;
}

// A second run must change no byte. The expected numbers fix the results: loyalty 9 becomes 16 and
// stipend 5 becomes 1, while a zero loyalty or stipend stays zero; castle 0 ends at level 21, and
// castle 5 at 25 is untouched.
TEST_F(DevCommands, StrongestTwiceGivesTheSameValues) {
    busyo[11].loyalty = 0;      // a zero stays zero
    busyo[12].stipend = 0;
    busyo[13].stipend = 5;
    busyo[10].loyalty = 9;
    siro[5].level = 25;         // above 20: left alone
    dev_command(DEV_STRONGEST);
    std::vector<uint8_t> once = world_image();
    dev_command(DEV_STRONGEST);
    EXPECT_EQ(once, world_image());

    EXPECT_EQ(daimyo[0].gold, 20000);
    EXPECT_EQ(daimyo[0].cp, 20);
    for (uint16_t g : {10, 11, 12, 13, 14}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(busyo[g].military, 15);
        EXPECT_EQ(busyo[g].admin, 15);
        EXPECT_EQ(busyo[g].soldiers, 50);
        EXPECT_EQ(busyo[g].muskets, 20);
    }
    EXPECT_EQ(busyo[11].loyalty, 0);
    EXPECT_EQ(busyo[10].loyalty, 16);
    EXPECT_EQ(busyo[12].stipend, 0);
    EXPECT_EQ(busyo[13].stipend, 1);
    EXPECT_EQ(siro[0].level, 21);
    EXPECT_EQ(siro[5].level, 25);
    // Another house's generals and castles are not the player's.
    EXPECT_NE(busyo[20].military, 15);
    EXPECT_EQ(siro[2].level, 2);
    EXPECT_EQ(daimyo[1].gold, 800);
}

// While auto play runs, the command still raises the gold of house 0, the house that was the
// player's.
TEST_F(DevCommands, StrongestDuringAutoPlayIsForTheHouseSetAside) {
    autoplay_start(1560);
    dev_command(DEV_STRONGEST);
    autoplay_stop();
    EXPECT_EQ(daimyo[0].gold, 20000);
}

// The item toggles message_wait between 150 and 1 together with its check mark, and turning it off
// brings back exactly 150.
TEST_F(DevCommands, MinimumWaitOnThenOffRestores150) {
    EXPECT_EQ(message_wait, 150);
    dev_command(DEV_MINIMUM_WAIT);
    EXPECT_TRUE(dev_checked(DEV_MINIMUM_WAIT));
    EXPECT_EQ(message_wait, 1);
    dev_command(DEV_MINIMUM_WAIT);
    EXPECT_FALSE(dev_checked(DEV_MINIMUM_WAIT));
    EXPECT_EQ(message_wait, 150);
}

// The order 2, 0, 1, 3, 2 moves the mark from every item to a different one and back to fog again;
// after each choice exactly one of the four items is checked, and forced_weather takes the
// matching value.
TEST_F(DevCommands, WeatherCheckMarkMovesToTheChosenItem) {
    const int items[] = {DEV_WEATHER_FINE, DEV_WEATHER_RAIN, DEV_WEATHER_FOG, DEV_WEATHER_FREE};
    const uint8_t weather[] = {0, 1, 2, WEATHER_NOT_FORCED};
    EXPECT_TRUE(dev_checked(DEV_WEATHER_FREE));   // at start
    for (int pick : {2, 0, 1, 3, 2}) {
        SCOPED_TRACE(pick);
        dev_command(items[pick]);
        EXPECT_EQ(forced_weather, weather[pick]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dev_checked(items[i]), i == pick);
    }
}

TEST_F(DevCommands, SwitchesFlipTheirFlagAndMark) {
    bool routes = route_lines_on;
    dev_command(DEV_ROUTE_LINES);
    EXPECT_EQ(route_lines_on, !routes);
    EXPECT_EQ(dev_checked(DEV_ROUTE_LINES), !routes);
    dev_command(DEV_ROUTE_LINES);
    EXPECT_EQ(route_lines_on, routes);

    // The sound item flips only its own mark; game.sound_on keeps the value it had.
    EXPECT_TRUE(dev_checked(DEV_SOUND));   // on at start, only a mark
    uint8_t sound = game.sound_on;
    dev_command(DEV_SOUND);
    EXPECT_FALSE(dev_checked(DEV_SOUND));
    EXPECT_EQ(game.sound_on, sound);
    dev_command(DEV_SOUND);
    EXPECT_TRUE(dev_checked(DEV_SOUND));
}

// editor_mode alone decides which of the two editor items is greyed, so ending the editor greys
// the end item again.
TEST_F(DevCommands, EditorItemsGreyEachOther) {
    EXPECT_FALSE(dev_greyed(DEV_EDITOR_START));
    EXPECT_TRUE(dev_greyed(DEV_EDITOR_END));
    editor_mode = true;
    EXPECT_TRUE(dev_greyed(DEV_EDITOR_START));
    EXPECT_FALSE(dev_greyed(DEV_EDITOR_END));
    dev_command(DEV_EDITOR_END);
    EXPECT_FALSE(editor_mode);
    EXPECT_TRUE(dev_greyed(DEV_EDITOR_END));
}

TEST_F(DevCommands, AutoPlayOnlyWhileAGameRuns) {
    running = 0;
    EXPECT_TRUE(dev_greyed(DEV_AUTO_PLAY));
    running = 1;
    EXPECT_FALSE(dev_greyed(DEV_AUTO_PLAY));
}

// An answer of 1560 turns auto play on and sets the player to PLAYER_AUTOPLAY. The menu item turns
// it off and gives house 0 back, and an answer of -1 then leaves it off without a check mark.
TEST_F(DevCommands, CancelledAutoPlayLeavesItOff) {
    dev_auto_play_answer(1560);
    EXPECT_TRUE(auto_play);
    EXPECT_TRUE(dev_checked(DEV_AUTO_PLAY));
    EXPECT_EQ(game.player_house, PLAYER_AUTOPLAY);
    dev_command(DEV_AUTO_PLAY);   // turning off
    EXPECT_FALSE(auto_play);
    EXPECT_EQ(game.player_house, 0);
    dev_auto_play_answer(-1);
    EXPECT_FALSE(auto_play);
    EXPECT_FALSE(dev_checked(DEV_AUTO_PLAY));
}

}  // namespace test_dev_commands
