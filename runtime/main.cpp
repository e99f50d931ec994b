// Entry point of the game program.
#include "runtime/main_loop.h"

int main(int argc, char** argv) { return game_run(argc, argv); }
