// The small campaign-state files of a world directory: system.bin of a save slot or
// snapshot (346 bytes) and of the scenario (22 bytes). Depends only on world/records.h,
// so the scenario compiler can write the empty slot files with it.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t SYSTEM_BIN_SIZE = 346;
constexpr size_t SCENARIO_SYSTEM_SIZE = 22;
constexpr uint8_t SCENARIO_COMPLETE = 67;  // completion mark written at a victory

// Offsets of the slot layout.
constexpr size_t SYS_KOKU = 0, SYS_LEVEL = 2, SYS_YEAR = 3, SYS_NAME = 5, SYS_DATE = 17,
                 SYS_TIME = 19, SYS_STATE = 21, SYS_HOUSE_ORDER = 28, SYS_DOKU_ORDER = 88,
                 SYS_SEED = 342;

// The slot image of the live state; date and time as save_date / save_time give them.
void system_image_build(uint8_t out[SYSTEM_BIN_SIZE], uint32_t seed, uint16_t date, uint16_t time);
// The image of an empty slot (level 255, year 2559).
void system_image_empty(uint8_t out[SYSTEM_BIN_SIZE]);
bool system_image_is_empty(const uint8_t* img, long n);
// Apply the first n bytes of a slot image to the game state: year, the seven state
// bytes, both order lists; a part the file does not wholly hold is left as it was.
// *seed is set (and true returned in *has_seed) only when the whole image is there.
// Returns the level byte, or -1 when the file is too short to hold it.
int system_image_apply(const uint8_t* img, long n, uint32_t* seed, bool* has_seed);
// Apply the first n bytes of the scenario's system.bin.
void scenario_image_apply(const uint8_t* img, long n);
// frame_style from a house level and the court-victory flag.
uint8_t frame_style_of(int level, bool court_victory);
