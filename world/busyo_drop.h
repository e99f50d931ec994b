// A general leaving the game for good (killed in battle, dead in a fallen castle).
#pragma once
#include <cstdint>

// The general behind (house, slot) dies: his member or independent slot is freed, his
// soldiers, muskets, stipend and order are gone, he never enters the game again, and every
// entry (house, slot) in the castle's garrison and attackers is emptied where it stands —
// the lists are not closed up, so a caller walking them keeps its place.
void busyo_drop(uint8_t house, uint8_t slot, uint16_t castle);

// The general behind (house, slot) dies: his member or independent slot is freed, he leaves
// the castle's lists for good and never enters the game again. His record stays as a dead
// entry. Nothing happens to the lists when the reference names nobody.
void busyo_remove(uint8_t house, uint8_t slot, uint16_t castle);
