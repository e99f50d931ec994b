// The field battle in front of the castle: deployment in formations, rounds of lane orders,
// detachments, and the end of the field (rout, withdrawal into the castle, retreat). A step
// level run by the battle driver after the battle's set-up; it works on the battle record
// (and the houses' morale), the driver writes the outcome back into the world.
#pragma once

void field_battle();
