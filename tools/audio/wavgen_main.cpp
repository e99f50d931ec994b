// kivra_wavgen DIR   writes the game's fourteen sound effects into DIR
#include "tools/audio/wave_synth.h"
#include "tools/common/files.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // Exactly one argument, the target directory, is accepted; anything else exits with status 2,
    // apart from the status 1 of a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivra_wavgen DIR\n");
        return 2;
    }
    for (int n = 0; n < audiogen::EFFECT_COUNT; ++n) {
        std::string path = std::string(argv[1]) + "/" + audiogen::kEffects[n].file;
        // Effects are written in index order and the first failed write ends the run, so earlier
        // files stay and later ones are not written.
        if (!common::write_file(path, audiogen::effect_wave(n))) {
            std::fprintf(stderr, "kivra_wavgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
