// Hand-made Standard MIDI Files for the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MidiBytes {
    std::vector<uint8_t> track;

    // Writes d as a MIDI variable-length number: seven bits per byte, most significant group
    // first, with the top bit set on every byte but the last. For example, 200 makes groups 0x48
    // then 0x01, which are pushed as 0x81 0x48.
    MidiBytes& delta(uint32_t d)
    {
        uint8_t b[5];
        int n = 0;
        b[n++] = d & 0x7F;
        while (d >>= 7)
            b[n++] = 0x80 | (d & 0x7F);
        while (n)
            track.push_back(b[--n]);
        return *this;
    }
    MidiBytes& raw(std::initializer_list<int> bytes)
    {
        for (int v : bytes)
            track.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    MidiBytes& ev(uint32_t d, std::initializer_list<int> bytes) { return delta(d).raw(bytes); }
    // A set-tempo meta event stores microseconds per quarter note in three big-endian bytes, so
    // any bits above 24 are dropped.
    MidiBytes& tempo(uint32_t d, uint32_t us) { return ev(d, {0xFF, 0x51, 0x03, int(us >> 16) & 255, int(us >> 8) & 255, int(us) & 255}); }
    MidiBytes& text_meta(uint32_t d, const std::string& s)
    {
        delta(d).raw({0xFF, 0x01});
        delta(static_cast<uint32_t>(s.size()));
        track.insert(track.end(), s.begin(), s.end());
        return *this;
    }
    // A system-exclusive message of `total` bytes counting its 0xF0 (ends with 0xF7).
    MidiBytes& sysex(uint32_t d, uint32_t total)
    {
        delta(d).raw({0xF0});
        // The length after 0xF0 counts the filler and the closing 0xF7, so total-2 filler bytes go
        // between them. For example, total 6 gives length 5 and four filler bytes.
        delta(total - 1);
        for (uint32_t i = 0; i + 2 < total; ++i)
            track.push_back(static_cast<uint8_t>(i & 0x7F));
        track.push_back(0xF7);
        return *this;
    }
    MidiBytes& end(uint32_t d = 0) { return ev(d, {0xFF, 0x2F, 0x00}); }

    // Writes an MThd chunk of length 6 with format, track count and division as 16-bit big-endian
    // values, then one MTrk chunk with the track. The tracks argument only sets the header count.
    std::vector<uint8_t> file(int format = 0, int tracks = 1, int division = 96) const
    {
        std::vector<uint8_t> f;
        auto put = [&f](const char* tag, uint32_t n) {
            for (int i = 0; i < 4; ++i)
                f.push_back(static_cast<uint8_t>(tag[i]));
            // Chunk lengths are 32-bit big-endian.
            for (int s = 24; s >= 0; s -= 8)
                f.push_back(static_cast<uint8_t>(n >> s));
        };
        put("MThd", 6);
        for (int v : {format, tracks, division}) {
            f.push_back(static_cast<uint8_t>(v >> 8));
            f.push_back(static_cast<uint8_t>(v));
        }
        put("MTrk", static_cast<uint32_t>(track.size()));
        for (uint8_t b : track)
            f.push_back(b);
        return f;
    }
};

// A file in a fresh temporary directory, removed with it.
std::string temp_dir();
std::string write_temp(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes);
