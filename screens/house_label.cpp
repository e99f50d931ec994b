#include "screens/house_label.h"

#include "runtime/sjis.h"
#include "screens/panels.h"
#include "world/records.h"
#include "runtime/language.h"
#include "world/names.h"

#include <cstdio>
#include <cstring>

namespace {

// The coded family names by the second bytes of their three characters, with the
// spelling they stand for (the glyph set's own four-kanji names).
struct Coded {
    unsigned char second[3];
    const char* plain;
};
const Coded kCoded[4] = {
    {{0xAE, 0xAF, 0xB0}, "長宗我部"},
    {{0xB1, 0xAF, 0xB0}, "香宗我部"},
    {{0xB2, 0xB3, 0xB4}, "勅使河原"},
    {{0xB7, 0xB8, 0xB9}, "小比類巻"},
};

}  // namespace

void family_label(const char* fam, char* out, size_t size) {
    // A romanized family name is shown whole.
    if (language_current() != LANG_JA) {
        std::snprintf(out, size, "%s", fam);
        return;
    }
    const unsigned char* u = reinterpret_cast<const unsigned char*>(fam);
    for (const Coded& c : kCoded) {
        bool same = true;
        for (int i = 0; i < 3; ++i) same &= u[2 * i] == 0xEB && u[2 * i + 1] == c.second[i];
        if (same) {
            std::snprintf(out, size, "%s", sj(c.plain));
            return;
        }
    }
    char stored[8];
    int n = 0;
    for (; n < 6 && fam[n]; ++n) stored[n] = fam[n];
    stored[n] = 0;
    std::snprintf(out, size, "  %s", stored);
}

void house_choice_label(uint8_t h, char* out, size_t size) {
    if (h >= HOUSE_COUNT) {
        out[0] = 0;
        return;
    }
    char fam[NAME_SHOWN], label[NAME_SHOWN + 8];
    busyo_family_name(daimyo[h].head, fam);
    family_label(fam, label, sizeof label);
    std::snprintf(out, size, sj("%s家 %3d万石"), label, daimyo[h].koku / 10);
}
