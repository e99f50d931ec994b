/*
 * Exercises the military preparation rules for house 0 as player in province 0: paying a general,
 * recruiting soldiers from a province's applicants, and buying muskets. Recruiting and muskets
 * each have a clip step that bounds the amount (and may lower the pool it draws on) and an apply
 * step that changes the world. SetUp puts the game in the GUNBI phase with 10 cp, so each test can
 * count what a command spends. Where a result rests on a random roll, rand_seed_set fixes it.
 */
#include "runtime/random.h"
#include "tests/world/fixture.h"
#include "world/command_checks.h"
#include "world/gunbi_rules.h"

#include <gtest/gtest.h>

namespace test_gunbi_rules {

struct Gunbi : ::testing::Test {
    void SetUp() override {
        fixture_world();
        game.player_house = 0;
        game.cur_kuni = 0;
        game.phase = GUNBI;
        daimyo[0].cp = 10;
    }
};

TEST_F(Gunbi, RaiseComesFromTheLoyaltyBeforeTheCommand) {
    struct {
        uint8_t loyalty, stipend;
        unsigned stipend_after;
    } cases[] = {{0, 10, 10}, {1, 10, 11}, {13, 250, 255}, {15, 10, 18}, {15, 250, 255}, {6, 252, 255}, {6, 251, 254}};
    // The stipend grows by pay_raise of the loyalty as it was before the call, and it stops at
    // 255. Loyalty 6 adds 3, so 251 becomes 254 and 252 becomes 255.
    for (auto& c : cases) {
        busyo[11].loyalty = c.loyalty;
        busyo[11].stipend = c.stipend;
        // cp is reset each round so the check below sees exactly one cp spent per payment.
        daimyo[0].cp = 3;
        pay_apply(0, 11);
        EXPECT_EQ(busyo[11].stipend, c.stipend_after) << (int)c.loyalty << " " << (int)c.stipend;
        // Loyalty itself rises by 1 to 3 and is held at 16.
        EXPECT_GE(busyo[11].loyalty, c.loyalty + 1);
        EXPECT_LE(busyo[11].loyalty, std::min(c.loyalty + 3, 16));
        EXPECT_EQ(daimyo[0].cp, 2);
    }
    EXPECT_EQ(pay_raise(15), 8u);
    EXPECT_EQ(pay_raise(0), 0u);
}

TEST_F(Gunbi, LoyaltyNeverPassesSixteen) {
    // Over seeds 1 to 39, loyalty 15 always ends at 16, so any roll past the top is clipped.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        rand_seed_set(seed);
        busyo[11].loyalty = 15;
        pay_apply(0, 11);
        EXPECT_EQ(busyo[11].loyalty, 16);
    }
}

TEST_F(Gunbi, RecruitRoomIsTheLimitLessTheSoldiersWithinTheCeiling) {
    struct {
        uint8_t level;
        uint16_t koku, soldiers;
        unsigned room;
    } cases[] = {
        {0, 20, 0, 6},            // 0.35f × 20 truncates to 6
        {1, 1000, 100, 249},      // 0.35f × 1000 is just below 350
        {2, 1000, 100, 200},      // 0.30
        {0, 60000, 100, 12500},   // past the ceiling: 12600 - soldiers
        {0, 1000, 350, 0},        // at the limit
        {0, 1000, 400, 0},        // past it (koku fell): no room, no wrap
    };
    // Room is the recruit limit, held to 12600, less the house's soldiers, and floored at 0. At
    // level 0, 60000 koku would allow about 21000, so the ceiling gives 12600 - 100 = 12500.
    for (auto& c : cases) {
        daimyo[0].level = c.level;
        daimyo[0].koku = c.koku;
        daimyo[0].soldiers = c.soldiers;
        EXPECT_EQ(recruit_room(0), c.room) << c.koku << " " << c.soldiers;
    }
}

TEST_F(Gunbi, ApplicantsAreRolledOnceAndCostOneCp) {
    kuni[0].applicant_base = 60;
    kuni[0].control = 50;
    // Applicants are applicant_base scaled by control: 60 × 50 / 100 = 30. Opening costs one cp.
    recruit_open(0, 0);
    EXPECT_EQ(kuni[0].applicants, 30);
    EXPECT_EQ(daimyo[0].cp, 9);
}

TEST_F(Gunbi, RecruitIsClippedByTheGeneralsFiftyThenByGold) {
    kuni[0].applicants = 30;
    busyo[11].soldiers = 45;
    // A general holds at most 50 soldiers, so 45 leaves room for 5 of the 30 applicants. A clip by
    // the general leaves the applicants as they were.
    Clip c = recruit_clip(0, 0, 11, 500);
    EXPECT_EQ(c.amount, 5u);
    EXPECT_TRUE(c.by_general);
    EXPECT_FALSE(c.by_gold);
    EXPECT_EQ(kuni[0].applicants, 30);

    busyo[11].soldiers = 0;
    c = recruit_clip(0, 0, 11, 20);   // the house's room is smaller
    EXPECT_EQ(c.amount, 20u);
    EXPECT_FALSE(c.by_general);

    // Less gold than the amount: the province's applicants drop to the gold at once.
    daimyo[0].gold = 12;
    // Fixture gold is 1000 and each recruit costs one gold, so 12 gold buys 12.
    c = recruit_clip(0, 0, 11, 500);
    EXPECT_EQ(c.amount, 12u);
    EXPECT_TRUE(c.by_gold);
    EXPECT_EQ(kuni[0].applicants, 12);
}

TEST_F(Gunbi, RecruitingTakesFromTheProvince) {
    kuni[0].applicants = 30;
    kuni[0].koku = 300;
    kuni[0].sentiment = 50;
    daimyo[0].soldiers = 100;
    // Ten recruits go to general 11 and to the house total, and they take ten applicants, ten gold
    // and ten koku. The sentiment drop uses the koku from before the loss.
    recruit_apply(0, 0, 11, 10);
    EXPECT_EQ(busyo[11].soldiers, 30);
    EXPECT_EQ(daimyo[0].soldiers, 110);
    EXPECT_EQ(kuni[0].applicants, 20);
    EXPECT_EQ(daimyo[0].gold, 990);
    EXPECT_EQ(kuni[0].sentiment, 45);   // 10 × 3 × 50 / 300 = 5
    EXPECT_EQ(kuni[0].koku, 290);
}

TEST_F(Gunbi, SentimentNeverFallsBelowOne) {
    struct {
        uint16_t koku;
        uint8_t sentiment;
        unsigned n;
        uint8_t after;
        uint16_t koku_after;
    } cases[] = {{10, 50, 10, 1, 0}, {30, 10, 10, 1, 20}, {31, 10, 10, 1, 21}, {0, 50, 5, 1, 0}, {300, 1, 1, 1, 299}};
    // Sentiment stops at 1 and koku at 0. With 31 koku and sentiment 10 the drop is 10 × 3 × 10 /
    // 31 = 9, which still ends at 1, and koku 0 leaves sentiment at 1 as well.
    for (auto& c : cases) {
        kuni[0].koku = c.koku;
        kuni[0].sentiment = c.sentiment;
        kuni[0].applicants = 50;
        busyo[12].soldiers = 0;
        recruit_apply(0, 0, 12, c.n);
        EXPECT_EQ(kuni[0].sentiment, c.after) << c.koku << " " << (int)c.sentiment;
        EXPECT_EQ(kuni[0].koku, c.koku_after);
    }
}

TEST_F(Gunbi, MusketsOpenOnceThenCostGold) {
    daimyo[0].musket_rate = 3;
    daimyo[0].musket_supply = 40;
    daimyo[0].muskets_left = 255;
    // Opening costs 3 cp and fills muskets_left from musket_supply, overwriting the old 255. The
    // price is 6 for a musket_rate of 3.
    muskets_open(0);
    EXPECT_EQ(daimyo[0].cp, 7);
    EXPECT_EQ(daimyo[0].muskets_left, 40);
    EXPECT_EQ(musket_price(0), 6u);

    busyo[11].soldiers = 20;
    busyo[11].muskets = 5;
    // The general can take at most one musket per soldier: 20 - 5 = 15.
    Clip c = muskets_clip(0, 11);
    EXPECT_EQ(c.amount, 15u);
    EXPECT_TRUE(c.by_general);
    // Buying costs 15 × 6 = 90 gold and 15 of the season's muskets, and no further cp after the
    // opening.
    muskets_apply(0, 11, 15);
    EXPECT_EQ(busyo[11].muskets, 20);
    EXPECT_EQ(daimyo[0].gold, 1000 - 90);
    EXPECT_EQ(daimyo[0].muskets_left, 25);
    EXPECT_EQ(daimyo[0].cp, 7);

    // Gold for 4 only: the season's muskets left drop to what the gold buys.
    daimyo[0].gold = 26;
    busyo[10].soldiers = 30;
    busyo[10].muskets = 0;
    // 26 gold at 6 each buys trunc(26 / 6) = 4.
    c = muskets_clip(0, 10);
    EXPECT_EQ(c.amount, 4u);
    EXPECT_TRUE(c.by_gold);
    EXPECT_EQ(daimyo[0].muskets_left, 4);
}

TEST_F(Gunbi, MusketsAreRefusedForAGeneralWhoseSoldiersAllHaveThem) {
    daimyo[0].musket_rate = 3;
    daimyo[0].muskets_left = 20;
    busyo[11].soldiers = 20;
    busyo[11].muskets = 20;
    // A true result comes with refusal codes. The test looks for code 11 anywhere among them
    // rather than at a fixed position.
    EXPECT_TRUE(command_check(CMD_MUSKETS, 11, NO_SIRO, 255, NO_BUSYO));
    bool code11 = false;
    for (int i = 0; i < refusal_count; ++i) code11 |= refusal_codes[i] == 11;
    EXPECT_TRUE(code11);
    EXPECT_EQ(muskets_clip(0, 11).amount, 0u);
}

}  // namespace test_gunbi_rules
