// The alliance command: a general of the current province is sent to negotiate with a house
// chosen on the national map.
#pragma once

// Step-machine level of the Seiryaku screen; true when the player has gone back.
bool alliance_screen();
