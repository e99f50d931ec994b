// A translation catalog written by a test, as msgfmt writes one.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A .mo file as msgfmt writes it, little-endian, from pairs in byte order.
inline std::string mo_of(const std::vector<std::pair<std::string, std::string>>& pairs) {
    uint32_t n = (uint32_t)pairs.size();
    std::string head(28, '\0'), table(16 * n, '\0'), strings;
    auto put = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = (char)(v >> (8 * i));
    };
    put(head, 0, 0x950412de);
    put(head, 8, n);
    put(head, 12, 28);
    put(head, 16, 28 + 8 * n);
    uint32_t base = 28 + 16 * n;
    for (uint32_t i = 0; i < n; ++i) {
        for (int t = 0; t < 2; ++t) {
            const std::string& s = t ? pairs[i].second : pairs[i].first;
            put(table, 8 * (t * n + i), (uint32_t)s.size());
            put(table, 8 * (t * n + i) + 4, base + (uint32_t)strings.size());
            strings += s;
            strings += '\0';
        }
    }
    return head + table + strings;
}
