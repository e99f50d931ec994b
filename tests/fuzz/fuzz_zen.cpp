// zen.bin: which province each pixel of the national map belongs to, read and asked at
// every pixel the mouse can reach.
#include "platform/sprites.h"
#include "screens/map.h"
#include "tests/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_put("zen.bin", data, size);
    zen_map_load();
    unsigned sum = 0;
    for (int y = 100; y < 372; y += 3)
        for (int x = -2; x < 644; x += 5) sum += kuni_at(x, y);
    return sum == 1u ? 0 : 0;
}
