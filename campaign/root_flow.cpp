// The root flow: the outermost level of the step machine. It sets the program up, shows the
// title menu, lets the player choose a house for a new game and then runs the campaign.
#include "campaign/root_flow.h"

#include "campaign/autoplay.h"
#include "campaign/endings.h"
#include "campaign/new_game.h"
#include "campaign/season_update.h"
#include "campaign/sequencer.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/music.h"
#include "platform/widgets.h"
#include "runtime/harness.h"
#include "runtime/process.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "screens/messages.h"
#include "screens/panels.h"
#include "screens/slot_screen.h"
#include "world/bookkeeping.h"
#include "world/dev_report.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/save.h"

#include <cstdio>

namespace {

int g_slot_result = SLOT_RUNNING;

void report_to_stderr(const char* cp932) { std::fprintf(stderr, "kivra_vlt: %s\n", cp932); }
bool g_harness_start_used = false;

void redraw_panels() { panels_refresh(game.phase); }

// The national map screen lights the first phase box; a loaded game goes on in its saved
// phase, and that box alone must be lit (each phase change redraws only the old and new box).
void map_screen_show() {
    map_screen_draw();
    if (game.phase != KOUSIN) date_panel_phase(KOUSIN, game.phase);
}

// A harness start the files do not allow ends the run (exit 2); the reason, naming the
// file, is on stderr already.
void harness_start_refused() {
    if (!unattended()) report_to_stderr(world_load_error());
    exit_status = 2;
    quit_request = 1;
}

// The harness's --new-game H: the scenario with house H confirmed, no clicks.
void harness_new_game(uint8_t h) {
    if (!world_new_game(false)) return harness_start_refused();
    if (h >= HOUSE_COUNT) h = 0;
    game.player_house = h;
    uint16_t head = daimyo[h].head;
    uint8_t k = head < BUSYO_COUNT ? siro_kuni(busyo[head].siro) : 0;
    game.cur_kuni = k < KUNI_COUNT ? k : 0;
    koku_totals();
    player_refresh(true);
    new_game_confirm(h);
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
        // Data errors: the error box for a player, a line on stderr when nobody is there to
        // answer a box.
        world_report_hook = unattended() ? report_to_stderr : error_box;
        world_debug_hook = report_to_stderr;
        world_panels_redraw_hook = redraw_panels;
        for (int i = 0; i < HOUSE_COUNT; ++i) game.house_order[i] = (uint8_t)i;
        for (int i = 0; i < DOKU_COUNT; ++i) game.doku_order[i] = (uint8_t)i;
        scenario_mode_read();
        game.frame_style = 0;
        game_over = 0;
        harness_run_end_hook = harness_save_at_end;
    }
    if (step_get() == 1) {
        if (!g_harness_start_used && harness.new_game >= 0) {
            g_harness_start_used = true;
            harness_new_game((uint8_t)harness.new_game);
            if (quit_request) return;
            game.phase_fresh = 2;  // chosen already: the selection screen is skipped
        } else if (!g_harness_start_used && harness.load_slot >= 1 && harness.load_slot <= SLOT_COUNT) {
            g_harness_start_used = true;
            game.phase_fresh = 0;
            if (!world_load(slot_dir(harness.load_slot))) return harness_start_refused();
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
        map_screen_show();
        step_end();
    }
}

}  // namespace

namespace {

// Root steps after the set-up.
enum RootStep { R_SETUP = 1, R_CHOOSE, R_SEASON, R_INDEPENDENTS, R_KASSEN, R_SEASON_END, R_GAME_OVER };

bool g_autoplay_started = false;

// The harness's --autoplay-until, once the house is known.
void autoplay_from_harness() {
    if (g_autoplay_started || harness.autoplay_until < 0) return;
    g_autoplay_started = true;
    autoplay_start(harness.autoplay_until);
    if (harness.minimum_wait) minimum_wait_set(true);
}

void phase_set(int phase, bool log) {
    int old = game.phase;
    game.phase = (uint8_t)phase;
    date_panel_phase(old, phase);
    if (log) phase_log(phase);
    world_observe(OBSERVED_PHASE);
}

// The season by phase: 0 the update and the end checks, 1..3 the command phases.
void season_step() {
    if (!running) {
        step_goto(R_GAME_OVER);
        return;
    }
    // A world resumed in the battle phase goes on with the rest of its season.
    if (game.phase > SAKUSEN) {
        phase_set(KOUSIN, false);
        step_goto(R_INDEPENDENTS);
        return;
    }
    if (game.phase == KOUSIN) {
        if (sub_get() == 0) {
            phase_log(KOUSIN);
            music_play_if_on(MUSIC_KOUSIN);
            sub_set(1);
        }
        if (sub_get() == 1) {
            step_enter();
            season_update();
            if (!step_leave()) return;
            sub_set(2);
        }
        if (sub_get() == 2) {
            step_enter();
            end_checks();
            if (!step_leave()) return;
            sub_set(0);
            if (game_over) {
                step_goto(R_GAME_OVER);
                return;
            }
            phase_set(GUNBI, true);
        }
    }
    if (sub_get() == 0) {
        music_play_if_on(command_music());
        sub_set(1);
    }
    while (game.phase >= GUNBI && game.phase <= SAKUSEN) {
        step_enter();
        command_phase(game.phase);
        if (!step_leave()) return;
        if (game_over) {
            step_goto(R_GAME_OVER);
            return;
        }
        if (game.phase == SAKUSEN) {
            phase_set(KOUSIN, false);
            step_goto(R_INDEPENDENTS);
            return;
        }
        phase_set(game.phase + 1, true);
    }
}

void season_end_step() {
    // The check looks at the player's own house, also while auto-play has set it aside.
    if (sub_get() == 0) {
        if (game.player_house == PLAYER_AUTOPLAY) {
            game.player_house = saved_player;
            saved_player = SAVED_PLAYER_NONE;
        }
        sub_set(1);
    }
    step_enter();
    destruction_check();
    if (!step_leave()) return;
    if (game_over) {
        step_goto(R_GAME_OVER);
        return;
    }
    if (auto_play && saved_player == SAVED_PLAYER_NONE && game.player_house < HOUSE_COUNT) {
        saved_player = game.player_house;
        game.player_house = PLAYER_AUTOPLAY;
    }
    step_goto(R_SEASON);
}

void game_over_step() {
    running = 0;
    if (sub_get() == 0) {
        game_over = 0;
        game.court_victory = 0;
        if (auto_play) autoplay_stop();
        // Nobody is there to choose from the title menu: the unattended run ends here.
        if (unattended()) {
            harness_run_finish();
            return;
        }
        sub_set(1);
    }
    step_enter();
    title_menu();
    if (!step_leave()) return;
    if (quit_request) return;
    page_select(0, 1);
    clear_screen();
    page_select(0, 0);
    clear_screen();
    map_screen_show();
    running = 1;
    step_goto(R_CHOOSE);
}

}  // namespace

void root_flow() {
    if (root_prelude()) return;
    step_begin();
    if (step_get() == R_SETUP) {
        step_enter();
        setup();
        if (!step_leave()) return;
        if (quit_request) return;
        running = 1;
        step_next();
    }
    if (step_get() == R_CHOOSE) {
        if (game.phase_fresh == 1) {
            step_enter();
            new_game_select();
            if (!step_leave()) return;
        } else if (game.phase_fresh == 2) {
            game.phase_fresh = 1;
            panels_show_first_spring();
            kuni_paint(game.cur_kuni, 2, 2);
            new_game_start_message();
            autoplay_from_harness();
            // As after a house chosen on the map: the player reads where the game begins.
            if (!unattended()) {
                wait_set(100);
                step_next();
                return;
            }
        }
        autoplay_from_harness();
        step_next();
    }
    if (step_get() == R_SEASON) season_step();
    if (step_get() == R_INDEPENDENTS) {
        step_enter();
        if (independents_hook) independents_hook();
        else phase_level_done();
        if (!step_leave()) return;
        world_observe(OBSERVED_PHASE);
        phase_log(KASSEN);
        step_next();
    }
    if (step_get() == R_KASSEN) {
        step_enter();
        if (kassen_hook) kassen_hook();
        else phase_level_done();
        if (!step_leave()) return;
        world_observe(OBSERVED_PHASE);
        music_stop();
        step_next();
    }
    if (step_get() == R_SEASON_END) season_end_step();
    if (step_get() == R_GAME_OVER) game_over_step();
}
