/*
 * Installs independent_phase and joint_op_mark into the campaign's two hook variables.
 */
#include "thinking/thinking_register.h"

#include "campaign/new_game.h"
#include "campaign/sequencer.h"
#include "thinking/independents.h"

void thinking_register() {
    independents_hook = independent_phase;
    joint_op_mark_hook = joint_op_mark;
}
