// The game's picture reader (BMP files of BMP/, map/, zMap/): size, load and blit.
#include "platform/backend/bk_image.h"
#include "tests/fuzz/fuzz_common.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint32_t> px(640 * 480);
    static std::vector<uint32_t> page(640 * 400);
    fuzz_put("fuzz.bmp", data, size);
    std::string path = fuzz_dir() + "/fuzz.bmp";
    int w = 0, h = 0;
    bk::image_size(path.c_str(), &w, &h);
    bk::image_load(path.c_str(), px.data(), (long)px.size(), &w, &h);
    bk::image_blit(path.c_str(), page.data(), 640, 400, -7, 390, 700, 40);
    return 0;
}
