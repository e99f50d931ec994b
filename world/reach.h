// Paths between the player's castles and the targets a general can reach: the moves,
// schemes and attack orders of the player's house.
#pragma once
#include <cstdint>

// Depth-first along routes through castles owned by the player's house, never entering a
// province cut off by weather; true when b is reached.
bool route_path(uint16_t a, uint16_t b);
// Rebuild the shared reach set from castle o (cross: castles of neighbouring provinces are
// added, not expanded, when the house level is above 1).
void reach_set(uint16_t o, bool cross);
bool reach_has(uint16_t castle);
// d is not g's castle and is reached by route_path or lies in the reach set.
bool move_reachable(uint16_t g, uint16_t d);
// The general may move from o towards t (need_room: some castle with a free garrison entry).
bool move_possible(uint16_t g, uint16_t t, uint16_t o, bool need_room);
// Castle t is a scheme or operation target for general g on his own (cmd CMD_SCHEME or
// CMD_OPERATION).
bool target_ok(uint16_t g, uint16_t t, uint8_t cmd);
// One of the castles joined to g's castle is a target for cmd, g on his own.
bool has_target(uint16_t g, uint8_t cmd);

// The same target tests counting `selected` generals as already chosen for the order (the
// checks count a general on his own as one).
bool target_ok(uint16_t g, uint16_t t, uint8_t cmd, unsigned selected);
bool has_target(uint16_t g, uint8_t cmd, unsigned selected);
// Filled garrison entries of the castle (0 for none).
int castle_garrison_filled(uint16_t castle);
// Members of the player's house whose attack order is against the castle.
int castle_ordered_against(uint16_t castle);
// Castle t is one of the five route castles of castle `from`.
bool castle_joined(uint16_t from, uint16_t t);

// Provinces reached from castle o through the player's castles along routes (never entering
// a province cut off by weather): first[k] is the first castle of province k the search
// meets, NO_SIRO for provinces not reached. Answers how many provinces other than o's.
int reach_provinces(uint16_t o, uint16_t* first);
