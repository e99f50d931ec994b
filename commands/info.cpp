/*
 * Sorts and lists the player's generals, and runs the tab bar of the information command with its
 * three screens. The general list is sorted by replaying the last four distinct header keys oldest
 * first, each with a stable exchange sort, so the newest key decides and the older ones break its
 * ties. sort_state keeps those keys and their flip bits between visits. info_screen is a step
 * machine: the tab bar opens either the member list, the province pick with its charge and view,
 * or the house grid. In the house grid a charge leads to a national map drawn with player_house
 * swapped to the chosen house. Each sub-screen redraws the map and tabs when it closes.
 */
#include "commands/info.h"

#include "commands/command_menu.h"
#include "commands/command_screen.h"
#include "commands/cost_box.h"
#include "commands/map_command_screen.h"
#include "commands/pick_state.h"
#include "commands/pickers.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/list_view.h"
#include "screens/map.h"
#include "screens/panels.h"
#include "world/command_checks.h"
#include "world/command_costs.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/names.h"

#include <cstdio>
#include <cstring>

// History ends with key 2 and its flip is 0, so the first list is sorted by military, highest
// first.
SortState sort_state = {{0}, SORT_NONE, {SORT_NONE, SORT_NONE, SORT_NONE, 2}};

void sort_state_reset() {
    sort_state = SortState{{0}, SORT_NONE, {SORT_NONE, SORT_NONE, SORT_NONE, 2}};
}

namespace {

// The value a key sorts by, and whether its first order is ascending.
unsigned key_value(uint16_t g, int key) {
    const Busyo& b = busyo[g];
    switch (key) {
        case 1: return b.age;
        case 2: return b.military;
        case 3: return b.admin;
        case 4: return b.soldiers;
        case 5: return b.muskets;
        case 6: return b.stipend;
        case 7: return b.loyalty;
        case 8: return siro_kuni(b.siro);
        case 9: return b.siro;
        case 10: return b.ordered;
        case 11: return b.dest;
        default: return 0;
    }
}
// Age and destination start ascending, and every other key starts descending.
bool ascending_first(int key) { return key == 1 || key == 11; }

}  // namespace

void member_sort(uint16_t* g, int n, int key) {
    if (key < 1 || key > SORT_KEYS) return;
    // The first order is inverted by the key's flip bit. Key 1 with flip 0 is ascending, key 1
    // with flip 1 is descending, and key 2 with flip 0 is descending.
    bool up = ascending_first(key) != (sort_state.flip[key] != 0);
    // Adjacent pairs swapped only when strictly out of order: equal rows keep the order the
    // earlier keys gave them.
    for (int pass = 0; pass + 1 < n; ++pass)
        for (int i = 0; i + 1 < n; ++i) {
            unsigned a = key_value(g[i], key), b = key_value(g[i + 1], key);
            if (up ? a > b : a < b) {
                uint16_t t = g[i];
                g[i] = g[i + 1];
                g[i + 1] = t;
            }
        }
}

// Slots holding a value at or above BUSYO_COUNT are skipped as empty. A house out of range gives
// an empty list.
int member_order(uint8_t house, int key, uint16_t* g) {
    int n = 0;
    if (house < HOUSE_COUNT)
        for (int s = 0; s < MEMBER_USED; ++s) {
            uint16_t b = daimyo[house].members[s];
            if (b < BUSYO_COUNT) g[n++] = b;
        }
    if (key >= 1 && key <= SORT_KEYS) {
        // A second click on the same key flips it. Key 0 and SORT_NONE skip this whole block, so
        // reopening the list never changes the state.
        if (key == sort_state.last) sort_state.flip[key] ^= 1;
        sort_state.last = (uint8_t)key;
        // With history (none, none, none, 2), clicking key 4 gives (none, none, 2, 4). Clicking 4
        // again only flips it, and the history stays the same.
        if (sort_state.history[SORT_HISTORY - 1] != key) {
            for (int i = 0; i + 1 < SORT_HISTORY; ++i) sort_state.history[i] = sort_state.history[i + 1];
            sort_state.history[SORT_HISTORY - 1] = (uint8_t)key;
        }
    }
    // SORT_NONE entries are out of range, so member_sort returns at once for them. The newest key
    // is applied last, so it decides the final order.
    for (int i = 0; i < SORT_HISTORY; ++i) member_sort(g, n, sort_state.history[i]);
    return n;
}

void member_rows(const uint16_t* g, int n, ListItem* rows) {
    for (int i = 0; i < n; ++i) {
        const Busyo& b = busyo[g[i]];
        char name[NAME_SHOWN];
        busyo_full_name(g[i], name);
        uint8_t k = siro_kuni(b.siro);
        // The destination column keeps its dashes unless the general has order 1 and a valid
        // destination castle.
        char kname[NAME_SHOWN] = "", sname[NAME_SHOWN] = "", dname[NAME_SHOWN] = "------";
        if (k < KUNI_COUNT) name_field_copy('P', kuni[k].name, 6, kname);
        if (b.siro < SIRO_COUNT) name_field_copy('C', siro[b.siro].name, 6, sname);
        if (b.order == 1 && b.dest < SIRO_COUNT) name_field_copy('C', siro[b.dest].name, 6, dname);
        name_fit('C', sname, 6);
        name_fit('C', dname, 6);
        const char* mark = b.ordered ? sj("済") : "--";
        char loyalty[8];
        // Loyalty is printed only for rank 0 and is dashed for every other rank.
        if (b.rank == 0) std::snprintf(loyalty, sizeof loyalty, "%3u", (unsigned)b.loyalty);
        else std::snprintf(loyalty, sizeof loyalty, " --");
        char line[160];
        std::snprintf(line, sizeof line, "%4u %12s  %3u  %3u  %3u  %3u  %3u  %3u  %s %6s %6s %2s %6s",
                      (unsigned)(i + 1), name, (unsigned)b.age, (unsigned)b.military, (unsigned)b.admin,
                      (unsigned)b.soldiers, (unsigned)b.muskets, (unsigned)b.stipend, loyalty, kname, sname, mark,
                      dname);
        // The widest row is 76 bytes; a longer one (odd data) is cut at the row's width.
        line[sizeof rows[i].text - 1] = 0;
        // Copies the whole row width, including the terminator that was just written.
        std::memcpy(rows[i].text, line, sizeof rows[i].text);
        rows[i].colour = b.ordered ? 6 : 7;
    }
}

namespace {

// S_TABS is 1, so the first step after step_begin is the tab bar.
enum Step { S_TABS = 1, S_MEMBERS, S_KUNI_PICK, S_KUNI_COST, S_KUNI_VIEW, S_HOUSES, S_HOUSE_REFUSED, S_HOUSE_COST,
            S_HOUSE_MAP };
enum Tab { TAB_NONE = -1, TAB_MEMBERS = 0, TAB_KUNI, TAB_HOUSES };

// These are cells. tab_at and header_at turn them into pixels as 8 per column and 4 per row.
constexpr int LIST_COL = 2, LIST_ROW = 10, HEADER_ROW = 5, LIST_VISIBLE = 15;
constexpr int KUNI_BOX_COL = 23, HOUSE_BOX_COL = 59;
// The yes and no icons of the charge: below the province box, left of the house box (the
// house grid fills the rows below it).
constexpr int KUNI_OK_COL = 24, KUNI_OK_ROW = 16, HOUSE_OK_COL = 49, HOUSE_OK_ROW = 4;

const char* const kTabNames[3] = {N_("武将情報"), N_(" 国情報 "), N_("勢力情報")};
// Each tab box is 10 columns wide. tab_at takes x from 8·col − 1 to 8·col + 78, so the tab at 49
// covers x from 391 to 470.
const int kTabCol[3] = {35, 49, 63};

// Header cells (column, width) of keys 1..11 in the list header.
const int kHeaderCol[SORT_KEYS + 1] = {0, 18, 23, 28, 34, 38, 43, 48, 55, 62, 67, 70};
const int kHeaderLen[SORT_KEYS + 1] = {0, 4, 4, 4, 2, 4, 4, 4, 2, 2, 2, 6};
const char* const kHeader = N_("連番    武将名    年齢 軍事 内政  兵  鉄砲 俸禄 忠誠   国     城   令 作戦先");

const ListSpan kListSpans[1] = {{1, 79}};

// Taken when the screen begins. Every map redraw and command refresh uses it, not the current
// value.
int g_phase;
int g_tab_hover = TAB_NONE;
int g_result;
uint8_t g_kuni;
int g_house_hover = -1;
uint8_t g_house;
// The real player house, held while S_HOUSE_MAP swaps in the house being viewed.
uint8_t g_saved_player;
// 0 means no header cell is lit, since keys start at 1.
int g_header_hover;
// Chooses where a refusal returns to: the house grid when true, the tab bar when false.
bool g_refused_in_grid;

uint16_t g_members[MEMBER_USED];
ListItem g_member_rows[MEMBER_USED];
int g_member_count, g_member_top, g_member_cursor;
ListView g_member_view;

int style() { return game.frame_style; }

void tab_draw(int t, bool lit) {
    fill_cells(kTabCol[t] + 1, 94, kTabCol[t] + 10, 97, 0);
    // Clears the tab face and then writes its name, in colour 2 when lit and 7 otherwise.
    text_at(kTabCol[t] + 1, 93, lit ? 2 : 7, sj(kTabNames[t]), 1);
}

void tabs_draw() {
    panel_cells(0, 90, 80, 100, style());
    box_cells(1, 91, 19, 99, 0);
    icon_cache_clear();
    icon_button(20, 91, 0, CMD_INFO);
    for (int t = 0; t < 3; ++t) {
        box_cells(kTabCol[t], 92, kTabCol[t] + 10, 98, 0);
        tab_draw(t, false);
    }
    icon_button(68, 77, 0, 86);
    icon_button(73, 77, 0, 87);
    // Hover is reset because every tab was just drawn unlit, so the next poll lights the tab under
    // the mouse again.
    g_tab_hover = TAB_NONE;
    screen_changed_set();
}

int tab_at(int x, int y) {
    if (y < 371 || y > 386) return TAB_NONE;
    for (int t = 0; t < 3; ++t)
        if (x >= 8 * kTabCol[t] - 1 && x <= 8 * kTabCol[t] + 78) return t;
    return TAB_NONE;
}

// The national map of the phase with the tab bar: after a tab's screen covered it.
void map_with_tabs() {
    map_screen_draw();
    panels_refresh(g_phase);
    map_legend_clear();
    tabs_draw();
}

void header_draw(int key, bool lit) {
    char cell[8];
    std::snprintf(cell, sizeof cell, "%s", sj(kHeader) + kHeaderCol[key]);
    // The cell buffer holds at most 7 bytes, and every width in kHeaderLen is 6 or less.
    cell[kHeaderLen[key]] = 0;
    text_at(LIST_COL + kHeaderCol[key], HEADER_ROW, lit ? 2 : 6, cell, 1);
}

int header_at(int x, int y) {
    // The header band is 16 pixels tall, starting at y = 20.
    if (y < 4 * HEADER_ROW || y >= 4 * HEADER_ROW + 16) return 0;
    for (int k = 1; k <= SORT_KEYS; ++k) {
        int x0 = 8 * (LIST_COL + kHeaderCol[k]);
        if (x >= x0 && x < x0 + 8 * kHeaderLen[k]) return k;
    }
    return 0;
}

// Header hook of the member list view. A change of hover moves the highlight, and a click re-sorts
// and rebuilds the rows with that key.
int members_header(int x, int y, bool click) {
    int k = header_at(x, y);
    if (k != g_header_hover) {
        if (g_header_hover) header_draw(g_header_hover, false);
        if (k) header_draw(k, true);
        g_header_hover = k;
    }
    if (k && click) {
        click_sound();
        g_member_count = member_order(game.player_house, k, g_members);
        member_rows(g_members, g_member_count, g_member_rows);
    }
    return k;
}

void members_open() {
    clear_screen();
    icon_cache_clear();
    frame_cells(1, HEADER_ROW - 1, 79, LIST_ROW + 5 * LIST_VISIBLE + 1, 0);
    text_at(LIST_COL, HEADER_ROW, 6, sj(kHeader), 1);
    line_px(8, 4 * LIST_ROW - 3, 631, 4 * LIST_ROW - 3, 7);
    g_header_hover = 0;
    // Key 0 replays the kept sort without changing it, so the list reopens in the order it was
    // last left.
    g_member_count = member_order(game.player_house, 0, g_members);
    member_rows(g_members, g_member_count, g_member_rows);
    g_member_top = g_member_cursor = 0;
    g_member_view = ListView{LIST_COL, LIST_ROW, &g_member_top, LIST_VISIBLE, g_member_count, &g_member_cursor,
                             kListSpans, 1, 2, g_member_rows, 66, 90, 16, 1, -1, 0, 0, 0};
    g_member_view.header = members_header;
    screen_changed_set();
}

// The chosen general's province becomes current, with his row under its list cursor.
void members_choose() {
    uint16_t g = g_members[g_member_cursor];
    uint8_t k = g < BUSYO_COUNT ? siro_kuni(busyo[g].siro) : NO_KUNI;
    // A general whose castle has no valid province changes nothing, but the caller still ends the
    // screen.
    if (k >= KUNI_COUNT) return;
    game.cur_kuni = k;
    last_chosen[k] = g;
    command_bits_refresh(g_phase);
}

// command_check answers nonzero for a refusal, so a house is usable when it answers 0.
bool house_usable(int h) { return !command_check(CMD_INFO, NO_BUSYO, 0, (uint8_t)h, NO_BUSYO); }

int house_at(int x, int y) {
    if (x < 0 || x > 639 || y < 68 || y > 68 + 24 * 12 - 1) return -1;
    // The grid is 5 columns of 128 pixels and 12 rows of 24 pixels below y = 68. For example,
    // (300, 100) gives 2 + 5·1 = 7. Callers must still check the result against HOUSE_COUNT.
    return x / 128 + 5 * ((y - 68) / 24);
}

void house_cell(int h, bool lit) {
    // House 7 sits at column 33, row 24. The colour is the house's level colour, plus 8 for the
    // player's own house.
    int col = 16 * (h % 5) + 1, row = 6 * (h / 5) + 18;
    fill_cells(col, row, col + 14, row + 4, lit ? 2 : 0);
    char fam[NAME_SHOWN], buf[128];
    busyo_family_name(daimyo[h].head, fam);
    std::snprintf(buf, sizeof buf, sj("  %6s 家   "), fam);
    text_at(col, row, level_colour(daimyo[h].level) + (h == game.player_house ? 8 : 0), buf, 1);
}

void houses_open() {
    fill_cells(0, 0, 80, 90, 0);
    houses_overview();
    cost_box_frame(HOUSE_BOX_COL, 0, HOUSE_OK_COL, HOUSE_OK_ROW, 0, 0);
    g_house_hover = -1;
    screen_changed_set();
}

void kuni_open() {
    house_panel_frame();
    house_panel_values(1);
    cost_box_frame(KUNI_BOX_COL, 0, KUNI_OK_COL, KUNI_OK_ROW, 0, 0);
}

}  // namespace

bool info_screen() {
    // Each finished path calls step_end and then returns true; this only covers the call after
    // that.
    if (step_end_pending()) return false;
    if (step_begin()) {
        g_phase = game.phase;
        map_legend_clear();
        tabs_draw();
    }
    switch (step_get()) {
        case S_TABS: {
            input_poll();
            int t = tab_at(mouse_x, mouse_y);
            if (t != g_tab_hover) {
                if (g_tab_hover != TAB_NONE) tab_draw(g_tab_hover, false);
                if (t != TAB_NONE) tab_draw(t, true);
                g_tab_hover = t;
            }
            // A right click on the tab bar leaves the information screen.
            if (mouse_buttons & 2) {
                click_reset();
                mouse_buttons = 0;
                click_sound();
                step_end();
                return true;
            }
            // Only a plain left click, with the button state exactly 1, opens a tab.
            if (mouse_buttons != 1 || t == TAB_NONE) return false;
            click_reset();
            mouse_buttons = 0;
            if (t == TAB_MEMBERS) {
                members_open();
                step_goto(S_MEMBERS);
            } else if (t == TAB_KUNI) {
                kuni_open();
                step_goto(S_KUNI_PICK);
            } else {
                click_sound();
                houses_open();
                // Nobody to look at (or no means to): the reasons, then the tab closes.
                g_refused_in_grid = false;
                // The check with NO_HOUSE asks whether any house can be looked at at all. When
                // none can, the reasons are shown and the flow returns to the tabs.
                step_goto(command_check(CMD_INFO, NO_BUSYO, 0, NO_HOUSE, NO_BUSYO) ? S_HOUSE_REFUSED : S_HOUSES);
            }
            return false;
        }
        case S_MEMBERS: {
            step_enter();
            int r = list_view(g_member_view);
            if (r != LIST_RUNNING) g_result = r;
            if (!step_leave()) return false;
            if (g_result == LIST_CHOSEN) {
                members_choose();
                step_end();
                return true;
            }
            map_with_tabs();
            step_goto(S_TABS);
            return false;
        }
        case S_KUNI_PICK: {
            step_enter();
            uint8_t r = map_command_screen(g_phase, MAP_VIEW_PICK, CMD_INFO);
            // g_kuni keeps the final answer across the frames until step_leave reports done.
            if (r != MAP_RUNNING) g_kuni = r;
            if (!step_leave()) return false;
            // Any answer outside the provinces, such as a cancel, returns to the tabs.
            if (g_kuni >= KUNI_COUNT) {
                map_with_tabs();
                step_goto(S_TABS);
                return false;
            }
            // The current province is swapped only long enough for the panel to show the picked
            // one, so the player's current province stays the same.
            uint8_t old = game.cur_kuni;
            game.cur_kuni = g_kuni;
            kuni_paint(g_kuni, 2, 2);
            kuni_panel_values(1);
            game.cur_kuni = old;
            // Provinces with nonzero control are the ones the pick map marks as free and are shown
            // at once. Every other province goes through the charge.
            step_goto(kuni[g_kuni].control != 0 ? S_KUNI_VIEW : S_KUNI_COST);
            return false;
        }
        case S_KUNI_COST: {
            uint8_t h = game.player_house;
            step_enter();
            // The charge is 1 CP plus info_cost for the house's level, with no list and the yes/no
            // icons.
            int r = cost_confirm(KUNI_BOX_COL, 0, 1, info_cost(daimyo[h].level), KUNI_OK_COL, KUNI_OK_ROW, false,
                                 CMD_INFO);
            if (r != COST_RUNNING) g_result = r;
            if (!step_leave()) return false;
            if (g_result != COST_OK) {
                map_with_tabs();
                kuni_open();
                step_goto(S_KUNI_PICK);
                return false;
            }
            // The charge is taken here, and only after OK. A cancel repaints and goes back to the
            // pick.
            daimyo[h].gold = (uint16_t)(daimyo[h].gold - info_cost(daimyo[h].level));
            daimyo[h].cp = (uint8_t)(daimyo[h].cp - 1);
            step_goto(S_KUNI_VIEW);
            return false;
        }
        case S_KUNI_VIEW: {
            // Paints the province once when the view is entered. Later frames see sub 1 and skip
            // the repaint.
            if (sub_get() == 0) {
                kuni_paint(g_kuni, 7, 7);
                sub_set(1);
            }
            step_enter();
            province_view(g_kuni);
            if (!step_leave()) return false;
            map_with_tabs();
            kuni_open();
            step_goto(S_KUNI_PICK);
            return false;
        }
        case S_HOUSE_REFUSED: {
            step_enter();
            refusals_show(16);
            if (!step_leave()) return false;
            // When the refusal came from a click in the grid, the grid stays open. When the whole
            // tab was refused, the flow goes back to the tab bar.
            if (g_refused_in_grid) {
                step_goto(S_HOUSES);
                return false;
            }
            map_with_tabs();
            step_goto(S_TABS);
            return false;
        }
        case S_HOUSES: {
            input_poll();
            int h = house_at(mouse_x, mouse_y);
            // Unusable houses are never lit, so only houses that can be charged for react to the
            // mouse.
            if (h >= 0 && !house_usable(h)) h = -1;
            if (h != g_house_hover) {
                if (g_house_hover >= 0) house_cell(g_house_hover, false);
                if (h >= 0) house_cell(h, true);
                g_house_hover = h;
            }
            // A right click in the grid returns to the tab bar without charging anything.
            if (mouse_buttons & 2) {
                click_reset();
                mouse_buttons = 0;
                map_with_tabs();
                step_goto(S_TABS);
                return false;
            }
            if (mouse_buttons != 1) return false;
            click_reset();
            mouse_buttons = 0;
            int c = house_at(mouse_x, mouse_y);
            // Clicks outside the grid, or on cells beyond the last house, are ignored.
            if (c < 0 || c >= HOUSE_COUNT) return false;
            g_house = (uint8_t)c;
            // The same check as the hover, but for this house, so a refused click shows its
            // reasons.
            if (command_check(CMD_INFO, NO_BUSYO, 0, g_house, NO_BUSYO)) {
                g_refused_in_grid = true;   // the refusals, then back to the grid
                step_goto(S_HOUSE_REFUSED);
                return false;
            }
            step_goto(S_HOUSE_COST);
            return false;
        }
        case S_HOUSE_COST: {
            uint8_t h = game.player_house;
            step_enter();
            int r = cost_confirm(HOUSE_BOX_COL, 0, 1, info_cost(daimyo[h].level), HOUSE_OK_COL, HOUSE_OK_ROW, false,
                                 CMD_INFO);
            if (r != COST_RUNNING) g_result = r;
            if (!step_leave()) return false;
            if (g_result != COST_OK) {
                tabs_draw();
                houses_open();
                step_goto(S_HOUSES);
                return false;
            }
            daimyo[h].gold = (uint16_t)(daimyo[h].gold - info_cost(daimyo[h].level));
            daimyo[h].cp = (uint8_t)(daimyo[h].cp - 1);
            step_goto(S_HOUSE_MAP);
            return false;
        }
        case S_HOUSE_MAP: {
            if (sub_get() == 0) {
                map_screen_draw();
                panels_refresh(g_phase);
                map_legend_clear();
                tabs_draw();
                house_info_panel(g_house);
                g_saved_player = game.player_house;
                sub_set(1);
            }
            // The map as the other house sees it: its provinces, its panels.
            game.player_house = g_house;
            step_enter();
            map_command_screen(g_phase, MAP_VIEW_ONLY, CMD_INFO);
            bool done = step_leave();
            game.player_house = g_saved_player;
            if (!done) return false;
            map_with_tabs();
            houses_open();
            // Refreshed after the restore so the command bits again belong to the player's house.
            command_bits_refresh(g_phase);
            step_goto(S_HOUSES);
            return false;
        }
        default:
            return false;
    }
}
