// Romanized names: every name part of the tables (province, castle, family, given name, and
// the name lists' characters) carries its Latin spelling, checked here and gathered into
// names_en.txt, the table the game reads to show names in English. The game looks a name up
// by its own Shift-JIS bytes, part by part, so one Japanese part has one spelling everywhere.
#pragma once
#include <string>
#include <vector>

// The kinds of name part; the letter is the first field of a names_en.txt line.
enum RomanKind : char {
    ROMAN_CASTLE = 'C',
    ROMAN_FAMILY = 'F',
    ROMAN_GIVEN = 'G',
    ROMAN_PROVINCE = 'P',
    ROMAN_CHARACTER = 'c',   // a given-name character of the name lists: checked, not written
};

// The longest spellings the messages have room for; the screens' narrower fields shorten a
// name one way (world/names: "Minami-Shinano" shows "M.Shinano" where eight characters fit).
constexpr size_t ROMAN_PROVINCE_MAX = 14;
constexpr size_t ROMAN_CASTLE_MAX = 12;
constexpr size_t ROMAN_FAMILY_MAX = 11;
constexpr size_t ROMAN_GIVEN_MAX = 11;

// Forgets every name part recorded so far.
void roman_reset();

// The key of a name field: its Shift-JIS bytes up to the first NUL (at most n), without the
// padding blanks (ASCII space, full-width blank 0x81 0x40) at either end.
std::string roman_key(const char* field, size_t n);

// Records the spelling `roman` of one name part. `where` names the row ("generals.tsv:12"),
// `text` is the part as the table spells it (UTF-8), `column` the spelling's column. A spelling
// that is missing, holds anything but ASCII letters, space, hyphen and apostrophe, does not
// begin with a capital letter or is longer than `max`, or a part spelled otherwise elsewhere,
// appends a message to *errors.
void roman_add(RomanKind kind, const std::string& key, const std::string& text, const std::string& roman,
               const std::string& where, const char* column, size_t max, std::vector<std::string>* errors);

// names_en.txt: one line KIND TAB KEY TAB ROMAN LF per distinct part, sorted by kind and key
// bytes; no header.
std::string roman_names_file();
