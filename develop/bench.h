// The test bench: with the editor on, each frame runs this in place of the root flow — the
// national map, the Gunbi opening and the quick season update, then the player's Gunbi
// command screen; when that ends the bench starts over on the next frame.
#pragma once

// True when it ran (the editor is on).
bool bench_flow();
