#include "tests/soak/census_floor.h"

namespace {

const char* const g_names[OUTCOME_COUNT] = {
#define KIVRA_OUTCOME_NAME(name, group) #name,
    KIVRA_OUTCOMES(KIVRA_OUTCOME_NAME)
#undef KIVRA_OUTCOME_NAME
};

const char* const g_groups[OUTCOME_COUNT] = {
#define KIVRA_OUTCOME_GROUP(name, group) group,
    KIVRA_OUTCOMES(KIVRA_OUTCOME_GROUP)
#undef KIVRA_OUTCOME_GROUP
};

struct Exception {
    Outcome outcome;
    FloorRow row;
};

// Every outcome not listed here must happen in the short census.
const Exception g_exceptions[] = {
    {OUTCOME_ENDING_UNIFICATION,
     {FLOOR_PLAYER, "only the player's house is checked for the last province (tests/campaign endings tests)"}},
    {OUTCOME_ENDING_COURT_APPOINTMENT,
     {FLOOR_PLAYER, "only the player's house can be appointed (tests/campaign endings tests)"}},
    {OUTCOME_ENDING_DESTRUCTION,
     {FLOOR_PLAYER, "only the fall of the player's house ends the game (tests/campaign endings tests)"}},
    {OUTCOME_ENDING_TIME_UP, {FLOOR_LONG, "spring 1621 only: the short census stops decades before"}},
    {OUTCOME_PLAYER_GENERAL_DEFECTS,
     {FLOOR_PLAYER, "the computer lures only the player's generals (tests/thinking poach_player tests)"}},
    {OUTCOME_PLAYER_GENERAL_SHAKEN,
     {FLOOR_PLAYER, "the computer lures only the player's generals (tests/thinking poach_player tests)"}},
    {OUTCOME_NEWCOMER_ASKS_PLAYER,
     {FLOOR_PLAYER, "only the player is asked whether a newcomer may join (tests/campaign season tests)"}},
    {OUTCOME_SHOGUN_PARTY_ACCEPTED, {FLOOR_LONG, "spring 1566 only, and a house of 1000 koku must be there"}},
    {OUTCOME_SHOGUN_PARTY_REFUSED,
     {FLOOR_NONE, "a computer house refuses only when prestige > 15, gold < 5000 and Kyoto not its own"}},
};

}  // namespace

FloorRow outcome_floor(Outcome o) {
    for (const Exception& e : g_exceptions)
        if (e.outcome == o) return e.row;
    return FloorRow{FLOOR_SHORT, nullptr};
}

const char* outcome_name(Outcome o) { return o < OUTCOME_COUNT ? g_names[o] : "?"; }
const char* outcome_group(Outcome o) { return o < OUTCOME_COUNT ? g_groups[o] : "?"; }
