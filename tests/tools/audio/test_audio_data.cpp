// The generated sound effects and music: formats the players read, lengths their uses need,
// notes inside each piece's scale, levels that neither vanish nor clip.
#include "tools/audio/compose.h"
#include "tools/audio/midi_file.h"
#include "tools/audio/wave_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace test_audio_data {

// Returns an empty vector when the file cannot be opened. The directory test uses that to skip
// when nothing has been generated.
std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> v;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return v;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) v.insert(v.end(), buf, buf + n);
    std::fclose(f);
    return v;
}

// Little-endian: built from the highest byte down. The bytes 0x44 0xAC give 0xAC44 = 44100.
uint32_t le(const std::vector<uint8_t>& v, size_t at, int bytes) {
    uint32_t x = 0;
    for (int i = bytes - 1; i >= 0; --i) x = x << 8 | v[at + (size_t)i];
    return x;
}
// Big-endian, as MIDI headers store their numbers.
uint32_t be(const std::vector<uint8_t>& v, size_t at, int bytes) {
    uint32_t x = 0;
    for (int i = 0; i < bytes; ++i) x = x << 8 | v[at + (size_t)i];
    return x;
}

// ---- WAVE ----------------------------------------------------------------------------------

struct Wave {
    // format, channels, rate and bits come from the fmt chunk. s holds the samples scaled to
    // between -1 and 1.
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<double> s;
};

// Walks the chunks after the 12-byte RIFF/WAVE header. A data chunk is read only once fmt has been
// seen, and the walk stops at the first one. A chunk that runs past the end of the buffer fails
// the parse.
bool parse_wave(const std::vector<uint8_t>& v, Wave* w) {
    if (v.size() < 44 || std::memcmp(v.data(), "RIFF", 4) || std::memcmp(v.data() + 8, "WAVE", 4)) return false;
    size_t at = 12;
    bool fmt = false;
    while (at + 8 <= v.size()) {
        uint32_t len = le(v, at + 4, 4);
        if (at + 8 + len > v.size()) return false;
        if (!std::memcmp(v.data() + at, "fmt ", 4)) {
            w->format = (int)le(v, at + 8, 2);
            w->channels = (int)le(v, at + 10, 2);
            w->rate = (int)le(v, at + 12, 4);
            w->bits = (int)le(v, at + 22, 2);
            fmt = true;
        } else if (!std::memcmp(v.data() + at, "data", 4) && fmt) {
            // The step is bits / 8 bytes per sample. 8-bit samples are unsigned around 128, and
            // 16-bit samples are signed; channel count is ignored because mono is expected.
            for (size_t i = 0; i < len; i += (size_t)w->bits / 8)
                w->s.push_back(w->bits == 8 ? (v[at + 8 + i] - 128) / 128.0
                                            : (int16_t)le(v, at + 8 + i, 2) / 32768.0);
            return true;
        }
        // RIFF pads chunks to an even length, so a chunk of length 3 advances 8 + 3 + 1 = 12
        // bytes.
        at += 8 + len + (len & 1);
    }
    return false;
}

TEST(AudioData, EffectsHaveTheirTableFormatsAndSoundCleanly) {
    for (int n = 0; n < audiogen::EFFECT_COUNT; ++n) {
        SCOPED_TRACE(audiogen::kEffects[n].file);
        Wave w;
        ASSERT_TRUE(parse_wave(audiogen::effect_wave(n), &w));
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        // Effects 0 to 2 are 8-bit at 11025 Hz; all later ones are 16-bit at 22050 Hz.
        EXPECT_EQ(w.rate, n <= 2 ? 11025 : 22050);
        EXPECT_EQ(w.bits, n <= 2 ? 8 : 16);
        double peak = 0, sum = 0;
        size_t at_limit = 0;
        for (double x : w.s) {
            peak = std::max(peak, std::fabs(x));
            sum += x * x;
            if (std::fabs(x) >= 0.999) ++at_limit;
        }
        // An empty sample list gives NaN here, which fails the loudness check.
        double rms = std::sqrt(sum / (double)w.s.size());
        EXPECT_GT(rms, 0.03) << "too quiet to hear";
        EXPECT_LT(peak, 0.9) << "no headroom";
        EXPECT_EQ(at_limit, 0u) << "clipped";
        // Length in seconds is samples divided by rate. Only effect 13 runs long, at 8 s plus or
        // minus 0.5 s.
        double seconds = (double)w.s.size() / w.rate;
        if (n == 13)
            EXPECT_NEAR(seconds, 8.0, 0.5);
        else
            EXPECT_LT(seconds, 2.5);
    }
    // The click and the ticks are short; the battle cues are long enough to carry a call.
    EXPECT_LT(audiogen::effect_samples(5).size(), 22050u / 5);
    EXPECT_GT(audiogen::effect_samples(8).size(), 22050u);
}

TEST(AudioData, GeneratorsAreDeterministic) {
    // Two calls must return equal bytes, so the generators take no seed or clock from outside.
    EXPECT_EQ(audiogen::effect_wave(13), audiogen::effect_wave(13));
    EXPECT_EQ(audiogen::smf_image(audiogen::compose_piece(7)), audiogen::smf_image(audiogen::compose_piece(7)));
}

TEST(AudioData, GameDirectoryHoldsTheGeneratedFiles) {
    std::string dir = KIVRA_DATA_DIR;
    // Only one file is probed; once it exists, every effect and piece must match what the
    // generator produces now.
    if (read_file(dir + "/wav/" + audiogen::kEffects[5].file).empty()) GTEST_SKIP() << "no generated data in " << dir;
    for (int n = 0; n < audiogen::EFFECT_COUNT; ++n)
        EXPECT_EQ(read_file(dir + "/wav/" + audiogen::kEffects[n].file), audiogen::effect_wave(n)) << n;
    for (int n = 0; n < audiogen::PIECE_COUNT; ++n)
        EXPECT_EQ(read_file(dir + "/mid/" + audiogen::kPieces[n].file),
                  audiogen::smf_image(audiogen::compose_piece(n)))
            << n;
}

// ---- MIDI ----------------------------------------------------------------------------------

struct Note {
    // on and off are absolute tick times of the note's start and end.
    uint32_t on, off;
    int ch, key;
};

struct Midi {
    // end is the tick of the end-of-track event. unmatched_offs counts releases with no sounding
    // note, and open_notes counts notes never released.
    int format = -1, tracks = 0, division = 0;
    uint32_t end = 0;
    double seconds = 0;
    std::vector<Note> notes;
    std::set<int> programs;
    int unmatched_offs = 0, open_notes = 0;
};

// MIDI variable-length number: 7 bits per byte, with the high bit marking that another byte
// follows, up to 4 bytes. 0x81 0x00 reads as 128.
uint32_t read_var(const std::vector<uint8_t>& v, size_t& at) {
    uint32_t x = 0;
    for (int i = 0; i < 4 && at < v.size(); ++i) {
        uint8_t b = v[at++];
        x = x << 7 | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    return x;
}

// A strict reader: one format-0 track, every event carrying its status byte.
::testing::AssertionResult parse_midi(const std::vector<uint8_t>& v, Midi* m) {
    // 22 bytes is the 14-byte MThd header plus an 8-byte MTrk header. Only the first track is
    // read. Its length must reach exactly to the end of the file, so a second track makes the
    // parse fail.
    if (v.size() < 22 || std::memcmp(v.data(), "MThd", 4)) return ::testing::AssertionFailure() << "no MThd";
    uint32_t hl = be(v, 4, 4);
    m->format = (int)be(v, 8, 2);
    m->tracks = (int)be(v, 10, 2);
    m->division = (int)be(v, 12, 2);
    size_t tr = 8 + hl;
    if (std::memcmp(v.data() + tr, "MTrk", 4)) return ::testing::AssertionFailure() << "no MTrk";
    size_t at = tr + 8, end = at + be(v, tr + 4, 4);
    if (end != v.size()) return ::testing::AssertionFailure() << "track length does not match the file";
    // 500000 microseconds per quarter note is MIDI's default tempo. us holds the time up to the
    // last tempo change, and later ticks are timed at the current tempo.
    uint32_t tick = 0, tempo = 500000, last_tempo_tick = 0;
    double us = 0;
    // For each channel and key, a queue of start ticks, so repeated notes on the same key close
    // first in, first out.
    std::vector<std::pair<uint32_t, int>> sounding[16][128];
    bool eot = false;
    while (at < end && !eot) {
        tick += read_var(v, at);
        uint8_t st = v[at++];
        if (st < 0x80) return ::testing::AssertionFailure() << "running status at byte " << at - 1;
        if (st == 0xFF) {
            uint8_t type = v[at++];
            uint32_t len = read_var(v, at);
            if (type == 0x2F) eot = true;
            if (type == 0x51) {
                // Example: 960 ticks at division 480 and 500000 make 1,000,000 microseconds, one
                // second.
                us += (double)(tick - last_tempo_tick) * tempo / m->division;
                last_tempo_tick = tick;
                tempo = be(v, at, 3);
            }
            at += len;
            continue;
        }
        if (st == 0xF0 || st == 0xF7) {
            at += read_var(v, at);
            continue;
        }
        int kind = st & 0xF0, ch = st & 15;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte; the other channel
        // messages carry two.
        int d1 = v[at++], d2 = (kind == 0xC0 || kind == 0xD0) ? 0 : v[at++];
        if (d1 > 127 || d2 > 127) return ::testing::AssertionFailure() << "data byte above 127";
        // Program changes on channel 9 count as one entry, -1, so a drum kit is one instrument
        // apart from the melodic programs.
        if (kind == 0xC0) m->programs.insert(ch == 9 ? -1 : d1);
        if (kind == 0x90 && d2 > 0) sounding[ch][d1].push_back({tick, ch});
        // A note-on with velocity 0 ends a note just as a note-off does.
        if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
            if (sounding[ch][d1].empty()) {
                ++m->unmatched_offs;
            } else {
                m->notes.push_back({sounding[ch][d1].front().first, tick, ch, d1});
                sounding[ch][d1].erase(sounding[ch][d1].begin());
            }
        }
    }
    // End-of-track must be the last event and must end exactly at the track's end.
    if (!eot || at != end) return ::testing::AssertionFailure() << "the track does not end with end-of-track";
    for (auto& chs : sounding)
        for (auto& k : chs) m->open_notes += (int)k.size();
    m->end = tick;
    m->seconds = (us + (double)(tick - last_tempo_tick) * tempo / m->division) / 1e6;
    return ::testing::AssertionSuccess();
}

bool in_scale(int key, const audiogen::PieceInfo& p) {
    const int* st = audiogen::scale_steps(p.scale);
    // Pitch class above the tonic; the second modulo makes negative differences positive. Key 58
    // with tonic 62 gives 8.
    int pc = ((key - p.tonic) % 12 + 12) % 12;
    // Only the first five entries of scale_steps are checked.
    for (int i = 0; i < 5; ++i)
        if (st[i] == pc) return true;
    return false;
}

void check_piece(const std::vector<uint8_t>& file, const audiogen::PieceInfo& p) {
    SCOPED_TRACE(p.file);
    Midi m;
    ASSERT_TRUE(parse_midi(file, &m));
    EXPECT_EQ(m.format, 0);
    EXPECT_EQ(m.tracks, 1);
    EXPECT_EQ(m.unmatched_offs, 0);
    EXPECT_EQ(m.open_notes, 0);
    EXPECT_GE(m.seconds, p.min_seconds);
    EXPECT_LE(m.seconds, p.max_seconds);
    // The drum kit's -1 counts as one of the two instruments required.
    EXPECT_GE(m.programs.size(), 2u) << "one instrument only";
    int outside = 0;
    for (const Note& n : m.notes) {
        if (n.ch != audiogen::DRUM_CHANNEL && !in_scale(n.key, p)) ++outside;
        EXPECT_LE(n.off, m.end);
    }
    EXPECT_EQ(outside, 0) << "notes outside the scale";
    ASSERT_FALSE(m.notes.empty());
    if (p.loops) {
        // Seamless: sound from the first tick and up to the last bar line.
        uint32_t first = m.notes[0].on, last = 0;
        for (const Note& n : m.notes) {
            first = std::min(first, n.on);
            last = std::max(last, n.off);
        }
        EXPECT_EQ(first, 0u);
        // The last note may stop up to half a beat (division / 2 ticks) before the end.
        EXPECT_GE(last + (uint32_t)m.division / 2, m.end);
        // With division 480 the end must fall on a multiple of 1920 ticks, four quarter notes.
        EXPECT_EQ(m.end % (uint32_t)(4 * m.division), 0u) << "the loop is not a whole number of bars";
    }
}

TEST(AudioData, PiecesAreSingleTrackWithoutRunningStatusInScaleAndOfFittingLength) {
    for (int n = 0; n < audiogen::PIECE_COUNT; ++n)
        check_piece(audiogen::smf_image(audiogen::compose_piece(n)), audiogen::kPieces[n]);
    for (int k = 0; k < audiogen::OPENING_COUNT; ++k)
        check_piece(audiogen::smf_image(audiogen::compose_opening(k)), audiogen::kOpeningPieces[k]);
}

TEST(AudioData, HouseThemesRiseInGrandeur) {
    // More instruments, and more of them sounding at once, from the petty lord's theme to
    // the warlord's.
    auto weight = [](int n) {
        Midi m;
        EXPECT_TRUE(parse_midi(audiogen::smf_image(audiogen::compose_piece(n)), &m));
        std::set<int> channels;
        double held = 0;
        for (const Note& x : m.notes) {
            channels.insert(x.ch);
            held += x.off - x.on;
        }
        // Returns the number of distinct channels and the held ticks divided by length, which is
        // the average number of notes sounding at once. max(1, end) avoids dividing by zero.
        return std::make_pair(channels.size(), held / std::max(1u, m.end));
    };
    auto g = weight(5), d = weight(6), s = weight(7);
    // Channel counts: piece 5 strictly below 7, and 6 at most 7. Density must rise strictly from 5
    // to 6 to 7.
    EXPECT_LT(g.first, s.first);
    EXPECT_LE(d.first, s.first);
    EXPECT_LT(g.second, d.second);
    EXPECT_LT(d.second, s.second);
}

TEST(AudioData, TheOverturePassesItsLastChordAcrossTheSceneChange) {
    Midi m;
    ASSERT_TRUE(parse_midi(audiogen::smf_image(audiogen::compose_opening(0)), &m));
    // The opening moves to its second piece at 34.2 s: by then the last chord has sounded.
    EXPECT_GT(m.seconds, 34.2);
    // The opening must run about 38 s, between 36 and 40.
    EXPECT_NEAR(m.seconds, 38.0, 2.0);
}

TEST(AudioData, ReaderRejectsRunningStatus) {
    audiogen::Song s;
    // One note on channel 0 at key 60, so its note-off is an easy byte pair to find.
    s.note(0, 0, 60, 100, 480);
    s.end = 480;
    std::vector<uint8_t> v = audiogen::smf_image(s);
    Midi m;
    ASSERT_TRUE(parse_midi(v, &m));
    // Turn the note-off into running status: drop its status byte (and fix the length).
    std::vector<uint8_t> bad = v;
    size_t off = 0;
    // Scans from byte 22, the first event after both headers. It keeps the last 0x80, 60 pair
    // found.
    for (size_t i = 22; i + 2 < bad.size(); ++i)
        if (bad[i] == 0x80 && bad[i + 1] == 60) off = i;
    ASSERT_NE(off, 0u);
    bad.erase(bad.begin() + (long)off);
    // The track length is big-endian at bytes 18 to 21. Lowering its last byte by one keeps the
    // length-matches-file check passing, so only the running status can make the parse fail.
    bad[21] = (uint8_t)(bad[21] - 1);
    Midi m2;
    EXPECT_FALSE(parse_midi(bad, &m2));
}

}  // namespace test_audio_data
