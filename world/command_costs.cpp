#include "world/command_costs.h"

#include "world/records.h"

#include <cmath>

namespace {

const Daimyo* house_record(uint8_t house) { return house < HOUSE_COUNT ? &daimyo[house] : nullptr; }

}  // namespace

unsigned build_unit(uint16_t busyo_index) {
    if (busyo_index >= BUSYO_COUNT) return 20;
    const Busyo& b = busyo[busyo_index];
    unsigned level = b.siro < SIRO_COUNT ? siro[b.siro].level : 0;
    // A general wiser than his castle's level plus 20 would make the unit negative: it
    // stays at 0 instead of wrapping round to a huge price.
    return level + 20 > b.admin ? level + 20 - b.admin : 0;
}

unsigned house_build_cap(uint16_t castle) {
    if (castle >= SIRO_COUNT) return 0;
    const Siro& s = siro[castle];
    // The house whose size limits the building is the castle's owner; a castle of the
    // independents is measured against the player's house, whose generals build there.
    const Daimyo* d = house_record(s.owner < HOUSE_COUNT ? s.owner : game.player_house);
    unsigned koku = d ? d->koku : 0;
    unsigned cap = (unsigned)(std::sqrt((double)koku) / 2 + 5);
    return cap < s.level_max ? cap : s.level_max;
}

float recruit_factor(uint8_t house) {
    const Daimyo* d = house_record(house);
    uint8_t level = d ? d->level : 0;
    if (level <= 1) return 0.35f;
    if (level == 2) return 0.30f;
    // Thousands of koku below 30000, whole thousands only; a house past 30000 is at the floor.
    unsigned koku = d->koku;
    unsigned q = koku < 30000 ? (30000 - koku) / 1000 : 0;
    return (float)(q > 20 ? q : 20) / 100.0f;
}

unsigned recruit_limit(uint8_t house) {
    const Daimyo* d = house_record(house);
    if (!d) return 0;
    return (unsigned)((double)recruit_factor(house) * (double)d->koku);
}

unsigned move_cost(uint8_t house_level) {
    if (house_level <= 1) return 1;
    if (house_level == 2) return 3;
    if (house_level <= 4) return 5;
    return house_level;
}

unsigned info_cost(uint8_t house_level) {
    if (house_level <= 1) return 0;
    if (house_level == 2) return 10;
    if (house_level <= 4) return 20;
    return house_level;
}

unsigned operation_cost(uint16_t busyo_index) {
    if (busyo_index >= BUSYO_COUNT) return 0;
    unsigned soldiers = busyo[busyo_index].soldiers;
    const Daimyo* d = house_record(game.player_house);
    unsigned koku = d ? d->koku : 0;
    if (koku < 1000) return (soldiers + 1) / 2;
    float f = (float)((koku - 1000) / 1000) / 4.0f + 1.0f;
    if (f > 2.0f) f = 2.0f;
    return (unsigned)((double)soldiers * (double)f);
}
