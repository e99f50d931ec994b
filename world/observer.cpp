/*
 * Defines the two observer hooks; both start null, so the game itself calls and counts nothing.
 */
#include "world/observer.h"

void (*world_observer)(int);
uint32_t* outcome_counts;
