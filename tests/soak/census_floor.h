// The floor of each outcome in the census: which must happen in a short census (a few
// campaigns of a few decades), which only in the long one (twenty campaigns to 1621), and
// which cannot happen in all-computer play at all, with the reason and the test that covers
// them instead.
#pragma once
#include "world/observer.h"

enum Floor : uint8_t {
    FLOOR_SHORT,    // at least once in the short census
    FLOOR_LONG,     // at least once in the long census
    FLOOR_PLAYER,   // needs a house the player commands: auto-play sets every house aside
    FLOOR_NONE,     // may rightly never happen (the reason says why)
};

struct FloorRow {
    Floor floor;
    const char* why;   // for every floor but FLOOR_SHORT
};

// The row of outcome o.
FloorRow outcome_floor(Outcome o);
// The outcome's name (the enumerator after OUTCOME_) and its subsystem.
const char* outcome_name(Outcome o);
const char* outcome_group(Outcome o);
