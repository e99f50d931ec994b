// Folder thinking/: the computer houses and the independents. It may use campaign/ (hooks,
// game state), screens/ and the folders below them; never commands/.
//
// The computer houses' thinking and the independent forces handed to the phase drivers.
#pragma once

// Called once at start-up, beside the other folders' registrations.
void thinking_register();
