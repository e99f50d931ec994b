/*
 * Collects the romanized spelling of each name part and writes them out as names_en.txt. roman_add
 * checks a spelling and records the first one given for a (kind, key) pair, together with the row
 * that gave it. A later row with another spelling is an error; the same spelling is accepted
 * silently. roman_reset empties the record, and roman_names_file writes it in map order without
 * the name-list characters.
 */
#include "tools/scenario/roman.h"

#include <map>
#include <utility>

namespace {

struct Spelling {
    std::string roman;
    // The row that first gave the spelling, quoted when a later row disagrees.
    std::string where;
};

// Ordered by kind letter, then by the key's bytes (std::string compares them as unsigned).
std::map<std::pair<char, std::string>, Spelling> g_parts;

const char* kind_word(RomanKind kind) {
    switch (kind) {
    case ROMAN_PROVINCE: return "province";
    case ROMAN_CASTLE: return "castle";
    case ROMAN_FAMILY: return "family";
    case ROMAN_GIVEN: return "given name";
    case ROMAN_CHARACTER: return "name character";
    }
    return "name";
}

// The broken rule of a spelling, or "".
std::string spelling_rule(const std::string& roman, size_t max) {
    // Rules are tried in order and only the first broken one is reported. Only ASCII passes this
    // loop, so size() below counts characters.
    for (char ch : roman) {
        unsigned char c = (unsigned char)ch;
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && c != ' ' && c != '-' && c != '\'')
            return "may hold only ASCII letters, space, hyphen and apostrophe";
    }
    // roman is never empty here, because roman_add returns before calling with an empty spelling.
    if (roman[0] < 'A' || roman[0] > 'Z') return "must begin with a capital letter";
    if (roman.size() > max)
        return "is " + std::to_string(roman.size()) + " characters, at most " + std::to_string(max);
    return "";
}

}  // namespace

void roman_reset() { g_parts.clear(); }

std::string roman_key(const char* field, size_t n) {
    size_t len = 0;
    while (len < n && field[len]) ++len;
    // Whole characters, so that a trail byte 0x40 is never taken for half a blank.
    std::vector<std::pair<size_t, size_t>> chars;
    for (size_t i = 0; i < len;) {
        // A byte with the high bit set opens a two-byte character unless it is the field's last
        // byte, which then stands alone.
        size_t w = ((unsigned char)field[i] & 0x80) && i + 1 < len ? 2 : 1;
        chars.push_back({i, w});
        i += w;
    }
    auto blank = [&](const std::pair<size_t, size_t>& c) {
        return (c.second == 1 && field[c.first] == ' ') ||
               (c.second == 2 && (unsigned char)field[c.first] == 0x81 && field[c.first + 1] == 0x40);
    };
    size_t a = 0, b = chars.size();
    while (a < b && blank(chars[a])) ++a;
    while (b > a && blank(chars[b - 1])) --b;
    // An empty or all-blank field gives the empty key.
    if (a == b) return "";
    // The key runs from the first byte of the first non-blank character to the last byte of the
    // last one.
    return std::string(field + chars[a].first, chars[b - 1].first + chars[b - 1].second - chars[a].first);
}

void roman_add(RomanKind kind, const std::string& key, const std::string& text, const std::string& roman,
               const std::string& where, const char* column, size_t max, std::vector<std::string>* errors) {
    // A lone hyphen counts as no spelling at all.
    if (roman.empty() || roman == "-") {
        errors->push_back(where + ": " + kind_word(kind) + " " + text + " has no " + column);
        return;
    }
    std::string rule = spelling_rule(roman, max);
    if (!rule.empty()) {
        errors->push_back(where + ": " + column + " '" + roman + "' " + rule);
        return;
    }
    // insert keeps an existing entry, so the first row's spelling and place stay the reference for
    // every later row.
    auto [it, fresh] = g_parts.insert({{(char)kind, key}, Spelling{roman, where}});
    if (!fresh && it->second.roman != roman)
        errors->push_back(where + ": " + kind_word(kind) + " " + text + " is spelled '" + roman + "' here but '" +
                          it->second.roman + "' at " + it->second.where + ": one spelling for one name");
}

std::string roman_names_file() {
    std::string out;
    for (const auto& [part, spelling] : g_parts) {
        if (part.first == ROMAN_CHARACTER) continue;
        out += part.first;
        out += '\t' + part.second + '\t' + spelling.roman + '\n';
    }
    return out;
}
