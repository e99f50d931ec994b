/*
 * Draws the battle record onto the battle screens through the text, frame and sprite helpers.
 * Every drawing function first checks the visibility: commanded() admits only the commanded
 * battle, the window line accepts anything but hidden, and battle_msg sends a watched battle's
 * text to the window line instead. Text that is drawn as a message is also logged unless it holds
 * only spaces. The fog helpers decide which of side 1's rows and pieces to blank, and
 * unit_row_draw and lane_view_draw consult them, so the tests and the screen follow the same
 * rules.
 */
#include "battle/battle_view.h"

#include "battle/forces.h"
#include "campaign/autoplay.h"
#include "platform/frame.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/harness.h"
#include "runtime/sjis.h"
#include "world/names.h"
#include "world/records.h"

#include <cstdio>

namespace {

// Sprite definitions of the lane view (docs/assets.md): the battlefield by weather, and the
// pieces, own (side 0) and enemy (side 1), for a lane unit and for a detachment.
constexpr int DEF_FIELD = 874;
constexpr int DEF_OWN_UNIT = 864;
constexpr int DEF_ENEMY_UNIT = 865;
constexpr int DEF_OWN_DETACHMENT = 866;
constexpr int DEF_ENEMY_DETACHMENT = 867;
// The field has six positions across FIELD_W. Lanes stack downward from FIELD_Y, LANE_H apart, and
// each piece is PIECE_W by PIECE_H pixels.
constexpr int FIELD_X = 184, FIELD_Y = 116, FIELD_W = 272;
constexpr int LANE_H = 40, PIECE_W = 40, PIECE_H = 24;

// Text colours.
constexpr int RED = 2, CYAN = 5, YELLOW = 6, WHITE = 7;

// Unit rows: side 0 at the right, side 1 at the left; unit u starts at row 35 + 11u.
constexpr int ROW_FIRST = 35, ROW_STEP = 11;
// Indexed by side: side 0's text starts at OWN_ROWS_COL (61) and side 1's at column 1. For
// example, unit 2's row starts at 35 + 11 * 2 = 57.
constexpr int TEXT_COL[2] = {OWN_ROWS_COL, 1};
constexpr int MARK_COL[2] = {OWN_ROWS_COL - 2, 19};   // two columns wide

bool commanded() { return battle.visibility == SHOWN_COMMANDED; }

// Sums over all units, whatever their fate, giving either the musket total or the soldier total.
int side_soldiers(const BattleSide& s, bool muskets) {
    int n = 0;
    for (const BattleUnit& u : s.units) n += muskets ? u.muskets : u.soldiers;
    return n;
}

// The number is formatted into a 16-byte buffer, so snprintf truncates anything longer.
void number_at(int col, int row, int colour, const char* format, unsigned n) {
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    text_at(col, row, colour, text, 1);
}

// 0..9 soldiers draw red, 10..29 yellow, and 30 or more white.
int soldiers_colour(unsigned n) { return n <= 9 ? RED : n <= 29 ? YELLOW : WHITE; }

int attack_colour(const BattleUnit& u) {
    if (u.attack < u.attack_start * 3 / 10) return RED;
    return u.attack >= u.attack_start ? WHITE : YELLOW;
}

// Lanes 0..2 and the three special lanes each have their own label. Any other value falls to the
// default label.
const char* lane_label(uint8_t lane) {
    switch (lane) {
    case 0: return sj("壱");
    case 1: return sj("弐");
    case 2: return sj("参");
    case LANE_DETACHMENT: return sj("別");
    case LANE_SIEGE_ATTACKER: return sj("攻");
    case LANE_SIEGE_DEFENDER: return sj("防");
    default: return sj("予");
    }
}

// One half of the summary box: role label and army name over the two totals.
void summary_half(int side, int col, int row, bool hide_numbers) {
    // Draws a 14-column by 10-row frame. battle_summary_box places side 1's half at col and side
    // 0's half 20 columns to the right.
    const BattleSide& s = battle.sides[side];
    frame_cells(col, row, col + 14, row + 10, 0);
    char army[ARMY_NAME_SIZE];
    text_at(col + 1, row + 1, YELLOW, s.role == ROLE_ATTACKER ? sj("攻撃") : sj("防御"), 1);
    text_at(col + 6, row + 1, WHITE, army_name(s.house, army), 1);
    if (hide_numbers) {
        text_at(col + 1, row + 5, WHITE, sj("兵 ---"), 1);
        text_at(col + 8, row + 5, WHITE, sj("鉄 ---"), 1);
    } else {
        number_at(col + 1, row + 5, WHITE, sj("兵 %3u"), (unsigned)side_soldiers(s, false));
        number_at(col + 8, row + 5, WHITE, sj("鉄 %3u"), (unsigned)side_soldiers(s, true));
    }
}

void status_label() { text_at(38, 62, WHITE, sj("状況"), 1); }

int piece_x(uint8_t pos) { return FIELD_X + pos * FIELD_W / 6 + (FIELD_W / 6 - PIECE_W) / 2; }

}  // namespace

namespace {

// A text made only of spaces, or of no characters at all, still reaches the screen, where it
// clears the line, but it is not logged.
void log_unless_blank(const char* text) {
    bool blank = true;
    for (const char* p = text; *p; ++p) blank &= (*p == ' ');
    if (!blank) log_line(text);
}

}  // namespace

// Shown for both the watched and the commanded battle. The line's cells are cleared first, so a
// shorter text leaves no tail of the previous one.
void battle_window_msg(const char* text, int colour) {
    if (battle.visibility == SHOWN_HIDDEN) return;
    fill_cells(46, 86, 79, 90, 0);
    text_at(47, 86, colour, text, 1);
    log_unless_blank(text);
}

// A watched battle goes to the window line, a commanded one to the message line in the 状況 box, and
// a hidden one nowhere.
void battle_msg(const char* text, int colour) {
    if (battle.visibility == SHOWN_WATCHED) {
        battle_window_msg(text, colour);
        return;
    }
    if (!commanded()) return;
    fill_cells(25, 77, 56, 81, 0);
    text_at(25, 77, colour, text, 1);
    log_unless_blank(text);
}

// No wait is set while the battle is hidden, so a hidden battle runs without pauses.
void battle_pause() {
    if (battle.visibility != SHOWN_HIDDEN) wait_set(message_wait);
}

void battle_summary_box(uint16_t castle, int col, int row, bool hide_numbers) {
    if (battle.visibility == SHOWN_HIDDEN || castle != battle.castle) return;
    summary_half(1, col, row, hide_numbers);
    summary_half(0, col + 20, row, hide_numbers);
    // Between the halves: the clash of spears with the arrow of the attacking side.
    static const char side0_attacks[] = {'\xEB', '\xC5', '\xEB', '\xC8', 0};
    // The clash mark sits in the gap just past side 1's half (col + 15 cells, plus 4 pixels). The
    // string is chosen by attacker_side.
    static const char side1_attacks[] = {'\xEB', '\xC4', '\xEB', '\xC5', 0};
    int x = (col + 15) * CELL_W + 4, y = (row + 3) * CELL_H;
    fill_px(x, y, x + 32, y + 16, 0);
    text_px(battle.attacker_side == 0 ? side0_attacks : side1_attacks, x, y, YELLOW);
}

// Only side 1 in fog is ever blanked. Detachment and siege lanes are always blanked, as is any
// lane missing a piece on either side. Otherwise the row is blanked when the own piece stands two
// or more positions past the enemy's: own 4 against enemy 2 blanks it, while own 3 against 2, or
// own 1 against 4, shows it.
bool unit_row_fogged(int side, int unit) {
    if (side != 1 || battle.weather != WEATHER_FOG || unit < 0 || unit >= BATTLE_UNITS) return false;
    uint8_t lane = battle.sides[1].units[unit].lane;
    if (lane >= LANE_DETACHMENT) return true;
    uint8_t own = battle.lanes[0][lane].pos, enemy = battle.lanes[1][lane].pos;
    if (own == NO_UNIT || enemy == NO_UNIT) return true;
    return (int)own - (int)enemy >= 2;
}

// Unlike the row rule, this one is symmetric: the piece is hidden when the two positions differ by
// more than one in either direction. So own 1 against enemy 4 hides the piece while the row stays
// shown. An enemy detachment is hidden unless it is striking.
bool lane_piece_fogged(int side, int entry, bool enemy_detachment_striking) {
    if (side != 1 || battle.weather != WEATHER_FOG) return false;
    if (entry == LANE_DETACHMENT) return !enemy_detachment_striking;
    uint8_t own = battle.lanes[0][entry].pos, enemy = battle.lanes[1][entry].pos;
    if (own == NO_UNIT || enemy == NO_UNIT) return true;
    int d = (int)own - (int)enemy;
    return d > 1 || d < -1;
}

// The labels are always drawn. The values turn to dashes when no busyo is assigned (an index at or
// past BUSYO_COUNT) or when the row is fogged. The name is red once the unit has no soldiers or no
// attack left.
void unit_row_draw(int side, int unit, bool highlight) {
    if (!commanded() || side < 0 || side > 1 || unit < 0 || unit >= BATTLE_UNITS) return;
    const BattleUnit& u = battle.sides[side].units[unit];
    int c = TEXT_COL[side], r = ROW_FIRST + ROW_STEP * unit;
    fill_cells(c, r, c + 18, r + 10, 0);
    fill_cells(MARK_COL[side], r + 1, MARK_COL[side] + 2, r + 9, highlight ? YELLOW : 0);
    bool shown = u.busyo < BUSYO_COUNT && !unit_row_fogged(side, unit);
    text_at(c + 12, r + 1, CYAN, sj("軍"), 1);
    text_at(c, r + 5, CYAN, sj("兵"), 1);
    text_at(c + 5, r + 5, CYAN, sj("鉄"), 1);
    text_at(c + 14, r + 5, CYAN, sj("編"), 1);
    if (!shown) {
        text_at(c, r + 1, WHITE, sj("－－－－－－"), 1);
        text_at(c + 14, r + 1, WHITE, "--", 1);
        text_at(c + 2, r + 5, WHITE, "---", 1);
        text_at(c + 7, r + 5, WHITE, "---", 1);
        text_at(c + 11, r + 5, WHITE, "---", 1);
    } else {
        char name[NAME_SHOWN];
        name_of_busyo(u.busyo, name);
        name_fit('N', name, 11);
        text_at(c, r + 1, u.soldiers == 0 || u.attack == 0 ? RED : WHITE, name, 1);
        number_at(c + 14, r + 1, WHITE, "%2u", busyo[u.busyo].military);
        number_at(c + 2, r + 5, soldiers_colour(u.soldiers), "%3u", u.soldiers);
        number_at(c + 7, r + 5, WHITE, "%3u", u.muskets);
        number_at(c + 11, r + 5, attack_colour(u), "%3u", u.attack);
        text_at(c + 16, r + 5, WHITE, lane_label(u.lane), 1);
    }
    // Only lane units get gauges. A hidden unit's gauge reads zero, and attack is capped at 206
    // (an attack of 250 feeds 206).
    if (u.lane < LANE_DETACHMENT)
        gauge_pair(side, u.lane, shown ? u.soldiers : 0, shown ? (u.attack < 206 ? u.attack : 206) : 0);
}

void unit_rows_draw() {
    for (int side = 0; side < 2; ++side)
        for (int u = 0; u < BATTLE_UNITS; ++u) unit_row_draw(side, u, false);
}

// The army names go on row 30, just above the first unit row at 35.
void field_status_box() {
    if (!commanded()) return;
    char army[ARMY_NAME_SIZE];
    for (int side = 0; side < 2; ++side) {
        fill_cells(TEXT_COL[side], 30, TEXT_COL[side] + 18, 34, 0);
        text_at(TEXT_COL[side], 30, WHITE, army_name(battle.sides[side].house, army), 1);
    }
    frame_cells(23, 61, 57, 90, 0);
    status_label();
}

// Clears only rows 61..76 of the 状況 frame that field_status_box drew, then redraws the label and
// the gauge.
void endurance_box() {
    if (!commanded()) return;
    fill_cells(23, 61, 57, 76, 0);
    status_label();
    text_at(25, 68, WHITE, sj("耐久値"), 1);
    gauge_bar(battle.endurance);
}

// Weather values past fog draw the fine-weather field. Sprite slot 0 is reused, so each piece is
// set and drawn at once, one after another.
void lane_view_draw(bool enemy_detachment_striking) {
    if (!commanded()) return;
    int weather = battle.weather <= WEATHER_FOG ? battle.weather : WEATHER_FINE;
    sprite_set(0, DEF_FIELD + weather, FIELD_X, FIELD_Y);
    sprite_draw(0);
    // Lane pieces first; a detachment rides between two lanes (side 1's above lane 1, side
    // 0's below it) and is drawn over them.
    for (int entry = 0; entry < BATTLE_LANES; ++entry)
        for (int side = 0; side < 2; ++side) {
            uint8_t pos = battle.lanes[side][entry].pos;
            // Positions past 5 lie off the six-position field and draw nothing.
            if (pos > 5 || lane_piece_fogged(side, entry, enemy_detachment_striking)) continue;
            int def, y;
            if (entry == LANE_DETACHMENT) {
                def = side == 0 ? DEF_OWN_DETACHMENT : DEF_ENEMY_DETACHMENT;
                y = FIELD_Y + (side == 0 ? 2 : 1) * LANE_H - PIECE_H / 2;
            } else {
                def = side == 0 ? DEF_OWN_UNIT : DEF_ENEMY_UNIT;
                // The piece is centred in its lane: lane 1 gives 116 + 40 + 8 = 164. Across the
                // field, piece_x(3) gives 184 + 816 / 6 + 2 = 322.
                y = FIELD_Y + entry * LANE_H + (LANE_H - PIECE_H) / 2;
            }
            sprite_set(0, def, piece_x(pos), y);
            sprite_draw(0);
        }
}
