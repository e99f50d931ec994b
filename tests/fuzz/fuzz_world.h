// The files of a world directory for the loader's fuzz targets, and a real saved slot to
// start from (a new game saved into log1.dat of the scratch directory).
#pragma once
#include <cstddef>

constexpr int WORLD_FILE_COUNT = 7;  // the five tables, turn.bin, system.bin
const char* world_file_name(int f);
size_t world_file_size(int f);
// Once: the new game saved into log1.dat; its files kept in memory.
void fuzz_world_base();
// Puts file f of log1.dat back as the save wrote it (7: the scenario's system.bin).
void fuzz_world_restore(int f);
