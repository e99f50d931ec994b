// Placeholder until the reach searches land.
#include "world/reach.h"

bool route_path(uint16_t, uint16_t) { return false; }
void reach_set(uint16_t, bool) {}
bool reach_has(uint16_t) { return false; }
bool move_reachable(uint16_t, uint16_t) { return false; }
bool move_possible(uint16_t, uint16_t, uint16_t, bool) { return false; }
bool target_ok(uint16_t, uint16_t, uint8_t) { return false; }
bool has_target(uint16_t, uint8_t) { return false; }
