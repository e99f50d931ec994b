// The sound-effect reader (effect_load): the first byte picks one of the two formats the
// game's effects have (11025 Hz 8 bits, 22050 Hz 16 bits), the rest is the file. A loaded
// effect is mixed whole once.
#include "platform/backend/bk_audio.h"
#include "tests/fuzz/fuzz_common.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<int16_t> out(4096 * 2);
    if (size < 1) return 0;
    bool wide = data[0] & 1;
    fuzz_put("fuzz.wav", data + 1, size - 1);
    std::string path = fuzz_dir() + "/fuzz.wav";
    if (bk::effect_load(0, path.c_str(), wide ? 22050 : 11025, wide ? 16 : 8) == bk::EFFECT_LOADED) {
        bk::effect_play(0);
        for (int i = 0; i < 64 && bk::effect_playing(0); ++i) bk::audio_mix(out.data(), 4096);
        bk::effect_unload(0);
    }
    return 0;
}
