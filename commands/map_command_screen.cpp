/*
 * Runs the national map as a step machine in several modes. MAP_COMMAND picks the current province
 * and bar commands and opens settings. MAP_VIEW_ONLY only shows the map. The pick modes answer a
 * province for viewing, starting, alliances or moving. Each frame polls the mouse, lights the
 * province or icon under it, and sends a left click to click_command in command mode or to
 * click_other otherwise. Refusals, the province view, settings and the house picker are sub-steps
 * that return to S_MAP. The map answers MAP_RUNNING until a province number, MAP_CANCELLED or
 * MAP_LEFT_GAME is returned through finish, which puts the marked colours back. kuni_selectable,
 * kuni_offer and map_chosen_house are shared with the callers.
 */
#include "commands/map_command_screen.h"

#include "campaign/new_game.h"
#include "commands/command_menu.h"
#include "commands/command_screen.h"
#include "commands/pick_state.h"
#include "commands/settings.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "screens/panels.h"
#include "world/alliance_candidates.h"
#include "world/command_checks.h"
#include "world/records.h"

// Rebuilt by setup in command and view-only modes: true where the player has forces of his own.
bool kuni_selectable[KUNI_COUNT];
// Read only in destination mode; nothing in this file writes it.
bool kuni_offer[KUNI_COUNT];
// Reset to 255 at each start. Ally mode sets it to the house chosen for the returned province, or
// leaves 255 when the house picker gave none.
uint8_t map_chosen_house = 255;

namespace {

enum Step { S_MAP = 1, S_CLICK, S_REFUSED_MENU, S_REFUSED_VIEW, S_REFUSED_ALLY, S_VIEW, S_HOUSE, S_SETTINGS };
// The values start at 100, so they can never equal a menu index from 0 to MENU_MAX − 1.
enum Item { ITEM_NONE = -1, ITEM_ENV = 100, ITEM_OWN = 101, ITEM_ALLIES = 102 };
bool menu_item(int item) { return item >= 0 && item < MENU_MAX; }

int g_phase, g_mode;
uint8_t g_arg;
uint8_t g_hover_kuni = 255;
int g_hover_item = ITEM_NONE;
uint8_t g_click_kuni;
// The valid houses among the clicked province's alliance candidates, in candidate order.
uint8_t g_houses[ALLIANCE_CANDIDATES];
int g_house_count, g_house_pick;
int g_settings_result;

bool own_kuni(int k) { return kuni[k].ruler == game.player_house; }
bool ally_kuni(int k) {
    uint8_t h = game.player_house, r = kuni[k].ruler;
    // A player or ruler out of range never counts as allied.
    if (h >= HOUSE_COUNT || r >= HOUSE_COUNT) return false;
    for (uint8_t a : daimyo[h].allies)
        if (a == r) return true;
    return false;
}

// Provinces that this mode paints in the selectable colours.
bool marked(int k) {
    switch (g_mode) {
        case MAP_COMMAND: case MAP_VIEW_ONLY: return kuni_selectable[k];
        case MAP_VIEW_PICK: return kuni[k].control != 0;
        case MAP_ALLY_PICK: return alliance_cand_count[k] > 0;
        case MAP_DEST_PICK: return kuni_offer[k];
        default: return false;
    }
}

bool choosable(int k) {
    switch (g_mode) {
        case MAP_COMMAND: return kuni_selectable[k];
        // In view-pick mode every province lights and can be clicked. The check for free ones
        // happens in click_other.
        case MAP_VIEW_PICK: return true;
        case MAP_ALLY_PICK: case MAP_DEST_PICK: return marked(k);
        default: return false;
    }
}

void paint_base(int k) {
    if (k >= KUNI_COUNT) return;
    // Colour 2 marks the current province in command mode, 6 a marked province, and 7 any other.
    if (g_mode == MAP_COMMAND && k == game.cur_kuni) kuni_paint(k, 2, 2);
    else if (marked(k)) kuni_paint(k, 6, 6);
    else kuni_paint(k, 7, 7);
}

void legend(const char* name) {
    fill_cells(4, 34, 21, 47, 0);
    text_at(4, 35, 6, sj("■"), 1);
    text_at(6, 35, 7, name, 1);
    if (g_mode == MAP_COMMAND || g_mode == MAP_VIEW_ONLY) text_at(4, 41, 7, "Orvanex", 1);
}

const char* legend_name() {
    switch (g_mode) {
        case MAP_VIEW_PICK: return sj("無料国");
        case MAP_START: return sj("開始可能国");
        case MAP_ALLY_PICK: return sj("指定可能国");
        case MAP_DEST_PICK: return sj("移動可能国");
        default: return sj("武将存在");
    }
}

void selectable_rebuild() {
    for (int k = 0; k < KUNI_COUNT; ++k) {
        int own, soldiers, enemies;
        kuni_forces((uint8_t)k, &own, &soldiers, &enemies);
        kuni_selectable[k] = own > 0;
    }
}

void setup() {
    for (int k = 0; k < KUNI_COUNT; ++k) kuni_paint(k, 7, 7);
    g_hover_kuni = 255;
    g_hover_item = ITEM_NONE;
    if (g_mode == MAP_COMMAND || g_mode == MAP_VIEW_ONLY) selectable_rebuild();
    legend(legend_name());
    if (g_mode == MAP_COMMAND) {
        uint8_t k = game.cur_kuni;
        if (k >= KUNI_COUNT || !kuni_selectable[k]) {
            // When the current province is not selectable, the last selectable one becomes
            // current. With 3 and 9 selectable, 9 is chosen. When none is selectable, the current
            // province is left as it was.
            for (int i = 0; i < KUNI_COUNT; ++i)
                if (kuni_selectable[i]) game.cur_kuni = (uint8_t)i;
            command_bits_refresh(g_phase);
            kuni_panel_values(1);
            castle_panel_values(1);
        }
        command_bar_draw(g_phase, true);
        command_bar_draw(g_phase, false);
    }
    // Every province was just painted 7, so only the marked ones and the current one need painting
    // again.
    for (int k = 0; k < KUNI_COUNT; ++k)
        if (marked(k) || (g_mode == MAP_COMMAND && k == game.cur_kuni)) paint_base(k);
    if (g_mode == MAP_DEST_PICK) msg_window(14, sj("移動先の国を選んでください。"));
}

// Used by finish, so the next screen starts from a map without highlights.
void colours_restore() {
    for (int k = 0; k < KUNI_COUNT; ++k)
        if (marked(k) || k == g_hover_kuni) kuni_paint(k, 7, 7);
    g_hover_kuni = 255;
}

int bar_item_at(int x, int y) {
    int m = menu_of_phase(g_phase);
    // Band y from 364 to 395. The icon at x 8 to 39 is settings. In command mode, x 600 to 631 is
    // the last menu item, and the others sit at 224 + 40·i and are 32 pixels wide. For x = 310, 86
    // mod 40 = 6 < 32, which gives item 2; the 8-pixel gaps return none.
    if (y >= 364 && y <= 395) {
        if (x >= 8 && x <= 39) return ITEM_ENV;
        if (m >= 0 && g_mode == MAP_COMMAND) {
            if (x >= 600 && x <= 631) return menu_length[m] - 1;
            if (x >= 224 && (x - 224) % 40 < 32) {
                int i = (x - 224) / 40;
                if (i < menu_length[m] - 1) return i;
            }
        }
        return ITEM_NONE;
    }
    // Second band: the icons for own provinces and allied provinces.
    if (y >= 308 && y <= 339) {
        if (x >= 544 && x <= 575) return ITEM_OWN;
        if (x >= 584 && x <= 615) return ITEM_ALLIES;
    }
    return ITEM_NONE;
}

void legend_light(int item, bool on) {
    for (int k = 0; k < KUNI_COUNT; ++k) {
        bool hit = item == ITEM_OWN ? own_kuni(k) : ally_kuni(k);
        if (!hit) continue;
        // Lit provinces take colour 4. Unlighting goes back to each one's base colour, so a marked
        // province turns 6 again.
        if (on) kuni_paint(k, 4, 4);
        else paint_base(k);
    }
    legend(on ? (item == ITEM_OWN ? sj("領国") : sj("同盟国")) : legend_name());
}

void hover_item(int item) {
    if (item == g_hover_item) return;
    int old = g_hover_item;
    g_hover_item = item;
    if (old == ITEM_OWN || old == ITEM_ALLIES) legend_light(old, false);
    if (item == ITEM_OWN || item == ITEM_ALLIES) legend_light(item, true);
    int m = menu_of_phase(g_phase);
    if (g_mode != MAP_COMMAND || m < 0) return;
    // Hovering a menu item moves that menu's cursor, so the bar names the item the mouse is over.
    if (menu_item(item)) {
        menu_cursor[m] = (uint8_t)item;
        command_bar_draw(g_phase, false);
    } else if (item == ITEM_ENV) {
        command_bar_name(sj("  環境設定"));
    } else if (old == ITEM_ENV) {
        command_bar_draw(g_phase, false);
    }
}

void hover_kuni(uint8_t k) {
    // Provinces that cannot be chosen count as none, so they never light.
    if (k >= KUNI_COUNT || !choosable(k)) k = 255;
    if (k == g_hover_kuni) return;
    uint8_t old = g_hover_kuni;
    g_hover_kuni = k;
    if (old != 255) paint_base(old);
    if (k != 255) kuni_paint(k, 2, 7);
}

// The national map as this screen shows it, after a screen that covered all of it.
void map_redraw() {
    map_screen_draw();
    panels_refresh(g_phase);
    setup();
}

uint8_t finish(uint8_t result) {
    colours_restore();
    step_end();
    return result;
}

void refusal_step(int window) {
    step_enter();
    refusals_show(window);
}

// Mode 0, a click that landed on the map or the bar.
uint8_t click_command() {
    int item = bar_item_at(mouse_x, mouse_y);
    if (item == ITEM_ENV) {
        click_sound();
        step_goto(S_SETTINGS);
        return MAP_RUNNING;
    }
    // These two icons only light on hover. A click on them does nothing.
    if (item == ITEM_OWN || item == ITEM_ALLIES) return MAP_RUNNING;
    if (menu_item(item)) {
        click_sound();
        uint8_t cmd = menu_command(g_phase);
        // When the command is refused, the message window is cleared and the refusal reasons
        // follow, then the map comes back.
        if (command_check(cmd, NO_BUSYO, NO_SIRO, 255, NO_BUSYO, picked_so_far(NO_BUSYO))) {
            msg_window(cmd, " ");
            step_goto(S_REFUSED_MENU);
            return MAP_RUNNING;
        }
        // An allowed menu command answers the current province.
        return finish(game.cur_kuni);
    }
    uint8_t k = kuni_at(mouse_x, mouse_y);
    if (k >= KUNI_COUNT) return MAP_RUNNING;
    // Clicking the current province opens its view instead of choosing it.
    if (k == game.cur_kuni) {
        step_goto(S_VIEW);
        return MAP_RUNNING;
    }
    if (!kuni_selectable[k]) return MAP_RUNNING;
    uint8_t old = game.cur_kuni;
    game.cur_kuni = k;
    // The old province was selectable, so it returns to the marked colour 6.
    if (old < KUNI_COUNT) kuni_paint(old, 6, 6);
    kuni_paint(k, 2, 2);
    g_hover_kuni = 255;
    kuni_panel_values(1);
    castle_panel_values(1);
    command_bits_refresh(g_phase);
    command_bar_draw(g_phase, false);
    return MAP_RUNNING;
}

uint8_t click_other() {
    uint8_t d = kuni_at(mouse_x, mouse_y);
    if (d >= KUNI_COUNT) return MAP_RUNNING;
    // The command is the low six bits of the argument.
    uint8_t cmd = g_arg & 63;
    switch (g_mode) {
        case MAP_VIEW_PICK:
            if (command_check(cmd, NO_BUSYO, NO_SIRO, d, NO_BUSYO, picked_so_far(NO_BUSYO))) {
                step_goto(S_REFUSED_VIEW);
                return MAP_RUNNING;
            }
            return finish(d);
        case MAP_START: case MAP_DEST_PICK:
            return marked(d) ? finish(d) : MAP_RUNNING;
        case MAP_ALLY_PICK:
            if (command_check(cmd, pick_chosen(), NO_SIRO, d, NO_BUSYO, picked_so_far(pick_chosen()))) {
                step_goto(S_REFUSED_ALLY);
                return MAP_RUNNING;
            }
            g_click_kuni = d;
            g_house_count = 0;
            // Bounded both by the array size and by the province's candidate count.
            for (int i = 0; i < ALLIANCE_CANDIDATES && i < alliance_cand_count[d]; ++i)
                if (alliance_cand[d][i] < HOUSE_COUNT) g_houses[g_house_count++] = alliance_cand[d][i];
            // A province with no valid house is ignored. With one house it is chosen directly, and
            // with more the house picker opens.
            if (g_house_count == 0) return MAP_RUNNING;
            if (g_house_count == 1) {
                map_chosen_house = g_houses[0];
                return finish(d);
            }
            g_house_pick = -1;
            step_goto(S_HOUSE);
            return MAP_RUNNING;
        default:
            return MAP_RUNNING;
    }
}

}  // namespace

uint8_t map_command_screen(int phase, int mode, uint8_t arg) {
    if (step_end_pending()) return MAP_RUNNING;
    if (step_begin()) {
        g_phase = phase;
        g_mode = mode;
        g_arg = arg;
        map_chosen_house = 255;
        setup();
    }
    switch (step_get()) {
        case S_MAP: {
            input_poll();
            hover_kuni(kuni_at(mouse_x, mouse_y));
            hover_item(bar_item_at(mouse_x, mouse_y));
            if (mouse_buttons & 2) {
                click_reset();
                mouse_buttons = 0;
                // Command and start modes cannot be cancelled from the map, so a right click there
                // is ignored.
                if (g_mode == MAP_COMMAND || g_mode == MAP_START) return MAP_RUNNING;
                return finish(MAP_CANCELLED);
            }
            if (mouse_buttons != 1) return MAP_RUNNING;
            click_reset();
            mouse_buttons = 0;
            return g_mode == MAP_COMMAND ? click_command() : click_other();
        }
        case S_REFUSED_MENU: case S_REFUSED_VIEW: case S_REFUSED_ALLY:
            refusal_step(14);
            if (!step_leave()) return MAP_RUNNING;
            if (g_mode == MAP_COMMAND) {
                command_bar_draw(g_phase, true);
                command_bar_draw(g_phase, false);
            }
            step_goto(S_MAP);
            return MAP_RUNNING;
        case S_VIEW:
            step_enter();
            province_view(game.cur_kuni);
            if (!step_leave()) return MAP_RUNNING;
            // The province view covered the whole map, so it is drawn again in this mode's
            // colours.
            map_screen_draw();
            panels_refresh(g_phase);
            setup();
            step_goto(S_MAP);
            return MAP_RUNNING;
        case S_SETTINGS: {
            step_enter();
            int r = settings_screen(g_phase, map_redraw);
            if (r != SETTINGS_RUNNING) g_settings_result = r;
            if (!step_leave()) return MAP_RUNNING;
            // Leaving the game from settings stops the music and ends the map with MAP_LEFT_GAME.
            if (g_settings_result == SETTINGS_LEFT_GAME) {
                music_stop();
                return finish(MAP_LEFT_GAME);
            }
            command_bar_draw(g_phase, false);
            g_hover_item = ITEM_NONE;
            step_goto(S_MAP);
            return MAP_RUNNING;
        }
        case S_HOUSE: {
            step_enter();
            int r = house_picker(g_houses, g_house_count);
            if (r >= 0) g_house_pick = r;
            if (!step_leave()) return MAP_RUNNING;
            // When the picker gave no house, the clicked province is still returned with
            // map_chosen_house at 255.
            map_chosen_house = (g_house_pick >= 0 && g_house_pick < g_house_count) ? g_houses[g_house_pick] : 255;
            return finish(g_click_kuni);
        }
        default:
            return MAP_RUNNING;
    }
}
