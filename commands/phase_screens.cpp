/*
 * Runs the player's turn in each of the three command phases as a step machine. On entry it sets
 * the command cursor, refreshes the phase's season marks and draws the command bar. It then
 * alternates between the map command screen and the chosen command's own screen. This repeats
 * until the player picks the end command, leaves the game, or the game is over. The map screen's
 * answer and the chosen command live in file-level variables so they survive the frames a nested
 * screen takes.
 */
#include "commands/phase_screens.h"

#include "campaign/sequencer.h"
#include "commands/alliance.h"
#include "commands/command_menu.h"
#include "commands/command_screen.h"
#include "commands/gunbi.h"
#include "commands/info.h"
#include "commands/map_command_screen.h"
#include "commands/poach.h"
#include "commands/sakusen.h"
#include "commands/seiryaku.h"
#include "platform/display.h"
#include "platform/sprites.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/panels.h"
#include "world/command_checks.h"
#include "world/records.h"

namespace {

uint8_t g_map_result;
uint8_t g_cmd;

// Season marks of the phase, kept when a slot loaded in mid-phase resumes here.
void phase_marks(int phase) {
    // A zero flag means the marks of a slot loaded in mid-phase are still valid: they are left
    // untouched and the flag is set to 1, so only later calls clear them.
    if (game.phase_fresh == 0) {
        game.phase_fresh = 1;
        return;
    }
    uint8_t h = game.player_house;
    // GUNBI also sets muskets and recruit applicants back to 255; every branch clears the ordered
    // flags, in GUNBI for the player's members only, otherwise for every general.
    if (phase == GUNBI) {
        if (h < HOUSE_COUNT) {
            daimyo[h].muskets_left = 255;
            for (uint16_t g : daimyo[h].members)
                if (g < BUSYO_COUNT) busyo[g].ordered = 0;
        }
        for (Kuni& k : kuni) k.applicants = 255;
    } else if (phase == SEIRYAKU) {
        for (int s = 0; s < SIRO_COUNT; ++s) siro[s].worked = 0;
        if (h < HOUSE_COUNT)
            for (uint16_t g : daimyo[h].members)
                if (g < BUSYO_COUNT) busyo[g].dest = NO_SIRO;
        for (Busyo& b : busyo) b.ordered = 0;
        for (Kuni& k : kuni) k.cultivated = k.marketed = k.taxed = 0;
        for (int i = 0; i < HOUSE_COUNT; ++i) daimyo[i].negotiated = 0;
    } else {
        for (Busyo& b : busyo) b.ordered = 0;
        for (int s = 0; s < SIRO_COUNT; ++s) siro[s].worked = 0;
    }
    game.phase_fresh = 1;
}

void legend_frame() {
    box_cells(3, 33, 21, 47, 0);
    icon_button(68, 77, 0, 33);
    icon_button(73, 77, 0, 32);
}

// The national map as the computer houses' turns find it: a plain bar for the messages.
void leave_plain() {
    map_bottom_plain();
    panels_refresh(game.phase);
    screen_changed_set();
}

// Back on the national map after a command's screen.
void map_back(int phase) {
    map_screen_draw();
    panels_refresh(phase);
    legend_frame();
}

void player_screen(int phase) {
    int m = menu_of_phase(phase);
    if (step_end_pending()) return;
    if (step_begin()) {
        // The command cursor starts at entry 3 in SAKUSEN and at entry 0 in the other phases.
        menu_cursor[m] = phase == SAKUSEN ? 3 : 0;
        phase_marks(phase);
        command_bits_refresh(phase);
        command_bar_draw(phase, true);
        legend_frame();
    }
    if (step_get() == 1) {
        step_enter();
        uint8_t r = map_command_screen(phase, MAP_COMMAND, 0);
        // Only a finished answer is stored, so the value read once step_leave reports the map
        // screen done is its final answer, never 99.
        if (r != MAP_RUNNING) g_map_result = r;
        if (!step_leave()) return;
        // Leaving the game or game over ends the turn at once, without reading a command.
        if (game_over || g_map_result == MAP_LEFT_GAME) {
            step_end();
            return;
        }
        g_cmd = menu_command(phase);
        choice_log("command", command_log_name(g_cmd));
        // Ending the turn leaves a plain bottom bar for the computer houses' messages.
        if (g_cmd == CMD_END) {
            leave_plain();
            step_end();
            return;
        }
        step_next();
    }
    if (step_get() == 2) {
        step_enter();
        // Cultivate, market and levy share one screen that is told which command it runs; a
        // command with no screen of its own gets only its outline.
        if (g_cmd == CMD_INFO) info_screen();
        else if (g_cmd == CMD_ALLIANCE) alliance_screen();
        else if (g_cmd == CMD_POACH) poach_screen();
        else if (g_cmd == CMD_PAY) pay_screen();
        else if (g_cmd == CMD_RECRUIT) recruit_screen();
        else if (g_cmd == CMD_MUSKETS) muskets_screen();
        else if (g_cmd == CMD_CULTIVATE || g_cmd == CMD_MARKET || g_cmd == CMD_LEVY) develop_screen(g_cmd);
        else if (g_cmd == CMD_BUILD) build_screen();
        else if (g_cmd == CMD_MOVE) move_screen();
        else if (g_cmd == CMD_SCHEME) scheme_screen();
        else if (g_cmd == CMD_OPERATION) operation_screen();
        else command_outline(g_cmd);
        if (!step_leave()) return;
        // The map, panels and legend are redrawn over the command's screen, and the loop returns
        // to step 1 for another command.
        map_back(phase);
        step_goto(1);
    }
}

}  // namespace

void gunbi_player_screen() { player_screen(GUNBI); }
void seiryaku_player_screen() { player_screen(SEIRYAKU); }
void sakusen_player_screen() { player_screen(SAKUSEN); }

void commands_register() {
    // Hook slots 0, 1 and 2 take the GUNBI, SEIRYAKU and SAKUSEN screens in that order.
    player_command_hook[0] = gunbi_player_screen;
    player_command_hook[1] = seiryaku_player_screen;
    player_command_hook[2] = sakusen_player_screen;
}
