// The computer houses' military plan in the Seiryaku phase: generals moved to defend
// endangered castles, and forces gathered next to enemy castles of the target provinces
// with attack orders that the Sakusen thinking pays for.
#pragma once
#include <cstdint>

void military_plan(uint8_t house);
// Castles of province p that are x or the house's: their routes to castles of p that are
// neither x nor the house's.
int foreign_links(uint8_t province, uint8_t house, uint16_t x);

// The steps of the plan, open for the tests. They work on the plan's state, set up by
// military_plan_begin (budget, work list, castle marks).
void military_plan_begin(uint8_t house);
// Provinces whose Kuni.ai_mark is 1 are considered.
void defence(uint8_t house);
void attack_plan(uint8_t house, uint8_t province);
void gather_for(uint8_t house, uint16_t target);
// True when the attack was launched.
bool gather_attack(uint8_t house, uint16_t gathering, uint16_t target, int free_entries);
// What remains of the plan's budget.
unsigned military_budget();
