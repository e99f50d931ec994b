// The computer houses' thinking and the independent forces handed to the phase drivers.
#pragma once

// Called once at start-up, beside the other folders' registrations.
void thinking_register();
