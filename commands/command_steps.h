// Pieces every command screen uses between its picker and its effect: the prompt, the
// general choice as a step, the message wait, the cost box places and the redraws after
// an effect.
#pragma once
#include <cstdint>

#include "runtime/step.h"

constexpr int COST_COL = 59, COST_ROW = 66, COST_OK_COL = 47, COST_OK_ROW = 70;
// The amount entry and its box below the chosen rows (the bar needs the table's width).
constexpr int AMOUNT_COL = 46, AMOUNT_ROW = 66, AMOUNT_OK_COL = 70, AMOUNT_OK_ROW = 72;

// Runs a child level answering 99 while it runs; true once it ended, its answer in *result.
template <class F>
bool command_child(F level, int* result) {
    step_enter();
    int r = level();
    if (r != 99) *result = r;
    return step_leave();
}

// Step-machine level: the message wait of the command screens (100 half-ticks, a click
// cuts it short). True once over.
bool command_pause();
// command_pause as a child step: true once over.
bool command_pause_step();
// Step 1 of a command: "どの武将にしますか？", or "これ以上はできません" with the click sound
// when the command is exhausted (answered true: the general list then only explains).
bool command_prompt(uint8_t cmd);
// The general picker as a step of the command screen; false while it runs. A choice sets
// *general and *chosen; a cancel (or a closed explaining list) redraws the table frame and
// ends the calling level.
bool command_pick_step(uint8_t cmd, bool explain, uint16_t* general, bool* chosen);
// The general table's frame and the command's header, as before the command drew into it.
void command_table_frame(uint8_t cmd);
// The cost box at (59, 66) with its icons; the amount box below the chosen rows.
void command_cost_frame();
void command_amount_frame();
// The general's castle marker back to plain (the picker leaves it lit).
void command_castle_plain(uint16_t general);
// Province and house panels with the current values.
void command_panels();
// A message with up to two numbers in the command's window.
void command_say(uint8_t cmd, const char* fmt, unsigned a, unsigned b = 0);
