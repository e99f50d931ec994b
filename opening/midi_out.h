// The opening's own MIDI stream layer: blocks of ready-made stream events are queued on an
// output stream, played in real time, and each finished block is reported from the layer's
// own thread. The real layer plays on FluidSynth through SDL's audio device.
#pragma once
#include <cstdint>

// One stream buffer: the caller owns `data`; `bytes_recorded` bytes of it hold stream events.
struct MidiHeader {
    uint8_t* data = nullptr;
    uint32_t buffer_length = 0;
    uint32_t bytes_recorded = 0;
    uint32_t flags = 0;
};
enum : uint32_t { MHDR_DONE = 1, MHDR_PREPARED = 2, MHDR_INQUEUE = 4 };

// Stream event words (the event field of a stream event).
enum : uint32_t { MEVT_SHORT = 0x00000000u, MEVT_TEMPO = 0x01000000u, MEVT_LONG = 0x80000000u };

struct MidiOut;
// Called on the layer's notification thread, once for every block that has finished playing.
typedef void (*MidiDoneFn)(void* user, MidiHeader* header);

// How many output devices there are (0 or 1): the device is the synthesiser with a soundfont
// and an audio output; the first call brings it up and keeps it until midi_out_shutdown().
int midi_out_device_count();
// Opens a paused stream on `device` (-1 = the default device).
bool midi_out_open(MidiOut** stream, int device, MidiDoneFn done, void* user);
bool midi_out_prepare(MidiOut* stream, MidiHeader* header);
bool midi_out_unprepare(MidiOut* stream, MidiHeader* header);
bool midi_out_set_tempo(MidiOut* stream, uint32_t us_per_quarter);
bool midi_out_set_division(MidiOut* stream, uint16_t ticks_per_quarter);
bool midi_out_queue(MidiOut* stream, MidiHeader* header);
bool midi_out_restart(MidiOut* stream);
// Silences the stream and drops the queued blocks without reporting them.
bool midi_out_stop(MidiOut* stream);
// Waits for a report in progress to return, then frees the stream.
bool midi_out_close(MidiOut* stream);
// Releases the device at the end of the program.
void midi_out_shutdown();
