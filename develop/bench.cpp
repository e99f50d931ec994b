/*
 * While the editor is on, replaces the root flow with one bench level. Its first call sets up a
 * Gunbi turn, and it then runs the player's command screen as a child until that screen ends.
 */
#include "develop/bench.h"

#include "campaign/season_update.h"
#include "campaign/sequencer.h"
#include "platform/frame.h"
#include "runtime/step.h"
#include "screens/panels.h"
#include "world/command_checks.h"
#include "world/records.h"

namespace {

void bench_level() {
    if (root_prelude()) return;
    if (step_begin()) {
        map_screen_draw();
        game.phase = GUNBI;
        if (computer_setup_hook[0]) computer_setup_hook[0]();
        season_update_quick();
        panels_refresh(GUNBI);
    }
    step_enter();
    if (player_command_hook[0]) player_command_hook[0]();
    if (!step_leave()) return;
    step_end();
}

}  // namespace

bool bench_flow() {
    if (!editor_mode) return false;
    bench_level();
    return true;
}
