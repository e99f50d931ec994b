// The independents' decisions on small fixture worlds: the value of a target, targets never
// attacked, joint forces too weak to march, joint operations that never share a target, the
// staging that keeps every unit listed once, and the joint marks of the provinces.
#include "runtime/random.h"
#include "tests/runtime/level_runner.h"
#include "tests/world/fixture.h"
#include "thinking/independents.h"
#include "world/bookkeeping.h"
#include "world/dev_report.h"
#include "world/invariants.h"
#include "world/queries.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_independents {

uint8_t slot_of(uint16_t g) {
    for (int s = 0; s < DOKU_COUNT; ++s)
        if (doku[s] == g) return (uint8_t)s;
    return NO_SLOT;
}

void expect_world_sound() {
    char report[512];
    EXPECT_EQ(world_check(report, sizeof report), 0) << report;
}

// Province 5 (castles 20..29), joint; independent castles and house castles as each test
// places them.
class Independents : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_world();
        fixture_kuni(5, "試国", 20, 29);
        for (int c = 20; c <= 29; ++c) fixture_castle(c, 5, 1, INDEPENDENT);
        for (auto& c : joint_claimed) c = 0;
        world_report_clear();
    }
    // A leader of `soldiers` with the joint candidate order.
    uint16_t joint_leader(uint16_t g, uint16_t castle, uint8_t soldiers) {
        fixture_general(g, INDEPENDENT, castle, soldiers);
        busyo[g].order = 2;
        return g;
    }
};

TEST_F(Independents, TheWorkedExampleIsWorthSixtyFive) {
    EXPECT_EQ(target_value(30, 20, 3), 65);
    // Through the search: the leader's neighbour in his province is valued, and the value
    // stands as the best.
    fixture_castle(20, 5, 1, INDEPENDENT);
    fixture_castle(21, 5, 3, 1);
    fixture_general(100, INDEPENDENT, 20, 30);
    fixture_general(101, 1, 21, 20);
    fixture_link(20, 21);
    uint8_t s = slot_of(100);
    for (int c = 0; c < SIRO_COUNT; ++c) siro[c].ai_mark = siro[c].kuni == 5 ? 0 : 1;
    best_value = 0;
    busyo[100].dest = NO_SIRO;
    normal_search(s, 20);
    EXPECT_EQ(best_value, 65);
    EXPECT_EQ(busyo[100].dest, 21);
}

TEST_F(Independents, ValuesAtTheEdges) {
    struct Case {
        unsigned soldiers, defenders, level, value;
    } cases[] = {
        {10, 20, 0, 0},     // not more than half: never attacked
        {10, 21, 5, 0},
        {11, 20, 0, 5},     // 1100 / 20 = 55, minus 50
        {5, 0, 0, 450},     // an empty castle of level 0: divisor taken as 1
        {0, 0, 0, 0},       // nobody to attack with
        {50, 0, 10, 200},   // 5000 / 20 = 250
    };
    for (const Case& c : cases)
        EXPECT_EQ(target_value(c.soldiers, c.defenders, c.level), c.value)
            << c.soldiers << " vs " << c.defenders << " at level " << c.level;
}

TEST_F(Independents, ADefenderOfMoreThanTwiceTheStrengthIsNeverAttacked) {
    for (uint32_t seed = 0; seed < 200; ++seed) {
        SetUp();
        fixture_castle(21, 5, 0, 1);
        fixture_general(100, INDEPENDENT, 20, 20);
        fixture_general(101, 1, 21, 41);
        fixture_link(20, 21);
        rand_seed_set(seed);
        normal_operation(slot_of(100));
        ASSERT_EQ(busyo[100].order, 0) << "seed " << seed;
        ASSERT_EQ(busyo[100].dest, NO_SIRO);
        EXPECT_EQ(best_value, 0);
    }
}

TEST_F(Independents, ANormalAttackStagesInTheLeadersOwnCastle) {
    fixture_castle(21, 5, 1, 1);
    fixture_general(100, INDEPENDENT, 20, 40);
    fixture_general(101, 1, 21, 2);
    fixture_link(20, 21);
    rand_seed_set(7);
    normal_operation(slot_of(100));  // value 4000/4 - 50: certain
    EXPECT_EQ(busyo[100].order, 1);
    EXPECT_EQ(busyo[100].dest, 21);
    EXPECT_EQ(busyo[100].siro, 20);
    EXPECT_STREQ(world_report_last(), "");
    expect_world_sound();
}

TEST_F(Independents, JointForcesBelowThreeSoldiersNeverAttack) {
    fixture_castle(22, 5, 0, 1);  // empty, level 0: the best target there is
    joint_leader(100, 20, 1);
    joint_leader(101, 21, 1);
    fixture_link(20, 21);
    fixture_link(21, 22);
    for (uint32_t seed = 0; seed < 100; ++seed) {
        busyo[100].order = busyo[101].order = 2;
        busyo[100].dest = busyo[101].dest = NO_SIRO;
        rand_seed_set(seed);
        joint_operation(100);
        ASSERT_EQ(joint_count, 2);
        EXPECT_EQ(best_value, 0);
        EXPECT_EQ(busyo[100].order, 0) << "seed " << seed;
        EXPECT_EQ(busyo[101].order, 0);
        EXPECT_EQ(busyo[100].dest, NO_SIRO);
        EXPECT_EQ(busyo[101].dest, NO_SIRO);
    }
    // With three soldiers the same force marches.
    busyo[101].soldiers = 2;
    busyo[100].order = busyo[101].order = 2;
    joint_operation(100);
    EXPECT_EQ(busyo[100].order, 1);
    EXPECT_EQ(busyo[101].dest, 22);
    expect_world_sound();
}

TEST_F(Independents, TwoJointOperationsNeverShareATarget) {
    // Two separate forces, each next to both house castles.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        SetUp();
        fixture_castle(24, 5, 1, 1);
        fixture_castle(25, 5, 1, 1);
        joint_leader(100, 20, 30);
        joint_leader(101, 21, 30);
        for (uint16_t a : {20, 21})
            for (uint16_t t : {24, 25}) fixture_link(a, t);
        rand_seed_set(seed);
        joint_operation(100);
        joint_operation(101);
        ASSERT_EQ(busyo[100].order, 1);
        ASSERT_EQ(busyo[101].order, 1);
        EXPECT_NE(busyo[100].dest, busyo[101].dest) << "seed " << seed;
        expect_world_sound();
    }
}

TEST_F(Independents, AStagingCastleFullOfOthersKeepsTheUnitWhereItIs) {
    // Leader q holds castle 20 with five leaders whose own operations were called off (order
    // 0): the castle is full. p in castle 21 joins him. The target 24 lies next to both; 20
    // comes first on its routes, but p cannot get in and must not be lost on the way.
    fixture_castle(24, 5, 1, 1);
    joint_leader(110, 20, 20);
    for (uint16_t g = 111; g <= 115; ++g) {
        fixture_general(g, INDEPENDENT, 20, 1);
        busyo[g].order = 0;
    }
    joint_leader(120, 21, 20);
    fixture_link(20, 21);
    fixture_link(24, 20);
    fixture_link(24, 21);
    rand_seed_set(3);
    joint_operation(110);
    ASSERT_EQ(joint_count, 2);
    EXPECT_EQ(busyo[110].order, 1);
    EXPECT_EQ(busyo[120].order, 1);
    EXPECT_EQ(busyo[120].dest, 24);
    EXPECT_EQ(busyo[120].siro, 21);
    EXPECT_TRUE(slot_in_garrison(21, slot_of(120)));
    EXPECT_EQ(joint_claimed[24], 1);
    expect_world_sound();
}

TEST_F(Independents, ProvincesBecomeJointAndStaySo) {
    // Province 5: all independent (share 0) -> joint. Province 1 (南近江): houses hold
    // castles 2 and 3 (weight 4 + 4) of 2, 3, 4 (weight 12): 66% -> joint. Province 3
    // (越前): castle 6 (level 2, weight 4) of 4 + 3: 57% -> joint. A province held 1..49%
    // stays single.
    fixture_kuni(6, "混国", 30, 32);
    fixture_castle(30, 6, 1, 1);
    fixture_castle(31, 6, 5, INDEPENDENT);
    fixture_castle(32, 6, 5, INDEPENDENT);
    for (auto& k : kuni) k.joint_op = 0;
    joint_op_mark();
    EXPECT_EQ(kuni[5].joint_op, 1);
    EXPECT_EQ(kuni[1].joint_op, 1);
    EXPECT_EQ(kuni[6].joint_op, 0);
    // The houses leave: still joint.
    siro[2].owner = siro[3].owner = INDEPENDENT;
    joint_op_mark();
    EXPECT_EQ(kuni[1].joint_op, 1);
}

TEST_F(Independents, RecruitingAndBuildingStayWithinTheirLimits) {
    uint16_t g = 100;
    fixture_general(g, INDEPENDENT, 20, 0);
    kuni[5].koku = 120;  // limit 3
    for (int i = 0; i < 20; ++i) doku_recruit(slot_of(g));
    EXPECT_GE(busyo[g].soldiers, 3);
    EXPECT_LE(busyo[g].soldiers, 5);
    siro[20].level = 9;
    doku_build(slot_of(g));
    doku_build(slot_of(g));
    EXPECT_EQ(siro[20].level, 10);
}

// The whole phase through the step machine. Leaders 100 (castle 20) and 101 (castle 21) of
// province 5; house castle 22 (10 soldiers) lies next to 21 only. Pooled, their 60 soldiers
// give the house castle a value far above 100, so a joint force always marches.
class IndependentPhase : public Independents {
protected:
    void SetUp() override {
        Independents::SetUp();
        fixture_castle(22, 5, 1, 1);
        fixture_general(200, 1, 22, 10);
        daimyo[1].head = 200;
        fixture_general(100, INDEPENDENT, 20, 30);
        fixture_general(101, INDEPENDENT, 21, 30);
        fixture_link(20, 21);
        fixture_link(21, 22);
        // Stale orders from an earlier season: the phase decides afresh.
        for (uint16_t g : {100, 101}) busyo[g].order = 1, busyo[g].dest = 20;
    }
    void phase(uint32_t seed) {
        rand_seed_set(seed);
        ASSERT_GT(level_runner::run(independent_phase), 0);
    }
};

TEST_F(IndependentPhase, AJointProvincePoolsItsLeadersAgainstTheHouseCastle) {
    for (uint32_t seed = 0; seed < 20; ++seed) {
        SetUp();
        kuni[5].joint_op = 1;
        phase(seed);
        for (uint16_t g : {100, 101}) {
            EXPECT_EQ(busyo[g].order, 1) << "general " << g << " seed " << seed;
            EXPECT_EQ(busyo[g].dest, 22) << "general " << g << " seed " << seed;
            // Both stand in the castle next to the target, ready to march.
            EXPECT_EQ(busyo[g].siro, 21) << "general " << g << " seed " << seed;
        }
        expect_world_sound();
    }
}

TEST_F(IndependentPhase, AJointLeaderCutOffBySnowStaysHome) {
    kuni[5].joint_op = 1;
    kuni[5].event = EVENT_CUT_OFF;
    phase(3);
    for (uint16_t g : {100, 101}) {
        EXPECT_EQ(busyo[g].order, 0) << g;
        EXPECT_EQ(busyo[g].dest, NO_SIRO) << g;
    }
    EXPECT_EQ(busyo[100].siro, 20);
    EXPECT_EQ(busyo[101].siro, 21);
}

TEST_F(IndependentPhase, ASingleProvinceLeaderThinksAlone) {
    // Houses hold a tenth of province 5, so it stays single: each leader may attack a
    // neighbour of his own from where he stands, and none is ever a joint candidate.
    kuni[5].joint_op = 0;
    int attacks_on_house = 0;
    for (uint32_t seed = 0; seed < 20; ++seed) {
        SetUp();
        kuni[5].joint_op = 0;
        phase(seed);
        EXPECT_EQ(kuni[5].joint_op, 0);
        for (uint16_t g : {100, 101}) {
            ASSERT_LE(busyo[g].order, 1) << "general " << g << " seed " << seed;
            if (busyo[g].order == 0) {
                EXPECT_EQ(busyo[g].dest, NO_SIRO);
            }
        }
        EXPECT_EQ(busyo[100].siro, 20) << "seed " << seed;
        if (busyo[101].order == 1 && busyo[101].dest == 22) {
            ++attacks_on_house;
            EXPECT_EQ(busyo[101].siro, 21) << "seed " << seed;
        }
        expect_world_sound();
    }
    EXPECT_GT(attacks_on_house, 0);
}

}  // namespace test_independents
