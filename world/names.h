// Names as the campaign's messages write them (Shift-JIS, padding blanks left out).
#pragma once
#include <cstdint>

// Family and given name run together ("織田信長"); out: 13 bytes.
void name_of_busyo(uint16_t general, char* out);
// The given part alone (name bytes 6..11); out: 7 bytes.
void given_name_of(uint16_t general, char* out);
// The family part of the house head's name; out: 7 bytes. Empty for no house.
void name_of_house(uint8_t house, char* out);
// Province name without its leading blank; out: 9 bytes.
void name_of_kuni(uint8_t province, char* out);
// Castle name; out: 9 bytes.
void name_of_siro(uint16_t castle, char* out);
