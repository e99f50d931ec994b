// The one audio device and its mixer: the music synthesiser (FluidSynth) renders first,
// the sound effects are added on top, the sum is clipped to 16 bits. No SDL2_mixer.
#pragma once
#include <cstdint>

namespace bk {

// The mixer's format. The device is opened with it (SDL converts when the hardware
// differs); effects are stepped up to it as they are mixed.
constexpr int AUDIO_RATE = 44100, AUDIO_CHANNELS = 2, AUDIO_SLOTS = 16;

enum AudioOpen { AUDIO_OPENED, AUDIO_NO_DRIVER, AUDIO_FAILED };
// Open the device and start its callback; headless, no device: nothing renders by itself. Also brings
// up the synthesiser when a soundfont exists. AUDIO_NO_DRIVER: no audio driver works here;
// AUDIO_FAILED: the driver would not open a device.
AudioOpen audio_open(bool headless);
void audio_close();
bool audio_is_open();
// SDL's last error text (UTF-8), for a diagnostic line.
const char* audio_error();

// Render frames of interleaved stereo 16-bit samples: the music, then every sounding effect
// added, clipped. The device callback calls it; tests call it directly without a device.
void audio_mix(int16_t* out, int frames);

// ---- Effects: one sample buffer per slot, in the file's format ------------------------
enum EffectLoad { EFFECT_LOADED, EFFECT_MISSING, EFFECT_BAD_FORMAT, EFFECT_NO_MEMORY };
// The longest sample data an effect may hold (the rain, the longest, is about 350 KB).
constexpr long EFFECT_DATA_MAX = 2L << 20;
// Load a mono PCM effect of the given rate and bits (8 or 16). The header is checked
// against that format before anything is converted: another rate, channel count, sample
// width or encoding, or a data length past the end of the file or over EFFECT_DATA_MAX,
// is EFFECT_BAD_FORMAT, so a damaged header can never make the mixer read past the samples.
EffectLoad effect_load(int slot, const char* path_utf8, int rate, int bits);
void effect_unload(int slot);
bool effect_loaded(int slot);
// Start slot from its first sample (also when it still sounds). False when not loaded.
bool effect_play(int slot);
void effect_stop(int slot);
bool effect_playing(int slot);
// Length of a loaded effect in mixer frames (0 when not loaded).
int effect_frames(int slot);

// ---- Music: one MIDI piece at a time through the synthesiser --------------------------
// Load the soundfont once: the first that exists of $KIVRA_SOUNDFONT, TimGM6mb, FluidR3_GM.
// False (with one line on stderr, the first time) when there is none. Waits for a load that
// synth_load_begin started.
bool synth_open();
// Start loading the soundfont on a thread of its own (audio_open does, and the start-up
// earlier, beside the window's creation); a piece played before it is in starts the moment
// it is.
void synth_load_begin();
void synth_close();
// Start the piece in path from its beginning, replacing what plays. With loop, the audio
// thread takes the piece back to its start the moment it reaches its end (seamless).
// False when there is no synthesiser or the file is missing or not a MIDI file.
bool synth_play(const char* path_utf8, bool loop);
void synth_stop();
// True once when a piece played without loop has reached its musical end.
bool synth_take_end();
// How often the current piece went back to its start; its position in ticks.
int synth_loops();
int synth_tick();
int synth_total_ticks();

}  // namespace bk
