// Every effect is built from a handful of voices — drum membranes, struck bells, a blown
// conch, plucked strings, a shouting crowd, gunpowder, rain — put in a small room.
#include "tools/audio/wave_synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audiogen {

const EffectInfo kEffects[EFFECT_COUNT] = {
    {"IDR_WAVE0.wav", 11025, 8},          {"IDR_WAVE1.wav", 11025, 8},
    {"IDR_WAVE2.wav", 11025, 8},          {"IDR_WAVE_GOOD.wav", 22050, 16},
    {"IDR_WAVE_BAD.wav", 22050, 16},      {"IDR_WAVE5.wav", 22050, 16},
    {"IDR_WAVE_HOUI.wav", 22050, 16},     {"IDR_WAVE_KOTAI.wav", 22050, 16},
    {"IDR_WAVE_KOUGEKI.wav", 22050, 16},  {"IDR_WAVE_KYOUSYUU.wav", 22050, 16},
    {"IDR_WAVE_TEPPOU.wav", 22050, 16},   {"IDR_WAVE_TOTUGEKI.wav", 22050, 16},
    {"IDR_WAVE_ZENSIN.wav", 22050, 16},   {"IDR_WAVE_AME.wav", 22050, 16}};

namespace {

constexpr double PI = 3.14159265358979323846;

// A small fixed generator so the files come out the same on every build.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double uni() { return (next() >> 8) * (1.0 / 16777216.0); }  // 0..1
    double bi() { return uni() * 2.0 - 1.0; }                    // -1..1
};

struct Buf {
    int rate;
    std::vector<double> s;
    Buf(int r, double seconds) : rate(r), s((size_t)(r * seconds), 0.0) {}
    int at(double t) const { return (int)std::lround(t * rate); }
    void add(int i, double v) {
        if (i >= 0 && i < (int)s.size()) s[(size_t)i] += v;
    }
};

// Two-pole resonant band-pass (constant peak gain).
struct BandPass {
    double b0 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void set(double f, double q, int rate) {
        double w = 2 * PI * f / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    double run(double x) {
        double y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct OnePole {
    double a = 0, y = 0;
    void lowpass(double f, int rate) { a = 1 - std::exp(-2 * PI * f / rate); }
    double run(double x) { return y += a * (x - y); }
};

// A drum membrane: a sine whose pitch falls from f0 to f1, plus the slap of the skin.
void drum(Buf& b, double t0, double f0, double f1, double decay, double amp, Rng& rng) {
    int start = b.at(t0), n = b.at(decay * 6);
    double ph = 0;
    BandPass slap;
    slap.set(f0 * 4, 1.2, b.rate);
    for (int i = 0; i < n; ++i) {
        double t = (double)i / b.rate;
        double f = f1 + (f0 - f1) * std::exp(-t / 0.045);
        ph += 2 * PI * f / b.rate;
        double body = std::sin(ph) + 0.35 * std::sin(ph * 1.52) * std::exp(-t / (decay * 0.4));
        double env = std::exp(-t / decay) * std::min(1.0, t * b.rate / 40.0);
        double skin = slap.run(rng.bi()) * std::exp(-t / 0.018) * 2.2;
        b.add(start + i, amp * (body * env + skin));
    }
}

// A struck bell: inharmonic partials dying at different rates.
void bell(Buf& b, double t0, double f, double decay, double amp, const double (*partials)[3], int np) {
    int start = b.at(t0), n = b.at(decay * 5);
    for (int i = 0; i < n; ++i) {
        double t = (double)i / b.rate, v = 0;
        for (int k = 0; k < np; ++k)
            v += partials[k][1] * std::sin(2 * PI * f * partials[k][0] * t) * std::exp(-t / (decay * partials[k][2]));
        b.add(start + i, amp * v * std::min(1.0, t * b.rate / 30.0));
    }
}

const double kRin[][3] = {{1.0, 1.0, 1.0}, {2.76, 0.5, 0.45}, {5.40, 0.25, 0.25}, {8.93, 0.12, 0.12}};
const double kKane[][3] = {{1.0, 0.8, 1.0}, {1.48, 0.6, 0.7}, {2.31, 0.7, 0.5}, {3.57, 0.4, 0.3},
                           {4.91, 0.3, 0.2}, {6.7, 0.2, 0.12}};

// A plucked string (Karplus-Strong), bright when struck, with a soft body.
void pluck(Buf& b, double t0, double f, double seconds, double amp, double bright, Rng& rng) {
    int period = std::max(2, (int)std::lround(b.rate / f));
    std::vector<double> line((size_t)period);
    for (double& x : line) x = rng.bi();
    int start = b.at(t0), n = b.at(seconds);
    size_t p = 0;
    double prev = 0;
    for (int i = 0; i < n; ++i) {
        double x = line[p];
        double y = bright * x + (1 - bright) * 0.5 * (x + prev);
        prev = x;
        line[p] = y * 0.996;
        p = (p + 1) % line.size();
        double fade = i > n - 400 ? (n - i) / 400.0 : 1.0;
        b.add(start + i, amp * x * fade);
    }
}

// The conch: a blown, breathy horn tone that scoops up into its pitch.
void conch(Buf& b, double t0, double f, double seconds, double amp, double scoop, Rng& rng) {
    int start = b.at(t0), n = b.at(seconds);
    double ph = 0;
    OnePole breath;
    breath.lowpass(1800, b.rate);
    for (int i = 0; i < n; ++i) {
        double t = (double)i / b.rate;
        double bend = 1.0 - scoop * std::exp(-t / 0.09);
        double vib = 1.0 + 0.006 * std::sin(2 * PI * 5.2 * t) * std::min(1.0, t / 0.4);
        ph += 2 * PI * f * bend * vib / b.rate;
        double v = 0;
        for (int h = 1; h <= 9; ++h) v += std::sin(ph * h) / std::pow(h, 1.15) * (h <= 3 ? 1.0 : 0.7);
        double env = std::min(1.0, t / 0.08) * std::min(1.0, (seconds - t) / 0.15);
        double noise = breath.run(rng.bi()) * 0.5;
        b.add(start + i, amp * env * (0.55 * v + noise));
    }
}

// A crowd shouting a vowel: several voices, each a buzzing glottal tone through formants.
struct Vowel {
    double f1, f2, f3;
};
const Vowel kA = {750, 1200, 2500}, kE = {480, 1900, 2550}, kO = {520, 880, 2450};
void shout(Buf& b, double t0, double seconds, const Vowel& v, double amp, int voices, double pitch, Rng& rng) {
    for (int k = 0; k < voices; ++k) {
        double f0 = pitch * (0.85 + 0.3 * rng.uni());
        double delay = 0.03 * rng.uni();
        double len = seconds * (0.85 + 0.2 * rng.uni());
        BandPass f1, f2, f3;
        f1.set(v.f1 * (0.92 + 0.16 * rng.uni()), 6, b.rate);
        f2.set(v.f2 * (0.92 + 0.16 * rng.uni()), 8, b.rate);
        f3.set(v.f3, 10, b.rate);
        int start = b.at(t0 + delay), n = b.at(len);
        double ph = 0;
        for (int i = 0; i < n; ++i) {
            double t = (double)i / b.rate, u = t / len;
            // Voices rise into the shout and fall away at its end.
            double f = f0 * (1.0 + 0.25 * std::sin(PI * std::min(1.0, u * 1.4)) - 0.15 * u);
            ph += f / b.rate;
            ph -= std::floor(ph);
            double src = (1.0 - 2.0 * ph) + 0.15 * rng.bi();
            double y = 1.6 * f1.run(src) + 1.1 * f2.run(src) + 0.5 * f3.run(src);
            double env = std::min(1.0, t / 0.04) * std::min(1.0, (len - t) / 0.12);
            b.add(start + i, amp * y * env / std::sqrt((double)voices));
        }
    }
}

// One matchlock shot: a sharp crack and the boom that follows it.
void shot(Buf& b, double t0, double amp, Rng& rng) {
    int start = b.at(t0), n = b.at(0.6);
    OnePole low;
    low.lowpass(260, b.rate);
    for (int i = 0; i < n; ++i) {
        double t = (double)i / b.rate;
        double crack = rng.bi() * std::exp(-t / 0.006);
        double boom = low.run(rng.bi()) * 5.0 * std::exp(-t / 0.12) * std::min(1.0, t / 0.004);
        b.add(start + i, amp * (crack + boom));
    }
}

// A small room: four combs and two all-passes, mixed under the dry sound.
void room(Buf& b, double wet, double size) {
    const int comb_ms[4] = {29, 37, 41, 44};
    const int ap_ms[2] = {5, 2};
    std::vector<double> out(b.s.size(), 0.0);
    for (int c = 0; c < 4; ++c) {
        int d = std::max(1, (int)(comb_ms[c] * size * b.rate / 1000));
        std::vector<double> line((size_t)d, 0.0);
        size_t p = 0;
        for (size_t i = 0; i < b.s.size(); ++i) {
            double y = line[p];
            line[p] = b.s[i] + y * 0.78;
            p = (p + 1) % line.size();
            out[i] += y * 0.25;
        }
    }
    for (int a = 0; a < 2; ++a) {
        int d = std::max(1, ap_ms[a] * b.rate / 1000);
        std::vector<double> line((size_t)d, 0.0);
        size_t p = 0;
        for (double& x : out) {
            double y = line[p];
            double v = x + y * 0.5;
            line[p] = v;
            p = (p + 1) % line.size();
            x = y - v * 0.5;
        }
    }
    for (size_t i = 0; i < b.s.size(); ++i) b.s[i] += wet * out[i];
}

// Bring an effect to a common loudness (rms) without letting its peak pass `peak`, with
// short fades so no effect starts or ends on a click (1 ms in, 5 ms out).
std::vector<double> finish(Buf& b, double peak, double rms = 0.09) {
    size_t n = b.s.size(), fade_in = (size_t)(b.rate / 1000), fade_out = (size_t)(b.rate / 200);
    for (size_t i = 0; i < n; ++i) {
        double f = 1.0;
        if (i < fade_in) f = (double)i / fade_in;
        if (n - 1 - i < fade_out) f = std::min(f, (double)(n - 1 - i) / fade_out);
        b.s[i] *= f;
    }
    double m = 0, sum = 0;
    for (double x : b.s) {
        m = std::max(m, std::fabs(x));
        sum += x * x;
    }
    double r = n ? std::sqrt(sum / n) : 0;
    double g = m > 0 ? std::min(peak / m, r > 0 ? rms / r : 1.0) : 0;
    for (double& x : b.s) x *= g;
    return b.s;
}

double note_hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

std::vector<double> make(int n) {
    Rng rng(0x5EED0000u + (uint32_t)n * 7919u);
    int rate = kEffects[n].rate;
    switch (n) {
    case 0: {  // a light wooden tick
        Buf b(rate, 0.08);
        BandPass w;
        w.set(2400, 5, rate);
        for (int i = 0; i < (int)b.s.size(); ++i) {
            double t = (double)i / rate;
            b.s[(size_t)i] = w.run(rng.bi()) * std::exp(-t / 0.012) + 0.5 * std::sin(2 * PI * 1900 * t) * std::exp(-t / 0.015);
        }
        return finish(b, 0.5, 1.0);
    }
    case 1: {  // a paper slide: the page turns
        Buf b(rate, 0.25);
        BandPass w;
        for (int i = 0; i < (int)b.s.size(); ++i) {
            double t = (double)i / rate;
            w.set(1200 + 3000 * t / 0.25, 1.5, rate);
            b.s[(size_t)i] = w.run(rng.bi()) * std::sin(PI * t / 0.25);
        }
        return finish(b, 0.4, 0.08);
    }
    case 2: {  // a low knock on wood
        Buf b(rate, 0.2);
        drum(b, 0, 260, 180, 0.03, 1.0, rng);
        return finish(b, 0.55, 1.0);
    }
    case 3: {  // good news: small temple bells climbing a yo-scale figure, and a plucked chord
        Buf b(rate, 1.6);
        const int notes[] = {74, 79, 81, 86};
        for (int k = 0; k < 4; ++k) bell(b, 0.02 + 0.11 * k, note_hz(notes[k]), 0.35 + 0.1 * k, 0.5, kRin, 4);
        pluck(b, 0.46, note_hz(62), 1.1, 0.35, 0.5, rng);
        pluck(b, 0.47, note_hz(69), 1.1, 0.3, 0.5, rng);
        room(b, 0.35, 1.0);
        return finish(b, 0.7, 0.1);
    }
    case 4: {  // bad news: a muffled drum and a biwa falling through the miyako-bushi scale
        Buf b(rate, 1.7);
        drum(b, 0.0, 110, 55, 0.25, 0.9, rng);
        const int notes[] = {69, 65, 64};
        for (int k = 0; k < 3; ++k) pluck(b, 0.12 + 0.2 * k, note_hz(notes[k] - 12), k == 2 ? 1.2 : 0.5, 0.5, 0.3, rng);
        room(b, 0.3, 1.2);
        return finish(b, 0.7, 0.1);
    }
    case 5: {  // the click: a soft wooden tap
        Buf b(rate, 0.07);
        BandPass w;
        w.set(1700, 4, rate);
        for (int i = 0; i < (int)b.s.size(); ++i) {
            double t = (double)i / rate;
            b.s[(size_t)i] = 0.7 * w.run(rng.bi()) * std::exp(-t / 0.006) +
                             0.6 * std::sin(2 * PI * 1250 * t) * std::exp(-t / 0.012);
        }
        return finish(b, 0.5, 1.0);
    }
    case 6: {  // encircle: two long conch calls, the second higher
        Buf b(rate, 2.0);
        conch(b, 0.0, 196, 0.8, 0.8, 0.06, rng);
        conch(b, 0.85, 233, 1.0, 0.8, 0.08, rng);
        room(b, 0.45, 1.4);
        return finish(b, 0.8, 0.1);
    }
    case 7: {  // fall back: the retreat gong, struck twice
        Buf b(rate, 1.8);
        bell(b, 0.0, 310, 0.5, 0.8, kKane, 6);
        bell(b, 0.45, 310, 0.6, 0.8, kKane, 6);
        room(b, 0.3, 1.3);
        return finish(b, 0.8, 0.1);
    }
    case 8: {  // attack: three great drum strokes and a shout
        Buf b(rate, 1.6);
        for (int k = 0; k < 3; ++k) drum(b, 0.2 * k, 120, 62, 0.22, k == 2 ? 1.0 : 0.8, rng);
        shout(b, 0.55, 0.55, kO, 0.5, 8, 150, rng);
        room(b, 0.35, 1.3);
        return finish(b, 0.8, 0.11);
    }
    case 9: {  // storm the castle: a drum roll swelling into the crowd's roar
        Buf b(rate, 1.8);
        for (int k = 0; k < 12; ++k) drum(b, 0.07 * k, 115, 60, 0.12, 0.35 + 0.06 * k, rng);
        shout(b, 0.78, 0.9, kA, 0.6, 12, 160, rng);
        room(b, 0.35, 1.3);
        return finish(b, 0.8, 0.11);
    }
    case 10: {  // musket volley: a ragged line of shots with their echo
        Buf b(rate, 1.6);
        double t = 0.0;
        for (int k = 0; k < 7; ++k) {
            shot(b, t, 0.6 + 0.4 * rng.uni(), rng);
            t += 0.03 + 0.07 * rng.uni();
        }
        room(b, 0.55, 1.8);
        return finish(b, 0.85, 0.1);
    }
    case 11: {  // charge: "ei, ei, oh!"
        Buf b(rate, 1.9);
        shout(b, 0.0, 0.28, kE, 0.7, 10, 165, rng);
        shout(b, 0.38, 0.28, kE, 0.7, 10, 170, rng);
        shout(b, 0.78, 0.85, kO, 0.8, 12, 175, rng);
        drum(b, 0.78, 120, 60, 0.2, 0.6, rng);
        room(b, 0.35, 1.3);
        return finish(b, 0.8, 0.11);
    }
    case 12: {  // forward: the marching drum, two pairs of beats, and a short conch note
        Buf b(rate, 1.6);
        const double at[] = {0.0, 0.18, 0.5, 0.68};
        for (double a : at) drum(b, a, 125, 65, 0.16, 0.8, rng);
        conch(b, 0.95, 196, 0.5, 0.45, 0.05, rng);
        room(b, 0.3, 1.2);
        return finish(b, 0.8, 0.1);
    }
    case 13: {  // rain: a hiss that comes and goes, with single drops on leaves and roofs
        Buf b(rate, 8.0);
        BandPass hiss, drop;
        hiss.set(3200, 0.6, rate);
        OnePole body;
        body.lowpass(700, rate);
        double total = (double)b.s.size() / rate;
        for (int i = 0; i < (int)b.s.size(); ++i) {
            double t = (double)i / rate;
            double swell = 0.8 + 0.2 * std::sin(2 * PI * t / 3.1) + 0.1 * std::sin(2 * PI * t / 1.3);
            double env = std::min(1.0, t / 0.8) * std::min(1.0, (total - t) / 1.2);
            double x = rng.bi();
            b.s[(size_t)i] = env * swell * (0.6 * hiss.run(x) + 0.25 * body.run(x));
        }
        for (int k = 0; k < 260; ++k) {
            double t = 0.3 + rng.uni() * (total - 1.4);
            double f = 1800 + 3500 * rng.uni();
            int start = b.at(t);
            drop.set(f, 8, rate);
            double a = 0.2 + 0.3 * rng.uni();
            for (int i = 0; i < rate / 50; ++i)
                b.add(start + i, a * drop.run(i < 6 ? rng.bi() : 0.0));
        }
        return finish(b, 0.5, 0.06);
    }
    }
    return {};
}

void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back((uint8_t)x);
    v.push_back((uint8_t)(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

}  // namespace

std::vector<double> effect_samples(int n) {
    if (n < 0 || n >= EFFECT_COUNT) return {};
    return make(n);
}

std::vector<uint8_t> wave_image(const std::vector<double>& s, int rate, int bits) {
    uint32_t bytes_per = (uint32_t)bits / 8;
    uint32_t data = (uint32_t)s.size() * bytes_per;
    std::vector<uint8_t> v;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    put32(v, 36 + data + (data & 1));
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(v, 16);
    put16(v, 1);  // PCM
    put16(v, 1);  // mono
    put32(v, (uint32_t)rate);
    put32(v, (uint32_t)rate * bytes_per);
    put16(v, (uint16_t)bytes_per);
    put16(v, (uint16_t)bits);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    put32(v, data);
    for (double x : s) {
        double c = std::max(-1.0, std::min(1.0, x));
        if (bits == 8) {
            v.push_back((uint8_t)std::lround(128.0 + c * 127.0));
        } else {
            put16(v, (uint16_t)(int16_t)std::lround(c * 32767.0));
        }
    }
    if (data & 1) v.push_back(0);
    return v;
}

std::vector<uint8_t> effect_wave(int n) {
    if (n < 0 || n >= EFFECT_COUNT) return {};
    return wave_image(make(n), kEffects[n].rate, kEffects[n].bits);
}

}  // namespace audiogen
