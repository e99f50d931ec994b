// Alliances and poaching as a player meets them: from a new game's world, the player sends
// a general to another house, then wins over a general of his province; the slot saved at
// the end of the turn holds both effects and the log shows each step's message in order.
#include "tests/e2e/english_twin.h"
#include "tests/e2e/prepared_world.h"
#include "tests/e2e/run_game.h"
#include "world/alliance.h"
#include "world/invariants.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/save.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_e2e_alliance {

using e2e::count_of;
using e2e::differing;
using e2e::differing_outside_date;
using e2e::first_frame;
using e2e::Line;
using e2e::lines_of;

constexpr int BAR_Y = 380;
int button_x(int i) { return 240 + 40 * i; }
constexpr int ALLIANCE_BUTTON = 5, POACH_BUTTON = 6;   // places on the Seiryaku bar
// Rows of the general table (46, 35) and of the poaching list (1, 18), 20 pixels apart.
int table_y(int i) { return 140 + 20 * i + 8; }
int poach_y(int i) { return 72 + 20 * i + 8; }

struct Plan {
    uint8_t player = NO_HOUSE, kuni = NO_KUNI, target_house = NO_HOUSE, target_kuni = NO_KUNI;
    uint8_t poached_house = NO_HOUSE;
    uint16_t negotiator = NO_BUSYO, recruiter = NO_BUSYO, poached = NO_BUSYO;
    int negotiator_row = -1, recruiter_row = -1, poached_row = -1;
};

int garrison_filled(uint16_t c) {
    int n = 0;
    for (const MemberRef& m : siro[c].garrison) n += m.slot != NO_SLOT;
    return n;
}

// The player's rows of a province as the general table lists them: castle by castle.
std::vector<uint16_t> own_rows(uint8_t h, uint8_t k) {
    std::vector<uint16_t> v;
    for (int c = kuni[k].siro_first; c <= kuni[k].siro_last; ++c)
        for (const MemberRef& m : siro[c].garrison)
            if (m.slot != NO_SLOT && m.house == h) v.push_back(member_general(m));
    return v;
}

// A house and province with two generals fit to act (neither the head) and a general of
// another house to win over, and a neighbouring house to negotiate with.
bool plan_find(Plan& p) {
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        if (daimyo[h].head >= BUSYO_COUNT) continue;
        for (int k = 0; k < KUNI_COUNT; ++k) {
            std::vector<uint16_t> rows = own_rows((uint8_t)h, (uint8_t)k);
            if (rows.size() > 10) continue;
            int a = -1, b = -1;
            for (int i = 0; i < (int)rows.size(); ++i) {
                uint16_t g = rows[i];
                if (g == daimyo[h].head || garrison_filled(busyo[g].siro) >= GARRISON_SIZE) continue;
                if (a < 0) a = i;
                else if (b < 0) b = i;
            }
            if (b < 0) continue;
            int row = 0, found = -1;
            uint8_t fh = NO_HOUSE;
            for (int c = kuni[k].siro_first; c <= kuni[k].siro_last && found < 0; ++c)
                for (const MemberRef& m : siro[c].garrison) {
                    if (m.slot == NO_SLOT || m.house == h) continue;
                    uint16_t g = member_general(m);
                    if (found < 0 && m.house < HOUSE_COUNT && busyo[g].rank == RANK_VASSAL &&
                        g != daimyo[m.house].head && row < 14) {
                        found = row;
                        fh = m.house;
                        p.poached = g;
                    }
                    ++row;
                }
            if (found < 0) continue;
            // A province ruled by another house whose head stands at home: the map offers
            // that house alone there.
            for (int t = 0; t < KUNI_COUNT; ++t) {
                uint8_t r = kuni[t].ruler;
                if (r >= HOUSE_COUNT || r == h || r == fh || daimyo[r].head >= BUSYO_COUNT) continue;
                if (daimyo[r].koku == 0 || daimyo[r].koku > daimyo[h].koku) continue;
                bool alone = true;
                for (int o = 0; o < HOUSE_COUNT; ++o) {
                    uint16_t hd = daimyo[o].head;
                    if (o != r && hd < BUSYO_COUNT && siro_kuni(busyo[hd].siro) == t && kuni[t].ruler != o) alone = false;
                }
                if (!alone) continue;
                p.player = (uint8_t)h;
                p.kuni = (uint8_t)k;
                p.negotiator = rows[a];
                p.recruiter = rows[b];
                p.negotiator_row = a;
                p.recruiter_row = b;
                p.poached_row = found;
                p.poached_house = fh;
                p.target_house = r;
                p.target_kuni = (uint8_t)t;
                return true;
            }
        }
    }
    return false;
}



class Alliance : public ::testing::Test {
protected:
    std::string dir, scratch;

    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        scratch = e2e::scratch_game("kivra_e2e_alliance", KIVRA_DATA_DIR);
        dir = scratch + "/game";
    }
    void TearDown() override { e2e::scratch_drop(scratch); }

    std::string shot(int frame) { return scratch + "/f" + std::to_string(frame) + ".png"; }
    e2e::Png png(int frame) {
        e2e::Png p;
        EXPECT_TRUE(p.load(shot(frame))) << shot(frame);
        return p;
    }

    // A pixel well inside province k on the national map (from zen.bin).
    bool kuni_point(uint8_t k, int* x, int* y) {
        std::string zen = e2e::slurp(dir + "/zen.bin");
        if (zen.size() < 640u * 240u) return false;
        uint8_t piece = k == 21 ? 22 : k == 22 ? 21 : k;
        auto at = [&](int px, int py) { return (uint8_t)zen[(size_t)px * 240 + (size_t)(py - 116)]; };
        for (int py = 122; py < 350; ++py)
            for (int px = 6; px < 634; ++px) {
                bool inside = true;
                for (int d = -5; d <= 5 && inside; ++d) inside = at(px + d, py) == piece && at(px, py + d) == piece;
                if (inside) {
                    *x = px;
                    *y = py;
                    return true;
                }
            }
        return false;
    }
};

TEST_F(Alliance, ThePlayerMakesAnAllianceAndWinsOverAGeneral) {
    e2e::prepared_world_open(dir);
    Plan p;
    ASSERT_TRUE(plan_find(p));
    uint8_t h = p.player;
    game.player_house = h;
    game.cur_kuni = p.kuni;
    Daimyo& d = daimyo[h];
    // Odds that cannot fail: a famous house, able envoys, a partner of less koku, and a
    // general with no loyalty left to a house of no renown.
    d.level = 3;
    d.cp = 10;
    d.gold = 1000;
    d.prestige = PRESTIGE_MAX;
    for (uint8_t a : {d.allies[0], d.allies[1], d.allies[2]})
        if (a < HOUSE_COUNT) alliance_break(h, a);
    const Daimyo& t = daimyo[p.target_house];
    for (uint8_t a : {t.allies[0], t.allies[1], t.allies[2]})
        if (a < HOUSE_COUNT) alliance_break(p.target_house, a);
    daimyo[p.target_house].prestige = 0;
    busyo[p.negotiator].admin = busyo[p.recruiter].admin = 15;
    busyo[p.poached].loyalty = 1;
    daimyo[p.poached_house].prestige = 0;
    uint16_t recruiter_castle = busyo[p.recruiter].siro;
    ASSERT_TRUE(e2e::prepared_world_close(1, 1551, SPRING, SEIRYAKU));
    int x = 0, y = 0;
    ASSERT_TRUE(kuni_point(p.target_kuni, &x, &y));

    std::ostringstream s;
    s << "36 click " << button_x(ALLIANCE_BUTTON) << " " << BAR_Y << "\n"
      << "60 click 400 " << table_y(p.negotiator_row) << "\n"
      << "90 click " << x << " " << y << "\n"
      << "110 click 205 78\n"
      << "200 click 320 200 right\n"
      << "230 click " << button_x(POACH_BUTTON) << " " << BAR_Y << "\n"
      << "260 click 400 " << table_y(p.recruiter_row) << "\n"
      << "300 click 100 " << poach_y(p.poached_row) << "\n"
      << "320 click 390 292\n"
      << "450 click 320 200 right\n";
    std::ofstream(scratch + "/input.txt") << s.str();
    e2e::Run r = e2e::run({"--dir", dir, "--headless", "--no-opening", "--load-slot", "1", "--log", "--seed", "3",
                           "--frames", "500", "--input", scratch + "/input.txt", "--save-slot", "2",
                           "--shot", "34:" + shot(34), "--shot", "100:" + shot(100), "--shot", "310:" + shot(310),
                           "--shot", "340:" + shot(340), "--shot", "490:" + shot(490)},
                          scratch, 120000);
    ASSERT_EQ(r.status, 0) << r.err << r.out;

    // The messages, in the order the player met them.
    std::vector<Line> log = lines_of(r.out);
    int f = first_frame(log, ">command alliance");
    ASSERT_GE(f, 36) << r.out;
    f = first_frame(log, "これでよろしいですか？", f);
    ASSERT_GE(f, 0) << r.out;
    f = first_frame(log, "同盟交渉に成功しました", f);
    ASSERT_GE(f, 0) << r.out;
    f = first_frame(log, ">command poach", f);
    ASSERT_GE(f, 0) << r.out;
    f = first_frame(log, "これでよろしいですか？", f);
    ASSERT_GE(f, 0) << r.out;
    EXPECT_GE(first_frame(log, "武将の引抜きに成功しました", f), f) << r.out;
    EXPECT_EQ(first_frame(log, "失敗しました"), -1) << r.out;

    // The target house panel and the cost box over the national map; the poaching list over
    // the province map with the relation gauge below the general table; and back on the map
    // nothing of either is left.
    e2e::Png before = png(34), ally = png(100), list = png(310), after = png(490);
    EXPECT_GT(differing(before, ally, 0, 32, 184, 116), 2000);
    EXPECT_GT(differing(before, list, 8, 52, 352, 356), 20000);
    EXPECT_GT(differing(before, list, 432, 338, 632, 350), 1000);
    EXPECT_EQ(differing(before, after, 0, 120, 640, 360), 0);

    // The slot saved at the end of the turn.
    program_dir_set(dir.c_str());
    game.phase_fresh = 0;
    ASSERT_TRUE(world_load(slot_dir(2))) << world_load_error();
    char report[1024] = {0};
    EXPECT_EQ(world_check(report, sizeof report), 0) << report;
    const Daimyo& mine = daimyo[h];
    EXPECT_EQ(mine.allies[0], p.target_house);
    EXPECT_EQ(mine.ally_terms[0], ALLY_TERM);
    EXPECT_EQ(daimyo[p.target_house].allies[0], h);
    EXPECT_EQ(daimyo[p.target_house].negotiated, 1);
    EXPECT_EQ(mine.cp, 8);
    EXPECT_EQ(mine.gold, 1000 - 40 - 10);
    for (int c = 0; c < SIRO_COUNT; ++c)
        if (siro[c].owner != INDEPENDENT && siro[c].holder == p.target_house) {
            EXPECT_EQ(siro[c].allied_mark, 1) << c;
        }
    EXPECT_EQ(busyo[p.negotiator].ordered, 1);
    EXPECT_EQ(busyo[p.recruiter].ordered, 1);
    const Busyo& won = busyo[p.poached];
    EXPECT_NE(member_slot_of(h, p.poached), NO_SLOT);
    EXPECT_EQ(member_slot_of(p.poached_house, p.poached), NO_SLOT);
    EXPECT_EQ(won.siro, recruiter_castle);
    EXPECT_EQ(won.loyalty, 5);
    EXPECT_EQ(won.stipend, (won.military + won.admin + won.soldiers) / 2);
    e2e::english_twin(dir, scratch, s.str(), 500, r.out,
                      {{50, "alliance_generals"}, {80, "alliance_target"}, {100, "alliance_cost"},
                       {150, "alliance_done"}, {250, "poach_generals"}, {290, "poach_list"}, {310, "poach_picked"},
                       {340, "poach_cost"}, {400, "poach_done"}});
}

}  // namespace test_e2e_alliance
