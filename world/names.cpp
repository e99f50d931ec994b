#include "world/names.h"

#include "world/records.h"

namespace {

// Copies a fixed field without its leading and trailing blanks.
void trimmed(const char* src, int n, char* out) {
    int a = 0;
    while (a < n && src[a] == ' ') ++a;
    int b = a;
    while (b < n && src[b]) ++b;
    while (b > a && src[b - 1] == ' ') --b;
    int o = 0;
    for (int i = a; i < b; ++i) out[o++] = src[i];
    out[o] = 0;
}

}  // namespace

void name_of_busyo(uint16_t g, char* out) {
    out[0] = 0;
    if (g >= BUSYO_COUNT) return;
    char family[8], given[8];
    trimmed(busyo[g].name, 6, family);
    given_name_of(g, given);
    int o = 0;
    for (const char* p = family; *p;) out[o++] = *p++;
    for (const char* p = given; *p;) out[o++] = *p++;
    out[o] = 0;
}

void given_name_of(uint16_t g, char* out) {
    out[0] = 0;
    if (g >= BUSYO_COUNT) return;
    trimmed(busyo[g].name + 6, 6, out);
}

void name_of_house(uint8_t h, char* out) {
    out[0] = 0;
    if (h >= HOUSE_COUNT || daimyo[h].head >= BUSYO_COUNT) return;
    trimmed(busyo[daimyo[h].head].name, 6, out);
}

void name_of_kuni(uint8_t k, char* out) {
    out[0] = 0;
    if (k >= KUNI_COUNT) return;
    trimmed(kuni[k].name, 8, out);
}

void name_of_siro(uint16_t c, char* out) {
    out[0] = 0;
    if (c >= SIRO_SLOTS) return;
    trimmed(siro[c].name, 8, out);
}
