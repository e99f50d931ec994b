/*
 * Runs the alliance screen as a step machine. S_PICK chooses the negotiator through actor_pick.
 * S_MAP_OPEN clears the target panel, frames the cost box and builds the candidates for that
 * negotiator. S_MAP takes a province from the map and its chosen house as the target. S_CONFIRM
 * asks yes or no before negotiate runs, and S_BACK redraws and starts again at S_PICK. g_result,
 * g_negotiator, g_target and g_kuni carry the choices from call to call; only leaving the general
 * picker without a choice ends the screen.
 */
#include "commands/alliance.h"

#include "campaign/event_notes.h"
#include "commands/actor_pick.h"
#include "commands/command_menu.h"
#include "commands/command_screen.h"
#include "commands/cost_box.h"
#include "commands/map_command_screen.h"
#include "commands/pick_state.h"
#include "commands/pickers.h"
#include "platform/frame.h"
#include "platform/sound.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/list_view.h"
#include "screens/map.h"
#include "screens/messages.h"
#include "screens/panels.h"
#include "world/alliance.h"
#include "world/alliance_candidates.h"
#include "world/command_checks.h"
#include "world/records.h"

namespace {

enum Step { S_PICK = 1, S_MAP_OPEN, S_MAP, S_CONFIRM, S_BACK };

// The cost box sits right of the target house panel, its yes/no icons below it.
constexpr int BOX_COL = 23, BOX_ROW = 0, OK_COL = 24, OK_ROW = 16;
constexpr int MAP_WINDOW = 15;
constexpr int SOUND_GOOD = 3, SOUND_BAD = 4;

int g_result;
uint16_t g_negotiator = NO_BUSYO;
uint8_t g_target = NO_HOUSE;
uint8_t g_kuni;

// Repaints every province held by the ruler of province k, with 7 and 7. A province out of range,
// or a ruler out of range, paints nothing.
void plain_ruler_of(uint8_t k) {
    uint8_t r = k < KUNI_COUNT ? kuni[k].ruler : NO_HOUSE;
    if (r >= HOUSE_COUNT) return;
    for (int i = 0; i < KUNI_COUNT; ++i)
        if (kuni[i].ruler == r) kuni_paint(i, 7, 7);
}

// The house panel is redrawn only after alliance_negotiate returns, and both outcomes unpaint the
// target, refresh the Seiryaku command bits and set a wait of 100.
void negotiate() {
    bool made = alliance_negotiate(g_target, g_negotiator);
    // The panel shows what the negotiation cost in the end, refund included.
    house_panel_values(1);
    if (made) {
        msg_window(MAP_WINDOW, sj("同盟交渉に成功しました"));
        event_panel_show(19);
        sound_play_if_on(SOUND_GOOD);
    } else {
        msg_window(MAP_WINDOW, sj("同盟交渉に失敗しました"));
        sound_play_if_on(SOUND_BAD);
    }
    house_highlight(g_target, 7);
    command_bits_refresh(SEIRYAKU);
    wait_set(100);
}

}  // namespace

bool alliance_screen() {
    if (step_end_pending()) return false;
    if (step_begin()) {
        command_screen_draw(SEIRYAKU, CMD_ALLIANCE, game.cur_kuni);
        g_result = LIST_RUNNING;
    }
    switch (step_get()) {
    case S_PICK: {
        step_enter();
        int r = actor_pick(CMD_ALLIANCE);
        if (r != LIST_RUNNING) g_result = r;
        if (!step_leave()) return false;
        // Anything but a chosen general, a cancel for example, ends the whole screen with true.
        if (g_result != LIST_CHOSEN) {
            step_end();
            return true;
        }
        g_negotiator = pick_chosen();
        map_screen_draw();
        panels_refresh(SEIRYAKU);
        step_next();
        return false;
    }
    case S_MAP_OPEN:
        panel_target_house(NO_HOUSE, 0);
        cost_box_frame(BOX_COL, BOX_ROW, OK_COL, OK_ROW, 0, 0);
        alliance_candidates_build(g_negotiator);
        step_next();
        // The map level is entered in the same call that prepared it.
        [[fallthrough]];
    case S_MAP: {
        step_enter();
        uint8_t r = map_command_screen(SEIRYAKU, MAP_ALLY_PICK, CMD_ALLIANCE);
        // g_kuni keeps the map's last answer that was not MAP_RUNNING, so the check below sees it
        // once the child has left.
        if (r != MAP_RUNNING) g_kuni = r;
        if (!step_leave()) return false;
        // A cancel or any value beyond the provinces goes to S_BACK, which reopens the general
        // choice.
        if (g_kuni == MAP_CANCELLED || g_kuni >= KUNI_COUNT) {
            step_goto(S_BACK);
            return false;
        }
        // A province with no chosen house leaves its ruler's provinces repainted and reopens the
        // map for another pick.
        if (map_chosen_house >= HOUSE_COUNT) {
            plain_ruler_of(g_kuni);
            step_goto(S_MAP);
            return false;
        }
        g_target = map_chosen_house;
        panel_target_house(g_target, 1);
        house_highlight(g_target, 2);
        // The confirm step stores its answer in g_result, so the value is reset here to mark that
        // no answer has come yet.
        g_result = COST_RUNNING;
        step_next();
        return false;
    }
    case S_CONFIRM: {
        step_enter();
        // The box shows 1 CP and 40 gold. with_list is false, so this is the yes/no box, and
        // MAP_WINDOW is passed as the kind of window it asks in.
        int r = cost_confirm(BOX_COL, BOX_ROW, 1, 40, OK_COL, OK_ROW, false, MAP_WINDOW);
        if (r != COST_RUNNING) g_result = r;
        if (!step_leave()) return false;
        // A no unpaints the target and returns to the map, keeping the same negotiator.
        if (g_result != COST_OK) {
            house_highlight(g_target, 7);
            step_goto(S_MAP);
            return false;
        }
        negotiate();
        step_goto(S_BACK);
        return false;
    }
    // After a negotiation, or a cancelled map pick, the screen redraws and returns to the general
    // choice rather than ending.
    case S_BACK:
        g_result = LIST_RUNNING;
        command_screen_draw(SEIRYAKU, CMD_ALLIANCE, game.cur_kuni);
        step_goto(S_PICK);
        return false;
    default:
        return false;
    }
}
