// The benchmark behind `make bench`: every figure beside its floor, as a ratio where there is
// one. (a) the whole campaign headless, every house played by the computer (fixed seed);
// (b) processor time per 30 ms frame of the idle title, the idle national map and a watched
// battle in a window, against the floor program (bare SDL2 presenting every tick); (c)
// start-up to the first presented title against the floor's first present, and the headless
// start; (d) peak memory; (e) allocations per frame of play (the in-process counting test).
// Each process is timed from outside: wall clock, /proc processor time, wait4's peak memory.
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

// Processor seconds (all threads, user and system) of a running process.
double cpu_of(pid_t pid) {
    char path[64], buf[1024];
    std::snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    int fd = open(path, O_RDONLY);
    if (fd < 0) return 0;
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) return 0;
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')');
    if (!p) return 0;
    unsigned long ut = 0, st = 0;
    // Fields after the name: state(3) ... utime(14) stime(15).
    std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st);
    return (double)(ut + st) / (double)sysconf(_SC_CLK_TCK);
}

struct Result {
    double wall = 0;
    double cpu = 0;      // the whole run
    long rss_kb = 0;
    int status = -1;
};

// Runs argv with stdout read line by line; `watch` is called with each line and every 20 ms
// with an empty one, and answers false to end the run (SIGTERM: the game's session-end quit).
Result run(const std::vector<std::string>& args, const std::function<bool(const std::string&, pid_t)>& watch = {}) {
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
    long rss_kb = 0;
};

Steady steady(std::vector<std::string> args, double settle, double span) {
    auto start = Clock::now();
    double c0 = -1, t0 = 0, ms = 0;
    Result r = run(args, [&](const std::string&, pid_t pid) {
        double t = since(start);
        if (c0 < 0 && t >= settle) {
            c0 = cpu_of(pid);
            t0 = t;
        } else if (c0 >= 0 && t >= t0 + span) {
            ms = (cpu_of(pid) - c0) * 1000.0 / ((t - t0) / 0.030);
            return false;
        }
        return true;
    });
    return {ms, r.rss_kb};
}

const char kSeason[] = " \xe3\x81\xab\xe3\x81\xaa\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f";       // " になりました"
const char kBattlePhase[] = "\xe3\x80\x90\xe5\x90\x88\xe6\x88\xa6\xe3\x80\x91";                             // "【合戦】"
const char kPhaseMark[] = "\xe3\x80\x90";                                                                  // "【"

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

    // (c) Headless start-up: to the first frame and out.
    std::vector<double> hs;
    for (int i = 0; i < 5; ++i)
        hs.push_back(run({game, "--dir", dir, "--headless", "--no-opening", "--frames", "1"}).wall * 1000);

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("(b)-(d) windowed figures skipped: no display (make bench runs them under Xvfb)\n");
        row("headless start to the first frame and out", median(hs), "ms", 0);
        row("peak memory headless", camp.rss_kb / 1024.0, "MB", 0);
    } else {
        // (b) Processor time per frame in a steady stretch.
        std::printf("(b) processor time per 30 ms frame in a window (ms)\n");
        Steady fl = steady({floor_exe, "400"}, 2.0, 6.0);
        Steady title = steady({game, "--dir", dir, "--no-opening", "--frames", "400"}, 2.0, 6.0);
        Steady map = steady({game, "--dir", dir, "--no-opening", "--new-game", "0", "--frames", "400"}, 2.0, 6.0);
        // The battle: auto-play with the shortest message pause, measured from the first
        // battle phase to the phase after it (at most ten seconds).
        auto start = Clock::now();
        double c0 = -1, t0 = 0, battle_ms = 0;
        Result br = run({game, "--dir", dir, "--no-opening", "--new-game", "0", "--autoplay-until", until, "--seed", seed,
                         "--minimum-wait", "--log", "--frames", "20000"},
                        [&](const std::string& l, pid_t pid) {
                            double t = since(start);
                            if (c0 < 0) {
                                if (l.find(kBattlePhase) != std::string::npos) {
                                    c0 = cpu_of(pid);
                                    t0 = t;
                                }
                                return t < 120;
                            }
                            bool end = (!l.empty() && l.find(kPhaseMark) != std::string::npos) || t >= t0 + 10;
                            if (!end) return true;
                            if (t > t0) battle_ms = (cpu_of(pid) - c0) * 1000.0 / ((t - t0) / 0.030);
                            return false;
                        });
        (void)br;
        row("idle title", title.ms_per_frame, "ms", fl.ms_per_frame);
        row("idle national map", map.ms_per_frame, "ms", fl.ms_per_frame);
        row("watched battle (auto-play)", battle_ms, "ms", fl.ms_per_frame);

        // (c) Start-up: to the first presented title and out, against the floor's first
        // present and out, in turn.
        std::vector<double> gs, fs;
        for (int i = 0; i < 5; ++i) {
            gs.push_back(run({game, "--dir", dir, "--no-opening", "--frames", "1"}).wall * 1000);
            fs.push_back(run({floor_exe, "1"}).wall * 1000);
        }
        std::printf("(c) start-up (median of 5, ms)\n");
        row("to the first presented title and out", median(gs), "ms", median(fs));
        row("headless start to the first frame and out", median(hs), "ms", 0);

        std::printf("(d) peak memory (MB)\n");
        row("windowed (idle title)", title.rss_kb / 1024.0, "MB", fl.rss_kb / 1024.0);
        row("windowed (national map)", map.rss_kb / 1024.0, "MB", fl.rss_kb / 1024.0);
        row("headless (the campaign)", camp.rss_kb / 1024.0, "MB", 0);
    }

    // (e) Allocations per frame: counted inside a process by the test program.
    if (!alloc_test.empty() && access(alloc_test.c_str(), X_OK) == 0) {
        Result a = run({alloc_test, "--gtest_brief=1"});
        std::printf("(e) allocations per frame of play (title and auto-play, counted in-process): %s\n",
                    a.status == 0 ? "0" : "NOT ZERO (run the test program for the count)");
        ok = ok && a.status == 0;
    }
    return ok ? 0 : 1;
}
