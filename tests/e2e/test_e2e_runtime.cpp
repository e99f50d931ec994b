// The game program driven from outside: options, exit statuses, screenshots, the log, the
// quit question, the opening player and the single instance.
#include "platform/backend/bk_video.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/text.h"
#include "runtime/sjis.h"
#include "tests/e2e/run_game.h"
#include "tests/platform/sheet_fixture.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace test_e2e_runtime {

// The dialog's title bar colour, sampled 60 pixels above the OK button's top to tell that the quit
// question is still drawn.
constexpr uint32_t kTitleBar = 0x2B3A67;  // the dialog's title bar
// The face colour of a dialog button, sampled 3 pixels inside the OK and Cancel buttons.
constexpr uint32_t kButtonFace = 0xD8CDB2;

using e2e::Png;

// Button bounds as reported by dialog_button_rect; cx and cy give the integer middle used as a
// click point, e.g. x0 100 and x1 171 give 135.
struct Rect {
    int x0, y0, x1, y1;
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};

// Each test gets its own scratch directory, with the program directory "game" inside it, so runs
// never share outputs.
class Game : public ::testing::Test {
protected:
    std::string dir;      // the program directory of the runs
    std::string scratch;  // outputs of the runs

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = fixture::temp_dir((std::string("e2e_") + info->name()).c_str());
        dir = scratch + "/game";
        fs::create_directories(dir);
        // The generated game data when there is some, else a small sheet set of our own.
        fs::path data = KIVRA_DATA_DIR;
        // With generated data present, each entry is linked rather than copied; the skipped names
        // are the ones tests create or watch themselves, such as the opening player written by the
        // opening test and the lock file polled by the single-instance test.
        if (fs::exists(data / "BMP" / "cursor.bmp")) {
            for (const auto& e : fs::directory_iterator(data)) {
                std::string name = e.path().filename();
                if (name == "kivra_vlt" || name == "vlt_op.bin" || name == "vlt.ini" || name == "kivra_vlt.lock")
                    continue;
                fs::create_symlink(e.path(), fs::path(dir) / name);
            }
        } else {
            // Without generated data, the fixture's small sheet set stands in so the runtime tests
            // still run.
            fixture::full_sheet_set(dir);
        }
    }
    // remove_all does not follow symlinks, so only the links go and the generated data stays.
    void TearDown() override { fs::remove_all(scratch); }

    // Puts "--dir" first, so each test passes only its own options; the default timeout is 30
    // seconds.
    e2e::Run game(std::vector<std::string> args, int timeout_ms = 30000) {
        args.insert(args.begin(), {"--dir", dir});
        return e2e::run(args, scratch, timeout_ms);
    }
    // Writes an input script or other text into scratch and returns its path for use as an option
    // value.
    std::string file(const std::string& name, const std::string& text) {
        std::string p = scratch + "/" + name;
        std::ofstream(p) << text;
        return p;
    }

    // Where the quit question's buttons lie, laid out here exactly as the game lays them out.
    static void quit_buttons(Rect* ok, Rect* cancel) {
        // Computed once per test process: the dialog is opened in this process with the same
        // title, text and buttons, its button rects read, then closed; later calls reuse them.
        static bool done;
        static Rect o, c;
        if (!done) {
            text_open();
            display_open_pages();
            dialog_open(sj("終了確認"), sj("終了しますか"), DIALOG_OK_CANCEL);
            dialog_button_rect(DIALOG_OK, &o.x0, &o.y0, &o.x1, &o.y1);
            dialog_button_rect(DIALOG_CANCEL, &c.x0, &c.y0, &c.x1, &c.y1);
            dialog_close();
            done = true;
        }
        *ok = o;
        *cancel = c;
    }
};

// The shot is taken at frame 99 of a 100-frame run and must have the play area's size.
TEST_F(Game, HeadlessRunWritesThePlayAreaAsPng) {
    std::string shot = scratch + "/shot.png";
    e2e::Run r = game({"--headless", "--frames", "100", "--shot", "99:" + shot});
    ASSERT_EQ(r.status, 0) << r.err;
    Png png;
    ASSERT_TRUE(png.load(shot));
    EXPECT_EQ(png.w, 640);
    EXPECT_EQ(png.h, 400);
}

// A close event at frame 5 must log "F5" with the dialog's title and text; the frame-10 shot is
// probed with the same sample points as the OK, Cancel and title-bar checks.
TEST_F(Game, TheCloseBoxAsksTheQuitQuestion) {
    std::string shot = scratch + "/ask.png";
    e2e::Run r = game({"--headless", "--frames", "12", "--log", "--input", file("in.txt", "5 close\n"), "--shot",
                       "10:" + shot});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("F5 終了確認 終了しますか\n"), std::string::npos) << r.out;
    Rect ok, cancel;
    quit_buttons(&ok, &cancel);
    Png png;
    ASSERT_TRUE(png.load(shot));
    EXPECT_EQ(png.at(ok.x0 + 3, ok.y0 + 3), kButtonFace);
    EXPECT_EQ(png.at(cancel.x1 - 3, cancel.y0 + 3), kButtonFace);
    EXPECT_EQ(png.at(ok.x0 + 3, ok.y0 - 60), kTitleBar);  // the title bar above the text line
}

// Every case closes at frame 5, answers at frame 8 and asks for a shot at frame 25; a run that
// ended by then writes no shot and reports "not taken" on stderr.
TEST_F(Game, OkEndsTheGameAndCancelGoesOn) {
    Rect ok, cancel;
    quit_buttons(&ok, &cancel);
    struct Case {
        const char* name;
        std::string click;
        bool ends;
    } cases[] = {
        {"ok", "8 click " + std::to_string(ok.cx()) + " " + std::to_string(ok.cy()) + "\n", true},
        {"cancel", "8 click " + std::to_string(cancel.cx()) + " " + std::to_string(cancel.cy()) + "\n", false},
        {"right", "8 click 5 5 right\n", false},
        // Pressed on OK, released elsewhere: no answer yet.
        {"slip", "8 down " + std::to_string(ok.cx()) + " " + std::to_string(ok.cy()) + "\n9 up 5 5\n", false},
    };
    for (const Case& c : cases) {
        std::string late = scratch + "/late_" + c.name + ".png";
        e2e::Run r = game({"--headless", "--frames", "30", "--input", file(std::string(c.name) + ".txt", "5 close\n" + c.click),
                           "--shot", "25:" + late});
        EXPECT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_EQ(fs::exists(late), !c.ends) << c.name;
        if (c.ends) {
            EXPECT_NE(r.err.find("not taken"), std::string::npos) << c.name << r.err;
            continue;
        }
        Png png;
        ASSERT_TRUE(png.load(late)) << c.name;
        bool still_asking = png.at(ok.x0 + 3, ok.y0 + 3) == kButtonFace &&
                            png.at(cancel.x1 - 3, cancel.y0 + 3) == kButtonFace &&
                            png.at(ok.x0 + 3, ok.y0 - 60) == kTitleBar;
        // Cancel and a right click both dismiss the question, so only the slip case (pressed on
        // OK, released at 5,5) is still asking at frame 25.
        EXPECT_EQ(still_asking, std::string(c.name) == "slip") << c.name;
    }
}

// The third script line is reported because the comment line counts, so the error reads
// "bad.txt:3".
TEST_F(Game, BadOptionsAndScriptLinesEndWithStatus2) {
    std::string bad_script = file("bad.txt", "# fine\n3 click 10 10\n4 wiggle 1 2\n");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--headless", "--frames", "ten"}, "--frames"},
        {{"--headless", "--bogus"}, "--bogus"},
        {{"--headless", "--shot", "12"}, "FRAME:FILE.png"},
        {{"--headless", "--new-game", "77"}, "--new-game"},
        {{"--headless", "--input", bad_script}, "bad.txt:3: unknown command 'wiggle'"},
        {{"--headless", "--input", scratch + "/absent.txt"}, "cannot be read"},
        {{"--headless", "--dir", scratch + "/nowhere"}, "not a directory"},
    };
    for (const Case& c : cases) {
        e2e::Run r = game(c.args);
        // Every bad option or line must end the run with status 2 and name the culprit on stderr.
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Help is given without "--dir" and exits 0.
    e2e::Run help = e2e::run({"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--autoplay-until"), std::string::npos);
}

TEST_F(Game, TheOpeningPlayerIsStartedWithItsPathAndWaitedFor) {
    std::string marks = scratch + "/opening.txt";
    std::string player = dir + "/vlt_op.bin";
    std::ofstream(player) << "#!/bin/sh\necho \"$0|$1|$#\" > " << marks << "\nsleep 0.3\necho done >> " << marks
                          << "\nexit 3\n";
    fs::permissions(player, fs::perms::owner_all);
    std::string shot = scratch + "/first.png";
    e2e::Run r = game({"--headless", "--opening", "--frames", "1", "--shot", "0:" + shot});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string got = e2e::slurp(marks);
    // "done" is present only if the game waited through the 0.3 second sleep.
    EXPECT_EQ(got, player + "|" + player + "|1\ndone\n");
    // The first frame came after the player had ended.
    EXPECT_GE(fs::last_write_time(shot), fs::last_write_time(marks));

    fs::remove(marks);
    // Neither a headless run nor "--no-opening" after "--opening" may start the player: the marks
    // file must not come back.
    EXPECT_EQ(game({"--headless", "--frames", "1"}).status, 0);  // headless: no opening
    EXPECT_EQ(game({"--headless", "--opening", "--no-opening", "--frames", "1"}).status, 0);
    EXPECT_FALSE(fs::exists(marks));
    fs::remove(player);
    // With the player removed, "--opening" is ignored and the run still ends with status 0.
    EXPECT_EQ(game({"--headless", "--opening", "--frames", "1"}).status, 0);  // absent: ignored
}

TEST_F(Game, ASecondStartBringsTheFirstForwardAndEnds) {
    // Both with a (dummy) window: headless runs do not hold the single-instance lock.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    e2e::Process first;
    ASSERT_TRUE(first.start({"--dir", dir, "--no-opening", "--frames", "2000"}, scratch));
    // Wait until the first game holds its lock.
    std::string lock = dir + "/kivra_vlt.lock";
    bool held = false;
    // Polls up to 1000 times at 20 ms, about 20 seconds; a failing non-blocking exclusive flock
    // means the first game holds the lock.
    for (int i = 0; i < 1000 && !held; ++i) {
        int fd = ::open(lock.c_str(), O_RDWR);
        if (fd >= 0) {
            held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
        }
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(held);
    auto t0 = std::chrono::steady_clock::now();
    // The second start must return well before its 2000 frames, within 5 seconds, with status 0.
    e2e::Run second = e2e::run({"--dir", dir, "--no-opening", "--frames", "2000"}, scratch, 20000);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(second.status, 0) << second.err;
    // Give the first a moment to take the request, then end it as a session would.
    for (int i = 0; i < 1500 && e2e::slurp(first.err_path).find("brought forward") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(first.pid, SIGTERM);
    e2e::Run r = first.wait(20000);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("brought forward by a second start"), std::string::npos) << r.err;
    // Once the first has ended, a new start runs normally.
    e2e::Run again = e2e::run({"--dir", dir, "--no-opening", "--frames", "3"}, scratch, 20000);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err.find("brought forward"), std::string::npos);
}

// A sheet that is missing or does not load ends the game with status 3, the file named on
// stderr; a windowed player sees the data error box (it used to fail unseen, status 0).
TEST_F(Game, AFailedSpriteSheetIsShownAndEndsTheRunWithAnError) {
    // Only the windowed run needs a video driver; headless runs ignore it.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    struct Case {
        const char* what;
        bool present;
        const char* says;
    } cases[] = {{"missing", false, "file not find! ["}, {"damaged", true, "file damaged! ["}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string own = scratch + "/" + c.what;
        // Each case builds its own sheet set, so removing or corrupting gun_chr.bmp does not touch
        // the shared program directory.
        fixture::full_sheet_set(own);
        std::string sheet = own + "/BMP/gun_chr.bmp";
        fs::remove(sheet);
        // The damaged case keeps a file with a "BM" start but no picture behind it, giving the
        // "damaged" message instead of "not find".
        if (c.present) std::ofstream(sheet, std::ios::binary) << "BM not a picture";
        e2e::Run headless = e2e::run({"--dir", own, "--headless", "--frames", "5"}, scratch);
        EXPECT_EQ(headless.status, 3) << headless.err;
        EXPECT_NE(headless.err.find(std::string(c.says) + sheet), std::string::npos) << headless.err;
        std::string shot = scratch + "/" + c.what + ".png";
        // The windowed run must still write the frame-2 shot; at least 2000 non-black pixels in
        // the 240 by 100 middle area count as the error box.
        e2e::Run windowed = e2e::run({"--dir", own, "--no-opening", "--frames", "4", "--shot", "2:" + shot}, scratch);
        EXPECT_EQ(windowed.status, 3) << windowed.err;
        EXPECT_NE(windowed.err.find(std::string(c.says) + sheet), std::string::npos) << windowed.err;
        Png png;
        ASSERT_TRUE(png.load(shot)) << "the box was never on screen";
        int lit = 0;
        for (int y = 150; y < 250; ++y)
            for (int x = 200; x < 440; ++x) lit += (png.at(x, y) & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 2000) << "no box in the middle of the window";
    }
}

// Runs straight from the generated data directory rather than a linked copy, and skips when there
// is none.
TEST(GameData, TheBuiltGameDirectoryRunsHeadless) {
    fs::path data = KIVRA_DATA_DIR;
    if (!fs::exists(data / "BMP" / "cursor.bmp")) GTEST_SKIP() << "no generated game data in " << data;
    std::string scratch = fixture::temp_dir("e2e_data");
    std::string shot = scratch + "/shot.png";
    e2e::Run r = e2e::run({"--dir", data.string(), "--headless", "--frames", "100", "--shot", "99:" + shot}, scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    Png png;
    ASSERT_TRUE(png.load(shot));
    EXPECT_EQ(png.w, 640);
    EXPECT_EQ(png.h, 400);
    fs::remove_all(scratch);
}

}  // namespace test_e2e_runtime
