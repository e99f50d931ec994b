// What the computer houses' Seiryaku and Sakusen thinking share: the work list of
// generals, the cost of a march, the castle-to-castle path test and the strength
// of a castle against its most dangerous neighbour.
#pragma once
#include <cstdint>
#include "world/records.h"

// Member slots of one house in planning order: most soldiers first, then most
// military; ties keep slot order. Entries are member slots of `house`.
struct WorkList {
    uint8_t house;
    int count;
    uint8_t slot[MEMBER_USED];
};
// all_members: every filled slot; otherwise only generals whose `ordered` is 0.
void work_list_build(WorkList& w, uint8_t house, bool all_members);
uint16_t work_general(const WorkList& w, int i);

// Gold per four soldiers marched: 4 below 1000 koku, 10 from 2000, else 8.
unsigned march_cost_factor(uint8_t house);
// True when `to` is reached from `from` through castles of from's owner, never entering a
// castle of a cut-off province (marks Siro.ai_mark2).
bool path_exists(uint16_t from, uint16_t to);
// 2 × level + the soldiers of the garrison.
unsigned castle_defence(uint16_t castle);
// The castle's province is cut off by the weather this season.
bool castle_cut_off(uint16_t castle);

struct Threat {
    uint16_t from;   // NO_SIRO when no neighbour threatens
    unsigned value;
};
// The most dangerous of the castle's route neighbours for the house.
Threat enemy_threat(uint8_t house, uint16_t castle);
