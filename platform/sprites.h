// Sprite sheets in bitmap slots, the sprite definitions cut from them, the sprite slots that
// place them on the draw page, and full-size pictures loaded straight onto the draw page.
#pragma once
#include <cstdint>

struct Surface;

constexpr int BITMAP_SLOTS = 80;
constexpr int SPRITE_DEFS = 2048;
constexpr int SPRITE_SLOTS = 1024;
constexpr int SPRITE_CURSOR_SLOT = 99;
constexpr int SPRITE_LIST_FIRST = 100;
constexpr int ZEN_SIZE = 153600;

struct SpriteDef {
    uint16_t opaque;
    uint16_t width, height;
    int32_t left, top, right, bottom;   // rectangle in the sheet
    Surface* surface;                   // nullptr when undefined
    int32_t slot;                       // bitmap slot, -1 when undefined
};

struct SpriteSlot {
    uint16_t pending;
    uint16_t def;
    int16_t x, y;
    SpriteDef* ref;
};

extern SpriteDef sprite_defs[SPRITE_DEFS];
extern SpriteSlot sprite_slots[SPRITE_SLOTS];
extern Surface* bitmap_slots[BITMAP_SLOTS];
extern int bitmap_slot_count;
extern int sprite_list_next;
// Province piece number of every national-map pixel, column by column (x * 240 + y - 116).
extern uint8_t zen_map[ZEN_SIZE];
// Reads zen.bin into zen_map (sheets_load_all does it); a missing or short file leaves no
// pixel in a province.
void zen_map_load();
// Reads the province maps' castle positions (s__pos21.bin) with the sheets; false when the
// file is there but damaged, which ends the start as a missing sheet does. Set by the map
// renderer's owner; unset, the positions are not read here.
extern bool (*sheet_positions_read)();
extern bool picture_failed;
// Set when a sprite sheet is missing: the program ends in order (the main loop quits).
extern bool sheet_missing;
// The box text of the failed sheet (Shift-JIS): "file not find! [PATH]  ", or "file
// damaged! [PATH]  " for a file that is there but does not load. Empty when none failed.
const char* sheet_error_text();

void sprite_set(int slot, int def, int x, int y);
void sprite_hide(int slot);
void sprite_draw(int slot);
void sprite_queue(int def, int x, int y);
void sprite_flush();
void sprite_list_reset();    // the deferred list starts again at 100 (frame start)
// Draw a definition clipped to the rectangle cx0..cx1-1, cy0..cy1-1 of the draw page
// (or of `dst` when given, a 640 x 400 buffer).
void sprite_blit_clipped(int def, int x, int y, int cx0, int cy0, int cx1, int cy1,
                         uint32_t* dst = nullptr);

int sheet_load(const char* name, int first, int width, int height, int gap, int columns,
               int rows, int opaque, int x0, int y0);
void sheet_set_key(int slot, uint32_t rgb);
bool sheets_load_all();
// Starts reading the fixed sheets' files on a thread of their own (start-up, once the program
// directory is known); sheets_load_all then takes what it decoded instead of reading again.
void sheets_load_begin();
void sheets_release();
void sprites_reset();        // all definitions undefined, slots empty, counter 0
void sprites_rebind();
// Reload one bitmap slot from its remembered path (after a surface loss).
bool bitmap_slot_reload(int slot);

void picture_load(const char* name, int cell_pos);
void picture_load_b(const char* name, int cell_pos);
// mode 0: "map\\%s.BMP"; 1 or 2: "map1\\%s.BMP". Answers picture_failed.
bool map_picture_load(const char* name, int x, int y, int mode);
void scroll_banner(int x, int y);
