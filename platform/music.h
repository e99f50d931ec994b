// Background music: fourteen MIDI pieces from "mid\\", one at a time, each with an end action
// (stop, repeat, or go on to piece 12), played by the synthesiser into the audio device.
#pragma once

enum {
    MUSIC_COUNT = 14,
    MUSIC_KOUSIN = 2, MUSIC_GOOD = 3, MUSIC_BAD = 4,
    MUSIC_GOUZOKU = 5, MUSIC_DAIMYO = 6, MUSIC_SENGOKU = 7,
    MUSIC_KASSEN1 = 8, MUSIC_MAKE = 9, MUSIC_CHOUTEI = 10, MUSIC_ENDING = 11,
    MUSIC_KASSEN2 = 12, MUSIC_VLTKIVRA = 13
};
// music_notify codes: the piece played to its end / anything else (ignored).
enum { MUSIC_NOTIFY_SUCCESSFUL = 1, MUSIC_NOTIFY_ABORTED = 2 };

// Stop what plays and start piece n from its beginning (also when n already plays).
// A missing file, soundfont or device leaves the game silent.
void music_play(int n);
void music_stop();
// music_play only when the game's sound switch is on; otherwise what plays keeps playing.
void music_play_if_on(int n);
// The end of a piece: repeat it, go on to piece 12, or let it rest.
void music_notify(int code);
// Called once per main-loop pass: hands a piece's end, noticed by the audio thread, to
// music_notify on the main thread.
void music_poll();
// Start again the piece that was current last (after a screen-mode switch, or when the
// sound switch comes back on), even though music_stop ran in between.
void music_restart_current();

// The current piece (-1 when none) and its end action (0 when nothing plays).
int music_current();
int music_end_action();
// File of piece n relative to the program directory (game path), e.g. "mid\\Kousin.mid".
const char* music_file(int n);
