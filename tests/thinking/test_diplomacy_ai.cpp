// The computer's diplomacy: whom a house will not court, expired alliances, and a proposal
// put to the player.
#include "thinking/diplomacy_ai.h"

#include "campaign/autoplay.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/random.h"
#include "runtime/step.h"
#include "tests/platform/sheet_fixture.h"
#include "tests/world/fixture.h"
#include "world/observer.h"
#include "world/queries.h"

#include <gtest/gtest.h>

namespace test_diplomacy_ai {

// Provinces 0, 1 and 2 in a row; house 0 (level 2, two generals) holds province 0 and
// house 1 rules province 1 next to it; castle 2 of province 2 is the independents'.
void courting_world() {
    fixture_clear();
    for (int k = 0; k < 3; ++k) {
        fixture_kuni(k, "国", k, k);
        fixture_castle(k, k, 1, k < 2 ? (uint8_t)k : INDEPENDENT);
        kuni[k].ruler = k < 2 ? (uint8_t)k : NO_HOUSE;
    }
    kuni[0].neighbors[0] = 1;
    kuni[1].neighbors[0] = 0;
    kuni[1].neighbors[1] = 2;
    kuni[2].neighbors[0] = 1;
    fixture_link(0, 1);
    fixture_link(1, 2);
    fixture_general(10, 0, 0, 20);
    fixture_general(11, 0, 0, 20);
    fixture_general(20, 1, 1, 20);
    daimyo[0].head = 10;
    daimyo[1].head = 20;
    daimyo[0].level = daimyo[1].level = 2;
    daimyo[0].gold = daimyo[1].gold = 500;
    daimyo[0].koku = daimyo[1].koku = 900;
    daimyo[0].prestige = 20;
}

TEST(DiplomacyAi, AHouseDoesNotCourtItsOnlyNeighbourNorAMuchSmallerOne) {
    courting_world();
    // House 1 is house 0's only frontier with another house.
    EXPECT_TRUE(alliance_unwanted(0, 1));
    // A third house next door: house 1 may be courted, unless it is below a third of 0.
    fixture_castle(2, 2, 1, 2);
    fixture_general(30, 2, 2, 5);
    fixture_link(0, 2);
    EXPECT_FALSE(alliance_unwanted(0, 1));
    daimyo[1].koku = 299;
    EXPECT_TRUE(alliance_unwanted(0, 1));
    // An ally next door is no frontier.
    daimyo[1].koku = 900;
    daimyo[0].allies[0] = 2;
    daimyo[0].ally_terms[0] = 10;
    EXPECT_TRUE(alliance_unwanted(0, 1));
}

class Diplomacy : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fixture::temp_dir("diplomacy");
        fixture::full_sheet_set(dir_);
        ASSERT_TRUE(fixture::open_pages(dir_));
        ASSERT_TRUE(sheets_load_all());
        text_open();
        step_reset();
        step_hook_icon_cache_clear = icon_cache_clear;
        icon_cache_clear();
        input_reset();
        input_set_active(true);
        message_wait = 1;
    }
    void TearDown() override {
        step_hook_icon_cache_clear = nullptr;
        display_close(true);
        message_wait = MESSAGE_WAIT_DEFAULT;
    }
    // One frame of house 0's diplomacy; true when it ended.
    bool frame() {
        step_enter();
        alliance_think(0);
        return step_leave();
    }
    std::string dir_;
};

// A seed whose first draw lets a house propose (10 %).
uint32_t proposing_seed() {
    for (uint32_t s = 1;; ++s) {
        rand_seed_set(s);
        if (rand_below(100) < 10) {
            rand_seed_set(s);
            return s;
        }
    }
}

TEST_F(Diplomacy, AProposalThePlayerRefusesLeavesBothHousesUnallied) {
    courting_world();
    // A third house beside house 0, so that house 1 is worth courting.
    fixture_castle(2, 2, 1, 2);
    fixture_general(30, 2, 2, 5);
    fixture_link(0, 2);
    kuni[2].ruler = 2;
    kuni[2].neighbors[0] = NO_KUNI;   // only house 1 is within reach of a proposal
    kuni[1].neighbors[1] = NO_KUNI;
    game.player_house = 1;
    proposing_seed();
    int frames = 0;
    bool asked = false;
    for (; frames < 40; ++frames) {
        bool question = frames >= 3;
        if (question) {
            input_pointer_set(615, 384);   // the "no" icon
            input_latch_button(1, true);
        }
        bool ended = frame();
        if (question) input_latch_button(1, false);
        if (ended) break;
        asked |= step_stack.step[step_stack.depth + 1] == 2;
    }
    ASSERT_LT(frames, 40);
    EXPECT_TRUE(asked);
    for (uint8_t a : daimyo[1].allies) EXPECT_EQ(a, NO_HOUSE);
    for (uint8_t a : daimyo[0].allies) EXPECT_EQ(a, NO_HOUSE);
}

TEST_F(Diplomacy, AnExpiredAllianceWithAMuchBiggerPartnerIsRenewed) {
    courting_world();
    daimyo[0].level = 1;   // no proposal this time
    daimyo[0].allies[0] = 1;
    daimyo[0].ally_terms[0] = 1;
    daimyo[1].allies[0] = 0;
    daimyo[1].ally_terms[0] = 10;
    daimyo[1].koku = 1351;   // above 900 × 3 / 2
    rand_seed_set(3);
    int frames = 0;
    while (!frame() && frames < 10) ++frames;
    EXPECT_EQ(daimyo[0].allies[0], 1);
    EXPECT_EQ(daimyo[0].ally_terms[0], ALLY_TERM);
}

// The player's house 0 holds castle 0 of province 0 with its head (10) and a vassal (11);
// house 1 (level 2) holds castle 1 of the same province with a free garrison entry. The
// computer never lures anyone but the player's men, so whole campaigns played by the
// computer alone never show this: seeds stand in for the seasons.
TEST_F(Diplomacy, ThePlayersVassalIsLuredAwayOrShakenAndALoyalOneNever) {
    uint32_t counts[OUTCOME_COUNT];
    auto world = [](uint8_t loyalty) {
        fixture_clear();
        fixture_kuni(0, "国", 0, 1);
        fixture_castle(0, 0, 1, 0);
        fixture_castle(1, 0, 1, 1);
        fixture_general(10, 0, 0, 20);
        fixture_general(11, 0, 0, 12);
        fixture_general(20, 1, 1, 20);
        daimyo[0].head = 10;
        daimyo[1].head = 20;
        busyo[10].rank = busyo[20].rank = RANK_FAMILY;
        busyo[11].rank = RANK_VASSAL;
        busyo[11].loyalty = loyalty;
        daimyo[0].prestige = 0;
        daimyo[1].level = 2;
        game.player_house = 0;
    };
    auto season = [&]() {
        step_reset();
        for (int frames = 0; frames < 20; ++frames) {
            step_enter();
            poach_player();
            if (step_leave()) return;
        }
        ADD_FAILURE() << "the lure never ended";
    };
    outcome_counts = counts;
    for (uint8_t loyalty : {0, 15}) {
        std::fill(counts, counts + OUTCOME_COUNT, 0u);
        int defected = 0;
        for (uint32_t seed = 1; seed < 400; ++seed) {
            world(loyalty);
            rand_seed_set(seed);
            season();
            if (house_of_general(11) != 1) continue;
            ++defected;
            EXPECT_EQ(busyo[11].siro, 1);
            EXPECT_EQ(fixture_problems(), "");
        }
        if (loyalty == 0) {
            EXPECT_GT(defected, 0);
            EXPECT_EQ(counts[OUTCOME_PLAYER_GENERAL_DEFECTS], (uint32_t)defected);
            EXPECT_GT(counts[OUTCOME_PLAYER_GENERAL_SHAKEN], 0u);
        } else {
            // prestige + 2 x 15 is never below a draw of 1..30.
            EXPECT_FALSE(defected);
            EXPECT_EQ(counts[OUTCOME_PLAYER_GENERAL_DEFECTS] + counts[OUTCOME_PLAYER_GENERAL_SHAKEN], 0u);
        }
    }
    outcome_counts = nullptr;
}

}  // namespace test_diplomacy_ai
