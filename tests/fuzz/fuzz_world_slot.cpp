// The world loader on a whole slot folder: the input is cut into the seven files in order,
// each at its own size; a short input leaves the last ones short or missing.
#include "tests/fuzz/fuzz_common.h"
#include "tests/fuzz/fuzz_world.h"
#include "world/records.h"
#include "world/save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_world_base();
    size_t at = 0;
    for (int f = 0; f < WORLD_FILE_COUNT; ++f) {
        std::string rel = std::string("log2.dat/") + world_file_name(f);
        size_t want = world_file_size(f);
        if (at >= size) {
            fuzz_remove(rel);
            continue;
        }
        // The last file takes whatever is left, longer or shorter than its size.
        size_t n = f == WORLD_FILE_COUNT - 1 ? size - at : (size - at < want ? size - at : want);
        fuzz_put(rel, data + at, n);
        at += n;
    }
    game.phase_fresh = 0;
    world_load("log2.dat");
    return 0;
}
