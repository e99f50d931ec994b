/*
 * Packs and unpacks the campaign state stored in a slot's system.bin and reads the scenario's
 * system.bin into game fields. Multi-byte fields are little-endian 16-bit, and the 32-bit seed is
 * stored low half first. Build writes koku, level and the head's name from the player's daimyo.
 * Apply restores none of these three and only returns the level byte. An empty slot is marked by
 * level 255 and year 2559 together.
 */
#include "world/system_image.h"

#include "world/records.h"

#include <cstring>

namespace {

void put16(uint8_t* p, unsigned v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

unsigned get16(const uint8_t* p) { return p[0] | (unsigned)p[1] << 8; }

}  // namespace

void system_image_build(uint8_t out[SYSTEM_BIN_SIZE], uint32_t seed, uint16_t date, uint16_t time) {
    // Zeroing first leaves koku, level and name at 0 when the player house or its head is out of
    // range.
    std::memset(out, 0, SYSTEM_BIN_SIZE);
    uint8_t h = game.player_house;
    if (h < HOUSE_COUNT) {
        const Daimyo& d = daimyo[h];
        put16(out + SYS_KOKU, d.koku);
        out[SYS_LEVEL] = d.level;
        if (d.head < BUSYO_COUNT) std::memcpy(out + SYS_NAME, busyo[d.head].name, 12);
    }
    put16(out + SYS_YEAR, game.year);
    put16(out + SYS_DATE, date);
    put16(out + SYS_TIME, time);
    // This byte order must match the s[0..6] reads in system_image_apply.
    const uint8_t state[7] = {game.season,  game.phase,       game.player_house, game.cur_kuni,
                              game.sound_on, game.auto_battle, game.court_victory};
    std::memcpy(out + SYS_STATE, state, sizeof state);
    std::memcpy(out + SYS_HOUSE_ORDER, game.house_order, HOUSE_COUNT);
    std::memcpy(out + SYS_DOKU_ORDER, game.doku_order, DOKU_COUNT);
    // Seed 0x12345678 is stored as 0x5678, then 0x1234.
    put16(out + SYS_SEED, seed & 0xFFFF);
    put16(out + SYS_SEED + 2, seed >> 16);
}

void system_image_empty(uint8_t out[SYSTEM_BIN_SIZE]) {
    std::memset(out, 0, SYSTEM_BIN_SIZE);
    out[SYS_LEVEL] = 255;
    put16(out + SYS_YEAR, 2559);
}

bool system_image_is_empty(const uint8_t* img, long n) {
    // At least five bytes are needed to read both marker fields.
    return n >= (long)(SYS_YEAR + 2) && img[SYS_LEVEL] == 255 && get16(img + SYS_YEAR) == 2559;
}

int system_image_apply(const uint8_t* img, long n, uint32_t* seed, bool* has_seed) {
    auto holds = [n](size_t off, size_t len) { return n >= (long)(off + len); };
    if (has_seed) *has_seed = false;
    // A file under three bytes returns -1 and changes nothing.
    if (!holds(SYS_LEVEL, 1)) return -1;
    int level = img[SYS_LEVEL];
    if (holds(SYS_YEAR, 2)) game.year = (uint16_t)get16(img + SYS_YEAR);
    if (holds(SYS_STATE, 7)) {
        const uint8_t* s = img + SYS_STATE;
        game.season = s[0];
        game.phase = s[1];
        game.player_house = s[2];
        game.cur_kuni = s[3];
        game.sound_on = s[4];
        game.auto_battle = s[5];
        game.court_victory = s[6];
    }
    if (holds(SYS_HOUSE_ORDER, HOUSE_COUNT)) std::memcpy(game.house_order, img + SYS_HOUSE_ORDER, HOUSE_COUNT);
    if (holds(SYS_DOKU_ORDER, DOKU_COUNT)) std::memcpy(game.doku_order, img + SYS_DOKU_ORDER, DOKU_COUNT);
    // The seed needs the last four bytes, so only a full 346-byte image yields it.
    if (holds(SYS_SEED, 4)) {
        if (seed) *seed = get16(img + SYS_SEED) | (uint32_t)get16(img + SYS_SEED + 2) << 16;
        if (has_seed) *has_seed = true;
    }
    return level;
}

void scenario_image_apply(const uint8_t* img, long n) {
    if (n >= 1) game.scenario_mode = img[0];
    if (n >= 2) game.scenario_mark = img[1];
    // Bytes 2 to 21 go to scenario_kuni[0..19], stopping at n.
    for (long i = 2; i < n && i < (long)SCENARIO_SYSTEM_SIZE; ++i) game.scenario_kuni[i - 2] = img[i];
}

uint8_t frame_style_of(int level, bool court_victory) {
    // Court victory overrides the level; levels 2 give 1, levels 3 and 4 give 2, and any other
    // level, 255 included, gives 0.
    if (court_victory) return 3;
    if (level == 2) return 1;
    if (level == 3 || level == 4) return 2;
    return 0;
}
