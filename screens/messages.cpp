#include "screens/messages.h"

#include "platform/display.h"
#include "platform/input.h"
#include "platform/widgets.h"
#include "runtime/harness.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "world/queries.h"
#include "world/records.h"

void message_show(const char* text, int colour) {
    fill_cells(1, 92, 80, 99, 0);
    text_at(2, 93, colour, text, 1);
    // Blanks clear the bar; only real messages go to the log.
    bool blank = true;
    for (const char* p = text; *p; ++p) blank &= (*p == ' ');
    if (!blank) log_line(text);
}

namespace {

// The icons are 32 pixels high with a one-pixel shadow and reach below the message bar
// into the frame under it: what lay beneath them is kept and put back when the question ends.
constexpr int kIconCols[2] = {70, 75};
constexpr int kIconRow = 92;
constexpr int kIconPx = 33;
uint32_t g_beneath[2][kIconPx * kIconPx];

void icons_beneath(bool restore) {
    uint32_t* page = draw_pixels();
    if (!page) return;
    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < kIconPx; ++y)
            for (int x = 0; x < kIconPx; ++x) {
                int py = kIconRow * CELL_H + y, px = kIconCols[i] * CELL_W + x;
                if (py >= PAGE_H || px >= PAGE_W) continue;
                uint32_t& saved = g_beneath[i][y * kIconPx + x];
                uint32_t& shown = page[py * PAGE_W + px];
                if (restore) shown = saved;
                else saved = shown;
            }
    if (restore) screen_changed_set();
}

}  // namespace

int yes_no(const char* text) {
    if (step_end_pending()) return -1;
    if (step_begin()) {
        message_show(text, 7);
        icons_beneath(false);
        sub_set(0);
    }
    input_poll();
    bool over_yes = hit_box32(70 * CELL_W, 92 * CELL_H);
    bool over_no = hit_box32(75 * CELL_W, 92 * CELL_H);
    icon_button(70, 92, over_yes ? 1 : 0, 82);
    icon_button(75, 92, over_no ? 1 : 0, 83);
    if (mouse_buttons == 1 && (over_yes || over_no)) {
        click_reset();
        icons_beneath(true);
        message_show(" ", 7);
        step_end();
        return over_yes ? 1 : 0;
    }
    return -1;
}

void house_highlight(uint8_t house, int colour) {
    if (house >= HOUSE_COUNT) return;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        if (kuni[k].ruler == house) {
            kuni_paint(k, colour, colour);
            continue;
        }
        for (int s = kuni[k].siro_first; s <= kuni[k].siro_last && s < SIRO_COUNT; ++s)
            if (siro[s].owner == house) kuni_paint(k, colour, 7);
    }
}
