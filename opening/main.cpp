// vlt_op.bin: the opening of the game, started by the game as `vlt_op.bin <its own path>`.
// Ends on a click or Esc. Exit status 0, or 1 when another copy is already running.
//
// Developer options (as the game's): --dir DIR, --headless (no window, a virtual clock: one
// frame per 30 ms tick, run at once), --frames N, --shot FRAME:FILE.png (repeatable), --log.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "opening/debug_out.h"
#include "opening/instance_lock.h"
#include "opening/midi_stream.h"
#include "opening/screen.h"
#include "opening/timeline.h"

namespace {

struct Shot { int frame; std::string path; bool done; };

struct Options {
    std::string dir;
    bool headless = false;
    long frames = -1;
    std::vector<Shot> shots;
};

// The last picture stays until the viewer ends the opening; a headless run without --frames
// stops a little after it has appeared.
constexpr long kHeadlessDefaultFrames = 4500;

bool parse(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--headless") {
            o->headless = true;
        } else if (a == "--log") {
            debug_out_enable(true);
        } else if (a == "--dir" && more) {
            o->dir = argv[++i];
        } else if (a == "--frames" && more) {
            char* end;
            o->frames = std::strtol(argv[++i], &end, 10);
            if (*end || o->frames < 0)
                return false;
        } else if (a == "--shot" && more) {
            std::string v = argv[++i];
            size_t colon = v.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == v.size())
                return false;
            char* end;
            long f = std::strtol(v.c_str(), &end, 10);
            if (end != v.c_str() + colon || f < 0 || f > INT_MAX)
                return false;
            o->shots.push_back({static_cast<int>(f), v.substr(colon + 1), false});
        } else if (a.rfind("--", 0) == 0) {
            return false;
        }
        // Anything else is the path of the game that started us: nothing is read from it.
    }
    return true;
}

std::string program_dir()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    buf[n] = 0;
    std::string p = buf;
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

// 30 frames a second on a virtual clock: the time at which tick k begins, so that the frame
// number computed from it is exactly k.
uint32_t virtual_ms(long k) { return static_cast<uint32_t>((k * 1000 + 29) / 30); }

void take_shots(Options& o, const Frame& frame, int number)
{
    for (Shot& s : o.shots)
        if (!s.done && number >= s.frame) {
            s.done = true;
            if (!screen_write_png(frame, s.path.c_str()))
                std::fprintf(stderr, "vlt_op: cannot write %s\n", s.path.c_str());
        }
}

int run(Options& o)
{
    std::string dir = (o.dir.empty() ? program_dir() : o.dir) + "/opening/";
    if (o.headless)
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    else if (!screen_open("列島平定 VELTRAN"))
        return 0;

    std::unique_ptr<CMidiStream> music;
    try {
        music = std::make_unique<CMidiStream>();
    } catch (const char* text) {
        debug_out(text);
        return 0;
    }
    auto op = std::make_unique<Opening>();
    op->piece[0] = music->Load((dir + "30.dat").c_str(), -1);
    op->piece[1] = music->Load((dir + "31.dat").c_str(), -1);
    if (op->piece[0] < 0 || op->piece[1] < 0) {
        debug_out("vlt_op: the music or the MIDI output is missing\n");
        return 0;
    }
    // Wakes the synthesiser up before the pictures start.
    music->Play(op->piece[1], false);
    music->Stop();
    if (!assets_load(&op->assets, dir)) {
        debug_out("vlt_op: an asset of opening/ is missing\n");
        return 0;
    }

    long drawn = 0;
    for (long tick = 0;; ++tick) {
        if (!o.headless && screen_poll_end(op->main))
            break;
        uint32_t now = o.headless ? virtual_ms(tick) : screen_ticks();
        int frame = opening_tick(op.get(), now, music.get());
        if (frame >= 0) {
            ++drawn;
            if (!o.headless)
                screen_show(op->main);
            take_shots(o, op->main, frame);
        }
        long limit = o.frames >= 0 ? o.frames : o.headless ? kHeadlessDefaultFrames : -1;
        if (limit >= 0 && drawn >= limit)
            break;
        if (!o.headless) {
            // Sleep until the next frame is due instead of spinning.
            uint32_t next = op->start_ms + static_cast<uint32_t>((uint64_t(op->last_frame + 1) * 1000 + 29) / 30);
            int32_t wait = static_cast<int32_t>(next - screen_ticks());
            screen_wait(wait > 30 ? 30 : wait);
        }
    }
    music->Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr, "usage: vlt_op.bin [GAME] [--dir DIR] [--headless] [--frames N] "
                             "[--shot FRAME:FILE.png]... [--log]\n");
        return 2;
    }
    if (std::getenv("KIVRA_OPENING_LOG"))
        debug_out_enable(true);
    if (instance_lock_take() != 0)
        return 1;
    int result = run(o);
    midi_out_shutdown();
    screen_close();
    instance_lock_release();
    return result;
}
