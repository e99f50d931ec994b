// Entry point of the game program: the parts of the game that plug into the season's
// phases are handed over here, then the program runs.
#include "app/main_loop.h"
#include "battle/kassen.h"
#include "commands/phase_screens.h"
#include "develop/develop.h"
#include "thinking/register.h"

int main(int argc, char** argv) {
    commands_register();
    thinking_register();
    battle_register();
    develop_register();
    return game_run(argc, argv);
}
