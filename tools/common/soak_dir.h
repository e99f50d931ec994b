// A program directory for the long runs: the generated data linked, what a run writes
// (slots, the scenario's completion mark, snapshots) kept in the scratch directory.
#pragma once
#include <string>

// True when data holds a generated game (scenario and national map).
bool soak_has_data(const std::string& data);
// Fills dir (created) from data; false when it cannot be made.
bool soak_game_dir(const std::string& data, const std::string& dir);
// A fresh directory under $TMPDIR (or /tmp) named after tag; empty on failure.
std::string soak_scratch(const char* tag);
// Removes a scratch directory and everything in it (links are removed, not followed).
void soak_remove(const std::string& dir);
