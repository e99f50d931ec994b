// Command-line options of the game program: the program directory and the headless
// harness that drives the game from outside (scripted mouse, screenshots, log, seed).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kHarnessShots = 64;
constexpr int kHarnessEvents = 16384;

enum ScriptOp { SCRIPT_DOWN, SCRIPT_UP, SCRIPT_MOVE, SCRIPT_WHEEL, SCRIPT_SHIFT, SCRIPT_CLOSE };

struct ScriptEvent {
    int frame;
    int op;      // ScriptOp
    int button;  // 1 left, 2 right (down, up)
    int x, y;    // -1 when the line gives no position
    int value;   // wheel +1/-1, shift 1/0
};

struct HarnessShot {
    int frame;
    char path[1024];
    bool taken;
};

struct Harness {
    char dir[1024];           // --dir (empty: the executable's directory)
    bool headless;
    int frames;               // --frames N, -1 = run until quit
    char input_path[1024];    // --input FILE (empty: none)
    HarnessShot shots[kHarnessShots];
    int shot_count;
    bool log;
    bool stats;               // --stats: a line of balance figures per year
    bool seed_given;
    uint32_t seed;
    bool no_opening;
    bool minimum_wait;        // --minimum-wait: the developer's minimum message wait
    bool opening;             // --opening: start the opening player even when headless
    int new_game;             // --new-game H, -1 = none
    int load_slot;            // --load-slot N, -1 = none
    int autoplay_until;       // --autoplay-until YEAR, -1 = none
    int save_slot;            // --save-slot N, -1 = none
    int language;             // --language ja|en as a Language, -1 = none
    ScriptEvent events[kHarnessEvents];
    int event_count;
};

extern Harness harness;

// Called once when a run ends by --frames, before shutdown (the game sets it to do the
// --save-slot save). Not called when the player quits.
extern void (*harness_run_end_hook)();
// Called after every frame with the number of frames done (tests that watch a run in-process).
extern void (*harness_frame_hook)(int frames_done);

// Parse the command line into `harness`. On a malformed option writes a message naming it
// into err and answers false (the program then exits with status 2). "--help" answers
// false with the usage text in err and *help set.
bool harness_parse(int argc, char** argv, char* err, size_t err_size, bool* help);
// Read and check the --input script (all of it, before the first frame). On a malformed
// line writes "FILE:LINE: reason" into err and answers false.
bool harness_script_load(const char* path, char* err, size_t err_size);
bool harness_script_parse_line(const char* line, ScriptEvent* out, int* count, char* err, size_t err_size);
const char* harness_usage();

// The frame now running (the first frame of the run is 0).
int frame_count();
void frame_count_set(int n);

// With --log: print "F<frame> <text>" as UTF-8 on stdout. cp932 is game text (Shift-JIS).
void log_line(const char* cp932);
// With --log: what the player is never shown but a developer follows (a computer house's
// promotion), as "F<frame> dev: <text>", so the plain lines stay exactly the player's.
void log_dev_line(const char* cp932);
// With --stats: print "F<frame> <text>" (plain ASCII figures) on stdout.
void stats_line(const char* text);
