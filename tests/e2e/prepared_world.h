// A prepared save for end-to-end runs: the scenario opened in the test's own process as a
// new game, changed by the test, and saved into a slot that the game then loads.
#pragma once
#include "runtime/files.h"
#include "tests/e2e/run_game.h"
#include "runtime/random.h"
#include "world/bookkeeping.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/save.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace e2e {

// A fresh scratch directory for one test (named by prefix, the test and the process) with a
// program directory "game" over the generated data; answers the scratch directory.
inline std::string scratch_game(const std::string& prefix, const std::string& data) {
    namespace fs = std::filesystem;
    std::string scratch = (fs::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()))).string();
    fs::remove_all(scratch);
    game_dir_from_data(data, scratch + "/game");
    return scratch;
}

// KIVRA_E2E_KEEP keeps a run's directory for a look at its pictures and saves.
inline void scratch_drop(const std::string& scratch) {
    if (!scratch.empty() && !std::getenv("KIVRA_E2E_KEEP")) std::filesystem::remove_all(scratch);
}

// The scenario as a new game in this process (program directory dir).
inline void prepared_world_open(const std::string& dir) {
    program_dir_set(dir.c_str());
    game.phase_fresh = 1;
    world_new_game(false);
    // The scenario load seeds from the clock; a prepared slot must play the same every run.
    rand_seed_set(20260101u);
    for (int i = 0; i < HOUSE_COUNT; ++i) game.house_order[i] = (uint8_t)i;
    for (int i = 0; i < DOKU_COUNT; ++i) game.doku_order[i] = (uint8_t)i;
    event_lists_resolve();
    koku_totals();
    rulers_recompute();
}

// Saved at the given date and phase; loading it resumes at the player's turn of the phase.
inline bool prepared_world_close(int slot, int year, int season, int phase) {
    game.year = (uint16_t)year;
    game.season = (uint8_t)season;
    game.phase = (uint8_t)phase;
    game.phase_fresh = 0;
    return world_save(slot_dir(slot));
}

}  // namespace e2e
