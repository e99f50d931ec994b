// The opening's MIDI converter (standard MIDI file to its stream blocks), from memory.
#include "opening/midi_stream_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* out = nullptr;
    uint32_t out_size = 0;
    uint16_t division = 0;
    if (midi_convert(data, size, 1024, &out, &out_size, &division)) {
        unsigned sum = 0;
        for (uint32_t i = 0; i < out_size; ++i) sum += out[i];
        delete[] out;
        return sum == 1u ? 0 : 0;
    }
    return 0;
}
