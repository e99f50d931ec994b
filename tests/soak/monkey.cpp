// Monkey: seeded random clicks, right clicks, drags, wheel turns and close requests fed to
// the game through the harness's input script, headless, for many frames; the world is
// checked after every phase and battle and at the end. One seed in four starts at the title
// menu, the others in a new game of a house picked by the seed. A close request is rare: when
// the player answers it with yes the run ends, and a new one plays the frames left.
//
//   kivra_monkey [--seeds N] [--frames F] [--seed S] [--data DIR] [--keep 1]
// With --keep the scripts are left in their scratch directory (named at the end).
// A failing seed is printed with the command that replays it; its script is kept.
#include "tests/soak/soak_watch.h"
#include "tools/common/soak_dir.h"
#include "world/records.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int kMaxRounds = 50;

struct Round {
    std::string data, script;
    uint32_t seed;
    int frames;
    bool title;  // from the title menu (else a new game)
};

// The script of one round: an event every few frames, never two on one frame.
void write_script(const std::string& path, uint32_t seed, int frames) {
    std::mt19937 rng(seed);
    auto below = [&](int n) { return (int)(rng() % (uint32_t)n); };
    std::ofstream out(path);
    out << "# monkey seed " << seed << "\n";
    for (int f = 1 + below(10); f < frames - 2;) {
        // A third of the events fall on the command bar along the bottom, where a turn ends.
        int x = below(640), y = below(3) == 0 ? 360 + below(40) : below(400), kind = below(1000);
        if (kind < 550) {
            out << f << " click " << x << " " << y << " left\n";
            f += 2;
        } else if (kind < 750) {
            out << f << " click " << x << " " << y << " right\n";
            f += 2;
        } else if (kind < 850) {
            out << f << " wheel " << (below(2) ? "+1" : "-1") << "\n";
            f += 1;
        } else if (kind < 930) {
            out << f << " move " << x << " " << y << "\n";
            f += 1;
        } else if (kind < 997) {
            int len = 2 + below(20);
            out << f << " down " << x << " " << y << " " << (below(4) ? "left" : "right") << "\n";
            out << f + 1 << " move " << below(640) << " " << below(400) << "\n";
            out << f + len << " up " << below(640) << " " << below(400) << "\n";
            f += len + 1;
        } else {
            out << f << " close\n";
            f += 1;
        }
        // Mostly quick, now and then a pause long enough for a message or a battle to play.
        f += below(8) == 0 ? below(120) : below(6);
    }
}

int play_round(int fd, void* arg) {
    const Round& r = *static_cast<Round*>(arg);
    std::vector<std::string> options = {"--seed", std::to_string(r.seed), "--frames", std::to_string(r.frames),
                                        "--input", r.script};
    if (!r.title) {
        options.push_back("--new-game");
        options.push_back(std::to_string(r.seed % HOUSE_COUNT));
    }
    int status = soak_play(r.data, options, r.seed, false);
    if (status != 0) {
        std::fprintf(stderr, "monkey: seed %u: the game ended with status %d\n", r.seed, status);
        return SOAK_EXIT_BROKEN;
    }
    soak_check_now("at the end");
    return soak_report(fd) ? 0 : SOAK_EXIT_BROKEN;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 10, frames = 20000;
    uint32_t seed = 1;
    std::string data = KIVRA_DATA_DIR;
    bool keep = false;
    for (int i = 1; i < argc; i += 2) {
        std::string o = i + 1 < argc ? argv[i] : "";
        if (o == "--keep") keep = std::atoi(argv[i + 1]) != 0;
        else
        if (o == "--seeds") seeds = std::atoi(argv[i + 1]);
        else if (o == "--frames") frames = std::atoi(argv[i + 1]);
        else if (o == "--seed") seed = (uint32_t)std::strtoul(argv[i + 1], nullptr, 10);
        else if (o == "--data") data = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: kivra_monkey [--seeds N] [--frames F] [--seed S] [--data DIR] [--keep 1]\n");
            return 2;
        }
    }
    if (seeds < 1 || frames < 10) {
        std::fprintf(stderr, "monkey: --seeds at least 1, --frames at least 10\n");
        return 2;
    }
    if (!soak_has_data(data)) {
        std::printf("monkey: no generated game data in %s; nothing to play\n", data.c_str());
        return 0;
    }
    std::string work = soak_scratch("kivra_monkey");
    if (work.empty()) return 1;
    auto t0 = std::chrono::steady_clock::now();
    SoakCounts total{};
    long played = 0;
    int clean = 0;
    bool failed = false;
    for (int s = 0; s < seeds && !failed; ++s) {
        uint32_t sd = seed + (uint32_t)s;
        int left = frames, rounds = 0;
        while (left > 0 && rounds < kMaxRounds) {
            // Each round of a seed has its own script, so a replay of the seed replays all.
            Round r{data, work + "/script" + std::to_string(sd) + "_" + std::to_string(rounds) + ".txt",
                    sd * 100u + (uint32_t)rounds, left, sd % 4 == 0};
            write_script(r.script, r.seed, r.frames);
            SoakCounts one{};
            int code = soak_fork(play_round, &r, &one);
            ++rounds;
            total.seasons += one.seasons;
            total.battles += one.battles;
            total.checks += one.checks;
            if (code != 0) {
                std::string kept = "monkey_seed" + std::to_string(sd) + "_round" + std::to_string(rounds - 1) + ".txt";
                std::error_code ec;
                std::filesystem::copy_file(r.script, kept, std::filesystem::copy_options::overwrite_existing, ec);
                std::fprintf(stderr, "monkey: seed %u failed with status %d in round %d; script kept in %s; replay: %s --seeds 1 --seed %u --frames %d\n",
                             sd, code, rounds - 1, kept.c_str(), argv[0], sd, frames);
                failed = true;
                break;
            }
            // A run ends early only when the player said yes to quitting.
            long ran = one.frames > 0 ? one.frames : 1;
            played += ran < left ? ran : left;
            left -= (int)ran;
        }
        if (!failed) ++clean;
        std::printf("monkey: seed %u (%s): %d rounds, %ld seasons, %ld battles so far\n", sd,
                    sd % 4 == 0 ? "title menu" : "new game", rounds, total.seasons, total.battles);
        std::fflush(stdout);
    }
    if (keep) std::printf("monkey: scripts kept in %s\n", work.c_str());
    else soak_remove(work);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("monkey: %d of %d seeds clean, %ld frames played in %.0f s; seasons %ld, battles %ld, invariant checks %ld\n",
                clean, seeds, played, secs, total.seasons, total.battles, total.checks);
    return clean == seeds ? 0 : 1;
}
