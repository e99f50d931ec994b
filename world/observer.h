// A watcher of long test runs: called where the world must be whole (after each phase and
// each battle), and counting every rule-driven outcome as it happens. The game leaves both
// empty; a soak or census program sets them before the run starts.
#pragma once
#include <cstdint>

// The values passed as `point`, in declaration order: OBSERVED_PHASE 0, OBSERVED_BATTLE 1,
// OBSERVED_SIEGE 2.
enum ObservedPoint { OBSERVED_PHASE, OBSERVED_BATTLE, OBSERVED_SIEGE };

// Receives one ObservedPoint as a plain int; a null pointer means no watcher is installed, and it
// must be set before the run starts for every point to reach it.
extern void (*world_observer)(int point);

// Costs one null check when no watcher is set, so a call site needs no guard of its own and can be
// left in the game's code.
inline void world_observe(int point) {
    // The watcher runs synchronously inside the rules, so whatever it reads is the world exactly
    // as it stands at that point.
    if (world_observer) world_observer(point);
}

// Every outcome the rules can bring about in play, by subsystem: X(name, group). The census
// names them by the text after OUTCOME_; a new mechanic gets its row here and one
// outcome_seen call where it happens.
#define KIVRA_OUTCOMES(X)                                                                       \
    X(EVENT_FAMINE, "events")                                                                   \
    X(EVENT_BAD_HARVEST, "events")                                                              \
    X(EVENT_GOOD_HARVEST, "events")                                                             \
    X(EVENT_EARTHQUAKE, "events")                                                               \
    X(EVENT_FOREST_FIRE, "events")                                                              \
    X(EVENT_HEAVY_RAIN, "events")                                                               \
    X(EVENT_DROUGHT, "events")                                                                  \
    X(EVENT_EPIDEMIC, "events")                                                                 \
    X(EVENT_EPIDEMIC_SPREAD, "events")                                                          \
    X(EVENT_TYPHOON, "events")                                                                  \
    X(EVENT_HEAVY_SNOW, "events")                                                               \
    X(EVENT_PEASANT_UPRISING, "events")                                                         \
    X(EVENT_RELIGIOUS_UPRISING, "events")                                                       \
    X(EVENT_RELIGIOUS_CASTLE_TAKEN, "events")                                                   \
    X(EVENT_RELIGIOUS_QUELLED, "events")                                                        \
    X(EVENT_MINE, "events")                                                                     \
    X(EVENT_FOREIGN_SHIP, "events")                                                             \
    X(EVENT_COURT_TITLE, "events")                                                              \
    X(EVENT_SUBMISSION, "events")                                                               \
    X(EVENT_CASTLE_BUILDING, "events")                                                          \
    X(EVENT_REBELLION, "events")                                                                \
    X(SHOGUN_PARTY_ACCEPTED, "events")                                                          \
    X(SHOGUN_PARTY_REFUSED, "events")                                                           \
    X(ENDING_UNIFICATION, "endings")                                                            \
    X(ENDING_COURT_APPOINTMENT, "endings")                                                      \
    X(ENDING_DESTRUCTION, "endings")                                                            \
    X(ENDING_TIME_UP, "endings")                                                                \
    X(PROMOTION_SMALL_DAIMYO, "season")                                                         \
    X(PROMOTION_SENGOKU_DAIMYO, "season")                                                       \
    X(SUCCESSION_HEIR, "season")                                                                \
    X(SUCCESSION_VASSAL_SEIZES, "season")                                                       \
    X(RETIREMENT, "season")                                                                     \
    X(DEATH_BY_ILLNESS, "season")                                                               \
    X(DEATH_SUCCESSOR_TAKES_OVER, "season")                                                     \
    X(HEIR_APPEARS, "season")                                                                   \
    X(NEWCOMER_JOINS, "season")                                                                 \
    X(NEWCOMER_ASKS_PLAYER, "season")                                                           \
    X(PLAYER_GENERAL_DEFECTS, "diplomacy")                                                      \
    X(PLAYER_GENERAL_SHAKEN, "diplomacy")                                                       \
    X(ALLIANCE_MADE, "diplomacy")                                                               \
    X(ALLIANCE_RENEWED, "diplomacy")                                                            \
    X(ALLIANCE_BROKEN, "diplomacy")                                                             \
    X(ALLIANCE_MARKED_FOR_BREAKING, "diplomacy")                                                \
    X(ALLIANCE_ENDS_WITH_HOUSE, "diplomacy")                                                    \
    X(AI_RECRUIT_TIER_1, "gunbi thinking")                                                      \
    X(AI_RECRUIT_TIER_2, "gunbi thinking")                                                      \
    X(AI_RECRUIT_TIER_3, "gunbi thinking")                                                      \
    X(AI_RECRUIT_TIER_4, "gunbi thinking")                                                      \
    X(AI_RECRUIT_TIER_5, "gunbi thinking")                                                      \
    X(AI_RECRUIT_BLOCKS, "gunbi thinking")                                                      \
    X(AI_MUSKETS_BOUGHT, "gunbi thinking")                                                      \
    X(AI_CULTIVATE, "seiryaku thinking")                                                        \
    X(AI_BUILD, "seiryaku thinking")                                                            \
    X(AI_DEFENCE_MOVE, "seiryaku thinking")                                                     \
    X(AI_GATHERING_LAUNCHED, "seiryaku thinking")                                               \
    X(AI_GATHERING_DROPPED, "seiryaku thinking")                                                \
    X(AI_GATHERING_HOME_GUARD_JOINS, "seiryaku thinking")                                       \
    X(AI_EXCHANGE, "seiryaku thinking")                                                         \
    X(AI_OPERATION_PAID, "sakusen thinking")                                                    \
    X(AI_OPERATION_WITHDRAWN, "sakusen thinking")                                               \
    X(INDEPENDENT_RECRUIT, "independents")                                                      \
    X(INDEPENDENT_BUILD, "independents")                                                        \
    X(INDEPENDENT_NORMAL_OPERATION, "independents")                                             \
    X(INDEPENDENT_JOINT_CANDIDATE, "independents")                                              \
    X(INDEPENDENT_JOINT_OPERATION, "independents")                                              \
    X(BATTLE_BY_INDEPENDENTS, "battle")                                                         \
    X(BATTLE_BY_INDEPENDENTS_JOINT, "battle")                                                   \
    X(BATTLE_BY_HOUSE, "battle")                                                                \
    X(ATTACK_CALLED_OFF, "battle")                                                              \
    X(FIELD_NO_GENERAL_IN_CASTLE, "field")                                                      \
    X(FIELD_DEFENDER_HOLDS_CASTLE, "field")                                                     \
    X(FIELD_DEFENDER_RETREATS, "field")                                                         \
    X(FIELD_ATTACKER_TOO_WEAK, "field")                                                         \
    X(FIELD_FORMATION_0, "field")                                                               \
    X(FIELD_FORMATION_1, "field")                                                               \
    X(FIELD_FORMATION_2, "field")                                                               \
    X(FIELD_FORMATION_3, "field")                                                               \
    X(FIELD_FORMATION_4, "field")                                                               \
    X(FIELD_FOUGHT, "field")                                                                    \
    X(FIELD_RAIN, "field")                                                                      \
    X(FIELD_FOG, "field")                                                                       \
    X(FIELD_RAIN_SILENCES_MUSKETS, "field")                                                     \
    X(FIELD_FOG_KEEPS_DETACHMENT, "field")                                                      \
    X(FIELD_ADVANCE, "field")                                                                   \
    X(FIELD_ATTACK, "field")                                                                    \
    X(FIELD_FIRE, "field")                                                                      \
    X(FIELD_CHARGE, "field")                                                                    \
    X(FIELD_FALL_BACK, "field")                                                                 \
    X(FIELD_SWAP, "field")                                                                      \
    X(FIELD_DETACHMENT_SENT, "field")                                                           \
    X(FIELD_DETACHMENT_STRIKES, "field")                                                        \
    X(FIELD_GIVES_UP_HOLD, "field")                                                             \
    X(FIELD_GIVES_UP_RETREAT, "field")                                                          \
    X(FIELD_ROUT, "field")                                                                      \
    X(FIELD_TWENTY_ROUNDS, "field")                                                             \
    X(FIELD_ANNIHILATED, "field")                                                               \
    X(FIELD_ROUTED_DEFENDER_HOLDS, "field")                                                     \
    X(FIELD_ROUTED_DEFENDER_RETREATS, "field")                                                  \
    X(FIELD_DEATH, "field")                                                                     \
    X(SIEGE, "siege")                                                                           \
    X(SIEGE_STORM, "siege")                                                                     \
    X(SIEGE_ENCIRCLE, "siege")                                                                  \
    X(SIEGE_WITHDRAW, "siege")                                                                  \
    X(SIEGE_DEATH, "siege")                                                                     \
    X(SIEGE_CASTLE_FALLS, "siege")                                                              \
    X(SIEGE_HELD, "siege")                                                                      \
    X(SIEGE_SURRENDER_OFFERED, "siege")                                                         \
    X(SIEGE_GATES_OPENED, "siege")                                                              \
    X(SIEGE_GENERAL_SURRENDERS, "siege")                                                        \
    X(CASTLE_TAKEN, "aftermath")                                                                \
    X(CASTLE_ABANDONED, "aftermath")                                                            \
    X(CASTLE_TAKEN_EMPTY, "aftermath")                                                          \
    X(CASTLE_LEVEL_LOST, "aftermath")                                                           \
    X(FAMILY_FLEES, "aftermath")                                                                  \
    X(VASSAL_FLEES, "aftermath")                                                                \
    X(CAPTURED, "aftermath")                                                                    \
    X(SEPPUKU, "aftermath")                                                                     \
    X(BAND_DISPERSES, "aftermath")                                                              \
    X(FLIGHT_FAILS, "aftermath")                                                                \
    X(HOUSE_FALLS, "aftermath")

// The outcome list is numbered in row order, and that number is also the index of its counter in
// outcome_counts; the uint16_t base keeps each value two bytes wide wherever it is passed.
enum Outcome : uint16_t {
// Each row becomes one enumerator and its group string is dropped here, e.g. X(EVENT_FAMINE,
// "events") gives OUTCOME_EVENT_FAMINE = 0, then OUTCOME_EVENT_BAD_HARVEST = 1, and so on down the
// list.
#define KIVRA_OUTCOME_ENUM(name, group) OUTCOME_##name,
    // After the last row OUTCOME_COUNT equals the number of rows, so a table of OUTCOME_COUNT
    // counters has exactly one per outcome; a row inserted in the middle renumbers every later
    // outcome, so a counter table kept across builds no longer lines up.
    KIVRA_OUTCOMES(KIVRA_OUTCOME_ENUM)
#undef KIVRA_OUTCOME_ENUM
    OUTCOME_COUNT
};

// One counter per outcome, or null (the game): the census points it at its own table.
extern uint32_t* outcome_counts;

// `o` indexes the table unchecked, so a census table must hold at least OUTCOME_COUNT counters; in
// the game the pointer is null and the call does nothing.
inline void outcome_seen(Outcome o) {
    // Each counter is a uint32_t and wraps to zero after 4294967295 increments in one run.
    if (outcome_counts) ++outcome_counts[o];
}
