// World invariant checker, shared by the tests, the scenario compiler and long runs.
// Depends on nothing but world/records.h and the C++ library.
#pragma once
#include <cstddef>

// Checks the five tables: every castle list entry resolves to a general (garrison
// entries to one whose siro is that castle), lists compact and sorted, indices in
// range, provinces' castle ranges consistent, caps respected (gold, prestige,
// loyalty, soldiers, muskets <= soldiers, allies). Writes one line per problem into
// report (as many as fit, NUL-terminated; report may be null) and returns the number
// of problems, 0 when all is well.
int world_check(char* report, size_t size);

// Checks the campaign state of a running game: both order lists are permutations,
// season, phase and the player's house are in range.
int state_check(char* report, size_t size);
