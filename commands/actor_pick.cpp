/*
 * Shows the command prompt, then runs general_pick as a child level. g_result holds the picker's
 * last answer that was not LIST_RUNNING, so the level can return it once the child has left.
 */
#include "commands/actor_pick.h"

#include "commands/command_menu.h"
#include "commands/command_steps.h"
#include "commands/pickers.h"
#include "platform/sound.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/list_view.h"
#include "world/command_checks.h"

namespace {
int g_result;
}

int actor_pick(uint8_t cmd) {
    if (step_end_pending()) return LIST_RUNNING;
    if (step_begin()) {
        command_prompt(cmd);
        g_result = LIST_RUNNING;
    }
    step_enter();
    int r = general_pick(cmd, false);
    if (r != LIST_RUNNING) g_result = r;
    if (!step_leave()) return LIST_RUNNING;
    step_end();
    return g_result;
}
