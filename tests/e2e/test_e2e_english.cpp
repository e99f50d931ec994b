// The game in English as a player meets it: chosen on the title screen and kept for the next
// start, and years of play in which no Japanese text reaches the screen or the log (the text
// layer reports any on stderr as "untranslated: …").
#include "tests/e2e/english_twin.h"
#include "tests/e2e/prepared_world.h"
#include "tests/e2e/run_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace test_e2e_english {

using e2e::count_of;

class English : public ::testing::Test {
protected:
    std::string dir, scratch;
    void SetUp() override {
        if (!e2e::has_game_data(KIVRA_DATA_DIR)) GTEST_SKIP() << "no generated game data in " << KIVRA_DATA_DIR;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = e2e::scratch_game("kivra_e2e_english_" + std::string(info->name()), KIVRA_DATA_DIR);
        dir = scratch + "/game";
    }
    void TearDown() override { e2e::scratch_drop(scratch); }
    e2e::Run play(std::vector<std::string> args, int timeout_ms = 60000) {
        args.insert(args.begin(), {"--dir", dir, "--headless", "--no-opening"});
        return e2e::run(args, scratch, timeout_ms);
    }
    std::string write_script(const std::string& text) {
        std::string path = scratch + "/script.txt";
        std::ofstream(path) << text;
        return path;
    }
};

// The switch's English half, under the title's list.
constexpr int kEnglishX = 110, kJapaneseX = 50, kSwitchY = 344;

TEST_F(English, TheTitleSwitchShowsEnglishAtOnceAndTheNextStartKeepsIt) {
    std::string shots = scratch + "/";
    std::string script = write_script("30 click " + std::to_string(kEnglishX) + " " + std::to_string(kSwitchY) + "\n");
    e2e::Run r = play({"--frames", "60", "--input", script, "--shot", "20:" + shots + "ja.png", "--shot",
                       "50:" + shots + "en.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The choice is kept after the screen mode: window (0), then English (1 + 1).
    std::string ini = e2e::slurp(dir + "/vlt.ini");
    ASSERT_EQ(ini.size(), 8u);
    EXPECT_EQ(ini[4], 2);
    // The next start, with nothing said, draws the title as the switch left it.
    r = play({"--frames", "30", "--shot", "20:" + shots + "again.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png ja, en, again;
    ASSERT_TRUE(ja.load(shots + "ja.png") && en.load(shots + "en.png") && again.load(shots + "again.png"));
    // The list's header row changed language and the restart matches the English one.
    EXPECT_GT(e2e::differing(ja, en, 0, 158, 640, 178), 200);
    EXPECT_EQ(e2e::differing(en, again, 0, 0, 640, 400), 0);
    // --language overrides the kept choice for one run and keeps nothing.
    r = play({"--frames", "30", "--language", "ja", "--shot", "20:" + shots + "override.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png over;
    ASSERT_TRUE(over.load(shots + "override.png"));
    EXPECT_EQ(e2e::differing(ja, over, 0, 0, 640, 400), 0);
    EXPECT_EQ(e2e::slurp(dir + "/vlt.ini"), ini);
    // And back to Japanese from the switch.
    script = write_script("10 click " + std::to_string(kJapaneseX) + " " + std::to_string(kSwitchY) + "\n");
    r = play({"--frames", "30", "--input", script, "--shot", "25:" + shots + "back.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Png back;
    ASSERT_TRUE(back.load(shots + "back.png"));
    EXPECT_EQ(e2e::differing(ja, back, 0, 0, 640, 400), 0);
    EXPECT_EQ(e2e::slurp(dir + "/vlt.ini")[4], 1);
}

// Years of every house's turns, events, battles and sieges in English: the log reads in
// English with romanized names, and nothing Japanese is shown or logged.
TEST_F(English, YearsOfPlayShowAndLogNoJapanese) {
    e2e::Run r = play({"--language", "en", "--new-game", "21", "--autoplay-until", "1554", "--seed", "1", "--log"},
                      240000);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_of(r.err, "untranslated:"), 0) << r.err.substr(0, 4000);
    EXPECT_GT(count_of(r.out, "Hojo"), 0);
    for (unsigned char c : r.out) ASSERT_LT(c, 0x80) << "a non-ASCII byte in the English log";
}

// A battle of two computer houses as the player watches it, and its siege, in English: the
// same run again with its pictures kept for a look by eye.
TEST_F(English, AWatchedBattleAndItsSiegeShowNoJapanese) {
    std::vector<std::string> args = {"--language", "en", "--new-game", "21", "--autoplay-until", "1552",
                                     "--seed", "1", "--log"};
    e2e::Run r = play(args, 240000);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_of(r.err, "untranslated:"), 0) << r.err.substr(0, 4000);
    std::vector<e2e::Line> log = e2e::lines_of(r.out);
    int attack = e2e::first_frame(log, " marches on ");
    ASSERT_GE(attack, 0) << r.out;
    std::vector<e2e::Shot> shots = {{attack + 1, "watched_intro"}, {attack + 40, "watched_field"},
                                    {attack + 120, "watched_round"}, {attack + 300, "watched_later"},
                                    {attack + 600, "watched_end"}};
    std::vector<std::string> more = e2e::english_args(scratch, shots);
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("--frames");
    args.push_back(std::to_string(shots.back().frame + 2));
    e2e::Run again = play(args, 240000);
    e2e::english_checked(again, scratch, "", shots);
    EXPECT_EQ(again.out, r.out.substr(0, again.out.size())) << "the run did not play the same";
}

}  // namespace test_e2e_english
