// The developer's modal dialogs over the play area: the record lists, the record viewers
// and the auto-play dialog. Answered with the mouse (OK, キャンセル, a right click cancels);
// while one is open the game's frames do not run.
#pragma once

// The list of a kind (develop/record_rows.h) with its cursor on that row.
void record_list_open(int kind, int cursor);
void auto_play_dialog_open(int current_year);
bool dev_dialog_is_open();
// Once per frame while open.
void dev_dialog_frame();

// For scripts and tests: the middle of a control of the top dialog, false when it has none.
enum DevControl {
    DC_OK, DC_CANCEL,
    DC_ROW0,                // first visible row of a list
    DC_SCROLL_UP, DC_SCROLL_DOWN, DC_THUMB,
    DC_YEAR_MINUS10, DC_YEAR_MINUS1, DC_YEAR_PLUS1, DC_YEAR_PLUS10,
    DC_FIELD0,              // first field of a viewer (fields follow at DC_FIELD0 + i)
};
bool dev_control_spot(int control, int* x, int* y);
// The list's top row and cursor, the auto-play target, for tests.
int dev_list_top();
int dev_list_cursor();
int dev_auto_play_target();
