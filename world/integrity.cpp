#include "world/integrity.h"

#include <cstring>

const char integrity_file[] = "sum.bin";

namespace {

const uint8_t kMagic[4] = {'K', 'V', 'S', '1'};

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}

uint32_t get32(const uint8_t* p) { return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

}  // namespace

// The common reflected CRC-32 (polynomial 0xEDB88320), bit by bit: a save is a few
// hundred kilobytes, a table would buy nothing a player notices.
uint32_t crc32_of(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void integrity_put(uint8_t record[INTEGRITY_SIZE], int i, const void* data, size_t size) {
    std::memcpy(record, kMagic, sizeof kMagic);
    put32(record + 4 + 8 * i, (uint32_t)size);
    put32(record + 8 + 8 * i, crc32_of(data, size));
}

bool integrity_matches(const uint8_t record[INTEGRITY_SIZE], int i, const void* data, size_t size) {
    return std::memcmp(record, kMagic, sizeof kMagic) == 0 && get32(record + 4 + 8 * i) == (uint32_t)size &&
           get32(record + 8 + 8 * i) == crc32_of(data, size);
}
