// Names as the campaign's messages write them (Shift-JIS, padding blanks left out), in the
// language shown: in Japanese as the records hold them, in English romanized from the table
// the scenario compiler writes (names_en.txt), looked up by the Japanese text of each part,
// so a name the game composes at run time (a given name taken over) reads romanized too.
// A part the table lacks stays Japanese (and the text watch reports it).
#pragma once
#include <cstdint>

// Room for any shown name: a romanized family and given name with the blank between.
constexpr int NAME_SHOWN = 26;

// The records' fixed name tables in the language shown ("" out of range).
const char* season_name_shown(unsigned season);
const char* phase_name_shown(unsigned phase);
const char* level_name_shown(unsigned level);
const char* region_name_shown(unsigned region);
const char* court_title_shown(unsigned index);   // 0..9: prestige 10..19
const char* mixed_ruler_shown();

// Every `out` below holds NAME_SHOWN bytes.
// Family and given name run together ("織田信長"; "Oda Nobunaga").
void name_of_busyo(uint16_t general, char* out);
// The given part alone (name bytes 6..11).
void given_name_of(uint16_t general, char* out);
// The family part of the house head's name. Empty for no house.
void name_of_house(uint8_t house, char* out);
// Province name without its leading blank.
void name_of_kuni(uint8_t province, char* out);
// Castle name.
void name_of_siro(uint16_t castle, char* out);
// A name field of a record (family and given "name" of a general, width 12; a family part,
// width 6; a given part, width 6; a province or castle name, width 8) as shown. kind: 'N'
// a general's whole name, 'F' family, 'G' given, 'P' province, 'C' castle.
void name_field_shown(char kind, const char* field, int width, char* out);
// The same field as the screens print it: in Japanese its first `width` bytes as stored,
// blanks and all (they line the names up); in another language the shown name.
void name_field_copy(char kind, const char* field, int width, char* out);
// Outside Japanese, a shown name longer than `width` characters is shortened the one way the
// screens shorten names ("Kunohe Masazane" → "K. Masazane", "Minami-Mutsu" → "M.Mutsu");
// Japanese is left as it is.
void name_fit(char kind, char* name, int width);
