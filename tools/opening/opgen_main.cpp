// kivra_opgen OUTDIR: writes the pictures of the opening (every file of opening/ but the two
// music pieces, which the audio generator composes) into OUTDIR.
#include <cstdio>
#include <string>

#include "op_art.h"
#include "tools/common/draw.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivra_opgen OUTDIR\n");
        return 2;
    }
    std::string dir = argv[1];
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    bool ok = op::write_all_pictures(dir);
    common::fonts_release();
    return ok ? 0 : 1;
}
