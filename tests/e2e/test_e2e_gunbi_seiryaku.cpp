// The player's own-land commands played from a new game: paying, recruiting and buying
// muskets in the home province, then reclaiming land, building, a market and a move. The
// snapshot written after the player's turn is read back to see each effect, and the log
// shows each command's messages in order.
#include "tests/e2e/english_twin.h"
#include "tests/e2e/prepared_world.h"
#include "tests/e2e/run_game.h"
#include "world/command_checks.h"
#include "world/queries.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_e2e_gunbi_seiryaku {

// Pixel places: the command bar's buttons, the general table's first row, the OK icon of a
// cost confirmation and of an amount entry.
constexpr int BAR_Y = 380;
int button_x(int i) { return 240 + 40 * i; }
constexpr int ROW0_X = 400, ROW0_Y = 146;
constexpr int OK_X = 390, OK_Y = 294;
constexpr int AMOUNT_OK_X = 574, AMOUNT_OK_Y = 302;
constexpr int END_X = 615;

class GunbiSeiryaku : public ::testing::Test {
protected:
    std::string dir, scratch;
    uint8_t player = 0;
    uint8_t home = 0;
    uint16_t first = NO_BUSYO;   // the first general of the table who is not head or heir
    int first_row = 0;

    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = e2e::scratch_game("kivra_e2e_gs_" + std::string(info->name()), KIVRA_DATA_DIR);
        dir = scratch + "/game";
    }
    void TearDown() override { e2e::scratch_drop(scratch); }

    // House 0 in its head's province with plenty of CP and gold; every general there
    // fit for every command.
    void prepare(int phase) {
        e2e::prepared_world_open(dir);
        game.player_house = player;
        uint16_t head = daimyo[player].head;
        home = head < BUSYO_COUNT ? siro_kuni(busyo[head].siro) : 0;
        game.cur_kuni = home;
        Daimyo& d = daimyo[player];
        d.cp = 60;
        d.gold = 3000;
        d.muskets_left = 255;
        d.musket_rate = 2;
        d.musket_supply = 30;
        d.level = 2;
        for (uint16_t g : d.members) {
            if (g >= BUSYO_COUNT) continue;
            Busyo& b = busyo[g];
            b.soldiers = 0;
            if (siro_kuni(b.siro) != home) continue;
            b.loyalty = 10;
            b.soldiers = 10;
            b.muskets = 0;
            b.admin = 12;
            b.ordered = 0;
        }
        Kuni& k = kuni[home];
        k.applicants = 255;
        k.applicant_base = 100;
        k.koku = 1500;
        k.koku_max = 2000;
        k.town_max = (uint16_t)(k.town + 500);
        k.cultivated = k.marketed = k.taxed = 0;
        k.event = EVENT_NONE;
        for (int c = k.siro_first; c <= k.siro_last; ++c) {
            siro[c].worked = 0;
            if (siro[c].level_max < siro[c].level + 5) siro[c].level_max = (uint8_t)(siro[c].level + 5);
        }
        soldier_totals();
        koku_totals();
        rulers_recompute();
        first = first_row_general(&first_row);
        EXPECT_TRUE(e2e::prepared_world_close(1, 1551, SPRING, phase));
    }

    // The general list puts the province's castles in order, and each castle's garrison in
    // order; the head and his heir cannot be paid.
    uint16_t first_row_general(int* row) {
        const Kuni& k = kuni[home];
        int i = 0;
        for (int c = k.siro_first; c <= k.siro_last; ++c)
            for (const MemberRef& m : siro[c].garrison) {
                if (m.house != player) continue;
                uint16_t g = member_general(m);
                if (g != daimyo[player].head && g != daimyo[player].family[0]) {
                    *row = i;
                    return g;
                }
                ++i;
            }
        return NO_BUSYO;
    }
    int row_y() const { return ROW0_Y + 20 * first_row; }
    // The general of list row i (castles in order, each garrison in order).
    uint16_t row_general(int row) {
        const Kuni& k = kuni[home];
        int i = 0;
        for (int c = k.siro_first; c <= k.siro_last; ++c)
            for (const MemberRef& m : siro[c].garrison)
                if (m.house == player && i++ == row) return member_general(m);
        return NO_BUSYO;
    }

    e2e::Run play(const std::string& script, int frames) {
        std::ofstream(scratch + "/input.txt") << script;
        std::vector<std::string> args = {"--dir", dir, "--headless", "--no-opening", "--load-slot", "1", "--log",
                                         "--seed", "3", "--frames", std::to_string(frames), "--input",
                                         scratch + "/input.txt"};
        return e2e::run(args, scratch, 120000);
    }

    // The snapshot of the player's turn of the phase, read into the tables.
    bool snapshot_read(const char* name) {
        std::string base = dir + "/ph_data/ephase/" + name + "/";
        for (const TableImage& t : table_images) {
            std::string s = e2e::slurp(base + t.file);
            if (s.size() < t.size) return false;
            std::memcpy(t.data, s.data(), t.size);
        }
        return true;
    }
};

// The log's lines in order, without their frame marks.
std::vector<std::string> log_lines(const std::string& out) {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        if (l.size() < 2 || l[0] != 'F') continue;
        size_t sp = l.find(' ');
        v.push_back(sp == std::string::npos ? "" : l.substr(sp + 1));
    }
    return v;
}

// Each text is found after the one before it.
void expect_in_order(const std::vector<std::string>& log, const std::vector<std::string>& texts,
                     const std::string& out) {
    size_t at = 0;
    for (const std::string& t : texts) {
        size_t i = at;
        while (i < log.size() && log[i].find(t) == std::string::npos) ++i;
        EXPECT_LT(i, log.size()) << "missing in order: " << t << "\n" << out;
        if (i < log.size()) at = i + 1;
    }
}

std::string click(int frame, int x, int y, bool right = false) {
    return std::to_string(frame) + " click " + std::to_string(x) + " " + std::to_string(y) + (right ? " right" : "") +
           "\n";
}

TEST_F(GunbiSeiryaku, PayRecruitAndMusketsInTheHomeProvince) {
    prepare(GUNBI);
    ASSERT_LT(first, BUSYO_COUNT);
    ASSERT_LT(first_row, 10);
    Busyo before = busyo[first];
    Daimyo house_before = daimyo[player];
    Kuni kuni_before = kuni[home];
    std::string s;
    // pay the first general, then back to the map.
    s += click(36, button_x(0), BAR_Y);
    s += click(50, ROW0_X, row_y());
    s += click(60, OK_X, OK_Y);
    s += click(75, 320, 200, true);
    // recruit: open the province, choose the general, take the whole amount (after the
    // note that he can lead no more than 50).
    s += click(90, button_x(1), BAR_Y);
    s += click(105, OK_X, OK_Y);
    s += click(120, ROW0_X, row_y());
    s += click(200, AMOUNT_OK_X, AMOUNT_OK_Y);
    s += click(215, 320, 200, true);
    // muskets: open the season's purchases, arm the same general.
    s += click(230, button_x(2), BAR_Y);
    s += click(245, OK_X, OK_Y);
    s += click(260, ROW0_X, row_y());
    s += click(340, AMOUNT_OK_X, AMOUNT_OK_Y);
    s += click(355, 320, 200, true);
    s += click(375, END_X, BAR_Y);
    e2e::Run r = play(s, 450);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> log = log_lines(r.out);
    expect_in_order(log,
                    {">command pay", "どの武将にしますか？", "いかほど増やしますか？", ">command recruit",
                     "この国で兵を募集しますか？", "応募兵は", "どう割り振りますか？", ">command muskets",
                     "当家で鉄砲を集めますか？", "入手鉄砲数は", "どう割り振りますか？", ">command end"},
                    r.out);
    ASSERT_TRUE(snapshot_read("phase0.dat")) << r.out;
    const Busyo& b = busyo[first];
    EXPECT_EQ(b.stipend, before.stipend + (before.loyalty + 1) / 2) << r.out;
    EXPECT_GT(b.loyalty, before.loyalty);
    EXPECT_GT(b.soldiers, before.soldiers);
    EXPECT_EQ(b.soldiers, 50);   // the whole offer: the general's room of 40
    EXPECT_EQ(b.muskets, 30);    // the season's supply
    const Daimyo& d = daimyo[player];
    unsigned hired = b.soldiers - before.soldiers;
    EXPECT_EQ(d.cp, house_before.cp - 1 - 1 - house_before.musket_rate);
    EXPECT_EQ(d.gold, house_before.gold - hired - 30u * 2 * house_before.musket_rate);
    EXPECT_EQ(d.muskets_left, 0);
    EXPECT_LT(kuni[home].koku, kuni_before.koku);
    EXPECT_NE(kuni[home].applicants, 255);
    e2e::english_twin(dir, scratch, s, 450, r.out,
                      {{30, "arms_phase"}, {45, "pay_generals"}, {55, "pay_cost"}, {70, "pay_done"},
                       {100, "recruit_ask"}, {115, "recruit_generals"}, {140, "recruit_amount"},
                       {240, "muskets_ask"}, {255, "muskets_generals"}, {280, "muskets_amount"}});
}

TEST_F(GunbiSeiryaku, CultivateMarketAndBuildInTheHomeProvince) {
    prepare(SEIRYAKU);
    uint16_t builder = row_general(2);
    ASSERT_LT(builder, BUSYO_COUNT);
    uint16_t castle = busyo[builder].siro;
    uint8_t level = siro[castle].level;
    Kuni kuni_before = kuni[home];
    Daimyo house_before = daimyo[player];
    std::string s;
    // cultivate with row 0, market with row 1 (each with its message wait), build with row 2.
    s += click(36, button_x(1), BAR_Y);
    s += click(50, ROW0_X, ROW0_Y);
    s += click(60, OK_X, OK_Y);
    s += click(130, 320, 200, true);
    s += click(145, button_x(2), BAR_Y);
    s += click(160, ROW0_X, ROW0_Y + 20);
    s += click(170, OK_X, OK_Y);
    s += click(240, 320, 200, true);
    s += click(255, button_x(0), BAR_Y);
    s += click(270, ROW0_X, ROW0_Y + 40);
    s += click(350, AMOUNT_OK_X, AMOUNT_OK_Y);
    s += click(365, 320, 200, true);
    s += click(380, END_X, BAR_Y);
    e2e::Run r = play(s, 460);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> log = log_lines(r.out);
    expect_in_order(log,
                    {">command cultivate", "どの武将にしますか？", "これでよろしいですか？", "この国の石高が(",
                     ">command market", "これでよろしいですか？", "この国の町の規模が(", ">command build",
                     "どれ位、普請しますか？", ">command end"},
                    r.out);
    ASSERT_TRUE(snapshot_read("phase1.dat")) << r.out;
    EXPECT_GT(kuni[home].koku, kuni_before.koku) << r.out;
    EXPECT_GT(kuni[home].town, kuni_before.town);
    EXPECT_EQ(kuni[home].cultivated, 1);
    EXPECT_EQ(kuni[home].marketed, 1);
    EXPECT_GT(siro[castle].level, level);
    EXPECT_EQ(siro[castle].worked, 1);
    EXPECT_EQ(busyo[builder].ordered, 1);
    EXPECT_EQ(daimyo[player].cp, house_before.cp - 2 - 1 - 1);
    EXPECT_LT(daimyo[player].gold, house_before.gold - 100 - kuni_before.town / 10);
    e2e::english_twin(dir, scratch, s, 460, r.out,
                      {{30, "rule_phase"}, {45, "cultivate_generals"}, {55, "cultivate_cost"},
                       {100, "cultivate_done"}, {165, "market_cost"}, {210, "market_done"},
                       {265, "build_generals"}, {290, "build_amount"}, {360, "build_done"}});
}

// levy: the season's extra tax in the home province, asked for and taken; the gold rises
// and the province is marked as taxed. Played again in English.
TEST_F(GunbiSeiryaku, LevyInTheHomeProvince) {
    prepare(SEIRYAKU);
    unsigned gold = daimyo[player].gold;
    std::string s;
    s += click(36, button_x(3), BAR_Y);
    s += click(50, ROW0_X, ROW0_Y);
    s += click(65, OK_X, OK_Y);
    s += click(130, 320, 200, true);
    s += click(145, 320, 200, true);
    s += click(165, END_X, BAR_Y);
    e2e::Run r = play(s, 240);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_in_order(log_lines(r.out), {">command levy", "どの武将にしますか？", "これでよろしいですか？", ">command end"}, r.out);
    ASSERT_TRUE(snapshot_read("phase1.dat")) << r.out;
    EXPECT_EQ(kuni[home].taxed, 1) << r.out;
    EXPECT_GT(daimyo[player].gold, gold) << r.out;
    e2e::english_twin(dir, scratch, s, 240, r.out, {{45, "levy_generals"}, {60, "levy_cost"}, {100, "levy_done"}});
}

}  // namespace test_e2e_gunbi_seiryaku
