// A small hand-built world for the world tests: a few provinces, castles, houses and
// generals on otherwise empty tables.
#pragma once
#include "world/records.h"

#include <string>

// Empty tables: every list entry, member slot and reference is "none", names blank.
void fixture_clear();
// Province k named by a UTF-8 text (stored in Shift-JIS) with castles first..last.
void fixture_kuni(int k, const char* name_utf8, int first, int last);
// Castle c of province k.
void fixture_castle(int c, int k, int level, uint8_t owner);
// General g joins house h (255 = an independent slot) at castle c; returns his slot.
uint8_t fixture_general(uint16_t g, uint8_t h, uint16_t c, uint8_t soldiers = 10);
// A one-way route from castle a to castle b in a's first free route entry.
void fixture_route(uint16_t a, uint16_t b);
// Routes both ways.
void fixture_link(uint16_t a, uint16_t b);
// The standard small world: see fixture.cpp.
void fixture_world();
// The world invariant report, empty when every invariant holds.
std::string fixture_problems();
