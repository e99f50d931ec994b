// Background music through the synthesiser. A piece that repeats is taken back to its start
// by the audio thread itself, so the loop is seamless; the end of any other piece reaches
// the main thread through music_poll and applies its end action there.
#include "platform/music.h"

#include "platform/backend/bk_audio.h"
#include "platform/sound.h"
#include "runtime/files.h"

namespace {

enum { END_STOP = 0, END_REPEAT = 1, END_NEXT = 2 };

struct Piece {
    const char* file;
    int end_action;
};

const Piece kPieces[MUSIC_COUNT] = {
    {"mid\\jimaku.mid", END_STOP},   {"mid\\title.mid", END_STOP},
    {"mid\\Kousin.mid", END_REPEAT}, {"mid\\Good.mid", END_STOP},
    {"mid\\Bad.mid", END_STOP},      {"mid\\Gouzoku.mid", END_REPEAT},
    {"mid\\Daimyo.mid", END_REPEAT}, {"mid\\Sengoku.mid", END_REPEAT},
    {"mid\\Kassen1.mid", END_NEXT},  {"mid\\Make.mid", END_STOP},
    {"mid\\Choutei.mid", END_STOP},  {"mid\\Ending.mid", END_STOP},
    {"mid\\Kassen2.mid", END_REPEAT}, {"mid\\Vltkivra.mid", END_REPEAT}};

int g_current = -1;
int g_end_action = 0;
// The tune to bring back after a screen-mode switch or when the sound switch comes on
// again: music_stop forgets the current piece but not this.
int g_last = -1;

bool start(int n) {
    return bk::synth_play(program_path(kPieces[n].file), kPieces[n].end_action == END_REPEAT);
}

}  // namespace

// Our drawing pages are plain memory, so there is no drawing context to give back first.
void music_play(int n) {
    if (n < 0 || n >= MUSIC_COUNT) return;
    if (g_current >= 0) music_stop();
    g_last = n;
    if (!start(n)) return;
    g_current = n;
    g_end_action = kPieces[n].end_action;
}

void music_stop() {
    if (g_current >= 0) bk::synth_stop();
    g_end_action = 0;
    g_current = -1;
}

void music_play_if_on(int n) {
    if (sound_switch_on()) music_play(n);
}

void music_notify(int code) {
    if (code != MUSIC_NOTIFY_SUCCESSFUL || g_current < 0) return;
    if (g_end_action == END_REPEAT)
        start(g_current);
    else if (g_end_action == END_NEXT)
        music_play_if_on(MUSIC_KASSEN2);
}

void music_poll() {
    if (bk::synth_take_end()) music_notify(MUSIC_NOTIFY_SUCCESSFUL);
}

void music_restart_current() {
    if (g_last >= 0) music_play(g_last);
}

int music_current() { return g_current; }
int music_end_action() { return g_end_action; }
const char* music_file(int n) { return n >= 0 && n < MUSIC_COUNT ? kPieces[n].file : ""; }
