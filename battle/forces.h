// The one battle record, filled from the attacked castle's lists, and the arithmetic on a
// side's units that the field battle and the siege share; what battles (and the seasonal
// events) do to single generals. Nothing here draws (battle/battle_view.h does).
#pragma once
#include <cstdint>

constexpr int BATTLE_UNITS = 6;
constexpr int BATTLE_LANES = 4;      // lanes 0..2 and the detachment entry
constexpr int LANE_DETACHMENT = 3;
constexpr int BAR_BUTTONS = 7;
constexpr uint8_t NO_UNIT = 255;     // LaneSlot.unit, pos, acted: none / empty

// BattleUnit.lane values besides the lanes 0..2.
constexpr uint8_t LANE_SIEGE_ATTACKER = 4;
constexpr uint8_t LANE_SIEGE_DEFENDER = 5;
constexpr uint8_t LANE_RESERVE = 255;

// BattleUnit.fate.
constexpr uint8_t FATE_ALIVE = 0;
constexpr uint8_t FATE_KILLED = 1;
constexpr uint8_t FATE_SURRENDERED = 2;
constexpr uint8_t FATE_EMPTY = 255;

// BattleSide.role and status.
constexpr uint8_t ROLE_ATTACKER = 0;
constexpr uint8_t ROLE_DEFENDER = 1;
constexpr uint8_t STATUS_FIGHTING = 0;
constexpr uint8_t STATUS_CASTLE = 1;   // defender in the castle / attacker finished
constexpr uint8_t STATUS_RETREAT = 2;
constexpr uint8_t STATUS_ROUTED = 3;

// Battle.weather and the developer's forced weather.
constexpr uint8_t WEATHER_FINE = 0;
constexpr uint8_t WEATHER_RAIN = 1;
constexpr uint8_t WEATHER_FOG = 2;
constexpr uint8_t WEATHER_NOT_FORCED = 255;

// Battle.visibility.
constexpr uint8_t SHOWN_HIDDEN = 0;
constexpr uint8_t SHOWN_WATCHED = 1;
constexpr uint8_t SHOWN_COMMANDED = 2;

struct LaneSlot {
    uint8_t unit;    // index of the side's unit in this lane, 255 = none
    uint8_t pos;     // 0..5 along the field, 255 = none
    uint8_t acted;   // command taken this round + 1; 0 nothing yet; 255 empty lane
};

struct BattleUnit {
    uint16_t busyo;         // commanding general; 0xFFFF = empty or removed (killed, fled)
    uint8_t soldiers;
    uint8_t muskets;        // never more than soldiers
    uint8_t attack;         // fighting strength now
    uint8_t attack_start;   // at set-up: ceiling of recovery
    uint8_t lane;           // 0..2, 3 detachment, 4/5 siege, 255 reserve
    uint8_t exposure;       // tenths applied to damage received: 8..11
    uint8_t house;          // member reference; 255 = independent
    uint8_t slot;
    uint8_t fate;           // FATE_*
    uint16_t general;       // kept when busyo is cleared: the aftermath writes back through it
};

struct BattleSide {
    BattleUnit units[BATTLE_UNITS];
    uint8_t house;           // 255 = independent force
    uint8_t role;            // ROLE_*
    uint16_t total_soldiers;
    uint8_t status;          // STATUS_*
    uint8_t best_military;
};

struct Battle {
    uint16_t castle;
    uint8_t visibility;                       // SHOWN_*
    uint8_t bar_icon[BAR_BUTTONS];            // 255 = no button
    LaneSlot lanes[2][BATTLE_LANES];
    uint8_t endurance;                        // castle's remaining level in the siege
    uint8_t defender_side;
    uint8_t attacker_side;
    uint8_t weather;                          // WEATHER_*
    uint8_t bar_disabled[BAR_BUTTONS];
    BattleSide sides[2];
    uint8_t round;
};

// Only one battle exists at a time. Side 0 is the player's side whenever the player takes part.
extern Battle battle;

// Developer setting: the weather of every battle, WEATHER_NOT_FORCED (the default) to roll it.
extern uint8_t forced_weather;

// Fills both sides from the garrison and attackers lists of battle.castle: which side
// defends, every unit's strength from its house's morale (50 for independents), the lanes
// emptied and the weather rolled. castle, visibility and endurance are the caller's.
void battle_setup();

// At least three units for the side: a lone unit is split in three, then the bigger of
// two (unit 1 on a tie) in two. The copies carry the same general.
void unit_split(int side);
// Both sides, the attacker first: each deployment gives both armies their three units, so a
// side choosing its lanes sees the enemy as it will fight.
void unit_split();
// Both sides' units ordered by lane (lanes, detachment, then reserves and empty entries),
// and each side's lane table pointed at them again. The caller redraws the unit rows.
void units_sort_by_lane();
// Split copies of one general joined again after the field battle; a killed copy kills
// the general.
void units_merge();

constexpr int ARMY_NAME_SIZE = 32;
// "<family>軍" as the battle texts name a side; "独立勢力" for the independents. Writes
// into out (ARMY_NAME_SIZE bytes, Shift-JIS) and answers it.
char* army_name(uint8_t house, char* out);

// A surrendered general joins `house`: first free member slot, new loyalty and stipend, and
// his garrison entry in `castle` moved to its attackers so that the capture brings him in
// with the conquerors. False (with a developer report) when the house has no free slot, he
// is not in that garrison or the attackers list is full; the world is then unchanged.
bool busyo_capture(uint16_t general, uint8_t house, uint16_t castle);
