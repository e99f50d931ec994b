// The independent forces' season: every leader may raise soldiers, improve his castle and
// choose a castle to attack, alone or, in a joint province, with the other leaders of the
// province. Attacks are left as orders on the generals (order 1, dest) with the units already
// standing in a castle next to the target; the battles turn them into fights.
#pragma once
#include <cstdint>

#include "world/records.h"

// Step level run once per season before the battles.
void independent_phase();
// Provinces where the houses hold half or more (or none) of the castle weight become joint
// for good. Run at every independent phase and once for a new game.
void joint_op_mark();
void doku_order_shuffle();

// A leader's turn (position in doku_order): step levels. The joint one ends on its first frame.
void leader_think(int position);
void joint_leader_think(int position);
void doku_recruit(uint8_t slot);
void doku_build(uint8_t slot);

// A single leader's choice of target (the best neighbour in his province) and his staging.
void normal_operation(uint8_t slot);
void normal_search(uint8_t slot, uint16_t castle);
void normal_value(uint8_t slot, uint16_t castle);
// Target value of `defenders` soldiers in a castle of `level` for `soldiers` attackers:
// 0 unless the attackers are more than half the defenders.
uint16_t target_value(unsigned soldiers, unsigned defenders, unsigned level);

// The joint operation led by general g (order 2): participants gathered from the connected
// independent castles of the province, the best house castle around them, the staging.
void joint_operation(uint16_t general);
void joint_gather(uint16_t castle);
void joint_search(uint16_t castle);
void joint_value(uint16_t castle);
int joint_room(uint16_t castle);

// Any of the castle's garrison entries carries the independent slot (house byte not compared).
bool slot_in_garrison(uint16_t castle, uint8_t slot);

// Working data of the phase, open to the tests.
extern uint8_t joint_claimed[SIRO_COUNT];
extern uint16_t joint_units[6];
extern int joint_count;
extern uint16_t joint_soldiers;
extern uint16_t best_value;
