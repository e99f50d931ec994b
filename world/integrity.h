// The integrity record of a save slot ("sum.bin"): the size and CRC-32 of each file of the
// set, in a file of its own so that the table formats stay as they are. A slot that has
// one is used only when every file matches it; older saves without one load as before.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int INTEGRITY_FILES = 7;                               // five tables, turn.bin, system.bin
constexpr size_t INTEGRITY_SIZE = 4 + INTEGRITY_FILES * 8;       // magic, then size and CRC per file
extern const char integrity_file[];                              // "sum.bin"

uint32_t crc32_of(const void* data, size_t size);
// Sets entry i (0..6, the set's order) from the file's bytes.
void integrity_put(uint8_t record[INTEGRITY_SIZE], int i, const void* data, size_t size);
// Whether entry i of a record matches the bytes; false also for a record without the magic.
bool integrity_matches(const uint8_t record[INTEGRITY_SIZE], int i, const void* data, size_t size);
