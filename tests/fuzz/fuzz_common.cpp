/*
 * Makes one scratch program directory per process over KIVRA_DATA_DIR on first use, sets it as the
 * game's program and write directory, and removes it at exit. fuzz_put and fuzz_remove both go
 * through fuzz_dir, so whichever runs first creates it.
 */
#include "tests/fuzz/fuzz_common.h"

#include "runtime/files.h"
#include "tools/common/soak_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string g_dir;

void remove_dir() { soak_remove(g_dir); }

}  // namespace

const std::string& fuzz_dir() {
    if (!g_dir.empty()) return g_dir;
    // Memory-backed when there is one: the targets rewrite their file on every input.
    if (::access("/dev/shm", W_OK) == 0 && !std::getenv("TMPDIR")) setenv("TMPDIR", "/dev/shm", 1);
    g_dir = soak_scratch("kivra_fuzz");
    // An empty path or a failed copy of the program directory aborts the process, because no
    // target can run without it.
    if (g_dir.empty() || !soak_game_dir(KIVRA_DATA_DIR, g_dir)) {
        std::fprintf(stderr, "fuzz: no scratch program directory over %s\n", KIVRA_DATA_DIR);
        std::abort();
    }
    std::atexit(remove_dir);
    program_dirs_set(g_dir.c_str(), g_dir.c_str());
    return g_dir;
}

void fuzz_put(const std::string& rel, const uint8_t* data, size_t size) {
    std::string path = fuzz_dir() + "/" + rel;
    ::unlink(path.c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void fuzz_remove(const std::string& rel) { ::unlink((fuzz_dir() + "/" + rel).c_str()); }
