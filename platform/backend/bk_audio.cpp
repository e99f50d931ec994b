#include "platform/backend/bk_audio.h"

#include "platform/backend/bk_file.h"
#include "platform/backend/bk_memory.h"
#include "platform/backend/bk_system.h"
#include "platform/backend/bk_video.h"

#include <SDL.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace bk {
namespace {

// FluidSynth pays a fixed price for every call (it opens a parallel region around its mixer
// each time, even with one thread): at 64 frames a call that was a sixth of the music's
// cost. So the music is rendered up to CHUNK_WIDE frames at a time, and only near a piece's
// end in CHUNK_FINE steps, so that the end (and the jump back for a loop) is still found
// within two such steps (3 ms) of where it falls. The synthesiser works in 64-frame blocks inside a call
// either way, so the notes fall on the same grid.
constexpr int CHUNK_FINE = 64;
constexpr int CHUNK_WIDE = 1024;
// synth.gain: FluidSynth's default of 0.2 is far too quiet for a General MIDI soundfont;
// this sits the music a little under the effects, which are mixed at full level.
constexpr double SYNTH_GAIN = 0.6;

SDL_AudioDeviceID g_dev = 0;
bool g_subsystem = false;
// A headless run has no device at all: the calls keep their bookkeeping and nothing is
// rendered unless audio_mix is called (tests do), so no audio thread runs.
bool g_virtual = false;

// An effect stays in its file's format (mono, 8 or 16 bits, its own rate) and is stepped up
// to the mixer's rate as it is mixed: a sixteenth of the memory of a converted copy, and
// nothing to convert at start-up.
struct Effect {
    uint8_t* data;  // the file's samples, as SDL_LoadWAV gave them
    long in;        // source samples
    int rate;
    int bits;
    int frames;     // length in mixer frames
    int pos;        // next mixer frame to mix
    bool playing;
};

// Mixer frame j of an effect: linear steps between the source samples, the source position
// j * rate / AUDIO_RATE in 1/AUDIO_RATE steps (exact integers).
inline int32_t effect_sample(const Effect& e, long i) {
    if (i >= e.in) i = e.in - 1;
    if (e.bits == 8) return ((int32_t)e.data[i] - 128) * 256;
    return (int16_t)(uint16_t)(e.data[2 * i] | e.data[2 * i + 1] << 8);
}

inline int16_t effect_frame(const Effect& e, long j) {
    long num = j * e.rate;
    long i = num / AUDIO_RATE, frac = num % AUDIO_RATE;
    int32_t a = effect_sample(e, i), b = effect_sample(e, i + 1);
    return (int16_t)(a + (b - a) * frac / AUDIO_RATE);
}
Effect g_fx[AUDIO_SLOTS];

fluid_settings_t* g_settings = nullptr;
fluid_synth_t* g_synth = nullptr;
fluid_player_t* g_player = nullptr;
bool g_synth_tried = false;
bool g_loop = false;
bool g_ended = false;        // the current piece reached its end (no loop)
bool g_seek_pending = false; // a jump back to the start has not taken effect yet
int g_loops = 0;
// The piece's length in ticks, once the player has read the file (0 before). The library
// walks every event of every track to answer it, and the mixer asks 689 times a second.
int g_total_ticks = 0;
// The stretch played since the piece (or its last pass) began: frames rendered and the tick
// it began at, for how many frames the ticks still to go will take.
long g_run_frames = 0;
int g_run_tick0 = 0;
std::atomic<bool> g_end_flag{false};

// The soundfont loads on a thread of its own from the moment the device opens, so the first
// picture does not wait for it. A piece asked for meanwhile waits in g_pending and the loader
// starts it as soon as the synthesiser exists. Lock order: g_load_mutex, then the device.
enum LoadState { LOAD_NONE, LOAD_RUNNING, LOAD_DONE };
std::mutex g_load_mutex;
std::condition_variable g_load_done;
LoadState g_load = LOAD_NONE;
bool g_pending = false;
bool g_pending_loop = false;
char g_pending_path[4096];

// Mixer state shared with the audio thread is only touched under the device lock.
struct Lock {
    Lock() { if (g_dev) SDL_LockAudioDevice(g_dev); }
    ~Lock() { if (g_dev) SDL_UnlockAudioDevice(g_dev); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

// The sum of music and effects to 16 bits. Above three quarters of full scale the level
// bends smoothly towards the limit, so a volley over the battle drums rounds off instead of
// crackling; nothing ever wraps around.
int16_t clip16(int32_t v) {
    constexpr int32_t KNEE = 24576;
    int32_t a = v < 0 ? -v : v;
    if (a <= KNEE) return (int16_t)v;
    constexpr float room = 32767.0f - KNEE;
    float bent = KNEE + room * std::tanh((float)(a - KNEE) / room);
    int32_t r = (int32_t)std::lrintf(bent);
    if (r > 32767) r = 32767;
    return (int16_t)(v < 0 ? -r : r);
}

void SDLCALL device_callback(void*, Uint8* stream, int len) {
    audio_mix(reinterpret_cast<int16_t*>(stream), len / (int)(sizeof(int16_t) * AUDIO_CHANNELS));
}

bool file_present(const char* p) {
    struct stat st;
    return p && p[0] && ::stat(p, &st) == 0 && S_ISREG(st.st_mode);
}

void silence_fluid_logs() {
    for (int level = 0; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
}

// After a chunk: has the piece reached its musical end? FluidSynth's own "done" status
// comes a couple of seconds after the last event, so the tick count decides.
void check_piece_end() {
    if (!g_player || g_ended) return;
    if (g_total_ticks <= 0) g_total_ticks = fluid_player_get_total_ticks(g_player);
    int total = g_total_ticks;
    int cur = fluid_player_get_current_tick(g_player);
    bool at_end = total > 0 && cur >= total;
    if (fluid_player_get_status(g_player) == FLUID_PLAYER_DONE) at_end = true;
    if (g_seek_pending) {
        if (cur < total) {
            g_seek_pending = false;
            g_run_frames = 0;
            g_run_tick0 = cur;
        }
        return;
    }
    if (!at_end) return;
    if (g_loop && fluid_player_seek(g_player, 0) == FLUID_OK) {
        g_seek_pending = true;
        ++g_loops;
        return;
    }
    g_ended = true;
    g_end_flag.store(true);
    event_wake();   // the main loop may be asleep until the next tick
}

// How many frames the synthesiser may render in one call from here, at most `want`. Wide,
// unless the piece's end (which must be found to the block) may fall within two wide calls:
// the ticks still to go at the pace of the stretch played so far, which needs a tenth of a
// second of it to be trusted. A tempo change near the end only matters if it more than
// doubles the pace. In floating point, so that no file's tick counts can overflow it.
int music_chunk(int want) {
    int wide = want < CHUNK_WIDE ? want : CHUNK_WIDE;
    int fine = want < CHUNK_FINE ? want : CHUNK_FINE;
    if (!g_player || g_ended) return wide;
    if (g_seek_pending || g_total_ticks <= 0) return fine;
    int cur = fluid_player_get_current_tick(g_player);
    long ticks = (long)cur - g_run_tick0, to_go = (long)g_total_ticks - cur;
    if (ticks <= 0 || g_run_frames < AUDIO_RATE / 10) return fine;
    double frames_to_go = (double)to_go * (double)g_run_frames / (double)ticks;
    return frames_to_go > 2.0 * CHUNK_WIDE ? wide : fine;
}

void player_delete() {
    if (!g_player) return;
    fluid_player_stop(g_player);
    delete_fluid_player(g_player);
    g_player = nullptr;
    if (g_synth) fluid_synth_all_sounds_off(g_synth, -1);
}

}  // namespace

// ---- Device ------------------------------------------------------------------------------

AudioOpen audio_open(bool headless) {
    if (g_dev || g_virtual) return AUDIO_OPENED;
    if (headless) {
        g_virtual = true;
        synth_load_begin();
        return AUDIO_OPENED;
    }
    if (!g_subsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return AUDIO_NO_DRIVER;
        g_subsystem = true;
    }
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = AUDIO_CHANNELS;
    want.samples = 1024;
    want.callback = device_callback;
    // No allowed changes: SDL converts to the hardware, so our callback always sees
    // the mixer format.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!dev) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_subsystem = false;
        return AUDIO_FAILED;
    }
    {
        // The soundfont loader may be running already (started before the window): it hands
        // over the synthesiser under the device lock only if it sees the device.
        std::lock_guard<std::mutex> loading(g_load_mutex);
        g_dev = dev;
    }
    synth_load_begin();
    SDL_PauseAudioDevice(g_dev, 0);
    return AUDIO_OPENED;
}

void audio_close() {
    // The loader takes the device lock when it hands over the synthesiser.
    std::lock_guard<std::mutex> loading(g_load_mutex);
    g_virtual = false;
    if (g_dev) {
        SDL_CloseAudioDevice(g_dev);
        g_dev = 0;
    }
    if (g_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_subsystem = false;
    }
}

bool audio_is_open() { return g_dev != 0 || g_virtual; }

const char* audio_error() { return SDL_GetError(); }

void audio_mix(int16_t* out, int frames) {
    static float music[CHUNK_WIDE * AUDIO_CHANNELS];
    static int32_t acc[CHUNK_WIDE * AUDIO_CHANNELS];
    while (frames > 0) {
        int n = music_chunk(frames);
        int samples = n * AUDIO_CHANNELS;
        if (g_synth) {
            fluid_synth_write_float(g_synth, n, music, 0, 2, music, 1, 2);
            g_run_frames += n;
            check_piece_end();
            for (int i = 0; i < samples; ++i)
                acc[i] = (int32_t)std::lrintf(std::clamp(music[i], -2.0f, 2.0f) * 32767.0f);
        } else {
            std::memset(acc, 0, sizeof(int32_t) * samples);
        }
        for (Effect& e : g_fx) {
            if (!e.playing) continue;
            int take = e.frames - e.pos < n ? e.frames - e.pos : n;
            for (int i = 0; i < take; ++i) {
                int32_t v = effect_frame(e, e.pos + i);
                for (int c = 0; c < AUDIO_CHANNELS; ++c) acc[i * AUDIO_CHANNELS + c] += v;
            }
            e.pos += take;
            if (e.pos >= e.frames) e.playing = false;
        }
        for (int i = 0; i < samples; ++i) out[i] = clip16(acc[i]);
        out += samples;
        frames -= n;
    }
}

// ---- Effects -----------------------------------------------------------------------------

namespace {

uint32_t le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// Walks the RIFF chunks of the file's start; the data chunk's length and the file's size
// must agree, so nothing read from the header can ask for more than the file holds.
EffectLoad header_check(const char* path, int rate, int bits, uint32_t* data_len) {
    struct stat st;
    if (!path || !path[0] || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return EFFECT_MISSING;
    static uint8_t head[4096];
    long got = file_read(path, head, sizeof head);
    if (got < 0) return EFFECT_MISSING;
    size_t n = (size_t)got;
    uint64_t file_size = (uint64_t)st.st_size;
    if (n < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return EFFECT_BAD_FORMAT;
    bool fmt_ok = false;
    for (uint64_t at = 12; at + 8 <= n;) {
        const uint8_t* c = head + at;
        uint64_t size = le(c + 4, 4);
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (size < 16 || at + 8 + 16 > n) return EFFECT_BAD_FORMAT;
            const uint8_t* fmt = c + 8;
            uint32_t tag = le(fmt, 2), channels = le(fmt + 2, 2), hz = le(fmt + 4, 4),
                     byte_rate = le(fmt + 8, 4), align = le(fmt + 12, 2), width = le(fmt + 14, 2);
            fmt_ok = tag == 1 && channels == 1 && hz == (uint32_t)rate && width == (uint32_t)bits &&
                     align == (uint32_t)bits / 8 && byte_rate == (uint32_t)rate * (uint32_t)bits / 8;
            if (!fmt_ok) return EFFECT_BAD_FORMAT;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (!fmt_ok || size == 0 || size > (uint64_t)EFFECT_DATA_MAX || at + 8 + size > file_size ||
                size % (uint32_t)(bits / 8) != 0)
                return EFFECT_BAD_FORMAT;
            *data_len = (uint32_t)size;
            return EFFECT_LOADED;
        }
        at += 8 + size + (size & 1);
    }
    return EFFECT_BAD_FORMAT;
}

}  // namespace

EffectLoad effect_load(int slot, const char* path_utf8, int rate, int bits) {
    if (slot < 0 || slot >= AUDIO_SLOTS) return EFFECT_MISSING;
    effect_unload(slot);
    uint32_t data_len = 0;
    if ((bits != 8 && bits != 16) || rate <= 0) return EFFECT_BAD_FORMAT;
    EffectLoad checked = header_check(path_utf8, rate, bits, &data_len);
    if (checked != EFFECT_LOADED) return checked;
    SDL_AudioSpec spec;
    Uint8* wav = nullptr;
    Uint32 len = 0;
    if (!file_exists(path_utf8) || !SDL_LoadWAV(path_utf8, &spec, &wav, &len)) return EFFECT_BAD_FORMAT;
    // What SDL read must be what the header check saw.
    SDL_AudioFormat want = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    if (spec.freq != rate || spec.channels != 1 || spec.format != want || len == 0 || len > data_len) {
        SDL_FreeWAV(wav);
        return EFFECT_BAD_FORMAT;
    }
    long in = (long)len / (bits / 8);
    long frames = in * AUDIO_RATE / rate;
    if (in == 0 || frames == 0) {
        SDL_FreeWAV(wav);
        return EFFECT_BAD_FORMAT;
    }
    Lock lock;
    g_fx[slot] = Effect{wav, in, rate, bits, (int)frames, 0, false};
    return EFFECT_LOADED;
}

void effect_unload(int slot) {
    if (slot < 0 || slot >= AUDIO_SLOTS || !g_fx[slot].data) return;
    uint8_t* data;
    {
        Lock lock;
        data = g_fx[slot].data;
        g_fx[slot] = Effect{};
    }
    SDL_FreeWAV(data);
}

bool effect_loaded(int slot) { return slot >= 0 && slot < AUDIO_SLOTS && g_fx[slot].data; }

bool effect_play(int slot) {
    if (!effect_loaded(slot)) return false;
    Lock lock;
    g_fx[slot].pos = 0;
    g_fx[slot].playing = g_fx[slot].frames > 0;
    return true;
}

void effect_stop(int slot) {
    if (!effect_loaded(slot)) return;
    Lock lock;
    g_fx[slot].playing = false;
    g_fx[slot].pos = 0;
}

bool effect_playing(int slot) {
    if (!effect_loaded(slot)) return false;
    Lock lock;
    return g_fx[slot].playing;
}

int effect_frames(int slot) { return effect_loaded(slot) ? g_fx[slot].frames : 0; }

// ---- Music -------------------------------------------------------------------------------

namespace {

const char* soundfont_path() {
    const char* candidates[] = {std::getenv("KIVRA_SOUNDFONT"),
                                "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
    for (const char* c : candidates)
        if (file_present(c)) return c;
    std::fprintf(stderr, "kivra_vlt: no General MIDI soundfont found; music is silent\n");
    return nullptr;
}

// Builds a synthesiser with the font loaded into the out parameters; touches no shared state,
// so the loader thread can run it while the game starts.
bool synth_build(const char* font, fluid_settings_t** out_settings, fluid_synth_t** out_synth) {
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return false;
    fluid_settings_setnum(settings, "synth.sample-rate", AUDIO_RATE);
    fluid_settings_setnum(settings, "synth.gain", SYNTH_GAIN);
    fluid_settings_setint(settings, "synth.polyphony", 128);
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "player.reset-synth", 1);
    // Only the instruments a piece selects are read into memory, when it selects them (a few
    // hundred kilobytes from the file, on the audio thread), not the whole font's samples.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, font, 1) == FLUID_FAILED) {
        std::fprintf(stderr, "kivra_vlt: the soundfont %s does not load; music is silent\n", font);
        if (synth) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return false;
    }
    *out_settings = settings;
    *out_synth = synth;
    return true;
}

// Under the device lock: a player for the piece, from its start.
bool player_start(const char* path_utf8, bool loop) {
    // A FIFO or device at a piece's name would hold the device lock for ever.
    if (!file_exists(path_utf8)) return false;
    g_player = new_fluid_player(g_synth);
    if (!g_player) return false;
    if (fluid_player_add(g_player, path_utf8) != FLUID_OK || fluid_player_play(g_player) != FLUID_OK) {
        player_delete();
        return false;
    }
    g_loop = loop;
    g_ended = false;
    g_seek_pending = false;
    g_loops = 0;
    g_total_ticks = 0;
    g_run_frames = 0;
    g_run_tick0 = 0;
    g_end_flag.store(false);
    return true;
}

void loader_main(const char* font) {
    // The music can wait a moment, the first picture cannot: on a busy machine the loader
    // yields to the window's start, on an idle one it still runs beside it.
    thread_give_way();
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    bool built = synth_build(font, &settings, &synth);
    std::lock_guard<std::mutex> loading(g_load_mutex);
    if (built) {
        Lock lock;
        g_settings = settings;
        g_synth = synth;
        if (g_pending) player_start(g_pending_path, g_pending_loop);
    }
    g_pending = false;
    g_load = LOAD_DONE;
    g_load_done.notify_all();
    memory_give_back();
}

// Waits for a loader still running (start-up only: synth_open, synth_close).
void load_wait() {
    std::unique_lock<std::mutex> loading(g_load_mutex);
    g_load_done.wait(loading, [] { return g_load != LOAD_RUNNING; });
}

}  // namespace

void synth_load_begin() {
    std::lock_guard<std::mutex> loading(g_load_mutex);
    if (g_synth || g_synth_tried) return;
    g_synth_tried = true;
    const char* font = soundfont_path();
    if (!font) return;
    silence_fluid_logs();
    g_load = LOAD_RUNNING;
    // Detached: a game that quits before the font is in leaves the thread to the exit.
    std::thread(loader_main, font).detach();
}

bool synth_open() {
    load_wait();
    if (g_synth) return true;
    if (g_synth_tried) return false;
    g_synth_tried = true;
    const char* font = soundfont_path();
    if (!font) return false;
    silence_fluid_logs();
    return synth_build(font, &g_settings, &g_synth);
}

void synth_close() {
    load_wait();
    Lock lock;
    player_delete();
    if (g_synth) delete_fluid_synth(g_synth);
    if (g_settings) delete_fluid_settings(g_settings);
    g_synth = nullptr;
    g_settings = nullptr;
    g_synth_tried = false;
}

bool synth_play(const char* path_utf8, bool loop) {
    synth_stop();
    if (!file_present(path_utf8) || !fluid_is_midifile(path_utf8)) return false;
    {
        std::lock_guard<std::mutex> loading(g_load_mutex);
        if (g_load == LOAD_RUNNING) {
            if (std::strlen(path_utf8) >= sizeof g_pending_path) return false;
            std::strcpy(g_pending_path, path_utf8);
            g_pending_loop = loop;
            g_pending = true;
            return true;
        }
    }
    if (!synth_open()) return false;
    Lock lock;
    return player_start(path_utf8, loop);
}

void synth_stop() {
    {
        std::lock_guard<std::mutex> loading(g_load_mutex);
        g_pending = false;
    }
    Lock lock;
    player_delete();
    g_ended = false;
    g_seek_pending = false;
    g_loops = 0;
    g_total_ticks = 0;
    g_run_frames = 0;
    g_run_tick0 = 0;
    g_end_flag.store(false);
}

bool synth_take_end() { return g_end_flag.exchange(false); }

int synth_loops() {
    Lock lock;
    return g_loops;
}

int synth_tick() {
    Lock lock;
    return g_player ? fluid_player_get_current_tick(g_player) : 0;
}

int synth_total_ticks() {
    Lock lock;
    return g_player ? fluid_player_get_total_ticks(g_player) : 0;
}

}  // namespace bk
