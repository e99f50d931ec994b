// kivra_wavgen DIR   writes the game's fourteen sound effects into DIR
#include "tools/audio/wave_synth.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivra_wavgen DIR\n");
        return 2;
    }
    for (int n = 0; n < audiogen::EFFECT_COUNT; ++n) {
        std::string path = std::string(argv[1]) + "/" + audiogen::kEffects[n].file;
        std::vector<uint8_t> data = audiogen::effect_wave(n);
        FILE* f = std::fopen(path.c_str(), "wb");
        bool ok = f && std::fwrite(data.data(), 1, data.size(), f) == data.size();
        if (f) ok = std::fclose(f) == 0 && ok;
        if (!ok) {
            std::fprintf(stderr, "kivra_wavgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
