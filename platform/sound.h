// Sound effects: fourteen short WAVE effects, loaded once when sound opens and mixed into
// the one audio device together with the music.
#pragma once
#include <cstdint>

enum {
    SOUND_COUNT = 14,
    SOUND_GOOD = 3,       // a command succeeded
    SOUND_BAD = 4,        // a command failed
    SOUND_CLICK = 5,      // click / confirmation
    SOUND_HOUI = 6,       // encircle
    SOUND_KOTAI = 7,      // fall back
    SOUND_KOUGEKI = 8,    // attack
    SOUND_KYOUSYUU = 9,   // storm
    SOUND_TEPPOU = 10,    // musket fire
    SOUND_TOTUGEKI = 11,  // charge
    SOUND_ZENSIN = 12,    // forward
    SOUND_AME = 13        // rain during a battle, about 8 seconds
};

// Open the audio device (none when headless: the calls only keep their bookkeeping)
// and, unless the profile's use_dsound is 0, load the effects. Never fails as far as the caller is concerned:
// a missing device or effect only makes it silent. Music shares this device.
bool sound_open(bool headless);
// Release the effects and the audio device (the music falls silent with it).
void sound_close();

// Play effect n once from its start (restarting it when it still sounds).
// False when the device or that effect is absent.
bool sound_play(int n);
bool sound_play_ex(int n, unsigned flags);
void sound_stop(int n);
// The game's sound switch is not ours: its owner hands down the byte it keeps it in (1 on);
// unbound, the switch reads off.
void sound_switch_bind(const uint8_t* on);
bool sound_switch_on();
// sound_play only when the game's sound switch is on; click_sound plays effect 5 so.
void sound_play_if_on(int n);
void click_sound();

// File of effect n relative to the program directory (game path), e.g. "wav\\IDR_WAVE5.wav".
const char* sound_file(int n);
// The one format effect n may have (mono PCM); a file in any other is refused.
void sound_format(int n, int* rate, int* bits);

// The one failure of the run worth a message box: caption "DSERR:<step>" and its text, both
// Shift-JIS, handed out once. Sound opens before the display can show a box, so the caller
// shows it (dialog_open) once the display is up. False when there is none. It has also
// gone to stderr.
bool sound_error_take(const char** caption, const char** text);
