// The opening's music player: a table of converted pieces, and the current piece fed to the
// MIDI output through two alternating buffers refilled when the output finishes one.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "opening/midi_out.h"
#include "opening/midi_stream_data.h"

class CMidiStream {
public:
    static constexpr int kBufferSize = 1024;
    static constexpr int kInitialPieces = 16;

    // Throws a text when the buffers or the table cannot be allocated.
    CMidiStream();
    virtual ~CMidiStream();
    CMidiStream(const CMidiStream&) = delete;
    CMidiStream& operator=(const CMidiStream&) = delete;

    // index -1: the piece already loaded from the same path, else the first free entry.
    // Answers the index, or -1 when the file cannot be loaded.
    int Load(const char* path, int index = -1);
    bool Play(int index, bool loop);
    void Stop();
    // Queues the next block of the current piece (from the output's notification thread).
    void Refill();

    bool device_present = false;
    MidiOut* stream = nullptr;
    uint32_t device = 0xFFFFFFFFu;  // the default device
    std::vector<std::unique_ptr<CMidiStreamData>> pieces;
    int current = 0;
    bool playing = false;
    bool looping = false;
    MidiHeader headers[2];
    int next_header = 0;

private:
    void refill_locked();
    void close_stream(MidiOut* s);
    // Guards playing, looping, next_header, current, the pieces' read positions and stream.
    std::mutex lock_;
    std::unique_ptr<uint8_t[]> buffers_[2];
};
