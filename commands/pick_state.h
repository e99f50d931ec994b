// The current province's general list as the pickers left it: the general of each row, the
// row states, the per-province cursor and top row, and what a multi-general pick has
// selected so far (handed to the checks as picked_so_far).
#pragma once
#include <cstdint>
#include "world/command_checks.h"
#include "world/records.h"

constexpr int PICK_ROWS = MEMBER_USED;

// Row states (the row's text colour): 5/7 usable, 13/15 refused, 2 chosen, 6/14 selected.
constexpr uint8_t MARK_CHOSEN = 2;
constexpr uint8_t MARK_SELECTED = 6;
constexpr uint8_t MARK_SELECTED_DARK = 14;

extern uint16_t pick_general[PICK_ROWS];
extern uint8_t pick_mark[PICK_ROWS];
extern int pick_count;
extern uint8_t list_cursor[KUNI_COUNT];
extern uint8_t list_top[KUNI_COUNT];
extern uint8_t selected_count;
extern uint16_t pick_origin;            // origin castle of the selection, NO_SIRO
extern uint16_t cross_castle;           // border crossing of a move: castle reached ...
extern uint16_t cross_from;             // ... and the castle it was reached from

// The general's row is marked selected or chosen.
bool pick_row_marked(uint16_t general);
// The chosen general: the row under the current province's cursor, NO_BUSYO when none.
uint16_t pick_chosen();
// Forget the selection (selected_count 0, no origin, no crossing).
void pick_selection_clear();
// What the checks of a move or an operation weigh of the selection, asked about general.
PickedSoFar picked_so_far(uint16_t general);

// A click on a row of the multi-general pick for cmd.
enum PickToggle : uint8_t {
    TOGGLE_IGNORED,     // another castle than the selection's: nothing changes
    TOGGLE_REFUSED,     // the check refused the general (refusal_codes say why)
    TOGGLE_SELECTED,    // marked 6 (14 for a dark row); the first sets the origin and reach set
    TOGGLE_DESELECTED,  // the mark saved at its selection is back
};
PickToggle pick_toggle(int row, uint8_t cmd);
// Every selected row becomes chosen (mark 2).
void pick_selected_chosen();
// The general of the first selected (or chosen) row, NO_BUSYO when none.
uint16_t pick_first_selected();
// A move through a route label crosses the border: key is the castle beyond it, reached from
// the castle of this side whose road ends at the label (the reach set's, else the general's).
void pick_cross_record(uint16_t key, uint16_t general);
