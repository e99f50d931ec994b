/*
 * Implements the MIDI output calls against the global g_fake. Opening records the done callback,
 * and queuing appends the header together with a copy of its recorded bytes. fake_finish_one later
 * marks the oldest queued header done and calls that callback, as a device would. Counters let
 * tests check how often open, close, stop and restart ran, and fake_reset clears them all.
 */
#include "fake_midi_out.h"

FakeMidiOut g_fake;
struct MidiOut { int unused; };
static MidiOut g_stream;

void fake_reset() { g_fake = FakeMidiOut(); }

bool fake_finish_one()
{
    // Nothing completes after stop or close, because stop empties the queue and close clears open.
    if (g_fake.queued.empty() || !g_fake.open)
        return false;
    MidiHeader* h = g_fake.queued.front();
    g_fake.queued.pop_front();
    h->flags |= MHDR_DONE;
    g_fake.done(g_fake.user, h);
    return true;
}

int midi_out_device_count() { return g_fake.devices; }
void midi_out_shutdown() {}

bool midi_out_open(MidiOut** s, int, MidiDoneFn done, void* user)
{
    // Only one stream can be open at a time; a second open fails until close runs.
    if (g_fake.fail_open || g_fake.open)
        return false;
    g_fake.open = true;
    ++g_fake.opens;
    g_fake.done = done;
    g_fake.user = user;
    *s = &g_stream;
    return true;
}
bool midi_out_prepare(MidiOut*, MidiHeader* h) { h->flags |= MHDR_PREPARED; return true; }
bool midi_out_unprepare(MidiOut*, MidiHeader* h) { h->flags &= ~MHDR_PREPARED; return true; }
bool midi_out_set_tempo(MidiOut*, uint32_t t) { g_fake.tempo = t; return true; }
bool midi_out_set_division(MidiOut*, uint16_t d) { g_fake.division = d; return true; }
bool midi_out_queue(MidiOut*, MidiHeader* h)
{
    g_fake.queued.push_back(h);
    g_fake.played.emplace_back(h->data, h->data + h->bytes_recorded);
    return true;
}
bool midi_out_restart(MidiOut*) { ++g_fake.restarts; return true; }
bool midi_out_stop(MidiOut*)
{
    ++g_fake.stops;
    g_fake.queued.clear();
    return true;
}
bool midi_out_close(MidiOut*)
{
    g_fake.open = false;
    ++g_fake.closes;
    return true;
}
