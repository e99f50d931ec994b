#include "platform/text.h"

#include "platform/backend/bk_file.h"
#include "platform/backend/bk_font.h"
#include "platform/backend/bk_memory.h"
#include "platform/backend/bk_system.h"
#include "platform/backend/bk_text.h"
#include "platform/colours.h"
#include "platform/display.h"
#include "platform/sprites.h"
#include "runtime/language.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

int vertical_step = 16;

namespace {

// The look of the game's text: GNU Unifont's Japanese 16-dot bitmaps for every character;
// the two-byte symbols Unifont draws half width come from IPAGothic rendered without
// anti-aliasing, so every two-byte character fills its 16-pixel cell.
const char* const BITMAP_FONT = "/usr/share/unifont/unifont_jp.hex";
const char* const SYMBOL_FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Glyphs are stored per Shift-JIS code: single bytes b at b, two-byte codes at (b0 << 8) | b1.
// Row r bit 15 is the leftmost pixel; one-byte glyphs use the top 8 bits.
constexpr int MAX_GLYPHS = 11700;
uint16_t g_index[65536];
uint16_t g_rows[MAX_GLYPHS][16];
int g_count = 1;   // glyph 0 = none
bool g_tried = false;
bool g_ok = false;
// The tables are built on a thread of their own while the sprite sheets load; the first text
// drawn waits for them. Nothing else touches the font files or the tables meanwhile.
std::mutex g_build_mutex;
std::condition_variable g_built;
bool g_building = false;
std::atomic<bool> g_ready{false};   // built (or failed): draws skip the lock

bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// The private codes 0xEB 0xAE..0xC9 stand for glyph sprites of the text's colour.
bool is_private(const unsigned char* s) { return s[0] == 0xEB && s[1] >= 0xAE && s[1] <= 0xC9; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Parse one Unifont line's bitmap (32 or 64 hex digits) into 16 rows; answers the width.
int hex_glyph(const char* p, const char* end, uint16_t rows[16]) {
    int n = 0;
    while (p + n < end && hex_digit(p[n]) >= 0) ++n;
    if (n != 32 && n != 64) return 0;
    int per_row = n / 16;   // 2 digits for 8 wide, 4 for 16 wide
    for (int r = 0; r < 16; ++r) {
        unsigned v = 0;
        for (int k = 0; k < per_row; ++k) v = (v << 4) | (unsigned)hex_digit(p[r * per_row + k]);
        rows[r] = (uint16_t)(per_row == 2 ? v << 8 : v);
    }
    return per_row * 4;
}

void store(unsigned code, const uint16_t rows[16]) {
    if (g_count >= MAX_GLYPHS) return;
    std::memcpy(g_rows[g_count], rows, sizeof g_rows[0]);
    g_index[code] = (uint16_t)g_count++;
}

// The codes the tables hold, each with its Unicode code point, in the order they are stored.
struct Wanted {
    uint16_t code;   // Shift-JIS: one byte b, or (b0 << 8) | b1
    uint16_t cp;
};
// What only the build needs, on the heap for its duration: kept in static tables it stayed
// resident for the whole game (0.6 MB).
struct Build {
    Wanted wanted[MAX_GLYPHS];
    int wanted_count;
    // The bitmap font's glyphs for the wanted code points, read from the file as it streams
    // past: a quarter of a megabyte instead of the whole 3.8 MB file in memory.
    uint16_t cp_slot[65536];          // 0: not wanted, else 1 + index into the two below
    uint16_t hex_rows[MAX_GLYPHS][16];
    uint8_t hex_width[MAX_GLYPHS];    // 0 (not in the file), 8 or 16
    char chunk[1 << 16];              // the file streams through it
};
Build* g_b;   // during load_fonts

void want(unsigned code, unsigned cp, int* slots) {
    if (g_b->wanted_count >= MAX_GLYPHS || cp >= 65536) return;
    g_b->wanted[g_b->wanted_count++] = {(uint16_t)code, (uint16_t)cp};
    if (!g_b->cp_slot[cp] && *slots < MAX_GLYPHS) {
        g_b->hex_width[*slots] = 0;
        g_b->cp_slot[cp] = (uint16_t)++*slots;
    }
}

// One line "XXXX:hexdigits": the glyph when its code point is wanted.
void take_line(const char* p, const char* nl) {
    unsigned cp = 0;
    const char* q = p;
    while (q < nl && hex_digit(*q) >= 0) cp = (cp << 4) | (unsigned)hex_digit(*q++);
    if (q >= nl || *q != ':' || cp >= 65536 || !g_b->cp_slot[cp]) return;
    int slot = g_b->cp_slot[cp] - 1;
    g_b->hex_width[slot] = (uint8_t)hex_glyph(q + 1, nl, g_b->hex_rows[slot]);
}

// Streams the file through a small buffer; false when it cannot be read at all.
bool read_bitmap_font() {
    char* chunk = g_b->chunk;
    constexpr size_t chunk_size = sizeof g_b->chunk;
    long offset = 0;
    size_t kept = 0;   // an unfinished line carried to the front of the buffer
    for (;;) {
        long n = bk::file_read_at(BITMAP_FONT, offset, chunk + kept, chunk_size - kept);
        if (n < 0) return false;
        offset += n;
        const char* end = chunk + kept + n;
        const char* p = chunk;
        for (;;) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', (size_t)(end - p)));
            if (!nl) break;
            take_line(p, nl);
            p = nl + 1;
        }
        kept = (size_t)(end - p);
        if (n == 0) {
            if (kept) take_line(p, end);   // the last line without its newline
            return offset > 0;
        }
        // A line longer than the whole buffer is no glyph line: drop it.
        if (kept == chunk_size) kept = 0;
        std::memmove(chunk, p, kept);
    }
}

bool build_fonts();

bool load_fonts() {
    if (bk::file_size(BITMAP_FONT) <= 0) return false;
    std::unique_ptr<Build> build(new (std::nothrow) Build());
    if (!build) return false;
    g_b = build.get();
    bool ok = build_fonts();
    g_b = nullptr;
    return ok;
}

bool build_fonts() {
    int slots = 0;
    for (unsigned b = 0x20; b < 0x100; ++b) {
        if (b == 0x7F || is_lead((unsigned char)b) || b == 0x80 || b == 0xA0 || b >= 0xFD) continue;
        unsigned char s[2] = {(unsigned char)b, 0};
        int len = 0;
        want(b, bk::cp932_char_to_ucs(s, &len), &slots);
    }
    int singles = g_b->wanted_count;
    for (unsigned b0 = 0x81; b0 <= 0xFC; ++b0) {
        if (!is_lead((unsigned char)b0)) continue;
        for (unsigned b1 = 0x40; b1 <= 0xFC; ++b1) {
            if (b1 == 0x7F) continue;
            unsigned char s[3] = {(unsigned char)b0, (unsigned char)b1, 0};
            if (is_private(s)) continue;
            int len = 0;
            unsigned cp = bk::cp932_char_to_ucs(s, &len);
            if (len != 2 || cp == 0xFFFD) continue;
            want((b0 << 8) | b1, cp, &slots);
        }
    }
    if (!read_bitmap_font()) return false;
    bool symbols = bk::font_open(SYMBOL_FONT, 16);
    if (!symbols) std::fprintf(stderr, "font: cannot open %s; symbols drawn from the bitmap font\n", SYMBOL_FONT);

    uint16_t rows[16];
    for (int i = 0; i < g_b->wanted_count; ++i) {
        const Wanted& wd = g_b->wanted[i];
        int slot = g_b->cp_slot[wd.cp] - 1;
        int w = slot >= 0 ? g_b->hex_width[slot] : 0;
        if (w) std::memcpy(rows, g_b->hex_rows[slot], sizeof rows);
        if (i < singles) {
            if (w == 8) store(wd.code, rows);
        } else if (w == 16) {
            store(wd.code, rows);
        } else if (symbols && bk::font_glyph16(wd.cp, rows)) {
            store(wd.code, rows);
        } else if (w == 8) {
            // No outline font: the narrow bitmap, centred in its full-width cell.
            for (auto& r : rows) r = (uint16_t)(r >> 4);
            store(wd.code, rows);
        }
    }
    bk::font_close();
    return true;
}

// Another surface than the draw page (text_target_set), or none.
uint32_t* g_target;
int g_target_w, g_target_h;

// One glyph `width` pixels wide, upright, or turned a quarter to the right (16 wide and
// `width` tall): Latin letters in a column then read downwards the way a book's spine does,
// where upright ones would overlap.
void draw_glyph(unsigned code, int x, int y, int width, uint32_t rgb, bool turned = false) {
    uint16_t g = g_index[code];
    if (!g) return;
    uint32_t* page = g_target ? g_target : draw_pixels();
    int pw = g_target ? g_target_w : PAGE_W;
    int ph = g_target ? g_target_h : PAGE_H;
    for (int r = 0; r < 16; ++r) {
        uint16_t bits = g_rows[g][r];
        if (!bits) continue;
        for (int c = 0; c < width; ++c) {
            if (!(bits & (0x8000u >> c))) continue;
            int px = turned ? x + 15 - r : x + c;
            int py = turned ? y + c : y + r;
            if (px >= 0 && px < pw && py >= 0 && py < ph) page[py * pw + px] = rgb;
        }
    }
}

bool nothing_to_draw(const char* text) {
    return !text || !text[0] || (text[0] == ' ' && text[1] == 0);
}

// Draw one text; vertical moves down instead of right, by vertical_step per two-byte character.
void draw(const char* text, int x, int y, int colour, bool vertical) {
    if (nothing_to_draw(text) || !text_open()) return;
    colour &= 15;
    uint32_t rgb = text_colours[colour];
    screen_changed_set();
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s;) {
        int step;
        if (s[0] & 0x80 && is_lead(s[0])) {
            if (!s[1]) break;   // a lead byte cut off at the end draws nothing
            if (is_private(s)) {
                // A row of the glyph sheet holds 27 glyphs; the last private code (0xC9)
                // would reach into the next colour's row, so its cell stays blank.
                int glyph = s[1] - 0xAE;
                if (glyph < 27 && !g_target) sprite_queue(87 + 27 * colour + glyph, x, y);
            }
            else
                draw_glyph((s[0] << 8) | s[1], x, y, 16, rgb);
            step = vertical ? vertical_step : 16;
            s += 2;
        } else {
            // Japanese columns keep their half-width blanks and digits upright.
            draw_glyph(s[0], x, y, 8, rgb, vertical && language_current() != LANG_JA);
            step = 8;
            s += 1;
        }
        if (vertical)
            y += step;
        else
            x += step;
    }
}

}  // namespace

void text_load_begin() {
    std::lock_guard<std::mutex> lock(g_build_mutex);
    if (g_tried) return;
    g_tried = true;
    g_building = true;
    std::thread([] {
        bk::thread_give_way();   // the window's start comes first
        bool ok = load_fonts();
        bk::memory_give_back();
        if (!ok) std::fprintf(stderr, "font: cannot read %s; text will not be drawn\n", BITMAP_FONT);
        std::lock_guard<std::mutex> lock(g_build_mutex);
        g_ok = ok;
        g_building = false;
        g_ready.store(true, std::memory_order_release);
        g_built.notify_all();
    }).detach();
}

bool text_open() {
    if (g_ready.load(std::memory_order_acquire)) return g_ok;
    text_load_begin();
    std::unique_lock<std::mutex> lock(g_build_mutex);
    g_built.wait(lock, [] { return !g_building; });
    return g_ok;
}

void text_px(const char* text, int x, int y, int colour) {
    language_text_check(text);
    draw(text, x, y, colour, false);
}

void text_name_px(const char* text, int x, int y, int colour) { draw(text, x, y, colour, false); }

void text_target_set(uint32_t* px, int w, int h) {
    g_target = px;
    g_target_w = w;
    g_target_h = h;
}

void text_vertical_px(const char* text, int x, int y, int colour) {
    language_text_check(text);
    draw(text, x, y, colour, true);
}

int text_width_px(const char* text) {
    int w = 0;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); s && *s;) {
        if (is_lead(s[0]) && s[1]) {
            w += 16;
            s += 2;
        } else {
            w += 8;
            s += 1;
        }
    }
    return w;
}
