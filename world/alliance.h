// Alliances between houses — made by the player's negotiations and the computer houses'
// proposals, broken by an attack on an ally or by the computer's choice — and the transfer
// of a general won over from another house or from the independents.
#pragma once
#include <cstdint>

// a and b become allies for the full term; the castles of the player's new ally are marked.
void alliance_make(uint8_t a, uint8_t b);
// House p and x are allies no longer; the allied marks of x's castles are cleared.
void alliance_break(uint8_t p, uint8_t x);
// House t borders nothing but itself, the player's house and houses allied to it (a house
// ruling no province counts as hemmed in).
bool alliance_hemmed(uint8_t t);
// The player's negotiation with house t through general g (random draws included).
bool alliance_test(uint8_t t, uint16_t g);
// General t (of house h, 255 for an independent) joins the house `to` in castle `castle`:
// leaves his slot and garrison, takes the first free member slot. False when there is no room.
bool busyo_transfer(uint16_t t, uint8_t h, uint8_t to, uint16_t castle);
// The player's negotiation with house t through general g, carried out: the negotiator's
// loyalty wear, 1 CP and 40 gold, the negotiator ordered, t negotiated, the test; success:
// the prestige roll and the alliance; failure: half the gold comes back. True on success.
bool alliance_negotiate(uint8_t t, uint16_t g);
