/*
 * Carries out the developer menu's commands and answers the menu's questions about check marks and
 * greyed items, mostly by flipping global flags or opening developer dialogs. The editor items
 * start and stop the test bench by resetting the step machine. The auto-play item goes through the
 * year dialog, whose answer comes back through dev_auto_play_answer.
 */
#include "develop/dev_commands.h"

#include "battle/forces.h"
#include "campaign/autoplay.h"
#include "campaign/sequencer.h"
#include "develop/dev_dialogs.h"
#include "develop/record_rows.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/widgets.h"
#include "runtime/harness.h"
#include "runtime/process.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "world/bookkeeping.h"
#include "world/command_checks.h"
#include "world/dev_report.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/save.h"

#include <cstdio>

bool sound_mark = true;

namespace {

// Maps the three weather items to forced weather 0, 1 and 2; DEV_WEATHER_FREE and any other
// command mean none is forced, so the free item is checked when nothing is forced.
uint8_t weather_of(int command) {
    switch (command) {
    case DEV_WEATHER_FINE: return 0;
    case DEV_WEATHER_RAIN: return 1;
    case DEV_WEATHER_FOG: return 2;
    default: return WEATHER_NOT_FORCED;
    }
}

// The bottom panel as the computer houses' turns find it: auto-play takes over from the
// next house on.
void bottom_panel_plain() {
    // Does nothing before the world is ready.
    if (!world_ready()) return;
    panel_cells(0, 90, 80, 100, game.frame_style);
    box_cells(1, 92, 79, 98, 0);
    icon_button(68, 77, 0, 86);
    icon_button(73, 77, 0, 87);
    screen_changed_set();
}

// Findings go to the developer's output; the box tells the one at the window about them.
void siro_check() {
    void (*hook)(const char*) = world_debug_hook;
    // The debug hook is detached during the check and put back afterwards, and only the last
    // finding goes into the box; snprintf cuts the line at 159 characters.
    world_debug_hook = nullptr;
    world_report_clear();
    int bad = siro_data_check();
    world_debug_hook = hook;
    char line[160];
    if (bad) std::snprintf(line, sizeof line, sj("不整合な城：%d\n%s"), bad, world_report_last());
    else std::snprintf(line, sizeof line, "%s", sj("不整合な城はありません"));
    std::fprintf(stderr, "kivra_vlt: castle data check: %d inconsistent\n", bad);
    log_dev_line(line);
    dialog_open(sj("城データチェック"), line, DIALOG_OK_ONLY);
}

}  // namespace

bool dev_checked(int command) {
    switch (command) {
    case DEV_SOUND: return sound_mark;
    case DEV_MINIMUM_WAIT: return minimum_wait;
    case DEV_AUTO_PLAY: return auto_play;
    case DEV_ROUTE_LINES: return route_lines_on;
    case DEV_WEATHER_FINE:
    case DEV_WEATHER_RAIN:
    case DEV_WEATHER_FOG:
    case DEV_WEATHER_FREE: return forced_weather == weather_of(command);
    default: return false;
    }
}

bool dev_greyed(int command) {
    // Auto-play sets the player's house aside; before a game has one (the title, the house
    // choice) the house chosen afterwards would be lost when it ends.
    if (command == DEV_AUTO_PLAY) return !running && !auto_play;
    if (command == DEV_EDITOR_START) return editor_mode;
    if (command == DEV_EDITOR_END) return !editor_mode;
    return false;
}

void strongest(uint8_t h) {
    // Out-of-range houses are ignored, and empty or out-of-range member slots are skipped.
    if (h >= HOUSE_COUNT) return;
    Daimyo& d = daimyo[h];
    d.gold = 20000;
    d.cp = 20;
    for (int i = 0; i < MEMBER_SLOTS; ++i) {
        uint16_t g = d.members[i];
        if (g >= BUSYO_COUNT) continue;
        Busyo& b = busyo[g];
        b.military = 15;
        b.admin = 15;
        b.soldiers = 50;
        b.muskets = 20;
        // Loyalty and stipend change only where they are nonzero, so a zero stays zero.
        if (b.loyalty) b.loyalty = 16;
        if (b.stipend) b.stipend = 1;
    }
    for (int c = 0; c < SIRO_COUNT; ++c)
        if (siro[c].owner == h && siro[c].level <= 20) siro[c].level = 21;
}

void dev_auto_play_answer(int year) {
    // A negative year is the cancel: auto-play stops if it is running, and otherwise nothing
    // happens.
    if (year < 0) {
        if (auto_play) autoplay_stop();
        return;
    }
    autoplay_start(year);
    bottom_panel_plain();
}

void editor_start() {
    editor_mode = true;
    // Clears the screen after each page_select call and ends on the first selection again;
    // step_reset then starts the step machine afresh for the bench.
    page_select(0, 1);
    clear_screen();
    page_select(0, 0);
    clear_screen();
    page_select(0, 1);
    step_reset();
    // The bench plays house 0 of the scenario from the winter before the first spring.
    if (!world_new_game(false)) std::fprintf(stderr, "kivra_vlt: the test bench found no scenario\n");
    event_lists_resolve();
    // Auto-play is stopped for the bench game.
    if (auto_play) autoplay_stop();
    screen_changed_set();
}

void editor_end() {
    editor_mode = false;
    step_reset();
    screen_changed_set();
}

void dev_command(int command) {
    switch (command) {
    case DEV_EXIT: if (quit_question_hook) quit_question_hook(); break;
    case DEV_SOUND: sound_mark = !sound_mark; break;
    case DEV_MINIMUM_WAIT: minimum_wait_set(!minimum_wait); break;
    // The item toggles: running auto-play stops; otherwise the year dialog opens, but only while a
    // game is running, starting from that game's year.
    case DEV_AUTO_PLAY:
        if (auto_play) autoplay_stop();
        else if (running) auto_play_dialog_open(game.year);
        break;
    case DEV_EDITOR_START:
        if (!editor_mode) editor_start();
        break;
    case DEV_EDITOR_END:
        if (editor_mode) editor_end();
        break;
    case DEV_LIST_SIRO: record_list_open(REC_SIRO, 0); break;
    case DEV_LIST_BUSYO: record_list_open(REC_BUSYO, 0); break;
    case DEV_LIST_DAIMYO: record_list_open(REC_DAIMYO, 0); break;
    case DEV_LIST_KUNI: record_list_open(REC_KUNI, 0); break;
    case DEV_ROUTE_LINES: route_lines_on = !route_lines_on; break;
    case DEV_SIRO_CHECK: siro_check(); break;
    case DEV_STRONGEST: strongest(player_of_record()); break;
    case DEV_WEATHER_FINE:
    case DEV_WEATHER_RAIN:
    case DEV_WEATHER_FOG:
    case DEV_WEATHER_FREE: forced_weather = weather_of(command); break;
    default: break;
    }
}
