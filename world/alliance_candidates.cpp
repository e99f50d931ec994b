// Placeholder until the alliance rules land.
#include "world/alliance_candidates.h"

uint8_t alliance_cand[KUNI_COUNT][ALLIANCE_CANDIDATES];
uint8_t alliance_cand_count[KUNI_COUNT];
void alliance_candidates_build(uint16_t) {}
