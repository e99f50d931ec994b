// A Standard MIDI File in the form every player of the game reads: format 0, one track,
// every event with its own status byte (no running status).
#pragma once
#include <cstdint>
#include <vector>

namespace audiogen {

struct MidiEvent {
    uint32_t tick;
    int order;                   // at the same tick: 0 meta, 1 controls, 2 note off, 3 note on
    uint32_t seq;                // insertion order, for a stable sort
    std::vector<uint8_t> bytes;  // status byte (or 0xFF meta) and data
};

struct Song {
    int ppq = 480;
    uint32_t end = 0;  // the end-of-track tick: the piece's musical end
    std::vector<MidiEvent> events;

    void tempo(uint32_t tick, double bpm);
    void name(const char* text);
    void program(int ch, int prog);
    void cc(uint32_t tick, int ch, int control, int value);
    void bend(uint32_t tick, int ch, int value);  // 0..16383, 8192 = none
    // A note; it is cut at the piece's end when it would sound past it.
    void note(uint32_t tick, int ch, int key, int vel, uint32_t dur);
};

// The file image. Notes are cut at song.end, which must be set.
std::vector<uint8_t> smf_image(const Song& song);

}  // namespace audiogen
