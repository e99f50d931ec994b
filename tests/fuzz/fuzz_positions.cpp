// s__pos21.bin: the castle and route-label positions of every province map, read and then
// used as the map screen uses them (drawn, hit-tested, labelled).
#include "platform/display.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "screens/map.h"
#include "tests/fuzz/fuzz_common.h"
#include "world/records.h"
#include "world/save.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        ready = true;
        fuzz_dir();
        text_open();
        if (!display_open_pages() || !sheets_load_all() || !world_new_game(false)) std::abort();
        game.player_house = 0;
    }
    fuzz_put("s__pos21.bin", data, size);
    map_positions_load();
    int k = (int)(size % KUNI_COUNT);
    kuni_map_set(k);
    kuni_map_draw(game.player_house);
    char text[64];
    for (int y = 0; y < 400; y += 23)
        for (int x = 0; x < 640; x += 29) {
            uint16_t s = siro_at(x, y);
            if (s != 0xFFFF) siro_marker(s, 1);
            uint16_t r = route_at(x, y);
            if (r != 0xFFFF) {
                route_label_toggle(r);
                route_label_text(r, text, sizeof text);
            }
        }
    return 0;
}
