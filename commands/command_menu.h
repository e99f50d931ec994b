// The command menus of the three command phases: which commands each offers, their labels
// and CP readouts, the command bar along the bottom of the map, the message windows of the
// command screens and the showing of refusals.
#pragma once
#include <cstdint>

constexpr int MENU_MAX = 9;
constexpr int COMMAND_LABEL_LEN = 13;   // 12 bytes and the NUL

// Phase menus, index phase - GUNBI.
extern const uint8_t menu_commands[3][MENU_MAX];
extern const int menu_length[3];
// Highlighted button per phase menu.
extern uint8_t menu_cursor[3];

// The command's label as stored (12 bytes), Shift-JIS.
const char* command_label(uint8_t cmd);
// The command's name in the --log line of a chosen command ("pay", "recruit", ...).
const char* command_log_name(uint8_t cmd);
// The CP readout of the bar for the phase's button i ("    CP %u" or nine blanks).
void command_cost_line(int phase, int i, char* out, int size);
// Phase menu index of a phase (GUNBI..SAKUSEN), -1 for other phases.
int menu_of_phase(int phase);
// The command under the phase's menu_cursor.
uint8_t menu_command(int phase);

// The bottom bar: its frame and environment button, or the menu buttons with the
// highlighted command's icon, label and cost line.
void command_bar_draw(int phase, bool frame_only);
// The name box of the bar with another text (the environment button's "  環境設定").
void command_bar_name(const char* text);

// Writes text into the message window of the given kind (the command id for a command's
// window; 14 and 15 the wide window of the map). Blank text empties the window.
void msg_window(int kind, const char* text);
// Logs "><what> <name>" for a choice the player made (the command, a province).
void choice_log(const char* what, const char* name);

// Step-machine level: the collected refusals one after another in the window, each 3 s
// unless a click cuts it short, then the window blanked. Answers true when done.
bool refusals_show(int window);
