// Small files for the sound and music tests: WAVE and MIDI images written by hand, in a
// fresh program directory with its own user profile.
#pragma once
#include "platform/backend/bk_file.h"
#include "runtime/files.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace audio_fixture {

inline std::string temp_dir() {
    char tmpl[] = "/tmp/kivra_audio_XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

inline void put(std::vector<uint8_t>& v, uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back((uint8_t)(x >> (8 * i)));
}

// Mono PCM: 16-bit samples, or 8-bit when bits is 8 (samples then taken >> 8, offset 128).
inline std::vector<uint8_t> wave(const std::vector<int16_t>& s, int rate, int bits) {
    std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
    uint32_t data = (uint32_t)s.size() * (uint32_t)bits / 8;
    put(v, 36 + data, 4);
    for (char c : std::string("WAVEfmt ")) v.push_back((uint8_t)c);
    put(v, 16, 4);
    put(v, 1, 2);
    put(v, 1, 2);
    put(v, (uint32_t)rate, 4);
    put(v, (uint32_t)(rate * bits / 8), 4);
    put(v, (uint32_t)bits / 8, 2);
    put(v, (uint32_t)bits, 2);
    for (char c : std::string("data")) v.push_back((uint8_t)c);
    put(v, data, 4);
    for (int16_t x : s) {
        if (bits == 8)
            v.push_back((uint8_t)((x >> 8) + 128));
        else
            put(v, (uint16_t)x, 2);
    }
    return v;
}

// A format-0 piece of one note lasting `ticks` at 120 beats a minute, 480 per quarter
// (480 ticks = 0.5 s).
inline std::vector<uint8_t> midi(uint32_t ticks, int key = 60) {
    std::vector<uint8_t> trk = {0x00, 0xC0, 19, 0x00, 0x90, (uint8_t)key, 100};
    uint32_t d = ticks;
    uint8_t var[4];
    int n = 0;
    var[n++] = d & 0x7F;
    while (d >>= 7) var[n++] = (uint8_t)(0x80 | (d & 0x7F));
    while (n) trk.push_back(var[--n]);
    trk.insert(trk.end(), {0x80, (uint8_t)key, 64, 0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> v = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    uint32_t len = (uint32_t)trk.size();
    for (int i = 3; i >= 0; --i) v.push_back((uint8_t)(len >> (8 * i)));
    v.insert(v.end(), trk.begin(), trk.end());
    return v;
}

inline bool write(const std::string& path, const std::vector<uint8_t>& data) {
    return bk::file_write(path.c_str(), data.data(), data.size());
}

// A fresh program directory and profile directory; answers the program directory.
inline std::string fresh_game_dir(const char* profile_ini = nullptr) {
    std::string dir = temp_dir();
    std::string cfg = dir + "/config";
    bk::dir_make((cfg + "/kivra_vlt").c_str());
    setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
    if (profile_ini) {
        std::string p = cfg + "/kivra_vlt/profile.ini";
        bk::file_write(p.c_str(), profile_ini, std::string(profile_ini).size());
    }
    program_dir_set(dir.c_str());
    return dir;
}

}  // namespace audio_fixture
