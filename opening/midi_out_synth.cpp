// The MIDI stream layer on FluidSynth: the audio callback advances the queued blocks in real
// time (sample-accurate, honouring tempo events and the piece's division), feeds their events
// to the synthesiser and renders it; a notification thread reports each finished block.
#include <SDL.h>
#include <fluidsynth.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "opening/debug_out.h"
#include "opening/midi_out.h"

namespace {

// Capacity of both a stream's play queue and its report ring; midi_out_queue refuses a block once
// this many are queued.
constexpr int kQueueMax = 8;

// tried and ok make bring-up happen once, and rate is the frequency SDL actually granted, which
// sets how many samples one MIDI tick lasts.
struct Device {
    bool tried = false;
    bool ok = false;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    SDL_AudioDeviceID audio = 0;
    int rate = 44100;
    std::mutex m;  // guards `active` and the state of the active stream
    // The one stream the audio callback plays; while it is null the synthesiser is rendered with
    // nothing fed to it.
    MidiOut* active = nullptr;
};
Device g_dev;

}  // namespace

// The play state is read by the audio callback under g_dev.m, while finished blocks pass to the
// notifier thread through the ring under nm, so the done callback runs with neither lock held.
struct MidiOut {
    MidiDoneFn done = nullptr;
    void* user = nullptr;
    // Queued blocks (played in order) — touched under g_dev.m.
    MidiHeader* queue[kQueueMax] = {};
    int q_head = 0, q_count = 0;
    uint32_t pos = 0;          // offset of the next event in the front block
    bool running = false;
    bool pending = false;      // the next event's delta has been added to `wait`
    double wait = 0;           // samples until the pending event is due
    double tempo = 500000;     // microseconds per quarter note
    // Ticks per quarter note, 96 until midi_out_set_division sets the piece's value.
    uint16_t division = 96;
    // Finished blocks waiting to be reported — guarded by nm.
    std::mutex nm;
    std::condition_variable cv;
    MidiHeader* done_ring[kQueueMax] = {};
    int d_head = 0, d_count = 0;
    bool quit = false;
    std::thread notifier;

    // With tempo 500000, rate 44100 and division 96: 500000 * 44100 / 96000000 ≈ 229.7 samples per
    // tick.
    double samples_per_tick() const { return tempo * g_dev.rate / (1e6 * (division ? division : 96)); }
};

namespace {

void notify_done(MidiOut* s, MidiHeader* h)
{
    std::lock_guard<std::mutex> g(s->nm);
    if (s->d_count < kQueueMax) {
        s->done_ring[(s->d_head + s->d_count) % kQueueMax] = h;
        ++s->d_count;
    }
    s->cv.notify_one();
}

void notifier_main(MidiOut* s)
{
    std::unique_lock<std::mutex> g(s->nm);
    for (;;) {
        // quit is tested before the ring, so reports still waiting when the stream closes are
        // never delivered.
        s->cv.wait(g, [s] { return s->quit || s->d_count > 0; });
        if (s->quit)
            return;
        MidiHeader* h = s->done_ring[s->d_head];
        s->d_head = (s->d_head + 1) % kQueueMax;
        --s->d_count;
        // The lock is released around the callback so the audio thread can keep posting reports
        // while Refill takes its own lock and calls midi_out_queue.
        g.unlock();
        h->flags = (h->flags & ~MHDR_INQUEUE) | MHDR_DONE;
        s->done(s->user, h);
        g.lock();
    }
}

// Read in native byte order through memcpy, since event fields can sit at any offset in the
// caller's buffer.
uint32_t rd32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void dispatch(MidiOut* s, uint32_t word, const uint8_t* data)
{
    fluid_synth_t* syn = g_dev.synth;
    uint32_t kind = word & 0xFF000000u;
    if (kind == MEVT_TEMPO) {
        // The low 24 bits hold microseconds per quarter; a zero is ignored and the previous tempo
        // stays.
        uint32_t t = word & 0xFFFFFF;
        if (t)
            s->tempo = t;
        return;
    }
    if (kind & MEVT_LONG) {
        uint32_t n = word & 0xFFFFFF;
        // Only system-exclusive messages are sent, without their leading 0xF0 and trailing 0xF7:
        // for F0 01 02 03 04 F7, n = 6 and 4 bytes from data + 1 are passed.
        if (n >= 2 && data[0] == 0xF0) {
            uint32_t body = n - 1;
            if (data[n - 1] == 0xF7)
                --body;
            fluid_synth_sysex(syn, reinterpret_cast<const char*>(data + 1), static_cast<int>(body), nullptr,
                              nullptr, nullptr, 0);
        }
        return;
    }
    if (kind != MEVT_SHORT)
        return;
    int status = word & 0xFF, chan = status & 0x0F;
    // Status sits in the low byte, first data byte in bits 8-15, second in bits 16-23, as
    // midi_convert packs them.
    int d1 = (word >> 8) & 0x7F, d2 = (word >> 16) & 0x7F;
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(syn, chan, d1); break;
    // A note-on with velocity 0 is a note-off by MIDI convention.
    case 0x90: d2 ? fluid_synth_noteon(syn, chan, d1, d2) : fluid_synth_noteoff(syn, chan, d1); break;
    case 0xA0: fluid_synth_key_pressure(syn, chan, d1, d2); break;
    case 0xB0: fluid_synth_cc(syn, chan, d1, d2); break;
    case 0xC0: fluid_synth_program_change(syn, chan, d1); break;
    case 0xD0: fluid_synth_channel_pressure(syn, chan, d1); break;
    // Pitch bend joins two 7-bit halves, low first: d1 0x00 and d2 0x40 give 0x2000, the centre.
    case 0xE0: fluid_synth_pitch_bend(syn, chan, d1 | d2 << 7); break;
    default: break;
    }
}

// Plays events that are due; answers how many frames may be rendered before the next one.
int advance(MidiOut* s, int frames)
{
    // Each pass retires a finished block, or returns while the pending event still has a delay, or
    // dispatches one event; it loops until a delay remains or the queue runs dry.
    for (;;) {
        if (!s->running || s->q_count == 0)
            return frames;
        MidiHeader* h = s->queue[s->q_head];
        // Fewer than 12 bytes left means no whole event header remains: the block is dropped from
        // the queue and posted to the notifier.
        if (s->pos + 12 > h->bytes_recorded) {
            s->q_head = (s->q_head + 1) % kQueueMax;
            --s->q_count;
            s->pos = 0;
            notify_done(s, h);
            continue;
        }
        const uint8_t* ev = h->data + s->pos;
        // The delta is turned into samples once per event; pending stops it being added again
        // while its delay is spread over several callbacks.
        if (!s->pending) {
            s->wait += rd32(ev) * s->samples_per_tick();
            s->pending = true;
        }
        // A delay of 229.7 with 1024 frames left returns 229, leaving 0.7, which is carried into
        // the next event's delay once this event is dispatched.
        if (s->wait >= 1.0) {
            double w = s->wait;
            return w < frames ? static_cast<int>(w) : frames;
        }
        uint32_t word = rd32(ev + 8);
        uint32_t size = 12;
        if (word & MEVT_LONG)
            size += ((word & 0xFFFFFF) + 3) & ~3u;
        if (s->pos + size > h->bytes_recorded)
            size = h->bytes_recorded - s->pos;  // a cut-off event ends the block
        else
            dispatch(s, word, ev + 12);
        s->pos += size;
        s->pending = false;
    }
}

// Runs on SDL's audio thread holding g_dev.m for the whole buffer, so stream calls from other
// threads wait until it returns; stereo 16-bit samples make 4 bytes a frame.
void SDLCALL audio_callback(void*, Uint8* stream, int len)
{
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    int frames = len / 4;
    std::lock_guard<std::mutex> g(g_dev.m);
    MidiOut* s = g_dev.active;
    int done = 0;
    while (done < frames) {
        int n = s ? advance(s, frames - done) : frames - done;
        if (n <= 0)
            n = 1;
        // Left samples go to even slots and right samples to odd ones of the interleaved buffer
        // (offsets 0 and 1, stride 2).
        fluid_synth_write_s16(g_dev.synth, n, out + done * 2, 0, 2, out + done * 2, 1, 2);
        // Only a pending event's delay is counted down by what was just rendered.
        if (s && s->running && s->pending)
            s->wait -= n;
        done += n;
    }
}

const char* soundfont_path()
{
    static const char* const fixed[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                        "/usr/share/sounds/sf2/FluidR3_GM.sf3"};
    const char* env = std::getenv("KIVRA_SOUNDFONT");
    if (env && *env && access(env, R_OK) == 0)
        return env;
    for (const char* p : fixed)
        if (access(p, R_OK) == 0)
            return p;
    return nullptr;
}

bool open_audio()
{
    // The first attempt uses the configured driver; the second restarts the audio subsystem on the
    // dummy driver.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) {
            // No sound card: the dummy driver keeps time so the music still runs its course.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            continue;
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = audio_callback;
        // The granted rate may differ from 44100 and is used for the synthesiser and tick timing;
        // format and channel count are not allowed to change, which the callback's 4-byte frames
        // rely on.
        g_dev.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (g_dev.audio != 0) {
            g_dev.rate = have.freq;
            return true;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

bool bring_up()
{
    const char* sf = soundfont_path();
    if (!sf) {
        debug_out("vlt_op: no General MIDI soundfont found; no MIDI output\n");
        return false;
    }
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
    // Audio is opened before the synthesiser is made because its granted rate goes into the
    // settings below.
    if (!open_audio())
        return false;
    g_dev.settings = new_fluid_settings();
    if (!g_dev.settings)
        return false;
    fluid_settings_setnum(g_dev.settings, "synth.sample-rate", g_dev.rate);
    // FluidSynth's default gain is far too quiet; the opening has no effects to leave room for,
    // so its music sits a little above the game's (peaks near -6 dB on our pieces).
    fluid_settings_setnum(g_dev.settings, "synth.gain", 0.8);
    fluid_settings_setint(g_dev.settings, "synth.reverb.active", 1);
    fluid_settings_setint(g_dev.settings, "synth.chorus.active", 0);
    g_dev.synth = new_fluid_synth(g_dev.settings);
    if (!g_dev.synth || fluid_synth_sfload(g_dev.synth, sf, 1) == FLUID_FAILED)
        return false;
    // Unpausing starts the callback only once the synthesiser and soundfont are loaded, since the
    // callback renders g_dev.synth directly.
    SDL_PauseAudioDevice(g_dev.audio, 0);
    return true;
}

}  // namespace

int midi_out_device_count()
{
    // tried is never reset, so after a failed bring-up or a shutdown every later call answers 0
    // without retrying.
    if (!g_dev.tried) {
        g_dev.tried = true;
        g_dev.ok = bring_up();
        if (!g_dev.ok)
            midi_out_shutdown();
    }
    return g_dev.ok ? 1 : 0;
}

void midi_out_shutdown()
{
    if (g_dev.audio) {
        SDL_CloseAudioDevice(g_dev.audio);
        g_dev.audio = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (g_dev.synth)
        delete_fluid_synth(g_dev.synth);
    if (g_dev.settings)
        delete_fluid_settings(g_dev.settings);
    g_dev.synth = nullptr;
    g_dev.settings = nullptr;
    g_dev.ok = false;
}

bool midi_out_open(MidiOut** out, int device, MidiDoneFn done, void* user)
{
    // Only -1 or the single device 0 is accepted; CMidiStream's 0xFFFFFFFF becomes -1 as an int.
    if (!out || !done || (device != -1 && device != 0) || midi_out_device_count() == 0)
        return false;
    std::lock_guard<std::mutex> g(g_dev.m);
    if (g_dev.active)
        return false;  // one stream at a time, as on a real port
    MidiOut* s = new MidiOut;
    s->done = done;
    s->user = user;
    // The notifier is started before the stream becomes active, so it exists before any block can
    // finish.
    s->notifier = std::thread(notifier_main, s);
    // Resetting the synthesiser keeps programs and controllers from a previous stream from
    // carrying over.
    fluid_synth_system_reset(g_dev.synth);
    g_dev.active = s;
    *out = s;
    return true;
}

bool midi_out_prepare(MidiOut* s, MidiHeader* h)
{
    if (!s || !h || !h->data)
        return false;
    // All flags are overwritten, clearing any DONE or INQUEUE left from earlier use.
    h->flags = MHDR_PREPARED;
    return true;
}

bool midi_out_unprepare(MidiOut* s, MidiHeader* h)
{
    if (!s || !h)
        return false;
    h->flags &= ~MHDR_PREPARED;
    return true;
}

bool midi_out_set_tempo(MidiOut* s, uint32_t us)
{
    if (!s || us == 0)
        return false;
    std::lock_guard<std::mutex> g(g_dev.m);
    s->tempo = us;
    return true;
}

bool midi_out_set_division(MidiOut* s, uint16_t division)
{
    if (!s || division == 0 || (division & 0x8000))
        return false;  // time-code divisions are not used by our pieces
    std::lock_guard<std::mutex> g(g_dev.m);
    s->division = division;
    return true;
}

bool midi_out_queue(MidiOut* s, MidiHeader* h)
{
    if (!s || !h || !(h->flags & MHDR_PREPARED) || h->bytes_recorded > h->buffer_length)
        return false;
    std::lock_guard<std::mutex> g(g_dev.m);
    if (s->q_count >= kQueueMax)
        return false;
    // The block joins the ring's tail and plays after those already queued.
    h->flags = (h->flags & ~MHDR_DONE) | MHDR_INQUEUE;
    s->queue[(s->q_head + s->q_count) % kQueueMax] = h;
    ++s->q_count;
    return true;
}

bool midi_out_restart(MidiOut* s)
{
    if (!s)
        return false;
    std::lock_guard<std::mutex> g(g_dev.m);
    // Streams open paused; the callback starts reading blocks once running is set here.
    s->running = true;
    return true;
}

bool midi_out_stop(MidiOut* s)
{
    if (!s)
        return false;
    std::lock_guard<std::mutex> g(g_dev.m);
    s->running = false;
    // Dropped blocks lose INQUEUE but never receive DONE, and no report is posted for them.
    for (int i = 0; i < s->q_count; ++i)
        s->queue[(s->q_head + i) % kQueueMax]->flags &= ~MHDR_INQUEUE;
    s->q_head = s->q_count = 0;
    s->pos = 0;
    s->pending = false;
    s->wait = 0;
    if (g_dev.synth)
        fluid_synth_all_notes_off(g_dev.synth, -1);
    return true;
}

bool midi_out_close(MidiOut* s)
{
    if (!s)
        return false;
    // Stopping first empties the queue so the callback posts no more reports for this stream.
    midi_out_stop(s);
    {
        std::lock_guard<std::mutex> g(g_dev.m);
        // Detached under g_dev.m so the callback cannot reach the stream once it is freed below.
        if (g_dev.active == s)
            g_dev.active = nullptr;
    }
    {
        std::lock_guard<std::mutex> g(s->nm);
        s->quit = true;
        s->cv.notify_one();
    }
    // Joining waits for any report in progress, so the caller must not hold a lock the done
    // callback takes.
    s->notifier.join();
    delete s;
    return true;
}
