// The computer houses' Sakusen: the attack orders written in the Seiryaku are paid for,
// castle by castle, or withdrawn.
#pragma once
#include <cstdint>

// Step level (the phase driver's hook).
void sakusen_think(uint8_t house);
void operation_payment(uint8_t house);
