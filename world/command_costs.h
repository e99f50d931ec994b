// Costs and limits that the player's commands and the computer houses share.
#pragma once
#include <cstdint>

// Gold unit of one castle level built by the general: castle level - admin + 20.
unsigned build_unit(uint16_t busyo);
// The highest level the house may build the castle to.
unsigned house_build_cap(uint16_t castle);
// Share of the house's koku it may keep as soldiers (single-precision factor).
float recruit_factor(uint8_t house);
// Soldiers the house may hold: trunc(recruit_factor * koku) computed in double.
unsigned recruit_limit(uint8_t house);
unsigned move_cost(uint8_t house_level);   // gold per general moved
unsigned info_cost(uint8_t house_level);   // gold of a charged view
unsigned operation_cost(uint16_t busyo);   // gold for one general of an attack order
