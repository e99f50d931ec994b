// A general of some house with a castle to act on in his own province, found in a prepared
// world, and where that castle stands on the province map the game shows.
#pragma once
#include "commands/pick_state.h"
#include "screens/map.h"
#include "tests/e2e/run_game.h"
#include "world/command_checks.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/sakusen_rules.h"

#include <cstring>
#include <string>

namespace e2e {

struct Plan {
    uint8_t house = NO_HOUSE, kuni = NO_KUNI;
    uint16_t general = NO_BUSYO, target = NO_SIRO;
    int row = -1;       // the general's row in the province's general table
    int x = 0, y = 0;   // the target's place on the province map
};

// The castle's click point on the province map of k (program directory dir).
inline bool place_on_map(const std::string& dir, uint8_t k, uint16_t castle, int* x, int* y) {
    std::string pos = slurp(dir + "/s__pos21.bin");
    if (pos.size() < sizeof(PosBlock) * KUNI_COUNT) return false;
    PosBlock b;
    std::memcpy(&b, pos.data() + sizeof(PosBlock) * k, sizeof b);
    for (const PosCastle& c : b.castles) {
        if (c.castle == 0xFFFF) break;
        if (c.castle != castle) continue;
        *x = MAP_ORIGIN_X + c.x + 24;
        *y = MAP_ORIGIN_Y + c.y + 24;
        return true;
    }
    return false;
}

// The first house, province and general (among the first ten rows) with a target in his own
// province that the command accepts; the world is left set up for it (the house is the
// player's, with the points and gold to give the command).
inline Plan find_plan(const std::string& dir, uint8_t cmd) {
    Plan p;
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        game.player_house = (uint8_t)h;
        daimyo[h].cp = 30;
        daimyo[h].gold = 3000;
        for (int k = 0; k < KUNI_COUNT; ++k) {
            game.cur_kuni = (uint8_t)k;
            pick_selection_clear();
            pick_count = 0;
            int row = 0;
            for (int c = kuni[k].siro_first; c <= kuni[k].siro_last && row < 10; ++c)
                for (const MemberRef& m : siro[c].garrison) {
                    if (m.slot == NO_SLOT || m.house != h || row >= 10) continue;
                    uint16_t g = member_general(m);
                    int at = row++;
                    if (g >= BUSYO_COUNT) continue;
                    for (uint16_t t : siro[c].route) {
                        if (t >= SIRO_COUNT || siro[t].kuni != k || castle_ally(t) != NO_HOUSE) continue;
                        if (command_check(cmd, g, t, 255, NO_BUSYO, picked_so_far(g))) continue;
                        if (!place_on_map(dir, (uint8_t)k, t, &p.x, &p.y)) continue;
                        p.house = (uint8_t)h, p.kuni = (uint8_t)k, p.general = g, p.target = t, p.row = at;
                        return p;
                    }
                }
        }
    }
    return p;
}

}  // namespace e2e
