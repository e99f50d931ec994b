/*
 * Saves a new game into log1.dat of the scratch directory once per process. It keeps each of that
 * slot's files, plus the scenario's new.dat/system.bin, in memory so a target can put back a file
 * it overwrote. File indices below TABLE_IMAGE_COUNT name the table images, the next one is
 * turn.bin, and the one after that is system.bin.
 */
#include "tests/fuzz/fuzz_world.h"

#include "tests/fuzz/fuzz_common.h"
#include "world/records.h"
#include "world/save.h"
#include "world/system_image.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> g_files[WORLD_FILE_COUNT + 1];

std::vector<uint8_t> slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty vector, and restoring it then writes an empty
    // file.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

const char* world_file_name(int f) {
    if (f < TABLE_IMAGE_COUNT) return table_images[f].file;
    return f == TABLE_IMAGE_COUNT ? "turn.bin" : "system.bin";
}

size_t world_file_size(int f) {
    if (f < TABLE_IMAGE_COUNT) return table_images[f].size;
    return f == TABLE_IMAGE_COUNT ? sizeof(History) : SYSTEM_BIN_SIZE;
}

void fuzz_world_base() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string& dir = fuzz_dir();
    if (!world_new_game(false) || !world_save("log1.dat")) {
        std::fprintf(stderr, "fuzz: the new game could not be saved: %s\n", world_load_error());
        std::abort();
    }
    for (int f = 0; f < WORLD_FILE_COUNT; ++f) g_files[f] = slurp(dir + "/log1.dat/" + world_file_name(f));
    g_files[WORLD_FILE_COUNT] = slurp(dir + "/new.dat/system.bin");
}

void fuzz_world_restore(int f) {
    const std::vector<uint8_t>& b = g_files[f];
    fuzz_put(f == WORLD_FILE_COUNT ? "new.dat/system.bin" : std::string("log1.dat/") + world_file_name(f), b.data(),
             b.size());
}
