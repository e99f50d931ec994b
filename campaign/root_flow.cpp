// The root flow: the outermost level of the step machine. It sets the program up, shows the
// title menu, lets the player choose a house for a new game and then runs the campaign.
#include "campaign/root_flow.h"

#include "campaign/new_game.h"
#include "campaign/panels.h"
#include "platform/map.h"
#include "platform/widgets.h"
#include "runtime/frame.h"
#include "runtime/harness.h"
#include "runtime/main_loop.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "world/bookkeeping.h"
#include "world/messages.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/save.h"
#include "world/slot_screen.h"

#include <cstdio>

namespace {

int g_slot_result = SLOT_RUNNING;
bool g_harness_start_used = false;

void redraw_panels() { panels_refresh(game.phase); }

// The harness's --new-game H: the scenario with house H confirmed, no clicks.
void harness_new_game(uint8_t h) {
    world_new_game(false);
    if (h >= HOUSE_COUNT) h = 0;
    game.player_house = h;
    uint16_t head = daimyo[h].head;
    uint8_t k = head < BUSYO_COUNT ? siro_kuni(busyo[head].siro) : 0;
    game.cur_kuni = k < KUNI_COUNT ? k : 0;
    koku_totals();
    player_refresh(true);
    new_game_confirm(h);
}

void start_message() {
    uint8_t h = game.player_house, k = game.cur_kuni;
    if (h >= HOUSE_COUNT || k >= KUNI_COUNT) return;
    char name[16], kb[9], buf[96];
    busyo_full_name(daimyo[h].head, name);
    const char* kn = kuni[k].name;
    while (*kn == ' ') ++kn;
    std::snprintf(kb, sizeof kb, "%.8s", kn);
    std::snprintf(buf, sizeof buf, sj("%s国の%sで始めます。"), kb, name);
    message_show(buf, 7);
}

// The title menu: load a slot, start a new game or quit.
bool title_menu() {
    if (step_end_pending()) return false;
    if (step_begin()) {
        game.phase_fresh = 0;
        g_slot_result = SLOT_RUNNING;
    }
    step_enter();
    int r = slot_screen(SLOT_LOAD);
    if (r != SLOT_RUNNING) g_slot_result = r;
    if (!step_leave()) return false;
    if (g_slot_result == SLOT_QUIT) quit_request = 1;
    step_end();
    return true;
}

void setup() {
    if (step_end_pending()) return;
    if (step_begin()) {
        step_hook_icon_cache_clear = icon_cache_clear;
        world_positions_load_hook = map_positions_load;
        world_panels_redraw_hook = redraw_panels;
        for (int i = 0; i < HOUSE_COUNT; ++i) game.house_order[i] = (uint8_t)i;
        for (int i = 0; i < DOKU_COUNT; ++i) game.doku_order[i] = (uint8_t)i;
        scenario_mode_read();
        game.frame_style = 0;
    }
    if (step_get() == 1) {
        if (!g_harness_start_used && harness.new_game >= 0) {
            g_harness_start_used = true;
            harness_new_game((uint8_t)harness.new_game);
            game.phase_fresh = 2;  // chosen already: the selection screen is skipped
        } else if (!g_harness_start_used && harness.load_slot >= 1 && harness.load_slot <= SLOT_COUNT) {
            g_harness_start_used = true;
            game.phase_fresh = 0;
            world_load(slot_dir(harness.load_slot));
        } else {
            step_enter();
            title_menu();
            if (!step_leave()) return;
            if (quit_request) return;
        }
        step_next();
    }
    if (step_get() == 2) {
        event_lists_resolve();
        map_screen_draw();
        step_end();
    }
}

}  // namespace

void root_flow() {
    if (root_prelude()) return;
    step_begin();
    if (step_get() == 1) {
        step_enter();
        setup();
        if (!step_leave()) return;
        if (quit_request) return;
        step_next();
    }
    if (step_get() == 2) {
        if (game.phase_fresh == 1) {
            step_enter();
            new_game_select();
            if (!step_leave()) return;
        } else if (game.phase_fresh == 2) {
            game.phase_fresh = 1;
            panels_show_first_spring();
            kuni_paint(game.cur_kuni, 2, 2);
            start_message();
        }
        step_next();
    }
    // The season loop takes over from here.
}
