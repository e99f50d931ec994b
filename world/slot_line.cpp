/*
 * Formats one Shift-JIS row of the save-slot list from a system.bin image, which is read from a
 * slot, built from the live game, or replaced by the empty marker. slot_line and slot_has_game
 * both read through slot_image, which finds the directory with world_slot_source. They then pass
 * the bytes to slot_line_from_image or to the emptiness test. slot_line_current builds an image
 * with system_image_build, so the live row and a saved row are formatted by the same code.
 */
#include "world/slot_line.h"

#include "runtime/files.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "world/bookkeeping.h"
#include "world/records.h"
#include "world/save.h"
#include "world/system_image.h"
#include "world/names.h"
#include "runtime/language.h"

#include <cstdio>
#include <cstring>

namespace {

// Little-endian 16-bit read, matching how system_image.cpp writes the fields.
unsigned get16(const uint8_t* p) { return p[0] | (unsigned)p[1] << 8; }

// Copies up to n bytes, stopping at a NUL.
size_t copy_part(char* out, const uint8_t* src, size_t n) {
    size_t i = 0;
    while (i < n && src[i]) {
        out[i] = (char)src[i];
        ++i;
    }
    return i;
}

}  // namespace

void slot_line_empty(int slot, char* row, size_t size) {
    std::snprintf(row, size, sj(" %2u  ------ －－ －－－－ －－－－－－－－－－－－ －－－－ -----------"),
                  (unsigned)slot);
}

bool slot_line_from_image(int slot, const uint8_t* img, long n, char* row, size_t size) {
    if (!img || !row || size == 0) return false;
    if (system_image_is_empty(img, n)) {
        slot_line_empty(slot, row, size);
        return true;
    }
    // The row needs everything up to the season and phase bytes.
    if (n < (long)(SYS_STATE + 2)) return false;
    char house[32];
    if (language_current() == LANG_JA) {
        // The Japanese name is drawn as the first six bytes, the house suffix, then the next six
        // bytes, each half cut short at a NUL.
        size_t len = copy_part(house, img + SYS_NAME, 6);
        const char* ie = sj("家 ");
        std::memcpy(house + len, ie, std::strlen(ie));
        len += std::strlen(ie);
        len += copy_part(house + len, img + SYS_NAME + 6, 6);
        house[len] = 0;
    } else {
        // Other languages hand the whole 12-byte name field to name_field_shown.
        char field[12];
        std::memcpy(field, img + SYS_NAME, sizeof field);
        name_field_shown('N', field, 12, house);
    }
    unsigned season = img[SYS_STATE], phase = img[SYS_STATE + 1], level = img[SYS_LEVEL];
    // Date and time hold two values each, high byte first, so a date of 0x0C1F prints as 12/31.
    unsigned date = get16(img + SYS_DATE), time = get16(img + SYS_TIME);
    std::snprintf(row, size, sj(" %2u   %4u   %2s    %4s   %-15s %4u万石 %-8s %02u/%02u %02u:%02u"),
                  (unsigned)slot, get16(img + SYS_YEAR), season_name_shown(season),
                  phase_name_shown(phase), house, get16(img + SYS_KOKU) / 10,
                  level_name_shown(level), date >> 8, date & 0xFF, time >> 8, time & 0xFF);
    return true;
}

namespace {

// Reads the slot's system.bin; the byte count, or -1.
long slot_image(int slot, uint8_t (&img)[SYSTEM_BIN_SIZE]) {
    // Read from where a load would read: never system.bin of one save over another's tables.
    const char* dir = world_slot_source(slot_dir(slot));
    if (!dir) return -1;
    char name[64];
    std::snprintf(name, sizeof name, "%s\\system.bin", dir);
    return file_read_some(name, img, sizeof img);
}

}  // namespace

bool slot_line(int slot, char* row, size_t size) {
    uint8_t img[SYSTEM_BIN_SIZE];
    // A negative count means the file could not be read; the row is then left untouched.
    long n = slot_image(slot, img);
    return n >= 0 && slot_line_from_image(slot, img, n, row, size);
}

bool slot_has_game(int slot) {
    uint8_t img[SYSTEM_BIN_SIZE];
    long n = slot_image(slot, img);
    // Only a file of exactly full size counts, so a short file that slot_line can still draw is
    // not a game here.
    return n == (long)SYSTEM_BIN_SIZE && !system_image_is_empty(img, n);
}

void slot_line_current(int slot, char* row, size_t size) {
    uint8_t img[SYSTEM_BIN_SIZE];
    system_image_build(img, rand_seed_get(), save_date(), save_time());
    // The built image is full size, so the length check inside always passes and the result can be
    // ignored.
    slot_line_from_image(slot, img, sizeof img, row, size);
}
