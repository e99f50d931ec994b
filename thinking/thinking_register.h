// The computer's thinking handed to the season's phases (called once at start-up).
#pragma once

void thinking_register();
