// One music piece, converted at load time from a single-track Standard MIDI File into blocks
// of stream events, so that playback only copies ready blocks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "opening/midi_out.h"

class CMidiStreamData {
public:
    // Reads and converts the file; throws a text when there is no path or the file cannot be
    // opened, read or converted.
    CMidiStreamData(const char* path, int block_limit);
    virtual ~CMidiStreamData();
    CMidiStreamData(const CMidiStreamData&) = delete;
    CMidiStreamData& operator=(const CMidiStreamData&) = delete;

    void Rewind();
    // Copies the block at read_pos into the header's buffer; answers whether more blocks follow.
    bool NextBlock(MidiHeader* header);

    // Blocks: a 32-bit size, then that many bytes of stream events; repeated.
    uint8_t* events = nullptr;
    uint32_t events_size = 0;
    uint32_t read_pos = 0;
    uint16_t division = 0;
    int block_limit = 1024;
    char file_name[260] = {};
};

// The conversion on a file already in memory (the constructor's work, open to tests).
// Answers false for anything that is not a supported file; on success `*out` is a buffer from
// new[] of `*out_size` bytes.
bool midi_convert(const uint8_t* file, size_t file_size, int block_limit, uint8_t** out,
                  uint32_t* out_size, uint16_t* division);
