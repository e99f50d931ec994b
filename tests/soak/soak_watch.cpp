/*
 * Watches headless soak runs through the world observer. After every phase and battle it runs the
 * world and state checks, and it counts seasons, battles, sieges and checks in soak_counts. At the
 * first preparation phase of each year it can save and reload the world and compare the result
 * byte for byte. soak_play sets the watch globals, registers the subsystems and runs the game
 * in-process. soak_fork runs such a child in a forked process and reads back the one line
 * soak_report writes to the pipe. A failed check prints where it happened and exits with
 * SOAK_EXIT_BROKEN, so the parent sees it as the exit status.
 */
#include "tests/soak/soak_watch.h"

#include "app/main_loop.h"
#include "battle/kassen.h"
#include "campaign/autoplay.h"
#include "commands/phase_screens.h"
#include "runtime/harness.h"
#include "thinking/register.h"
#include "tools/common/soak_dir.h"
#include "world/invariants.h"
#include "world/observer.h"
#include "world/records.h"
#include "world/save.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

SoakCounts soak_counts;
// An optional extra hook, called first at every observed point.
void (*soak_also)(int point);

namespace {

uint32_t g_seed;
bool g_round_trips;
// This starts at zero, so the first preparation phase always triggers a round trip.
int g_last_trip_year;
const char g_trip_slot[] = "log5.dat";

// _exit skips stdio flushing, hence the explicit fflush.
[[noreturn]] void broken(const char* what, const char* report) {
    std::fprintf(stderr, "soak: seed %u, year %u season %u phase %u, frame %d: %s\n%s\n", g_seed,
                 (unsigned)game.year, (unsigned)game.season, (unsigned)game.phase, frame_count(), what, report);
    std::fflush(stderr);
    _exit(SOAK_EXIT_BROKEN);
}

// The five tables and the history, side by side, as they stood before the save.
uint8_t g_before[sizeof(Kuni) * KUNI_COUNT + sizeof(Siro) * SIRO_SLOTS + sizeof(Daimyo) * DAIMYO_SLOTS +
                 sizeof(Busyo) * BUSYO_COUNT + sizeof(Doku) * DOKU_COUNT + sizeof(History)];

// f(data, size, name) for each table and the history.
template <class F>
void each_table(F f) {
    // Tables come first and the history last. tables_keep and tables_differ both rely on this
    // fixed order for their offsets into g_before.
    for (const TableImage& t : table_images) f(t.data, t.size, t.file);
    f(&history, sizeof history, "turn.bin");
}

void tables_keep() {
    size_t at = 0;
    each_table([&](const void* d, size_t n, const char*) {
        std::memcpy(g_before + at, d, n);
        at += n;
    });
}

const char* tables_differ() {
    size_t at = 0;
    const char* diff = nullptr;
    each_table([&](const void* d, size_t n, const char* name) {
        // Only the first differing table is named, but the offset still advances past every table.
        if (!diff && std::memcmp(g_before + at, d, n)) diff = name;
        at += n;
    });
    return diff;
}

// The slot holds the player's own house, as the game's own saves do; the live state is put
// back whole afterwards so the campaign goes on exactly as it would have.
void round_trip() {
    // kept is the live state to restore afterwards. saved is what the loaded state must match,
    // with the player house put in place of auto-play.
    GameState kept = game;
    if (game.player_house == PLAYER_AUTOPLAY && saved_player < HOUSE_COUNT) game.player_house = saved_player;
    GameState saved = game;
    tables_keep();
    if (!world_save(g_trip_slot)) broken("the yearly save failed", "");
    game.phase_fresh = 0;
    bool loaded = world_load(g_trip_slot);
    // Tables are compared only after a successful load.
    const char* diff = loaded ? tables_differ() : nullptr;
    bool state_same = loaded && game.year == saved.year && game.season == saved.season &&
                      game.phase == saved.phase && game.player_house == saved.player_house &&
                      !std::memcmp(game.house_order, saved.house_order, sizeof saved.house_order) &&
                      !std::memcmp(game.doku_order, saved.doku_order, sizeof saved.doku_order);
    // Only GameState is put back. The tables stay as loaded, and the comparison has just shown
    // they equal the saved ones, or broken exits.
    game = kept;
    if (!loaded) broken("the yearly save does not load", world_load_error());
    if (diff) broken("the loaded table differs from the saved one", diff);
    if (!state_same) broken("the loaded campaign state differs from the saved one", "");
    ++soak_counts.round_trips;
}

// A siege is only counted. A battle is counted and checked. Every other point is a phase end.
void observe(int point) {
    if (soak_also) soak_also(point);
    if (point == OBSERVED_SIEGE) {
        ++soak_counts.sieges;
        return;
    }
    if (point == OBSERVED_BATTLE) {
        ++soak_counts.battles;
        soak_check_now("after a battle");
        return;
    }
    soak_check_now("after a phase");
    // Seasons are counted at the GUNBI phase, and the yearly round trip happens at the first GUNBI
    // of each new year.
    if (game.phase != GUNBI) return;
    ++soak_counts.seasons;
    if (g_round_trips && game.year != g_last_trip_year) {
        g_last_trip_year = game.year;
        round_trip();
    }
}

}  // namespace

void soak_check_now(const char* where) {
    // world_check writes first and state_check appends after it. n sums both counts, so either one
    // failing ends the run.
    static char report[4096];
    int n = world_check(report, sizeof report);
    size_t used = std::strlen(report);
    n += state_check(report + used, sizeof report - used);
    ++soak_counts.checks;
    if (n) broken(where, report);
}

int soak_play(const std::string& data, const std::vector<std::string>& options, uint32_t seed, bool round_trips) {
    g_seed = seed;
    g_round_trips = round_trips;
    std::string dir = soak_scratch("kivra_soak");
    if (dir.empty() || !soak_game_dir(data, dir)) {
        std::fprintf(stderr, "soak: no scratch directory\n");
        return SOAK_EXIT_BROKEN;
    }
    // Dummy drivers let SDL start with no display or sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    commands_register();
    thinking_register();
    battle_register();
    world_observer = observe;
    std::vector<std::string> args = {"kivra_vlt", "--dir", dir, "--headless", "--no-opening"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // Pointers into args stay valid because args outlives the game_run call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = game_run((int)args.size(), argv.data());
    soak_remove(dir);
    // The final year and frame count are stored for soak_report.
    soak_counts.year = game.year;
    soak_counts.frames = frame_count();
    return status;
}

bool soak_report(int fd) {
    const SoakCounts& c = soak_counts;
    char line[200];
    // This field order must match the sscanf in soak_fork: seasons, battles, sieges, checks, round
    // trips, year, frames.
    int n = std::snprintf(line, sizeof line, "%ld %ld %ld %ld %ld %u %ld\n", c.seasons, c.battles, c.sieges,
                          c.checks, c.round_trips, c.year, c.frames);
    // A single write, so a short write answers false.
    return write(fd, line, n) == n;
}

int soak_fork_read(int (*child)(int, void*), void* arg, void* out, size_t size, size_t* got) {
    *got = 0;
    int fds[2];
    if (pipe(fds) != 0) return -1;
    // Flushing before the fork keeps pending output from being printed by both processes.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        close(fds[0]);
        // The game's own prints are not the summary.
        if (!std::freopen("/dev/null", "w", stdout)) _exit(SOAK_EXIT_BROKEN);
        _exit(child(fds[1], arg));
    }
    close(fds[1]);
    char* p = static_cast<char*>(out);
    ssize_t r;
    while (*got < size && (r = read(fds[0], p + *got, size - *got)) > 0) *got += (size_t)r;
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    // A death by signal maps to 128 plus the signal number, so it never equals a normal small exit
    // code.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

int soak_fork(int (*child)(int, void*), void* arg, SoakCounts* counts) {
    // The zeroed buffer and reading at most size - 1 bytes keep the line terminated for sscanf. If
    // nothing was read, the counts stay zero.
    char line[200] = {};
    size_t got = 0;
    int status = soak_fork_read(child, arg, line, sizeof line - 1, &got);
    *counts = SoakCounts{};
    std::sscanf(line, "%ld %ld %ld %ld %ld %u %ld", &counts->seasons, &counts->battles, &counts->sieges,
                &counts->checks, &counts->round_trips, &counts->year, &counts->frames);
    return status;
}

bool soak_write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t w = write(fd, p, size);
        // An error or a zero-byte write ends with false, which prevents looping forever.
        if (w <= 0) return false;
        p += w;
        size -= (size_t)w;
    }
    return true;
}

int soak_env_int(const char* name, int def) {
    const char* v = std::getenv(name);
    // An empty variable counts as unset and gives def.
    return v && v[0] ? std::atoi(v) : def;
}
