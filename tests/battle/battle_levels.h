// The field battle and the siege run as the battle driver runs them, under a root level with
// the root flow's prelude (waits, prompts); battle_done is set when both have ended.
#pragma once
#include "battle/field_battle.h"
#include "battle/siege.h"
#include "platform/frame.h"
#include "runtime/step.h"

inline int battle_done;

inline void battle_root() {
    if (root_prelude()) return;
    step_begin();
    if (step_get() == 1) {
        step_enter();
        field_battle();
        if (!step_leave()) return;
        step_next();
    }
    if (step_get() == 2) {
        step_enter();
        siege_battle();
        if (!step_leave()) return;
        battle_done = 1;
        step_next();
    }
}
