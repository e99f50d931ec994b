/*
 * Runs the new-game house choice as a step machine: its setup step draws the map and paints each
 * province where some house holds a castle, step 1 waits for a click on such a province, step 2
 * runs the modal house picker, and step 3 asks for confirmation. A refusal at step 3 restores the
 * house's gold and returns to step 1, while acceptance calls new_game_confirm and redraws the
 * screen for the chosen house. The file-scope globals carry the province, its houses, the pick,
 * the answer and the saved gold from one frame to the next.
 */
#include "campaign/new_game.h"

#include "platform/display.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/house_label.h"
#include "screens/map.h"
#include "screens/messages.h"
#include "screens/panels.h"
#include "world/bookkeeping.h"
#include "world/dev_report.h"
#include "world/names.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>
#include <cstring>

namespace {

// Filled by kuni_houses at step 1 and indexed by the pick at step 2; g_house_count is how many
// entries are valid.
uint8_t g_houses[5];
int g_house_count = 0;
// The clicked province, used when the head's castle gives no valid province.
uint8_t g_kuni = 255;
// The province lit under the pointer, or 255 when none is lit.
uint8_t g_hover_kuni = 255;

// The check passes no report, so merely hovering never raises the developer error box.
bool startable(uint8_t k) {
    uint8_t hs[5];
    return k < KUNI_COUNT && kuni_houses(k, hs) > 0;
}

// The province under the pointer is lit while it may be chosen.
void hover_update() {
    // The map is repainted only when the lit province changes: the old one goes back to 6,6 and
    // the new one gets 2,7.
    uint8_t k = kuni_at(mouse_x, mouse_y);
    if (!startable(k)) k = 255;
    if (k == g_hover_kuni) return;
    if (g_hover_kuni != 255) kuni_paint(g_hover_kuni, 6, 6);
    if (k != 255) kuni_paint(k, 2, 7);
    g_hover_kuni = k;
}
// The house's gold before confirmation, written back if the player declines.
uint16_t g_gold = 0;
// house_picker and yes_no return -1 while open, so the answer is kept here from the frame that
// produced it until step_leave reports the level done.
int g_pick = -1, g_answer = -1;

// The chooser's box and buttons (pixels), centred on the play area.
constexpr int BOX_W = 288;
constexpr int BUTTON_H = 24;
// One row per house plus the cancel row, each row 28 pixels; three houses give 40 + 4*28 + 8 =
// 160.
int box_h(int count) { return 40 + (count + 1) * (BUTTON_H + 4) + 8; }
int box_x() { return (PAGE_W - BOX_W) / 2; }
int box_y(int count) { return (PAGE_H - box_h(count)) / 2; }
// Row index count is the cancel button; rows start 36 pixels below the box top.
bool button_rect(int count, int i, int* x0, int* y0, int* x1, int* y1) {
    *x0 = box_x() + 24;
    *x1 = box_x() + BOX_W - 24;
    *y0 = box_y(count) + 36 + i * (BUTTON_H + 4);
    *y1 = *y0 + BUTTON_H;
    return true;
}

void house_label(uint8_t h, char* out, size_t size) { house_choice_label(h, out, size); }

uint32_t g_saved[PAGE_W * PAGE_H];
// -2 never equals a hover result (-1 or higher), so the first frame always draws every button.
int g_hover = -2;

void draw_button(int count, int i, const char* text, bool lit) {
    int x0, y0, x1, y1;
    button_rect(count, i, &x0, &y0, &x1, &y1);
    fill_px(x0, y0, x1, y1, lit ? 2 : 1);
    line_px(x0, y0, x1 - 1, y0, 7);
    line_px(x0, y0, x0, y1 - 1, 7);
    // Centres the label on the assumption of 8 pixels per byte.
    int w = (int)std::strlen(text) * 8;
    text_px(text, (x0 + x1 - w) / 2, y0 + 4, 7);
}

}  // namespace

// Walks the province's castle range, capped at SIRO_COUNT, skipping unowned castles and houses
// already listed.
int kuni_houses(uint8_t k, uint8_t* houses, bool report) {
    int n = 0;
    if (k >= KUNI_COUNT) return 0;
    for (int s = kuni[k].siro_first; s <= kuni[k].siro_last && s < SIRO_COUNT; ++s) {
        uint8_t o = siro[s].owner;
        if (o >= HOUSE_COUNT) continue;
        bool seen = false;
        for (int i = 0; i < n; ++i) seen |= houses[i] == o;
        if (seen) continue;
        if (n == 5) {
            if (report) world_report(sj("国に５以上の大名の支配城があります。"));
            break;
        }
        houses[n++] = o;
    }
    return n;
}

int house_picker(const uint8_t* houses, int count) {
    if (step_end_pending()) return -1;
    if (step_begin()) {
        // The visible pixels are saved before the box is drawn and copied back once an answer is
        // given.
        std::memcpy(g_saved, shown_pixels(), sizeof g_saved);
        page_select(shown_page_get(), shown_page_get());
        int x = box_x(), y = box_y(count);
        fill_px(x, y, x + BOX_W, y + box_h(count), 0);
        // Cell coordinates are pixels divided by 8 across and 4 down.
        frame_cells(x / 8, y / 4, (x + BOX_W) / 8, (y + box_h(count)) / 4, 0);
        const char* caption = sj("大名を選択してください");
        text_at((x + (BOX_W - (int)std::strlen(caption) * 8) / 2) / 8, (y + 12) / 4, 7, caption, 1);
        g_hover = -2;
    }
    input_poll();
    int over = -1;
    for (int i = 0; i <= count; ++i) {
        int x0, y0, x1, y1;
        button_rect(count, i, &x0, &y0, &x1, &y1);
        if (mouse_x >= x0 && mouse_x < x1 && mouse_y >= y0 && mouse_y < y1) over = i;
    }
    if (over != g_hover) {
        for (int i = 0; i <= count; ++i) {
            char label[40];
            if (i < count) house_label(houses[i], label, sizeof label);
            else std::snprintf(label, sizeof label, "%s", sj("キャンセル"));
            draw_button(count, i, label, i == over);
        }
        g_hover = over;
    }
    int answer = -1;
    // A right button cancels (255) wherever the pointer is; a left click counts only over a
    // button, and the last button also gives 255.
    if (mouse_buttons & 2) answer = 255;
    else if (mouse_buttons == 1 && over >= 0) answer = over < count ? over : 255;
    if (answer < 0) return -1;
    // The click is consumed so that the caller's next poll does not see it again.
    click_reset();
    mouse_buttons = 0;
    std::memcpy(shown_pixels(), g_saved, sizeof g_saved);
    screen_changed_set();
    step_end();
    return answer;
}

void panels_show_first_spring() {
    // Internally it is still the winter of 1550, so that the first update turns the date;
    // the player already reads the spring the game begins in.
    uint16_t y = game.year;
    uint8_t s = game.season;
    game.year = 1551;
    game.season = SPRING;
    panels_refresh_all(0);
    game.year = y;
    game.season = s;
}

void new_game_start_message() {
    uint8_t h = game.player_house, k = game.cur_kuni;
    if (h >= HOUSE_COUNT || k >= KUNI_COUNT) return;
    char name[NAME_SHOWN], kb[NAME_SHOWN], buf[128];
    busyo_full_name(daimyo[h].head, name);
    name_of_kuni(k, kb);
    std::snprintf(buf, sizeof buf, sj("%s国の%sで始めます。"), kb, name);
    message_show(buf, 7);
}

void (*joint_op_mark_hook)();

// For example, level 2 without a court victory gives frame style 1; a court victory always gives
// 3.
void new_game_confirm(uint8_t h) {
    game.player_house = h;
    daimyo[h].cp = 0;
    if (joint_op_mark_hook) joint_op_mark_hook();
    if (game.easy_mode) {
        daimyo[h].gold = GOLD_MAX;
        daimyo[h].prestige = PRESTIGE_MAX;
    }
    uint8_t lv = daimyo[h].level;
    game.frame_style = game.court_victory ? 3 : lv >= 3 ? 2 : lv == 2 ? 1 : 0;
    for (int s = 0; s < SIRO_COUNT; ++s) siro[s].allied_mark = castle_is_allied((uint16_t)s, h) ? 1 : 0;
}

bool new_game_select() {
    if (step_end_pending()) return false;
    // The date is set back to winter 1550 so that the first update turns it to spring 1551, and
    // the painting pass reports any province with a sixth house.
    if (step_begin()) {
        game.year = 1550;
        game.season = WINTER;
        game.cur_kuni = 255;
        for (int k = 0; k < KUNI_COUNT; ++k) kuni[k].control = (uint8_t)control_of((uint8_t)k, game.player_house);
        koku_totals();
        map_screen_draw();
        panels_show_first_spring();
        kuni_panel_values(0);
        house_panel_values(0);
        castle_panel_values(0);
        fill_cells(3, 33, 21, 47, 0);
        text_at(4, 35, 7, sj("■"), 1);
        text_at(6, 35, 7, sj("開始可能国"), 1);
        for (int k = 0; k < KUNI_COUNT; ++k) {
            uint8_t hs[5];
            if (kuni_houses((uint8_t)k, hs, true) > 0) kuni_paint(k, 6, 6);
        }
        message_show(sj("どの大名から始めますか？（国をクリックして下さい）"), 7);
        g_hover_kuni = 255;
    }
    if (step_get() == 1) {
        input_poll();
        hover_update();
        // Only a plain left click selects a province.
        if (mouse_buttons != 1) return false;
        click_reset();
        uint8_t k = kuni_at(mouse_x, mouse_y);
        if (k >= KUNI_COUNT) return false;
        g_house_count = kuni_houses(k, g_houses, true);
        if (g_house_count == 0) return false;
        g_kuni = k;
        step_next();
    }
    if (step_get() == 2) {
        step_enter();
        int r = house_picker(g_houses, g_house_count);
        if (r >= 0) g_pick = r;
        if (!step_leave()) return false;
        // Cancel goes back to province clicking, and the picker's pixels have already been
        // restored.
        if (g_pick == 255 || g_pick >= g_house_count) {
            step_goto(1);
            return false;
        }
        uint8_t h = g_houses[g_pick];
        if (g_hover_kuni != 255) kuni_paint(g_hover_kuni, 6, 6);
        g_hover_kuni = 255;
        game.player_house = h;
        uint16_t head = daimyo[h].head;
        // The head's castle decides the province that gets lit, which is not necessarily the one
        // clicked.
        uint8_t k = (head < BUSYO_COUNT) ? siro_kuni(busyo[head].siro) : g_kuni;
        if (k >= KUNI_COUNT) k = g_kuni;
        kuni_paint(k, 2, 2);
        game.cur_kuni = k;
        g_gold = daimyo[h].gold;
        player_refresh(true);
        kuni_panel_values(1);
        house_panel_values(1);
        castle_panel_values(1);
        step_next();
    }
    if (step_get() == 3) {
        step_enter();
        int a = yes_no(sj("これでよろしいですか？"));
        if (a >= 0) g_answer = a;
        if (!step_leave()) return false;
        uint8_t h = game.player_house;
        // Any answer other than 1 counts as a refusal.
        if (g_answer != 1) {
            kuni_paint(game.cur_kuni, 6, 6);
            game.cur_kuni = 255;
            daimyo[h].gold = g_gold;
            kuni_panel_values(0);
            house_panel_values(0);
            castle_panel_values(0);
            message_show(sj("どの大名から始めますか？（国をクリックして下さい）"), 7);
            step_goto(1);
            return false;
        }
        new_game_confirm(h);
        uint8_t k = game.cur_kuni;
        // The whole screen takes the house's frames, and the pick's legend goes.
        panels_show_first_spring();
        bottom_bars_draw();
        map_legend_clear();
        // Every province is reset to 7,7 before the chosen one is lit, which clears the paint left
        // from the selection.
        for (int i = 0; i < KUNI_COUNT; ++i) kuni_paint(i, 7, 7);
        kuni_paint(k, 2, 2);
        new_game_start_message();
        wait_set(100);
        step_end();
        return true;
    }
    return false;
}
