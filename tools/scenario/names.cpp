/*
 * Turns the Shift-JIS name fields of province, castle and general records into trimmed UTF-8. A
 * glyph-coded family part can be spelled out only after names_set_family4 has supplied the family4
 * list. A general's name splits at byte six into family and given parts.
 */
#include "tools/scenario/names.h"

#include "platform/backend/bk_text.h"
#include "world/records.h"

#include <cstring>

namespace {

std::vector<Family4> g_family4;

// Shift-JIS bytes (at most n, stopping at NUL) to UTF-8; glyph codes the family4 table
// does not spell become 〓.
std::string utf8_of(const char* s, size_t n) {
    std::string plain;
    size_t len = 0;
    while (len < n && s[len]) ++len;
    // A glyph-coded family part fills six bytes as three 0xEB pairs. On a match, its plain
    // spelling replaces them and the rest of the field converts on its own.
    for (const Family4& f : g_family4) {
        if (len >= 6 && (uint8_t)s[0] == 0xEB && (uint8_t)s[1] == f.codes[0] && (uint8_t)s[3] == f.codes[1] &&
            (uint8_t)s[5] == f.codes[2] && (uint8_t)s[2] == 0xEB && (uint8_t)s[4] == 0xEB) {
            return f.plain + utf8_of(s + 6, len - 6);
        }
    }
    std::string in;
    for (size_t i = 0; i < len; ++i) {
        if ((uint8_t)s[i] == 0xEB && i + 1 < len) {
            in += "\x81\xAC";  // 〓
            ++i;
            continue;
        }
        in += s[i];
        // A byte with the high bit set carries its trail byte along, so a trail byte equal to 0xEB
        // is never read as a glyph marker.
        if (((uint8_t)s[i] & 0x80) && i + 1 < len) in += s[++i];
    }
    char out[256];
    if (bk::cp932_to_utf8(in.c_str(), out, sizeof out) < 0) return "?";
    return out;
}

std::string trim(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

void names_set_family4(const std::vector<Family4>& family4) { g_family4 = family4; }
const std::vector<Family4>& scenario_family4_names() { return g_family4; }

std::string kuni_name_utf8(int k) { return trim(utf8_of(kuni[k].name, sizeof kuni[k].name)); }
std::string siro_name_utf8(int c) { return trim(utf8_of(siro[c].name, sizeof siro[c].name)); }
std::string busyo_family_utf8(int g) { return trim(utf8_of(busyo[g].name, 6)); }
std::string busyo_name_utf8(int g) {
    return busyo_family_utf8(g) + trim(utf8_of(busyo[g].name + 6, sizeof busyo[g].name - 6));
}
