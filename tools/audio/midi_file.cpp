/*
 * Builds one Standard MIDI File in memory from a Song. The Song methods only append raw events,
 * each stamped with a tick, a rank for events at the same tick and an insertion number. smf_image
 * then drops events past song.end and cuts late notes at it, sorts everything, and removes
 * note-offs that no longer close a note. It then encodes the events as delta times and wraps them
 * in the header and track chunks.
 */
#include "tools/audio/midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audiogen {
namespace {

// seq is the event count before the push, so it rises with each call and keeps ties in call order
// after sorting.
void add(Song& s, uint32_t tick, int order, std::vector<uint8_t> bytes) {
    s.events.push_back(MidiEvent{tick, order, (uint32_t)s.events.size(), std::move(bytes)});
}

uint8_t clamp7(int v) { return (uint8_t)std::clamp(v, 0, 127); }

// Variable-length quantity, 7 bits per byte with the most significant group first and bit 7 set on
// every byte but the last: 200 = 1·128 + 72 gives 0x81 0x48.
void put_var(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = (uint8_t)(v & 0x7F);
    while (v >>= 7) tmp[n++] = (uint8_t)(0x80 | (v & 0x7F));
    while (n) out.push_back(tmp[--n]);
}

// Writes the low `bytes` bytes of v, big-endian.
void put_be(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back((uint8_t)(v >> (8 * i)));
}

}  // namespace

void Song::tempo(uint32_t tick, double bpm) {
    // Tempo is stored as microseconds per quarter note: 120 bpm gives 500000.
    uint32_t us = (uint32_t)std::lround(60000000.0 / bpm);
    add(*this, tick, 0, {0xFF, 0x51, 0x03, (uint8_t)(us >> 16), (uint8_t)(us >> 8), (uint8_t)us});
}

void Song::name(const char* text) {
    size_t n = std::strlen(text);
    std::vector<uint8_t> b = {0xFF, 0x03, (uint8_t)n};
    b.insert(b.end(), text, text + n);
    add(*this, 0, 0, std::move(b));
}

void Song::program(int ch, int prog) {
    add(*this, 0, 1, {(uint8_t)(0xC0 | ch), clamp7(prog)});
}

void Song::cc(uint32_t tick, int ch, int control, int value) {
    add(*this, tick, 1, {(uint8_t)(0xB0 | ch), clamp7(control), clamp7(value)});
}

void Song::bend(uint32_t tick, int ch, int value) {
    value = std::clamp(value, 0, 16383);
    add(*this, tick, 1, {(uint8_t)(0xE0 | ch), (uint8_t)(value & 0x7F), (uint8_t)(value >> 7)});
}

// A zero duration or out-of-range key adds nothing; because the off ranks 2 and the on ranks 3, a
// note ending where the same key starts again is closed before the new one opens.
void Song::note(uint32_t tick, int ch, int key, int vel, uint32_t dur) {
    if (dur == 0 || key < 0 || key > 127) return;
    add(*this, tick, 3, {(uint8_t)(0x90 | ch), (uint8_t)key, (uint8_t)std::clamp(vel, 1, 127)});
    add(*this, tick + dur, 2, {(uint8_t)(0x80 | ch), (uint8_t)key, 64});
}

std::vector<uint8_t> smf_image(const Song& song) {
    std::vector<MidiEvent> ev;
    ev.reserve(song.events.size());
    for (const MidiEvent& e : song.events) {
        // A note-on exactly at song.end is also dropped, since it could not sound.
        if (e.tick > song.end) continue;
        bool note_on = (e.bytes[0] & 0xF0) == 0x90;
        if (note_on && e.tick >= song.end) continue;
        ev.push_back(e);
    }
    // A note that would sound past the end is cut there; its off moves to the end.
    for (const MidiEvent& e : song.events)
        if ((e.bytes[0] & 0xF0) == 0x80 && e.tick > song.end) {
            MidiEvent off = e;
            off.tick = song.end;
            ev.push_back(off);
        }
    // Orders events by tick, then by rank, then by the order they were added.
    std::stable_sort(ev.begin(), ev.end(), [](const MidiEvent& a, const MidiEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    // Drop note-offs whose note-on was dropped (an on at the very end).
    std::vector<uint8_t> track;
    // Counts of open notes per channel and key; an off whose count is already zero has no matching
    // on left and is skipped.
    int sounding[16][128] = {};
    uint32_t now = 0;
    for (const MidiEvent& e : ev) {
        uint8_t st = e.bytes[0];
        if ((st & 0xF0) == 0x90) ++sounding[st & 15][e.bytes[1]];
        if ((st & 0xF0) == 0x80) {
            int& c = sounding[st & 15][e.bytes[1]];
            if (c == 0) continue;
            --c;
        }
        put_var(track, e.tick - now);
        now = e.tick;
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    // The end-of-track meta lands exactly on song.end, after the last event.
    put_var(track, song.end - now);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    put_be(out, 6, 4);
    put_be(out, 0, 2);  // format 0
    put_be(out, 1, 2);  // one track
    put_be(out, (uint32_t)song.ppq, 2);
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    put_be(out, (uint32_t)track.size(), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

}  // namespace audiogen
