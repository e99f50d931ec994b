// The field battle's and the siege's rules on chosen values, and whole battles through the
// step machine: hidden ones that end within a few frames with a consistent record, and a
// commanded one played with scripted clicks on a page of the generated art, with pixel probes
// and review images of the deployment, a round, the siege and the outcome.
#include "battle/battle_view.h"
#include "battle/field_battle.h"
#include "battle/field_player.h"
#include "battle/field_rules.h"
#include "battle/field_show.h"
#include "battle/forces.h"
#include "battle/siege.h"
#include "campaign/autoplay.h"
#include "platform/backend/bk_image.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "runtime/random.h"
#include "runtime/step.h"
#include "tests/battle/battle_levels.h"
#include "tests/platform/sheet_fixture.h"
#include "tests/world/fixture.h"
#include "world/observer.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

namespace test_field_battle {

// House 0 (general 10, 30 soldiers; general 11, 20) attacks castle 2 of house 1 (general 20,
// 40 soldiers). The player is house `player`.
void battle_world(uint8_t player, int visibility) {
    fixture_world();
    game.player_house = player;
    game.sound_on = 0;
    auto_play = false;
    forced_weather = WEATHER_NOT_FORCED;
    message_wait = MESSAGE_WAIT_DEFAULT;
    for (uint16_t g : {10, 11, 20}) {
        busyo[g].military = 60;
        busyo[g].admin = 50;
        busyo[g].loyalty = 10;
    }
    daimyo[0].morale = daimyo[1].morale = 60;
    siro[2].attackers[0] = siro[0].garrison[0];
    siro[2].attackers[1] = siro[0].garrison[1];
    battle.castle = 2;
    battle.visibility = (uint8_t)visibility;
    battle.endurance = siro[2].level;
}

// Step 3 and step 4 of a battle as the driver runs them, with the root flow's prelude.

// Frames until both levels ended; `each` runs before every frame (scripted input).
int run_battle(const std::function<void(int)>& each = nullptr, int limit = 200000) {
    step_reset();
    prompt_reset();
    wait_ticks = 0;
    battle_done = 0;
    int f = 0;
    for (; f < limit && !battle_done; ++f) {
        if (each) each(f);
        step_enter();
        battle_root();
        step_leave();
        tick_callback();
    }
    return f;
}

BattleUnit unit(uint8_t soldiers, uint8_t muskets, uint8_t attack) {
    BattleUnit u{20, soldiers, muskets, attack, attack, 0, 10, 1, 0, FATE_ALIVE, 20};
    return u;
}

TEST(FieldRules, DamageFormulasOnChosenValues) {
    struct Case {
        unsigned base, r1, r2, ts, ds, dm, soldiers, attack;
    } cases[] = {
        // B = 30 nonmusk x 100 attack x 10/10: S = (0 + 3000)/1200, M = (0 + 3000)/(20*8).
        {3000, 0, 0, 20, 1200, 8, 2, 18},
        // Both rolls at the top: (99*6000/100 + 3000) = 8940.
        {3000, 99, 99, 20, 1200, 8, 7, 55},
        // Musket fire: fire 9 x (6-2) x 100 x 11/10 = 3960; r1 50, r2 10.
        {3960, 50, 10, 30, 3000, 10, 2, 15},
        // Charge: 4400 with r1 25, r2 75.
        {4400, 25, 75, 10, 900, 6, 7, 183},
        // A target without soldiers divides by one.
        {3000, 0, 0, 0, 1200, 8, 2, 375},
    };
    for (const Case& c : cases) {
        StrikeLoss l = strike_loss(c.base, c.r1, c.r2, c.ts, c.ds, c.dm);
        EXPECT_EQ(l.soldiers, c.soldiers) << c.base << " " << c.r1;
        EXPECT_EQ(l.attack, c.attack) << c.base << " " << c.r2;
    }
    BattleUnit a = unit(40, 10, 100), t = unit(20, 5, 80);
    t.exposure = 11;
    EXPECT_EQ(strike_base(a, t, CMD_ATTACK, 1), 30u * 100 * 11 / 10);
    EXPECT_EQ(strike_base(a, t, CMD_FIRE, 2), 10u * 4 * 100 * 11 / 10);   // fire = min(10, 12)
    // Never below one soldier; a unit of none keeps none; muskets follow the soldiers.
    strike_apply(t, StrikeLoss{50, 10});
    EXPECT_EQ(t.soldiers, 1);
    EXPECT_EQ(t.muskets, 1);
    EXPECT_EQ(t.attack, 70);
    BattleUnit empty = unit(0, 0, 50);
    strike_apply(empty, StrikeLoss{3, 60});
    EXPECT_EQ(empty.soldiers, 0);
    EXPECT_EQ(empty.attack, 0);
}

class FieldBattle : public ::testing::Test {
protected:
    void SetUp() override {
        battle_world(0, SHOWN_HIDDEN);
        battle_setup();
        show_clear();
    }
    void TearDown() override { forced_weather = WEATHER_NOT_FORCED; }
    // Both sides deployed in line, side 0 (attacker) at 4, side 1 at `enemy_pos`.
    void lines(uint8_t enemy_pos) {
        unit_split(0);
        unit_split(1);
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 3; ++k) battle.sides[s].units[k].lane = (uint8_t)k;
        formation_set(0, 0);
        for (int k = 0; k < 3; ++k) battle.lanes[1][k].pos = enemy_pos;
        sort_lanes();
    }
};

TEST(DeathRoll, TheUnitsAreDrawnBeforeTheHundreds) {
    for (uint32_t seed : {1u, 7u, 42u, 1551u}) {
        rand_seed_set(seed);
        int ones = rand_below(100);
        int hundreds = rand_below(10);
        rand_seed_set(seed);
        EXPECT_EQ(death_roll(), ones + hundreds * 100) << "seed " << seed;
    }
}

TEST_F(FieldBattle, EitherDeploymentGivesBothArmiesTheirThreeUnits) {
    // The defender (one general) deploys first: the attacker's two units are split as well,
    // so whoever chooses lanes next sees the enemy as it will fight. Seeds where the defender
    // shuts himself in never split.
    int deployed = 0;
    for (uint32_t seed = 0; seed < 20; ++seed) {
        SetUp();
        rand_seed_set(seed);
        const int def = battle.defender_side, att = battle.attacker_side;
        ASSERT_EQ(battle.sides[att].units[2].fate, FATE_EMPTY);
        deploy_computer(def);
        if (battle.sides[def].status != STATUS_FIGHTING) continue;
        ++deployed;
        for (int s : {def, att})
            for (int k = 0; k < 3; ++k)
                EXPECT_NE(battle.sides[s].units[k].fate, FATE_EMPTY) << "side " << s << " unit " << k;
        // The general with more soldiers (10: 30 against 11's 20) was halved.
        EXPECT_EQ(battle.sides[att].units[2].general, 10);
    }
    EXPECT_GT(deployed, 0);
}

TEST_F(FieldBattle, AComputerAttackerOfFewerThanThreeSoldiersLeavesTheField) {
    // The plans never send fewer than three soldiers; a force cut down after it was sent (its
    // own castle attacked earlier in the phase) still comes, and goes home at deployment.
    // Whole campaigns hardly ever show it.
    uint32_t counts[OUTCOME_COUNT] = {};
    outcome_counts = counts;
    for (uint16_t total : {2, 3}) {
        SetUp();
        game.player_house = 5;
        const int att = battle.attacker_side;
        battle.sides[att].total_soldiers = total;
        rand_seed_set(1);
        deploy_computer(att);
        EXPECT_EQ(battle.sides[att].status, total < 3 ? STATUS_RETREAT : STATUS_FIGHTING) << total;
    }
    outcome_counts = nullptr;
    EXPECT_EQ(counts[OUTCOME_FIELD_ATTACKER_TOO_WEAK], 1u);
}

TEST_F(FieldBattle, ATargetBeatenToExactlyZeroAttackRoutsItsSide) {
    lines(3);
    for (int extra : {1, 0}) {
        BattleUnit& t = battle.sides[1].units[0];
        battle.sides[1].status = STATUS_FIGHTING;
        BattleUnit& u = battle.sides[0].units[0];
        uint32_t seed = 1234;
        rand_seed_set(seed);
        unsigned r1 = rand_below(100), r2 = rand_below(100);
        StrikeLoss l = strike_loss(strike_base(u, t, CMD_ATTACK, 1), r1, r2, t.soldiers, 1200, 8);
        ASSERT_GT(l.attack, 0u);
        t.attack = (uint8_t)(l.attack + extra);
        rand_seed_set(seed);
        command_run(0, 0, CMD_ATTACK);
        EXPECT_EQ(t.attack, extra);
        EXPECT_EQ(battle.sides[1].status, extra ? STATUS_FIGHTING : STATUS_ROUTED);
        EXPECT_EQ(battle.lanes[0][0].acted, CMD_ATTACK + 1);
    }
}

TEST_F(FieldBattle, RainForbidsMusketFireToThePlayerAndTheComputer) {
    lines(3);
    battle.visibility = SHOWN_COMMANDED;
    for (int s = 0; s < 2; ++s)
        for (BattleUnit& u : battle.sides[s].units) u.muskets = u.soldiers;   // muskets only
    battle.weather = WEATHER_FINE;
    EXPECT_TRUE(lane_bar_allows(0, CMD_FIRE));
    battle.weather = WEATHER_RAIN;
    EXPECT_FALSE(lane_bar_allows(0, CMD_FIRE));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NE(computer_lane_command(0, k, false), CMD_FIRE);
        EXPECT_NE(computer_lane_command(1, k, true), CMD_FIRE);
    }
    battle.weather = WEATHER_FINE;
    EXPECT_EQ(computer_lane_command(0, 0, false), CMD_FIRE);
}

TEST_F(FieldBattle, FogHidesDistantUnitsAndForbidsDetachments) {
    // Two reserves beside the three lane units.
    for (uint16_t g : {22, 23, 24, 25}) fixture_general(g, 1, 2, 30);
    battle_setup();
    lines(1);
    battle.lanes[1][1].pos = 3;   // lane 1 next to side 0
    battle.weather = WEATHER_FOG;
    EXPECT_TRUE(unit_row_fogged(1, 0));
    EXPECT_FALSE(unit_row_fogged(1, 1));
    EXPECT_TRUE(lane_piece_fogged(1, 0, false));
    EXPECT_FALSE(lane_piece_fogged(1, 1, false));
    detachment_ai(1);
    EXPECT_FALSE(has_detachment(1));
    battle.weather = WEATHER_FINE;
    detachment_ai(1);
    ASSERT_TRUE(has_detachment(1));
    EXPECT_EQ(battle.lanes[1][LANE_DETACHMENT].pos, 0);
    battle.weather = WEATHER_FOG;
    EXPECT_TRUE(lane_piece_fogged(1, LANE_DETACHMENT, false));
    EXPECT_FALSE(lane_piece_fogged(1, LANE_DETACHMENT, true));
    EXPECT_TRUE(unit_row_fogged(1, 3));
}

TEST_F(FieldBattle, ASpentComputerDetachmentRestsByItsLastHeading) {
    // The detachment struck and walked home: it keeps lane 3 while the entry no longer names
    // it. Its last heading home (0) rests it as a lane that did nothing; heading out (2) not.
    lines(1);
    battle.weather = WEATHER_FINE;
    for (uint8_t heading : {0, 2}) {
        LaneSlot& d = battle.lanes[1][LANE_DETACHMENT];
        BattleUnit& u = battle.sides[1].units[3];
        u = battle.sides[1].units[0];
        u.lane = LANE_DETACHMENT;
        u.attack = 40;
        u.attack_start = 200;
        d.unit = NO_UNIT;
        d.pos = NO_UNIT;
        d.acted = heading;
        round_recover();
        if (heading == 0) {
            EXPECT_GE(u.attack, 51);
            EXPECT_LE(u.attack, 60);
        } else {
            EXPECT_EQ(u.attack, 40);
        }
    }
}

TEST_F(FieldBattle, RestingRecoversAttackNoFurtherThanItsStart) {
    lines(1);
    struct Case {
        uint8_t attack, start, acted;
        int low, high;
    } cases[] = {{240, 240, 0, 240, 240}, {230, 240, 0, 240, 240}, {100, 240, 0, 111, 120},
                 {100, 240, 5, 101, 110}, {100, 240, 2, 100, 100}, {0, 240, 0, 0, 0}};
    for (const Case& c : cases) {
        BattleUnit& u = battle.sides[0].units[0];
        u.attack = c.attack;
        u.attack_start = c.start;
        battle.lanes[0][0].acted = c.acted;
        round_recover();
        EXPECT_GE(u.attack, c.low) << (int)c.attack << " acted " << (int)c.acted;
        EXPECT_LE(u.attack, c.high) << (int)c.attack << " acted " << (int)c.acted;
    }
}

TEST_F(FieldBattle, RoundTwentySendsTheAttackerHomeInAFewHiddenFrames) {
    // Muskets only, in the rain: nobody can hurt anybody, so only the round limit ends it.
    for (uint16_t g : {10, 11, 20}) busyo[g].muskets = busyo[g].soldiers;
    forced_weather = WEATHER_RAIN;
    battle_setup();
    int frames = run_battle();
    EXPECT_LE(frames, 10);
    EXPECT_EQ(battle.round, 21);
    EXPECT_EQ(battle.sides[battle.attacker_side].status, STATUS_RETREAT);
    EXPECT_EQ(battle.sides[battle.defender_side].status, STATUS_FIGHTING);
}

TEST(HiddenBattle, EveryOutcomeIsConsistentAndEndsInAFewFrames) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        battle_world(0, SHOWN_HIDDEN);
        busyo[20].muskets = 10;
        busyo[10].muskets = 8;
        daimyo[0].gold = seed % 2 ? 1000 : 0;
        rand_seed_set(seed);
        battle_setup();
        uint8_t start[2][BATTLE_UNITS];
        for (int s = 0; s < 2; ++s)
            for (int u = 0; u < BATTLE_UNITS; ++u) start[s][u] = battle.sides[s].units[u].soldiers;
        int frames = run_battle();
        EXPECT_LE(frames, 12) << "seed " << seed;
        const BattleSide& a = battle.sides[battle.attacker_side];
        const BattleSide& d = battle.sides[battle.defender_side];
        // One side has the outcome: the castle fell or surrendered, or the attacker is done.
        bool fell = d.status == STATUS_CASTLE, failed = a.status != STATUS_FIGHTING;
        EXPECT_TRUE(fell != failed || (d.status == STATUS_RETREAT)) << "seed " << seed;
        if (fell) {
            EXPECT_EQ(a.status, STATUS_FIGHTING) << "seed " << seed;
        }
        EXPECT_LE(a.status, STATUS_RETREAT);
        EXPECT_LE(d.status, STATUS_RETREAT);
        for (int s = 0; s < 2; ++s)
            for (int u = 0; u < BATTLE_UNITS; ++u) {
                const BattleUnit& x = battle.sides[s].units[u];
                EXPECT_LE(x.muskets, x.soldiers);
                EXPECT_LE(x.soldiers, 50);
                if (x.fate == FATE_EMPTY) {
                    EXPECT_EQ(x.soldiers, 0);
                }
                if (x.fate == FATE_KILLED) {
                    EXPECT_EQ(x.busyo, NO_BUSYO);
                }
            }
        // Merged back: each general at most once per side, with no more than he brought.
        for (int s = 0; s < 2; ++s) {
            unsigned now = 0, then = 0;
            for (int u = 0; u < BATTLE_UNITS; ++u) {
                now += battle.sides[s].units[u].soldiers;
                then += start[s][u];
            }
            EXPECT_LE(now, then) << "seed " << seed;
        }
        EXPECT_LE(battle.endurance, siro[2].level);
    }
}

// ---- The siege ---------------------------------------------------------------------------

class Siege : public ::testing::Test {
protected:
    void SetUp() override {
        battle_world(0, SHOWN_HIDDEN);
        battle_setup();
        show_clear();
        siege_prepare();
        battle.round = 1;
    }
};

TEST_F(Siege, ACastleOfLevelFiveHoldsThirtySoldiers) {
    siro[2].level = 5;
    battle.endurance = 5;
    BattleSide& d = battle.sides[battle.defender_side];
    d.units[0].soldiers = 30;
    d.units[0].muskets = 30;
    d.units[1] = d.units[0];
    d.units[1].soldiers = 20;
    d.units[1].muskets = 2;
    d.units[2] = d.units[0];
    d.units[2].soldiers = 1;
    garrison_cap();
    EXPECT_EQ(d.total_soldiers, 30);
    EXPECT_EQ(d.units[0].soldiers + d.units[1].soldiers + d.units[2].soldiers, 30);
    EXPECT_EQ(d.units[2].soldiers, 1);
    EXPECT_EQ(d.units[0].soldiers, 19);   // one each in turn, unit 0 first
    EXPECT_EQ(d.units[1].soldiers, 10);
    EXPECT_LE(d.units[0].muskets, d.units[0].soldiers);
}

// A siege strength above what a unit's attack holds stays the strongest there is: a great
// general must not storm with nothing.
TEST_F(Siege, ASiegeStrengthBeyondItsByteIsHeldAtTheTop) {
    BattleSide& a = battle.sides[battle.attacker_side];
    struct Case { unsigned morale, military, attack; };
    const Case cases[] = {{60, 60, 180}, {75, 90, 255}, {95, 90, 255}, {100, 100, 255}};
    for (const Case& c : cases) {
        daimyo[a.units[0].house].morale = (uint8_t)c.morale;
        busyo[a.units[0].busyo].military = (uint8_t)c.military;
        a.best_military = (uint8_t)c.military;
        siege_prepare();
        EXPECT_EQ(a.units[0].attack, c.attack) << c.morale << " " << c.military;
    }
}

TEST_F(Siege, EncirclementCostsAndAdminZeroIsDefined) {
    battle.sides[battle.attacker_side].total_soldiers = 50;
    EXPECT_EQ(encircle_cost(), 50u * 5 / (50 * 2) + 1);
    busyo[10].admin = busyo[11].admin = 0;
    EXPECT_EQ(encircle_cost(), 50u * 5 / 2 + 1);
}

TEST_F(Siege, NoSurrenderIsInViewInRoundThree) {
    BattleSide& d = battle.sides[battle.defender_side];
    d.units[0].soldiers = 1;
    busyo[20].rank = RANK_VASSAL;
    unsigned atk2, def2;
    uint16_t g;
    battle.round = 2;
    EXPECT_TRUE(surrender_in_view(&atk2, &def2, &g));
    battle.round = 3;
    EXPECT_FALSE(surrender_in_view(&atk2, &def2, &g));
    // A head of a house never gives up his castle.
    battle.round = 2;
    busyo[20].rank = RANK_FAMILY;
    EXPECT_FALSE(surrender_in_view(&atk2, &def2, &g));
}

TEST_F(Siege, TheSurrenderRollAtRatiosThreeEightAndThirteen) {
    // A garrison with no unit able to fight; DEF2 is the bonus term (5 + 20) x (2 x 4 + 8) = 400.
    BattleSide& d = battle.sides[battle.defender_side];
    BattleSide& a = battle.sides[battle.attacker_side];
    for (BattleUnit& u : d.units) u.attack = 0;
    busyo[20].military = 5;
    busyo[20].rank = RANK_VASSAL;
    daimyo[1].morale = 20;
    for (BattleUnit& u : a.units) u.attack = 0;
    a.units[0].soldiers = 50;
    a.units[0].muskets = 0;
    struct Case {
        uint8_t attack;   // ATK2 = 50 x attack
        unsigned ratio;
        int low, high;    // surrenders out of 1000
    } cases[] = {{24, 3, 1000, 1000}, {64, 8, 430, 570}, {104, 13, 0, 0}, {144, 18, 0, 0}};
    rand_seed_set(77);
    for (const Case& c : cases) {
        a.units[0].attack = c.attack;
        unsigned atk2, def2;
        uint16_t g;
        ASSERT_TRUE(surrender_in_view(&atk2, &def2, &g)) << c.ratio;
        ASSERT_EQ(def2, 400u);
        ASSERT_EQ(atk2, c.ratio * def2);
        EXPECT_EQ(g, NO_BUSYO);
        int surrendered = 0;
        for (int i = 0; i < 1000; ++i) {
            d.status = STATUS_FIGHTING;
            surrender_check();
            surrendered += d.status == STATUS_CASTLE;
        }
        EXPECT_GE(surrendered, c.low) << "ratio " << c.ratio;
        EXPECT_LE(surrendered, c.high) << "ratio " << c.ratio;
    }
    // Below three times the defence nothing is even told.
    a.units[0].attack = 23;
    unsigned atk2, def2;
    uint16_t g;
    EXPECT_FALSE(surrender_in_view(&atk2, &def2, &g));
}

TEST_F(Siege, AnAbandonedCastleIsDefendedByItsBonusTermAlone) {
    BattleSide& d = battle.sides[battle.defender_side];
    for (BattleUnit& u : d.units) u.busyo = NO_BUSYO;
    siege_prepare();
    BattleSide& a = battle.sides[battle.attacker_side];
    // DEF = (no general: 0 + morale 60) x level 2 x 3 = 360, nothing from the units.
    unsigned atk = 0, before = 0;
    for (const BattleUnit& u : a.units) {
        unsigned fire = std::min<unsigned>(u.muskets, u.soldiers * 3 / 10);
        atk += (fire * 3 + u.soldiers - u.muskets) * u.attack;
        before += u.soldiers;
    }
    for (uint32_t seed : {5u, 6u, 7u}) {
        rand_seed_set(seed);
        uint8_t e0 = battle.endurance;
        unsigned x = (unsigned)(rand_below(e0 + 50) + 50) * atk / (360u * 25);
        unsigned k = (unsigned)(rand_below(20) + 10) * 360u / 8000;
        rand_seed_set(seed);
        battle.endurance = e0;
        battle.sides[battle.defender_side].status = STATUS_FIGHTING;
        unsigned had = 0;
        for (const BattleUnit& u : a.units) had += u.soldiers;
        siege_order_run(SIEGE_ASSAULT);
        unsigned now = 0;
        for (const BattleUnit& u : a.units) now += u.soldiers;
        EXPECT_EQ(now, had - k) << seed;
        EXPECT_EQ(battle.endurance, x >= e0 ? 0u : e0 - x) << seed;
        battle.endurance = e0;
    }
    EXPECT_LE(before, 50u);
}

TEST_F(Siege, AComputerWithoutGoldStormsThenGivesUp) {
    daimyo[0].gold = 0;
    battle.round = 1;
    EXPECT_EQ(siege_computer_order(), SIEGE_ASSAULT);
    battle.round = 2;
    EXPECT_EQ(siege_computer_order(), SIEGE_GIVE_UP);
    daimyo[0].gold = 60000;
    EXPECT_EQ(siege_computer_order(), SIEGE_ENCIRCLE);
}

}  // namespace test_field_battle
