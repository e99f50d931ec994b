// The seasonal events: a fixed chain of seventeen routines run during the season update,
// each deciding with its own chances whether it strikes, changing the world and queueing
// what the player is told.
#pragma once
#include <cstdint>

constexpr int EVENT_ROUTINES = 17;

// Step-machine level: every routine in order, each followed by its messages. True when done.
bool event_chain();

// The routines alone (they queue their messages), in chain order.
void ev_famine();
void ev_harvest();
void ev_earthquake();
void ev_forest_fire();
void ev_rain_or_drought();
void ev_epidemic();
void ev_typhoon();
void ev_heavy_snow();
void ev_peasant_uprising();
void ev_religious_uprising();
void ev_mine();
void ev_foreign_ship();
void ev_court_envoy();
void ev_submission();
void ev_castle_building();
void ev_rebellion();
void ev_clean_up();

// Chance in percent of a foreign ship in the given year.
int foreign_ship_chance(int year);
// Title the court gives a house of this prestige (10..19), or the province's guardian.
void court_title_for(uint8_t house, char* out, int size);
