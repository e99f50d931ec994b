// What battles (and the seasonal events) do to single generals: a general's death and a
// surrendered general taken into the capturing house.
#pragma once
#include <cstdint>

// The general behind (house, slot) dies: his member or independent slot is freed, he leaves
// the castle's lists for good and never enters the game again. His record stays as a dead
// entry. Nothing happens to the lists when the reference names nobody.
void busyo_remove(uint8_t house, uint8_t slot, uint16_t castle);

// A surrendered general joins `house`: first free member slot, new loyalty and stipend, and
// his garrison entry in `castle` moved to its attackers so that the capture brings him in
// with the conquerors. False (with a developer report) when the house has no free slot or
// he is not in that garrison; the world is then unchanged.
bool busyo_capture(uint16_t general, uint8_t house, uint16_t castle);
