// The game's fourteen sound effects, synthesised: clicks, news chimes, battle cues, rain.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace audiogen {

enum { EFFECT_COUNT = 14 };

struct EffectInfo {
    const char* file;  // file name inside the WAVE directory
    int rate;          // 11025 or 22050
    int bits;          // 8 or 16
};
extern const EffectInfo kEffects[EFFECT_COUNT];

// Mono samples in -1..1 for effect n at its rate (deterministic).
std::vector<double> effect_samples(int n);
// The complete RIFF WAVE file of effect n in its format.
std::vector<uint8_t> effect_wave(int n);
// A RIFF WAVE image of mono PCM samples (-1..1) at rate and 8 or 16 bits.
std::vector<uint8_t> wave_image(const std::vector<double>& s, int rate, int bits);

}  // namespace audiogen
