/*
 * Gives each census outcome its floor (must happen in the short census, in the long one, only with
 * a player, or may never happen), its name and its subsystem group. The name and group tables come
 * from the same KIVRA_OUTCOMES expansion, so index o of each describes the same enumerator.
 * Outcomes listed among the exceptions carry a floor other than short and a reason. Any other
 * outcome falls back to the short floor with no reason.
 */
#include "tests/soak/census_floor.h"

namespace {

// Each entry becomes its stringified enumerator. The array is sized OUTCOME_COUNT, so more entries
// than that would fail to compile.
const char* const g_names[OUTCOME_COUNT] = {
#define KIVRA_OUTCOME_NAME(name, group) #name,
    KIVRA_OUTCOMES(KIVRA_OUTCOME_NAME)
#undef KIVRA_OUTCOME_NAME
};

// The same expansion keeps the second argument instead, so g_groups[o] pairs with g_names[o].
const char* const g_groups[OUTCOME_COUNT] = {
#define KIVRA_OUTCOME_GROUP(name, group) group,
    KIVRA_OUTCOMES(KIVRA_OUTCOME_GROUP)
#undef KIVRA_OUTCOME_GROUP
};

// An outcome whose floor is not FLOOR_SHORT, with the row it gets instead.
struct Exception {
    Outcome outcome;
    FloorRow row;
};

// Every outcome not listed here must happen in the short census.
const Exception g_exceptions[] = {
    {OUTCOME_SHOGUN_PARTY_REFUSED,
     {FLOOR_LONG, "spring 1566 only, by a house of prestige above 15 with less than 5000 gold outside Kyoto"}},
    {OUTCOME_ENDING_UNIFICATION,
     {FLOOR_LONG, "checked for the played house once auto-play hands it back, in spring 1621"}},
    {OUTCOME_ENDING_COURT_APPOINTMENT,
     {FLOOR_PLAYER, "checked only while a player watches (endings tests: EndChecks)"}},
    {OUTCOME_ENDING_DESTRUCTION,
     {FLOOR_PLAYER, "the census plays on with the largest house when its own falls (e2e: the destroyed house)"}},
    {OUTCOME_ENDING_TIME_UP,
     {FLOOR_NONE, "in spring 1621 the played house has always united the land, and unification is checked "
                  "first (endings tests: EndChecks)"}},
    {OUTCOME_RETIREMENT, {FLOOR_LONG, "a general past 70 dies or retires: one in ten, of a death roll of 1 to 10 %"}},
    {OUTCOME_NEWCOMER_ASKS_PLAYER,
     {FLOOR_PLAYER, "only a watching player is asked (season rules tests: appearances)"}},
    {OUTCOME_PLAYER_GENERAL_DEFECTS,
     {FLOOR_PLAYER, "the computer lures only the player's generals (diplomacy tests: lured away)"}},
    {OUTCOME_PLAYER_GENERAL_SHAKEN,
     {FLOOR_PLAYER, "the computer lures only the player's generals (diplomacy tests: lured away)"}},
    {OUTCOME_AI_GATHERING_HOME_GUARD_JOINS,
     {FLOOR_LONG, "a gathering too weak without the castle's own garrison and with no third house beside it"}},
    {OUTCOME_AI_OPERATION_WITHDRAWN,
     {FLOOR_NONE, "the plan launches only what the same budget pays, and the payment rounds each general "
                  "down: a computer house always pays (sakusen tests: paid whole or withdrawn)"}},
    {OUTCOME_INDEPENDENT_NORMAL_OPERATION,
     {FLOOR_LONG, "only provinces the houses hold 1 to 49 % of act alone, and the flag that makes a province "
                  "joint never clears: 63 of 67 provinces are joint from the first phase of 1551, the "
                  "other four within two or three years"}},
    {OUTCOME_BATTLE_BY_INDEPENDENTS, {FLOOR_LONG, "the battle of an independents' normal operation (above)"}},
    {OUTCOME_FIELD_ATTACKER_TOO_WEAK,
     {FLOOR_NONE, "no plan sends fewer than three soldiers; only a force cut down after it was sent "
                  "(field battle tests: fewer than three soldiers)"}},
};

}  // namespace

// A linear scan where the first match wins, so a second entry for the same outcome would never be
// read. For example, OUTCOME_RETIREMENT yields FLOOR_LONG with its reason, and an unlisted outcome
// yields FLOOR_SHORT with a null reason.
FloorRow outcome_floor(Outcome o) {
    for (const Exception& e : g_exceptions)
        if (e.outcome == o) return e.row;
    return FloorRow{FLOOR_SHORT, nullptr};
}

// Values at or above OUTCOME_COUNT give "?" instead of reading past the table.
const char* outcome_name(Outcome o) { return o < OUTCOME_COUNT ? g_names[o] : "?"; }
const char* outcome_group(Outcome o) { return o < OUTCOME_COUNT ? g_groups[o] : "?"; }
