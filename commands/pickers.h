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
// The general list of a province for viewing (cmd 16: every house); 98/27/99.
int province_list_view(uint8_t kuni);

// The general chosen last in each province, for the cursor of the next list there.
extern uint16_t last_chosen[];
