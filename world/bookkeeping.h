// Bookkeeping of the derived fields (control, yields, totals, rulers) and of the castle
// lists, which stay compact and sorted after every change.
#pragma once
#include <cstdint>

// One season's command points for a house: head's admin (+1 below 10) + 1,1,3,5,5 by level.
unsigned cp_gain(uint8_t house);
// The player's house: control and koku, province incomes, soldiers; with full set also
// its rulers, promotions and CP (used while a house is chosen for a new game).
void player_refresh(bool full);
// koku of every house, province incomes, then player_refresh.
void koku_totals();
// soldiers of every house, then player_refresh.
void soldier_totals();

// Empty entries get house 255 and go last; the rest ascend by house * 256 + slot. An
// independent castle's holder follows its first garrison entry.
void garrison_sort(uint16_t castle);

enum UnitMoveMode : int {
    MOVE_GARRISON = 0,        // garrison of from -> garrison of to
    MOVE_TO_ATTACKERS = 1,    // garrison of from -> attackers of to
    MOVE_FROM_ATTACKERS = 2,  // attackers of from -> garrison of to
};
// Moves one (house, slot) entry between castle lists; the new entry goes into the last
// entry of the target list, which must be empty. On failure a developer report is made;
// an entry already taken out of the source list stays out. The general's siro is the
// caller's business.
bool unit_move(uint16_t from, uint16_t to, uint8_t house, uint8_t slot, int mode);
// Developer safeguard: the number of castles with inconsistent owner or list data; the
// first is reported.
int siro_data_check();

// Local clock: month * 256 + day, hour * 256 + minute.
uint16_t save_date();
uint16_t save_time();
