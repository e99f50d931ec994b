#include "thinking/register.h"

#include "campaign/new_game.h"
#include "campaign/sequencer.h"
#include "thinking/diplomacy_ai.h"
#include "thinking/gunbi_ai.h"
#include "thinking/independents.h"
#include "thinking/sakusen_ai.h"
#include "thinking/seiryaku_ai.h"

// The computer houses and the independent forces handed to the phase drivers and the new
// game. The phases need no season set-up of the computer's own: every house rewrites its
// scratch marks when it thinks, so computer_setup_hook stays empty.
void thinking_register() {
    gunbi_think_hook = gunbi_think;
    seiryaku_think_hook = seiryaku_think;
    sakusen_think_hook = sakusen_think;
    defection_hook = poach_player;
    independents_hook = independent_phase;
    joint_op_mark_hook = joint_op_mark;
}
