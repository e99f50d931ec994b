// The settings readers: the first byte picks the user profile (profile.ini, asked for a few
// keys) or the screen mode in vlt.ini; the rest is the file.
#include "app/main_loop.h"
#include "platform/backend/bk_profile.h"
#include "tests/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1) {
        fuzz_put("vlt.ini", data + 1, size - 1);
        return vlt_ini_read() == 1 ? 0 : 0;
    }
    fuzz_put("profile.ini", data + 1, size - 1);
    std::string path = fuzz_dir() + "/profile.ini";
    static const char* const keys[][2] = {{"KivraPlay", "Sound"}, {"KivraPlay", ""}, {"", "x"}, {"KivraDebug", "Wait"}};
    int sum = 0;
    for (const auto& k : keys) sum += bk::profile_int_from(path.c_str(), k[0], k[1], -1);
    return sum == 1 ? 0 : 0;
}
