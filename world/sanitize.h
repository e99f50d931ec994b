// Repair of loaded data: every index field that lies outside its table becomes "none"
// (or the nearest valid value where the field has no "none"), names are terminated
// inside their fields and the order lists become permutations again. Valid data is left
// exactly as it is, so a save and load still round-trips byte for byte.
#pragma once

// Returns the number of fields repaired. Depends only on world/records.h.
int world_sanitize();
// The same for the campaign state loaded from a slot.
int state_sanitize();
// The repairs of the last world_sanitize / state_sanitize pair, one line each ("busyo
// 12: 300 -> 100"), as many as fit.
const char* sanitize_report();
