// Choosing the actors of a command: the general list of a province with the command's
// columns and marks, and the general picker over it.
#pragma once
#include <cstdint>

struct ListItem;

constexpr int PICK_VISIBLE = 10;

// Rows of the province's generals for cmd (every house's for CMD_INFO), into rows and
// pick_general/pick_mark; marks alternate 5 and 7 by castle, +8 where the command refuses
// the general. The texts of the next 10 rows are cleared. Answers the row count.
int general_rows(uint8_t kuni, ListItem* rows, uint8_t cmd);
// The rows general_rows built last (the current province's list).
ListItem* pick_rows();

// Keeps a province list's cursor and top row consistent with pick_general (castle groups):
// the previously chosen general gets the cursor when he is still listed.
void list_window_fit(int* cursor, int* top, uint16_t previous, int visible, int count);

// Step-machine level: the general picker for cmd in cur_kuni. explain_only: a click on a
// general only shows why he is refused (an exhausted command). Answers 98 chosen (the
// general is pick_chosen()), 27 cancelled or no rows, 99 while open.
int general_pick(uint8_t cmd, bool explain_only);
// Step-machine level: the multi-general picker for cmd (move, operation) in cur_kuni. The
// player selects generals of one castle (rows marked 6/14, selected_count, pick_origin lit
// on the map) and then a target: a castle or route label on the province map that
// command_check passes for the first selected general (a label means the castle beyond it),
// or for move the other-province button (national map, the first castle of the chosen
// province met by the search). Answers 98 with castle set, the selected rows marked 2 and
// moved to the front of the list (the first selected_count rows); the target is left plain
// (the command lights it); a move through a route label has its crossing recorded
// (cross_castle, cross_from). 27 cancelled (nothing selected, the origin plain), 99 while open.
int generals_pick(uint8_t cmd, uint16_t& castle);

constexpr uint16_t CASTLE_PICK_RUNNING = 0xFFFE;
// Step-machine level: the castle picker for cmd and the general (move: from pick_origin when
// set). Hovered castles and route labels that command_check passes are lit; a refused click
// shows the reasons. Answers the castle, left highlighted (a route label lit), with a move's
// border crossing recorded when it went through a label; for move the other-province button
// answers the first castle met in the chosen province (the command screen is drawn afresh
// with the chosen rows, so a caller's own boxes are to be redrawn). 0xFFFF when cancelled,
// CASTLE_PICK_RUNNING while open.
uint16_t castle_pick(uint8_t cmd, uint16_t general);

// The general list of a province for viewing (cmd 16: every house); 98/27/99.
int province_list_view(uint8_t kuni);

// The general chosen last in each province, for the cursor of the next list there.
extern uint16_t last_chosen[];
