// Census: whole seeded campaigns played by the computer, headless, each in its own process,
// counting every rule-driven outcome (the game's outcome observer) and sampling the world
// at each new year. Prints the counts per campaign and in total, grouped by subsystem, and
// writes a Markdown summary and a plot of how the world evolved.
//
//   kivra_census [--campaigns N] [--years Y] [--seed S] [--data DIR] [--out DIR] [--floor short|long]
// N and Y default to $CENSUS_CAMPAIGNS and $CENSUS_YEARS (else 20 and 70: to 1621); campaign
// i plays seed S + i with house (S + i) mod 60. With --floor the run fails, naming each
// mechanic that never happened, when an outcome of that floor (see census_floor.cpp) is
// missing.
#include "battle/kassen.h"
#include "campaign/autoplay.h"
#include "tests/soak/census_floor.h"
#include "tests/soak/census_plot.h"
#include "tests/soak/soak_watch.h"
#include "tools/common/soak_dir.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/records.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Year index i in the samples stands for kFirstYear + i.
constexpr int kFirstYear = 1551;
// With 70 years the samples run from 1551 to 1621, so years needs kMaxYears + 1 slots.
constexpr int kMaxYears = 70;

// What one year looked like at its first Gunbi phase, and the battles fought in it.
struct YearSample {
    // Set by the year's first Gunbi phase; later phases of the same year leave the sample alone.
    uint8_t seen;
    uint8_t houses_alive;
    uint16_t independents;
    // Castle counts of the largest houses, largest first.
    uint16_t top[CENSUS_TOP_HOUSES];
    uint32_t battles_before;   // battles fought in the campaign before the sample
};

// What a campaign's process hands back through its pipe.
struct CampaignResult {
    // Indexed by Outcome; the game's observer adds to these directly through outcome_counts.
    uint32_t counts[OUTCOME_COUNT];
    YearSample years[kMaxYears + 1];
    uint32_t battles;
    uint32_t end_year;
    uint32_t watch_moves;   // times the played house fell and the census took another
    // soak_play's return; only 0 counts as a good campaign.
    int32_t status;
};

// Global so the watch callback, which receives only the observed point, can reach it; each
// campaign runs in its own process, so one copy serves.
CampaignResult g_result;

// Fills at most one sample per year within kFirstYear..kFirstYear + kMaxYears; for example a Gunbi
// phase in 1560 fills years[9].
void sample_year() {
    int i = game.year - kFirstYear;
    if (i < 0 || i > kMaxYears || g_result.years[i].seen) return;
    YearSample& y = g_result.years[i];
    y.seen = 1;
    y.houses_alive = (uint8_t)houses_alive();
    y.battles_before = (uint32_t)soak_counts.battles;
    uint16_t castles[HOUSE_COUNT] = {};
    // Owners below HOUSE_COUNT are houses and INDEPENDENT is counted apart; any other owner value
    // counts nowhere.
    for (int c = 0; c < SIRO_COUNT; ++c) {
        uint8_t o = siro[c].owner;
        if (o < HOUSE_COUNT) ++castles[o];
        else if (o == INDEPENDENT) ++y.independents;
    }
    // Sorting descending drops which house is which: top[0] is the largest count, whichever house
    // holds it.
    std::sort(castles, castles + HOUSE_COUNT, [](uint16_t a, uint16_t b) { return a > b; });
    std::copy(castles, castles + CENSUS_TOP_HOUSES, y.top);
}

// The census follows the world to the last year: when the house it plays falls, it plays the
// house with the most castles from then on (the game would end with the fall).
void keep_watch() {
    // Acts only under autoplay, when saved_player holds a house and that house has no members
    // left.
    if (game.player_house != PLAYER_AUTOPLAY || saved_player >= HOUSE_COUNT || member_count(saved_player) > 0) return;
    int castles[HOUSE_COUNT] = {}, best = -1;
    for (int c = 0; c < SIRO_COUNT; ++c)
        if (siro[c].owner < HOUSE_COUNT) ++castles[siro[c].owner];
    for (int h = 0; h < HOUSE_COUNT; ++h)
        if (member_count((uint8_t)h) > 0 && (best < 0 || castles[h] > castles[best])) best = h;
    // If no house has members, saved_player stays as it was and no move is counted.
    if (best < 0) return;
    saved_player = (uint8_t)best;
    ++g_result.watch_moves;
}

// Installed as soak_also. A battle may end the played house, and a Gunbi phase takes the year
// sample.
void watch(int point) {
    if (point == OBSERVED_BATTLE) keep_watch();
    if (point == OBSERVED_PHASE && game.phase == GUNBI) sample_year();
}

struct Campaign {
    std::string data;
    uint32_t seed;
    int years;
};

// Runs in the child process. It resets g_result, points the outcome counters into it and plays the
// seeded campaign headless. It then writes the whole struct to the pipe for the parent. A failed
// write or a nonzero play status makes the child exit with SOAK_EXIT_BROKEN.
int campaign(int fd, const Campaign& c) {
    g_result = CampaignResult{};
    outcome_counts = g_result.counts;
    soak_also = watch;
    // Seed 7 with 70 years gives --new-game 7 % HOUSE_COUNT and --autoplay-until 1621.
    std::vector<std::string> options = {"--seed", std::to_string(c.seed), "--new-game",
                                        std::to_string(c.seed % HOUSE_COUNT), "--autoplay-until",
                                        std::to_string(kFirstYear + c.years)};
    g_result.status = soak_play(c.data, options, c.seed, false);
    g_result.battles = (uint32_t)soak_counts.battles;
    g_result.end_year = soak_counts.year;
    if (!soak_write_all(fd, &g_result, sizeof g_result)) return SOAK_EXIT_BROKEN;
    return g_result.status == 0 ? 0 : SOAK_EXIT_BROKEN;
}

// Runs one campaign in a child process; answers its exit status (128 + signal when killed).
int run_forked(const Campaign& c, CampaignResult* out) {
    *out = CampaignResult{};
    size_t got = 0;
    auto child = [](int fd, void* arg) { return campaign(fd, *static_cast<const Campaign*>(arg)); };
    // The campaign travels through the untyped argument and is cast back in the child, which only
    // reads it.
    int status = soak_fork_read(child, const_cast<Campaign*>(&c), out, sizeof *out, &got);
    // A child that exits normally but delivered fewer bytes than the struct counts as broken; a
    // negative status is returned unchanged.
    if (status >= 0 && got != sizeof *out) return SOAK_EXIT_BROKEN;
    return status;
}

// Words for the summary's Floor column; any other value reads none.
const char* floor_word(Floor f) {
    switch (f) {
    case FLOOR_SHORT: return "short";
    case FLOOR_LONG: return "long";
    case FLOOR_PLAYER: return "player only";
    default: return "none";
    }
}

// Groups in the order of the outcome list.
std::vector<std::string> groups() {
    // Collects each group name once, in the order its first outcome appears.
    std::vector<std::string> g;
    for (int o = 0; o < OUTCOME_COUNT; ++o) {
        std::string name = outcome_group((Outcome)o);
        if (std::find(g.begin(), g.end(), name) == g.end()) g.push_back(name);
    }
    return g;
}

// Prints, per group, each outcome's total over the good campaigns, then each campaign's own count
// after the bar.
void print_counts(const std::vector<CampaignResult>& runs, const std::vector<unsigned long>& total) {
    for (const std::string& g : groups()) {
        std::printf("\n[%s]\n", g.c_str());
        for (int o = 0; o < OUTCOME_COUNT; ++o) {
            if (g != outcome_group((Outcome)o)) continue;
            std::printf("  %-34s %9lu  |", outcome_name((Outcome)o), total[o]);
            for (const CampaignResult& r : runs) std::printf(" %lu", (unsigned long)r.counts[o]);
            std::printf("\n");
        }
    }
}

// Averages each year over the campaigns that sampled it and stops at the first year none reached,
// so the result can be shorter than years.
std::vector<CensusYear> average_years(const std::vector<CampaignResult>& runs, int years) {
    std::vector<CensusYear> out;
    for (int i = 0; i < years; ++i) {
        CensusYear a{};
        int n = 0;
        for (const CampaignResult& r : runs) {
            const YearSample& y = r.years[i];
            if (!y.seen) continue;
            ++n;
            a.houses_alive += y.houses_alive;
            a.independents += y.independents;
            for (int k = 0; k < CENSUS_TOP_HOUSES; ++k) a.top_castles[k] += y.top[k];
            // Battles of year i are the next sample's battles_before minus this one's, or the
            // campaign's total minus it when there is no next sample. For example 10 before 1560
            // and 14 before 1561 give 4 for 1560. The i + 1 <= kMaxYears test keeps the read
            // inside years.
            uint32_t next = i + 1 <= kMaxYears && r.years[i + 1].seen ? r.years[i + 1].battles_before : r.battles;
            a.battles += next - y.battles_before;
        }
        if (n == 0) break;
        a.houses_alive /= n;
        a.independents /= n;
        a.battles /= n;
        for (double& t : a.top_castles) t /= n;
        out.push_back(a);
    }
    return out;
}

void write_summary(const std::string& path, const std::vector<CampaignResult>& runs,
                   const std::vector<unsigned long>& total, const std::vector<CensusYear>& years, int years_asked,
                   uint32_t seed, double secs, const std::vector<int>& missing) {
    // If the file cannot be opened, no summary is written and the caller is not told.
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return;
    std::fprintf(f, "# Census of %zu campaigns (seeds %u..%u, %d..%d)\n\n", runs.size(), seed,
                 seed + (uint32_t)runs.size() - 1, kFirstYear, kFirstYear + years_asked);
    std::fprintf(f, "Played in %.0f s. Every rule-driven outcome counted where it happens (the game's outcome observer).\n\n", secs);
    if (!missing.empty()) {
        std::fprintf(f, "**Never happened although the floor asks for it:**");
        for (int o : missing) std::fprintf(f, " `%s`", outcome_name((Outcome)o));
        std::fprintf(f, "\n\n");
    }
    std::fprintf(f, "![How a campaign unfolds](census.png)\n\n");
    std::fprintf(f, "| Year | Houses alive | Largest house's castles | 10th largest | Independents' castles | Battles |\n");
    std::fprintf(f, "|---:|---:|---:|---:|---:|---:|\n");
    // Only every fifth averaged year gets a row: 1551, 1556 and so on.
    for (size_t i = 0; i < years.size(); i += 5)
        std::fprintf(f, "| %zu | %.1f | %.1f | %.1f | %.1f | %.1f |\n", kFirstYear + i, years[i].houses_alive,
                     years[i].top_castles[0], years[i].top_castles[CENSUS_TOP_HOUSES - 1], years[i].independents,
                     years[i].battles);
    for (const std::string& g : groups()) {
        std::fprintf(f, "\n## %s\n\n| Outcome | Total | Per campaign | Floor | Why |\n|---|---:|---:|---|---|\n", g.c_str());
        for (int o = 0; o < OUTCOME_COUNT; ++o) {
            if (g != outcome_group((Outcome)o)) continue;
            FloorRow row = outcome_floor((Outcome)o);
            // Per campaign is the total divided by the number of good campaigns; an outcome with
            // no reason leaves the Why cell empty.
            std::fprintf(f, "| %s | %lu | %.1f | %s | %s |\n", outcome_name((Outcome)o), total[o],
                         (double)total[o] / (double)runs.size(), floor_word(row.floor), row.why ? row.why : "");
        }
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    // Environment variables set the defaults; the flags parsed below override them.
    int campaigns = soak_env_int("CENSUS_CAMPAIGNS", 20), years = soak_env_int("CENSUS_YEARS", kMaxYears);
    uint32_t seed = 1;
    std::string data = KIVRA_DATA_DIR, out, floor_name;
    // Options come in flag-value pairs; a flag given last without its value becomes empty and
    // falls to the usage message.
    for (int i = 1; i < argc; i += 2) {
        std::string o = argv[i];
        if (i + 1 >= argc) o = "";
        if (o == "--campaigns") campaigns = std::atoi(argv[i + 1]);
        else if (o == "--years") years = std::atoi(argv[i + 1]);
        else if (o == "--seed") seed = (uint32_t)std::strtoul(argv[i + 1], nullptr, 10);
        else if (o == "--data") data = argv[i + 1];
        else if (o == "--out") out = argv[i + 1];
        else if (o == "--floor") floor_name = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: kivra_census [--campaigns N] [--years Y] [--seed S] [--data DIR] [--out DIR] "
                                 "[--floor short|long]\n");
            return 2;
        }
    }
    // years must fit the sample array, and only short and long are accepted as floors here.
    if (years < 1 || years > kMaxYears || campaigns < 1 ||
        !(floor_name.empty() || floor_name == "short" || floor_name == "long")) {
        std::fprintf(stderr, "census: --years is 1..70, --campaigns at least 1, --floor short or long\n");
        return 2;
    }
    // Missing data is not a failure: the census says so and exits 0.
    if (!soak_has_data(data)) {
        std::printf("census: no generated game data in %s; nothing to play\n", data.c_str());
        return 0;
    }
    std::vector<CampaignResult> runs;
    std::vector<unsigned long> total(OUTCOME_COUNT, 0);
    auto t0 = std::chrono::steady_clock::now();
    int failed = 0;
    // Campaign c plays seed + c; with --seed 5 the third campaign plays seed 7.
    for (int c = 0; c < campaigns; ++c) {
        Campaign one{data, seed + (uint32_t)c, years};
        CampaignResult r;
        int code = run_forked(one, &r);
        // A failed campaign is left out of totals and averages and printed with a command line
        // that replays just that seed.
        if (code != 0) {
            ++failed;
            std::fprintf(stderr, "census: campaign %d (seed %u) failed with status %d; replay: %s --campaigns 1 --seed %u --years %d\n",
                         c + 1, one.seed, code, argv[0], one.seed, years);
            continue;
        }
        for (int o = 0; o < OUTCOME_COUNT; ++o) total[o] += r.counts[o];
        std::printf("census: campaign %d seed %u house %u: to %u, %u battles, played house fell %u times\n", c + 1,
                    one.seed, one.seed % HOUSE_COUNT, r.end_year, r.battles, r.watch_moves);
        std::fflush(stdout);
        runs.push_back(r);
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // With no good campaign there is nothing to count or average, so the run fails.
    if (runs.empty()) return 1;
    std::printf("\ncensus: %zu campaigns of %d years in %.0f s; outcome, total | per campaign\n", runs.size(), years, secs);
    print_counts(runs, total);

    std::vector<int> missing;
    if (!floor_name.empty()) {
        bool long_run = floor_name == "long";
        // The short floor checks FLOOR_SHORT outcomes, and the long floor checks both FLOOR_SHORT
        // and FLOOR_LONG; FLOOR_PLAYER rows are never checked here.
        for (int o = 0; o < OUTCOME_COUNT; ++o) {
            Floor f = outcome_floor((Outcome)o).floor;
            if ((f == FLOOR_SHORT || (long_run && f == FLOOR_LONG)) && total[o] == 0) missing.push_back(o);
        }
    }
    std::vector<CensusYear> averaged = average_years(runs, years);
    if (!out.empty()) {
        std::error_code ec;
        // Directory errors land in ec and are not reported; a failed create shows up only as a
        // missing summary.
        std::filesystem::create_directories(out, ec);
        write_summary(out + "/census.md", runs, total, averaged, years, seed, secs, missing);
        // census_plot reports whether it drew, which picks the note printed after the summary
        // path.
        bool drawn = census_plot(out + "/census.png", kFirstYear, averaged, (int)runs.size());
        std::printf("\ncensus: summary %s/census.md%s\n", out.c_str(), drawn ? ", plot census.png" : " (no plot in this build)");
    }
    if (!missing.empty()) {
        std::printf("\ncensus: FAILED: %zu mechanics of the %s floor never happened:\n", missing.size(), floor_name.c_str());
        for (int o : missing)
            std::printf("  %s (%s)\n", outcome_name((Outcome)o), outcome_group((Outcome)o));
    }
    // Fails if any campaign failed or any floor outcome never happened, even when the summary was
    // written.
    return failed || !missing.empty() ? 1 : 0;
}
