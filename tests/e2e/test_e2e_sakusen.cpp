// The Sakusen commands as a player meets them: an attack order given on the province map
// and found on the generals in the snapshot the turn leaves, and a scheme told in the log.
#include "tests/e2e/attack_plan.h"
#include "tests/e2e/english_twin.h"
#include "tests/e2e/prepared_world.h"
#include "tests/e2e/run_game.h"
#include "world/records.h"
#include "world/sakusen_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace test_e2e_sakusen {

constexpr int SCHEME_X = 240, OPERATION_X = 280, BAR_Y = 380, END_X = 615;
constexpr int ROW_X = 400, ROW_Y = 142;      // first row of the general table, 20 pixels apart
constexpr int YES_X = 392, YES_Y = 296;      // the cost box's OK icon

using e2e::Plan;

class Sakusen : public ::testing::Test {
protected:
    std::string dir, scratch;

    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = e2e::scratch_game("kivra_e2e_sakusen_" + std::string(info->name()), KIVRA_DATA_DIR);
        dir = scratch + "/game";
    }
    void TearDown() override { e2e::scratch_drop(scratch); }

    // weak: the target is brought down to level 1.
    // The saved slot carries the random generator's state: seed picks the game's rolls.
    Plan prepare(uint8_t cmd, bool weak = false, uint32_t seed = 20260101u) {
        e2e::prepared_world_open(dir);
        Plan p = e2e::find_plan(dir, cmd);
        rand_seed_set(seed);
        if (p.house != NO_HOUSE) {
            if (weak) siro[p.target].level = 1;
            // The player's house moves first so that its turn comes at once.
            for (int i = 0; i < HOUSE_COUNT; ++i) game.house_order[i] = (uint8_t)i;
            std::swap(game.house_order[0], game.house_order[p.house]);
            EXPECT_TRUE(e2e::prepared_world_close(1, 1551, SPRING, SAKUSEN));
        }
        return p;
    }

    std::string shot(int frame) { return e2e::shot_path(scratch, frame); }

    e2e::Run play(const std::string& script, int frames, const std::vector<int>& shots = {}) {
        return e2e::play_slot(dir, scratch, script, frames, shots, 120000);
    }

    // The generals as the player's Sakusen turn left them.
    std::vector<Busyo> snapshot_generals() {
        std::string raw = e2e::slurp(dir + "/ph_data/ephase/phase2.dat/busyo21.bin");
        std::vector<Busyo> v;
        if (raw.size() != sizeof(Busyo) * BUSYO_COUNT) return v;
        v.resize(BUSYO_COUNT);
        std::memcpy(v.data(), raw.data(), raw.size());
        return v;
    }
};

using e2e::click;

TEST_F(Sakusen, AnAttackOrderIsOnTheGeneralsWhenTheTurnEnds) {
    Plan p = prepare(CMD_OPERATION);
    ASSERT_NE(p.house, NO_HOUSE) << "no general with a target in the scenario";
    std::string script = click(30, OPERATION_X, BAR_Y) + click(50, ROW_X, ROW_Y + 20 * p.row) +
                         click(65, p.x, p.y) + click(80, YES_X, YES_Y) + click(100, 320, 200, " right") +
                         click(120, END_X, BAR_Y);
    // 28: the map before; 72: the cost box over the table; 110: the map again after leaving.
    e2e::Run r = play(script, 170, {28, 72, 110});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png before, box, back;
    ASSERT_TRUE(before.load(shot(28)) && box.load(shot(72)) && back.load(shot(110)));
    // Where the table, the operation point panel and the cost box stood, the map is back.
    auto differing = [](const e2e::Png& a, const e2e::Png& b) {
        int n = 0;
        for (int y = 112; y < 360; ++y)
            for (int x = 360; x < 640; ++x) n += a.at(x, y) != b.at(x, y);
        return n;
    };
    EXPECT_GT(differing(before, box), 10000) << "the command screen was drawn";
    EXPECT_EQ(differing(before, back), 0);
    EXPECT_NE(r.out.find(">command operation"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("どの武将、またはどの城にしますか？"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("これでよろしいですか？"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(">command end"), std::string::npos) << r.out;
    std::vector<Busyo> after = snapshot_generals();
    ASSERT_EQ(after.size(), (size_t)BUSYO_COUNT);
    const Busyo& b = after[p.general];
    EXPECT_EQ(b.order, 1);
    EXPECT_EQ(b.dest, p.target);
    EXPECT_EQ(b.ordered, 1);
    int ordered = 0;
    for (const Busyo& x : after) ordered += x.order == 1 && x.dest == p.target;
    EXPECT_EQ(ordered, 1) << "only the selected general";
    e2e::english_twin(dir, scratch, script, 170, r.out,
                      {{28, "ops_phase"}, {45, "operation_generals"}, {60, "operation_target"},
                       {72, "operation_cost"}, {90, "operation_ordered"}});
}

TEST_F(Sakusen, ASchemeIsToldInTheLog) {
    Plan p = prepare(CMD_SCHEME);
    ASSERT_NE(p.house, NO_HOUSE) << "no general with a scheme target in the scenario";
    unsigned soldiers = busyo[p.general].soldiers;
    std::string script = click(30, SCHEME_X, BAR_Y) + click(50, ROW_X, ROW_Y + 20 * p.row) + click(65, p.x, p.y) +
                         click(80, YES_X, YES_Y) + click(400, 320, 200, " right") + click(420, END_X, BAR_Y);
    e2e::Run r = play(script, 470);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(">command scheme"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("どの城にしますか？"), std::string::npos) << r.out;
    bool told = r.out.find("計略に成功しました") != std::string::npos || r.out.find("計略に失敗しました") != std::string::npos;
    EXPECT_TRUE(told) << r.out;
    std::vector<Busyo> after = snapshot_generals();
    ASSERT_EQ(after.size(), (size_t)BUSYO_COUNT);
    EXPECT_EQ(after[p.general].ordered, 1);
    EXPECT_EQ(after[p.general].soldiers, soldiers - 1);
}

// A level-1 castle falls to a successful scheme: the fall is told defender by defender
// and the castle is the player's in the snapshot.
TEST_F(Sakusen, ASchemeTakesALevelOneCastleAndItFalls) {
    // The roll is the saved generator's: some seed among the first few succeeds.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Plan p = prepare(CMD_SCHEME, true, seed);
        ASSERT_NE(p.house, NO_HOUSE) << "no scheme target in the scenario";
        std::string script = click(30, SCHEME_X, BAR_Y) + click(50, ROW_X, ROW_Y + 20 * p.row) +
                             click(65, p.x, p.y) + click(80, YES_X, YES_Y) + click(900, 320, 200, " right") +
                             click(920, END_X, BAR_Y);
        e2e::Run r = play(script, 960);
        ASSERT_EQ(r.status, 0) << r.err;
        size_t won = r.out.find("計略に成功しました");
        if (won == std::string::npos) continue;
        size_t fall = r.out.find("落城しました", won);
        ASSERT_NE(fall, std::string::npos) << r.out;
        bool fate = false;
        for (const char* t : {"は、城から逃げ出しました", "は、切腹しました", "は、鎮まりました", "は、降伏しました"})
            fate |= r.out.find(t, fall) != std::string::npos;
        EXPECT_TRUE(fate) << r.out;
        std::string raw = e2e::slurp(dir + "/ph_data/ephase/phase2.dat/siro21.bin");
        ASSERT_EQ(raw.size(), sizeof(Siro) * SIRO_SLOTS);
        Siro t;
        std::memcpy(&t, raw.data() + sizeof(Siro) * p.target, sizeof t);
        EXPECT_EQ(t.owner, p.house);
        EXPECT_EQ(t.holder, p.house);
        EXPECT_EQ(t.level, 1);
        int at = e2e::first_frame(e2e::lines_of(r.out), "落城しました");
        e2e::english_twin(dir, scratch, script, 960, r.out,
                          {{45, "scheme_generals"}, {60, "scheme_target"}, {72, "scheme_cost"}, {at + 1, "scheme_fall"}});
        return;
    }
    ADD_FAILURE() << "no seed made the scheme succeed";
}

}  // namespace test_e2e_sakusen
