// The computer's Gunbi on small fixture worlds: how often and where a house recruits,
// muskets, and the provinces it works toward.
#include "thinking/gunbi_ai.h"

#include "runtime/random.h"
#include "tests/world/fixture.h"
#include "world/queries.h"

#include <gtest/gtest.h>

namespace test_gunbi_ai {

constexpr int kProvinces = 6;

// House 0 alone holds provinces 0..5 (castle k in province k) with four generals of 10
// soldiers at castle 0: 40 soldiers in all.
void recruit_world(unsigned koku, uint8_t level) {
    fixture_clear();
    for (int k = 0; k < kProvinces; ++k) {
        fixture_kuni(k, "国", k, k);
        fixture_castle(k, k, 1, 0);
        kuni[k].applicant_base = 10;
        kuni[k].koku = kuni[k].koku_max = 300;
    }
    for (uint16_t g = 0; g < 4; ++g) fixture_general(g, 0, 0, 10);
    daimyo[0].head = 0;
    daimyo[0].koku = (uint16_t)koku;
    daimyo[0].level = level;
    daimyo[0].cp = 10;
    daimyo[0].gold = 1000;
    daimyo[0].musket_rate = 6;   // no muskets: the gold spent is the recruits'
}

int provinces_levied() {
    int n = 0;
    for (int k = 0; k < kProvinces; ++k) n += kuni[k].koku < 300;
    return n;
}

struct TierCase {
    unsigned koku;   // with 40 soldiers: 120 is 33 %, 170 is 24 %, 1000 is 4 %
    uint8_t level;
    int percent;     // how often the house recruits
    int provinces;   // in how many provinces when it does
};

TEST(GunbiAi, RecruitingPressureFollowsTheShareOfKokuHeldAsSoldiers) {
    const TierCase cases[] = {
        {120, 1, 20, 1},    // above 30 %: now and then, in one province
        {170, 1, 40, 2},    // below 30 %: with the CP in hand (10 + 30), two provinces
        {1000, 1, 100, 4},  // below 10 %: every phase, four provinces
        {1000, 3, 100, 5},
    };
    for (const TierCase& c : cases) {
        rand_seed_set(4242);
        int recruited = 0, trials = 2000;
        for (int t = 0; t < trials; ++t) {
            recruit_world(c.koku, c.level);
            gunbi_ai(0);
            int n = provinces_levied();
            if (n == 0) continue;
            ++recruited;
            ASSERT_EQ(n, c.provinces) << c.koku << " level " << (int)c.level;
            EXPECT_EQ(daimyo[0].cp, 10 - c.provinces);
        }
        int pct = recruited * 100 / trials;
        EXPECT_NEAR(pct, c.percent, 4) << c.koku << " level " << (int)c.level;
    }
}

TEST(GunbiAi, RecruitsCostOneGoldEachAndJoinTheGenerals) {
    recruit_world(1000, 1);
    gunbi_ai(0);
    // Four provinces of 10 applicants: 40 soldiers for 40 gold out of the 500 budget.
    unsigned soldiers = 0;
    for (uint16_t g = 0; g < 4; ++g) soldiers += busyo[g].soldiers;
    EXPECT_EQ(soldiers, 80u);
    EXPECT_EQ(daimyo[0].soldiers, 80u);
    EXPECT_EQ(daimyo[0].gold, 960u);
}

TEST(GunbiAi, AYieldLargerThanTheProvinceLeavesItAtZeroAndWithoutGoodwill) {
    recruit_world(1000, 1);
    for (int k = 0; k < kProvinces; ++k) kuni[k].koku = 5, kuni[k].applicant_base = 20;
    gunbi_ai(0);
    EXPECT_EQ(kuni[0].koku, 0u);
    EXPECT_EQ(kuni[0].sentiment, 1u);
}

TEST(GunbiAi, MusketRateSixBuysNothingAndCostsNoCp) {
    struct Case {
        uint8_t rate;
        bool buys;
    };
    for (Case c : {Case{6, false}, Case{2, true}}) {
        rand_seed_set(7);
        recruit_world(0, 4);   // no koku: no room for recruits; level 4 always tries muskets
        for (uint16_t g = 0; g < 4; ++g) busyo[g].soldiers = 40;
        daimyo[0].musket_rate = c.rate;
        daimyo[0].cp = 10;
        gunbi_ai(0);
        unsigned muskets = 0;
        for (uint16_t g = 0; g < 4; ++g) muskets += busyo[g].muskets;
        EXPECT_EQ(muskets > 0, c.buys) << (int)c.rate;
        EXPECT_EQ(daimyo[0].cp, c.buys ? 10 - c.rate : 10) << (int)c.rate;
        EXPECT_EQ(daimyo[0].gold, 1000u - muskets * 2 * c.rate) << (int)c.rate;
        for (uint16_t g = 0; g < 4; ++g) EXPECT_LE(busyo[g].muskets, busyo[g].soldiers);
    }
}

TEST(GunbiAi, FullGeneralsTakeNoRecruitsAndTheGoldStays) {
    recruit_world(1000, 1);
    for (uint16_t g = 0; g < 4; ++g) busyo[g].soldiers = SOLDIERS_MAX;
    daimyo[0].koku = 3000;
    gunbi_ai(0);
    EXPECT_EQ(daimyo[0].gold, 1000u);
}

// Provinces 0 and 1; house 0 holds castle 0 (province 0) and castle 1 (province 1, level 1),
// castle 2 of province 1 belongs to whoever the case says.
void frontier_world(uint8_t owner_of_2, bool linked) {
    fixture_clear();
    fixture_kuni(0, "甲", 0, 0);
    fixture_kuni(1, "乙", 1, 2);
    fixture_castle(0, 0, 1, 0);
    fixture_castle(1, 1, 1, 0);
    fixture_castle(2, 1, 1, owner_of_2);
    fixture_link(0, 1);
    if (linked) fixture_link(1, 2);
    fixture_general(0, 0, 0, 10);
    daimyo[0].head = 0;
    daimyo[0].level = 2;
    kuni[0].ruler = 0;
}

TEST(GunbiAi, NoFrontierAndNoPartlyHeldProvinceGivesAnEmptyTargetList) {
    frontier_world(INDEPENDENT, false);
    // Province 1 is held in part, but no foreign castle there touches one of the house's.
    target_provinces(0);
    for (uint8_t t : daimyo[0].ai_target) EXPECT_EQ(t, NO_KUNI);
    for (int k = 0; k < KUNI_COUNT; ++k) EXPECT_EQ(kuni[k].ai_mark, 0) << k;

    frontier_world(INDEPENDENT, true);
    target_provinces(0);
    EXPECT_EQ(daimyo[0].ai_target[0], 1);
    EXPECT_EQ(kuni[1].ai_mark, 2);
    for (int i = 1; i < AI_TARGET_COUNT; ++i) EXPECT_EQ(daimyo[0].ai_target[i], NO_KUNI);
}

TEST(GunbiAi, SurroundedByAlliesTheSmallestAllianceIsMarkedForBreaking) {
    frontier_world(1, true);
    for (uint8_t a : {1, 2, 3}) fixture_general((uint16_t)(100 + a), a, (uint16_t)(300 + 10 + a));
    daimyo[0].allies[0] = 1, daimyo[0].allies[1] = 2, daimyo[0].allies[2] = 3;
    daimyo[0].ally_terms[0] = daimyo[0].ally_terms[1] = daimyo[0].ally_terms[2] = 10;
    daimyo[1].koku = 500, daimyo[2].koku = 200, daimyo[3].koku = 200;
    target_provinces(0);
    EXPECT_EQ(daimyo[0].ally_terms[0], 10);
    EXPECT_EQ(daimyo[0].ally_terms[1], 255);   // the first of the two smallest
    EXPECT_EQ(daimyo[0].ally_terms[2], 10);
}

TEST(GunbiAi, ProvinceDefenceNeverWrapsForRichProvinces) {
    fixture_clear();
    fixture_kuni(5, "豊", 5, 5);
    fixture_castle(5, 5, 2, INDEPENDENT);
    kuni[5].koku = 1500;
    EXPECT_EQ(province_defence(5), (0 + 0 + 4) / 20);
    kuni[5].koku = 800;
    EXPECT_EQ(province_defence(5), (20 + 4) / 20);
    kuni[5].region = 8;
    kuni[5].koku = 0;
    EXPECT_EQ(province_defence(5), (100 + 4) / 20 * 3 / 2);
}

}  // namespace test_gunbi_ai
