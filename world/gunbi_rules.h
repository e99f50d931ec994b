// The arithmetic of raising stipends, recruiting soldiers and buying muskets: what a
// command may still give and what it changes, free of any drawing.
#pragma once
#include <cstdint>

// Stipend raise a general of this loyalty is given: (loyalty + 1) / 2.
unsigned pay_raise(uint8_t loyalty);
// The raise: 1 CP, stipend up by the raise (never past 255), loyalty up by 1..3 (to 16).
void pay_apply(uint8_t house, uint16_t general);

// Soldiers the house may still hire this season: its limit less its soldiers, at most
// 12600 less its soldiers; 0 when it already holds as many as it may.
unsigned recruit_room(uint8_t house);
// Applicants a province offers when first asked this season: applicant_base × control / 100.
uint8_t applicants_roll(uint8_t province);
// Opens recruiting in the province: applicants rolled, 1 CP.
void recruit_open(uint8_t house, uint8_t province);

// The amount offered to one general and why it was cut.
struct Clip {
    unsigned amount;
    bool by_general;   // the general's room (50 soldiers, or soldiers without muskets)
    bool by_gold;      // the house's gold
};
// Soldiers offered to the general: min(applicants, room), cut to his room below 50, then to
// the gold; a cut by gold lowers the province's applicants to the gold.
Clip recruit_clip(uint8_t house, uint8_t province, uint16_t general, unsigned room);
// n soldiers hired: to the general and the house, from the province's applicants, 1 gold
// each; sentiment down by 3n × sentiment / koku (not below 1), koku down by n.
void recruit_apply(uint8_t house, uint8_t province, uint16_t general, unsigned n);

// Gold per musket: 2 × musket_rate.
unsigned musket_price(uint8_t house);
// Opens the season's purchases: musket_rate CP, muskets_left = musket_supply.
void muskets_open(uint8_t house);
// Muskets offered to the general: muskets_left, cut to his soldiers without muskets, then to
// what the gold buys; a cut by gold lowers muskets_left to the same.
Clip muskets_clip(uint8_t house, uint16_t general);
// n muskets bought for the general.
void muskets_apply(uint8_t house, uint16_t general, unsigned n);
