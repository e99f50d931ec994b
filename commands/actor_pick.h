// The opening of a command given through one general who then goes on to a target: the
// prompt and the general choice, which opens even when the command is exhausted (the
// refusals then explain each general).
#pragma once
#include <cstdint>

// Step-machine level: 98 chosen (the general is pick_chosen()), 27 cancelled, 99 running.
int actor_pick(uint8_t cmd);
