#include "battle/field_show.h"

#include "battle/battle_view.h"
#include "battle/forces.h"
#include "platform/frame.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "screens/panels.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/names.h"

#include <cstring>

namespace {

enum Kind : uint8_t {
    MSG, PAUSE, WAIT, SOUND, SHAKE, LANES, LANES_STRIKING, ROWS, ROW, ROW_LIT, ENDURANCE, FIELD, SIEGE_TITLE,
    CASTLE_EMPTIED
};

struct Shown {
    Kind kind;
    uint8_t colour;
    int16_t a, b;
    char text[64];
    Battle state;   // the record as it stood (redraws only)
};

// One side's turn keeps about fifty entries; the queue is played after every turn and every
// step of the battle's end, so it never comes near its size. Should it fill, further redraws
// are dropped (messages and pauses keep the last entries free).
constexpr int QUEUE = 256;
Shown g_queue[QUEUE];
int g_count, g_next;
bool g_playing;   // the play level was entered and has not been left ended

bool shown() { return battle.visibility != SHOWN_HIDDEN; }
bool commanded() { return battle.visibility == SHOWN_COMMANDED; }

Shown* push(Kind k, bool keep_state) {
    int room = (k == MSG || k == PAUSE) ? QUEUE : QUEUE - 8;
    if (g_count >= room) return nullptr;
    Shown& s = g_queue[g_count++];
    s.kind = k;
    s.colour = 7;
    s.a = s.b = 0;
    s.text[0] = 0;
    if (keep_state) s.state = battle;
    return &s;
}

void push_draw(Kind k, int a = 0, int b = 0) {
    if (!commanded()) return;
    if (Shown* s = push(k, true)) {
        s->a = (int16_t)a;
        s->b = (int16_t)b;
    }
}

// Draws with the record of the moment the entry was kept, then puts the present back.
Battle g_present;
void draw_as_then(const Shown& s) {
    g_present = battle;
    battle = s.state;
    battle.visibility = g_present.visibility;
    switch (s.kind) {
    case LANES: lane_view_draw(false); break;
    case LANES_STRIKING: lane_view_draw(true); break;
    case ROWS: unit_rows_draw(); break;
    case ROW: unit_row_draw(s.a, s.b, false); break;
    case ROW_LIT: unit_row_draw(s.a, s.b, true); break;
    case ENDURANCE: endurance_box(); break;
    case FIELD: field_screen_draw(); break;
    case CASTLE_EMPTIED: siro_box(game.player_house, battle.castle, false); break;
    case SIEGE_TITLE:
        // Side 0 is the player's: 攻城戦 when it attacks, 篭城戦 when it holds the castle.
        picture_load(battle.attacker_side == 0 ? sj("攻城戦") : sj("篭城戦"), 9303);
        endurance_box();
        unit_rows_draw();
        break;
    default: break;
    }
    battle = g_present;
}

}  // namespace

void show_clear() {
    g_count = g_next = 0;
    g_playing = false;
}
bool show_pending() { return g_next < g_count; }

bool show_played() {
    if (!g_playing && g_next >= g_count) {
        g_count = g_next = 0;
        return true;
    }
    g_playing = true;
    step_enter();
    show_play();
    if (!step_leave()) return false;
    g_playing = false;
    return true;
}

void show_msg(const char* text, int colour) {
    if (!shown()) return;
    if (Shown* s = push(MSG, false)) {
        s->colour = (uint8_t)colour;
        std::strncpy(s->text, text, sizeof s->text - 1);
        s->text[sizeof s->text - 1] = 0;
    }
}

void show_pause() {
    if (shown()) push(PAUSE, false);
}

void show_wait(int half_ticks) {
    if (!commanded()) return;
    if (Shown* s = push(WAIT, false)) s->a = (int16_t)half_ticks;
}

void show_sound(int n) {
    if (!commanded()) return;
    if (Shown* s = push(SOUND, false)) s->a = (int16_t)n;
}

void show_shake() {
    if (commanded()) push(SHAKE, false);
}

void show_lanes(bool striking) { push_draw(striking ? LANES_STRIKING : LANES); }
void show_rows() { push_draw(ROWS); }
void show_row(int side, int unit, bool highlight) { push_draw(highlight ? ROW_LIT : ROW, side, unit); }
void show_endurance() { push_draw(ENDURANCE); }
void show_field_screen() { push_draw(FIELD); }
void show_siege_title() { push_draw(SIEGE_TITLE); }
void show_castle_emptied() { push_draw(CASTLE_EMPTIED); }

void show_play() {
    if (step_end_pending()) return;
    step_begin();
    if (step_get() == 2) {   // a shake runs as a child level
        step_enter();
        shake_screen();
        if (!step_leave()) return;
        step_goto(1);
    }
    while (g_next < g_count) {
        const Shown& s = g_queue[g_next++];
        switch (s.kind) {
        case MSG: battle_msg(s.text, s.colour); break;
        case PAUSE:
            battle_pause();
            return;
        case WAIT:
            wait_set(s.a);
            return;
        case SOUND: sound_play_if_on(s.a); break;
        case SHAKE:
            step_goto(2);
            return;
        default: draw_as_then(s); break;
        }
    }
    g_count = g_next = 0;
    step_end();
}

void field_screen_draw() {
    if (!commanded()) return;
    clear_screen();
    // The attacked castle's province around the boxes: its panels at the top, its map below
    // (over the castle panel) with the castle in its box at the map's top left; the date
    // panel of the battle phase keeps its place at the top right, as on the province view.
    uint8_t k = siro_kuni(battle.castle);
    if (k < KUNI_COUNT) {
        province_panels(k);
        kuni_map_load(k);
    }
    date_panel_frame();
    date_panel_values(KASSEN);
    siro_box(game.player_house, battle.castle);
    battle_summary_box(battle.castle, 9, 12, false);
    // The castle fought over and the weather, right of the summary box.
    frame_cells(47, 12, 78, 22, 0);
    char name[NAME_SHOWN] = {0};
    if (battle.castle < SIRO_COUNT) name_field_copy('C', siro[battle.castle].name, 8, name);
    text_at(49, 13, 7, name, 1);
    text_at(49 + text_width_px(name) / CELL_W + 1, 13, 6, sj("城の合戦"), 1);
    static const char* const weather[3] = {N_("天候  晴"), N_("天候  雨"), N_("天候  霧")};
    text_at(49, 18, 5, sj(weather[battle.weather <= WEATHER_FOG ? battle.weather : 0]), 1);
    frame_cells(22, 28, 58, 60, 0);
    lane_view_draw(false);
    field_status_box();
    unit_rows_draw();
}
