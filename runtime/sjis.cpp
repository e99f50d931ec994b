#include "runtime/sjis.h"

#include "platform/backend/bk_text.h"
#include "runtime/language.h"

#include <cstdint>
#include <cstring>

namespace {

// Every distinct literal of the game fits in these fixed tables, one per language, so a text
// handed out before a switch of language stays valid; the arena is filled once per literal
// and language and never freed.
constexpr int kSlots = 8192;
constexpr size_t kArena = 1u << 20;
const char* g_keys[LANG_COUNT][kSlots];
const char* g_values[LANG_COUNT][kSlots];
char g_arena[kArena];
size_t g_used;

const char* sj_in(int lang, const char* utf8) {
    if (!utf8) return "";
    const char** keys = g_keys[lang];
    const char** values = g_values[lang];
    uintptr_t h = (reinterpret_cast<uintptr_t>(utf8) >> 3) * 2654435761u;
    for (int probe = 0; probe < kSlots; ++probe) {
        int i = (int)((h + (uintptr_t)probe) % kSlots);
        if (keys[i] == utf8) return values[i];
        if (!keys[i]) {
            const char* translated = lang == LANG_JA ? nullptr : language_lookup(utf8);
            const char* text = translated ? translated : utf8;
            size_t room = kArena - g_used;
            size_t need = std::strlen(text) * 2 + 1;
            if (need > room) return "";
            long n = bk::utf8_to_cp932(text, g_arena + g_used, need);
            if (n < 0) return "";
            keys[i] = utf8;
            values[i] = g_arena + g_used;
            g_used += (size_t)n + 1;
            return values[i];
        }
    }
    return "";
}

}  // namespace

const char* sj(const char* utf8) { return sj_in(language_current(), utf8); }

const char* sj_japanese(const char* utf8) { return sj_in(LANG_JA, utf8); }
