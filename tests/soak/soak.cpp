// Soak: whole seeded campaigns played by the computer, headless, each in its own process,
// with the world checked after every phase and every battle and a save/load round trip at
// the start of every year. Built with the sanitizers, the first report ends the run.
//
//   kivra_soak [--campaigns N] [--years Y] [--seed S] [--data DIR]
// N and Y default to $SOAK_CAMPAIGNS and $SOAK_YEARS (else 3 and 70); campaign i plays seed
// S + i with house (S + i) mod 60. A failing campaign prints the command that replays it.
#include "campaign/sequencer.h"
#include "tests/soak/soak_watch.h"
#include "tools/common/soak_dir.h"
#include "world/records.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFirstYear = 1551;

struct Campaign {
    std::string data;
    uint32_t seed;
    int years;
};

int campaign(int fd, void* arg) {
    const Campaign& c = *static_cast<Campaign*>(arg);
    int last_year = kFirstYear + c.years;
    std::vector<std::string> options = {"--seed", std::to_string(c.seed), "--new-game",
                                        std::to_string(c.seed % HOUSE_COUNT), "--autoplay-until",
                                        std::to_string(last_year)};
    int status = soak_play(c.data, options, c.seed, true);
    if (status != 0) {
        std::fprintf(stderr, "soak: seed %u: the game ended with status %d\n", c.seed, status);
        return SOAK_EXIT_BROKEN;
    }
    soak_check_now("at the end");
    if (!soak_report(fd)) return SOAK_EXIT_BROKEN;
    // A campaign ends early when the played house falls: the game is over for it.
    if (game.year < last_year && running) {
        std::fprintf(stderr, "soak: seed %u stopped in %u before %d\n", c.seed, (unsigned)game.year, last_year);
        return SOAK_EXIT_UNFINISHED;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int campaigns = soak_env_int("SOAK_CAMPAIGNS", 3), years = soak_env_int("SOAK_YEARS", 70);
    uint32_t seed = 1;
    std::string data = KIVRA_DATA_DIR;
    for (int i = 1; i < argc; i += 2) {
        std::string o = argv[i];
        if (i + 1 >= argc) o = "";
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
    SoakCounts total{};
    long years_played = 0;
    int reports = 0, broken_runs = 0, done = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int c = 0; c < campaigns; ++c) {
        Campaign one_run{data, seed + (uint32_t)c, years};
        SoakCounts one{};
        int code = soak_fork(campaign, &one_run, &one);
        total.seasons += one.seasons;
        total.battles += one.battles;
        total.sieges += one.sieges;
        total.checks += one.checks;
        total.round_trips += one.round_trips;
        if (one.year >= (unsigned)kFirstYear) years_played += one.year - kFirstYear;
        std::printf("soak: campaign %d seed %u house %u: %ld seasons to %u, %ld battles, %ld sieges\n", c + 1,
                    one_run.seed, one_run.seed % HOUSE_COUNT, one.seasons, one.year, one.battles, one.sieges);
        std::fflush(stdout);
        if (code == 0) {
            ++done;
            continue;
        }
        if (code == SOAK_EXIT_BROKEN || code == SOAK_EXIT_UNFINISHED) ++broken_runs;
        else ++reports;  // a sanitizer report or a crash: its text is on stderr above
        std::fprintf(stderr, "soak: campaign %d (seed %u) failed with status %d; replay: %s --campaigns 1 --seed %u --years %d\n",
                     c + 1, one_run.seed, code, argv[0], one_run.seed, years);
        break;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("soak: %d of %d campaigns (%d..%d) finished in %.0f s, %ld years played in all\n", done, campaigns,
                kFirstYear, kFirstYear + years, secs, years_played);
    std::printf("soak: seasons %ld, battles %ld, sieges %ld, invariant checks %ld, save/load round trips %ld\n",
                total.seasons, total.battles, total.sieges, total.checks, total.round_trips);
    std::printf("soak: invariant or round-trip failures %d, sanitizer reports or crashes %d\n", broken_runs, reports);
    return done == campaigns ? 0 : 1;
}
