// How a campaign ends: the checks of every season's update, the history of the player's
// house that the victory replays, and the ending sequences (unification, the court's
// appointment, destruction, the end of the age in spring 1621).
#pragma once
#include <cstdint>

// This season's History row for the player's house.
void history_record();
// A point of the history chart in a scale (1..3): false when it falls outside the scale.
bool chart_point(int scale, int year_index, int season, unsigned koku, int* x, int* y);
// The year written in kanji digits ("一五七三年"); out: at least 16 bytes.
void year_in_kanji(int year, char* out);

// Which end the checks found this season (for the tests and the log).
enum EndKind { END_NONE, END_UNIFIED, END_TIME_OUT, END_COURT };
// The decision of the end checks, without showing anything.
int end_check_kind();

// Step-machine levels run by the root flow. True when done.
bool end_checks();          // Kousin: history, unification, time-out, court title
bool destruction_check();   // end of every season
bool history_replay();      // child of the victory ending
