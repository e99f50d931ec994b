// The scenario compiler: reads the source tables of a data directory (provinces, castles,
// houses, generals, independents, four-character family names), converts the texts to
// Shift-JIS and fills the world tables of world/records.h in their file layout, deriving
// what follows from the rest (castle ranges of the provinces, each castle's province,
// member slots, garrison lists, holders, totals, income, rulers, musket rates).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A family name of four characters, stored in a name as three glyph codes (0xEB, code).
struct Family4 {
    std::string plain;   // UTF-8
    uint8_t codes[3];
};

// Reads family4.tsv; false with *error set on a malformed row.
bool family4_load(const std::string& path, std::vector<Family4>* out, std::string* error);

// Clears the world tables and fills them from data_dir. Every problem found in the rows is
// appended to *errors as "file:line: rule"; returns true when there was none. The counts
// of rows may be smaller than the tables (a test fixture); what is not given stays empty.
bool scenario_compile(const std::string& data_dir, std::vector<std::string>* errors);

// The musket rate the season update gives a house in a year: 5 falling by one a decade
// to 1 from 1600, one less (not below 1) for the ruler of a musket province. Reads the
// current rulers.
uint8_t musket_rate_for(int house, int year);

// The four-character family names the last scenario_compile read.
const std::vector<Family4>& scenario_family4();

// How many rows of each table the last scenario_compile read.
struct ScenarioCounts {
    int kuni, siro, houses, generals;
};
ScenarioCounts scenario_counts();
