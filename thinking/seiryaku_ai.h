// The computer houses' Seiryaku: diplomacy, cultivation, building threatened castles and
// the military plan, one house at a time; afterwards their attempts on the player's
// generals.
#pragma once
#include <cstdint>

// Step level: the whole Seiryaku of one computer house (the phase driver's hook).
void seiryaku_think(uint8_t house);
// The plain-call parts after the diplomacy.
void cultivate_think(uint8_t house);
void build_think(uint8_t house);
