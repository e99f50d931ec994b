/*
 * Plays the field battle as step-machine levels that are called again on every frame until they
 * end. field_battle walks through the weather notice, deployment (defender first, then attacker),
 * the outcome of the deployment, the rounds and the ending. field_rounds alternates the two sides'
 * turns, at most 20 rounds, and field_end settles losses and a routed defender's choice. Player
 * actions run as child levels wrapped in step_enter/step_leave, while the computer acts at once.
 * Progress waits on show_played until queued messages have played, and the turn's side is kept in
 * file-scope variables so it survives between frames.
 */
#include "battle/field_battle.h"

#include "battle/field_player.h"
#include "battle/field_rules.h"
#include "battle/field_show.h"
#include "battle/forces.h"
#include "platform/sound.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "world/observer.h"
#include "world/records.h"
#include "world/names.h"

#include <cstdio>
#include <cstring>

namespace {

// Who acts in the turn being played: kept here so that the turn's level finds them again
// on every frame.
int g_first;                 // 0 the attacker moves first this round, 1 the defender
// g_turn_side is the side index (0 or 1) whose turn is running. g_turn_second marks the second
// turn of a round and is handed to computer_turn.
int g_turn_side;
bool g_turn_second;

BattleSide& att() { return battle.sides[battle.attacker_side]; }
BattleSide& def() { return battle.sides[battle.defender_side]; }

bool commanded() { return battle.visibility == SHOWN_COMMANDED; }

// Formats the army name into the translated format (64 bytes at most), shows it in colour 7 and
// queues a pause.
void house_msg(const char* format_utf8, uint8_t house) {
    char army[ARMY_NAME_SIZE], text[64];
    std::snprintf(text, sizeof text, sj(format_utf8), army_name(house, army));
    show_msg(text, 7);
    show_pause();
}

// The census counts every field battle fought and the weather it was fought in.
void field_fought_seen() {
    // Called only once deployment leaves both sides fighting.
    outcome_seen(OUTCOME_FIELD_FOUGHT);
    if (battle.weather == WEATHER_RAIN) outcome_seen(OUTCOME_FIELD_RAIN);
    if (battle.weather == WEATHER_FOG) outcome_seen(OUTCOME_FIELD_FOG);
}

// On the first frame, a side no longer fighting ends the turn at once. Otherwise the turn is
// announced, its lanes are reset and a computer side plays its whole turn. Stage 1 waits for that
// to be shown. A player side then moves to stage 2, where player_turn runs as a child level until
// it finishes.
void side_turn() {
    if (step_end_pending()) return;
    int side = g_turn_side;
    if (step_begin()) {
        if (battle.sides[side].status != STATUS_FIGHTING) {
            step_end();
            return;
        }
        char army[ARMY_NAME_SIZE], text[64];
        std::snprintf(text, sizeof text, sj("%6sの攻撃   ROUND %2u"), army_name(battle.sides[side].house, army),
                      (unsigned)battle.round);
        show_msg(text, 7);
        turn_lanes_reset(side);
        if (!side_player(side)) computer_turn(side, g_turn_second);
    }
    if (step_get() == 1) {
        if (!show_played()) return;
        if (!side_player(side)) {
            step_end();
            return;
        }
        step_next();
    }
    if (step_get() == 2) {
        step_enter();
        player_turn();
        if (!step_leave()) return;
        step_end();
    }
}

// The loop lets several sub-stages pass in one frame and returns only at a wait. Sub 0 tosses who
// moves first, subs 1 and 2 are the two turns, sub 3 advances the round, and sub 4 waits for the
// show to finish.
void field_rounds() {
    if (step_end_pending()) return;
    if (step_begin()) {
        battle.round = 1;
        sub_set(0);
    }
    for (;;) {
        int sub = sub_get();
        if (sub == 0) {
            g_first = rand_below(100) % 2;
            sub_set(1);
        } else if (sub == 1 || sub == 2) {
            // With g_first 1, sub 1 gives false == false... no: sub 1 gives true == false, which
            // is false, so the defender moves first. Sub 2 gives false == false, which is true, so
            // the attacker follows.
            bool attacker_turn = (sub == 1) == (g_first == 0);
            g_turn_side = attacker_turn ? battle.attacker_side : battle.defender_side;
            g_turn_second = sub == 2;
            step_enter();
            side_turn();
            if (!step_leave()) return;
            // The battle ends as soon as the side that was just attacked has stopped fighting,
            // even mid-round.
            if (battle.sides[1 - g_turn_side].status != STATUS_FIGHTING) {
                step_end();
                return;
            }
            sub_set(sub + 1);
        } else if (sub == 3) {
            battle.round = (uint8_t)(battle.round + 1);
            // The round reaches 21 only after 20 full rounds, and then the attacker withdraws.
            if (battle.round > 20) {
                outcome_seen(OUTCOME_FIELD_TWENTY_ROUNDS);
                att().status = STATUS_RETREAT;
                step_end();
                return;
            }
            round_recover();
            sub_set(4);
        } else {
            if (!show_played()) return;
            sub_set(0);
        }
    }
}

// field_end_losses picks the path. A routed defender's choice goes to stage 2 and the ordinary
// ending to stage 3, while annihilation skips straight to stage 4 and so never runs
// field_end_outcome.
void field_end() {
    if (step_end_pending()) return;
    if (step_begin()) {
        int end = field_end_losses();
        step_goto(end == FIELD_END_CHOOSE ? 2 : end == FIELD_END_ANNIHILATED ? 4 : 3);
    }
    if (step_get() == 2) {   // the routed defender chooses
        if (sub_get() == 0) {
            if (!show_played()) return;
            sub_set(1);
        }
        if (!side_player(battle.defender_side)) {
            int h = hold_or_retreat(battle.defender_side, 5, true);
            // The code treats only a return of 5 as holding the castle. Any other answer means
            // retreat.
            def().status = h == 5 ? STATUS_CASTLE : STATUS_RETREAT;
        } else {
            step_enter();
            defender_choice();
            if (!step_leave()) return;
        }
        outcome_seen(def().status == STATUS_CASTLE ? OUTCOME_FIELD_ROUTED_DEFENDER_HOLDS : OUTCOME_FIELD_ROUTED_DEFENDER_RETREATS);
        step_goto(3);
    }
    if (step_get() == 3) {
        field_end_outcome();
        step_goto(4);
    }
    if (step_get() == 4) {
        if (!show_played()) return;
        step_end();
    }
}

}  // namespace

void field_battle() {
    if (step_end_pending()) return;
    if (step_begin()) {
        show_clear();
        if (commanded() && battle.weather == WEATHER_RAIN) sound_play(SOUND_AME);
        if (commanded()) {
            // Weather values past fog fall back to the first notice.
            static const char* const told[3] = {N_("天候は、晴です"), N_("雨で鉄砲が使えません"), N_("霧で別動隊が出せません")};
            show_field_screen();
            show_msg(sj(told[battle.weather <= WEATHER_FOG ? battle.weather : 0]));
            show_pause();
        }
        sub_set(0);
    }
    for (;;) {
        switch (step_get()) {
        case 1:   // weather told; the deployment's start
            if (!show_played()) return;
            // When the defender's first unit does not exist, the castle holds with no general, and
            // the battle skips to the no-battle path.
            if (!unit_exists(def().units[0])) {
                char name[NAME_SHOWN] = {0}, text[128];
                if (battle.castle < SIRO_COUNT) name_field_copy('C', siro[battle.castle].name, 8, name);
                std::snprintf(text, sizeof text, sj("%s城には武将がいません"), name);
                show_msg(text);
                show_pause();
                outcome_seen(OUTCOME_FIELD_NO_GENERAL_IN_CASTLE);
                def().status = STATUS_CASTLE;
                step_goto(5);
                break;
            }
            step_goto(2);
            break;
        case 2:   // the defender deploys, then the attacker
        case 3: {
            bool attacker = step_get() == 3;
            int side = attacker ? battle.attacker_side : battle.defender_side;
            // A defender that has already left the field (to the castle or in retreat) leaves the
            // attacker nothing to deploy against.
            if (attacker && def().status != STATUS_FIGHTING) {
                step_goto(4);
                break;
            }
            if (side_player(side)) {
                // What is still kept plays first; the deployment then runs in the same child slot.
                if (sub_get() == 0) {
                    if (!show_played()) return;
                    sub_set(1);
                }
                step_enter();
                deploy_player();
                if (!step_leave()) return;
            } else {
                deploy_computer(side);
            }
            step_goto(step_get() + 1);
            break;
        }
        case 4:   // what the deployment came to
            // Sub 0 queues the message once, and sub 1 then waits on later frames until it has
            // played.
            if (sub_get() == 0) {
                if (def().status == STATUS_CASTLE) house_msg(N_("%8sは、篭城しました"), def().house);
                else if (def().status == STATUS_RETREAT) {
                    show_castle_emptied();
                    house_msg(N_("%8sは、退却しました"), def().house);
                }
                else {
                    show_msg(sj("クリックして下さい"));
                    show_pause();
                }
                sub_set(1);
            }
            if (!show_played()) return;
            sub_set(0);
            if (att().status == STATUS_FIGHTING && def().status == STATUS_FIGHTING) field_fought_seen();
            step_goto(att().status == STATUS_FIGHTING && def().status == STATUS_FIGHTING ? 6 : 5);
            break;
        case 5:   // no field battle
            if (!show_played()) return;
            step_goto(9);
            break;
        case 6:
            step_enter();
            field_rounds();
            if (!step_leave()) return;
            step_goto(7);
            break;
        case 7:
            step_enter();
            field_end();
            if (!step_leave()) return;
            step_goto(9);
            break;
        default:
            // The rain sound is stopped under the same condition that started it.
            if (commanded() && battle.weather == WEATHER_RAIN) sound_stop(SOUND_AME);
            units_merge();
            bar_clear();
            step_end();
            return;
        }
    }
}
