// The update at the start of every season (Kousin): the date, growth, income, the events,
// promotions, upkeep, the house order, generals coming and going, successions, the
// shogun's party and the closing bookkeeping, each change told in the message bar.
#pragma once

// Step-machine level run by the root flow in phase 0. True when done.
bool season_update();
// The bookkeeping part alone, without messages, pictures, events or generals (the
// developer's map test screen).
void season_update_quick();
