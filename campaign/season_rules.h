// The rules of the season update, each a plain operation on the world tables. Those that
// tell the player something queue their messages (campaign/event_notes.h); the update's
// level shows them.
#pragma once
#include <cstdint>

// Spring follows winter with the next year.
void season_advance();
// One province value grown toward its maximum: the larger step below half the maximum.
unsigned growth_value(unsigned value, unsigned max);
void growth();
void income();
// One house promoted at most one level from `level_before`; answers the new level, or 0.
int promote(uint8_t house, uint8_t level_before);
// The autumn upkeep of one house and its payment with the three-stage deficit.
unsigned upkeep_cost(uint8_t house);
void upkeep_pay(uint8_t house);
void house_order_shuffle();
void ageing();

// Appearances, one general at a time so that the player can be asked.
enum AppearKind : uint8_t { APPEAR_HEIR, APPEAR_ASK, APPEAR_JOIN };
struct Appearance {
    uint16_t general;
    uint16_t castle;
    uint8_t house;
    uint8_t kind;
};
// From general `from` on: the next general who appears this season (filled in *out), or
// BUSYO_COUNT when no one else does. The general's turn is decided (and its draws made).
int appearance_next(int from, Appearance* out);
void appearance_join(const Appearance& a);

// Deaths of the season (from 1552), with their messages.
void deaths();
// The head of the house checked and replaced when absent, with the message; alliances end.
void succession(uint8_t house);
void alliances_end(uint8_t house);

// The shogun's party: the next house that qualifies to be asked (marked), or NO_HOUSE.
uint8_t shogun_candidate();
bool shogun_accepts(uint8_t house);
// Acceptance: prestige and gold, and the party's generals placed in the house's castles.
void shogun_accept(uint8_t house);

void command_points();
void volunteers();
void musket_rates();
void independent_garrisons();
void loyalty_drift();
// The closing steps in their order: CP, volunteers, muskets, soldiers, garrisons, loyalty.
void season_closing();
// Every castle's allied mark for the player's house.
void allied_marks_recompute();
