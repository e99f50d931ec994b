/*
 * Runs the season's update as a step-machine level that the root flow calls every frame until it
 * answers true. The first call applies the date, growth and income and queues the date message.
 * Each later step runs only once the notes queued by the step before have been played, and a step
 * returns false whenever a child level (notes, a question, a wait) is still in progress, so the
 * same step resumes on the next frame. appearances and shogun_party keep their progress in the
 * sub-step counter, and the file-level globals carry the current newcomer and candidate across
 * those frames.
 */
#include "campaign/season_update.h"

#include "campaign/autoplay.h"
#include "campaign/event_notes.h"
#include "campaign/events.h"
#include "campaign/season_rules.h"
#include "platform/frame.h"
#include "platform/music.h"
#include "runtime/harness.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "screens/messages.h"
#include "screens/panels.h"
#include "world/bookkeeping.h"
#include "world/names.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>

namespace {

// Each step first shows what the one before it queued.
enum UpdateStep { U_DATE = 1, U_EVENTS, U_PROMOTIONS, U_APPEARANCES, U_DEATHS, U_SUCCESSION, U_SHOGUN, U_CLOSE };

// Reset to 0 at the end of the promotions step, and advanced past each newcomer when his turn
// closes.
int g_scan;              // next general of the appearance scan
// The newcomer whose turn is in progress, kept between frames while notes play or the player is
// asked.
Appearance g_app;
// The house being offered the shogun's party, kept between frames while the player is asked.
uint8_t g_candidate;

void all_provinces_plain() {
    for (int k = 0; k < KUNI_COUNT; ++k) kuni_paint(k, 7, 7);
}

void season_message() {
    char buf[128];
    std::snprintf(buf, sizeof buf, sj("%4d年 %2s になりました"), (int)game.year,
                  season_name_shown(game.season));
    note_push(buf, MARK_NONE, 0);
}

bool player_watching() { return !auto_play && game.player_house < HOUSE_COUNT; }

void promotions() {
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        uint8_t before = daimyo[h].level;
        int now = promote((uint8_t)h, before);
        if (!now) continue;
        char house[NAME_SHOWN], buf[112];
        name_of_house((uint8_t)h, house);
        std::snprintf(buf, sizeof buf, now == 2 ? sj("%s家は小大名になりました") : sj("%s家は戦国大名になりました"), house);
        // Only the player is told; the developer's log follows every house.
        if (h != game.player_house || !player_watching()) {
            log_dev_line(buf);
            continue;
        }
        Note* n = note_push(buf, MARK_NONE, 0);
        if (!n) continue;
        n->music = MUSIC_GOOD;
        // A court victory uses frame style 3; otherwise a small daimyo uses 1 and a Sengoku daimyo
        // uses 2.
        n->frame_style = (int8_t)(game.court_victory ? 3 : now == 2 ? 1 : 2);
    }
}

// One child level (the queued notes) between step_enter and step_leave.
bool play_notes() {
    // The answer is false while the notes are still playing, so callers return and re-enter the
    // same step on the next frame.
    step_enter();
    notes_play();
    return step_leave();
}

void paint_castle_kuni(uint16_t castle, int colour) {
    uint8_t k = siro_kuni(castle);
    if (k < KUNI_COUNT) kuni_paint(k, colour, colour);
}

// Appearances: sub 0 looks for the next newcomer, 1 tells of him, 2 asks the player,
// 3 closes his turn. Answers true when the scan is over.
bool appearances() {
    for (;;) {
        switch (sub_get()) {
        case 0: {
            // A scan that finds no one else ends the step.
            if (appearance_next(g_scan, &g_app) >= BUSYO_COUNT) return true;
            char house[NAME_SHOWN], castle[NAME_SHOWN], name[NAME_SHOWN], buf[112];
            name_of_busyo(g_app.general, name);
            paint_castle_kuni(g_app.castle, 2);
            if (g_app.kind == APPEAR_HEIR) {
                name_of_house(g_app.house, house);
                std::snprintf(buf, sizeof buf, sj("%s家に世継ぎの%sが登場しました"), house, name);
            } else {
                name_of_siro(g_app.castle, castle);
                std::snprintf(buf, sizeof buf, sj("%s城に%sが登場しました"), castle, name);
            }
            note_push(buf, MARK_NONE, 0);
            sub_set(1);
            break;
        }
        case 1:
            if (!play_notes()) return false;
            if (g_app.kind == APPEAR_ASK) {
                sub_set(2);
            } else {
                appearance_join(g_app);
                sub_set(3);
            }
            break;
        case 2: {
            char name[NAME_SHOWN], buf[112];
            name_of_busyo(g_app.general, name);
            std::snprintf(buf, sizeof buf, sj("%sを家臣に加えますか？"), name);
            int a = ask_player(buf);
            // A negative answer means the player has not answered yet. A refusal marks the general
            // with APPEAR_NEVER.
            if (a < 0) return false;
            if (a == 1) appearance_join(g_app);
            else busyo[g_app.general].appear_year = APPEAR_NEVER;
            sub_set(3);
            break;
        }
        default:
            message_show(" ", 7);
            paint_castle_kuni(g_app.castle, 7);
            player_refresh(false);
            // The scan resumes after this newcomer, so each general is judged at most once per
            // season.
            g_scan = g_app.general + 1;
            sub_set(0);
            break;
        }
    }
}

// The shogun's party: sub 0 finds the next candidate, 1 tells of a computer house's
// acceptance, 2 and 3 ask the player, 4 tells of the player's acceptance.
bool shogun_party() {
    for (;;) {
        switch (sub_get()) {
        case 0: {
            g_candidate = shogun_candidate();
            if (g_candidate == NO_HOUSE) return true;
            if (g_candidate != game.player_house) {
                if (!shogun_accepts(g_candidate)) {
                    outcome_seen(OUTCOME_SHOGUN_PARTY_REFUSED);
                    // The sub-step stays 0, so the loop moves on to the next candidate;
                    // shogun_candidate has already marked the refused house.
                    break;
                }
                char house[NAME_SHOWN], buf[112];
                name_of_house(g_candidate, house);
                std::snprintf(buf, sizeof buf, sj("%s家は、将軍家一行を受け入れました"), house);
                note_push(buf, MARK_HOUSE, g_candidate, 14);
                shogun_accept(g_candidate);
                sub_set(1);
                break;
            }
            house_highlight(g_candidate, 2);
            event_panel_show(14);
            message_show(sj("足利将軍家一行が、当家を頼って来ました"), 7);
            sub_set(2);
            wait_set(message_wait);
            return false;
        }
        case 1:
            if (!play_notes()) return false;
            // Once one computer house accepts, the party is settled and no other house is asked.
            return true;
        case 2: {
            int a = ask_player(sj("将軍家一行を受け入れますか？"));
            if (a < 0) return false;
            if (a != 1) {
                outcome_seen(OUTCOME_SHOGUN_PARTY_REFUSED);
                map_screen_restore();
                // A refusal by the player returns to the search for the next candidate.
                sub_set(0);
                break;
            }
            shogun_accept(g_candidate);
            player_refresh(false);
            message_show(sj("当家は、将軍家一行を受け入れました"), 7);
            sub_set(3);
            wait_set(message_wait);
            return false;
        }
        default:
            map_screen_restore();
            return true;
        }
    }
}

}  // namespace

bool season_update() {
    if (step_end_pending()) return false;
    // The work in this block runs only on the level's first call.
    if (step_begin()) {
        all_provinces_plain();
        panels_refresh(KOUSIN);
        season_advance();
        autoplay_year_check();
        date_panel_values(KOUSIN);
        house_panel_values(1);
        season_message();
        growth();
        income();
    }
    if (step_get() == U_DATE) {
        if (!play_notes()) return false;
        step_next();
    }
    if (step_get() == U_EVENTS) {
        step_enter();
        event_chain();
        if (!step_leave()) return false;
        // The player's control of every province, the koku totals and the rulers are recomputed
        // after the events, before any house is promoted.
        for (int k = 0; k < KUNI_COUNT; ++k) kuni[k].control = (uint8_t)control_of((uint8_t)k, game.player_house);
        koku_totals();
        rulers_recompute();
        // Stepping on before promotions() lets the promotion notes play in the next step.
        step_next();
        promotions();
    }
    if (step_get() == U_PROMOTIONS) {
        if (!play_notes()) return false;
        step_next();
        // Upkeep is paid only in autumn, and ageing happens only in spring.
        if (game.season == AUTUMN) {
            for (int h = 0; h < HOUSE_COUNT; ++h) upkeep_pay((uint8_t)h);
            message_show(" ", 7);
            player_refresh(false);
            house_panel_values(1);
        }
        house_order_shuffle();
        if (game.season == SPRING) ageing();
        g_scan = 0;
    }
    if (step_get() == U_APPEARANCES) {
        if (!appearances()) return false;
        // Deaths run once the appearance scan is over, and their notes play in the next step.
        deaths();
        step_next();
    }
    if (step_get() == U_DEATHS) {
        if (!play_notes()) return false;
        player_refresh(false);
        for (int h = 0; h < HOUSE_COUNT; ++h) succession((uint8_t)h);
        step_next();
    }
    if (step_get() == U_SUCCESSION) {
        if (!play_notes()) return false;
        step_next();
        // Only in spring 1566 is every house's negotiated flag cleared and the shogun's party run.
        if (game.year == 1566 && game.season == SPRING)
            for (int h = 0; h < HOUSE_COUNT; ++h) daimyo[h].negotiated = 0;
    }
    if (step_get() == U_SHOGUN) {
        if (game.year == 1566 && game.season == SPRING && !shogun_party()) return false;
        step_next();
    }
    if (step_get() == U_CLOSE) {
        season_closing();
        panels_refresh(KOUSIN);
        step_end();
        return true;
    }
    return false;
}

void season_update_quick() {
    all_provinces_plain();
    // A season value of 4 or more wraps to spring without changing the year; neither the season
    // nor the year is advanced here, and growth does not run.
    if (game.season >= 4) game.season = SPRING;
    date_panel_values(game.phase);
    income();
    for (int k = 0; k < KUNI_COUNT; ++k) kuni[k].control = (uint8_t)control_of((uint8_t)k, game.player_house);
    koku_totals();
    rulers_recompute();
    // Promotion results are discarded, so no message is built.
    for (int h = 0; h < HOUSE_COUNT; ++h) promote((uint8_t)h, daimyo[h].level);
    house_order_shuffle();
    season_closing();
}
