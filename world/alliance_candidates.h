// The houses an alliance may be proposed to, listed per province when the alliance map opens.
#pragma once
#include <cstdint>
#include "world/records.h"

constexpr int ALLIANCE_CANDIDATES = 4;
extern uint8_t alliance_cand[KUNI_COUNT][ALLIANCE_CANDIDATES];   // 255 = empty
extern uint8_t alliance_cand_count[KUNI_COUNT];
// Rebuild the lists for the negotiating general (NO_BUSYO: none chosen yet).
void alliance_candidates_build(uint16_t negotiator);
