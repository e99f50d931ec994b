// Composition by rule. Every piece is a small form (intro, themes, episodes, close) over a
// drone, the way court and folk music of the period sit on a held tonic and fifth; the
// melodies walk the scale by step with leaps to the nuclear tones (tonic, fourth, fifth)
// on long notes, and phrases close on the fifth (open) or the tonic (closed).
#include "tools/audio/compose.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace audiogen {

const PieceInfo kPieces[PIECE_COUNT] = {
    {"jimaku.mid", RITSU, 62, false, 45, 100},   {"title.mid", YO, 62, false, 40, 100},
    {"Kousin.mid", RITSU, 67, true, 60, 150},    {"Good.mid", YO, 62, false, 2, 8},
    {"Bad.mid", MIYAKO, 64, false, 2, 8},        {"Gouzoku.mid", YO, 64, true, 55, 130},
    {"Daimyo.mid", RITSU, 62, true, 60, 150},    {"Sengoku.mid", MIYAKO, 64, true, 70, 160},
    {"Kassen1.mid", MIYAKO, 62, false, 25, 60},  {"Make.mid", MIYAKO, 64, false, 25, 70},
    {"Choutei.mid", RITSU, 62, false, 35, 120},   {"Ending.mid", YO, 62, false, 80, 160},
    {"Kassen2.mid", MIYAKO, 62, true, 50, 120},  {"Vltkivra.mid", YO, 62, true, 55, 130}};

const PieceInfo kOpeningPieces[OPENING_COUNT] = {{"30.dat", MIYAKO, 64, false, 36, 40},
                                                 {"31.dat", RITSU, 62, true, 60, 150}};

namespace {

const int kSteps[3][5] = {{0, 1, 5, 7, 8}, {0, 2, 5, 7, 9}, {0, 3, 5, 7, 10}};

// General MIDI programs (0-based).
enum {
    P_REED_ORGAN = 20, P_CONTRABASS = 43, P_TREMOLO = 44, P_PIZZICATO = 45, P_HARP = 46,
    P_TIMPANI = 47, P_STRINGS = 48, P_SLOW_STRINGS = 49, P_CHOIR = 52, P_HORN = 60,
    P_OBOE = 68, P_FLUTE = 73, P_SHAKUHACHI = 77, P_SHAMISEN = 106, P_KOTO = 107,
    P_TINKLE = 112, P_TAIKO = 116
};
// Channels.
enum { CH_LEAD = 0, CH_LEAD2 = 1, CH_KOTO = 2, CH_PAD = 3, CH_BASS = 4, CH_TAIKO = 5,
       CH_SHAMISEN = 6, CH_HORN = 7, CH_BELL = 8, CH_DRUMS = DRUM_CHANNEL };
// Drum-kit keys: the wooden clappers.
enum { K_HI_WOOD = 76, K_LO_WOOD = 77 };

constexpr int E = 240;       // an eighth note at 480 ticks per quarter
constexpr int BAR = 8 * E;   // 4/4
constexpr int REST = -1000;

struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) { next(); }
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int below(int n) { return (int)(next() % (uint32_t)n); }
    bool chance(int percent) { return below(100) < percent; }
};

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A melody: scale degrees (REST for silence) and lengths in eighths.
struct Line {
    std::vector<int> deg, len;
    int eighths() const {
        int t = 0;
        for (int l : len) t += l;
        return t;
    }
    void append(const Line& o) {
        deg.insert(deg.end(), o.deg.begin(), o.deg.end());
        len.insert(len.end(), o.len.begin(), o.len.end());
    }
    Line shifted(int d) const {
        Line l = *this;
        for (int& x : l.deg)
            if (x != REST) x += d;
        return l;
    }
};

enum Style { CALM, LIVELY, MARTIAL };

const std::vector<std::vector<int>>& cells(Style st) {
    static const std::vector<std::vector<int>> calm = {{4, 4}, {6, 2}, {3, 1, 4}, {2, 2, 4}, {4, 2, 2}, {2, 1, 1, 4}, {3, 1, 2, 2}};
    static const std::vector<std::vector<int>> lively = {{2, 2, 2, 2}, {1, 1, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 4}, {2, 2, 1, 1, 2}, {4, 2, 2}};
    static const std::vector<std::vector<int>> martial = {{2, 1, 1, 2, 2}, {1, 1, 1, 1, 2, 2}, {3, 1, 3, 1}, {2, 2, 4}, {1, 1, 2, 4}, {2, 2, 2, 2}};
    return st == CALM ? calm : st == LIVELY ? lively : martial;
}

bool nuclear(int d) {
    int r = d - 5 * floor_div(d, 5);
    return r == 0 || r == 2 || r == 3;
}

// Grow bars of melody from `start`, ending on end_deg held for end_len eighths
// (end_len 0: no set ending).
Line grow(Rng& rng, Style st, int bars, int start, int lo, int hi, int end_deg, int end_len) {
    Line l;
    const auto& cs = cells(st);
    for (int b = 0; b < bars; ++b) {
        if (b == bars - 1 && end_len > 0) {
            int pre = 8 - end_len;
            while (pre > 0) {
                int d = pre >= 2 && rng.chance(70) ? 2 : 1;
                if (pre == 3 && rng.chance(50)) d = 3;
                l.len.push_back(d);
                pre -= d;
            }
            l.len.push_back(end_len);
        } else {
            const auto& c = cs[(size_t)rng.below((int)cs.size())];
            l.len.insert(l.len.end(), c.begin(), c.end());
        }
    }
    // The phrase follows an arch: it rises from its first note towards the upper part of
    // its range and settles onto its last. Each move is mostly a step, sometimes a third of
    // the scale, rarely wider, and goes the arch's way three times in four.
    static const int sizes[] = {0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3};
    int total = l.eighths(), pos = 0;
    int last = end_len > 0 ? end_deg : start;
    double peak = (lo + hi) / 2.0 + 1.5;
    int cur = start;
    size_t n = l.len.size();
    for (size_t i = 0; i < n; ++i) {
        int d = cur;
        if (i > 0) {
            double p = (double)pos / total;
            double target = (1 - p) * start + p * last + (peak - (start + last) / 2.0) * std::sin(3.14159265 * p);
            int size = sizes[rng.below((int)(sizeof sizes / sizeof sizes[0]))];
            int dir = target > cur + 0.5 ? 1 : target < cur - 0.5 ? -1 : (rng.chance(50) ? 1 : -1);
            if (rng.chance(25)) dir = -dir;
            d = cur + dir * size;
            if (d < lo || d > hi) d = cur - dir * size;
            d = std::clamp(d, lo, hi);
            if (l.len[i] >= 3 && !nuclear(d)) d += (d < (lo + hi) / 2) ? 1 : -1;
        }
        pos += l.len[i];
        if (end_len > 0 && i == n - 2) d = end_deg + (cur > end_deg ? 1 : -1);
        if (end_len > 0 && i == n - 1) d = end_deg;
        l.deg.push_back(d);
        cur = d;
    }
    return l;
}

// A theme: two four-bar phrases on one motif (open, then closed) and a contrasting pair.
struct Theme {
    Line a1, a2, b1, b2;
};

Theme make_theme(uint32_t seed, Style st) {
    Rng rng(seed);
    Theme t;
    static const int starts[] = {0, 2, 3, 5};
    Line motif = grow(rng, st, 2, starts[rng.below(4)], 0, 7, 0, 0);
    t.a1 = motif;
    t.a1.append(grow(rng, st, 2, motif.deg.back(), 0, 7, 3, 4));
    t.a2 = motif;
    t.a2.append(grow(rng, st, 2, motif.deg.back(), 0, 7, 0, 6));
    Line bm = grow(rng, st, 2, 5, 3, 9, 0, 0);
    t.b1 = bm;
    t.b1.append(grow(rng, st, 2, bm.deg.back(), 2, 9, 6, 4));
    t.b2 = bm.shifted(-1);
    t.b2.append(grow(rng, st, 2, bm.deg.back() - 1, 1, 8, 5, 6));
    return t;
}

// One piece being written.
struct Ctx {
    Song song;
    const int* steps;
    int tonic;
    Rng rng;
    Ctx(const PieceInfo& p, uint32_t seed) : steps(kSteps[p.scale]), tonic(p.tonic), rng(seed) {}
    int key(int deg) const {
        int o = floor_div(deg, 5);
        return tonic + 12 * o + steps[deg - 5 * o];
    }
    void setup(int ch, int prog, int vol, int pan, int reverb) {
        song.program(ch, prog);
        song.cc(0, ch, 7, vol);
        song.cc(0, ch, 10, pan);
        song.cc(0, ch, 91, reverb);
        song.cc(0, ch, 93, 0);
    }
    int human(int v, int spread = 4) { return v + rng.below(2 * spread + 1) - spread; }
};

enum Ornament { PLAIN, SCOOP, GRACE };

// Play a line from tick t; answers the tick after it. Long notes of a blown lead scoop up
// into their pitch and gain vibrato; koto notes now and then take a grace note from above.
uint32_t play(Ctx& c, int ch, uint32_t t, const Line& l, int shift, int vel, double legato, Ornament orn) {
    int total = l.eighths(), pos = 0;
    for (size_t i = 0; i < l.deg.size(); ++i) {
        uint32_t at = t + (uint32_t)(pos * E), dur = (uint32_t)(l.len[i] * E);
        double arch = 0.9 + 0.15 * std::sin(3.14159265 * pos / std::max(1, total));
        int v = (int)(vel * arch) + (pos % 8 == 0 ? 8 : 0) + (l.len[i] >= 4 ? 4 : 0);
        pos += l.len[i];
        if (l.deg[i] == REST) continue;
        int k = c.key(l.deg[i] + shift);
        uint32_t sound = (uint32_t)(dur * (i + 1 == l.deg.size() ? 0.97 : legato));
        if (orn == SCOOP && l.len[i] >= 3) {
            c.song.bend(at, ch, 8192 - 1400);
            c.song.bend(at + 40, ch, 8192 - 600);
            c.song.bend(at + 90, ch, 8192);
            c.song.cc(at, ch, 1, 0);
            c.song.cc(at + dur / 2, ch, 1, 38);
            c.song.cc(at + dur * 3 / 4, ch, 1, 60);
            c.song.cc(at + dur - 10, ch, 1, 0);
        }
        if (orn == GRACE && l.len[i] >= 2 && c.rng.chance(30)) {
            c.song.note(at, ch, c.key(l.deg[i] + shift + 1), c.human(v - 20), 50);
            c.song.note(at + 50, ch, k, c.human(v), sound - 50);
            continue;
        }
        c.song.note(at, ch, k, c.human(v), sound);
    }
    return t + (uint32_t)(total * E);
}

// A held drone on root: fifth below, root, and the octave, struck again every two bars.
void drone(Ctx& c, int ch, uint32_t t, int bars, int root, int vel, bool fourth = false) {
    for (int b = 0; b < bars; b += 2) {
        int len = std::min(2, bars - b);
        uint32_t at = t + (uint32_t)(b * BAR), dur = (uint32_t)(len * BAR);
        c.song.note(at, ch, c.key(root - 5), c.human(vel), dur);
        c.song.note(at, ch, c.key(root - 2), c.human(vel - 6), dur);
        c.song.note(at, ch, c.key(root), c.human(vel - 10), dur);
        if (fourth) c.song.note(at, ch, c.key(root + 2), c.human(vel - 14), dur);
    }
}

// Koto accompaniment figures, degrees from the root, one per eighth (REST: none).
const int kKotoFigures[4][8] = {
    {-5, -2, 0, 2, 3, 2, 0, -2},          // flowing
    {-5, REST, 0, REST, -2, REST, 0, REST},  // sparse, on the beats
    {-5, -2, 0, -2, 0, 2, 0, -2},         // lively
    {-5, 0, -2, 0, -5, 0, 2, 0}};         // driving
void koto(Ctx& c, uint32_t t, int bars, const std::vector<int>& roots, int figure, int vel) {
    for (int b = 0; b < bars; ++b) {
        int root = roots[(size_t)b % roots.size()];
        for (int i = 0; i < 8; ++i) {
            int d = kKotoFigures[figure][i];
            if (d == REST) continue;
            int v = vel + (i == 0 ? 10 : i == 4 ? 5 : 0);
            c.song.note(t + (uint32_t)(b * BAR + i * E), CH_KOTO, c.key(root + d - 5), c.human(v), E * 2);
        }
    }
}

// Low strings on the root, one note a bar.
void bass(Ctx& c, uint32_t t, int bars, const std::vector<int>& roots, int vel) {
    for (int b = 0; b < bars; ++b) {
        int root = roots[(size_t)b % roots.size()];
        c.song.note(t + (uint32_t)(b * BAR), CH_BASS, c.key(root - 10), c.human(vel), BAR - 20);
    }
}

// Taiko rhythms: (eighth position * 2 for sixteenths, velocity) per bar.
struct Hit {
    int pos16, vel;
};
const std::vector<Hit> kTaiko[5] = {
    {{0, 100}},                                                                    // a stroke a bar
    {{0, 105}, {6, 70}, {8, 95}, {12, 75}},                                        // march
    {{0, 115}, {2, 70}, {4, 90}, {6, 70}, {8, 110}, {10, 70}, {12, 95}, {14, 80}},  // battle
    {{0, 115}, {3, 75}, {4, 95}, {8, 110}, {11, 75}, {12, 95}, {14, 85}, {15, 90}}, // battle, syncopated
    {{0, 100}, {12, 80}}};                                                          // slow heartbeat
void taiko(Ctx& c, uint32_t t, int bars, int pattern, int vel_shift, bool fill_every_4 = false) {
    int low = c.key(-10), mid = c.key(-7);
    for (int b = 0; b < bars; ++b) {
        bool fill = fill_every_4 && b % 4 == 3;
        if (fill) {
            for (int i = 0; i < 16; ++i)
                c.song.note(t + (uint32_t)(b * BAR + i * E / 2), CH_TAIKO, i % 2 ? mid : low,
                            c.human(70 + i * 3 + vel_shift), E / 2);
            continue;
        }
        for (const Hit& h : kTaiko[pattern])
            c.song.note(t + (uint32_t)(b * BAR + h.pos16 * E / 2), CH_TAIKO, h.pos16 % 4 ? mid : low,
                        c.human(h.vel + vel_shift), E);
    }
}

// The wooden clappers: two sharp strokes (a scene opens) or a quickening run.
void clappers(Ctx& c, uint32_t t, int vel) {
    c.song.note(t, CH_DRUMS, K_HI_WOOD, vel, E / 2);
    c.song.note(t + E, CH_DRUMS, K_HI_WOOD, vel - 10, E / 2);
}

// Shamisen: the plucked off-beat figure of folk songs.
void shamisen(Ctx& c, uint32_t t, int bars, const std::vector<int>& roots, int vel) {
    for (int b = 0; b < bars; ++b) {
        int root = roots[(size_t)b % roots.size()];
        uint32_t at = t + (uint32_t)(b * BAR);
        c.song.note(at, CH_SHAMISEN, c.key(root - 5), c.human(vel + 10), E);
        for (int i = 1; i < 8; i += 2)
            c.song.note(at + (uint32_t)(i * E), CH_SHAMISEN, c.key(root + (i == 5 ? 3 : 0) - 5 + 5 * (i == 3)),
                        c.human(vel), E - 40);
    }
}

// A horn call (the conch of the battlefield): a long tonic swelling into the fifth.
void horn_call(Ctx& c, uint32_t t, int vel) {
    c.song.bend(t, CH_HORN, 8192 - 1200);
    c.song.bend(t + 60, CH_HORN, 8192);
    c.song.note(t, CH_HORN, c.key(-5), vel, BAR - E);
    c.song.note(t + BAR - E, CH_HORN, c.key(-2), vel + 8, BAR + E);
}

// ---- The generic form ---------------------------------------------------------------------

enum Layer : unsigned {
    L_KOTO = 1, L_PAD = 2, L_BASS = 4, L_TAIKO = 8, L_SHAMISEN = 16, L_WOOD = 32, L_HORN = 64,
    L_CHOIR = 128, L_TIMPANI = 256
};

struct Form {
    uint32_t seed, theme_seed;
    double bpm;
    Style style;
    const char* sections;  // i intro, A theme, a theme again (partner leads), B contrast,
                           // o close on the tonic, r drum roll into what follows
    int lead, lead2, pad;
    unsigned layers;
    int taiko_pattern;
    int koto_figure;
};

void form_piece(Ctx& c, const Form& f) {
    Theme th = make_theme(f.theme_seed, f.style);
    c.song.tempo(0, f.bpm);
    bool blown = f.lead == P_SHAKUHACHI || f.lead == P_FLUTE || f.lead == P_OBOE;
    // Quiet pieces are written a little louder and the battle drums a little softer, so
    // that every piece sits near the same loudness under the effects.
    int lift = f.style == CALM ? 14 : 0;
    c.setup(CH_LEAD, f.lead, 100 + lift, 64, 60);
    if (f.lead2 >= 0) c.setup(CH_LEAD2, f.lead2, 84 + lift, 78, 60);
    c.setup(CH_KOTO, P_KOTO, 88 + lift, 40, 55);
    c.setup(CH_PAD, f.pad, 70 + lift, 64, 70);
    c.setup(CH_BASS, f.layers & L_TIMPANI ? P_TIMPANI : P_CONTRABASS, 80, 60, 50);
    c.setup(CH_TAIKO, P_TAIKO, f.style == MARTIAL ? 90 : 105, 64, 45);
    c.setup(CH_SHAMISEN, P_SHAMISEN, 80, 90, 40);
    c.setup(CH_HORN, f.layers & L_CHOIR ? P_CHOIR : P_HORN, 78, 56, 70);
    c.setup(CH_DRUMS, 0, 90, 70, 40);
    Ornament lead_orn = blown ? SCOOP : f.lead == P_KOTO ? GRACE : PLAIN;
    Ornament lead2_orn = f.lead2 == P_SHAKUHACHI || f.lead2 == P_FLUTE ? SCOOP : f.lead2 == P_KOTO ? GRACE : PLAIN;
    double legato = f.style == CALM ? 0.95 : 0.85;
    const std::vector<int> roots_a = {0, 0, 2, 0, 0, 2, 0, 0}, roots_b = {2, 2, 0, 0, 2, 2, 0, 0};
    uint32_t t = 0;
    int pass = 0;
    for (const char* s = f.sections; *s; ++s) {
        switch (*s) {
        case 'i': {
            drone(c, CH_PAD, t, 2, 0, 62);
            if (f.layers & L_KOTO) koto(c, t, 2, {0}, 1, 62);
            if (f.layers & L_TAIKO) c.song.note(t, CH_TAIKO, c.key(-10), 100, BAR);
            if (f.layers & L_WOOD) clappers(c, t, 100);
            if (f.layers & L_HORN) horn_call(c, t, 92);
            t += 2 * BAR;
            break;
        }
        case 'A':
        case 'a': {
            bool again = *s == 'a';
            int lead_ch = again && f.lead2 >= 0 ? CH_LEAD2 : CH_LEAD;
            Ornament orn = lead_ch == CH_LEAD ? lead_orn : lead2_orn;
            uint32_t u = play(c, lead_ch, t, th.a1, 0, 88, legato, orn);
            play(c, lead_ch, u, th.a2, 0, 92, legato, orn);
            if (!again && pass > 0 && f.lead2 >= 0)  // the partner joins an octave below
                play(c, CH_LEAD2, t, th.a1, -5, 70, legato, PLAIN), play(c, CH_LEAD2, u, th.a2, -5, 72, legato, PLAIN);
            drone(c, CH_PAD, t, 8, 0, again ? 54 : 60);
            if (f.layers & L_KOTO) koto(c, t, 8, roots_a, again ? (f.koto_figure + 1) % 4 : f.koto_figure, 66);
            if (f.layers & L_BASS) bass(c, t, 8, roots_a, 78);
            if (f.layers & L_TAIKO) taiko(c, t, 8, again ? 0 : f.taiko_pattern, again ? -15 : 0, f.style == MARTIAL);
            if (f.layers & L_SHAMISEN) shamisen(c, t, 8, roots_a, again ? 70 : 60);
            if ((f.layers & L_WOOD) && !again) clappers(c, t, 90);
            if ((f.layers & L_CHOIR) && pass > 0) drone(c, CH_HORN, t, 8, 0, 64);
            t += 8 * BAR;
            ++pass;
            break;
        }
        case 'B': {
            uint32_t u = play(c, CH_LEAD, t, th.b1, 0, 96, legato, lead_orn);
            play(c, CH_LEAD, u, th.b2, 0, 98, legato, lead_orn);
            if (f.lead2 >= 0) {
                play(c, CH_LEAD2, t, th.b1, -5, 74, legato, PLAIN);
                play(c, CH_LEAD2, u, th.b2, -5, 76, legato, PLAIN);
            }
            drone(c, CH_PAD, t, 4, 2, 64, true);
            drone(c, CH_PAD, t + 4 * BAR, 4, 0, 66, true);
            if (f.layers & L_KOTO) koto(c, t, 8, roots_b, f.style == CALM ? 0 : 3, 70);
            if (f.layers & L_BASS) bass(c, t, 8, roots_b, 84);
            if (f.layers & L_TAIKO) taiko(c, t, 8, f.style == CALM ? 4 : f.taiko_pattern == 2 ? 3 : f.taiko_pattern, 8, true);
            if (f.layers & L_SHAMISEN) shamisen(c, t, 8, roots_b, 66);
            if (f.layers & L_HORN) horn_call(c, t + 4 * BAR, 96);
            if (f.layers & L_CHOIR) drone(c, CH_HORN, t, 8, 0, 70);
            t += 8 * BAR;
            ++pass;
            break;
        }
        case 'o': {  // close: the tonic held, a last rolled chord on the koto, one stroke
            c.song.note(t, CH_LEAD, c.key(0), 90, 2 * BAR - E);
            drone(c, CH_PAD, t, 2, 0, 64);
            if (f.layers & L_KOTO)
                for (int k = 0; k < 5; ++k)
                    c.song.note(t + (uint32_t)(k * E / 3), CH_KOTO, c.key(k - 5), 80, 2 * BAR - E);
            if (f.layers & (L_TAIKO | L_TIMPANI)) c.song.note(t, CH_TAIKO, c.key(-10), 112, BAR);
            if (f.layers & L_BASS) c.song.note(t, CH_BASS, c.key(-10), 90, 2 * BAR - E);
            if (f.layers & L_CHOIR) drone(c, CH_HORN, t, 2, 0, 72);
            t += 2 * BAR;
            break;
        }
        case 'r': {  // a drum roll rising onto the fifth, to lead into the next piece
            for (int i = 0; i < 32; ++i)
                c.song.note(t + (uint32_t)(i * E / 2), CH_TAIKO, i % 2 ? c.key(-7) : c.key(-10), 60 + i * 2, E / 2);
            horn_call(c, t, 100);
            drone(c, CH_PAD, t, 2, 0, 70, true);
            if (f.layers & L_KOTO) koto(c, t, 2, {0}, 3, 76);
            t += 2 * BAR;
            break;
        }
        }
    }
    c.song.end = t;
}

// ---- Pieces written out by hand around the same tools -------------------------------------

// Good news: a bright rising flourish on the koto, small bells, the tonic chord.
void good_sting(Ctx& c) {
    c.song.tempo(0, 100);
    c.setup(CH_KOTO, P_KOTO, 100, 50, 60);
    c.setup(CH_BELL, P_TINKLE, 70, 80, 70);
    c.setup(CH_SHAMISEN, P_SHAMISEN, 80, 84, 50);
    c.setup(CH_PAD, P_STRINGS, 70, 64, 70);
    const int run[] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i) c.song.note((uint32_t)(i * E / 2), CH_KOTO, c.key(run[i]), 70 + i * 4, E);
    c.song.note(4 * E, CH_BELL, c.key(10), 80, 4 * E);
    c.song.note(5 * E, CH_BELL, c.key(13), 74, 4 * E);
    for (int k = 0; k < 4; ++k) c.song.note(4 * E + (uint32_t)(k * 30), CH_KOTO, c.key(k == 3 ? 5 : k * 2 - 2), 96, 6 * E);
    c.song.note(4 * E, CH_SHAMISEN, c.key(-5), 100, 2 * E);
    drone(c, CH_PAD, 4 * E, 1, 0, 64);
    c.song.end = 4 * E + BAR;
}

// Bad news: a low stroke, tremolo strings, the shakuhachi falling by the half step.
void bad_sting(Ctx& c) {
    c.song.tempo(0, 72);
    c.setup(CH_TAIKO, P_TAIKO, 110, 64, 50);
    c.setup(CH_PAD, P_TREMOLO, 76, 64, 70);
    c.setup(CH_LEAD, P_SHAKUHACHI, 100, 64, 70);
    c.song.note(0, CH_TAIKO, c.key(-10), 120, BAR);
    c.song.note(3 * E, CH_TAIKO, c.key(-10), 80, BAR);
    c.song.note(0, CH_PAD, c.key(-5), 70, BAR + 4 * E);
    c.song.note(0, CH_PAD, c.key(-4), 62, BAR + 4 * E);  // the half step above: the scale's sting
    Line fall{{3, 2, 1, 0}, {2, 1, 1, 6}};
    play(c, CH_LEAD, E, fall, 0, 96, 0.95, SCOOP);
    c.song.end = BAR + 4 * E;
}

// The court appointment: the court orchestra's colours — reed-organ clusters for the
// mouth organ, a double reed and a flute on one melody, the great drum far apart.
void court(Ctx& c) {
    Theme th = make_theme(0xC0u, CALM);
    c.song.tempo(0, 60);
    c.setup(CH_LEAD, P_OBOE, 106, 60, 80);
    c.setup(CH_LEAD2, P_FLUTE, 80, 72, 80);
    c.setup(CH_PAD, P_REED_ORGAN, 72, 64, 90);
    c.setup(CH_TAIKO, P_TAIKO, 100, 64, 70);
    c.setup(CH_KOTO, P_KOTO, 80, 40, 70);
    c.setup(CH_DRUMS, 0, 80, 70, 60);
    uint32_t t = 0;
    for (int part = 0; part < 3; ++part) {
        const Line& x = part == 1 ? th.b1 : th.a1;
        const Line& y = part == 1 ? th.b2 : th.a2;
        uint32_t u = play(c, CH_LEAD, t, x, 0, 90, 0.98, SCOOP);
        play(c, CH_LEAD, u, y, 0, 90, 0.98, SCOOP);
        if (part > 0) play(c, CH_LEAD2, t, x, 5, 66, 0.98, SCOOP), play(c, CH_LEAD2, u, y, 5, 68, 0.98, SCOOP);
        for (int b = 0; b < 8; ++b) {
            uint32_t at = t + (uint32_t)(b * BAR);
            // The mouth organ's cluster: four tones of the scale held together, changing by bar.
            int r = b % 4 == 2 ? 2 : 0;
            for (int d : {0, 2, 3, 5}) c.song.note(at, CH_PAD, c.key(r + d - 5), 58, BAR - 30);
            if (b % 2 == 0) c.song.note(at, CH_TAIKO, c.key(-10), b % 4 == 0 ? 108 : 80, BAR);
            c.song.note(at + 6 * E, CH_DRUMS, K_LO_WOOD, 50, E);
            c.song.note(at + 6 * E + E / 2, CH_DRUMS, K_LO_WOOD, 56, E);
            c.song.note(at + 7 * E, CH_DRUMS, K_LO_WOOD, 64, E);
            if (b % 2 == 1) c.song.note(at + 4 * E, CH_KOTO, c.key(-5), 70, BAR);
        }
        t += 8 * BAR;
    }
    for (int d : {0, 2, 3, 5}) c.song.note(t, CH_PAD, c.key(d - 5), 62, 2 * BAR);
    c.song.note(t, CH_LEAD, c.key(0), 88, 2 * BAR - E);
    c.song.note(t, CH_TAIKO, c.key(-10), 115, BAR);
    c.song.end = t + 2 * BAR;
}

// The opening overture: a lone flute over a drone, the drums waking, the theme, a last chord.
void overture(Ctx& c) {
    Theme th = make_theme(0x4B1u, CALM);
    c.setup(CH_LEAD, P_SHAKUHACHI, 104, 64, 80);
    c.setup(CH_LEAD2, P_STRINGS, 86, 72, 70);
    c.setup(CH_PAD, P_SLOW_STRINGS, 76, 64, 80);
    c.setup(CH_KOTO, P_KOTO, 90, 40, 60);
    c.setup(CH_TAIKO, P_TAIKO, 110, 64, 50);
    c.setup(CH_BASS, P_CONTRABASS, 84, 60, 50);
    c.setup(CH_HORN, P_HORN, 80, 56, 70);
    c.setup(CH_DRUMS, 0, 90, 70, 40);
    // 16 s of stillness at 60: the flute alone over the drone.
    c.song.tempo(0, 60);
    drone(c, CH_PAD, 0, 4, 0, 58);
    Line call{{0, 3, 2, 3, REST, 5, 3, 2, 1, 0}, {4, 6, 2, 4, 4, 3, 1, 2, 2, 4}};
    play(c, CH_LEAD, 0, call, 0, 84, 0.97, SCOOP);
    c.song.note(3 * BAR, CH_TAIKO, c.key(-10), 90, BAR);
    c.song.note(3 * BAR + 6 * E, CH_TAIKO, c.key(-10), 70, E);
    // Then the theme at 96 with drums and koto: 6 bars, 15 s.
    uint32_t t = 4 * BAR;
    c.song.tempo(t, 96);
    clappers(c, t, 100);
    uint32_t u = play(c, CH_LEAD, t, th.a1, 0, 96, 0.9, SCOOP);
    Line close;  // the second half of the closing phrase, stopping short of its last note
    for (size_t i = 0, pos = 0; i + 1 < th.a2.deg.size(); pos += (size_t)th.a2.len[i], ++i)
        if (pos >= 16) {
            close.deg.push_back(th.a2.deg[i]);
            close.len.push_back(th.a2.len[i]);
        }
    play(c, CH_LEAD, u, close, 0, 100, 0.9, SCOOP);
    play(c, CH_LEAD2, u, close, -5, 80, 0.9, PLAIN);
    const std::vector<int> roots = {0, 0, 2, 0, 2, 0};
    koto(c, t, 6, roots, 0, 70);
    bass(c, t, 6, roots, 82);
    drone(c, CH_PAD, t, 4, 0, 62);
    drone(c, CH_PAD, t + 4 * BAR, 2, 2, 66, true);
    taiko(c, t, 3, 1, 0);
    taiko(c, t + 3 * BAR, 2, 2, 5);
    horn_call(c, t + 3 * BAR, 96);
    for (int i = 0; i < 16; ++i)
        c.song.note(t + 5 * BAR + (uint32_t)(i * E / 2), CH_TAIKO, i % 2 ? c.key(-7) : c.key(-10), 70 + i * 3, E / 2);
    // The last chord at 31 s, left to ring out under the change of scene at 34.2 s.
    t += 6 * BAR;
    c.song.tempo(t, 60);
    const uint32_t ring = BAR + 6 * E;
    for (int k = 0; k < 5; ++k) c.song.note(t + (uint32_t)(k * 40), CH_KOTO, c.key(k - 5), 96, ring);
    c.song.note(t, CH_TAIKO, c.key(-10), 125, BAR);
    c.song.note(t, CH_LEAD, c.key(5), 100, BAR);
    c.song.note(t, CH_LEAD2, c.key(0), 90, ring);
    c.song.note(t, CH_BASS, c.key(-10), 100, ring);
    drone(c, CH_PAD, t, 1, 0, 72);
    c.song.note(t + BAR, CH_PAD, c.key(-5), 60, 6 * E);
    for (int i = 0; i <= 12; ++i) c.song.cc(t + (uint32_t)(i * E), CH_PAD, 11, 127 - i * 7);
    c.song.end = t + ring;
}

// Defeat: the shakuhachi alone, slowly, over the lowest strings.
void lament(Ctx& c) {
    Theme th = make_theme(0x9A4Eu, CALM);
    c.song.tempo(0, 56);
    c.setup(CH_LEAD, P_SHAKUHACHI, 120, 64, 85);
    c.setup(CH_PAD, P_SLOW_STRINGS, 82, 64, 85);
    c.setup(CH_BASS, P_CONTRABASS, 76, 60, 60);
    c.setup(CH_TAIKO, P_TAIKO, 96, 64, 60);
    c.setup(CH_KOTO, P_KOTO, 78, 40, 70);
    drone(c, CH_PAD, 0, 2, 0, 50);
    c.song.note(0, CH_TAIKO, c.key(-10), 96, BAR);
    uint32_t t = 2 * BAR;
    uint32_t u = play(c, CH_LEAD, t, th.a1, 0, 84, 0.97, SCOOP);
    u = play(c, CH_LEAD, u, th.a2, 0, 80, 0.97, SCOOP);
    drone(c, CH_PAD, t, 8, 0, 52);
    bass(c, t, 8, {0, 0, 2, 0}, 66);
    koto(c, t + 4 * BAR, 4, {0, 2}, 1, 56);
    for (int b = 0; b < 8; b += 4) c.song.note(t + (uint32_t)(b * BAR), CH_TAIKO, c.key(-10), 84, BAR);
    c.song.note(u, CH_LEAD, c.key(-1), 70, BAR);
    c.song.note(u + BAR, CH_LEAD, c.key(0), 64, 2 * BAR);
    drone(c, CH_PAD, u, 3, 0, 48);
    c.song.end = u + 3 * BAR;
}

}  // namespace

const int* scale_steps(ScaleKind k) { return kSteps[k]; }

Song compose_piece(int n) {
    Ctx c(kPieces[n], 0xA0D10u + (uint32_t)n * 101u);
    c.song.name(kPieces[n].file);
    // The main theme of the game, heard at the title, the special theme and the ending.
    const uint32_t MAIN = 0x1551u;
    switch (n) {
    case 0:
        form_piece(c, {1, 0x0101u, 72, CALM, "iAao", P_KOTO, P_SHAKUHACHI, P_SLOW_STRINGS, L_KOTO | L_PAD, 0, 1});
        break;
    case 1:
        form_piece(c, {2, MAIN, 80, CALM, "iABo", P_SHAKUHACHI, P_STRINGS, P_SLOW_STRINGS,
                       L_KOTO | L_PAD | L_TAIKO | L_BASS, 4, 0});
        break;
    case 2:
        form_piece(c, {3, 0x2222u, 76, CALM, "iAaBA", P_SHAKUHACHI, P_KOTO, P_SLOW_STRINGS,
                       L_KOTO | L_PAD | L_BASS, 4, 0});
        break;
    case 3: good_sting(c); break;
    case 4: bad_sting(c); break;
    case 5:
        form_piece(c, {5, 0x5555u, 100, LIVELY, "iABa", P_SHAMISEN, P_FLUTE, P_SLOW_STRINGS,
                       L_KOTO | L_SHAMISEN | L_TAIKO | L_WOOD, 0, 2});
        break;
    case 6:
        form_piece(c, {6, 0x6666u, 88, CALM, "iAaBA", P_SHAKUHACHI, P_STRINGS, P_STRINGS,
                       L_KOTO | L_PAD | L_BASS | L_TAIKO | L_SHAMISEN, 1, 0});
        break;
    case 7:
        form_piece(c, {7, 0x7777u, 84, MARTIAL, "iABaBA", P_SHAKUHACHI, P_STRINGS, P_STRINGS,
                       L_KOTO | L_PAD | L_BASS | L_TAIKO | L_WOOD | L_HORN, 1, 3});
        break;
    case 8:
        form_piece(c, {8, 0x8888u, 126, MARTIAL, "iABr", P_SHAKUHACHI, P_STRINGS, P_TREMOLO,
                       L_KOTO | L_PAD | L_BASS | L_TAIKO | L_HORN, 2, 3});
        break;
    case 9: lament(c); break;
    case 10: court(c); break;
    case 11:
        form_piece(c, {11, MAIN, 72, CALM, "iABAo", P_SHAKUHACHI, P_STRINGS, P_SLOW_STRINGS,
                       L_KOTO | L_PAD | L_BASS | L_TAIKO | L_CHOIR | L_TIMPANI, 4, 0});
        break;
    case 12:
        form_piece(c, {12, 0xC12u, 126, MARTIAL, "AaBA", P_SHAKUHACHI, P_STRINGS, P_TREMOLO,
                       L_KOTO | L_PAD | L_BASS | L_TAIKO | L_HORN | L_WOOD, 3, 3});
        break;
    case 13:
        form_piece(c, {13, MAIN, 92, MARTIAL, "iABA", P_SHAKUHACHI, P_STRINGS, P_STRINGS,
                       L_KOTO | L_PAD | L_BASS | L_TAIKO | L_HORN | L_WOOD, 1, 0});
        break;
    }
    return c.song;
}

Song compose_opening(int k) {
    Ctx c(kOpeningPieces[k], 0x0BE0u + (uint32_t)k);
    c.song.name(kOpeningPieces[k].file);
    if (k == 0)
        overture(c);
    else
        form_piece(c, {31, 0x1551u, 76, CALM, "iABA", P_SHAKUHACHI, P_STRINGS, P_SLOW_STRINGS,
                       L_KOTO | L_PAD | L_BASS | L_TAIKO, 4, 0});
    return c.song;
}

}  // namespace audiogen
