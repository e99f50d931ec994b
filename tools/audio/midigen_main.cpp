// kivra_midigen DIR                 writes the game's fourteen pieces into DIR
// kivra_midigen --opening OUT30 OUT31  writes the opening player's two pieces
#include "tools/audio/compose.h"
#include "tools/common/files.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// On failure the path is reported and false returned, so main can stop at the first file that
// fails.
bool write_piece(const std::string& path, const std::vector<uint8_t>& data) {
    if (common::write_file(path, data)) return true;
    std::fprintf(stderr, "kivra_midigen: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Opening mode writes piece 0 to argv[2] and piece 1 to argv[3], and returns 1 at the first
    // failed write.
    if (argc == 4 && std::strcmp(argv[1], "--opening") == 0) {
        for (int k = 0; k < audiogen::OPENING_COUNT; ++k)
            if (!write_piece(argv[2 + k], audiogen::smf_image(audiogen::compose_opening(k)))) return 1;
        return 0;
    }
    // Exit code 2 means bad arguments, and 1 means a file could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivra_midigen DIR | kivra_midigen --opening OUT30 OUT31\n");
        return 2;
    }
    // Each piece goes to DIR joined by a slash with its file name from kPieces.
    for (int n = 0; n < audiogen::PIECE_COUNT; ++n)
        if (!write_piece(std::string(argv[1]) + "/" + audiogen::kPieces[n].file,
                        audiogen::smf_image(audiogen::compose_piece(n))))
            return 1;
    return 0;
}
