// The census's picture of how the world evolves: four panels over the years, each averaged
// over the campaigns (houses alive, castles of the ten largest houses, the independents'
// castles, battles per year), drawn as a PNG.
#pragma once
#include <string>
#include <vector>

constexpr int CENSUS_TOP_HOUSES = 10;

struct CensusYear {
    double houses_alive;
    double top_castles[CENSUS_TOP_HOUSES];   // castles of the largest house, the second, ...
    double independents;                     // castles the independents hold
    double battles;                          // battles fought in the year
};

// Answers false when the picture could not be written (or this build draws none).
bool census_plot(const std::string& path, int first_year, const std::vector<CensusYear>& years, int campaigns);
