#include "campaign/autoplay.h"

#include "runtime/frame.h"
#include "runtime/harness.h"
#include "runtime/main_loop.h"
#include "world/records.h"
#include "world/save.h"

#include <cstdio>

bool auto_play;
int autoplay_year;
bool minimum_wait;
int message_wait = MESSAGE_WAIT_DEFAULT;
uint8_t saved_player = SAVED_PLAYER_NONE;

namespace {

// The headless harness's long runs: messages need not be read, only logged.
void wait_for_mode() {
    bool fast = minimum_wait || (auto_play && harness.headless) || unattended();
    message_wait = fast ? 1 : MESSAGE_WAIT_DEFAULT;
}

}  // namespace

void autoplay_start(int year) {
    auto_play = true;
    autoplay_year = year;
    if (game.player_house < HOUSE_COUNT) {
        saved_player = game.player_house;
        game.player_house = PLAYER_AUTOPLAY;
    }
    wait_for_mode();
}

void autoplay_stop() {
    auto_play = false;
    if (game.player_house == PLAYER_AUTOPLAY && saved_player < HOUSE_COUNT) game.player_house = saved_player;
    saved_player = SAVED_PLAYER_NONE;
    wait_for_mode();
}

void autoplay_year_check() {
    if (auto_play && game.year >= autoplay_year) autoplay_stop();
}

void minimum_wait_set(bool on) {
    minimum_wait = on;
    wait_for_mode();
}

uint8_t player_of_record() {
    if (game.player_house < HOUSE_COUNT) return game.player_house;
    if (game.player_house == PLAYER_AUTOPLAY && saved_player < HOUSE_COUNT) return saved_player;
    return NO_HOUSE;
}

bool unattended() { return harness.headless && harness.autoplay_until >= 0; }

void prompt_click() {
    prompt_push(1);
    prompt_push(2);
    if (!unattended()) prompt_push(0);
}

void harness_save_at_end() {
    const char* dir = slot_dir(harness.save_slot);
    if (!dir) return;
    // A slot always holds the player's own house, also when auto-play had set it aside.
    uint8_t kept = game.player_house;
    if (kept == PLAYER_AUTOPLAY && saved_player < HOUSE_COUNT) game.player_house = saved_player;
    if (!world_save(dir)) std::fprintf(stderr, "kivra_vlt: slot %d could not be saved\n", harness.save_slot);
    game.player_house = kept;
}

void harness_run_finish() {
    harness_save_at_end();
    quit_request = 1;
}
