/*
 * Tests the test harness: command-line parsing into the global `harness`, reading input scripts
 * line by line and from files, and the frame-stamped log. fresh() resets `harness` before each use
 * so options or events from an earlier case cannot leak into the next. parse() builds a real argv
 * around the given arguments and hands it to harness_parse. The script tests check the events each
 * line yields and the order harness_script_load leaves them in. The log tests capture stdout and
 * compare the exact bytes printed.
 */
#include "runtime/harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test_harness {

// Value-initialises every field, then sets -1, which the tests treat as "not given", on the count
// and slot options; EveryOptionIsStored relies on frames reading -1 again after a parse without
// --frames.
Harness fresh() {
    Harness h{};
    h.frames = -1;
    h.new_game = h.load_slot = h.autoplay_until = h.save_slot = -1;
    return h;
}

// The arguments are taken by value so that a.data() yields writable char* into strings that
// outlive the harness_parse call; "kivra_vlt" stands in as argv[0], and buf receives the error
// message that MalformedOptionsAreNamed searches.
bool parse(std::vector<std::string> args, std::string* err = nullptr) {
    harness = fresh();
    std::vector<char*> argv{const_cast<char*>("kivra_vlt")};
    for (auto& a : args) argv.push_back(a.data());
    char buf[2048] = "";
    bool help;
    bool ok = harness_parse((int)argv.size(), argv.data(), buf, sizeof buf, &help);
    if (err) *err = buf;
    return ok;
}

// Both "--shot F:P" and "--shot=F:P" forms are accepted, and 4294967295 is the largest 32-bit
// unsigned seed; the second parse proves fresh() cleared the earlier options.
TEST(Harness, EveryOptionIsStored) {
    ASSERT_TRUE(parse({"--dir", "/tmp/g", "--headless", "--frames", "100", "--input", "in.txt", "--shot",
                       "99:a.png", "--shot=5:b.png", "--log", "--seed", "4294967295", "--no-opening",
                       "--new-game", "59", "--autoplay-until", "1600", "--save-slot", "5"}));
    EXPECT_STREQ(harness.dir, "/tmp/g");
    EXPECT_TRUE(harness.headless);
    EXPECT_EQ(harness.frames, 100);
    EXPECT_STREQ(harness.input_path, "in.txt");
    ASSERT_EQ(harness.shot_count, 2);
    EXPECT_EQ(harness.shots[0].frame, 99);
    EXPECT_STREQ(harness.shots[0].path, "a.png");
    EXPECT_EQ(harness.shots[1].frame, 5);
    EXPECT_TRUE(harness.log);
    EXPECT_TRUE(harness.seed_given);
    EXPECT_EQ(harness.seed, 4294967295u);
    EXPECT_TRUE(harness.no_opening);
    EXPECT_EQ(harness.new_game, 59);
    EXPECT_EQ(harness.autoplay_until, 1600);
    EXPECT_EQ(harness.save_slot, 5);
    ASSERT_TRUE(parse({"--load-slot", "3"}));
    EXPECT_EQ(harness.load_slot, 3);
    EXPECT_EQ(harness.frames, -1);
}

// Each case must fail and its message must contain the fragment; several values sit just outside
// ones accepted above, for example seed 4294967296 is one past the largest, new-game 60 is one
// past 59.
TEST(Harness, MalformedOptionsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frame", "3"}, "--frame"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "12x"}, "'12x'"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--shot", "99"}, "FRAME:FILE.png"},
        {{"--shot", "x:a.png"}, "FRAME:FILE.png"},
        {{"--shot", "3:"}, "FRAME:FILE.png"},
        {{"--new-game", "60"}, "--new-game"},
        {{"--load-slot", "0"}, "--load-slot"},
        {{"--save-slot", "6"}, "--save-slot"},
        {{"--autoplay-until", "1500"}, "--autoplay-until"},
        {{"--log=yes"}, "takes no value"},
        {{"stray"}, "'stray'"},
        {{"--new-game", "1", "--load-slot", "1"}, "exclude"},
        // From the title nobody would ever start the auto-play.
        {{"--autoplay-until", "1600"}, "needs --new-game or --load-slot"},
        {{"--autoplay-until", "1600", "--save-slot", "2"}, "needs --new-game or --load-slot"},
    };
    for (const Case& c : cases) {
        std::string err;
        // The first argument names the failing case in the report.
        EXPECT_FALSE(parse(c.args, &err)) << c.args[0];
        EXPECT_NE(err.find(c.says), std::string::npos) << c.args[0] << ": " << err;
    }
}

// The expected result of one script line: how many events it yields and the fields of the first.
struct Line {
    const char* text;
    int count;
    int op, frame, button, x, y, value;
};

// A click yields two events, a down at its frame and an up one frame later; the button defaults to
// 1, "right" gives 2, and omitted coordinates read -1. The coordinates accepted run x 0..639 and y
// down to -10, while 640, 480 and -41 are refused below.
TEST(Harness, ScriptLines) {
    const Line good[] = {
        {"", 0, 0, 0, 0, 0, 0, 0},
        {"   # only a comment", 0, 0, 0, 0, 0, 0, 0},
        {"10 click 320 200", 2, SCRIPT_DOWN, 10, 1, 320, 200, 0},
        {"10 click 0 479 right  # corner", 2, SCRIPT_DOWN, 10, 2, 0, 479, 0},
        {"12 click 252 -10  # the developer menu bar", 2, SCRIPT_DOWN, 12, 1, 252, -10, 0},
        {"3 down", 1, SCRIPT_DOWN, 3, 1, -1, -1, 0},
        {"3 up 5 6 right", 1, SCRIPT_UP, 3, 2, 5, 6, 0},
        {"4 up left", 1, SCRIPT_UP, 4, 1, -1, -1, 0},
        {"7 move 639 0\r", 1, SCRIPT_MOVE, 7, 1, 639, 0, 0},
        {"8 wheel -1", 1, SCRIPT_WHEEL, 8, 1, -1, -1, -1},
        {"8 wheel +1", 1, SCRIPT_WHEEL, 8, 1, -1, -1, 1},
        {"9 shift on", 1, SCRIPT_SHIFT, 9, 1, -1, -1, 1},
        {"9\tshift\toff", 1, SCRIPT_SHIFT, 9, 1, -1, -1, 0},
        {"11 close", 1, SCRIPT_CLOSE, 11, 1, -1, -1, 0},
    };
    for (const Line& l : good) {
        ScriptEvent ev[2];
        int count = -1;
        char err[256] = "";
        ASSERT_TRUE(harness_script_parse_line(l.text, ev, &count, err, sizeof err)) << l.text << ": " << err;
        ASSERT_EQ(count, l.count) << l.text;
        // Blank and comment-only lines yield no event, so there is nothing more to compare.
        if (!count) continue;
        EXPECT_EQ(ev[0].op, l.op) << l.text;
        EXPECT_EQ(ev[0].frame, l.frame) << l.text;
        EXPECT_EQ(ev[0].button, l.button) << l.text;
        EXPECT_EQ(ev[0].x, l.x) << l.text;
        EXPECT_EQ(ev[0].y, l.y) << l.text;
        EXPECT_EQ(ev[0].value, l.value) << l.text;
        if (count == 2) {
            EXPECT_EQ(ev[1].op, SCRIPT_UP);
            EXPECT_EQ(ev[1].frame, l.frame + 1);
            EXPECT_EQ(ev[1].x, l.x);
        }
    }
    const char* bad[] = {"click 1 2",    "10",          "10 jump",        "10 click 1",     "10 click 640 0",
                         "10 click 1 480", "10 click 1 -41", "10 click 1 2 middle", "10 move a b", "10 wheel 2",  "10 shift yes",
                         "10 close now", "-1 down",     "10 down 1 2 left extra", "99999999999 up"};
    for (const char* b : bad) {
        ScriptEvent ev[2];
        int count;
        char err[256] = "";
        EXPECT_FALSE(harness_script_parse_line(b, ev, &count, err, sizeof err)) << b;
        EXPECT_NE(err[0], 0) << b;
    }
}

TEST(Harness, ScriptFileErrorsNameTheLineAndEventsAreOrderedByFrame) {
    auto path = std::filesystem::temp_directory_path() / "kivra_harness_script.txt";
    std::ofstream(path) << "# demo\n20 click 10 10\n5 move 1 1\n5 down\n";
    char err[512] = "";
    harness = fresh();
    ASSERT_TRUE(harness_script_load(path.c_str(), err, sizeof err)) << err;
    ASSERT_EQ(harness.event_count, 4);
    EXPECT_EQ(harness.events[0].op, SCRIPT_MOVE);  // frame 5, file order kept
    EXPECT_EQ(harness.events[1].op, SCRIPT_DOWN);
    EXPECT_EQ(harness.events[2].frame, 20);
    EXPECT_EQ(harness.events[3].frame, 21);
    std::ofstream(path) << "1 move 1 1\n\n2 clack 3 4\n";
    EXPECT_FALSE(harness_script_load(path.c_str(), err, sizeof err));
    EXPECT_NE(std::string(err).find(":3: unknown command 'clack'"), std::string::npos) << err;
    std::filesystem::remove(path);
    EXPECT_FALSE(harness_script_load(path.c_str(), err, sizeof err));
    EXPECT_NE(std::string(err).find("cannot be read"), std::string::npos) << err;
}

// A NUL byte used to end the script there, silently; a directory read as an empty script.
TEST(Harness, ScriptsThatAreNotTextAreRefusedWithTheirLine) {
    // Each text is written in binary with an explicit length so the embedded NUL reaches the file;
    // the message must name the file and the line of the NUL.
    auto dir = std::filesystem::temp_directory_path() / "kivra_harness_scripts";
    std::filesystem::create_directories(dir);
    struct Case {
        std::string name, text;
        const char* says;
    } cases[] = {
        {"nul.txt", std::string("1 move 1 1\n2 move 2 2\n3 mo\0ve 3 3\n4 close\n", 42), ":3: a NUL byte"},
        {"nul_first.txt", std::string("\0", 1), ":1: a NUL byte"},
    };
    char err[512] = "";
    for (const Case& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary) << c.text;
        harness = fresh();
        EXPECT_FALSE(harness_script_load((dir / c.name).c_str(), err, sizeof err)) << c.name;
        EXPECT_NE(std::string(err).find(c.name + c.says), std::string::npos) << err;
    }
    EXPECT_FALSE(harness_script_load(dir.c_str(), err, sizeof err));
    EXPECT_NE(std::string(err).find("kivra_harness_scripts:1: not a file"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

// Each printed line starts with "F" and the frame number, and the Shift-JIS text comes out as
// UTF-8; with harness.log off neither log_line nor log_dev_line prints, and dev lines carry "dev:
// ".
TEST(Harness, LogLinesCarryTheFrameAndUtf8) {
    harness = fresh();
    harness.log = true;
    frame_count_set(42);
    testing::internal::CaptureStdout();
    log_line("\x8f\x49\x97\xb9");  // 終了 in Shift-JIS
    harness.log = false;
    log_line("not printed");
    log_dev_line("not printed");
    harness.log = true;
    log_dev_line("\x8f\x49\x97\xb9");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "F42 終了\nF42 dev: 終了\n");
}

// The game's private two-byte codes are written as the characters they draw, so the captured line
// is plain UTF-8 text.
TEST(Harness, LogWritesTheGamesOwnCharactersAsTheirText) {
    harness = fresh();
    harness.log = true;
    frame_count_set(3);
    testing::internal::CaptureStdout();
    // 一向一揆 with 揆 as the private code 0xEB 0xBB, and 長宗我部 as its three cells.
    log_line("\x88\xea\x8c\xfc\x88\xea\xeb\xbb\x82\xaa\xeb\xae\xeb\xaf\xeb\xb0");
    harness.log = false;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "F3 一向一揆が長宗我部\n");
}

}  // namespace test_harness
