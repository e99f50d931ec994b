#include "platform/sprites.h"

#include "platform/backend/bk_file.h"
#include "platform/backend/bk_image.h"
#include "platform/backend/bk_system.h"
#include "platform/backend/bk_text.h"
#include "platform/colours.h"
#include "platform/display.h"
#include "runtime/files.h"
#include "runtime/piece_table.h"

#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

SpriteDef sprite_defs[SPRITE_DEFS];
SpriteSlot sprite_slots[SPRITE_SLOTS];
Surface* bitmap_slots[BITMAP_SLOTS];
int bitmap_slot_count = 0;
int sprite_list_next = SPRITE_LIST_FIRST;
uint8_t zen_map[ZEN_SIZE];
bool (*sheet_positions_read)();
bool picture_failed = false;
bool sheet_missing = false;

// The widgets' error box and the main loop's quit flag, when the program has them: the bitmap
// store is also used alone (tests, tools), where a missing file is only told on stderr.
void error_box(const char* text) __attribute__((weak));
extern int quit_request __attribute__((weak));

namespace {

// Full Linux path of each loaded slot's file, to reload it after a surface loss.
char g_slot_path[BITMAP_SLOTS][1024];

char g_sheet_error[1200];  // Shift-JIS text of the sheet failure

void report_missing(const char* format, const char* path, char* keep = nullptr) {
    char utf8[1200];
    std::snprintf(utf8, sizeof utf8, format, path);
    std::fprintf(stderr, "%s\n", utf8);
    char text[1200];
    if (bk::utf8_to_cp932(utf8, text, sizeof text) < 0) std::snprintf(text, sizeof text, format, "?");
    if (keep) std::snprintf(keep, sizeof g_sheet_error, "%s", text);
    else if (error_box) error_box(text);
}

// Copy the definition's rectangle onto dst (a page-sized buffer) at (x, y), keeping to the
// clip rectangle cx0..cx1-1, cy0..cy1-1.
// One row of a colour-keyed sprite, without a branch per pixel: a mask picks the sprite's or
// the page's pixel, so the compiler can do several pixels at once.
void keyed_row(const uint32_t* __restrict src, uint32_t* __restrict out, int n, uint32_t key) {
    for (int c = 0; c < n; ++c) {
        uint32_t m = ((src[c] & 0xFFFFFF) != key) ? 0xFFFFFFFFu : 0u;
        out[c] = (src[c] & m) | (out[c] & ~m);
    }
}

// The same from an indexed sheet: each pixel's colour looked up in the palette first.
void keyed_row_indexed(const uint8_t* __restrict src, const uint32_t* __restrict palette, uint32_t* __restrict out,
                       int n, uint32_t key) {
    for (int c = 0; c < n; ++c) {
        uint32_t v = palette[src[c]];
        uint32_t m = ((v & 0xFFFFFF) != key) ? 0xFFFFFFFFu : 0u;
        out[c] = (v & m) | (out[c] & ~m);
    }
}

void blit(const SpriteDef& d, int x, int y, int cx0, int cy0, int cx1, int cy1, uint32_t* dst) {
    const Surface* s = d.surface;
    if (!s || (!s->px && !s->index) || s->lost) return;
    int sx0 = d.left, sy0 = d.top, w = d.width, h = d.height;
    // Keep to the sheet itself as well.
    if (sx0 < 0 || sy0 < 0 || sx0 + w > s->w || sy0 + h > s->h) {
        if (sx0 < 0) { w += sx0; x -= sx0; sx0 = 0; }
        if (sy0 < 0) { h += sy0; y -= sy0; sy0 = 0; }
        if (sx0 + w > s->w) w = s->w - sx0;
        if (sy0 + h > s->h) h = s->h - sy0;
    }
    if (cx0 < 0) cx0 = 0;
    if (cy0 < 0) cy0 = 0;
    if (cx1 > PAGE_W) cx1 = PAGE_W;
    if (cy1 > PAGE_H) cy1 = PAGE_H;
    int skip_x = x < cx0 ? cx0 - x : 0;
    int skip_y = y < cy0 ? cy0 - y : 0;
    int end_x = x + w > cx1 ? cx1 - x : w;
    int end_y = y + h > cy1 ? cy1 - y : h;
    if (skip_x >= end_x || skip_y >= end_y) return;
    uint32_t key = s->key & 0xFFFFFF;
    if (!s->px) {
        for (int r = skip_y; r < end_y; ++r) {
            const uint8_t* src = s->index + (long)(sy0 + r) * s->w + sx0;
            uint32_t* out = dst + (long)(y + r) * PAGE_W + x;
            if (d.opaque) {
                for (int c = skip_x; c < end_x; ++c) out[c] = s->palette[src[c]];
            } else {
                keyed_row_indexed(src + skip_x, s->palette, out + skip_x, end_x - skip_x, key);
            }
        }
        return;
    }
    for (int r = skip_y; r < end_y; ++r) {
        const uint32_t* src = s->px + (long)(sy0 + r) * s->w + sx0;
        uint32_t* out = dst + (long)(y + r) * PAGE_W + x;
        if (d.opaque) {
            std::memcpy(out + skip_x, src + skip_x, sizeof(uint32_t) * (end_x - skip_x));
        } else {
            keyed_row(src + skip_x, out + skip_x, end_x - skip_x, key);
        }
    }
}

bool valid_def(int def) { return def >= 0 && def < SPRITE_DEFS && sprite_defs[def].surface; }

void def_clear(SpriteDef& d) {
    d = SpriteDef{};
    d.slot = -1;
}

}  // namespace

const char* sheet_error_text() { return g_sheet_error; }

void sprite_set(int slot, int def, int x, int y) {
    if (slot < 0 || slot >= SPRITE_SLOTS || def < 0 || def >= SPRITE_DEFS) return;
    SpriteSlot& s = sprite_slots[slot];
    s.pending = 1;
    s.def = (uint16_t)def;
    s.x = (int16_t)x;
    s.y = (int16_t)y;
    s.ref = &sprite_defs[def];
}

void sprite_hide(int slot) {
    if (slot >= 0 && slot < SPRITE_SLOTS) sprite_slots[slot].pending = 0;
}

void sprite_draw(int slot) {
    if (slot < 0 || slot >= SPRITE_SLOTS) return;
    dc_release();
    const SpriteSlot& s = sprite_slots[slot];
    if (!valid_def(s.def)) return;
    const SpriteDef& d = sprite_defs[s.def];
    // Like a blit without a clipper: a sprite crossing the page edge is not drawn at all.
    if (s.x < 0 || s.y < 0 || s.x + d.width > PAGE_W || s.y + d.height > PAGE_H) return;
    blit(d, s.x, s.y, 0, 0, PAGE_W, PAGE_H, draw_pixels());
    screen_changed_set();
}

void sprite_queue(int def, int x, int y) {
    sprite_set(sprite_list_next, def, x, y);
    if (++sprite_list_next >= SPRITE_SLOTS) sprite_list_next = SPRITE_SLOTS - 1;
}

void sprite_flush() {
    if (sprite_list_next <= SPRITE_LIST_FIRST) return;
    dc_release();
    uint32_t* page = draw_pixels();
    for (int i = SPRITE_LIST_FIRST; i < SPRITE_SLOTS; ++i) {
        SpriteSlot& s = sprite_slots[i];
        if (!s.pending) continue;
        s.pending = 0;
        if (valid_def(s.def)) blit(sprite_defs[s.def], s.x, s.y, 0, 0, PAGE_W, PAGE_H, page);
    }
    sprite_list_next = SPRITE_LIST_FIRST;
    screen_changed_set();
}

void sprite_list_reset() { sprite_list_next = SPRITE_LIST_FIRST; }

void sprite_blit_clipped(int def, int x, int y, int cx0, int cy0, int cx1, int cy1, uint32_t* dst) {
    if (!valid_def(def)) return;
    blit(sprite_defs[def], x, y, cx0, cy0, cx1, cy1, dst ? dst : draw_pixels());
    if (!dst) screen_changed_set();
}

namespace {

// The sheet file of a name ("BMP\\cursor") in the program directory.
void sheet_path(const char* name, char* out, size_t size) {
    char game_name[256];
    std::snprintf(game_name, sizeof game_name, "%s.bmp", name);
    std::snprintf(out, size, "%s", program_path(game_name));
}

// Sheets of at least 64 KB are held indexed when their colours allow: the small ones (frame
// tiles, flags, the cursor) are drawn most often, and the 32-bit copy is the faster to draw.
void sheet_compact(Surface* s) {
    if (s && (long)s->w * s->h >= 16384) surface_compact(s);
}

// One read of the file: the surface is made for the size the picture turns out to have.
// `compact`: a large sheet is kept indexed when it has at most 256 colours (sheet_compact).
Surface* sheet_decode(const char* path, bool compact = false) {
    Surface* s = nullptr;
    int w = 0, h = 0;
    bool loaded = bk::image_load_into(
        path, [](int pw, int ph, void* ctx) -> uint32_t* {
            Surface*& made = *static_cast<Surface**>(ctx);
            made = surface_create(pw, ph, false);
            return made ? made->px : nullptr;
        },
        &s, &w, &h);
    if (!loaded && s) {
        surface_release(s);
        s = nullptr;
    }
    if (s && compact) sheet_compact(s);
    return s;
}

// The fixed sheets decoded ahead, on a thread of their own, while the window comes up
// (sheets_load_begin): the files are read there and sheet_load takes the surfaces. The paths
// are made on the main thread (program_path answers in one shared buffer); the thread touches
// nothing but these entries until it is joined.
constexpr int PREFETCH_MAX = 32;
struct Prefetch {
    char path[1024];
    Surface* surface;
};
Prefetch g_prefetch[PREFETCH_MAX];
int g_prefetch_count = 0;
struct Prefetcher {
    std::thread thread;
    void join() {
        if (thread.joinable()) thread.join();
    }
    ~Prefetcher() { join(); }   // a start given up before the sheets were wanted
} g_prefetcher;

// The decoded surface of the file at path, if the thread made one (it is then the caller's).
Surface* prefetched(const char* path) {
    g_prefetcher.join();
    for (int i = 0; i < g_prefetch_count; ++i) {
        Prefetch& p = g_prefetch[i];
        if (!p.surface || std::strcmp(p.path, path) != 0) continue;
        Surface* s = p.surface;
        p.surface = nullptr;
        return s;
    }
    return nullptr;
}

// What the sheets did not take (a load that stopped at a missing file) is dropped.
void prefetch_drop() {
    g_prefetcher.join();
    for (int i = 0; i < g_prefetch_count; ++i) {
        surface_release(g_prefetch[i].surface);
        g_prefetch[i].surface = nullptr;
    }
    g_prefetch_count = 0;
}

}  // namespace

int sheet_load(const char* name, int first, int width, int height, int gap, int columns, int rows,
               int opaque, int x0, int y0) {
    if (sheet_missing) return bitmap_slot_count - 1;
    if (name && name[0]) {
        if (bitmap_slot_count >= BITMAP_SLOTS) return bitmap_slot_count - 1;
        char* path = g_slot_path[bitmap_slot_count];
        sheet_path(name, path, sizeof g_slot_path[0]);
        Surface* s = prefetched(path);
        if (!s) s = sheet_decode(path);
        if (!s) {
            sheet_missing = true;
            if (&quit_request) quit_request = 1;
            // The display is being brought up: the process shows the box once a page is there.
            report_missing(bk::file_exists(path) ? "file damaged! [%s]  " : "file not find! [%s]  ", path,
                           g_sheet_error);
            return bitmap_slot_count - 1;
        }
        s->key = colour_match(s, KEY_WHITE);
        bitmap_slots[bitmap_slot_count++] = s;
    }
    int slot = bitmap_slot_count - 1;
    if (slot < 0) return -1;
    for (int j = 0; j < rows; ++j) {
        for (int k = 0; k < columns; ++k) {
            int n = first + j * columns + k;
            if (n < 0 || n >= SPRITE_DEFS) continue;
            SpriteDef& d = sprite_defs[n];
            d.left = k * (width + gap) + x0 + gap;
            d.top = j * (height + gap) + y0 + gap;
            d.right = d.left + width;
            d.bottom = d.top + height;
            d.width = (uint16_t)width;
            d.height = (uint16_t)height;
            d.opaque = (uint16_t)opaque;
            d.surface = bitmap_slots[slot];
            d.slot = slot;
        }
    }
    return slot;
}

void sheet_set_key(int slot, uint32_t rgb) {
    if (sheet_missing || slot < 0 || slot >= BITMAP_SLOTS || !bitmap_slots[slot]) return;
    bitmap_slots[slot]->key = colour_match(bitmap_slots[slot], rgb);
}

void sprites_reset() {
    sheets_release();
    for (SpriteDef& d : sprite_defs) def_clear(d);
    for (SpriteSlot& s : sprite_slots) s = SpriteSlot{};
    sprite_list_next = SPRITE_LIST_FIRST;
    sheet_missing = false;
}

void sheets_release() {
    for (int i = 0; i < BITMAP_SLOTS; ++i) {
        surface_release(bitmap_slots[i]);
        bitmap_slots[i] = nullptr;
        g_slot_path[i][0] = 0;
    }
    for (SpriteDef& d : sprite_defs) {
        d.surface = nullptr;
        d.slot = -1;
    }
    bitmap_slot_count = 0;
}

namespace {
struct SheetRow {
    const char* name;
    int first, width, height, columns, rows, opaque;
    uint32_t key;
};

// The fixed sheets, in load order; the grey and blue keys are set after loading.
const SheetRow SHEETS[] = {
    {"BMP\\cursor", 0, 12, 20, 1, 1, 0, KEY_GREY},
    {"BMP\\siro_chr", 65, 32, 32, 16, 1, 0, KEY_GREY},
    {"BMP\\siro_sita", 81, 48, 48, 3, 1, 1, KEY_WHITE},
    {"BMP\\flag_charn", 84, 6, 14, 3, 1, 0, KEY_GREY},
    {"BMP\\knji_chr", 87, 16, 16, 27, 16, 0, KEY_GREY},
    {"BMP\\icon_chr", 519, 32, 32, 16, 6, 1, KEY_WHITE},
    {"BMP\\icon_chrR", 615, 32, 32, 16, 6, 1, KEY_WHITE},
    {"BMP\\tile_chr", 711, 8, 4, 36, 4, 1, KEY_WHITE},
    {"BMP\\kuniPat", 855, 128, 128, 1, 9, 1, KEY_WHITE},
    {"BMP\\gun_chr", 864, 40, 24, 4, 1, 0, KEY_GREY},
    {"BMP\\tate", 868, 40, 108, 3, 1, 1, KEY_WHITE},
    {"BMP\\yoko", 871, 600, 12, 1, 3, 1, KEY_WHITE},
    {"BMP\\senzyou", 874, 272, 120, 1, 3, 1, KEY_WHITE},
    {"BMP\\endmak", 1480, 32, 160, 4, 1, 0, KEY_BLUE},
};
}  // namespace

namespace {
constexpr int FIXED_SHEETS = sizeof SHEETS / sizeof SHEETS[0];
constexpr int MAP_VARIANTS = 9;

// The name of the national map's colour variant v.
void map_sheet_name(int v, char* out, size_t size) { std::snprintf(out, size, "zMap\\kuni_z%02d", v); }
}  // namespace

void sheets_load_begin() {
    prefetch_drop();
    for (int i = 0; i < FIXED_SHEETS + MAP_VARIANTS && i < PREFETCH_MAX; ++i) {
        char name[32];
        if (i < FIXED_SHEETS) std::snprintf(name, sizeof name, "%s", SHEETS[i].name);
        else map_sheet_name(i - FIXED_SHEETS, name, sizeof name);
        sheet_path(name, g_prefetch[i].path, sizeof g_prefetch[i].path);
        g_prefetch[i].surface = nullptr;
        g_prefetch_count = i + 1;
    }
    int count = g_prefetch_count;
    g_prefetcher.thread = std::thread([count] {
        bk::thread_give_way();
        for (int i = 0; i < count; ++i) g_prefetch[i].surface = sheet_decode(g_prefetch[i].path, true);
    });
}

// A map file present but damaged is refused as a missing sheet is: the data error box names
// it and the game ends (the maps cannot be drawn or clicked without it).
void map_data_damaged(const char* name) {
    sheet_missing = true;
    report_missing("file damaged! [%s]  ", program_path(name), g_sheet_error);
}

void zen_map_load() {
    if (file_kind_of("zen.bin") == FILE_ABSENT) {
        // Without it no national-map pixel belongs to a province; the game can still go on.
        std::memset(zen_map, 255, sizeof zen_map);
        std::fprintf(stderr, "zen.bin: cannot read %s\n", program_path("zen.bin"));
        return;
    }
    // Each pixel names a province piece (0..66) or the sea (255).
    bool whole = file_size_of("zen.bin") == (long)sizeof zen_map && file_read_all("zen.bin", zen_map, sizeof zen_map);
    for (size_t i = 0; whole && i < sizeof zen_map; ++i) whole = zen_map[i] < 67 || zen_map[i] == 255;
    if (!whole) {
        std::memset(zen_map, 255, sizeof zen_map);
        map_data_damaged("zen.bin");
    }
}

namespace {
// Large sheets of at most 256 colours are held indexed (read ahead, they come so already):
// the nine colour variants of the whole map above all, drawn only when a province changes
// hands (the map is kept composed).
bool sheets_load_fixed() {
    sprites_reset();
    for (const SheetRow& r : SHEETS) {
        int slot = sheet_load(r.name, r.first, r.width, r.height, 0, r.columns, r.rows, r.opaque, 0, 0);
        if (sheet_missing) return false;
        if (r.key != KEY_WHITE) sheet_set_key(slot, r.key);
        sheet_compact(bitmap_slots[slot]);
    }
    zen_map_load();
    if (sheet_missing) return false;
    if (sheet_positions_read && file_kind_of("s__pos21.bin") != FILE_ABSENT && !sheet_positions_read()) {
        map_data_damaged("s__pos21.bin");
        return false;
    }
    for (int v = 0; v < MAP_VARIANTS; ++v) {
        char name[32];
        map_sheet_name(v, name, sizeof name);
        for (int p = 0; p < PIECE_COUNT; ++p) {
            const ProvincePiece& t = piece_table[p];
            int slot = sheet_load(p == 0 ? name : "", 877 + 67 * v + p, t.w, t.h, 0, 1, 1, 0, t.sx, t.sy);
            if (sheet_missing) return false;
            if (p > 0) continue;
            sheet_set_key(slot, KEY_GREY);
            sheet_compact(bitmap_slots[slot]);
        }
    }
    return true;
}
}  // namespace

bool sheets_load_all() {
    bool ok = sheets_load_fixed();
    prefetch_drop();
    return ok;
}

void sprites_rebind() {
    for (SpriteDef& d : sprite_defs)
        d.surface = (d.slot >= 0 && d.slot < BITMAP_SLOTS) ? bitmap_slots[d.slot] : nullptr;
    for (SpriteSlot& s : sprite_slots) s.ref = &sprite_defs[s.def];
}

bool bitmap_slot_reload(int slot) {
    if (slot < 0 || slot >= BITMAP_SLOTS || !bitmap_slots[slot]) return false;
    Surface* s = bitmap_slots[slot];
    int w = 0, h = 0;
    if (s->px) {
        if (!bk::image_load(g_slot_path[slot], s->px, (long)s->w * s->h, &w, &h) || w != s->w || h != s->h)
            return false;
    } else {
        // An indexed sheet is read again whole and indexed again; the sprites keep pointing
        // at this surface, so the new contents move into it.
        Surface* fresh = sheet_decode(g_slot_path[slot], true);
        if (!fresh || fresh->w != s->w || fresh->h != s->h || !fresh->index) {
            surface_release(fresh);
            return false;
        }
        std::swap(s->index, fresh->index);
        std::swap(s->palette, fresh->palette);
        surface_release(fresh);
    }
    s->lost = false;
    return true;
}

namespace {
// A picture name is a file stem: anything that could leave its directory is refused. The
// second byte of a two-byte Shift-JIS character may be 0x5C (能, 予, 表 ...): it is part of the
// character, not a separator.
bool safe_stem(const char* name) {
    if (!name || !name[0] || name[0] == '.') return false;
    for (const unsigned char* p = (const unsigned char*)name; *p; ++p) {
        if ((*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC)) {
            if (!p[1]) return false;
            ++p;
            continue;
        }
        if (*p == '/' || *p == '\\' || *p == ':') return false;
    }
    return true;
}

bool picture_at(const char* dir_format, const char* name, int x, int y, int w, int h, char* path_out,
                size_t path_size) {
    char game_name[256];
    std::snprintf(game_name, sizeof game_name, dir_format, safe_stem(name) ? name : "");
    std::snprintf(path_out, path_size, "%s", program_path(game_name));
    dc_release();
    if (!safe_stem(name)) return false;
    // Pictures larger than the page, or placed partly off it, are cut at the page edge.
    bool ok = bk::image_blit(path_out, draw_pixels(), PAGE_W, PAGE_H, x, y, w, h);
    if (ok) screen_changed_set();
    return ok;
}
}  // namespace

namespace {

// The path as the game knows it ("BMP/logo.BMP"): an installed game's full path runs out
// of the box.
const char* shown_path(const char* path) {
    size_t dl = std::strlen(program_dir_get());
    return std::strncmp(path, program_dir_get(), dl) == 0 && path[dl] == '/' ? path + dl + 1 : path;
}

// A picture that is there but does not load leaves a black area: the player is told which
// file, once (a screen may draw it again every time it opens). A missing one stays silent.
void picture_damaged(const char* path) {
    static char reported[1024];
    if (bk::file_kind(path) == bk::FILE_KIND_NONE || std::strcmp(reported, path) == 0) return;
    std::snprintf(reported, sizeof reported, "%s", path);
    report_missing("file damaged: %s  ", shown_path(path));
}

}  // namespace

void picture_load(const char* name, int cell_pos) {
    unsigned pos = (unsigned)cell_pos;
    char path[1024];
    picture_failed = !picture_at("BMP\\%s.BMP", name, (int)(pos % 80) * 8, (int)(pos / 80), 1 << 16, 1 << 16,
                                 path, sizeof path);
    if (picture_failed) picture_damaged(path);
}

void picture_load_b(const char* name, int cell_pos) {
    unsigned pos = (unsigned)cell_pos;
    char path[1024];
    picture_failed = !picture_at("BMP\\%s.BMP", name, (int)(pos % 80) * 8, (int)(pos / 80), 170, 74, path,
                                 sizeof path);
    if (picture_failed) picture_damaged(path);
}

bool map_picture_load(const char* name, int x, int y, int mode) {
    char path[1024];
    picture_failed = !picture_at(mode == 0 ? "map\\%s.BMP" : "map1\\%s.BMP", name, x, y, 1 << 16, 1 << 16, path,
                                 sizeof path);
    // The box names the file as the game knows it ("map/尾張_A.BMP"): the full path of an
    // installed game runs out of the box.
    if (picture_failed)
        report_missing(bk::file_kind(path) != bk::FILE_KIND_NONE ? "file damaged: %s  " : "file not find: %s  ",
                       shown_path(path));
    return picture_failed;
}

void scroll_banner(int x, int y) {
    for (int i = 0; i < 8; ++i)
        if (432 - 32 * i >= x) sprite_blit_clipped(1482, 432 - 32 * i, y, 0, 0, PAGE_W, PAGE_H);
    sprite_blit_clipped(1483, 464, y, 0, 0, PAGE_W, PAGE_H);
    if (x <= 456) sprite_blit_clipped(1481, x + 32, y, 0, 0, 488, PAGE_H);
    sprite_blit_clipped(1480, x, y, 0, 0, PAGE_W, PAGE_H);
}
