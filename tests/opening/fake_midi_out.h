// A stand-in for the MIDI output: records what the player queues and lets a test finish blocks.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "opening/midi_out.h"

struct FakeMidiOut {
    int devices = 1;
    bool fail_open = false;
    int opens = 0, closes = 0, restarts = 0, stops = 0;
    bool open = false;
    uint32_t tempo = 0;
    uint16_t division = 0;
    MidiDoneFn done = nullptr;
    void* user = nullptr;
    std::deque<MidiHeader*> queued;
    std::vector<std::vector<uint8_t>> played;  // the bytes of every queued block, in order
};
extern FakeMidiOut g_fake;
void fake_reset();
// The output finishes the oldest queued block and reports it; false when none is queued.
bool fake_finish_one();
