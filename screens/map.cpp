/*
 * Draws the national map from province pieces, and each province map from the position block that
 * map_kuni selects: the picture, route lines, castle boxes and route labels. It also answers which
 * province, castle or label lies under a point. siro_marker_state and route_label_lit keep
 * per-castle drawing state between calls, and kuni_map_draw resets both for the castles and labels
 * it draws. kuni_map_load picks the map and loads its picture. Positions replace the current ones
 * only when the whole s__pos21.bin passes the checks.
 */
#include "screens/map.h"

#include "platform/display.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/files.h"
#include "runtime/piece_table.h"
#include "runtime/language.h"
#include "runtime/sjis.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/names.h"

#include <cstdio>
#include <cstring>

PosBlock map_positions[67];
uint8_t siro_marker_state[512];
uint8_t route_label_lit[512];
bool route_label_castle = false;
bool route_lines_on = false;
uint8_t map_kuni = 0;

namespace {

constexpr int DEF_CASTLE = 65;
constexpr int DEF_BASE = 81;
constexpr int DEF_FLAG = 84;
constexpr int DEF_PIECES = 877;

const int kGarrisonFlag[6][2] = {{7, 1}, {4, 3}, {1, 5}, {7, 13}, {4, 16}, {1, 19}};
const int kAttackerFlag[6][2] = {{41, 1}, {38, 3}, {35, 5}, {41, 13}, {38, 16}, {35, 19}};

// Provinces 21 and 22 use each other's piece. kuni_at applies the same swap, so painting and
// hit-testing agree.
int piece_of(int kuni) { return kuni == 21 ? 22 : kuni == 22 ? 21 : kuni; }

const PosBlock& block() { return map_positions[map_kuni < 67 ? map_kuni : 0]; }

// Higher levels give smaller offsets to the castle sprite: level 10 adds 2, level 20 adds 1, and
// level 24 or above adds 0.
int castle_size(int level) { return level <= 7 ? 3 : level <= 15 ? 2 : level <= 23 ? 1 : 0; }

// Castles and label keys read from a file may be anything: only real castles count.
bool castle_ok(uint16_t c) { return c < SIRO_COUNT; }

// The battle screens' castle box puts the level at the box's left (X + 16) whatever the
// phase, clear of the attackers' flags; `garrison` false leaves the garrison's flags out.
void draw_castle_at(int X, int Y, uint16_t s, int state, int viewer, bool garrison = true, bool boxed = false) {
    if (!castle_ok(s)) return;
    const Siro& c = siro[s];
    int base = state == 2 ? 0 : state == 1 ? 1 : 2;
    sprite_set(0, DEF_BASE + base, X, Y);
    sprite_draw(0);
    // The group is 12 when allied_mark is 1 or the viewer is owner but not holder, 0 when the
    // viewer is both, and 4 otherwise.
    int group;
    if (c.allied_mark == 1) group = 12;
    else if (viewer == c.owner) group = (viewer == c.holder) ? 0 : 12;
    else group = 4;
    sprite_set(0, DEF_CASTLE + group + castle_size(c.level), X + 8, Y);
    sprite_draw(0);
    char name[NAME_SHOWN];
    name_field_copy('C', c.name, 8, name);
    text_px(name, X, Y + 33, 7);
    for (int i = 0; i < 6 && garrison; ++i) {
        MemberRef m = c.garrison[i];
        if (m.slot == 255) break;
        // Garrison flags stop at the first empty slot (255). The flag is 0 for the viewer's house,
        // 2 for the holder's house when the viewer is owner, and 1 for others.
        int f = (m.house == viewer) ? 0 : (m.house == c.holder && viewer == c.owner) ? 2 : 1;
        sprite_set(0, DEF_FLAG + f, X + kGarrisonFlag[i][0], Y + kGarrisonFlag[i][1]);
        sprite_draw(0);
    }
    for (int i = 0; i < 6; ++i) {
        MemberRef m = c.attackers[i];
        if (m.slot == 255) break;
        int f = (m.house == viewer) ? 0 : 1;
        sprite_set(0, DEF_FLAG + f, X + kAttackerFlag[i][0], Y + kAttackerFlag[i][1]);
        sprite_draw(0);
    }
    char lv[8];
    std::snprintf(lv, sizeof lv, "%2d", c.level);
    bool in_phase = game.phase != 0;
    // During a phase an unboxed castle has its level at X + 32.
    int lx = X + (in_phase && !boxed ? 32 : 16), ly = Y + 1;
    // Below its maximum, the level gets one colour chosen by state, and the two phases swap the
    // colours. At its maximum it is drawn twice, a pixel apart, in colours 0 and 5.
    if (c.level < c.level_max) {
        int colour;
        if (in_phase) colour = (state == 1) ? 7 : 0;
        else colour = (state == 1) ? 0 : 7;
        text_px(lv, lx, ly, colour);
    } else {
        text_px(lv, lx, ly + 1, 0);
        text_px(lv, lx - 1, ly, 5);
    }
}

}  // namespace

void route_label_text(uint16_t key, char* out, int size) {
    out[0] = 0;
    if (key >= SIRO_COUNT) return;
    if (route_label_castle) {
        char name[NAME_SHOWN];
        name_field_copy('C', siro[key].name, 8, name);
        std::snprintf(out, size, "%s", name);
        return;
    }
    // The province name as stored: a two-character name keeps its leading blank ("至 加賀").
    uint8_t k = siro_kuni(key);
    char name[NAME_SHOWN] = "";
    // When a castle's province is out of range, the name stays empty and only the Japanese prefix
    // remains.
    if (k < KUNI_COUNT) name_field_copy('P', kuni[k].name, 8, name);
    // A romanized name fills the label's eight characters alone; the box says it is a road.
    std::snprintf(out, size, "%s%s", language_current() == LANG_JA ? sj("至") : "", name);
}

namespace {

void draw_label(const PosLabel& l) {
    if (!castle_ok(l.key)) return;
    int X = MAP_ORIGIN_X + l.x, Y = MAP_ORIGIN_Y + l.y;
    bool lit = route_label_lit[l.key] != 0;
    int w = l.vertical ? 16 : 64, h = l.vertical ? 64 : 16;
    // A lit label gets fill 6 and text colour 0; an unlit one gets fill 1 and text colour 7.
    fill_px(X, Y, X + w, Y + h, lit ? 6 : 1);
    char text[24];
    route_label_text(l.key, text, sizeof text);
    if (l.vertical) {
        vertical_step = 16;
        text_vertical_px(text, X, Y, lit ? 0 : 7);
    } else {
        text_px(text, X, Y, lit ? 0 : 7);
    }
}

// Searches the current block's castle list, which ends at the first 0xFFFF; answers -1 when the
// castle is not on this map.
int castle_index_in_map(uint16_t s) {
    const PosBlock& b = block();
    for (int i = 0; i < POS_CASTLES; ++i) {
        if (b.castles[i].castle == 0xFFFF) break;
        if (b.castles[i].castle == s) return i;
    }
    return -1;
}

void draw_connections() {
    const PosBlock& b = block();
    for (int i = 0; i < POS_CASTLES && b.castles[i].castle != 0xFFFF; ++i) {
        const PosCastle& a = b.castles[i];
        int ax = MAP_ORIGIN_X + a.x + 24, ay = MAP_ORIGIN_Y + a.y + 24;
        for (const PosLink& link : a.links) {
            uint16_t t = link.castle;
            if (t == 0xFFFF) continue;
            int j = castle_index_in_map(t);
            bool back = false;
            // A link that both castles on this map name is drawn between the two box centres (24
            // pixels in), once from each end.
            if (j >= 0)
                for (const PosLink& l2 : b.castles[j].links) back |= (l2.castle == a.castle);
            if (back) {
                gdi_route_line(ax, ay, MAP_ORIGIN_X + b.castles[j].x + 24, MAP_ORIGIN_Y + b.castles[j].y + 24, true);
                continue;
            }
            // A road to a label that lists this castle; a connection found neither way is skipped.
            for (int k = 0; k < POS_LABELS && b.labels[k].key != 0xFFFF; ++k) {
                const PosLabel& l = b.labels[k];
                if (l.key != t) continue;
                bool listed = false;
                for (const PosLink& c : l.castles) listed |= (c.castle == a.castle);
                if (!listed) continue;
                // The line ends at the label's centre: (8, 32) into a vertical label, (32, 8) into
                // a horizontal one.
                int lx = MAP_ORIGIN_X + l.x + (l.vertical ? 8 : 32);
                int ly = MAP_ORIGIN_Y + l.y + (l.vertical ? 32 : 8);
                gdi_route_line(ax, ay, lx, ly, false);
                break;
            }
        }
    }
}

}  // namespace

namespace {

// Castle and label boxes lie inside the province map's picture (640 x 352 under the origin).
bool pos_box_ok(uint16_t x, uint16_t y, int w, int h) { return x + w <= 640 && y + h <= 352; }
bool pos_link_ok(const PosLink& l) { return l.castle == 0xFFFF || l.castle < SIRO_COUNT; }

// Whether the positions can be drawn and clicked: every province has a castle, each
// castle and label names a castle of the table, and its box lies on the map.
bool positions_valid(const PosBlock* blocks) {
    for (int k = 0; k < 67; ++k) {
        const PosBlock& b = blocks[k];
        // An empty first castle slot rejects the file. The castle and label lists are checked only
        // up to their 0xFFFF terminators.
        if (b.castles[0].castle == 0xFFFF) return false;
        for (const PosCastle& c : b.castles) {
            if (c.castle == 0xFFFF) break;
            // Boxes must fit the 640 x 352 picture: a castle at x 600 reaches 648 and fails.
            if (c.castle >= SIRO_COUNT || !pos_box_ok(c.x, c.y, 48, 48)) return false;
            for (const PosLink& l : c.links)
                if (!pos_link_ok(l)) return false;
        }
        for (const PosLabel& l : b.labels) {
            if (l.key == 0xFFFF) break;
            if (l.key >= SIRO_COUNT || !pos_box_ok(l.x, l.y, l.vertical ? 16 : 64, l.vertical ? 64 : 16)) return false;
            for (const PosLink& c : l.castles)
                if (!pos_link_ok(c)) return false;
        }
    }
    return true;
}

// The file is staged and checked here, so map_positions changes only after all 67 blocks pass.
PosBlock g_pos_read[67];

}  // namespace

bool map_positions_read() {
    // Only a whole file that can be drawn replaces the positions: a damaged one would leave
    // the province maps without castles to pick, or with castles off the map.
    if (file_size_of("s__pos21.bin") != POS_FILE_SIZE ||
        !file_read_all("s__pos21.bin", g_pos_read, sizeof g_pos_read) || !positions_valid(g_pos_read))
        return false;
    std::memcpy(map_positions, g_pos_read, sizeof map_positions);
    return true;
}

// The answer is dropped; on failure map_positions keeps its previous contents.
void map_positions_load() { map_positions_read(); }

int kuni_variant(int c1, int c2) {
    // Each listed colour pair has a variant index; for example (4, 7) gives 5. A pair that is not
    // listed uses variant 0.
    static const int pairs[9][2] = {{2, 2}, {2, 7}, {3, 3}, {3, 7}, {4, 4}, {4, 7}, {6, 6}, {6, 7}, {7, 7}};
    for (int v = 0; v < 9; ++v)
        if (pairs[v][0] == c1 && pairs[v][1] == c2) return v;
    return 0;
}

void kuni_paint(int k, int c1, int c2) {
    if (k < 0 || k >= 67) return;
    int p = piece_of(k);
    // Piece sprites come in sets of 67 per variant: variant 5, piece 10 is sprite 877 + 335 + 10 =
    // 1222.
    sprite_set(0, DEF_PIECES + 67 * kuni_variant(c1, c2) + p, piece_table[p].x, piece_table[p].y + NATIONAL_MAP_TOP);
    sprite_draw(0);
}

uint8_t kuni_at(int x, int y) {
    if (x < 0 || x > 639 || y < 116 || y > 355) return 255;
    // zen_map stores the 240-row strip column by column: x 2, y 120 reads entry 2 * 240 + 4 = 484.
    // Values of 67 or more answer 255.
    uint8_t p = zen_map[x * 240 + (y - 116)];
    if (p >= 67) return 255;
    return (uint8_t)piece_of(p);
}

void kuni_map_set(int k) { map_kuni = (uint8_t)((k >= 0 && k < 67) ? k : 0); }

// Blanks are removed from the 8-byte province name. A province whose event is EVENT_CUT_OFF uses
// the bare name with mode 1; any other province uses the name plus "_A" with mode 0.
void kuni_map_picture_name(int k, char* out, int size, int* mode) {
    char name[16];
    int j = 0;
    const char* n = kuni[k].name;
    for (int i = 0; i < 8 && n[i]; ++i)
        if (n[i] != ' ') name[j++] = n[i];
    name[j] = 0;
    if (kuni[k].event == EVENT_CUT_OFF) {
        std::snprintf(out, (size_t)size, "%s", name);
        *mode = 1;
    } else {
        std::snprintf(out, (size_t)size, "%s_A", name);
        *mode = 0;
    }
}

void kuni_map_load(int k) {
    kuni_map_set(k);
    kuni_map_reload();
}

void kuni_map_reload() {
    char name[24];
    int mode = 0;
    kuni_map_picture_name(map_kuni, name, sizeof name, &mode);
    map_picture_load(name, MAP_ORIGIN_X, MAP_ORIGIN_Y, mode);
    // Route lines go onto the freshly loaded picture; castles and labels are left to
    // kuni_map_draw.
    if (route_lines_on) draw_connections();
}

void kuni_map_draw(int viewer) {
    const PosBlock& b = block();
    for (int i = 0; i < POS_CASTLES && b.castles[i].castle != 0xFFFF; ++i) {
        uint16_t s = b.castles[i].castle;
        if (!castle_ok(s)) continue;
        // Each castle on this map is reset to state 2, and each label to unlit, so no earlier
        // marker carries over.
        siro_marker_state[s] = 2;
        draw_castle_at(MAP_ORIGIN_X + b.castles[i].x, MAP_ORIGIN_Y + b.castles[i].y, s, 2, viewer);
    }
    for (int i = 0; i < POS_LABELS && b.labels[i].key != 0xFFFF; ++i) {
        if (!castle_ok(b.labels[i].key)) continue;
        route_label_lit[b.labels[i].key] = 0;
        draw_label(b.labels[i]);
    }
}

void siro_marker(uint16_t s, int state) {
    if (!castle_ok(s)) return;
    // Asking for the state a castle already has draws state 2 instead, so siro_marker(s, 0) twice
    // first lights the castle and then puts it out. The state is stored even when the castle is
    // not on this map.
    if (siro_marker_state[s] == state) state = 2;
    siro_marker_state[s] = (uint8_t)state;
    int i = castle_index_in_map(s);
    if (i < 0) return;
    const PosCastle& c = block().castles[i];
    draw_castle_at(MAP_ORIGIN_X + c.x, MAP_ORIGIN_Y + c.y, s, state, game.player_house);
}

void siro_box(int viewer, uint16_t s, bool garrison) {
    if (!castle_ok(s)) return;
    // Draws a one-pixel frame from (7, 55) to (56, 104) around the boxed castle.
    line_px(7, 55, 56, 55, 0);
    line_px(7, 104, 56, 104, 0);
    line_px(7, 55, 7, 104, 0);
    line_px(56, 55, 56, 104, 0);
    draw_castle_at(8, 56, s, 2, viewer, garrison, true);
}

uint16_t siro_at(int x, int y) {
    const PosBlock& b = block();
    for (int i = 0; i < POS_CASTLES && b.castles[i].castle != 0xFFFF; ++i) {
        int X = MAP_ORIGIN_X + b.castles[i].x, Y = MAP_ORIGIN_Y + b.castles[i].y;
        // A hit covers 49 pixels each way, both edges counted. The first box in list order wins,
        // and a box naming no real castle answers 0xFFFF.
        if (x >= X && x <= X + 48 && y >= Y && y <= Y + 48) return castle_ok(b.castles[i].castle) ? b.castles[i].castle : 0xFFFF;
    }
    return 0xFFFF;
}

uint16_t route_at(int x, int y) {
    const PosBlock& b = block();
    for (int i = 0; i < POS_LABELS && b.labels[i].key != 0xFFFF; ++i) {
        const PosLabel& l = b.labels[i];
        int X = MAP_ORIGIN_X + l.x, Y = MAP_ORIGIN_Y + l.y;
        int w = l.vertical ? 16 : 64, h = l.vertical ? 64 : 16;
        if (x >= X && x <= X + w && y >= Y && y <= Y + h) return castle_ok(l.key) ? l.key : 0xFFFF;
    }
    return 0xFFFF;
}

void route_label_toggle(uint16_t key) {
    if (!castle_ok(key)) return;
    route_label_lit[key] ^= 1;
    const PosBlock& b = block();
    // Every label with this key is redrawn, since more than one label can carry the same key.
    for (int i = 0; i < POS_LABELS && b.labels[i].key != 0xFFFF; ++i)
        if (b.labels[i].key == key) draw_label(b.labels[i]);
}
