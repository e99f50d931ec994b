#include "runtime/random.h"
#include "tests/world/fixture.h"
#include "world/castle_fall.h"
#include "world/queries.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_castle_fall {

// House 0 (the player) has just taken castle 2 of house 1 in 南近江. Its defenders: 20 the
// family head (rank 1), 22 and 23 vassals. Castle 6 of house 1 is joined to it.
void fall_world() {
    fixture_world();
    game.player_house = 0;
    fixture_general(22, 1, 2, 12);
    fixture_general(23, 1, 2, 12);
    siro[2].owner = siro[2].holder = 0;
    for (uint16_t g : {20, 22, 23}) busyo[g].muskets = 3, busyo[g].order = 1, busyo[g].dest = 5;
}

std::vector<FallEvent> run_fall(uint16_t castle, uint8_t taker) {
    castle_fall_begin(castle, taker);
    std::vector<FallEvent> events;
    for (int i = 0; i < 20; ++i) {
        FallEvent e = castle_fall_next();
        if (e.fate == FALL_DONE) return events;
        events.push_back(e);
    }
    ADD_FAILURE() << "the fall never ends";
    return events;
}

bool in_list(const MemberRef* list, uint16_t g) {
    for (int i = 0; i < GARRISON_SIZE; ++i)
        if (list[i].slot != NO_SLOT && member_general(list[i]) == g) return true;
    return false;
}

void expect_compact(uint16_t c) {
    bool empty_seen = false;
    for (const MemberRef& m : siro[c].garrison) {
        if (m.slot == NO_SLOT) empty_seen = true;
        else EXPECT_FALSE(empty_seen) << "castle " << c << " has a gap";
    }
}

void expect_dead(uint16_t g, uint16_t castle) {
    const Busyo& b = busyo[g];
    EXPECT_EQ(b.siro, NO_SIRO);
    EXPECT_EQ(b.dest, NO_SIRO);
    EXPECT_EQ(b.soldiers, 0);
    EXPECT_EQ(b.muskets, 0);
    EXPECT_EQ(b.order, 0);
    EXPECT_EQ(b.appear_year, APPEAR_NEVER);
    EXPECT_EQ(member_slot_of(1, g), NO_SLOT);
    EXPECT_FALSE(in_list(siro[castle].garrison, g));
}

// A house of 252 members takes nobody in: with nowhere to flee, every defender dies, even
// the vassals who would have surrendered.
TEST(CastleFall, FullHouseTakesNobody) {
    for (uint32_t seed = 0; seed < 40; ++seed) {
        fall_world();
        for (int s = 0; s < MEMBER_USED; ++s)
            if (daimyo[0].members[s] == NO_BUSYO) daimyo[0].members[s] = (uint16_t)(1000 + s);
        busyo[22].loyalty = busyo[23].loyalty = 0;
        rand_seed_set(seed);
        auto events = run_fall(2, 0);
        ASSERT_EQ(events.size(), 3u);
        for (const FallEvent& e : events) {
            EXPECT_EQ(e.fate, FALL_DIED) << seed;
            expect_dead(e.general, 2);
        }
        EXPECT_EQ(member_count(0), MEMBER_USED);
        EXPECT_EQ(siro[2].garrison[0].slot, NO_SLOT);
    }
}

// Fates by rank and loyalty when nobody can flee: a band leader and a family member never
// come over; a vassal of loyalty 0 always does.
TEST(CastleFall, RankDecidesWhoMaySurrender) {
    for (uint32_t seed = 0; seed < 60; ++seed) {
        fall_world();
        uint8_t band = fixture_general(40, INDEPENDENT, 2, 9);
        busyo[40].rank = RANK_BAND_LEADER;
        busyo[40].loyalty = 0;
        busyo[22].loyalty = 0;
        rand_seed_set(seed);
        auto events = run_fall(2, 0);
        ASSERT_EQ(events.size(), 4u);
        for (const FallEvent& e : events) {
            if (e.general == 40 || e.general == 20) {
                EXPECT_EQ(e.fate, FALL_DIED) << seed;
            }
            if (e.general == 22) {
                EXPECT_EQ(e.fate, FALL_SURRENDERED) << seed;
            }
        }
        EXPECT_EQ(doku[band], NO_BUSYO);
    }
}

TEST(CastleFall, SurrenderJoinsTheTaker) {
    fall_world();
    busyo[22].loyalty = 0;
    busyo[22].military = 200;
    busyo[22].admin = 60;
    busyo[22].ordered = 0;
    uint8_t old = member_slot_of(1, 22);
    rand_seed_set(7);
    auto events = run_fall(2, 0);
    const Busyo& b = busyo[22];
    uint8_t slot = member_slot_of(0, 22);
    ASSERT_NE(slot, NO_SLOT);
    EXPECT_EQ(slot, 5) << "first free slot after the fixture's five members";
    EXPECT_EQ(daimyo[1].members[old], NO_BUSYO);
    EXPECT_EQ(b.siro, 2);
    EXPECT_EQ(b.ordered, 1);
    EXPECT_EQ(b.order, 0);
    EXPECT_EQ(b.dest, NO_SIRO);
    EXPECT_EQ(b.soldiers, 1);
    EXPECT_EQ(b.muskets, 0);
    EXPECT_GE(b.loyalty, 4);
    EXPECT_LE(b.loyalty, 8);
    EXPECT_EQ(b.stipend, (uint8_t)(200 + 60 + 1)) << "kept in 8 bits, not halved";
    EXPECT_EQ(siro[2].garrison[0].house, 0);
    EXPECT_EQ(siro[2].garrison[0].slot, slot);
    expect_compact(2);
    EXPECT_EQ(daimyo[0].soldiers, 30 + 20 + 10 + 10 + 10 + 1) << "totals refreshed";
}

// Escapes come first, the family before the others, and go to a castle of their own house
// with a free entry; the lists of both castles stay compact.
TEST(CastleFall, EscapesToTheirOwnSide) {
    int escaped_family = 0, escaped_other = 0;
    for (uint32_t seed = 0; seed < 80; ++seed) {
        fall_world();
        fixture_link(2, 4);   // independent: no refuge for house 1
        fixture_link(2, 6);
        rand_seed_set(seed);
        auto events = run_fall(2, 0);
        ASSERT_EQ(events.size(), 3u);
        bool settled = false, other_fled = false;
        for (const FallEvent& e : events) {
            if (e.fate != FALL_ESCAPED) {
                settled = true;
                continue;
            }
            EXPECT_FALSE(settled) << "an escape after a death or surrender, seed " << seed;
            EXPECT_EQ(e.refuge, 6);
            const Busyo& b = busyo[e.general];
            EXPECT_EQ(b.siro, 6);
            EXPECT_EQ(b.soldiers, 1);
            EXPECT_EQ(b.muskets, 0);
            EXPECT_EQ(b.order, 0);
            EXPECT_EQ(b.dest, NO_SIRO);
            EXPECT_TRUE(in_list(siro[6].garrison, e.general));
            EXPECT_FALSE(in_list(siro[2].garrison, e.general));
            if (e.general == 20) {
                EXPECT_FALSE(other_fled) << "the family flees in the first pass";
                ++escaped_family;
            } else {
                other_fled = true;
                ++escaped_other;
            }
        }
        expect_compact(2);
        expect_compact(6);
    }
    EXPECT_GT(escaped_family, 40);   // about 70 %
    EXPECT_LT(escaped_family, 72);
    EXPECT_GT(escaped_other, 50);    // about 50 % of 160
    EXPECT_LT(escaped_other, 110);
}

TEST(CastleFall, RefugeRules) {
    fall_world();
    fixture_link(2, 4);
    fixture_link(2, 3);   // the player's own castle
    fixture_link(2, 6);
    EXPECT_EQ(fall_refuge(2, 1, 0), 6);
    for (uint16_t g = 50; g < 55; ++g) fixture_general(g, 1, 6);
    EXPECT_EQ(fall_refuge(2, 1, 0), NO_SIRO) << "castle 6 is full";
    // An independent runs to an independent castle led by his own slot or in a province of a
    // joint operation.
    EXPECT_EQ(siro[4].holder, 0);
    EXPECT_EQ(fall_refuge(2, INDEPENDENT, 0), 4);
    EXPECT_EQ(fall_refuge(2, INDEPENDENT, 3), NO_SIRO);
    kuni[1].joint_op = 1;
    EXPECT_EQ(fall_refuge(2, INDEPENDENT, 3), 4);
    EXPECT_EQ(fall_refuge(NO_SIRO, 1, 0), NO_SIRO);
}

TEST(CastleFall, NothingWithoutACastle) {
    fall_world();
    castle_fall_begin(NO_SIRO, 0);
    EXPECT_EQ(castle_fall_next().fate, FALL_DONE);
    castle_fall_begin(2, NO_HOUSE);
    EXPECT_EQ(castle_fall_next().fate, FALL_DONE);
    EXPECT_TRUE(in_list(siro[2].garrison, 20));
}

}  // namespace test_castle_fall
