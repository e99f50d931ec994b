#include "campaign/autoplay.h"

#include "campaign/sequencer.h"
#include "platform/frame.h"
#include "runtime/files.h"
#include "runtime/harness.h"
#include "runtime/process.h"
#include "runtime/step.h"
#include "screens/messages.h"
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

int ask_player(const char* text) {
    static int answer;
    if (unattended()) {
        message_show(text, 7);
        return 1;
    }
    step_enter();
    int a = yes_no(text);
    if (a >= 0) answer = a;
    if (!step_leave()) return -1;
    return answer;
}

void prompt_click() {
    prompt_push(1);
    prompt_push(2);
    if (!unattended()) prompt_push(0);
}

namespace {

void save_refused(const char* why) {
    std::fprintf(stderr, "kivra_vlt: --save-slot %d: %s; the slot is left as it was\n", harness.save_slot, why);
    exit_status = 2;
}

void save_into_slot() {
    const char* dir = slot_dir(harness.save_slot);
    if (!dir) return;
    // A run that never set a game up would write an all-zero world over the slot.
    if (!world_ready()) return save_refused("no game was started or loaded");
    // A slot always holds the player's own house, also when auto-play had set it aside.
    uint8_t kept = game.player_house;
    if (kept == PLAYER_AUTOPLAY && saved_player < HOUSE_COUNT) game.player_house = saved_player;
    if (!world_save(dir)) {
        static const char* const why[] = {"it could not be saved", "it could not be saved: the disk is full",
                                          "it could not be saved: the folder is not writable",
                                          "it could not be saved: another program holds the slot",
                                          "it could not be saved: there is no folder to save in"};
        int f = world_save_failure();
        save_refused(why[f >= FILE_FAIL_FULL && f <= FILE_FAIL_NO_FOLDER ? f : 0]);
    }
    game.player_house = kept;
}

}  // namespace

// A run ended by its frame count saves only where the game itself could have saved: at the
// player's turn of a command phase. Anywhere else (the season update half done, a battle,
// a computer house's turn) the loaded game would run part of the season twice or skip it,
// so the slot is refused instead (exit 2); recording the position inside the update
// instead would make every step of it resumable, which the game never needed.
void harness_save_at_end() {
    if (!slot_dir(harness.save_slot)) return;
    if (world_ready() && !at_player_turn) return save_refused("the run did not end at the player's turn");
    save_into_slot();
}

// Unattended runs finish at the player's turn (auto-play over) or after a game over.
void harness_run_finish() {
    save_into_slot();
    quit_request = 1;
}
