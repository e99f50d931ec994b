// The developer auto-play (every house played by the computer until a target year) and the
// pause after season and event messages, with the headless harness's way of ending a run.
#pragma once
#include <cstdint>

constexpr uint8_t SAVED_PLAYER_NONE = 253;
constexpr int MESSAGE_WAIT_DEFAULT = 150;

extern bool auto_play;          // auto-play run in progress
extern int autoplay_year;       // the year at which it switches itself off
extern bool minimum_wait;       // developer "minimum wait": message_wait is 1
extern int message_wait;        // half-ticks after each season and event message
extern uint8_t saved_player;    // the player's house while player_house is 254

// Every house computer from now on until `year`: the player's house is kept aside.
void autoplay_start(int year);
// The player gets the house back.
void autoplay_stop();
// At the change of season: switched off once the target year has come.
void autoplay_year_check();
void minimum_wait_set(bool on);
// The player's house even while auto-play has set it aside; NO_HOUSE when none.
uint8_t player_of_record();
// A headless run started with --autoplay-until: nobody is there to click.
bool unattended();
// The player's yes/no as a child level: 1 yes, 0 no, -1 while open. An unattended harness
// run answers yes, as the developer's auto-play does.
int ask_player(const char* text);
// Pushes a click prompt unless the run is unattended.
void prompt_click();

// Set when an unattended auto-play run has reached its end (target year or game over):
// the --save-slot save is made and the program ends.
void harness_run_finish();
// The --save-slot save of a run that ended by its frame count.
void harness_save_at_end();
