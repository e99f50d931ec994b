// The scenario's castles as the maps need them: province, name and road connections.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/maps/provinces.h"

namespace maps {

constexpr int SIRO_COUNT = 400;
constexpr uint16_t NONE16 = 0xFFFF;

struct Castle {
    int kuni = -1;             // -1: the record is unused
    std::string name;          // UTF-8
    uint16_t route[5] = {NONE16, NONE16, NONE16, NONE16, NONE16};
};

struct Castles {
    Castle siro[SIRO_COUNT];
    std::vector<int> of_kuni[KUNI_COUNT];  // castle indices of each province, ascending
};

// Reads the castle table (tab-separated, header line naming the columns). Routes may be
// given as castle indices or castle names. Checks that every route leads to an existing
// castle of the same province or of a neighbouring one.
bool castles_load(const std::string& path, const Provinces& prov, Castles& out, std::string& err);

}  // namespace maps
