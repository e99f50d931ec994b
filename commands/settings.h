// The environment settings: a bar of five switches in place of the command bar (music,
// battle orders, screen mode, saving, quitting to the title) reached from the map's
// environment button in every command phase.
#pragma once

constexpr int SETTINGS_RUNNING = 99;
constexpr int SETTINGS_LEFT = 0;
constexpr int SETTINGS_LEFT_GAME = 27;   // the player quit to the title (game_over is set)

// Step-machine level. redraw_map puts the national map back as the caller shows it (after
// the save screen has covered the whole screen); the bar is drawn over it again.
int settings_screen(int phase, void (*redraw_map)());

// The sound switch: sound_on flips; on again, the piece that was current plays from its
// start, off, the music stops.
void settings_sound_switch();
