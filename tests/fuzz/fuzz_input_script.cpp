// The harness's --input script: the whole file through harness_script_load.
#include "runtime/harness.h"
#include "tests/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_put("fuzz.script", data, size);
    std::string path = fuzz_dir() + "/fuzz.script";
    char err[512];
    if (harness_script_load(path.c_str(), err, sizeof err)) {
        // Every event the loader accepted must have an op from SCRIPT_DOWN to SCRIPT_CLOSE; any
        // other value traps, so the fuzzer reports it as a crash.
        for (int i = 0; i < harness.event_count; ++i)
            if (harness.events[i].op < SCRIPT_DOWN || harness.events[i].op > SCRIPT_CLOSE) __builtin_trap();
    }
    return 0;
}
