// The cost box of the command screens (消費CP / 費用 / 設定数): confirming a cost, choosing
// an amount with a bar and two step buttons, and the yes/no question.
#pragma once
#include <cstdint>

constexpr int COST_OK = 98;
constexpr int COST_CANCELLED = 27;
constexpr int COST_RUNNING = 99;
constexpr int COST_BAR_W = 215;

// Gold for an amount: unit × amount, for build unit × amount × (amount + 3) / 8.
unsigned cost_amount_gold(uint8_t cmd, unsigned unit_gold, unsigned amount);
// The amount a click at pixel x on the bar (left end at left) sets: max × (x − left) / 215 + 1,
// within 1..max.
unsigned cost_amount_at(unsigned max, int x, int left);
// Filled pixels of the bar for an amount.
int cost_bar_fill(unsigned amount, unsigned max);

// The box at (col, row) with its three framed rows, and the OK/cancel icons 84 and 85 at
// the top left corner of the given rectangle.
void cost_box_frame(int col, int row, int c0, int r0, int c1, int r1);

// Step-machine levels.
// 0 yes, 27 no (or a right click anywhere), 99 while open. ask_kind 1 "これでよろしいですか？",
// 0 "ゲームを終了してよろしいですか？", written into message window `window`.
int yes_no_box(int col, int row, int window, int ask_kind);
// CP and gold shown, nothing to set; with_list: the province's general list for cmd beside
// the box, browsable, confirmed with OK (98) or cancelled (27); without: the yes/no icons.
int cost_confirm(int col, int row, unsigned cp, unsigned gold, int ok_col, int ok_row, bool with_list, uint8_t cmd);
// An amount between 1 and max, starting at max; 27 cancelled, 98 confirmed (amount stored).
int cost_amount(int col, int row, unsigned cp, unsigned unit_gold, unsigned max, unsigned* amount, int ok_col,
                int ok_row, uint8_t cmd);
