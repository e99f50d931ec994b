// The computer houses' diplomacy: alliances proposed, renewed and broken, the player
// asked when a house courts him, and the attempts to lure the player's generals away.
#pragma once
#include <cstdint>

// Step level (a child of the house's Seiryaku).
void alliance_think(uint8_t house);
// h does not want p as an ally: p is h's only frontier, or p is much smaller than h.
bool alliance_unwanted(uint8_t h, uint8_t p);
// Step level run once after all houses' Seiryaku (the phase driver's defection hook).
void poach_player();
