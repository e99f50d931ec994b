/*
 * Draws the map screen's date, house, province and castle panels, plus the smaller panels, gauges
 * and list rows that command and information screens share. Each panel has a frame function that
 * draws its bordered cells and a values function that first rewrites its label template and then,
 * only when the flag is non-zero and the index is valid, fills in numbers from the game, daimyo,
 * kuni, siro and busyo tables. panels_refresh rewrites values over frames already on screen.
 * panels_refresh_all and map_screen_draw clear the area and draw the frames first. The row
 * builders format one general per fixed-width text line for list views.
 */
#include "screens/panels.h"

#include "platform/display.h"
#include "platform/sprites.h"
#include "platform/widgets.h"
#include "runtime/language.h"
#include "runtime/sjis.h"
#include "screens/map.h"
#include "world/bookkeeping.h"
#include "world/names.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>
#include <cstring>

namespace {

// First sprite of the castle icons; castle_panel_values_of adds four per group row plus a size
// index of 0 to 3.
constexpr int DEF_CASTLE = 65;

// The one frame style every panel here is drawn in.
int style() { return game.frame_style; }

bool house_ok(uint8_t h) { return h < HOUSE_COUNT; }

// Lets callers pass a ruler or garrison house that names no house without indexing daimyo.
uint16_t head_of(uint8_t h) { return house_ok(h) ? daimyo[h].head : NO_BUSYO; }

void value(int col, int row, int colour, const char* text) { text_at(col, row, colour, text, 1); }

// Blanks five cell rows across col0..col1 before writing, so a longer old value never shows
// through a shorter template.
void label_row(int col0, int col1, int row, int colour, const char* label) {
    fill_cells(col0, row, col1, row + 4, 0);
    text_at(col0, row, colour, label, 1);
}

}  // namespace

// Levels 0 and 1 give 6, level 2 gives 5, levels 3 and 4 give 7, and anything outside 0..4 also
// falls back to 7.
int level_colour(int level) {
    static const int colours[5] = {6, 6, 5, 7, 7};
    return (level >= 0 && level < 5) ? colours[level] : 7;
}

// An out-of-range general yields an empty string instead of reading past the busyo table.
void busyo_full_name(uint16_t g, char* out) {
    if (g >= BUSYO_COUNT) {
        out[0] = 0;
        return;
    }
    name_field_copy('N', busyo[g].name, 12, out);
}

void busyo_family_name(uint16_t g, char* out) {
    if (g >= BUSYO_COUNT) {
        out[0] = 0;
        return;
    }
    name_field_copy('F', busyo[g].name, 6, out);
}

// ---- Date panel -------------------------------------------------------------------------

void date_panel_frame() { panel_cells(45, 0, 80, 11, style()); }

// Redraws only the two boxes that change: the old phase unlit (style 0) and the new one lit (style
// 2). For example, old 1 and new 3 touch only columns 60..64 and 70..74.
void date_panel_phase(int old_phase, int new_phase) {
    for (int i = 0; i < 5; ++i) {
        if (i != old_phase && i != new_phase) continue;
        box_cells(55 + 5 * i, 1, 59 + 5 * i, 10, i == new_phase ? 2 : 0);
        text_at(56 + 5 * i, 1, 5, phase_name_shown(i), 800);
    }
}

// Clears the year and season cells, then draws all five phase boxes with `phase` lit. This costs
// more than date_panel_phase but needs no previous state.
void date_panel_values(int phase) {
    char buf[32];
    fill_cells(46, 1, 54, 10, 0);
    std::snprintf(buf, sizeof buf, "%4u%s", (unsigned)game.year, sj("年"));
    value(47, 1, 5, buf);
    if (game.season < 4) {
        // A season's longer name ends short of the phase boxes.
        const char* season = season_name_shown(game.season);
        // Outside Japanese the season is right-aligned to end at column 54. A 6-character name
        // starts at 48, and anything longer than 8 characters is clamped to column 46.
        int col = language_current() == LANG_JA ? 49 : 54 - (int)std::strlen(season);
        value(col < 46 ? 46 : col, 6, 5, season);
    }
    for (int i = 0; i < 5; ++i) {
        box_cells(55 + 5 * i, 1, 59 + 5 * i, 10, i == phase ? 2 : 0);
        text_at(56 + 5 * i, 1, 5, phase_name_shown(i), 800);
    }
}

// ---- House panel ------------------------------------------------------------------------

void house_panel_frame() { panel_cells(45, 12, 80, 28, style()); }

// Templates are always drawn, so a flag of 0 or a player house outside the table leaves an empty
// panel with its labels.
void house_panel_values(int flag) {
    label_row(46, 79, 13, 5, sj("                  万石   威信   "));
    label_row(46, 79, 18, 5, sj("           CP      残高        "));
    label_row(46, 79, 23, 5, sj("総国      総兵        総武将   "));
    uint8_t h = game.player_house;
    if (!flag || !house_ok(h)) return;
    const Daimyo& d = daimyo[h];
    char buf[128], name[NAME_SHOWN];
    busyo_full_name(d.head, name);
    value(47, 13, 5, name);
    // Stored koku is shown divided by ten under the 万石 label, so 1234 displays as 123.
    std::snprintf(buf, sizeof buf, "%4u", (unsigned)(d.koku / 10));
    value(60, 13, 5, buf);
    std::snprintf(buf, sizeof buf, "%2u", (unsigned)d.prestige);
    value(76, 13, 5, buf);
    std::snprintf(buf, sizeof buf, "%-8s", level_name_shown(d.level));
    value(47, 18, 5, buf);
    std::snprintf(buf, sizeof buf, "%2u", (unsigned)d.cp);
    value(61, 18, 5, buf);
    std::snprintf(buf, sizeof buf, "%5u", (unsigned)d.gold);
    value(73, 18, 5, buf);
    std::snprintf(buf, sizeof buf, "%2u", (unsigned)province_count(h));
    value(52, 23, 5, buf);
    std::snprintf(buf, sizeof buf, "%5u", (unsigned)d.soldiers);
    value(62, 23, 5, buf);
    std::snprintf(buf, sizeof buf, "%2u", (unsigned)member_count(h));
    value(76, 23, 5, buf);
}

// ---- Province panel ---------------------------------------------------------------------

void kuni_panel_frame() { panel_cells(0, 0, 45, 12, style()); }

void kuni_panel_values(int flag) { kuni_panel_values_of(game.cur_kuni, flag); }

// Draws the province panel for any province k, which lets province_panels show a province other
// than game.cur_kuni.
void kuni_panel_values_of(uint8_t k, int flag) {
    label_row(1, 44, 1, 4, sj("      国    万石 状況            町      "));
    label_row(1, 44, 6, 4, sj("支配率      ％ 住民感情      年収入      "));
    if (!flag || k >= KUNI_COUNT) return;
    const Kuni& p = kuni[k];
    char buf[128], nb[NAME_SHOWN];
    // The stored name keeps its leading blank, so two-character names line up on the right.
    name_field_copy('P', p.name, 8, nb);
    value(1, 1, 4, nb);
    std::snprintf(buf, sizeof buf, "%3u", (unsigned)(p.koku / 10));
    value(10, 1, 4, buf);
    // A ruler outside the house table means the province has no single ruler, so the mixed-ruler
    // text is shown instead of a family name.
    if (!house_ok(p.ruler)) {
        value(23, 1, 4, mixed_ruler_shown());
    } else {
        char fam[NAME_SHOWN];
        busyo_family_name(head_of(p.ruler), fam);
        std::snprintf(buf, sizeof buf, "%s%s", fam, sj("家"));
        value(23, 1, 4, buf);
    }
    // Town is shown divided by ten, like koku.
    std::snprintf(buf, sizeof buf, "%5u", (unsigned)(p.town / 10));
    value(37, 1, 4, buf);
    std::snprintf(buf, sizeof buf, "%3u", (unsigned)p.control);
    value(9, 6, 4, buf);
    std::snprintf(buf, sizeof buf, "%3u", (unsigned)p.sentiment);
    value(25, 6, 4, buf);
    std::snprintf(buf, sizeof buf, "%5u", (unsigned)p.income);
    value(37, 6, 4, buf);
}

// ---- Castle panel -----------------------------------------------------------------------

void kuni_forces(uint8_t k, int* own, int* soldiers, int* enemies) {
    *own = *soldiers = *enemies = 0;
    // Outputs are zeroed before the range check, so an out-of-range province reports zero for all
    // three.
    if (k >= KUNI_COUNT) return;
    uint8_t h = game.player_house;
    // Walks the province's castles, capped at SIRO_COUNT. Slot 255 is empty. Player generals count
    // as own and add their soldiers; a player slot whose general is out of range still counts as
    // own but adds none. Every other house's slot counts as an enemy.
    for (int s = kuni[k].siro_first; s <= kuni[k].siro_last && s < SIRO_COUNT; ++s) {
        for (const MemberRef& m : siro[s].garrison) {
            if (m.slot == 255) continue;
            if (m.house == h) {
                ++*own;
                uint16_t g = member_general(m);
                if (g < BUSYO_COUNT) *soldiers += busyo[g].soldiers;
            } else {
                ++*enemies;
            }
        }
    }
}

void castle_panel_frame() {
    panel_cells(0, 12, 45, 28, style());
    text_at(2, 13, 4, sj("城数"), 640);
}

void castle_panel_values(int flag) { castle_panel_values_of(game.cur_kuni, flag); }

// Clears the icon box and redraws the two pixel lines along the bottom and right of the icon row
// before any icons go on it.
void castle_panel_values_of(uint8_t k, int flag) {
    box_cells(6, 13, 43, 22, 0);
    line_px(48, 88, 344, 88, 7);
    line_px(344, 52, 344, 88, 7);
    label_row(1, 44, 23, 4, sj("自武将数      自兵数         敵武将数   "));
    if (!flag || k >= KUNI_COUNT) return;
    // Own castles first, then allied ones, then all others, each by descending level.
    uint16_t order[SIRO_COUNT];
    int groups[SIRO_COUNT];
    int n = 0;
    uint8_t h = game.player_house;
    // Three passes over the province's castles: each pass insertion-sorts its group into
    // order[start..n) by descending level, and groups[] records which pass each entry came from.
    // Own castles at levels 10, 20, 5 end up as 20, 10, 5.
    for (int group = 0; group < 3; ++group) {
        int start = n;
        for (int s = kuni[k].siro_first; s <= kuni[k].siro_last && s < SIRO_COUNT; ++s) {
            const Siro& c = siro[s];
            bool own = c.owner == h;
            // An own castle held by another house is skipped and reported on stderr in each of the
            // three passes.
            if (own && c.holder != h) {
                std::fprintf(stderr, " (%d)%d-%d siro error\n", s, c.owner, c.holder);
                continue;
            }
            // Group 0 is the player's own castles, group 1 those with allied_mark set, and group 2
            // all the rest.
            int g = own ? 0 : c.allied_mark ? 1 : 2;
            if (g != group) continue;
            int i = n++;
            // The shift uses a strict less-than, so castles of equal level keep their province
            // order.
            while (i > start && siro[order[i - 1]].level < c.level) {
                order[i] = order[i - 1];
                --i;
            }
            order[i] = (uint16_t)s;
        }
        for (int i = start; i < n; ++i) groups[i] = group;
    }
    // Ten castles fit at the usual spacing; a province with more closes them up.
    int step = n > 10 ? 264 / (n - 1) : 28;
    // With 12 castles the spacing is 264 / 11 = 24 pixels, so the icons span x 48..312; with ten
    // or fewer it stays at 28, and ten icons reach x 300.
    for (int i = 0; i < n; ++i) {
        // Own castles use sprite row 0, allied castles row 3 and others row 1, so the sprite is 65
        // + 4 × row + size.
        static const int group_row[3] = {0, 3, 1};
        int lv = siro[order[i]].level;
        // Levels below 8 give size 3, 8..15 give 2, 16..23 give 1, and 24 or more give 0. An own
        // castle of level 12 therefore uses sprite 67.
        int size = lv < 8 ? 3 : lv < 16 ? 2 : lv < 24 ? 1 : 0;
        sprite_set(0, DEF_CASTLE + 4 * group_row[groups[i]] + size, 48 + step * i, 56);
        sprite_draw(0);
    }
    int own, soldiers, enemies;
    kuni_forces(k, &own, &soldiers, &enemies);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2u", (unsigned)own);
    value(11, 23, 4, buf);
    std::snprintf(buf, sizeof buf, "%5u", (unsigned)soldiers);
    value(23, 23, 4, buf);
    std::snprintf(buf, sizeof buf, "%2u", (unsigned)enemies);
    value(40, 23, 4, buf);
}

// ---- The map screen ---------------------------------------------------------------------

void panels_refresh(int phase) {
    // Values only: the frames must already be on screen.
    date_panel_values(phase);
    kuni_panel_values(1);
    house_panel_values(1);
    castle_panel_values(1);
}

// Draws both frames and values for province k, independent of game.cur_kuni.
void province_panels(uint8_t k) {
    kuni_panel_frame();
    kuni_panel_values_of(k, 1);
    castle_panel_frame();
    castle_panel_values_of(k, 1);
}

// Clears cells 0..80 by rows 0..29 so that no old panel content survives before the frames are
// redrawn.
void panels_refresh_all(int phase) {
    fill_cells(0, 0, 80, 29, 0);
    date_panel_frame();
    kuni_panel_frame();
    castle_panel_frame();
    house_panel_frame();
    panels_refresh(phase);
}

// Clears page 1 and then page 0, leaving page 0 selected, before loading the national map picture.
// Every province is then painted in 7, 7 so that no earlier highlight survives.
void map_screen_draw() {
    page_select(0, 1);
    clear_screen();
    page_select(0, 0);
    clear_screen();
    picture_load(sj("全国地図"), 9280);
    for (int k = 0; k < KUNI_COUNT; ++k) kuni_paint(k, 7, 7);
    box_cells(3, 33, 21, 47, 0);
    icon_button(68, 77, 0, 33);
    icon_button(73, 77, 0, 32);
    date_panel_frame();
    date_panel_values(0);
    kuni_panel_frame();
    kuni_panel_values(1);
    castle_panel_frame();
    castle_panel_values(1);
    house_panel_frame();
    house_panel_values(1);
    bottom_bars_draw();
    screen_changed_set();
}

void bottom_bars_draw() {
    // The command bar's frame; its icon is left out on this screen, since the message bar
    // covers that place and would leave only slivers of it.
    panel_cells(0, 90, 60, 100, style());
    panel_cells(69, 90, 80, 100, style());
}

// Replaces the split bottom bars with one full-width frame and a blank message area. The icon
// cache is cleared before icons 86 and 87 are drawn, and the legend area is reset last.
void map_bottom_plain() {
    panel_cells(0, 90, 80, 100, style());
    box_cells(1, 92, 79, 98, 0);
    icon_cache_clear();
    icon_button(68, 77, 0, 86);
    icon_button(73, 77, 0, 87);
    map_legend_clear();
}

// Blanks the same cells that map_screen_draw boxes for the legend, then reloads the national map
// picture.
void map_legend_clear() {
    fill_cells(3, 33, 21, 47, 0);
    picture_load(sj("全国地図"), 9280);
}

// ---- Panels of the command and information screens --------------------------------------

void house_info_panel(uint8_t h) {
    // Writes its three value lines into rows 13, 18 and 23 of the left side, columns 1..44. These
    // are the rows the house panel uses on the right.
    frame_cells(11, 3, 25, 9, 0);
    text_at(12, 4, 7, sj("指定大名情報"), 1);
    if (!house_ok(h)) return;
    const Daimyo& d = daimyo[h];
    char buf[128], name[NAME_SHOWN];
    busyo_full_name(d.head, name);
    std::snprintf(buf, sizeof buf, sj(" %-12s %4u万石   威信 %2u"), name, (unsigned)(d.koku / 10), (unsigned)d.prestige);
    label_row(1, 44, 13, 5, buf);
    std::snprintf(buf, sizeof buf, sj("%-8s   CP %2u   残高   %5u"), level_name_shown(d.level), (unsigned)d.cp, (unsigned)d.gold);
    label_row(1, 44, 18, 5, buf);
    std::snprintf(buf, sizeof buf, sj("総国 %2u   総兵 %5u  総武将 %2u"), (unsigned)province_count(h), (unsigned)d.soldiers, (unsigned)member_count(h));
    label_row(1, 44, 23, 5, buf);
}

// Lays out 12 rows of 5 boxes, with house 5j + k in box (j, k): house 7 lands at column 33, row
// 24. Houses with no members get an empty box.
void houses_overview() {
    text_at(4, 6, 7, sj("大名家情報"), 1);
    text_at(19, 1, 6, sj("      豪族   レベル"), 1);
    text_at(19, 6, 5, sj("     小大名  レベル"), 1);
    text_at(19, 11, 7, sj("    戦国大名 レベル"), 1);
    for (int j = 0; j < 12; ++j)
        for (int k = 0; k < 5; ++k) {
            int h = 5 * j + k;
            int col = 16 * k + 1, row = 6 * j + 18;
            box_cells(col, row, col + 14, row + 4, 0);
            if (member_count((uint8_t)h) == 0) continue;
            char fam[NAME_SHOWN], buf[128];
            busyo_family_name(daimyo[h].head, fam);
            std::snprintf(buf, sizeof buf, sj("  %6s 家   "), fam);
            // The player's own house is shown in the same level colour plus 8.
            int colour = level_colour(daimyo[h].level) + (h == game.player_house ? 8 : 0);
            text_at(col, row, colour, buf, 1);
        }
}

void panel_actor(uint16_t g) {
    panel_cells(0, 0, 23, 7, style());
    char buf[128], name[NAME_SHOWN];
    busyo_full_name(g, name);
    std::snprintf(buf, sizeof buf, sj("実行者 %-12s"), name);
    label_row(1, 22, 1, 2, buf);
}

// Labels are always drawn; values follow only when flag is set and the house is in range.
void panel_target_house(uint8_t h, int flag) {
    panel_cells(0, 8, 23, 29, style());
    text_at(1, 10, 7, sj("目標大名"), 640);
    label_row(4, 22, 10, 5, sj("      家     万石"));
    label_row(4, 22, 16, 5, sj("当主"));
    label_row(4, 22, 22, 5, sj("         総国"));
    if (!flag || !house_ok(h)) return;
    char buf[128], fam[NAME_SHOWN], name[NAME_SHOWN];
    busyo_family_name(head_of(h), fam);
    busyo_full_name(head_of(h), name);
    std::snprintf(buf, sizeof buf, sj("%-6s家 %4u万石"), fam, (unsigned)(daimyo[h].koku / 10));
    label_row(4, 22, 10, 5, buf);
    std::snprintf(buf, sizeof buf, sj("当主 %-12s"), name);
    label_row(4, 22, 16, 5, buf);
    std::snprintf(buf, sizeof buf, sj("%-8s 総国 %2u"), level_name_shown(daimyo[h].level), (unsigned)province_count(h));
    label_row(4, 22, 22, 5, buf);
}

// Blanks the three value rows first, so a flag of 0 or an invalid province leaves only the title.
void panel_target_kuni(uint8_t k, int flag) {
    panel_cells(0, 8, 23, 29, style());
    text_at(1, 10, 7, sj("目標国"), 640);
    label_row(4, 22, 10, 5, "");
    label_row(4, 22, 16, 5, "");
    label_row(4, 22, 22, 5, "");
    if (!flag || k >= KUNI_COUNT) return;
    char buf[128], nb[NAME_SHOWN];
    name_of_kuni(k, nb);
    std::snprintf(buf, sizeof buf, sj("%-6s国%3u万石"), nb, (unsigned)(kuni[k].koku / 10));
    label_row(4, 22, 10, 5, buf);
    if (house_ok(kuni[k].ruler)) {
        char fam[NAME_SHOWN];
        busyo_family_name(head_of(kuni[k].ruler), fam);
        std::snprintf(buf, sizeof buf, sj("支配大名 %-6s家"), fam);
    } else {
        std::snprintf(buf, sizeof buf, "%s", sj("    勢力混在"));
    }
    label_row(4, 22, 16, 5, buf);
    int own, soldiers, enemies;
    kuni_forces(k, &own, &soldiers, &enemies);
    std::snprintf(buf, sizeof buf, sj("敵武将数   %5u"), (unsigned)enemies);
    label_row(4, 22, 22, 5, buf);
}

// The value is clamped to 0..200 pixels. Colour 5 fills from x + 72 to x + 72 + v, and the
// remainder up to x + 272 takes `colour`, or 2 when both_ends is set. For v = 50 the first fill
// covers x + 72..122 and the rest x + 122..272. Kinds other than 5, 6, 9 and 11 get no label.
void panel_gauge(int col, int row, int kind, int v, int colour, bool both_ends) {
    const char* label = kind == 5 ? sj(" 石 高") : kind == 6 ? sj("  町 ") : kind == 9 ? sj(" 城 Lv") : kind == 11 ? sj(" 関 係") : "";
    frame_cells(col, row, col + 35, row + 6, 0);
    text_at(col, row + 1, 7, label, 1);
    int x = col * CELL_W, y0 = row * CELL_H + 6, y1 = y0 + 12;
    if (v > 200) v = 200;
    if (v < 0) v = 0;
    if (both_ends) {
        fill_px(x + 72, y0, x + 72 + v, y1, 5);
        fill_px(x + 72 + v, y0, x + 272, y1, 2);
    } else {
        fill_px(x + 72, y0, x + 72 + v, y1, 5);
        fill_px(x + 72 + v, y0, x + 272, y1, colour);
    }
}

// ---- List rows --------------------------------------------------------------------------

const char* busyo_row_header(int kind) {
    // Kinds that are not listed, such as 3 and 12, get an empty header.
    switch (kind) {
        case 0: return sj("   武将名     俸禄 忠誠 兵数 鉄砲");
        case 1: case 2: return sj("   武将名     軍事 忠誠 兵数 鉄砲");
        case 4: case 5: case 6: case 7: case 10: case 11: return sj("   武将名     内政 忠誠 兵数 鉄砲");
        case 8: case 9: case 13: return sj("   武将名     軍事 内政 兵数 鉄砲");
        case 14: return sj("   武将名     兵数 年齢   所 属  ");
        default: return "";
    }
}

// Writes at most 79 bytes including the terminator, so out must hold at least that many. An
// out-of-range general leaves an empty string.
void busyo_row(uint16_t g, int kind, char* out) {
    out[0] = 0;
    if (g >= BUSYO_COUNT) return;
    const Busyo& b = busyo[g];
    char name[NAME_SHOWN];
    busyo_full_name(g, name);
    // Kind 14 names the house of the first garrison slot of the general's castle, or the
    // independent label when that slot is empty or its castle is out of range. Age is replaced by
    // "--" only for a band leader with no such house.
    if (kind == 14) {
        char house[NAME_SHOWN] = "";
        uint8_t first = NO_HOUSE;
        if (b.siro < SIRO_COUNT && siro[b.siro].garrison[0].slot != 255) first = siro[b.siro].garrison[0].house;
        if (house_ok(first)) {
            char fam[NAME_SHOWN];
            busyo_family_name(head_of(first), fam);
            std::snprintf(house, sizeof house, "%s%s", fam, sj("家"));
        } else {
            std::snprintf(house, sizeof house, "%s", sj("独立勢力"));
        }
        if (first == NO_HOUSE && b.rank == RANK_BAND_LEADER)
            std::snprintf(out, 79, "%12s  %3u   -- %9s", name, (unsigned)b.soldiers, house);
        else
            std::snprintf(out, 79, "%12s  %3u  %3u %9s", name, (unsigned)b.soldiers, (unsigned)b.age, house);
        return;
    }
    // The first number column is stipend for kind 0, military for 1 and 2, and admin otherwise.
    // Kinds 8, 9 and 13 show military and admin and drop loyalty, so their second column never
    // shows "--".
    unsigned a, l = b.loyalty;
    bool loyalty_column = true;
    switch (kind) {
        case 0: a = b.stipend; break;
        case 1: case 2: a = b.military; break;
        case 8: case 9: case 13: a = b.military; l = b.admin; loyalty_column = false; break;
        default: a = b.admin; break;
    }
    if (loyalty_column && b.rank != RANK_VASSAL)
        std::snprintf(out, 79, "%12s  %3u   --  %3u  %3u", name, a, (unsigned)b.soldiers, (unsigned)b.muskets);
    else
        std::snprintf(out, 79, "%12s  %3u  %3u  %3u  %3u", name, a, l, (unsigned)b.soldiers, (unsigned)b.muskets);
}

const char* castle_rows_header() { return sj("   武将名     兵数 鉄砲 忠誠 俸禄"); }

// Clears six rows first, then lists the garrison (list 0) or the attackers (any other list),
// packing filled slots to the front. Returns how many rows were filled; non-vassals show "--" for
// loyalty.
int castle_rows(uint16_t castle, int list, ListItem* rows) {
    int n = 0;
    for (int i = 0; i < 6; ++i) {
        rows[i].colour = 7;
        rows[i].text[0] = 0;
    }
    if (castle >= SIRO_COUNT) return 0;
    const MemberRef* l = list ? siro[castle].attackers : siro[castle].garrison;
    for (int i = 0; i < 6; ++i) {
        if (l[i].slot == 255) continue;
        uint16_t g = member_general(l[i]);
        if (g >= BUSYO_COUNT) continue;
        const Busyo& b = busyo[g];
        char name[NAME_SHOWN];
        busyo_full_name(g, name);
        if (b.rank != RANK_VASSAL)
            std::snprintf(rows[n].text, sizeof rows[n].text, "%12s  %3u  %3u   --  %3u", name, (unsigned)b.soldiers, (unsigned)b.muskets, (unsigned)b.stipend);
        else
            std::snprintf(rows[n].text, sizeof rows[n].text, "%12s  %3u  %3u  %3u  %3u", name, (unsigned)b.soldiers, (unsigned)b.muskets, (unsigned)b.loyalty, (unsigned)b.stipend);
        ++n;
    }
    return n;
}

// Lists the player's generals in the province's castles, or every house's generals when kind is
// 14. The colour alternates between 5 and 7 for each castle that adds a row, starting with 5, and
// refused generals get 8 added. generals[] receives the ids in the same order as the rows.
int kuni_busyo_rows(uint8_t k, int kind, ListItem* rows, uint16_t* generals, bool (*refused)(uint16_t)) {
    int n = 0;
    if (k >= KUNI_COUNT) return 0;
    int colour = 7;
    for (int s = kuni[k].siro_first; s <= kuni[k].siro_last && s < SIRO_COUNT; ++s) {
        bool any = false;
        for (const MemberRef& m : siro[s].garrison) {
            if (m.slot == 255) continue;
            if (kind != 14 && m.house != game.player_house) continue;
            uint16_t g = member_general(m);
            if (g >= BUSYO_COUNT) continue;
            if (!any) colour = (colour == 5) ? 7 : 5;
            any = true;
            char text[128];
            busyo_row(g, kind, text);
            // The copy fills the whole text field, and the terminator at index 78 cuts it to the
            // 79-byte width busyo_row writes.
            std::memcpy(rows[n].text, text, sizeof rows[n].text);
            rows[n].text[78] = 0;
            rows[n].colour = (uint8_t)(colour + ((refused && refused(g)) ? 8 : 0));
            generals[n] = g;
            ++n;
        }
    }
    // Clears ten rows past the last entry, so rows must have room for n + 10 items.
    for (int i = n; i < n + 10; ++i) {
        rows[i].colour = 7;
        rows[i].text[0] = 0;
    }
    return n;
}
