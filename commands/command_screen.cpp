#include "commands/command_screen.h"

#include "commands/command_menu.h"
#include "commands/command_steps.h"
#include "commands/pickers.h"
#include "platform/display.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/list_view.h"
#include "screens/map.h"
#include "screens/panels.h"
#include "world/command_checks.h"
#include "world/records.h"

namespace {

int style() { return game.frame_style; }
int g_result;
uint8_t g_view_kuni;
uint16_t g_target;

}  // namespace

// The bar of a command screen: the command's window on the left, the corner button's place
// (columns 46..49, drawn by the pickers), the command's name and icon on the right.
void command_screen_draw(int phase, uint8_t cmd, uint8_t k) {
    clear_screen();
    icon_cache_clear();
    uint8_t old = game.cur_kuni;
    game.cur_kuni = k;
    if (k < KUNI_COUNT) {
        kuni_map_load(k);
        kuni_map_draw(game.player_house);
    }
    date_panel_frame();
    date_panel_values(phase);
    kuni_panel_frame();
    kuni_panel_values(1);
    house_panel_frame();
    house_panel_values(1);
    game.cur_kuni = old;
    panel_cells(45, 28, 80, 90, style());
    box_cells(46, 29, 79, 89, 0);
    text_at(46, 30, 7, busyo_row_header(cmd), 1);
    panel_cells(0, 90, 80, 100, style());
    box_cells(1, 91, 45, 99, 0);
    box_cells(51, 91, 74, 99, 0);
    text_at(52, 93, 7, command_label(cmd), 1);
    icon_button(75, 91, 0, cmd);
    screen_changed_set();
}

bool command_outline(uint8_t cmd) {
    if (step_end_pending()) return false;
    if (step_begin()) command_screen_draw(game.phase, cmd, game.cur_kuni);
    if (step_get() == 1) {
        command_prompt(cmd);
        g_result = LIST_RUNNING;
        step_next();
    }
    if (step_get() == 2) {
        step_enter();
        int r = cmd == CMD_MOVE || cmd == CMD_OPERATION ? generals_pick(cmd, g_target)
                                                         : general_pick(cmd, (exhausted_bits >> cmd) & 1);
        if (r != LIST_RUNNING) g_result = r;
        if (!step_leave()) return false;
        if (g_result == LIST_CHOSEN) {
            // The effect of the command comes with the command itself; until then the
            // choice only leads back to the prompt.
            step_goto(1);
            return false;
        }
        step_end();
        return true;
    }
    return false;
}

bool province_view(uint8_t k) {
    if (step_end_pending()) return false;
    if (step_begin()) {
        g_view_kuni = k;
        command_screen_draw(game.phase, CMD_INFO, k);
        g_result = LIST_RUNNING;
    }
    step_enter();
    int r = province_list_view(g_view_kuni);
    if (r != LIST_RUNNING) g_result = r;
    if (!step_leave()) return false;
    step_end();
    return true;
}
