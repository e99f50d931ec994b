#include "runtime/language.h"

#include "platform/backend/bk_text.h"
#include "runtime/files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

Language g_lang = LANG_JA;

// One catalog per language, read whole into a fixed buffer (the English one is about a
// tenth of it).
constexpr long kCatalogMax = 1L << 20;
struct Catalog {
    bool tried;
    bool ok;
    uint32_t count;
    uint32_t originals;      // offset of the table of (length, offset) of the originals
    uint32_t translations;   // the same for the translations
    long size;
    char bytes[kCatalogMax];
};
Catalog g_catalogs[LANG_COUNT];

const char* const kCodes[LANG_COUNT] = {"ja", "en"};
const char* const kCatalogPaths[LANG_COUNT] = {"", "locale\\en\\LC_MESSAGES\\kivra_vlt.mo"};

uint32_t u32(const Catalog& c, uint32_t at) {
    const unsigned char* p = (const unsigned char*)c.bytes + at;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// A string of a table: inside the file and ending in its NUL.
bool entry_sound(const Catalog& c, uint32_t table, uint32_t i) {
    uint64_t at = (uint64_t)table + 8u * (uint64_t)i;
    if (at + 8 > (uint64_t)c.size) return false;
    uint64_t len = u32(c, (uint32_t)at), off = u32(c, (uint32_t)at + 4);
    return off + len < (uint64_t)c.size && c.bytes[off + len] == 0;
}

const char* entry(const Catalog& c, uint32_t table, uint32_t i) {
    return c.bytes + u32(c, table + 8u * i + 4);
}

// Little-endian .mo files only (msgfmt writes the machine's order; ours are built here).
bool catalog_read(Catalog& c, const char* path) {
    c.size = file_read_some(path, c.bytes, sizeof c.bytes);
    if (c.size < 28 || c.size >= kCatalogMax) return false;
    if (u32(c, 0) != 0x950412deu || u32(c, 4) != 0) return false;
    c.count = u32(c, 8);
    c.originals = u32(c, 12);
    c.translations = u32(c, 16);
    if (c.count > (uint32_t)(c.size / 16)) return false;
    for (uint32_t i = 0; i < c.count; ++i)
        if (!entry_sound(c, c.originals, i) || !entry_sound(c, c.translations, i)) return false;
    // The lookup halves the table: the originals must be in byte order, as msgfmt writes them.
    for (uint32_t i = 1; i < c.count; ++i)
        if (std::strcmp(entry(c, c.originals, i - 1), entry(c, c.originals, i)) >= 0) return false;
    return true;
}

// A language part of a locale name ("en_GB.UTF-8", "ja", "C").
bool code_of(const char* s, size_t n, Language* out) {
    for (int l = 0; l < LANG_COUNT; ++l) {
        size_t k = std::strlen(kCodes[l]);
        if (n >= k && std::strncmp(s, kCodes[l], k) == 0 && (n == k || s[k] == '_' || s[k] == '.' || s[k] == '@')) {
            *out = (Language)l;
            return true;
        }
    }
    return false;
}

// The untranslated texts seen, by a hash of their bytes, so each is told once.
constexpr int kSeen = 4096;
uint32_t g_seen[kSeen];
int g_untranslated;

uint32_t hash_of(const char* s) {
    uint32_t h = 2166136261u;
    for (; *s; ++s) h = (h ^ (unsigned char)*s) * 16777619u;
    return h ? h : 1;
}

}  // namespace

Language language_current() { return g_lang; }

bool language_set(Language lang) {
    if (lang < 0 || lang >= LANG_COUNT) return false;
    if (lang != LANG_JA) {
        Catalog& c = g_catalogs[lang];
        if (!c.tried) {
            c.tried = true;
            c.ok = catalog_read(c, kCatalogPaths[lang]);
            if (!c.ok)
                std::fprintf(stderr, "kivra_vlt: the %s catalog (%s) is missing or damaged; the game stays in Japanese\n",
                             kCodes[lang], program_path(kCatalogPaths[lang]));
        }
        if (!c.ok) return false;
    }
    g_lang = lang;
    return true;
}

bool language_parse(const char* code, Language* out) {
    return code && code_of(code, std::strlen(code), out);
}

const char* language_code(Language lang) { return lang >= 0 && lang < LANG_COUNT ? kCodes[lang] : "ja"; }

Language language_from_environment() {
    Language l;
    // LANGUAGE is a priority list ("en_GB:en"). gettext ignores it under the C locale, and so do
    // we where a variable says C or POSIX; with no locale set at all, `LANGUAGE=en kivra_vlt` is
    // a plain request for English, and the game (which reads no locale of the C library) takes it.
    const char* locale = nullptr;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    bool plain = locale && (std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0);
    const char* list = std::getenv("LANGUAGE");
    if (list && *list && !plain) {
        for (const char* p = list; *p;) {
            const char* end = std::strchr(p, ':');
            size_t n = end ? (size_t)(end - p) : std::strlen(p);
            if (code_of(p, n, &l)) return l;
            p += n + (end ? 1 : 0);
        }
    }
    if (locale && code_of(locale, std::strlen(locale), &l)) return l;
    return LANG_JA;
}

const char* language_lookup(const char* utf8) {
    if (g_lang == LANG_JA || !utf8) return nullptr;
    const Catalog& c = g_catalogs[g_lang];
    uint32_t lo = 0, hi = c.count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        int d = std::strcmp(utf8, entry(c, c.originals, mid));
        if (d == 0) {
            const char* t = entry(c, c.translations, mid);
            return *t ? t : nullptr;
        }
        if (d < 0) hi = mid;
        else lo = mid + 1;
    }
    return nullptr;
}

const char* language_lookup_cp932(const char* cp932, char* out, int size) {
    if (g_lang == LANG_JA || !cp932 || size <= 0) return nullptr;
    char utf8[256];
    if (bk::cp932_to_utf8(cp932, utf8, sizeof utf8) < 0) return nullptr;
    const char* t = language_lookup(utf8);
    if (!t || bk::utf8_to_cp932(t, out, (size_t)size) < 0) return nullptr;
    return out;
}

bool text_is_japanese(const char* cp932) {
    for (const unsigned char* p = (const unsigned char*)cp932; p && *p;) {
        unsigned a = *p;
        bool lead = (a >= 0x81 && a <= 0x9F) || (a >= 0xE0 && a <= 0xFC);
        if (!lead || !p[1]) {
            // Half-width katakana (0xA1..0xDF) is writing too.
            if (a >= 0xA1 && a <= 0xDF) return true;
            ++p;
            continue;
        }
        unsigned b = p[1];
        if (a == 0x81) {
            // 、。・「」『』【】〇 and the full-width blank are Japanese punctuation;
            // the rest of the row (arrows, shapes, ×) are marks.
            if (b == 0x40 || b == 0x41 || b == 0x42 || b == 0x45 || (b >= 0x75 && b <= 0x7A) || b == 0x5A)
                return true;
        } else if (a == 0x82 || a == 0x83 || (a >= 0x88 && a <= 0x9F) || (a >= 0xE0 && a <= 0xEA) ||
                   (a >= 0xED && a <= 0xEE) || (a >= 0xFA && a <= 0xFC)) {
            return true;
        }
        p += 2;
    }
    return false;
}

void language_text_check(const char* cp932) {
    if (g_lang == LANG_JA || !text_is_japanese(cp932)) return;
    uint32_t h = hash_of(cp932);
    for (int probe = 0; probe < kSeen; ++probe) {
        uint32_t& slot = g_seen[(h + (uint32_t)probe) % kSeen];
        if (slot == h) return;
        if (slot == 0) {
            slot = h;
            break;
        }
    }
    ++g_untranslated;
    char utf8[1024];
    bk::cp932_to_utf8(cp932, utf8, sizeof utf8);
    std::fprintf(stderr, "untranslated: %s\n", utf8);
}

int language_untranslated_count() { return g_untranslated; }
