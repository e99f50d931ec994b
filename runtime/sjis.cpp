#include "runtime/sjis.h"

#include "platform/backend/bk_text.h"

#include <cstdint>
#include <cstring>

namespace {

// Every distinct literal of the game fits in these fixed tables; the arena is
// filled once per literal and never freed.
constexpr int kSlots = 8192;
constexpr size_t kArena = 1u << 20;
const char* g_keys[kSlots];
const char* g_values[kSlots];
char g_arena[kArena];
size_t g_used;

}  // namespace

const char* sj(const char* utf8) {
    if (!utf8) return "";
    uintptr_t h = (reinterpret_cast<uintptr_t>(utf8) >> 3) * 2654435761u;
    for (int probe = 0; probe < kSlots; ++probe) {
        int i = (int)((h + (uintptr_t)probe) % kSlots);
        if (g_keys[i] == utf8) return g_values[i];
        if (!g_keys[i]) {
            size_t room = kArena - g_used;
            size_t need = std::strlen(utf8) * 2 + 1;
            if (need > room) return "";
            long n = bk::utf8_to_cp932(utf8, g_arena + g_used, need);
            if (n < 0) return "";
            g_keys[i] = utf8;
            g_values[i] = g_arena + g_used;
            g_used += (size_t)n + 1;
            return g_values[i];
        }
    }
    return "";
}
