// The poaching command: a general of the current province tries to win over a general of
// another house or of the independents standing in the same province.
#pragma once
#include <cstdint>

struct ListItem;

constexpr int POACH_ROWS_MAX = 16 * 6;   // every garrison entry of a province's castles

// Rows of the province's poachable generals (garrison entries of other houses and of the
// independents, castle by castle): text, colour 7 (15 where the recruiter's check refuses
// him), and each row's general and house. Answers the row count.
int poach_rows(uint8_t kuni, uint16_t recruiter, ListItem* rows, uint16_t* generals, uint8_t* houses);

// Step-machine level of the Seiryaku screen; true when the player has gone back.
bool poach_screen();
