// Folder screens/: the game's shared screens — the national and province map, panels, the
// message bar and its waits, yes/no box, slot list, list view, house labels. It may use
// world/, platform/ and runtime/.
//
// The national map (67 province pieces in nine colour variants, a pixel map for clicks)
// and the province map (one province's picture with its castles and route labels).
#pragma once
#include <cstdint>

constexpr int POS_CASTLES = 16;
constexpr int POS_LABELS = 16;
constexpr int POS_BLOCK_SIZE = 864;
constexpr int POS_FILE_SIZE = 67 * POS_BLOCK_SIZE;
constexpr int MAP_ORIGIN_X = 0;
constexpr int MAP_ORIGIN_Y = 48;

// One province's block of s__pos21.bin, exactly as stored (little-endian words).
#pragma pack(push, 1)
struct PosLink {
    uint16_t castle;       // 0xFFFF = none
    uint16_t reserved;
};
struct PosCastle {
    uint16_t castle;       // 0xFFFF ends the list
    uint16_t x, y;         // 48 x 48 box, relative to the map origin
    PosLink links[5];
};
struct PosLabel {
    uint16_t key;          // the castle beyond the border; 0xFFFF ends the list
    uint16_t x, y;
    uint8_t vertical;      // 0: 64 x 16, else 16 x 64
    uint8_t reserved;
    PosLink castles[5];    // castles of this map whose roads end here
};
struct PosBlock {
    PosCastle castles[POS_CASTLES];
    PosLabel labels[POS_LABELS];
};
#pragma pack(pop)
static_assert(sizeof(PosCastle) == 26 && sizeof(PosLabel) == 28 && sizeof(PosBlock) == POS_BLOCK_SIZE);

extern PosBlock map_positions[67];
extern uint8_t siro_marker_state[512];   // 2 normal, 0 and 1 the highlight styles
extern uint8_t route_label_lit[512];     // by label key
extern bool route_label_castle;          // labels name the target castle, not its province
extern bool route_lines_on;              // developer: draw the connections
extern uint8_t map_kuni;                 // the current map province

// Reads s__pos21.bin (run at every world load). Only a whole file whose castles and labels
// lie on the map and name castles of the table is taken; false (the positions left as they
// were) for a missing or damaged one.
bool map_positions_read();
void map_positions_load();

void kuni_paint(int kuni, int c1, int c2);
int kuni_variant(int c1, int c2);
uint8_t kuni_at(int x, int y);
void kuni_map_set(int kuni);
void kuni_map_load(int kuni);
void kuni_map_reload();
void kuni_map_draw(int viewer);
void siro_marker(uint16_t castle, int state);
// The battle screen's castle box at the top left of the province map; without its garrison's
// flags once the garrison has left the field.
void siro_box(int viewer, uint16_t castle, bool garrison = true);
uint16_t siro_at(int x, int y);
uint16_t route_at(int x, int y);
void route_label_toggle(uint16_t key);
// The text of the route label of castle `key`: "至" and its province's name, or the castle's
// name while route_label_castle is set.
void route_label_text(uint16_t key, char* out, int size);
// The picture name of a province map ("<name>_A", or the name in a snow or typhoon season).
void kuni_map_picture_name(int kuni, char* out, int size, int* mode);
