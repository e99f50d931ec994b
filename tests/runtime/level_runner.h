// Runs one step level to its end as the frame loop would: under a root level with the root
// flow's prelude (waits, prompts), one timer tick per frame.
#pragma once
#include "platform/frame.h"
#include "runtime/harness.h"
#include "runtime/step.h"
#include "tests/runtime/levels.h"

#include <functional>

namespace level_runner {

inline int g_done;
inline std::function<void()> g_level;

inline void root() { parent_level(root_prelude, g_level, &g_done); }

// Frames the level took; `each` runs before every frame (scripted input). -1 when it did not
// end within `limit` frames.
inline int run(const std::function<void()>& level, const std::function<void(int)>& each = nullptr,
               int limit = 100000) {
    step_reset();
    prompt_reset();
    wait_ticks = 0;
    g_done = 0;
    g_level = level;
    for (int f = 0; f < limit; ++f) {
        if (each) each(f);
        frame_count_set(f);
        step_enter();
        root();
        step_leave();
        tick_callback();
        if (g_done) return f + 1;
    }
    return -1;
}

}  // namespace level_runner
