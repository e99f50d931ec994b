// The siege that follows a field battle when the defenders hold the castle: up to three rounds
// of assault and encirclement, surrender, the castle's endurance. A step level run by the
// battle driver after the field battle; results stay in the battle record for the aftermath.
#pragma once
#include <cstdint>

void siege_battle();

// The rules of a round, usable on their own.
enum : uint8_t { SIEGE_ASSAULT, SIEGE_ENCIRCLE, SIEGE_GIVE_UP };
// Gold an encirclement costs the attacking house.
unsigned encircle_cost();
// The garrison shrunk to six soldiers per point of endurance; totals recomputed.
void garrison_cap();
// The units' siege strength and lanes (攻 / 防).
void siege_prepare();
// The computer's order for the attacker this round.
int siege_computer_order();
// The order's effect: gold, messages, the attacker's losses and the castle's damage.
void siege_order_run(int order);
// ATK2 and DEF2 of the surrender check; false when no surrender is in view at all.
bool surrender_in_view(unsigned* atk2, unsigned* def2, uint16_t* general);
// The check after an encirclement (its messages kept for the show queue).
void surrender_check();
