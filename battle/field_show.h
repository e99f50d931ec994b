// What a battle shows, kept apart from what it decides: the rules run straight through and
// leave here, in order, every message, pause, sound, wait, shake and redraw the player is to
// see, each redraw with a copy of the battle record as it stood at that moment; a step level
// then plays them back frame by frame. At visibility 0 nothing is kept, so a hidden battle
// finishes in a few frames; at visibility 1 only the messages and their pauses are kept.
#pragma once
#include <cstdint>

// Start from nothing (a battle's first frame).
void show_clear();
bool show_pending();

// Shift-JIS text on the battle's message line / the message wait.
void show_msg(const char* text, int colour = 7);
void show_pause();
// The following only at visibility 2.
void show_wait(int half_ticks);
void show_sound(int n);
void show_shake();
void show_lanes(bool enemy_detachment_striking = false);
void show_rows();
void show_row(int side, int unit, bool highlight);
void show_endurance();
// The whole field screen: the province's panels and map with the castle, summary box, lane
// view, status box and unit rows.
void show_field_screen();
// The siege title picture over the battlefield, with the endurance box and the rows.
void show_siege_title();
// The castle box again, without the flags of the garrison that left the field.
void show_castle_emptied();

// Step level: plays what was kept, then ends (at once when nothing is kept).
void show_play();
// Inside a level's step: plays what was kept as a child level; true once all of it has been
// shown and the child has ended (at once when nothing was kept).
bool show_played();

// Draws the field screen now (the player's pickers redraw it when they start).
void field_screen_draw();
