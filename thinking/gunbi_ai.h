// The computer houses' Gunbi: the provinces a house works toward, and recruiting and
// buying muskets from half of its gold.
#pragma once
#include <cstdint>

// Fills Daimyo.ai_target and rewrites every province's ai_mark (1 frontier, 2 target).
void target_provinces(uint8_t house);
// How hard the province is to take (lower is easier), at most 65000.
uint16_t province_defence(uint8_t province);
// Castles of the house or of the province with a route to a castle outside both that is
// not allied with the house.
int border_links(uint8_t house, uint8_t province);
void gunbi_ai(uint8_t house);
// The whole Gunbi of one computer house (the phase driver's hook).
void gunbi_think(uint8_t house);
