#include "world/alliance_candidates.h"

#include "world/command_checks.h"

uint8_t alliance_cand[KUNI_COUNT][ALLIANCE_CANDIDATES];
uint8_t alliance_cand_count[KUNI_COUNT];

namespace {

void listed(uint8_t k, uint8_t house) {
    uint8_t& n = alliance_cand_count[k];
    if (n < ALLIANCE_CANDIDATES) alliance_cand[k][n++] = house;
}

bool is_ally(const Daimyo& d, uint8_t house) {
    for (uint8_t a : d.allies)
        if (a == house) return true;
    return false;
}

}  // namespace

void alliance_candidates_build(uint16_t negotiator) {
    for (int k = 0; k < KUNI_COUNT; ++k) {
        alliance_cand_count[k] = 0;
        for (uint8_t& c : alliance_cand[k]) c = NO_HOUSE;
    }
    // The ruler of every province the player may negotiate in. The check reads this
    // province's list, which is still empty here, so it judges the ruler alone.
    for (int k = 0; k < KUNI_COUNT; ++k)
        if (!command_check(CMD_ALLIANCE, negotiator, NO_SIRO, (uint8_t)k, NO_BUSYO))
            listed((uint8_t)k, kuni[k].ruler);
    // Houses whose head stands outside their own provinces are met where he stands.
    uint8_t me = game.player_house;
    const Daimyo* mine = me < HOUSE_COUNT ? &daimyo[me] : nullptr;
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        const Daimyo& d = daimyo[h];
        if (h == me || d.negotiated || d.level <= 1 || (mine && is_ally(*mine, (uint8_t)h))) continue;
        if (d.head >= BUSYO_COUNT) continue;
        uint16_t at = busyo[d.head].siro;
        if (at >= SIRO_COUNT) continue;
        uint8_t k = siro[at].kuni;
        if (k >= KUNI_COUNT || kuni[k].ruler == h) continue;
        listed(k, (uint8_t)h);
    }
}
