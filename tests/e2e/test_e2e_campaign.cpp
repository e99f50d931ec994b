// Whole campaigns driven from outside: developer auto-play from spring 1551 to the end of
// the age, the same seed giving the same world, a slot resumed mid-phase, and each ending
// reached from a prepared save.
#include "platform/backend/bk_video.h"
#include "runtime/files.h"
#include "runtime/random.h"
#include "tests/e2e/prepared_world.h"
#include "tests/e2e/english_twin.h"
#include "tests/e2e/run_game.h"
#include "world/bookkeeping.h"
#include "world/invariants.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/save.h"
#include "world/system_image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace test_e2e_campaign {

using e2e::count_of;
using e2e::differing;
using e2e::differing_outside_date;
using e2e::first_frame;
using e2e::Line;
using e2e::lines_of;

// The sanitizer build plays a shorter campaign: seventy years take too long there.
#ifndef KIVRA_CAMPAIGN_FULL
#define KIVRA_CAMPAIGN_FULL 1
#endif

std::string utf8_lines_between(const std::string& out, const std::string& needle) {
    std::string found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) found += line.substr(line.find(' ') + 1) + "\n";
    return found;
}

class Campaign : public ::testing::Test {
protected:
    std::string dir, scratch;

    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = e2e::scratch_game("kivra_e2e_campaign_" + std::string(info->name()), KIVRA_DATA_DIR);
        dir = scratch + "/game";
    }
    void TearDown() override { e2e::scratch_drop(scratch); }

    e2e::Run play(std::vector<std::string> args, int timeout_ms) {
        args.insert(args.begin(), {"--dir", dir, "--headless", "--no-opening"});
        return e2e::run(args, scratch, timeout_ms);
    }
    // The same run in English with shots spread evenly over the frames from..to of the log.
    void english(std::vector<std::string> args, const std::string& japanese_out, const std::string& name, int from, int to,
                 int count) {
        std::vector<e2e::Shot> shots;
        for (int i = 0; i < count; ++i)
            shots.push_back({from + (to - from) * i / (count > 1 ? count - 1 : 1), name + "_" + std::to_string(i)});
        std::vector<std::string> more = e2e::english_args(scratch, shots);
        args.insert(args.end(), more.begin(), more.end());
        e2e::english_checked(play(args, 240000), scratch, japanese_out, shots);
    }

    std::string slot_file(int slot, const char* name) { return dir + "/log" + std::to_string(slot) + ".dat/" + name; }

    // The saved tables read back into this process and checked.
    void expect_slot_sound(int slot) {
        for (const TableImage& t : table_images) {
            std::ifstream f(slot_file(slot, t.file), std::ios::binary);
            ASSERT_TRUE(f) << t.file;
            f.read(static_cast<char*>(t.data), (std::streamsize)t.size);
            ASSERT_EQ((size_t)f.gcount(), t.size) << t.file;
        }
        char report[4096];
        EXPECT_EQ(world_check(report, sizeof report), 0) << "slot " << slot << ":\n" << report;
    }

    // The scenario as a new game, in this process, for a prepared save.
    void world_open() { e2e::prepared_world_open(dir); }
    void world_close(int slot, int year, int season, int phase) {
        ASSERT_TRUE(e2e::prepared_world_close(slot, year, season, phase));
    }
};

TEST_F(Campaign, AutoPlayTurnsEverySeasonToTheEndOfTheAge) {
    const int until = KIVRA_CAMPAIGN_FULL ? 1621 : 1571;
    // Houses fall in battle now: 北条 (21) lives to the end of the age with this seed.
    e2e::Run r = play({"--new-game", "21", "--autoplay-until", std::to_string(until), "--seed", "1", "--log",
                       "--save-slot", "2"},
                      KIVRA_CAMPAIGN_FULL ? 240000 : 600000);
    ASSERT_EQ(r.status, 0) << r.err;
    // Every season's change, in order.
    std::string seasons = utf8_lines_between(r.out, " になりました");
    std::string expect;
    static const char* const names[4] = {"春", "夏", "秋", "冬"};
    for (int y = 1551; y <= until; ++y)
        for (int s = 0; s < 4 && !(y == until && s > 0); ++s)
            expect += std::to_string(y) + "年 " + names[s] + " になりました\n";
    EXPECT_EQ(seasons, expect);
    // Snow falls on 東北 every winter, and the player is told each time.
    {
        std::istringstream in(r.out);
        std::string winter;
        int winters = 0, told = 0;
        bool snow = false;
        auto close = [&] {
            if (winter.empty()) return;
            ++winters;
            if (snow) ++told;
            else ADD_FAILURE() << "no snow message in " << winter;
        };
        for (std::string line; std::getline(in, line);) {
            if (line.find(" になりました") != std::string::npos) {
                close();
                winter = line.find("冬 になりました") != std::string::npos ? line.substr(line.find(' ') + 1) : "";
                snow = false;
            } else if (line.find("東北地方に大雪が降りました") != std::string::npos) {
                snow = true;
            }
        }
        close();
        EXPECT_EQ(winters, until - 1551);
        EXPECT_EQ(told, winters);
    }
    EXPECT_NE(r.out.find("【軍備】"), std::string::npos);
    EXPECT_NE(r.out.find("【合戦】"), std::string::npos);
    EXPECT_NE(r.out.find("軍備思考中（"), std::string::npos);
    EXPECT_NE(r.out.find("が病のため死亡しました"), std::string::npos);
    EXPECT_NE(r.out.find("家は、"), std::string::npos);  // successions
    EXPECT_NE(r.out.find("地方"), std::string::npos);    // regional events
    if (until == 1621) {
        // The age ends in 1621, by the time-out or, as with this seed, by the last province.
        EXPECT_TRUE(r.out.find("1621年 春、長すぎた戦国の世は暮れていきます") != std::string::npos ||
                    (r.out.find("1621年 春   北条  ") != std::string::npos &&
                     r.out.find(" は全国統一しました") != std::string::npos))
            << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
        EXPECT_NE(r.out.find("将軍家一行を受け入れました"), std::string::npos);
        EXPECT_NE(r.out.find("大名になりました"), std::string::npos);  // promotions
    }
    // Computer houses' promotions are never shown to a player: developer lines only.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("大名になりました") != std::string::npos) {
            EXPECT_NE(line.find(" dev: "), std::string::npos) << line;
        }
    }
    expect_slot_sound(2);
}


// Every computer house that thinks in a season's Gunbi also thinks, with its banner, in
// that season's Seiryaku and Sakusen; the houses recruit, write attack orders and build.
TEST_F(Campaign, ComputerHousesThinkInEveryCommandPhase) {
    world_open();
    uint8_t level_before[SIRO_COUNT];
    for (int c = 0; c < SIRO_COUNT; ++c) level_before[c] = siro[c].level;
    auto built = [&] {
        int n = 0;
        for (int c = 0; c < SIRO_COUNT; ++c) n += siro[c].level > level_before[c];
        return n;
    };
    auto soldiers = [] {
        int n = 0;
        for (const Busyo& b : busyo) n += b.siro < SIRO_COUNT ? b.soldiers : 0;
        return n;
    };
    int soldiers_before = soldiers();
    e2e::Run r = play({"--new-game", "21", "--autoplay-until", "1556", "--seed", "11", "--log", "--save-slot", "2"},
                      240000);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    int seasons = 0, gunbi = 0, seiryaku = 0, sakusen = 0;
    auto close = [&] {
        if (gunbi == 0) return;
        ++seasons;
        EXPECT_EQ(seiryaku, gunbi) << "season " << seasons;
        EXPECT_EQ(sakusen, gunbi) << "season " << seasons;
        gunbi = seiryaku = sakusen = 0;
    };
    for (std::string line; std::getline(in, line);) {
        if (line.find(" になりました") != std::string::npos) close();
        gunbi += line.find("軍備思考中（") != std::string::npos;
        seiryaku += line.find("政略思考中（") != std::string::npos;
        sakusen += line.find("作戦思考中（") != std::string::npos;
    }
    // The last season is cut short at the player's turn of its Gunbi: it is not counted.
    EXPECT_EQ(seasons, 20);
    expect_slot_sound(2);
    // The orders the houses wrote are fought out in each season's battle phase (and cleared
    // there), so the log's battles stand for them; sieges wear castles down, so the building
    // shows as castles standing above their starting level.
    EXPECT_GT(count_of(r.out, "攻め込みました"), 20);
    EXPECT_GT(soldiers(), soldiers_before);
    EXPECT_GT(built(), 10);
}

// A whole age of battles in the field and in sieges leaves a sound world: a save every five
// years passes the invariant checks.
TEST_F(Campaign, FiveYearlySavesOfAnAgeOfBattlesAreSound) {
    // Each stretch goes on from the last one's save: the whole age is played once, and every
    // save is loaded again before the next.
    const int until = KIVRA_CAMPAIGN_FULL ? 1621 : 1566;
    for (int y = 1556; y <= until; y += 5) {
        std::vector<std::string> from = {"--load-slot", "4"};
        if (y == 1556) from = {"--new-game", "21"};
        from.insert(from.end(), {"--autoplay-until", std::to_string(y), "--seed", "1", "--log", "--save-slot", "4"});
        e2e::Run r = play(from, KIVRA_CAMPAIGN_FULL ? 240000 : 600000);
        ASSERT_EQ(r.status, 0) << y << ": " << r.err;
        EXPECT_NE(r.out.find("攻め込みました"), std::string::npos) << y;
        SCOPED_TRACE(y);
        expect_slot_sound(4);
    }
}

TEST_F(Campaign, IndependentForcesAttackTheHousesInTheirFirstYear) {
    // Most provinces act jointly from the first season: their forces pool and march on house
    // castles, and take some of them.
    e2e::Run r = play({"--new-game", "3", "--autoplay-until", "1552", "--seed", "1", "--log"}, 120000);
    ASSERT_EQ(r.status, 0) << r.err;
    int attacks = 0, taken = 0;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        if (line.find("独立勢力が") != std::string::npos && line.find("攻め込みました") != std::string::npos) ++attacks;
        if (line.find("落城（独立勢力の城に）") != std::string::npos) ++taken;
    }
    EXPECT_GE(attacks, 15);
    EXPECT_GT(taken, 0);
}

TEST_F(Campaign, TheSameSeedPlaysTheSameCampaign) {
    const std::string until = KIVRA_CAMPAIGN_FULL ? "1566" : "1556";
    e2e::Run a = play({"--new-game", "21", "--autoplay-until", until, "--seed", "7", "--save-slot", "3"}, 240000);
    ASSERT_EQ(a.status, 0) << a.err;
    e2e::Run b = play({"--new-game", "21", "--autoplay-until", until, "--seed", "7", "--save-slot", "4"}, 240000);
    ASSERT_EQ(b.status, 0) << b.err;
    for (const char* f : {"kuni21.bin", "siro21.bin", "daimyo21.bin", "busyo21.bin", "doku21.bin", "turn.bin"})
        EXPECT_EQ(e2e::slurp(slot_file(3, f)), e2e::slurp(slot_file(4, f))) << f;
    // The campaign state too, apart from the clock time of the save.
    std::string s3 = e2e::slurp(slot_file(3, "system.bin")), s4 = e2e::slurp(slot_file(4, "system.bin"));
    ASSERT_EQ(s3.size(), SYSTEM_BIN_SIZE);
    ASSERT_EQ(s4.size(), SYSTEM_BIN_SIZE);
    s3.replace(SYS_DATE, 4, 4, '\0');
    s4.replace(SYS_DATE, 4, 4, '\0');
    EXPECT_EQ(s3, s4);
    // The saved run stopped at the player's first command phase of the target year.
    EXPECT_EQ((uint8_t)s3[SYS_YEAR] | (uint8_t)s3[SYS_YEAR + 1] << 8, std::stoi(until));
    expect_slot_sound(3);
    // Another seed, another world.
    e2e::Run c = play({"--new-game", "21", "--autoplay-until", until, "--seed", "8", "--save-slot", "5"}, 240000);
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_NE(e2e::slurp(slot_file(3, "busyo21.bin")), e2e::slurp(slot_file(5, "busyo21.bin")));
    expect_slot_sound(5);
}

TEST_F(Campaign, AResumedSlotSkipsTheHousesBeforeThePlayer) {
    world_open();
    // The player (house 7) is fifth in the order; every house keeps its head.
    uint8_t order[HOUSE_COUNT];
    for (int i = 0; i < HOUSE_COUNT; ++i) order[i] = (uint8_t)i;
    std::swap(order[4], order[7]);
    std::memcpy(game.house_order, order, sizeof order);
    game.player_house = 7;
    world_close(1, 1560, SPRING, GUNBI);
    // The player ends the turn with the menu's last button at frame 20.
    { std::ofstream(scratch + "/click.txt") << "20 click 615 380\n"; }
    e2e::Run r = play({"--load-slot", "1", "--log", "--frames", "200", "--input", scratch + "/click.txt"}, 60000);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string gunbi = utf8_lines_between(r.out, "軍備思考中");
    // Nothing thinks before the player's turn ends.
    std::istringstream in(r.out);
    int first_think = -1, turn_end = -1;
    for (std::string line; std::getline(in, line);) {
        int f = std::atoi(line.c_str() + 1);
        if (line.find("軍備思考中") != std::string::npos && first_think < 0) first_think = f;
        if (line.find(">command end") != std::string::npos && turn_end < 0) turn_end = f;
    }
    ASSERT_GE(turn_end, 20) << r.out;
    EXPECT_GE(first_think, turn_end) << r.out;
    // After the player, the houses that follow think: fifty-five of them at most.
    int thinkers = 0;
    for (size_t p = 0; (p = gunbi.find('\n', p)) != std::string::npos; ++p) ++thinkers;
    EXPECT_GT(thinkers, 20);
    EXPECT_LE(thinkers, HOUSE_COUNT - 5);
    // The player's turn left its snapshots.
    EXPECT_TRUE(fs::exists(dir + "/ph_data/ephase/phase0.dat/busyo21.bin"));
    EXPECT_TRUE(fs::exists(dir + "/ph_data/ephase/phase.dat/system.bin"));
}

TEST_F(Campaign, ALoadedGameLightsItsSavedPhaseAlone) {
    world_open();
    // Houses without a head pass their turns at once: only the player's phases are looked
    // at here, not the frames the computer houses take to think.
    for (int h = 0; h < HOUSE_COUNT; ++h)
        if (h != game.player_house) daimyo[h].head = NO_BUSYO;
    world_close(1, 1560, SPRING, SEIRYAKU);
    // The player's 政略 turn waits on its command menu; its end button (the last of the bar)
    // hands the turn on, and after it comes the 作戦 turn.
    { std::ofstream(scratch + "/click.txt") << "12 click 615 380\n"; }
    std::string seiryaku = scratch + "/seiryaku.png", sakusen = scratch + "/sakusen.png";
    e2e::Run r = play({"--load-slot", "1", "--log", "--frames", "40", "--input", scratch + "/click.txt", "--shot",
                       "8:" + seiryaku, "--shot", "38:" + sakusen},
                      60000);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find("【作戦】"), std::string::npos) << r.out;
    struct Shot {
        const std::string& path;
        int lit;
    } shots[] = {{seiryaku, SEIRYAKU}, {sakusen, SAKUSEN}};
    for (const Shot& s : shots) {
        e2e::Png png;
        ASSERT_TRUE(png.load(s.path)) << s.path;
        // The five phase boxes of the date panel: only the phase being played is red.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(png.at(442 + 40 * i, 30) == 0xFF0000u, i == s.lit) << s.path << " box " << i;
    }
}

TEST_F(Campaign, AnEventShowsItsPictureBesideTheDate) {
    world_open();
    world_close(1, 1560, AUTUMN, KOUSIN);
    // Winter always brings snow to the north; every frame of the update is pictured.
    std::vector<std::string> args = {"--load-slot", "1", "--autoplay-until", "1561", "--log", "--seed", "4"};
    for (int f = 0; f < 40; ++f) {
        args.push_back("--shot");
        args.push_back(std::to_string(f) + ":" + scratch + "/f" + std::to_string(f) + ".png");
    }
    e2e::Run r = play(args, 120000);
    ASSERT_EQ(r.status, 0) << r.err;
    size_t at = r.out.find(" 東北地方に大雪が降りました");
    ASSERT_NE(at, std::string::npos) << r.out;
    int frame = std::atoi(r.out.c_str() + r.out.rfind('F', at) + 1);
    ASSERT_LT(frame, 40);
    std::vector<uint32_t> px(640 * 480);
    int w = 0, h = 0;
    ASSERT_TRUE(bk::png_read((scratch + "/f" + std::to_string(frame) + ".png").c_str(), px.data(), (long)px.size(), &w, &h));
    ASSERT_EQ(w, 640);
    // The picture fills the event panel: many colours where the province panel's text was.
    std::set<uint32_t> colours;
    for (int y = 10; y < 100; y += 3)
        for (int x = 70; x < 340; x += 3) colours.insert(px[(size_t)y * w + x] & 0xFFFFFF);
    EXPECT_GT(colours.size(), 12u);
    // The title column beside it is black with white writing.
    std::set<uint32_t> title;
    for (int y = 10; y < 100; ++y)
        for (int x = 12; x < 52; ++x) title.insert(px[(size_t)y * w + x] & 0xFFFFFF);
    EXPECT_TRUE(title.count(0));
    EXPECT_TRUE(title.count(0xFFFFFF) || title.size() > 1);
    english({"--load-slot", "1", "--autoplay-until", "1561", "--log", "--seed", "4"}, r.out, "event", frame, frame + 2, 2);
}

TEST_F(Campaign, TakingTheLastProvinceEndsInVictory) {
    world_open();
    for (int c = 0; c < SIRO_COUNT; ++c) siro[c].owner = siro[c].holder = 0;
    // A history that climbs through all three scales of the chart.
    for (int y = 0; y < 50; ++y)
        for (int s = 0; s < 4; ++s) {
            history.heads[y][s] = daimyo[0].head;
            history.koku[y][s] = (uint16_t)(80 + (y * 4 + s) * 90);
            history.rank[y][s] = (uint8_t)(y < 30 ? 30 - y : 1);
            for (int k = 0; k < KUNI_COUNT; ++k)
                history.map[y][k] |= (uint8_t)((k < y + 3 ? 2 : k < y + 8 ? 1 : 0) << (2 * s));
        }
    world_close(1, 1600, WINTER, KOUSIN);
    e2e::Run r = play({"--load-slot", "1", "--autoplay-until", "1601", "--log", "--seed", "3", "--frames", "20000"}, 120000);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("1601年 春 になりました"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("最後の一国を支配しました"), std::string::npos);
    EXPECT_NE(r.out.find("天下を統一するまでの経過を表示します。"), std::string::npos);
    EXPECT_NE(r.out.find("全国統一しました"), std::string::npos);
    std::vector<e2e::Line> log = e2e::lines_of(r.out);
    english({"--load-slot", "1", "--autoplay-until", "1601", "--log", "--seed", "3", "--frames", "20000"}, r.out,
            "ending_victory", e2e::first_frame(log, "最後の一国を支配しました") + 1, log.back().frame + 200, 16);
    std::string mark = e2e::slurp(dir + "/new.dat/system.bin");
    ASSERT_GE(mark.size(), 2u);
    EXPECT_EQ((uint8_t)mark[1], SCENARIO_COMPLETE);
}

TEST_F(Campaign, TheCourtAppointsTheShogunAndThePlayerPlaysOn) {
    world_open();
    // House 0 holds every castle but those of one far province, and the court's province.
    for (int c = 0; c < SIRO_COUNT; ++c)
        if (siro_kuni((uint16_t)c) != 66) siro[c].owner = siro[c].holder = 0;
    daimyo[0].prestige = 19;
    world_close(1, 1590, WINTER, KOUSIN);
    e2e::Run r = play({"--load-slot", "1", "--autoplay-until", "1591", "--log", "--seed", "3", "--save-slot", "2"},
                      120000);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("朝廷から特使が来ました"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("重々しい雰囲気の中で任命が行なわれました"), std::string::npos);
    // Played on: the season went on to the player's first command phase.
    EXPECT_NE(r.out.find("【軍備】"), std::string::npos);
    EXPECT_EQ(r.out.find("全国統一しました"), std::string::npos);
    std::vector<e2e::Line> log = e2e::lines_of(r.out);
    english({"--load-slot", "1", "--autoplay-until", "1591", "--log", "--seed", "3"}, r.out, "ending_court",
            e2e::first_frame(log, "朝廷から特使が来ました"), e2e::first_frame(log, "【軍備】"), 16);
    std::string sys = e2e::slurp(slot_file(2, "system.bin"));
    ASSERT_EQ(sys.size(), SYSTEM_BIN_SIZE);
}

TEST_F(Campaign, AHouseWithoutGeneralsIsWipedOut) {
    world_open();
    // House 0 loses every general; its castles stand empty.
    for (int c = 0; c < SIRO_COUNT; ++c) {
        for (auto& m : siro[c].garrison)
            if (m.house == 0) m = MemberRef{NO_HOUSE, NO_SLOT};
        garrison_sort((uint16_t)c);
    }
    for (int s = 0; s < MEMBER_SLOTS; ++s) {
        uint16_t g = daimyo[0].members[s];
        if (g < BUSYO_COUNT) busyo[g].siro = NO_SIRO;
        daimyo[0].members[s] = NO_BUSYO;
    }
    world_close(1, 1560, SUMMER, SAKUSEN);
    e2e::Run r = play({"--load-slot", "1", "--autoplay-until", "1561", "--log", "--seed", "3"}, 120000);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("我が家は全滅しました"), std::string::npos) << r.out;
    // Nothing more of that campaign: the next season never began.
    EXPECT_EQ(r.out.find("1560年 秋 になりました"), std::string::npos);
    std::vector<e2e::Line> log = e2e::lines_of(r.out);
    int lost = e2e::first_frame(log, "我が家は全滅しました");
    english({"--load-slot", "1", "--autoplay-until", "1561", "--log", "--seed", "3"}, r.out, "ending_defeat", lost + 1,
            log.back().frame + 100, 6);
}

}  // namespace test_e2e_campaign
