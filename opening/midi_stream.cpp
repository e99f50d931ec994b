/*
 * Plays converted MIDI pieces: Load converts files into the pieces table, Play opens an output
 * stream and queues the first two blocks of one piece, and each finished block makes the output's
 * notification thread call Refill to queue the next block in the freed buffer. The two headers
 * alternate, and lock_ orders Refill against Play, Stop and Load on the same state. Streams are
 * always closed outside lock_, because closing waits for a Refill that needs it. Without an output
 * device, Load hands back the index it was given, Play answers true and Stop does nothing.
 */
#include "opening/midi_stream.h"

#include <new>
#include <strings.h>

#include "opening/debug_out.h"

static void on_block_done(void* user, MidiHeader*)
{
    // Runs on the notification thread; user is the CMidiStream that Play passed to midi_out_open.
    static_cast<CMidiStream*>(user)->Refill();
}

CMidiStream::CMidiStream()
{
    device_present = midi_out_device_count() > 0;
    if (!device_present)
        return;
    for (int i = 0; i < 2; ++i) {
        buffers_[i].reset(new (std::nothrow) uint8_t[kBufferSize]);
        if (!buffers_[i])
            throw "Error : CMidiStream::CMidiStream GlobalAllocに失敗\n";
        headers[i].data = buffers_[i].get();
        headers[i].buffer_length = kBufferSize;
        headers[i].bytes_recorded = 0;
        headers[i].flags = 0;
    }
    try {
        pieces.resize(kInitialPieces);
    } catch (...) {
        throw "Error : CMidiStream::CMidiStream CMidiStreamData*の確保に失敗\n";
    }
}

CMidiStream::~CMidiStream()
{
    if (stream)
        Stop();
}

int CMidiStream::Load(const char* path, int index)
{
    if (!device_present)
        return index;
    std::lock_guard<std::mutex> g(lock_);
    int size = static_cast<int>(pieces.size());
    if (index < -1 || index >= size)
        return -1;  // only existing entries or "any free one"
    if (index == -1) {
        // A path already loaded, compared ignoring case, gives back its entry without converting
        // again.
        for (int i = 0; i < size && path; ++i)
            if (pieces[i] && strcasecmp(pieces[i]->file_name, path) == 0)
                return i;
        for (int i = 0; i < size && index < 0; ++i)
            if (!pieces[i])
                index = i;
        if (index < 0) {
            // A full table grows by half, 16 entries to 24, and the first new entry is used.
            pieces.resize(size + size / 2);
            index = size;
        }
    }
    if (stream && index == current) {
        // The piece being played is replaced: its blocks must no longer be read.
        playing = false;
        looping = false;
    }
    // The old piece is freed before the new one is built, so a failed load leaves the entry empty.
    pieces[index].reset();
    try {
        pieces[index] = std::make_unique<CMidiStreamData>(path, kBufferSize);
    } catch (const char* text) {
        debug_out(text);
        return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return index;
}

void CMidiStream::close_stream(MidiOut* s)
{
    // Called without the lock held: closing waits for a report in progress, and that report
    // (Refill) takes the lock.
    midi_out_stop(s);
    midi_out_unprepare(s, &headers[0]);
    midi_out_unprepare(s, &headers[1]);
    midi_out_close(s);
}

void CMidiStream::Stop()
{
    if (!device_present)
        return;
    MidiOut* s;
    {
        std::lock_guard<std::mutex> g(lock_);
        playing = false;
        looping = false;
        // The current piece is rewound so the next Play starts at its beginning.
        if (current >= 0 && current < static_cast<int>(pieces.size()) && pieces[current])
            pieces[current]->Rewind();
        // The stream is taken out under the lock and closed after the lock is released.
        s = stream;
        stream = nullptr;
    }
    if (s)
        close_stream(s);
}

bool CMidiStream::Play(int index, bool loop)
{
    if (!device_present)
        return true;
    if (index < 0 || index >= static_cast<int>(pieces.size()) || !pieces[index])
        return false;
    {
        std::lock_guard<std::mutex> g(lock_);
        current = index;
    }
    // Any open stream is closed first, since the output layer allows one active stream.
    Stop();
    MidiOut* s = nullptr;
    if (!midi_out_open(&s, static_cast<int>(device), on_block_done, this))
        return false;
    std::unique_lock<std::mutex> g(lock_);
    stream = s;
    // Tempo starts at 500000 µs per quarter (120 a minute) until the piece's tempo events change
    // it; division comes from the piece's header.
    bool ok = midi_out_prepare(s, &headers[0]) && midi_out_prepare(s, &headers[1]) &&
              midi_out_set_tempo(s, 500000) && midi_out_set_division(s, pieces[index]->division);
    if (ok) {
        playing = true;
        looping = loop;
        next_header = 0;
        pieces[index]->Rewind();
        // Two blocks are queued at once so one can play while the other is refilled.
        refill_locked();
        refill_locked();
        ok = midi_out_restart(s);
    }
    if (!ok) {
        playing = false;
        looping = false;
        stream = nullptr;
        g.unlock();
        close_stream(s);
    }
    return ok;
}

void CMidiStream::Refill()
{
    std::lock_guard<std::mutex> g(lock_);
    refill_locked();
}

void CMidiStream::refill_locked()
{
    if (!playing || !stream)
        return;
    CMidiStreamData* piece = pieces[current].get();
    if (!piece) {
        playing = false;
        return;
    }
    MidiHeader* h = &headers[next_header];
    // NextBlock answers false for the piece's last block, which is still queued below; then the
    // piece is rewound for a loop, or playing ends so no further block follows.
    if (!piece->NextBlock(h)) {
        if (looping)
            piece->Rewind();
        else
            playing = false;
    }
    midi_out_queue(stream, h);
    // Headers alternate 0, 1, 0, ... in the order they were queued.
    next_header ^= 1;
}
