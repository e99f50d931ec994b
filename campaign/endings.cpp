/*
 * Decides each season whether the game ends (unification, the spring 1621 time limit, the court's
 * appointment, or the player's house wiped out) and plays the chosen ending. Each ending is a
 * table of Act entries, which script_run interprets one per step, using the step level's sub
 * counter as the program counter. history_record stores the player's koku, rank, head and province
 * map each season, and end_checks calls it before each decision. history_replay later draws that
 * record as a chart during the victory script. The endings share the text buffers g_texts, g_lines
 * and g_cols, which must be filled before their script starts.
 */
#include "campaign/endings.h"

#include "campaign/autoplay.h"
#include "campaign/sequencer.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/music.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/language.h"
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
#include "world/save.h"

#include <cstdio>
#include <cstring>

namespace {

// ---- A small script of screen actions, one ending each ----------------------------------

enum Op : uint8_t {
    OP_END,
    OP_DRAW_BEHIND,   // draw on the hidden page from now on (the dissolve reveals it)
    OP_DRAW_SHOWN,    // draw on the shown page again
    OP_CLEAR,
    OP_DISSOLVE,
    OP_PICTURE,       // s at position a
    OP_MESSAGE,       // text a of the ending's texts
    OP_FRAMED,        // text a in the framed message bar
    OP_CLEAR_BAR,
    OP_WAIT,          // a half-ticks
    OP_SHORT_WAIT,    // a half-ticks, only with the sound off
    OP_MUSIC,
    OP_MUSIC_STOP,
    OP_PROMPTS,       // release, release, click
    OP_TEXTS,         // vertical text group a
    OP_BANNER,        // the hanging scroll at x 464
    OP_BANNER_SCROLL, // unrolled from x 464 to 144
    OP_PANORAMA,
    OP_REPLAY,
    OP_ASK_GO_ON,
    OP_STYLE_COURT,
    OP_PANELS,
    OP_MARK_COMPLETE,
};

// One script step: an op, its number a (text index, position, music, wait or text group) and, for
// pictures, the picture name s.
struct Act {
    uint8_t op;
    int a;
    const char* s;
};

constexpr int kTextGroups = 3;
constexpr int kTextLines = 12;
// OP_MESSAGE and OP_FRAMED index these by a.
char g_texts[4][128];                         // messages of the running ending
// Three groups of up to twelve lines; a group ends at its first empty line.
char g_lines[kTextGroups][kTextLines][40];    // vertical texts
// The text column of each line, used only for Japanese vertical text.
int g_cols[kTextGroups][kTextLines];
// Reset to 464 at the start of each script; OP_BANNER_SCROLL moves it 4 pixels left per frame.
int g_banner_x;
// yes_no's answer; only non-negative values are copied into g_go_on.
int g_answer;
bool g_go_on;

void framed(const char* text) {
    panel_cells(0, 90, 80, 100, game.frame_style);
    message_show(text, 7);
}

void draw_texts(int group) {
    // Japanese draws each line in its own column.
    if (language_current() == LANG_JA) {
        for (int i = 0; i < kTextLines && g_lines[group][i][0]; ++i) text_at(g_cols[group][i], 10, 0, g_lines[group][i], 720);
        return;
    }
    // Other languages read the columns as one text, wrapped into lines centred on the scroll
    // where the columns stood; the court's year stands on a line of its own.
    constexpr int kWidth = 34;
    char row[kWidth + 1] = "";
    int y = 44, n = 0;
    auto put = [&]() {
        // Flushes the row, centred on x 344, and always moves down 18 pixels, even for an empty
        // row.
        if (n) text_px(row, 344 - text_width_px(row) / 2, y, 0);
        y += 18;
        n = 0;
        row[0] = 0;
    };
    for (int i = 0; i < kTextLines && g_lines[group][i][0]; ++i) {
        for (const char* w = g_lines[group][i]; *w;) {
            while (*w == ' ') ++w;
            int len = 0;
            while (w[len] && w[len] != ' ') ++len;
            if (!len) break;
            // A word longer than 34 characters is cut; what is left becomes the next word.
            if (len > kWidth) len = kWidth;
            if (n && n + 1 + len > kWidth) put();
            if (n) row[n++] = ' ';
            for (int c = 0; c < len; ++c) row[n++] = w[c];
            row[n] = 0;
            w += len;
        }
        // The court's year, the first line of group 0, is flushed onto its own line.
        if (group == 0 && i == 0) put();
    }
    put();
}

// The script's program counter is the level's sub counter.
bool script_run(const Act* acts) {
    if (step_end_pending()) return false;
    if (step_begin()) g_banner_x = 464;
    for (;;) {
        // Acts that break fall through to sub_next and continue in the same frame. A child level
        // that is still open returns without advancing, so the same act runs again next frame.
        const Act& a = acts[sub_get()];
        switch (a.op) {
        case OP_END:
            page_select(0, 0);
            step_end();
            return true;
        case OP_DRAW_BEHIND: page_select(0, 1); break;
        case OP_DRAW_SHOWN: page_select(0, 0); break;
        case OP_CLEAR: clear_screen(); break;
        case OP_DISSOLVE:
            step_enter();
            dissolve_in();
            if (!step_leave()) return false;
            break;
        case OP_PICTURE: picture_load(a.s, a.a); break;
        case OP_MESSAGE: message_show(g_texts[a.a], 7); break;
        case OP_FRAMED: framed(g_texts[a.a]); break;
        case OP_CLEAR_BAR: message_show(" ", 7); break;
        case OP_WAIT:
        case OP_SHORT_WAIT:
            // The counter moves on before returning, so the next frame starts after the wait. A
            // short wait sets no wait at all while the sound is on.
            sub_next();
            if (a.op == OP_WAIT || game.sound_on == 0) wait_set(a.a);
            return false;
        case OP_MUSIC: music_play_if_on(a.a); break;
        case OP_MUSIC_STOP: music_stop(); break;
        case OP_PROMPTS:
            sub_next();
            prompt_click();
            return false;
        case OP_TEXTS: draw_texts(a.a); break;
        case OP_BANNER: scroll_banner(464, 24); break;
        case OP_BANNER_SCROLL:
            // Each frame redraws the picture and the banner at the current x and copies the page.
            // The scroll takes 81 frames, from 464 down to 144; then it breaks out to the next
            // act.
            if (g_banner_x < 144) break;
            picture_load("endtkb1m", 0);
            scroll_banner(g_banner_x, 24);
            page_copy();
            g_banner_x -= 4;
            return false;
        case OP_PANORAMA:
            step_enter();
            panorama_scroll();
            if (!step_leave()) return false;
            break;
        case OP_REPLAY:
            step_enter();
            history_replay();
            if (!step_leave()) return false;
            break;
        case OP_ASK_GO_ON:
            // Unattended runs always go on playing after the appointment.
            if (unattended()) {
                g_go_on = true;
                break;
            }
            step_enter();
            g_answer = yes_no(sj("全国統一の野望を達成するために、さらに続けますか？"));
            if (g_answer >= 0) g_go_on = g_answer == 1;
            if (!step_leave()) return false;
            break;
        case OP_STYLE_COURT: game.frame_style = 3; break;
        case OP_PANELS: panels_refresh(game.phase); break;
        case OP_MARK_COMPLETE: scenario_mark_complete(); break;
        default: break;
        }
        sub_next();
    }
}

// ---- The endings ------------------------------------------------------------------------

const Act kTimeOut[] = {
    {OP_FRAMED, 0, nullptr}, {OP_PROMPTS, 0, nullptr}, {OP_DRAW_BEHIND, 0, nullptr}, {OP_CLEAR, 0, nullptr},
    {OP_DISSOLVE, 0, nullptr}, {OP_MUSIC_STOP, 0, nullptr}, {OP_END, 0, nullptr},
};

const Act kDestruction[] = {
    {OP_FRAMED, 0, nullptr},      {OP_PANELS, 0, nullptr},       {OP_MUSIC, MUSIC_MAKE, nullptr},
    {OP_DRAW_BEHIND, 0, nullptr}, {OP_CLEAR, 0, nullptr},        {OP_MESSAGE, 0, nullptr},
    {OP_DISSOLVE, 0, nullptr},    {OP_PICTURE, 0, "endmbo1"},    {OP_PICTURE, 16000, "endmbo2"},
    {OP_MESSAGE, 0, nullptr},     {OP_DISSOLVE, 0, nullptr},     {OP_CLEAR, 0, nullptr},
    {OP_WAIT, 2000, nullptr},     {OP_DISSOLVE, 0, nullptr},     {OP_MUSIC_STOP, 0, nullptr},
    {OP_END, 0, nullptr},
};

const Act kCourt[] = {
    {OP_MESSAGE, 0, nullptr},        {OP_PROMPTS, 0, nullptr},
    {OP_DRAW_BEHIND, 0, nullptr},    {OP_CLEAR, 0, nullptr},          {OP_MESSAGE, 0, nullptr},
    {OP_MUSIC, MUSIC_CHOUTEI, nullptr},
    {OP_DISSOLVE, 0, nullptr},       {OP_PICTURE, 0, "endcti1"},      {OP_PICTURE, 9600, "endcti2"},
    {OP_PICTURE, 19200, "endcti3"},  {OP_MESSAGE, 0, nullptr},
    {OP_DISSOLVE, 0, nullptr},       {OP_MESSAGE, 1, nullptr},        {OP_PICTURE, 16000, "endtkb2"},
    {OP_PICTURE, 0, "endtkb1m"},     {OP_WAIT, 200, nullptr},         {OP_BANNER, 0, nullptr},
    {OP_DISSOLVE, 0, nullptr},       {OP_WAIT, 200, nullptr},         {OP_PICTURE, 0, "endtkb1m"},
    {OP_BANNER_SCROLL, 0, nullptr},
    {OP_PICTURE, 0, "endtkb1"},      {OP_TEXTS, 0, nullptr},          {OP_WAIT, 200, nullptr},
    {OP_CLEAR_BAR, 0, nullptr},      {OP_MESSAGE, 1, nullptr},
    {OP_DISSOLVE, 0, nullptr},       {OP_PICTURE, 0, "endtkb1"},      {OP_TEXTS, 1, nullptr},
    {OP_WAIT, 400, nullptr},
    {OP_DISSOLVE, 0, nullptr},       {OP_PICTURE, 0, "endtkb1"},      {OP_TEXTS, 2, nullptr},
    {OP_WAIT, 400, nullptr},
    {OP_DISSOLVE, 0, nullptr},       {OP_WAIT, 400, nullptr},
    {OP_DRAW_SHOWN, 0, nullptr},     {OP_ASK_GO_ON, 0, nullptr},      {OP_STYLE_COURT, 0, nullptr},
    {OP_DRAW_BEHIND, 0, nullptr},    {OP_CLEAR, 0, nullptr},          {OP_DISSOLVE, 0, nullptr},
    {OP_END, 0, nullptr},
};

const Act kVictory[] = {
    {OP_MARK_COMPLETE, 0, nullptr}, {OP_MUSIC, MUSIC_KOUSIN, nullptr},
    {OP_REPLAY, 0, nullptr},        {OP_FRAMED, 0, nullptr},            {OP_PROMPTS, 0, nullptr},
    {OP_DRAW_BEHIND, 0, nullptr},   {OP_CLEAR, 0, nullptr},             {OP_DISSOLVE, 0, nullptr},
    {OP_PICTURE, 8001, "endsea"},   {OP_MUSIC, MUSIC_ENDING, nullptr},  {OP_DISSOLVE, 0, nullptr},
    {OP_PICTURE, 0, "endsea2"},     {OP_WAIT, 18, nullptr},             {OP_PANORAMA, 0, nullptr},
    {OP_CLEAR, 0, nullptr},         {OP_WAIT, 200, nullptr},            {OP_DISSOLVE, 0, nullptr},
    {OP_PICTURE, 10912, "endchr"},  {OP_DISSOLVE, 0, nullptr},          {OP_SHORT_WAIT, 10, nullptr},
    {OP_PROMPTS, 0, nullptr},       {OP_END, 0, nullptr},
};

// Uses the player of record, so the name holds during auto-play; with no house it passes NO_BUSYO.
void lord_name(char* out) {
    uint8_t p = player_of_record();
    given_name_of(p < HOUSE_COUNT ? daimyo[p].head : NO_BUSYO, out);
}

void court_texts() {
    std::snprintf(g_texts[0], sizeof g_texts[0], "%s", sj("朝廷から特使が来ました"));
    std::snprintf(g_texts[1], sizeof g_texts[1], "%s", sj("重々しい雰囲気の中で任命が行なわれました"));
    char lord[NAME_SHOWN];
    lord_name(lord);
    static const char* const lines[kTextGroups][kTextLines] = {
        {"", N_("天下人となりし"), N_("%s公は"), N_("由緒ある源氏の"), N_("氏の長者となり"), N_("朝廷により"), N_("征夷大将軍に"), N_("任ぜられた"),
         N_("生涯の夢を"), N_("ついに果し"), N_("公は満足だった"), nullptr},
        {N_("%s公が"), N_("三国一の"), N_("弓取りとなり"), N_("応仁以来の"), N_("さしもの大乱も"), N_("終止符をうった"), N_("これより四海に"),
         N_("いさかう者の"), N_("姿はなく"), N_("天下はなべて"), N_("太平となる"), nullptr},
        {N_("かくして"), N_("この物語も"), N_("めでたく"), N_("大団円となる"), N_("そののちに"), N_("%s公により"), N_("開かれた幕府と"),
         N_("公の子孫たちの"), N_("波乱の歴史は"), N_("また別な世の"), N_("物語である"), nullptr},
    };
    static const int cols[kTextGroups][kTextLines] = {
        {58, 53, 50, 47, 44, 41, 38, 35, 32, 29, 26, 0},
        {58, 55, 52, 49, 46, 43, 38, 35, 32, 29, 26, 0},
        {58, 55, 52, 49, 44, 41, 38, 35, 32, 29, 26, 0},
    };
    std::memset(g_lines, 0, sizeof g_lines);
    for (int g = 0; g < kTextGroups; ++g)
        for (int i = 0; i < kTextLines && lines[g][i]; ++i) {
            g_cols[g][i] = cols[g][i];
            // The empty first entry of group 0 becomes the year in kanji; every other line gets
            // the lord's name in place of its %s.
            if (g == 0 && i == 0) year_in_kanji(game.year, g_lines[g][i]);
            else std::snprintf(g_lines[g][i], sizeof g_lines[g][i], sj(lines[g][i]), lord);
        }
}

// Unification means ruling all KUNI_COUNT provinces; a non-house never qualifies.
bool all_provinces(uint8_t h) { return h < HOUSE_COUNT && province_count(h) == KUNI_COUNT; }

void victory_texts() {
    uint8_t p = player_of_record();
    char name[NAME_SHOWN];
    busyo_full_name(p < HOUSE_COUNT ? daimyo[p].head : NO_BUSYO, name);
    std::snprintf(g_texts[0], sizeof g_texts[0], sj("%4u年 %2s %12s は%s"), (unsigned)game.year,
                  season_name_shown(game.season), name,
                  all_provinces(p) ? sj("全国統一しました") : sj("天下人となりました"));
}

// ---- History chart ----------------------------------------------------------------------

int g_scale;
int g_point;        // seasons drawn so far
int g_last_index;   // index of the final season

// Four entries per year from HISTORY_FIRST_YEAR: the second year's season 2 is index 6.
int season_index(int year, int season) { return (year - HISTORY_FIRST_YEAR) * 4 + season; }

// The axis sprites follow the scale; the five grid lines are 20 pixels apart, from y 86 up to y 6.
void chart_axes(int scale) {
    fill_cells(0, 0, 80, 29, 0);
    int k = scale == 1 ? 0 : scale == 2 ? 2 : 1;
    sprite_blit_clipped(868 + k, 0, 0, 0, 0, PAGE_W, PAGE_H);
    sprite_blit_clipped(871 + k, 40, 104, 0, 0, PAGE_W, PAGE_H);
    static const int ys[5] = {86, 66, 46, 26, 6};
    for (int y : ys) line_px(y == 6 ? 45 : 20, y, y == 86 ? 510 : 635, y, 1);
    screen_changed_set();
}

// Joins season i to season i + 1, first as a shadow one pixel lower and to the right, then in
// colour 6.
void chart_segment(int i) {
    int y0 = i / 4, s0 = i % 4, y1 = (i + 1) / 4, s1 = (i + 1) % 4;
    int xa, ya, xb, yb;
    chart_point(g_scale, y0, s0, history.koku[y0][s0], &xa, &ya);
    chart_point(g_scale, y1, s1, history.koku[y1][s1], &xb, &yb);
    line_px(xa + 1, ya + 1, xb + 1, yb + 1, 2);
    line_px(xa, ya, xb, yb, 6);
}

}  // namespace

// ---- Public operations ------------------------------------------------------------------

void year_in_kanji(int year, char* out) {
    static const char* const digits[10] = {N_("〇"), "一", N_("二"), N_("三"), N_("四"), N_("五"), N_("六"), N_("七"), N_("八"), N_("九")};
    if (language_current() != LANG_JA) {
        std::snprintf(out, 16, "%d", year);
        return;
    }
    // Japanese years are written as 一 plus the last three digits, so only years 1000 to 1999 come
    // out right: 1582 gives 一五八二年.
    int y = year % 1000;
    std::snprintf(out, 16, "%2s%2s%2s%2s%s", sj("一"), sj(digits[y / 100]), sj(digits[y / 10 % 10]), sj(digits[y % 10]),
                  sj("年"));
}

bool chart_point(int scale, int y, int s, unsigned k, int* x, int* py) {
    unsigned v;
    switch (scale) {
    case 1:
        // Scale 1 spans 1080 koku over 105 pixels and 32 pixels per year; 540 koku plots at y 105
        // - 52 = 53. It only fits the first 20 years and values under 106.
        v = k * 105 / 1080;
        *x = y * 32 + s * 8 + 19;
        *py = 105 - (int)v;
        return y < 20 && v < 106;
    case 2:
        // Scale 2 spans ten times the koku with half the spacing, for up to 40 years.
        v = k * 105 / 10800;
        *x = y * 16 + s * 4 + 19;
        *py = 105 - (int)v;
        return y < 40 && v < 106;
    default:
        // Scale 3 clamps the year at 69 and the height at the top, so it always fits; this ends
        // the scale search in history_replay.
        v = k * 105 / 21800;
        *x = (y < 69 ? y : 69) * 8 + s * 2 + 19;
        *py = v >= 106 ? 0 : 105 - (int)v;
        return true;
    }
}

void history_record() {
    uint8_t p = player_of_record();
    int row = game.year - HISTORY_FIRST_YEAR, s = game.season;
    // Nothing is recorded without a player of record, outside the table's years, or for a season
    // past 3.
    if (p >= HOUSE_COUNT || row < 0 || row >= HISTORY_YEARS || s > 3) return;
    uint16_t koku = daimyo[p].koku;
    history.heads[row][s] = daimyo[p].head;
    history.koku[row][s] = koku;
    int rank = 0;
    // The rank counts every living house with at least the player's koku, including the player, so
    // 1 is the largest.
    for (int h = 0; h < HOUSE_COUNT; ++h)
        if (member_count((uint8_t)h) > 0 && daimyo[h].koku >= koku) ++rank;
    history.rank[row][s] = (uint8_t)rank;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        // Two bits per season per province: 2 ruled by the player, 1 under its control, 0 neither.
        // For season 2 these are bits 4 and 5.
        int code = kuni[k].ruler == p ? 2 : control_of((uint8_t)k, p) ? 1 : 0;
        uint8_t& m = history.map[row][k];
        m = (uint8_t)((m & ~(3u << (2 * s))) | (unsigned)code << (2 * s));
    }
}

int end_check_kind() {
    uint8_t p = player_of_record();
    bool watching = !auto_play && p < HOUSE_COUNT;
    // Unification and the court only count while a real player watches; the time limit ends
    // auto-play runs too.
    if (watching && all_provinces(p)) return END_UNIFIED;
    if (game.year == 1621 && game.season == SPRING) return END_TIME_OUT;
    if (!watching || game.court_victory) return END_NONE;
    const Daimyo& d = daimyo[p];
    // The court needs province 33, prestige 14 and 12000 koku, plus a combined score: prestige 15
    // with 17500 koku scores 15 + 5 = 20 and qualifies. It happens only once, since court_victory
    // blocks it afterwards.
    if (kuni[33].ruler == p && d.prestige >= 14 && d.koku >= 12000 && d.prestige + (d.koku - 12000) / 1000 >= 20)
        return END_COURT;
    return END_NONE;
}

// Steps: 1 decide, 2 the chosen ending, 3 after the court's appointment.
bool end_checks() {
    // Kept across frames, since the level resumes here on every call.
    static int kind;
    static const Act* script;
    if (step_end_pending()) return false;
    if (step_begin()) {
        history_record();
        kind = end_check_kind();
        if (kind == END_UNIFIED) outcome_seen(OUTCOME_ENDING_UNIFICATION);
        if (kind == END_TIME_OUT) outcome_seen(OUTCOME_ENDING_TIME_UP);
        if (kind == END_COURT) outcome_seen(OUTCOME_ENDING_COURT_APPOINTMENT);
        script = nullptr;
        // Unification first shows its message and waits for a click, and picks its script on a
        // later frame.
        if (kind == END_UNIFIED) {
            std::snprintf(g_texts[0], sizeof g_texts[0], "%s", sj("最後の一国を支配しました"));
            framed(g_texts[0]);
            prompt_click();
            return false;
        }
    }
    if (step_get() == 1) {
        switch (kind) {
        case END_UNIFIED:
            map_screen_draw();
            panels_refresh(game.phase);
            victory_texts();
            script = kVictory;
            break;
        case END_TIME_OUT:
            std::snprintf(g_texts[0], sizeof g_texts[0], "%s", sj("1621年 春、長すぎた戦国の世は暮れていきます"));
            script = kTimeOut;
            break;
        case END_COURT:
            game.court_victory = 1;
            court_texts();
            script = kCourt;
            break;
        default:
            step_end();
            return true;
        }
        step_next();
    }
    if (step_get() == 2) {
        step_enter();
        script_run(script);
        if (!step_leave()) return false;
        // A player who goes on after the appointment goes back to the map with all panels redrawn;
        // one who declines gets the victory script in step 3.
        if (kind == END_COURT && g_go_on) {
            map_screen_draw();
            panels_refresh_all(game.phase);
            step_end();
            return true;
        }
        if (kind == END_COURT) {
            victory_texts();
            script = kVictory;
            step_next();
            return false;
        }
        game_over = 1;
        step_end();
        return true;
    }
    if (step_get() == 3) {
        step_enter();
        script_run(script);
        if (!step_leave()) return false;
        game_over = 1;
        step_end();
        return true;
    }
    return false;
}

bool destruction_check() {
    if (step_end_pending()) return false;
    if (step_begin()) {
        uint8_t p = game.player_house;
        // A house with members left, or no player house (as in auto-play), ends the check at once.
        if (p >= HOUSE_COUNT || member_count(p) > 0) {
            step_end();
            return true;
        }
        outcome_seen(OUTCOME_ENDING_DESTRUCTION);
        std::snprintf(g_texts[0], sizeof g_texts[0], "%s", sj("我が家は全滅しました"));
    }
    step_enter();
    script_run(kDestruction);
    if (!step_leave()) return false;
    game_over = 1;
    step_end();
    return true;
}

bool history_replay() {
    if (step_end_pending()) return false;
    if (step_begin()) {
        g_scale = 1;
        g_point = 0;
        g_last_index = season_index(game.year, game.season);
        // The replay never reads past the history table, however late the game ended.
        if (g_last_index >= HISTORY_YEARS * 4) g_last_index = HISTORY_YEARS * 4 - 1;
        chart_axes(g_scale);
        message_show(sj("天下を統一するまでの経過を表示します。"), 7);
        prompt_click();
        return false;
    }
    if (step_get() == 1) {
        // Once all seasons are drawn, waits 100 half-ticks and lets the next step end the level.
        if (g_point > g_last_index) {
            step_next();
            wait_set(100);
            return false;
        }
        int i = g_point, y = i / 4, s = i % 4;
        for (int k = 0; k < KUNI_COUNT; ++k) {
            int code = history.map[y][k] >> (2 * s) & 3;
            if (code == 2) kuni_paint(k, 2, 2);
            else if (code == 1) kuni_paint(k, 2, 7);
            else kuni_paint(k, 7, 7);
        }
        int x, py;
        // When a point does not fit, the scale is widened until it does; the axes and every
        // segment before the last are then redrawn at the new scale.
        if (!chart_point(g_scale, y, s, history.koku[y][s], &x, &py)) {
            while (g_scale < 3 && !chart_point(g_scale, y, s, history.koku[y][s], &x, &py)) ++g_scale;
            chart_axes(g_scale);
            for (int j = 0; j + 1 < i; ++j) chart_segment(j);
        }
        // The segment into the current point is drawn after any redraw, so the chart stays whole.
        if (i > 0) chart_segment(i - 1);
        char buf[128], family[NAME_SHOWN];
        std::snprintf(buf, sizeof buf, sj("大名家順位 %2u"), (unsigned)history.rank[y][s]);
        fill_cells(65, 20, 80, 24, 0);
        text_at(65, 20, 7, buf, 1);
        std::snprintf(buf, sizeof buf, sj(" %4u年  %2s "), (unsigned)(HISTORY_FIRST_YEAR + y), season_name_shown(s));
        fill_cells(6, 35, 6 + (int)std::strlen(buf), 39, 0);
        text_at(6, 35, 7, buf, 1);
        busyo_family_name(history.heads[y][s], family);
        std::snprintf(buf, sizeof buf, "%s%s", family, sj("家 "));
        fill_cells(3, 41, 3 + (int)std::strlen(buf), 45, 0);
        text_at(3, 41, 7, buf, 1);
        // One season is drawn every 20 half-ticks.
        ++g_point;
        wait_set(20);
        return false;
    }
    step_end();
    return true;
}
