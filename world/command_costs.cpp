// Placeholder until the cost rules land.
#include "world/command_costs.h"

unsigned build_unit(uint16_t) { return 20; }
unsigned house_build_cap(uint16_t) { return 5; }
float recruit_factor(uint8_t) { return 0.35f; }
unsigned recruit_limit(uint8_t) { return 0; }
unsigned move_cost(uint8_t) { return 1; }
unsigned info_cost(uint8_t) { return 0; }
unsigned operation_cost(uint16_t) { return 1; }
