// Placeholder until the checks land: every command passes.
#include "world/command_checks.h"

uint16_t exhausted_bits;
bool refusal_flag;
uint8_t refusal_count;
uint8_t refusal_codes[REFUSAL_CODES_MAX];
char refusal_text16[REFUSAL_TEXT_LEN];
bool editor_mode;

const char* refusal_text(uint8_t) { return ""; }
bool command_check(uint8_t, uint16_t, uint16_t, uint8_t, uint16_t) {
    refusal_flag = false;
    refusal_count = 0;
    return false;
}
void command_bits_refresh(int) { exhausted_bits = 0; }
void loyalty_wear(uint16_t) {}
