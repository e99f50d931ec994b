// The season's battles on small fixture worlds: the recheck that sends weak attackers home,
// the castle damage, flight, surrender and capture in the aftermath, a called-off attack that
// is never announced, and a sound world after every battle.
#include "battle/forces.h"
#include "battle/kassen.h"
#include "campaign/autoplay.h"
#include "platform/frame.h"
#include "runtime/harness.h"
#include "runtime/random.h"
#include "runtime/step.h"
#include "tests/runtime/level_runner.h"
#include "tests/world/fixture.h"
#include "thinking/independents.h"
#include "world/bookkeeping.h"
#include "world/busyo_drop.h"
#include "world/dev_report.h"
#include "world/invariants.h"
#include "world/queries.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace test_kassen {

void expect_world_sound(const char* where) {
    char report[1024];
    EXPECT_EQ(world_check(report, sizeof report), 0) << where << ": " << report;
}

// Runs a step level to its end as the frame loop would; answers what --log printed.
std::string run(const std::function<void()>& level) {
    harness.log = true;
    testing::internal::CaptureStdout();
    int frames = level_runner::run(level);
    harness.log = false;
    EXPECT_GT(frames, 0);
    return testing::internal::GetCapturedStdout();
}

uint8_t march(uint16_t g, uint16_t to) {
    uint8_t h = house_of_general(g);
    uint8_t slot = member_slot_of(h, g);
    EXPECT_TRUE(unit_move(busyo[g].siro, to, h, slot, MOVE_TO_ATTACKERS));
    busyo[g].order = 1;
    busyo[g].dest = to;
    return slot;
}

class Kassen : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_world();
        game.player_house = 5;  // a bystander: every battle hidden
        game.sound_on = 0;
        auto_play = false;
        forced_weather = WEATHER_NOT_FORCED;
        world_report_clear();
        std::memset(&battle, 0, sizeof battle);
        // House 1's castle 2 (general 20, head) is linked to its castle 6 and to house 0's 3.
        fixture_link(2, 6);
        fixture_link(2, 3);
    }
    // The battle at castle 2 set up as the driver does, with the result written in.
    void fought(uint8_t defender_status, uint8_t attacker_status, uint8_t endurance) {
        battle.castle = 2;
        battle.endurance = siro[2].level;
        battle.visibility = SHOWN_HIDDEN;
        battle_setup();
        battle.sides[battle.defender_side].status = defender_status;
        battle.sides[battle.attacker_side].status = attacker_status;
        battle.endurance = endurance;
    }
};

TEST_F(Kassen, RecheckSendsWeakAttackersHome) {
    busyo[20].soldiers = 20;
    busyo[10].soldiers = 40;
    busyo[11].soldiers = 5;  // below (400 - 1) / 40 + 1 = 10
    march(10, 2);
    march(11, 2);
    EXPECT_FALSE(attack_recheck(2));
    EXPECT_EQ(siro[2].attackers[0].slot, member_slot_of(0, 10));
    EXPECT_EQ(siro[2].attackers[1].slot, NO_SLOT);
    EXPECT_EQ(busyo[11].siro, 0);
    EXPECT_EQ(busyo[11].order, 0);
    EXPECT_EQ(busyo[11].dest, NO_SIRO);
    EXPECT_EQ(busyo[10].order, 1);
    expect_world_sound("after the recheck");
}

TEST_F(Kassen, RecheckCallsOffAnAttackTooWeakAsAWhole) {
    busyo[20].soldiers = 30;
    busyo[10].soldiers = 10;
    busyo[11].soldiers = 9;  // 19 < 30 * 2 / 3
    march(10, 2);
    march(11, 2);
    EXPECT_TRUE(attack_recheck(2));
    EXPECT_EQ(siro[2].attackers[0].slot, NO_SLOT);
    EXPECT_EQ(busyo[10].siro, 0);
    EXPECT_EQ(busyo[11].siro, 0);
    EXPECT_EQ(busyo[10].order, 0);
    expect_world_sound("after the recheck");
}

TEST_F(Kassen, AnAttackCalledOffIsNeverAnnounced) {
    busyo[20].soldiers = 40;
    busyo[13].soldiers = 3;
    busyo[13].order = 1;
    busyo[13].dest = 2;
    game.house_order[0] = 0;
    std::string out = run(kassen_phase);
    EXPECT_EQ(out.find("攻め込みました"), std::string::npos) << out;
    EXPECT_EQ(busyo[13].siro, 3);
    EXPECT_EQ(busyo[13].order, 0);
    EXPECT_EQ(siro[2].owner, 1);
    expect_world_sound("after the phase");
}

TEST_F(Kassen, CastleDamage) {
    struct Case {
        uint8_t level, endurance, defender_status, attacker_status, after;
    } cases[] = {
        {7, 0, STATUS_CASTLE, STATUS_FIGHTING, 4},   // fell at 7
        {10, 4, STATUS_FIGHTING, STATUS_CASTLE, 7},  // held at 10 after 4
        {5, 5, STATUS_FIGHTING, STATUS_CASTLE, 5},   // never touched
    };
    for (const Case& c : cases) {
        SetUp();
        siro[2].level = c.level;
        march(10, 2);
        fought(c.defender_status, c.attacker_status, c.endurance);
        run(battle_aftermath);
        EXPECT_EQ(siro[2].level, c.after) << "level " << (int)c.level << " endurance " << (int)c.endurance;
        expect_world_sound("after the aftermath");
    }
}

TEST_F(Kassen, AFallenCastlesHeadFleesOrDies) {
    int fled = 0, died = 0;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        SetUp();
        busyo[20].soldiers = 12;
        march(10, 2);
        fought(STATUS_CASTLE, STATUS_FIGHTING, 0);
        rand_seed_set(seed);
        std::string out = run(battle_aftermath);
        EXPECT_EQ(siro[2].owner, 0);
        EXPECT_EQ(busyo[10].siro, 2);
        if (daimyo[1].members[0] == 20) {
            // Fled to his house's castle 6 with a single soldier.
            EXPECT_EQ(busyo[20].siro, 6);
            EXPECT_EQ(busyo[20].soldiers, 1);
            ++fled;
        } else {
            EXPECT_EQ(busyo[20].siro, NO_SIRO);
            EXPECT_EQ(busyo[20].appear_year, APPEAR_NEVER);
            ++died;
        }
        expect_world_sound("after the fall");
    }
    EXPECT_GT(fled, 0);
    EXPECT_GT(died, 0);
}

TEST_F(Kassen, AFallenCastlesVassalSurrendersOrDies) {
    int captured = 0, died = 0;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        SetUp();
        // Castle 2 held by a vassal of house 1 without a refuge: no flight possible.
        for (auto& r : siro[2].route) r = NO_SIRO;
        fixture_general(22, 1, 2, 15);
        busyo[22].loyalty = 0;
        busyo[20].siro = 6;  // the head elsewhere
        siro[2].garrison[0] = MemberRef{1, member_slot_of(1, 22)};
        for (int i = 1; i < GARRISON_SIZE; ++i) siro[2].garrison[i] = MemberRef{NO_HOUSE, NO_SLOT};
        siro[6].garrison[1] = MemberRef{1, member_slot_of(1, 20)};
        garrison_sort(6);
        expect_world_sound("the vassal's castle");
        march(10, 2);
        fought(STATUS_CASTLE, STATUS_FIGHTING, 0);
        rand_seed_set(seed);
        run(battle_aftermath);
        EXPECT_EQ(siro[2].owner, 0);
        if (busyo[22].siro == 2) {
            EXPECT_NE(member_slot_of(0, 22), NO_SLOT);
            EXPECT_EQ(member_slot_of(1, 22), NO_SLOT);
            ++captured;
        } else {
            EXPECT_EQ(busyo[22].siro, NO_SIRO);
            ++died;
        }
        expect_world_sound("after the surrender");
    }
    EXPECT_GT(captured, 0);
    EXPECT_GT(died, 0);
}

TEST_F(Kassen, AVassalWhoYieldedInTheSiegeStillMakesHisLoyaltyRoll) {
    // His surrender stands whatever the roll; the roll is drawn all the same, so the loyalty
    // he is given on joining comes from the draw after it.
    for (uint32_t seed : {2u, 9u, 31u}) {
        SetUp();
        for (auto& r : siro[2].route) r = NO_SIRO;
        fixture_general(22, 1, 2, 15);
        busyo[22].loyalty = 5;
        busyo[20].siro = 6;
        siro[2].garrison[0] = MemberRef{1, member_slot_of(1, 22)};
        for (int i = 1; i < GARRISON_SIZE; ++i) siro[2].garrison[i] = MemberRef{NO_HOUSE, NO_SLOT};
        siro[6].garrison[1] = MemberRef{1, member_slot_of(1, 20)};
        garrison_sort(6);
        march(10, 2);
        fought(STATUS_CASTLE, STATUS_FIGHTING, 0);
        battle.sides[battle.defender_side].units[0].fate = FATE_SURRENDERED;
        rand_seed_set(seed);
        rand_below(20);
        unsigned expected = rand_below(5) + 4;
        rand_seed_set(seed);
        run(battle_aftermath);
        ASSERT_NE(member_slot_of(0, 22), NO_SLOT) << "seed " << seed;
        EXPECT_EQ(busyo[22].loyalty, expected) << "seed " << seed;
        expect_world_sound("after the surrender");
    }
}

TEST_F(Kassen, AnIndependentOrderThatCannotMarchStandsOnTheLeader) {
    // Leader 32 (castle 7, a single province) is ordered against house 1's castle 6, whose
    // attackers list is full: he cannot march, and his order is left for his next operation.
    kuni[3].joint_op = 0;
    fixture_link(6, 7);
    uint8_t s = NO_SLOT;
    for (int i = 0; i < DOKU_COUNT; ++i)
        if (doku[i] == 32) s = (uint8_t)i;
    ASSERT_NE(s, NO_SLOT);
    busyo[32].soldiers = 30;
    busyo[32].order = 1;
    busyo[32].dest = 6;
    for (int i = 0; i < GARRISON_SIZE; ++i) siro[6].attackers[i] = MemberRef{0, (uint8_t)(200 + i)};
    EXPECT_EQ(independent_attack(s), NO_SIRO);
    EXPECT_EQ(busyo[32].order, 1);
    EXPECT_EQ(busyo[32].dest, 6);
    // Cut off by snow, the order is dropped.
    kuni[3].event = EVENT_CUT_OFF;
    EXPECT_EQ(independent_attack(s), NO_SIRO);
    EXPECT_EQ(busyo[32].order, 0);
    EXPECT_EQ(busyo[32].dest, NO_SIRO);
}

TEST_F(Kassen, AnAbandonedCastleIsTakenAndItsGarrisonFindsRefuge) {
    march(10, 2);
    fought(STATUS_RETREAT, STATUS_FIGHTING, 2);
    run(battle_aftermath);
    EXPECT_EQ(siro[2].owner, 0);
    EXPECT_EQ(busyo[20].siro, 6);
    EXPECT_EQ(busyo[10].siro, 2);
    expect_world_sound("after the abandonment");
}

TEST_F(Kassen, AFailedAttackGoesHome) {
    march(10, 2);
    march(11, 2);
    fought(STATUS_FIGHTING, STATUS_CASTLE, 1);
    run(battle_aftermath);
    EXPECT_EQ(siro[2].owner, 1);
    EXPECT_EQ(busyo[10].siro, 0);
    EXPECT_EQ(busyo[11].siro, 0);
    EXPECT_EQ(siro[2].attackers[0].slot, NO_SLOT);
    expect_world_sound("after the failed attack");
}

TEST_F(Kassen, AHouseThatLosesItsLastCastleAndGeneralLeavesTheGame) {
    // House 1 down to its head in castle 2, with nowhere to go.
    busyo_remove(1, member_slot_of(1, 21), 6);
    for (auto& r : siro[2].route) r = NO_SIRO;
    busyo[20].soldiers = 1;
    busyo[10].soldiers = 50;
    march(10, 2);
    rand_seed_set(5);
    std::string out = run([] { battle_run(2); });
    EXPECT_NE(out.find("攻め込みました"), std::string::npos);
    EXPECT_EQ(siro[2].owner, 0);
    EXPECT_EQ(member_count(1), 0);
    EXPECT_EQ(daimyo[1].head, NO_BUSYO);
    EXPECT_EQ(daimyo[0].allies[0], NO_HOUSE);
    expect_world_sound("after the last battle of house 1");
}

// Seasons of independents and battles on the fixture world with a joint province of
// independents next to the houses: every battle leaves a sound world.
TEST_F(Kassen, TheWorldStaysSoundSeasonAfterSeason) {
    fixture_kuni(5, "試国", 20, 25);
    for (int c = 20; c <= 25; ++c) fixture_castle(c, 5, 1, c < 23 ? INDEPENDENT : 1);
    for (uint16_t g = 200; g < 206; ++g) fixture_general(g, g < 203 ? INDEPENDENT : 1, (uint16_t)(20 + g - 200), 10);
    fixture_link(20, 21);
    fixture_link(21, 23);
    fixture_link(22, 24);
    fixture_link(20, 25);
    fixture_link(4, 2);
    fixture_link(4, 3);
    fixture_link(7, 6);
    for (auto& k : kuni) k.koku = k.koku_max = 400;
    int battles = 0;
    for (int season = 0; season < 40; ++season) {
        rand_seed_set(1000 + season);
        run(independent_phase);
        // A house attack too, from house 0's castle 3 against house 1's castle 2.
        for (int s = 0; s < MEMBER_USED; ++s) {
            uint16_t g = daimyo[0].members[s];
            if (g < BUSYO_COUNT && busyo[g].siro == 3 && siro[2].owner != 0) {
                busyo[g].soldiers = 30;
                busyo[g].order = 1;
                busyo[g].dest = 2;
            }
        }
        int before = battles_fought;
        std::string out = run(kassen_phase);
        battles += battles_fought - before;
        expect_world_sound(("season " + std::to_string(season)).c_str());
        EXPECT_STREQ(world_report_last(), "") << "season " << season;
    }
    EXPECT_GT(battles, 5);
}

}  // namespace test_kassen
