// A prepared save for end-to-end runs: the scenario opened in the test's own process as a
// new game, changed by the test, and saved into a slot that the game then loads.
#pragma once
#include "runtime/files.h"
#include "runtime/random.h"
#include "tests/e2e/run_game.h"
#include "world/bookkeeping.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/save.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A scripted click line: press at the frame, release at the next; button "" or " right".
inline std::string click(int frame, int x, int y, const char* button = "") {
    return std::to_string(frame) + " click " + std::to_string(x) + " " + std::to_string(y) + button + "\n";
}

// Where a run's shot of the frame goes.
inline std::string shot_path(const std::string& scratch, int frame) {
    return scratch + "/f" + std::to_string(frame) + ".png";
}

// The game (program directory dir) loads slot 1 and plays the script headless with the log,
// seed 3, for the frames, writing the shots into scratch.
inline Run play_slot(const std::string& dir, const std::string& scratch, const std::string& script, int frames,
                     const std::vector<int>& shots, int timeout_ms, const std::vector<std::string>& more = {}) {
    std::ofstream(scratch + "/input.txt") << script;
    std::vector<std::string> args = more;
    args.insert(args.end(), {"--dir", dir, "--headless", "--no-opening", "--load-slot", "1", "--log",
                                     "--seed", "3", "--frames", std::to_string(frames), "--input",
                                     scratch + "/input.txt"});
    for (int f : shots) {
        args.push_back("--shot");
        args.push_back(std::to_string(f) + ":" + shot_path(scratch, f));
    }
    return run(args, scratch, timeout_ms);
}

}  // namespace e2e
