// The validator of a world: the shared world invariants, the rules every world keeps
// (roads, province ranges, member and garrison bookkeeping, names) and, for the start of
// a campaign, the rules of a fresh scenario (derived fields current, caps, families,
// appearances, free records). Also the summary report of a world.
#pragma once
#include "tools/scenario/compile.h"
#include "world/records.h"

#include <string>
#include <vector>

enum : unsigned {
    CHECK_START = 1,     // the world must be a fresh spring-1551 start
    CHECK_COMPLETE = 2,  // every province, castle and house record must be in use
};

// Appends one line per problem, naming the record by the id it has in data/*.tsv and
// the rule; returns the number of problems.
// counts: how many province, castle and house records are in use (all of them for a
// world read from a directory).
int scenario_validate(unsigned flags, const ScenarioCounts& counts, std::vector<std::string>* problems);
constexpr ScenarioCounts WORLD_COUNTS{KUNI_COUNT, SIRO_COUNT, HOUSE_COUNT, BUSYO_COUNT};

// Markdown summary: totals, the houses with heads, provinces ruled, castles, members,
// koku, and every province with its ruler and the houses holding castles there.
std::string scenario_summary();
