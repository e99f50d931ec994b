// The benchmark behind `make bench`: every figure beside its floor, as a ratio where there is
// one. (a) the whole campaign headless, every house played by the computer (fixed seed);
// (b) processor time per 30 ms frame of the idle title, the idle national map and a watched
// battle in a window, against the floor program (bare SDL2 presenting every tick); (c)
// start-up to the first presented title against the floor's first present, and the headless
// start; (d) peak memory; (e) allocations per frame of play (the in-process counting test).
// Each process is timed from outside: wall clock, /proc processor time, wait4's peak memory.
// The windowed game runs in a scratch program directory over the data, where a slot at the
// player's command turn is prepared first: the user's game folder is never written.
#include "tools/common/soak_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

const char kSeason[] = " \xe3\x81\xab\xe3\x81\xaa\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f";       // " になりました"
const char kBattlePhase[] = "\xe3\x80\x90\xe5\x90\x88\xe6\x88\xa6\xe3\x80\x91";                             // "【合戦】"
const char kPhaseMark[] = "\xe3\x80\x90";                                                                  // "【"
const char kPresentMark[] = "kivra-bench: first present";   // present_mark.cpp

// Processor seconds (user and system) from a /proc stat file; the name in brackets to name.
double stat_cpu(const char* path, std::string* name = nullptr) {
    char buf[1024];
    int fd = open(path, O_RDONLY);
    if (fd < 0) return 0;
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) return 0;
    buf[n] = 0;
    const char* open_bracket = std::strchr(buf, '(');
    const char* p = std::strrchr(buf, ')');
    if (!p || !open_bracket) return 0;
    if (name) name->assign(open_bracket + 1, p);
    unsigned long ut = 0, st = 0;
    // Fields after the name: state(3) ... utime(14) stime(15).
    std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st);
    return (double)(ut + st) / (double)sysconf(_SC_CLK_TCK);
}

// A thread's processor seconds to the nanosecond from its schedstat file (its first field),
// or -1 where the kernel keeps none. The clock ticks of the stat files come in 10 ms steps:
// over a six-second stretch that is ±0.05 ms a frame, a tenth of an idle game's figure.
double schedstat_cpu(const char* path) {
    char buf[128];
    int fd = open(path, O_RDONLY);
    if (fd < 0) return -1;
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) return -1;
    buf[n] = 0;
    unsigned long long ns = 0;
    if (std::sscanf(buf, "%llu", &ns) != 1) return -1;
    return (double)ns / 1e9;
}

// Processor seconds of a running process, all threads; *audio gets the share of SDL's audio
// threads (the music's synthesis and the effects' mixing), which the floor does not have.
// Summed over the threads' schedstat files where there are any (a steady stretch has no
// thread ending in it), otherwise from the process's stat file.
double cpu_of(pid_t pid, double* audio = nullptr) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    double all = 0, sound = 0;
    bool fine = true;
    if (DIR* d = opendir(path)) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            char task[320];
            std::snprintf(task, sizeof task, "/proc/%d/task/%.200s/stat", (int)pid, e->d_name);
            std::string name;
            double coarse = stat_cpu(task, &name);
            std::snprintf(task, sizeof task, "/proc/%d/task/%.200s/schedstat", (int)pid, e->d_name);
            double c = schedstat_cpu(task);
            if (c < 0) {
                fine = false;
                c = coarse;
            }
            all += c;
            if (name.rfind("SDLAudio", 0) == 0) sound += c;
        }
        closedir(d);
    }
    if (!fine || all == 0) {
        std::snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
        all = stat_cpu(path);
    }
    if (audio) *audio = sound;
    return all;
}

struct Result {
    double wall = 0;
    double cpu = 0;      // the whole run
    long rss_kb = 0;
    int status = -1;
};

// Runs argv with stdout read line by line; `watch` is called with each line and every 20 ms
// with an empty one, and answers false to end the run (SIGTERM: the game's session-end quit).
// preload: a library preloaded into the program (LD_PRELOAD).
Result run(const std::vector<std::string>& args, const std::function<bool(const std::string&, pid_t)>& watch = {},
           const std::string& preload = "") {
    Result r;
    int out[2];
    if (pipe(out) != 0) return r;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        dup2(out[1], 1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        if (!preload.empty()) setenv("LD_PRELOAD", preload.c_str(), 1);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char buf[65536];
    bool going = true;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        int ready = poll(&p, 1, 20);
        if (ready < 0) break;
        if (ready == 0) {
            if (going && watch && !watch("", pid)) {
                going = false;
                kill(pid, SIGTERM);
            }
            continue;
        }
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] != '\n') {
                line += buf[i];
                continue;
            }
            if (going && watch && !watch(line, pid)) {
                going = false;
                kill(pid, SIGTERM);
            }
            line.clear();
        }
    }
    close(out[0]);
    int status = 0;
    struct rusage use {};
    if (wait4(pid, &status, 0, &use) < 0) return r;
    r.wall = since(start);
    r.cpu = use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec + use.ru_stime.tv_usec / 1e6;
    r.rss_kb = use.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Processor milliseconds per 30 ms frame over a steady stretch: sampled `settle` seconds
// after the start (start-up done) and `span` seconds later.
struct Steady {
    double ms_per_frame = 0;
    double audio_ms = 0;    // of which the audio threads
    long rss_kb = 0;
};

// The processor time between two samples of a running process, per 30 ms frame.
struct Span {
    double c0 = -1, a0 = 0, t0 = 0;
    void begin(pid_t pid, double t) {
        c0 = cpu_of(pid, &a0);
        t0 = t;
    }
    bool begun() const { return c0 >= 0; }
    void end(pid_t pid, double t, Steady* out) const {
        if (t <= t0) return;
        double a1 = 0, c1 = cpu_of(pid, &a1);
        double frames = (t - t0) / 0.030;
        out->ms_per_frame = (c1 - c0) * 1000.0 / frames;
        out->audio_ms = (a1 - a0) * 1000.0 / frames;
    }
};

Steady steady(std::vector<std::string> args, double settle, double span) {
    auto start = Clock::now();
    Span s;
    Steady out;
    Result r = run(args, [&](const std::string&, pid_t pid) {
        double t = since(start);
        if (!s.begun() && t >= settle) {
            s.begin(pid, t);
        } else if (s.begun() && t >= s.t0 + span) {
            s.end(pid, t, &out);
            return false;
        }
        return true;
    });
    out.rss_kb = r.rss_kb;
    return out;
}

// A battle phase as it is watched: from its first line to the phase after it (at most ten
// seconds); the run is given up after two minutes without one.
Steady battle(const std::vector<std::string>& args) {
    auto start = Clock::now();
    Span s;
    Steady out;
    run(args, [&](const std::string& l, pid_t pid) {
        double t = since(start);
        if (!s.begun()) {
            if (l.find(kBattlePhase) != std::string::npos) s.begin(pid, t);
            return t < 120;
        }
        bool end = (!l.empty() && l.find(kPhaseMark) != std::string::npos) || t >= s.t0 + 10;
        if (!end) return true;
        s.end(pid, t, &out);
        return false;
    });
    return out;
}

// Wall milliseconds to the first present (the preloaded marker's line) and to the end.
struct Start {
    double present_ms = 0, out_ms = 0;
};

Start start_up(const std::vector<std::string>& args, const std::string& marker) {
    auto start = Clock::now();
    Start s;
    Result r = run(args, [&](const std::string& l, pid_t) {
        if (s.present_ms == 0 && l.find(kPresentMark) != std::string::npos) s.present_ms = since(start) * 1000;
        return true;
    }, marker);
    s.out_ms = r.wall * 1000;
    return s;
}

void row(const char* what, double value, const char* unit, double floor);

// The game's screen setting in a program directory: full screen or a window.
bool vlt_ini_write(const std::string& dir, bool full) {
    std::FILE* f = std::fopen((dir + "/vlt.ini").c_str(), "wb");
    if (!f) return false;
    const unsigned char b[4] = {(unsigned char)(full ? 1 : 0), 0, 0, 0};
    bool ok = std::fwrite(b, 1, sizeof b, f) == sizeof b;
    return std::fclose(f) == 0 && ok;
}

// Three runs of a measurement; the one of the median processor time per frame, with the
// highest peak memory of the three.
template <class Measure>
Steady median_run(Measure measure) {
    std::vector<Steady> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(measure());
    std::sort(runs.begin(), runs.end(), [](const Steady& a, const Steady& b) { return a.ms_per_frame < b.ms_per_frame; });
    Steady m = runs[1];
    for (const Steady& r : runs) m.rss_kb = std::max(m.rss_kb, r.rss_kb);
    return m;
}

// A frame figure with the audio threads' share beside it.
void frame_row(const char* what, const Steady& s, double floor) {
    row(what, s.ms_per_frame, "ms", floor);
    row("  of which audio (music, effects)", s.audio_ms, "ms", floor);
}

void row(const char* what, double value, const char* unit, double floor) {
    if (floor > 0)
        std::printf("  %-44s %9.2f %-5s floor %9.2f   ratio %5.2f\n", what, value, unit, floor, value / floor);
    else
        std::printf("  %-44s %9.2f %s\n", what, value, unit);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s GAME_PROGRAM GAME_DIR FLOOR_PROGRAM [ALLOCATION_TEST] [SEED] [UNTIL_YEAR]\n", argv[0]);
        return 2;
    }
    std::string game = argv[1], dir = argv[2], floor_exe = argv[3];
    std::string alloc_test = argc > 4 ? argv[4] : "";
    std::string seed = argc > 5 ? argv[5] : "1";
    std::string until = argc > 6 ? argv[6] : "1621";
    // Without a sound device the game opens with a box saying so; the dummy device keeps the
    // title as a player sees it, music included.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bool ok = true;

    // (a) The campaign.
    long seasons = 0, battles = 0;
    Result camp = run({game, "--dir", dir, "--headless", "--no-opening", "--new-game", "0", "--autoplay-until", until,
                       "--seed", seed, "--log", "--stats"},
                      [&](const std::string& l, pid_t) {
                          if (l.find(kSeason) != std::string::npos) ++seasons;
                          // The year's figures: "... stats: YEAR ..., battles N".
                          size_t b = l.find(" stats: ");
                          if (b != std::string::npos && (b = l.find("battles ", b)) != std::string::npos)
                              battles += std::atol(l.c_str() + b + 8);
                          return true;
                      });
    ok = ok && camp.status == 0 && seasons > 0;
    std::printf("(a) campaign 1551-%s headless, seed %s, every house thinking, all battles fought\n", until.c_str(), seed.c_str());
    row("wall time", camp.wall, "s", 0);
    row("processor time (user and system)", camp.cpu, "s", 0);
    row("seasons per second", camp.wall > 0 ? seasons / camp.wall : 0, "", 0);
    row("battles per second", camp.wall > 0 ? battles / camp.wall : 0, "", 0);
    std::printf("  (%ld seasons, %ld battles)\n", seasons, battles);

    // The scratch program directory and the prepared slot: the first season's command turn,
    // with its battle phase next (auto-played headless).
    std::string scratch = soak_scratch("kivra_bench");
    bool slot = !scratch.empty() && soak_game_dir(dir, scratch) &&
                run({game, "--dir", scratch, "--headless", "--no-opening", "--new-game", "0", "--autoplay-until", "1551",
                     "--seed", seed, "--save-slot", "1"}).status == 0;
    if (!slot) std::printf("(the slot for the national map and the battle could not be prepared in %s)\n", scratch.c_str());
    const std::string& gdir = slot ? scratch : dir;

    // (c) Headless start-up: to the first frame and out.
    std::vector<double> hs;
    for (int i = 0; i < 5; ++i)
        hs.push_back(run({game, "--dir", gdir, "--headless", "--no-opening", "--frames", "1"}).wall * 1000);

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("(b)-(d) windowed figures skipped: no display (make bench runs them under Xvfb)\n");
        row("headless start to the first frame and out", median(hs), "ms", 0);
        row("peak memory headless", camp.rss_kb / 1024.0, "MB", 0);
    } else {
        // (b) Processor time per frame in a steady stretch.
        std::printf("(b) processor time per 30 ms frame in a window (ms)\n");
        // The floor and the battle phases vary most from run to run on a shared machine: each
        // is the median of three runs.
        Steady fl = median_run([&] { return steady({floor_exe, "400"}, 2.0, 6.0); });
        // An idle screen costs what its music costs, and a piece thickens as it goes (the
        // national map's costs half as much again once its first theme comes in, six seconds
        // in): the idle figures take 24 s of it, one run each.
        std::vector<std::string> title_args = {game, "--dir", gdir, "--no-opening", "--frames", "1000"};
        std::vector<std::string> map_args = {game, "--dir", gdir, "--no-opening", "--load-slot", "1", "--frames", "1000"};
        auto idle = [&](const std::vector<std::string>& args) { return steady(args, 2.0, 24.0); };
        Steady title = idle(title_args), map;
        frame_row("idle title", title, fl.ms_per_frame);
        if (slot) {
            // The player's command turn, nothing moving: what a player sees while thinking.
            map = idle(map_args);
            frame_row("idle national map (the player's turn)", map, fl.ms_per_frame);
            // Both again in full screen, the setting the game keeps in its program directory
            // (the scratch one's own vlt.ini).
            if (vlt_ini_write(gdir, true)) {
                frame_row("idle title, full screen", idle(title_args), fl.ms_per_frame);
                frame_row("idle national map, full screen", idle(map_args), fl.ms_per_frame);
                vlt_ini_write(gdir, false);
            }
            // The season's battle phase at the pace a player watches it.
            Steady b = median_run([&] {
                return battle({game, "--dir", gdir, "--no-opening", "--load-slot", "1", "--autoplay-until", until,
                               "--seed", seed, "--log", "--frames", "20000"});
            });
            frame_row("watched battle phase (auto-play)", b, fl.ms_per_frame);
        }
        // The same from a new game with the shortest message pause: a stress run.
        Steady stress = median_run([&] {
            return battle({game, "--dir", gdir, "--no-opening", "--new-game", "0", "--autoplay-until", until,
                           "--seed", seed, "--minimum-wait", "--log", "--frames", "20000"});
        });
        frame_row("battle phase, minimum wait (stress)", stress, fl.ms_per_frame);

        // (c) Start-up: to the first presented title, against the floor's first present, in
        // turn; and to the end of those runs.
        std::string exe = argv[0];
        std::string marker = exe.substr(0, exe.rfind('/') + 1) + "present_mark.so";
        if (access(marker.c_str(), R_OK) != 0) marker.clear();
        std::vector<double> gp, fp, gs, fs;
        for (int i = 0; i < 5; ++i) {
            Start g = start_up({game, "--dir", gdir, "--no-opening", "--frames", "1"}, marker);
            Start f = start_up({floor_exe, "1"}, marker);
            gp.push_back(g.present_ms);
            fp.push_back(f.present_ms);
            gs.push_back(g.out_ms);
            fs.push_back(f.out_ms);
        }
        std::printf("(c) start-up (median of 5, ms)\n");
        if (!marker.empty() && median(gp) > 0 && median(fp) > 0)
            row("to the first presented title", median(gp), "ms", median(fp));
        row("to the first presented title and out", median(gs), "ms", median(fs));
        row("headless start to the first frame and out", median(hs), "ms", 0);

        std::printf("(d) peak memory (MB)\n");
        row("windowed (idle title)", title.rss_kb / 1024.0, "MB", fl.rss_kb / 1024.0);
        if (slot) row("windowed (national map)", map.rss_kb / 1024.0, "MB", fl.rss_kb / 1024.0);
        row("headless (the campaign)", camp.rss_kb / 1024.0, "MB", 0);
    }
    soak_remove(scratch);

    // (e) Allocations per frame: counted inside a process by the test program.
    if (!alloc_test.empty() && access(alloc_test.c_str(), X_OK) == 0) {
        Result a = run({alloc_test, "--gtest_brief=1"});
        std::printf("(e) allocations per frame of play (title and auto-play, counted in-process): %s\n",
                    a.status == 0 ? "0" : "NOT ZERO (run the test program for the count)");
        ok = ok && a.status == 0;
    }
    return ok ? 0 : 1;
}
