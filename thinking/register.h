// The computer houses' thinking handed to the phase drivers.
#pragma once

// Called once at start-up, beside the other folders' registrations.
void thinking_register();
