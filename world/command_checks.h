// Whether the player's house may give a command, and why not: the checks every command
// screen, picker and information view asks before it acts, the per-command exhausted bits
// that dim the command icons, and the loyalty wear of carried-out orders.
#pragma once
#include <cstdint>

enum Command : uint8_t {
    CMD_PAY = 0, CMD_RECRUIT = 1, CMD_MUSKETS = 2, CMD_BUILD = 4, CMD_CULTIVATE = 5,
    CMD_MARKET = 6, CMD_LEVY = 7, CMD_MOVE = 8, CMD_SCHEME = 9, CMD_ALLIANCE = 10,
    CMD_POACH = 11, CMD_OPERATION = 13, CMD_INFO = 14, CMD_END = 15,
};

constexpr int REFUSAL_CODES_MAX = 32;
constexpr int REFUSAL_TEXT_COUNT = 65;   // slot 0 is empty
constexpr int REFUSAL_TEXT_LEN = 60;

extern uint16_t exhausted_bits;                          // bit per command id
extern bool refusal_flag;
extern uint8_t refusal_count;
extern uint8_t refusal_codes[REFUSAL_CODES_MAX];
extern char refusal_text16[REFUSAL_TEXT_LEN];            // Shift-JIS, formatted by the build check
// The fixed refusal texts as the game shows them (Shift-JIS); code 16 reads refusal_text16.
const char* refusal_text(uint8_t code);

// What the player has picked so far for a move or an operation of several generals, which
// their checks weigh (the gold and the room for all of them, where they leave from). The
// rules take it from the caller and never read a picker; by default nothing is picked.
struct PickedSoFar {
    uint8_t selected = 0;        // generals selected so far
    bool marked = false;         // the general asked about is one of them (or already chosen)
    uint16_t origin = 0xFFFF;    // the castle the selection leaves from, NO_SIRO for none
    unsigned cost = 0;           // the operation cost of every selected or chosen general
};

// True when refused outright (refusal_flag set, codes in refusal_codes); refusal_flag alone
// means exhausted. busyo/siro/target NO_BUSYO/NO_SIRO for none; kuni 255 for none (for
// info on a house: the house index, with siro given).
bool command_check(uint8_t cmd, uint16_t busyo, uint16_t siro, uint8_t kuni, uint16_t target,
                   const PickedSoFar& picked = PickedSoFar{});
// exhausted_bits for the commands of the phase menu (GUNBI, SEIRYAKU or SAKUSEN).
void command_bits_refresh(int phase);
// 5 % chance that a general carrying out an order loses one point of loyalty (not below 1).
void loyalty_wear(uint16_t busyo);

// Set by the developer's test bench: info is never refused for level, CP or gold.
extern bool editor_mode;
