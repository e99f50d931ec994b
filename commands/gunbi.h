// The military preparation commands of the player's house: raising a general's stipend,
// recruiting soldiers in the province and buying muskets. Each is a step-machine level run
// from the phase's player screen; it ends when the player cancels the general choice.
#pragma once

bool pay_screen();
bool recruit_screen();
bool muskets_screen();
