// Lookups over the world tables: member references, where a general belongs, control
// of provinces, alliances, province names. Every argument may be a "none" value or an
// out-of-range index read from a file; the answer is then "none" and no table is
// indexed outside its bounds. Depends only on world/records.h: the scenario compiler
// links it directly.
#pragma once
#include "world/records.h"

// The general a (house, slot) pair names: house 255 = the independent slot; NO_BUSYO for
// slot 255, an unused house, or an entry that does not hold a valid general index.
uint16_t member_general(uint8_t house, uint8_t slot);
inline uint16_t member_general(MemberRef m) { return member_general(m.house, m.slot); }
// Province of a castle, NO_KUNI for none.
uint8_t siro_kuni(uint16_t castle);
// Highest member slot 0..251 of the house holding the general, NO_SLOT when none.
uint8_t member_slot_of(uint8_t house, uint16_t general);
// First free member slot 0..251 of the house, NO_SLOT when every one is taken (or the
// house is no house).
uint8_t free_member_slot(uint8_t house);
// The soldiers of every general in the castle's garrison; 0 for no castle.
unsigned garrison_soldiers(uint16_t castle);
// House of the last entry of the general's own castle lists that names him (garrison 0,
// attackers 0, garrison 1, ...); NO_HOUSE when none (also the answer for independents).
uint8_t house_of_general(uint16_t general);
// Index 0..5 of the general's entry in his castle's garrison, 255 when none.
uint8_t garrison_entry_of(uint16_t general);
// Filled member slots 0..251; a house with none is destroyed.
int member_count(uint8_t house);
// Provinces the house rules.
int province_count(uint8_t house);
// First province whose name (leading blanks skipped) matches the Shift-JIS text up to the
// end of the province name; NO_KUNI when none.
uint8_t kuni_by_name(const char* text);
// The castle's owner is a house and one of the given house's allies.
bool castle_is_allied(uint16_t castle, uint8_t house);

// Control, percent: castles of the province weigh level + 2.
int control_of(uint8_t province, uint8_t house);
// Share of the province's castle weight held by any house (not the independents).
int held_share(uint8_t province);
// Highest control_of over all provinces.
int max_control(uint8_t house);
// ruler of every province := the house with at least 80% control, else 255.
void rulers_recompute();

// The event province lists as indices, each ending with NO_KUNI (event_lists_resolve).
extern uint8_t uprising_kuni[KUNI_LIST_MAX + 1];
extern uint8_t mine_kuni[KUNI_LIST_MAX + 1];
extern uint8_t port_kuni[KUNI_LIST_MAX + 1];
void event_lists_resolve();
