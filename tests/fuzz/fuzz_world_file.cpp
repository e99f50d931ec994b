// The world loader and its repair, one file of a saved slot at a time: the first byte picks
// the file (the five tables, system.bin, turn.bin of a slot; 7 the scenario's system.bin),
// the rest is its content. The other files are those of a real save.
#include "tests/fuzz/fuzz_common.h"
#include "tests/fuzz/fuzz_world.h"
#include "world/records.h"
#include "world/save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int changed = -1;
    fuzz_world_base();
    if (size < 1) return 0;
    int pick = data[0] % (WORLD_FILE_COUNT + 1);
    if (changed >= 0 && changed != pick) fuzz_world_restore(changed);
    changed = pick;
    bool scenario = pick == WORLD_FILE_COUNT;
    fuzz_put(scenario ? "new.dat/system.bin" : std::string("log1.dat/") + world_file_name(pick), data + 1,
             size - 1);
    game.phase_fresh = scenario ? 1 : 0;
    world_load(scenario ? scenario_dir : "log1.dat");
    return 0;
}
