// The rules of the field battle, run straight through: formations, deployment of the
// computer's side, lane commands and their damage, swaps, detachments, the computer's turn,
// recovery between rounds, the losses at the end and the houses' morale. What the player is
// to see is kept in the show queue (battle/field_show.h) as it happens.
#pragma once
#include "battle/forces.h"

#include <cstdint>

constexpr int FORMATIONS = 5;
// Start positions of lanes 0..2 for side 0; side 1 stands at 5 - value.
extern const uint8_t formation_pos[FORMATIONS][3];
// The description of a formation or of the deployment bar's items 5 and 6 (UTF-8 literal).
const char* formation_text(int item, bool defender);

// Lane commands (the lane command bar's items).
enum : uint8_t { CMD_FORWARD, CMD_ATTACK, CMD_FIRE, CMD_CHARGE, CMD_BACK, CMD_SWAP, CMD_NONE = 255 };

// Side 0 moves toward 0, side 1 toward 5.
int side_dir(int side);
bool side_player(int side);           // the player gives this side's orders
bool unit_exists(const BattleUnit& u);
BattleUnit* lane_unit(int side, int lane);
int lane_dist(int side, int lane);
bool lane_adjacent(int side, int lane);
unsigned unit_strength(const BattleUnit& u);
bool side_has_reserve(int side);
bool has_detachment(int side);
// A route castle of the battle's castle owned by the player's house with room in its garrison.
bool refuge_exists();

// The two losses of a strike on base B with the rolls r1 and r2 against tS soldiers.
struct StrikeLoss {
    unsigned soldiers, attack;
};
StrikeLoss strike_loss(unsigned base, unsigned r1, unsigned r2, unsigned target_soldiers, unsigned ds, unsigned dm);
// Base of a lane command: attack and charge (nonmusk) or musket fire (fire, by distance).
unsigned strike_base(const BattleUnit& u, const BattleUnit& target, int command, int dist);
// Applies the losses to the target: never below 1 soldier (a unit that has none keeps none),
// attack down to 0, muskets cut.
void strike_apply(BattleUnit& target, StrikeLoss loss);

void command_run(int side, int lane, int command);
// Exchange lane unit and reserve `reserve` (NO_UNIT: none, the lane still falls back).
void swap_apply(int side, int lane, uint8_t reserve);
// The computer's choice of reserve for a swap (NO_UNIT when none is stronger).
uint8_t swap_choice(int side, int lane);
void detachment_create(int side, uint8_t unit);
// The detachment strikes the enemy lane unit of `enemy_lane` and walks home.
void detachment_strike(int side, int enemy_lane);
// Enemy lanes whose unit stands at the detachment's position (bits 0..2).
unsigned detachment_targets(int side);
void detachment_ai(int side);
// The computer's command for one lane (CMD_NONE for nothing).
int computer_lane_command(int side, int lane, bool second);
void computer_turn(int side, bool second);
int hold_or_retreat(int side, int choice, bool no_early);

void formation_set(int side, int f);
void deploy_computer(int side);
// units_sort_by_lane with spent detachments kept out of the detachment entry.
void sort_lanes();
// acted of every lane entry at the start of a side's turn.
void turn_lanes_reset(int side);

void round_recover();
void momentum_update();
// The end of the field: merge, morale, the loser's losses and deaths, annihilation. Answers
// what comes next: the outcome told, the routed defender's choice first, or nothing more.
enum { FIELD_END_TELL, FIELD_END_CHOOSE, FIELD_END_ANNIHILATED };
// 0..999 from two draws, the units first; a routed general dies below his threshold.
int death_roll();
int field_end_losses();
// After the defender's choice: the attacker's rout becomes a retreat, the outcome is told.
void field_end_outcome();
