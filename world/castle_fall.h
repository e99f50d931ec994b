// A castle taken on the spot (by a scheme): its defenders flee to a castle of their own
// side, die, or surrender to the taker, one at a time so that the screen can tell each.
#pragma once
#include <cstdint>

enum FallFate : uint8_t {
    FALL_DONE = 0,         // every defender settled, the castle's lists closed up
    FALL_ESCAPED = 1,      // moved to `refuge` with one soldier
    FALL_DIED = 2,         // removed from the game (his rank tells how he is mourned)
    FALL_SURRENDERED = 3,  // now a member of the taking house, still in the castle
};

struct FallEvent {
    uint8_t fate;
    uint16_t general;
    uint16_t refuge;       // FALL_ESCAPED only, else NO_SIRO
};

// Castle `castle` has just become house `taker`'s; its garrison still holds the defenders.
void castle_fall_begin(uint16_t castle, uint8_t taker);
// Settles the next defender and tells what became of him; FALL_DONE at the end (and on
// every later call). Escapes first (family of a house, then the rest), then deaths and
// surrenders in list order.
FallEvent castle_fall_next();
// The castle an escaping general of house h (255 an independent in slot `slot`) runs to
// from castle t: the first route castle of his side with a free garrison entry; NO_SIRO.
uint16_t fall_refuge(uint16_t t, uint8_t h, uint8_t slot);
