// The developer menu's commands: their numbers, check marks and greyed states, and what
// each one does. Present only when debug.bin lies in the program directory.
#pragma once
#include <cstdint>

enum DevCommand {
    DEV_EXIT = 40009,
    DEV_SOUND = 40017,
    DEV_MINIMUM_WAIT = 40019,
    DEV_AUTO_PLAY = 40022,
    DEV_EDITOR_START = 40023,
    DEV_EDITOR_END = 40025,
    DEV_LIST_SIRO = 40026,
    DEV_LIST_BUSYO = 40027,
    DEV_LIST_DAIMYO = 40028,
    DEV_ROUTE_LINES = 40029,
    DEV_LIST_KUNI = 40030,
    DEV_SIRO_CHECK = 40032,
    DEV_STRONGEST = 40033,
    DEV_WEATHER_FINE = 40035,
    DEV_WEATHER_RAIN = 40036,
    DEV_WEATHER_FOG = 40037,
    DEV_WEATHER_FREE = 40038,
};

extern bool sound_mark;   // only the sound item's check mark

bool dev_checked(int command);
bool dev_greyed(int command);
void dev_command(int command);

// The player's house made strongest: gold, command points, every member general and every
// castle up to the fixed values. Running it again sets the same values.
void strongest(uint8_t house);
// The auto-play dialog's answer: a target year, or cancelled (-1).
void dev_auto_play_answer(int year);
// The test bench's set-up and end (also what the menu items do).
void editor_start();
void editor_end();
