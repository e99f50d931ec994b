// Soak: whole seeded campaigns played by the computer, headless, each in its own process,
// with the world checked after every phase and every battle and a save/load round trip at
// the start of every year. Built with the sanitizers, the first report ends the run.
//
//   kivra_soak [--campaigns N] [--years Y] [--seed S] [--data DIR]
// N and Y default to $SOAK_CAMPAIGNS and $SOAK_YEARS (else 3 and 70); campaign i plays seed
// S + i. A failing campaign prints its seed and the command that replays it alone.
#include "battle/kassen.h"
#include "campaign/autoplay.h"
#include "campaign/sequencer.h"
#include "commands/phase_screens.h"
#include "runtime/main_loop.h"
#include "tests/soak/soak_dir.h"
#include "thinking/register.h"
#include "world/invariants.h"
#include "world/observer.h"
#include "world/records.h"
#include "world/save.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kFirstYear = 1551;
constexpr int kExitBroken = 3;     // an invariant or the round trip failed
constexpr int kExitUnfinished = 4; // the campaign stopped before its last year

struct Counts {
    long seasons, battles, sieges, checks, round_trips;
};
Counts g_counts;
uint32_t g_seed;
int g_last_trip_year;
const char g_trip_slot[] = "log5.dat";

[[noreturn]] void broken(const char* what, const char* report) {
    std::fprintf(stderr, "soak: seed %u, year %u season %u phase %u: %s\n%s\n", g_seed, (unsigned)game.year,
                 (unsigned)game.season, (unsigned)game.phase, what, report);
    std::fflush(stderr);
    _exit(kExitBroken);
}

void check_world(const char* where) {
    static char report[4096];
    int n = world_check(report, sizeof report);
    size_t used = std::strlen(report);
    n += state_check(report + used, sizeof report - used);
    ++g_counts.checks;
    if (n) broken(where, report);
}

// The five tables and the history, side by side, as they stood before the save.
uint8_t g_before[sizeof(Kuni) * KUNI_COUNT + sizeof(Siro) * SIRO_SLOTS + sizeof(Daimyo) * DAIMYO_SLOTS +
                 sizeof(Busyo) * BUSYO_COUNT + sizeof(Doku) * DOKU_COUNT + sizeof(History)];

// f(data, size, name) for each table and the history.
template <class F>
void each_table(F f) {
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
        if (!diff && std::memcmp(g_before + at, d, n)) diff = name;
        at += n;
    });
    return diff;
}

// The slot holds the player's own house, as the game's own saves do; the live state is put
// back whole afterwards so the campaign goes on exactly as it would have.
void round_trip() {
    GameState kept = game;
    if (game.player_house == PLAYER_AUTOPLAY && saved_player < HOUSE_COUNT) game.player_house = saved_player;
    GameState saved = game;
    tables_keep();
    if (!world_save(g_trip_slot)) broken("the yearly save failed", "");
    game.phase_fresh = 0;
    bool loaded = world_load(g_trip_slot);
    const char* diff = loaded ? tables_differ() : nullptr;
    bool state_same = loaded && game.year == saved.year && game.season == saved.season &&
                      game.phase == saved.phase && game.player_house == saved.player_house &&
                      !std::memcmp(game.house_order, saved.house_order, sizeof saved.house_order) &&
                      !std::memcmp(game.doku_order, saved.doku_order, sizeof saved.doku_order);
    game = kept;
    if (!loaded) broken("the yearly save does not load", world_load_error());
    if (diff) broken("the loaded table differs from the saved one", diff);
    if (!state_same) broken("the loaded campaign state differs from the saved one", "");
    ++g_counts.round_trips;
}

void observe(int point) {
    if (point == OBSERVED_SIEGE) {
        ++g_counts.sieges;
        return;
    }
    if (point == OBSERVED_BATTLE) {
        ++g_counts.battles;
        check_world("after a battle");
        return;
    }
    check_world("after a phase");
    if (game.phase != GUNBI) return;
    ++g_counts.seasons;
    if (game.year != g_last_trip_year) {
        g_last_trip_year = game.year;
        round_trip();
    }
}

// One campaign in this (child) process; its counts go to fd as one line.
int campaign(const std::string& data, uint32_t seed, int years, int fd) {
    g_seed = seed;
    std::string dir = soak_scratch("kivra_soak");
    if (dir.empty() || !soak_game_dir(data, dir)) {
        std::fprintf(stderr, "soak: no scratch directory\n");
        return kExitBroken;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    commands_register();
    thinking_register();
    battle_register();
    world_observer = observe;
    int last_year = kFirstYear + years;
    std::string seed_s = std::to_string(seed), house = std::to_string(seed % HOUSE_COUNT),
                until = std::to_string(last_year);
    const char* argv[] = {"kivra_vlt", "--dir", dir.c_str(), "--headless", "--no-opening", "--seed", seed_s.c_str(),
                          "--new-game", house.c_str(), "--autoplay-until", until.c_str(), nullptr};
    int status = game_run((int)(sizeof argv / sizeof *argv) - 1, const_cast<char**>(argv));
    soak_remove(dir);
    if (status != 0) {
        std::fprintf(stderr, "soak: seed %u: the game ended with status %d\n", seed, status);
        return kExitBroken;
    }
    bool ended = game.year >= last_year || !running;
    char line[160];
    int n = std::snprintf(line, sizeof line, "%ld %ld %ld %ld %ld %u\n", g_counts.seasons, g_counts.battles,
                          g_counts.sieges, g_counts.checks, g_counts.round_trips, (unsigned)game.year);
    if (write(fd, line, n) != n) return kExitBroken;
    if (!ended) {
        std::fprintf(stderr, "soak: seed %u stopped in %u before %d\n", seed, (unsigned)game.year, last_year);
        return kExitUnfinished;
    }
    return 0;
}

int env_int(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && v[0] ? std::atoi(v) : def;
}

}  // namespace

int main(int argc, char** argv) {
    int campaigns = env_int("SOAK_CAMPAIGNS", 3), years = env_int("SOAK_YEARS", 70);
    uint32_t seed = 1;
    std::string data = KIVRA_DATA_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string o = argv[i];
        if (o == "--campaigns") campaigns = std::atoi(argv[i + 1]);
        else if (o == "--years") years = std::atoi(argv[i + 1]);
        else if (o == "--seed") seed = (uint32_t)std::strtoul(argv[i + 1], nullptr, 10);
        else if (o == "--data") data = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: kivra_soak [--campaigns N] [--years Y] [--seed S] [--data DIR]\n");
            return 2;
        }
    }
    if (years < 1 || years > 70 || campaigns < 1) {
        std::fprintf(stderr, "soak: --years is 1..70, --campaigns at least 1\n");
        return 2;
    }
    if (!soak_has_data(data)) {
        std::printf("soak: no generated game data in %s; nothing to play\n", data.c_str());
        return 0;
    }
    Counts total{};
    int reports = 0, broken_runs = 0, done = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int c = 0; c < campaigns; ++c) {
        uint32_t s = seed + (uint32_t)c;
        int fds[2];
        if (pipe(fds) != 0) return 1;
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stdout);  // the game's own prints are not the summary
            _exit(campaign(data, s, years, fds[1]));
        }
        close(fds[1]);
        char line[160] = {};
        long got = 0, r;
        while ((r = read(fds[0], line + got, sizeof line - 1 - got)) > 0) got += r;
        close(fds[0]);
        int st = 0;
        waitpid(pid, &st, 0);
        Counts one{};
        unsigned year = 0;
        std::sscanf(line, "%ld %ld %ld %ld %ld %u", &one.seasons, &one.battles, &one.sieges, &one.checks,
                    &one.round_trips, &year);
        total.seasons += one.seasons;
        total.battles += one.battles;
        total.sieges += one.sieges;
        total.checks += one.checks;
        total.round_trips += one.round_trips;
        int code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        // A campaign ends early when the played house falls: the game is over for it.
        std::printf("soak: campaign %d seed %u house %u: %ld seasons to %u, %ld battles, %ld sieges\n", c + 1, s,
                    s % HOUSE_COUNT, one.seasons, year, one.battles, one.sieges);
        std::fflush(stdout);
        if (code == 0) {
            ++done;
            continue;
        }
        if (code == kExitBroken || code == kExitUnfinished) ++broken_runs;
        else ++reports;  // a sanitizer report or a crash: its text is on stderr above
        std::fprintf(stderr, "soak: campaign %d (seed %u) failed with status %d; replay: %s --campaigns 1 --seed %u --years %d\n",
                     c + 1, s, code, argv[0], s, years);
        break;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("soak: %d of %d campaigns (%d..%d) finished in %.0f s\n", done, campaigns, kFirstYear,
                kFirstYear + years, secs);
    std::printf("soak: seasons %ld, battles %ld, sieges %ld, invariant checks %ld, save/load round trips %ld\n",
                total.seasons, total.battles, total.sieges, total.checks, total.round_trips);
    std::printf("soak: invariant or round-trip failures %d, sanitizer reports or crashes %d\n", broken_runs, reports);
    return done == campaigns ? 0 : 1;
}
