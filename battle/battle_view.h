// What every battle screen shows of the battle record: the message line and its pause, the
// summary box, the unit rows, the field status box, the siege endurance box and the lane
// view. Nothing is drawn while the battle is hidden; the summary box and the message line
// also show while it is watched, everything else only while it is commanded.
#pragma once
#include <cstdint>

// The battle's message line (Shift-JIS text) for the current visibility; logged when shown.
void battle_msg(const char* text, int colour);
// The small battle window's line beside the province view (also while commanded: the
// province view is shown before and after the battle screen); logged when shown.
void battle_window_msg(const char* text, int colour);
// The message wait when the battle is shown (call inside a step level: it ends the step).
void battle_pause();

// Both sides' role, army name and totals with the arrows of who attacks; the totals read
// "---" with hide_numbers. Draws nothing for another castle than the battle's.
void battle_summary_box(uint16_t castle, int col, int row, bool hide_numbers);
// Unit rows: side 0's text starts at this column, its highlight mark in the two columns
// before. The rows mirror side 1's: the screen's last column stays empty as its first does,
// and the marks keep clear of the battlefield's frame.
constexpr int OWN_ROWS_COL = 61;
// One unit's row (side 0 at the right, side 1 at the left), with the highlight mark.
void unit_row_draw(int side, int unit, bool highlight);
void unit_rows_draw();
// Army names above the unit columns and the 状況 box.
void field_status_box();
// The castle's endurance gauge inside the 状況 box (siege).
void endurance_box();
// The battlefield with a piece for every lane unit and detachment at its position. A
// striking enemy detachment stays drawn in fog.
void lane_view_draw(bool enemy_detachment_striking = false);

// Fog rules, kept apart so they can be tested without drawing: a side-1 unit whose row
// reads as empty, and a lane entry (0..3) of side 1 whose piece is not drawn.
bool unit_row_fogged(int side, int unit);
bool lane_piece_fogged(int side, int entry, bool enemy_detachment_striking);
