#include "world/names.h"

#include "runtime/files.h"
#include "runtime/language.h"
#include "world/records.h"
#include "runtime/sjis.h"

#include <cstdio>
#include <cstring>

namespace {

// Copies a fixed field without its leading and trailing blanks; `wide` takes full-width
// blanks off as well (the keys of the romanized table are written so).
void trimmed(const char* src, int n, char* out, bool wide = false) {
    int a = 0, b = 0;
    while (b < n && src[b]) ++b;
    for (;;) {
        if (a < b && src[a] == ' ') ++a;
        else if (wide && a + 1 < b && (unsigned char)src[a] == 0x81 && (unsigned char)src[a + 1] == 0x40) a += 2;
        else break;
    }
    for (;;) {
        if (b > a && src[b - 1] == ' ') --b;
        else if (wide && b - 2 >= a && (unsigned char)src[b - 2] == 0x81 && (unsigned char)src[b - 1] == 0x40) b -= 2;
        else break;
    }
    int o = 0;
    for (int i = a; i < b; ++i) out[o++] = src[i];
    out[o] = 0;
}

// The romanized names, read whole once the game first shows a name in English.
constexpr int kEntries = 8192;
constexpr long kFileMax = 256 * 1024;
char g_file[kFileMax + 1];
struct Entry {
    char kind;
    const char* key;
    const char* roman;
};
Entry g_table[kEntries];
bool g_tried;

uint32_t hash_of(char kind, const char* key) {
    uint32_t h = 2166136261u ^ (unsigned char)kind;
    for (; *key; ++key) h = (h ^ (unsigned char)*key) * 16777619u;
    return h;
}

// Lines "KIND<TAB>KEY<TAB>ROMAN"; a malformed line is skipped.
void table_load() {
    g_tried = true;
    long n = file_read_some("names_en.txt", g_file, kFileMax);
    if (n <= 0 || n >= kFileMax) {
        std::fprintf(stderr, "kivra_vlt: names_en.txt is missing or too large; names stay in Japanese\n");
        return;
    }
    g_file[n] = 0;
    for (char* line = g_file; *line;) {
        char* end = std::strchr(line, '\n');
        if (end) *end = 0;
        char* t1 = std::strchr(line, '\t');
        char* t2 = t1 ? std::strchr(t1 + 1, '\t') : nullptr;
        if (t1 == line + 1 && t2 && t2 > t1 + 1 && t2[1]) {
            *t1 = *t2 = 0;
            uint32_t h = hash_of(line[0], t1 + 1);
            for (int probe = 0; probe < kEntries; ++probe) {
                Entry& e = g_table[(h + (uint32_t)probe) % kEntries];
                if (!e.key) {
                    e = Entry{line[0], t1 + 1, t2 + 1};
                    break;
                }
                if (e.kind == line[0] && !std::strcmp(e.key, t1 + 1)) break;
            }
        }
        if (!end) break;
        line = end + 1;
    }
}

const char* roman_of(char kind, const char* key) {
    if (!key[0]) return nullptr;
    if (!g_tried) table_load();
    uint32_t h = hash_of(kind, key);
    for (int probe = 0; probe < kEntries; ++probe) {
        const Entry& e = g_table[(h + (uint32_t)probe) % kEntries];
        if (!e.key) return nullptr;
        if (e.kind == kind && !std::strcmp(e.key, key)) return e.roman;
    }
    return nullptr;
}

// One part in the language shown: its romanization, or the Japanese as it stands.
void part_shown(char kind, const char* field, int width, char* out) {
    char jp[16], key[16];
    trimmed(field, width < 15 ? width : 15, jp);
    const char* r = nullptr;
    if (language_current() != LANG_JA) {
        trimmed(field, width < 15 ? width : 15, key, true);
        r = roman_of(kind, key);
    }
    std::snprintf(out, NAME_SHOWN, "%s", r ? r : jp);
}

}  // namespace

void name_field_shown(char kind, const char* field, int width, char* out) {
    out[0] = 0;
    if (kind != 'N') return part_shown(kind, field, width, out);
    // A name the game gives a record whole (the religious band's) is a text of the catalogs.
    if (language_current() != LANG_JA) {
        char whole[16];
        int n = 0;
        for (; n < width && n < 15 && field[n]; ++n) whole[n] = field[n];
        whole[n] = 0;
        char shown[NAME_SHOWN];
        if (language_lookup_cp932(whole, shown, sizeof shown)) {
            trimmed(shown, NAME_SHOWN - 1, out);
            return;
        }
    }
    char family[NAME_SHOWN], given[NAME_SHOWN];
    part_shown('F', field, 6, family);
    part_shown('G', field + 6, width - 6, given);
    // Japanese runs the parts together; English puts a blank between them.
    const char* gap = language_current() == LANG_JA || !family[0] || !given[0] ? "" : " ";
    char whole[2 * NAME_SHOWN + 2];
    std::snprintf(whole, sizeof whole, "%s%s%s", family, gap, given);
    trimmed(whole, NAME_SHOWN - 1, out);
}

namespace {

// The Japanese of the records' name tables, for the catalogs (the records hold the same
// texts as Shift-JIS bytes, which stay what Japanese shows).
const char* const kSeasons[4] = {N_("春"), N_("夏"), N_("秋"), N_("冬")};
const char* const kPhases[5] = {N_("更新"), N_("軍備"), N_("政略"), N_("作戦"), N_("合戦")};
const char* const kLevels[5] = {N_("  豪族"), N_("  豪族"), N_(" 小大名"), N_("戦国大名"), N_("戦国大名")};
const char* const kRegions[REGION_COUNT] = {N_("東北"), N_("関東"), N_("東海"), N_("甲信"), N_("北陸"),
                                            N_("近畿"), N_("山陰"), N_("山陽"), N_("四国"), N_("九州")};
const char* const kTitles[10] = {N_("鎮守府将軍"), N_("右大将"), N_("左大将"), N_("参議"), N_("中納言"),
                                 N_("大納言"), N_("内大臣"), N_("右大臣"), N_("左大臣"), N_("関白")};

const char* table_shown(const char* stored, const char* const* japanese, unsigned i, unsigned n) {
    if (i >= n) return "";
    return language_current() == LANG_JA ? stored : sj(japanese[i]);
}

}  // namespace

const char* season_name_shown(unsigned s) { return table_shown(s < 4 ? season_names[s] : "", kSeasons, s, 4); }
const char* phase_name_shown(unsigned p) { return table_shown(p < 5 ? phase_names[p] : "", kPhases, p, 5); }
const char* level_name_shown(unsigned l) { return table_shown(l < 5 ? level_names[l] : "", kLevels, l, 5); }
const char* region_name_shown(unsigned r) {
    return table_shown(r < REGION_COUNT ? region_names[r] : "", kRegions, r, REGION_COUNT);
}
const char* court_title_shown(unsigned i) { return table_shown(i < 10 ? court_titles[i] : "", kTitles, i, 10); }
const char* mixed_ruler_shown() {
    return language_current() == LANG_JA ? mixed_ruler_name : sj(N_("勢力混在"));
}

// A romanized name cut to the room its Japanese field has on the screens (one half-width
// character a byte), the same way everywhere: a general keeps his given name and is known
// by his family's initial ("K. Moriaki"), a province keeps its old name and the initial of
// its part ("M.Mutsu"), anything else loses its end.
void name_fit(char kind, char* name, int width) {
    if (language_current() == LANG_JA || width <= 0 || (int)std::strlen(name) <= width) return;
    char tmp[NAME_SHOWN];
    const char* cut = kind == 'N' ? std::strchr(name, ' ') : kind == 'P' ? std::strchr(name, '-') : nullptr;
    if (cut && cut > name) {
        const char* rest = cut + 1;
        if (kind == 'N' && (int)std::strlen(rest) + 3 <= width) {
            std::snprintf(tmp, sizeof tmp, "%c. %s", name[0], rest);
        } else {
            std::snprintf(tmp, sizeof tmp, "%c.%s", name[0], rest);
        }
        std::snprintf(name, NAME_SHOWN, "%s", tmp);
    }
    if ((int)std::strlen(name) > width) name[width] = 0;
}

void name_field_copy(char kind, const char* field, int width, char* out) {
    if (language_current() != LANG_JA) {
        name_field_shown(kind, field, width, out);
        // Houses and castles are left whole: most formats that show one give it room, and
        // the tight ones cut it themselves (name_fit).
        if (kind != 'F' && kind != 'C') name_fit(kind, out, width);
        return;
    }
    int i = 0;
    for (; i < width && i < NAME_SHOWN - 1 && field[i]; ++i) out[i] = field[i];
    out[i] = 0;
}

void name_of_busyo(uint16_t g, char* out) {
    out[0] = 0;
    if (g >= BUSYO_COUNT) return;
    name_field_shown('N', busyo[g].name, 12, out);
}

void given_name_of(uint16_t g, char* out) {
    out[0] = 0;
    if (g >= BUSYO_COUNT) return;
    part_shown('G', busyo[g].name + 6, 6, out);
}

void name_of_house(uint8_t h, char* out) {
    out[0] = 0;
    if (h >= HOUSE_COUNT || daimyo[h].head >= BUSYO_COUNT) return;
    part_shown('F', busyo[daimyo[h].head].name, 6, out);
}

void name_of_kuni(uint8_t k, char* out) {
    out[0] = 0;
    if (k >= KUNI_COUNT) return;
    part_shown('P', kuni[k].name, 8, out);
}

void name_of_siro(uint16_t c, char* out) {
    out[0] = 0;
    if (c >= SIRO_SLOTS) return;
    part_shown('C', siro[c].name, 8, out);
}
