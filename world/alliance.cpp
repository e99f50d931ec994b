// Placeholder until the alliance rules land.
#include "world/alliance.h"

void alliance_make(uint8_t, uint8_t) {}
void alliance_break(uint8_t, uint8_t) {}
bool alliance_test(uint8_t, uint16_t) { return false; }
bool busyo_transfer(uint16_t, uint8_t, uint8_t, uint16_t) { return false; }
