// The Sakusen commands: a scheme against a joined castle (and the castle's fall when it is
// taken), attack orders for the battle phase, and the operation point panel both show.
#pragma once
#include <cstdint>

// Step-machine levels, true when the screen is done.
bool scheme_screen();
bool operation_screen();

// The operation point panel (columns 60..80, rows 29..65, column 59 cleared): the target's
// province, castle, owner, garrison and, for an operation, the generals ordered against it.
void target_panel(uint16_t castle, uint8_t cmd, bool shown);
