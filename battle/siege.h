// The siege that follows a field battle when the defenders hold the castle: up to three rounds
// of assault and encirclement, surrender, the castle's endurance. A step level run by the
// battle driver after the field battle; results stay in the battle record for the aftermath.
#pragma once

void siege_battle();
