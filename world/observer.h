// A watcher of long test runs: called where the world must be whole (after each phase and
// each battle). The game leaves it empty; a soak program sets it before the run starts.
#pragma once

enum ObservedPoint { OBSERVED_PHASE, OBSERVED_BATTLE, OBSERVED_SIEGE };

extern void (*world_observer)(int point);

inline void world_observe(int point) {
    if (world_observer) world_observer(point);
}
