/*
 * Runs the three command phases of a season. command_phase walks game.house_order from g_pos. It
 * hands the player's house to the phase's player hook, or to the click placeholder, and each
 * computer house to the phase's think hook, entering each as a nested level with step_enter and
 * stopping while step_leave answers false. g_pos and the sub counter keep their values between
 * calls, so a call that returns false resumes at the same house on the next one. Empty level hooks
 * fall back to phase_level_done, and the file also picks the command music, logs the phase name
 * and shows the thinking banner.
 */
#include "campaign/sequencer.h"

#include "campaign/autoplay.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/music.h"
#include "runtime/harness.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/messages.h"
#include "screens/panels.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/save.h"
#include "world/names.h"

#include <cstdio>

uint8_t game_over;
uint8_t running;
bool at_player_turn;

void (*player_command_hook[3])();
void (*computer_setup_hook[3])();
void (*gunbi_think_hook)(uint8_t);
void (*seiryaku_think_hook)(uint8_t);
void (*sakusen_think_hook)(uint8_t);
void (*defection_hook)();
void (*independents_hook)();
void (*kassen_hook)();

void phase_level_done();

namespace {

// Reset only in command_phase's set-up and kept between calls, so a phase that returns false picks
// up at the same entry.
int g_pos;  // the driver's place in house_order

// A null hook is replaced by phase_level_done, so a missing part of the game still yields a child
// level that ends.
void run_child(void (*level)()) {
    step_enter();
    if (level) level();
    else phase_level_done();
}

void run_child_house(void (*level)(uint8_t), uint8_t h) {
    step_enter();
    if (level) level(h);
    else phase_level_done();
}

// With player_house at HOUSE_COUNT or above this is false for every house, and every house is then
// run as a computer house.
bool is_player(uint8_t h) { return game.player_house < HOUSE_COUNT && h == game.player_house; }

// Writes two snapshots after each player turn: the latest one and the one kept for this phase.
void snapshots(int phase) {
    world_snapshot(snapshot_dir_latest);
    world_snapshot(snapshot_dir_of_phase(phase));
}

}  // namespace

// Begins and ends in the same call, so the level is over after one call; later calls return at
// once while its end is pending.
void phase_level_done() {
    if (step_end_pending()) return;
    step_begin();
    step_end();
}

// Level 0 or 1 gives MUSIC_GOUZOKU and each level above adds one: level 3 gives MUSIC_GOUZOKU + 2.
// A court victory overrides the level, and a player house out of range counts as level 0.
int command_music() {
    if (game.court_victory) return MUSIC_VLTKIVRA;
    uint8_t p = game.player_house;
    int level = p < HOUSE_COUNT ? daimyo[p].level : 0;
    return MUSIC_GOUZOKU + (level > 1 ? level - 1 : 0);
}

void phase_log(int phase) {
    // Phases outside 0..KASSEN log nothing; snprintf cuts the framed name at 31 bytes.
    if (phase < 0 || phase > KASSEN) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%s%s", sj("【"), phase_name_shown(phase), sj("】"));
    log_line(buf);
}

// The format must take exactly one %s, which receives the head's full name. An out-of-range house,
// an out-of-range head or a head with no member slot answers false before anything is painted.
bool thinking_banner(uint8_t h, const char* format) {
    if (h >= HOUSE_COUNT) return false;
    const Daimyo& d = daimyo[h];
    if (d.head >= BUSYO_COUNT || member_slot_of(h, d.head) == NO_SLOT) return false;
    char name[NAME_SHOWN], buf[128];
    busyo_full_name(d.head, name);
    house_highlight(h, 2);
    std::snprintf(buf, sizeof buf, format, name);
    message_show(buf, 7);
    return true;
}

// The set-up shows the phase's turn message and pushes the prompt. Each later call polls input and
// ends the level only when mouse_buttons is exactly 1, after blanking the message and marking the
// phase fresh.
void player_turn_placeholder() {
    if (step_end_pending()) return;
    if (step_begin()) {
        char buf[128];
        std::snprintf(buf, sizeof buf, sj("%sの番です（クリックで次へ進みます）"), phase_name_shown(game.phase));
        message_show(buf, 7);
        prompt_push(1);
        return;
    }
    input_poll();
    if (mouse_buttons != 1) return;
    click_reset();
    message_show(" ", 7);
    game.phase_fresh = 1;
    step_end();
}

// Sub counter: 0 the next house's turn, 1 a computer's Gunbi message stands.
bool command_phase(int phase) {
    int index = phase - GUNBI;
    if (step_end_pending()) return false;
    if (step_begin()) {
        // The walk restarts at the first house, and the computer set-up hook runs once per phase
        // as a plain call.
        g_pos = 0;
        if (computer_setup_hook[index]) computer_setup_hook[index]();
    }
    while (g_pos < HOUSE_COUNT) {
        uint8_t h = game.house_order[g_pos];
        // A loaded slot resumes at the player's turn: the houses before it acted already.
        if (!game.phase_fresh && h == player_of_record() && auto_play) game.phase_fresh = 1;
        // Sub 2 marks the player's turn as begun, so the harness check runs only on the first call
        // of that turn.
        if (is_player(h)) {
            at_player_turn = true;
            if (sub_get() == 0) {
                // An unattended harness run ends where the player would take over.
                if (unattended() && !auto_play) {
                    harness_run_finish();
                    return false;
                }
                sub_set(2);
            }
            run_child(player_command_hook[index] ? player_command_hook[index] : player_turn_placeholder);
            // While the player's level runs, this returns false and g_pos stays on the player's
            // entry.
            if (!step_leave()) return false;
            at_player_turn = false;
            sub_set(0);
            // From here on, computer houses after the player act, even when the phase began from a
            // loaded slot.
            game.phase_fresh = 1;
            // An ending during the player's turn ends the phase at once, without the snapshots.
            if (game_over) {
                step_end();
                return true;
            }
            snapshots(phase);
            ++g_pos;
            continue;
        }
        // Until phase_fresh is set, which happens at the player's entry of a loaded slot, computer
        // houses are passed over: they acted before the save. Out-of-range entries are always
        // passed over.
        if (!game.phase_fresh || h >= HOUSE_COUNT) {
            ++g_pos;
            continue;
        }
        // Gunbi takes two calls per house. The first shows the banner, sets sub 1 and calls the
        // think hook plainly. The next blanks the message, unpaints the house and moves on. A
        // house whose banner fails is passed over without thinking.
        if (phase == GUNBI) {
            if (sub_get() == 1) {
                message_show(" ", 7);
                house_highlight(h, 7);
                sub_set(0);
                ++g_pos;
                continue;
            }
            if (!thinking_banner(h, sj("軍備思考中（%s）"))) {
                ++g_pos;
                continue;
            }
            sub_set(1);
            wait_set(0);
            if (gunbi_think_hook) gunbi_think_hook(h);
            return false;
        }
        // Seiryaku and Sakusen run thinking as a child level per house; an ending breaks out and
        // skips the defection step.
        run_child_house(phase == SEIRYAKU ? seiryaku_think_hook : sakusen_think_hook, h);
        if (!step_leave()) return false;
        if (game_over) break;
        ++g_pos;
    }
    game.phase_fresh = 1;
    // Defections come once, after every house's Seiryaku, and only when the game has not ended.
    if (phase == SEIRYAKU && !game_over) {
        run_child(defection_hook);
        if (!step_leave()) return false;
    }
    step_end();
    return true;
}
