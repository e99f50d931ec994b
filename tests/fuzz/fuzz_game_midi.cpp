// The game's music reader: a MIDI file handed to the synthesiser's player and rendered for
// a short while, as music_play does.
#include "platform/backend/bk_audio.h"
#include "tests/fuzz/fuzz_common.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<int16_t> out(2048 * 2);
    static bool ready = false;
    if (!ready) {
        ready = true;
        bk::synth_open();
    }
    fuzz_put("fuzz.mid", data, size);
    std::string path = fuzz_dir() + "/fuzz.mid";
    if (bk::synth_play(path.c_str(), (size & 1) != 0)) {
        for (int i = 0; i < 4; ++i) bk::audio_mix(out.data(), 2048);
        bk::synth_take_end();
        bk::synth_tick();
        bk::synth_total_ticks();
        bk::synth_stop();
    }
    return 0;
}
