// Running the real game program from a test: arguments, captured output, exit status.
#pragma once
#include "platform/backend/bk_video.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

struct Run {
    int status = -1;  // exit status; -1 when it did not end by itself in time
    std::string out, err;
};

inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A started game; wait() collects it.
struct Process {
    pid_t pid = -1;
    std::string out_path, err_path;

    bool start(const std::vector<std::string>& args, const std::string& scratch) {
        static int serial;
        std::string tag = scratch + "/run" + std::to_string(++serial);
        out_path = tag + ".out";
        err_path = tag + ".err";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv{const_cast<char*>(KIVRA_GAME_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid, KIVRA_GAME_EXE, &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        return rc == 0;
    }

    // Wait up to timeout_ms; a game still running then is killed and reported as -1.
    Run wait(int timeout_ms = 30000) {
        Run r;
        int st = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            pid_t w = waitpid(pid, &st, WNOHANG);
            if (w == pid) {
                r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                break;
            }
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        r.out = slurp(out_path);
        r.err = slurp(err_path);
        return r;
    }
};

// A screenshot written by a run, read back for pixel probes.
struct Png {
    std::vector<uint32_t> px = std::vector<uint32_t>(640 * 480);
    int w = 0, h = 0;
    bool load(const std::string& path) { return bk::png_read(path.c_str(), px.data(), (long)px.size(), &w, &h); }
    uint32_t at(int x, int y) const { return px[(size_t)y * w + x]; }
};

// True when the folder holds generated game data (a scenario and the national map).
inline bool has_game_data(const std::string& data) {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(data) / "new.dat" / "busyo21.bin") && fs::exists(fs::path(data) / "zen.bin");
}

// A program directory for runs over the generated data: read-only data is linked, and what a
// run writes (slots, the scenario's completion mark) is copied, so nothing reaches the
// build's game directory. Programs, settings, locks and snapshots are left out.
inline void game_dir_from_data(const std::string& data, const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(data)) {
        std::string name = e.path().filename();
        if (name == "kivra_vlt" || name == "vlt_op.bin" || name == "vlt.ini" ||
            name.find(".lock") != std::string::npos || name == "ph_data")
            continue;
        if (name.rfind("log", 0) == 0 || name == "new.dat")
            fs::copy(e.path(), fs::path(dir) / name, fs::copy_options::recursive);
        else
            fs::create_symlink(e.path(), fs::path(dir) / name);
    }
}

inline Run run(const std::vector<std::string>& args, const std::string& scratch, int timeout_ms = 30000) {
    Process p;
    if (!p.start(args, scratch)) return Run{};
    return p.wait(timeout_ms);
}

// The --log lines of a run with their frames.
struct Line {
    int frame;
    std::string text;
};
inline std::vector<Line> lines_of(const std::string& out) {
    std::vector<Line> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        if (l.size() < 2 || l[0] != 'F') continue;
        size_t sp = l.find(' ');
        v.push_back({std::atoi(l.c_str() + 1), sp == std::string::npos ? "" : l.substr(sp + 1)});
    }
    return v;
}
// The first frame at or after `from` whose line holds the text, -1 when none.
inline int first_frame(const std::vector<Line>& v, const std::string& text, int from = 0) {
    for (const Line& l : v)
        if (l.frame >= from && l.text.find(text) != std::string::npos) return l.frame;
    return -1;
}
// How often the text stands in a run's output.
inline int count_of(const std::string& out, const std::string& text) {
    int n = 0;
    for (size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + text.size())) ++n;
    return n;
}

// A shot kept for a look by eye in build/review/ under the name.
inline void review(const std::string& shot, const std::string& name) {
    namespace fs = std::filesystem;
    std::string dir = std::string(KIVRA_SOURCE_DIR) + "/build/review";
    fs::create_directories(dir);
    fs::copy_file(shot, dir + "/" + name, fs::copy_options::overwrite_existing);
}

// Pixels that differ between two shots inside a rectangle.
inline int differing(const Png& a, const Png& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}
// The whole screen but the date panel's phase boxes: a slot loaded in mid-phase lights them
// only once the map is drawn again.
inline int differing_outside_date(const Png& a, const Png& b) {
    return differing(a, b, 0, 0, 440, 400) + differing(a, b, 440, 48, 640, 400);
}

}  // namespace e2e
