// Folder develop/: the developer menu, viewers, auto-play dialog and test bench. It may use
// every game folder (the main loop reaches it through the hooks of runtime/process.h).
//
// The developer tools: hands the menu bar, its dialogs and the test bench to the main loop
// (called once from main). They come up only when debug.bin lies in the program directory.
#pragma once

void develop_register();
