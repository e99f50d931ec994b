// Until the season sequencer takes over: a quiet title page that runs the usual prelude
// (prompts, waits) so the frame services behave as they will in the full game.
#include "campaign/root_flow.h"

#include "platform/display.h"
#include "platform/text.h"
#include "runtime/frame.h"
#include "runtime/sjis.h"
#include "runtime/step.h"

#include <algorithm>

void root_flow() {
    if (root_prelude()) return;
    if (step_begin()) {
        uint32_t* px = draw_pixels();
        if (px) std::fill(px, px + PAGE_W * PAGE_H, 0u);
        const char* title = sj("列島平定 VELTRAN");
        text_px(title, (PAGE_W - text_width_px(title)) / 2, PAGE_H / 2 - 8, 7);
        screen_changed_set();
    }
}
