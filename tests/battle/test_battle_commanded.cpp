// A commanded battle played by the mouse alone through the step machine, on the generated
// art: the player attacks (deployment, lane orders, the end of the field) and, in a second
// battle, holds the castle and sits out a siege. Pixel probes check each screen, and review
// images of the deployment, a round, the siege and the outcome go to build/review/.
#include "battle/battle_view.h"
#include "battle/field_battle.h"
#include "battle/field_player.h"
#include "battle/field_rules.h"
#include "battle/forces.h"
#include "battle/siege.h"
#include "campaign/autoplay.h"
#include "platform/backend/bk_image.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "runtime/frame.h"
#include "runtime/random.h"
#include "runtime/step.h"
#include "tests/battle/battle_levels.h"
#include "tests/platform/sheet_fixture.h"
#include "tests/world/fixture.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test_battle_commanded {


uint32_t px(int x, int y) { return draw_pixels()[y * PAGE_W + x]; }

void review(const char* name) {
    std::string dir = std::string(KIVRA_SOURCE_DIR) + "/build/review";
    std::filesystem::create_directories(dir);
    bk::image_write_bmp((dir + "/" + name).c_str(), draw_pixels(), PAGE_W, PAGE_H);
}

class Commanded : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = KIVRA_DATA_DIR;
        if (!std::filesystem::exists(data_ + "/BMP/senzyou.bmp") || !std::filesystem::exists(data_ + "/BMP/icon_chr.bmp"))
            GTEST_SKIP() << "the game data has not been generated in " << data_;
        ASSERT_TRUE(fixture::open_pages(data_));
        ASSERT_TRUE(sheets_load_all());
        text_open();
        page_select(0, 0);
        fixture_world();
        auto_play = false;
        game.sound_on = 0;
        game.auto_battle = 0;
        message_wait = 20;
        forced_weather = WEATHER_FINE;
        for (uint16_t g : {10, 11, 20}) {
            busyo[g].military = 60;
            busyo[g].admin = 50;
        }
        busyo[10].muskets = 6;
        daimyo[0].morale = daimyo[1].morale = 60;
        siro[2].attackers[0] = siro[0].garrison[0];
        siro[2].attackers[1] = siro[0].garrison[1];
        battle.castle = 2;
        battle.visibility = SHOWN_COMMANDED;
        battle.endurance = siro[2].level;
        rand_seed_set(11);
    }
    void TearDown() override {
        forced_weather = WEATHER_NOT_FORCED;
        display_close(true);
    }
    void click(int x, int y) {
        input_pointer_set(x, y);
        input_latch_button(1, true);
        pressed_ = true;
    }
    static int bar_x(int item) { return (23 + 5 * item) * 8 + 16; }
    static constexpr int BAR_Y = 91 * 4 + 16;
    int first_enabled(int from, int to) {
        for (int i = from; i <= to; ++i)
            if (battle.bar_icon[i] != 255 && !battle.bar_disabled[i]) return i;
        return -1;
    }
    // The player's hand: what a player would click on the bar or the rows now shown.
    void play(int, bool hold_castle) {
        if (pressed_) {
            input_latch_button(1, false);
            pressed_ = false;
            return;
        }
        if (wait_ticks.load() > 0 || picker_open == 0) return;
        if (picker_open == 2) {
            for (int u = 0; u < BATTLE_UNITS; ++u) {
                const BattleUnit& x = battle.sides[0].units[u];
                if (x.busyo < BUSYO_COUNT && x.lane == LANE_RESERVE) {
                    if (!shot_deploy_) {
                        shot_deploy_ = true;
                        deploy_field_ = px(184 + 3, 116 + 20);
                        review("battle_deployment.bmp");
                    }
                    click(OWN_ROWS_COL * 8 + 8, (35 + 11 * u) * 4 + 8);
                    return;
                }
            }
            return;
        }
        const uint8_t* icon = battle.bar_icon;
        int item = -1;
        if (icon[0] == 42) {
            deploy_icon_ = px(bar_x(0), BAR_Y);   // the formation bar
            item = hold_castle ? 5 : 0;
        }
        else if (icon[0] == 47 && icon[6] == 53) {
            if (!shot_round_) {
                shot_round_ = true;
                round_field_ = px(184 + 3, 116 + 20);
                round_icon_ = px(bar_x(6), BAR_Y);
                review("battle_round.bmp");
            }
            item = first_enabled(0, 2);
            if (item < 0) item = 6;
        } else if (icon[0] == 54 && icon[6] == 12) {
            item = !battle.bar_disabled[CMD_ATTACK] ? CMD_ATTACK : first_enabled(0, 5);
        } else if (icon[0] == 82) item = 0;
        else if (icon[2] == 60) item = 2;
        else item = first_enabled(0, 6);
        if (item >= 0) click(bar_x(item), BAR_Y);
    }
    int run(bool hold_castle) {
        step_reset();
        prompt_reset();
        wait_ticks = 0;
        battle_done = 0;
        picker_open = 0;
        int f = 0;
        for (; f < 60000 && !battle_done; ++f) {
            play(f, hold_castle);
            step_enter();
            battle_root();
            step_leave();
            tick_callback();
            if (!shot_siege_ && wait_ticks.load() > 0 &&
                battle.sides[battle.defender_side].units[0].lane == LANE_SIEGE_DEFENDER) {
                shot_siege_ = true;
                siege_picture_ = px(184 + 136, 116 + 60);
                review("battle_siege.bmp");
            }
        }
        return f;
    }
    std::string data_;
    bool pressed_ = false, shot_deploy_ = false, shot_round_ = false, shot_siege_ = false;
    uint32_t deploy_icon_ = 0, deploy_field_ = 0, round_field_ = 0, round_icon_ = 0, siege_picture_ = 0;
};

TEST_F(Commanded, ThePlayerDeploysGivesLaneOrdersAndTheFieldIsDecided) {
    battle_setup();
    ASSERT_EQ(battle.attacker_side, 0);
    int frames = run(false);
    ASSERT_EQ(battle_done, 1) << "the battle did not end in " << frames << " frames";
    uint32_t black = px(2, 2);
    EXPECT_TRUE(shot_deploy_);
    EXPECT_TRUE(shot_round_);
    EXPECT_NE(deploy_icon_, black);     // the formation bar
    EXPECT_NE(deploy_field_, black);    // the battlefield
    EXPECT_NE(round_field_, black);
    EXPECT_NE(round_icon_, black);      // the end-of-turn button
    // The field ended one way or the other, and the bar was taken away.
    const BattleSide& a = battle.sides[battle.attacker_side];
    const BattleSide& d = battle.sides[battle.defender_side];
    EXPECT_TRUE(a.status != STATUS_FIGHTING || d.status != STATUS_FIGHTING);
    EXPECT_EQ(px(bar_x(0), BAR_Y), black);
    EXPECT_EQ(picker_open, 0);
    review("battle_outcome.bmp");
}

TEST_F(Commanded, ThePlayerHoldsTheCastleAndTheSiegeIsShown) {
    game.player_house = 1;
    daimyo[0].gold = 0;   // the besieger storms once and gives up
    battle_setup();
    ASSERT_EQ(battle.defender_side, 0);
    int frames = run(true);
    ASSERT_EQ(battle_done, 1) << frames;
    EXPECT_TRUE(shot_siege_);
    EXPECT_NE(siege_picture_, px(2, 2));   // the 篭城戦 picture over the field
    const BattleSide& a = battle.sides[battle.attacker_side];
    const BattleSide& d = battle.sides[battle.defender_side];
    EXPECT_TRUE(a.status == STATUS_CASTLE || d.status == STATUS_CASTLE);
    EXPECT_GE(battle.round, 2);
}

}  // namespace test_battle_commanded
