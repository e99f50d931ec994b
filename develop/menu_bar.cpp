/*
 * Draws the developer menu bar into its own pixel buffer and its drop-downs straight onto the
 * shown page, and turns the mouse into menu commands. A copy of the page, taken when a drop-down
 * first opens, is written back before every redraw, so drop-downs, highlights and the weather
 * submenu can change without leaving traces. menu_bar_frame runs once per frame: it compares the
 * buttons with the previous frame's to find presses and releases, and tracks the item under the
 * pointer. On a release over an enabled item it closes the menu before running the command.
 * Play-area y is negative on the bar.
 */
#include "develop/menu_bar.h"

#include "develop/dev_commands.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/text.h"
#include "runtime/harness.h"
#include "runtime/sjis.h"

#include <cstring>

namespace {

constexpr int kGreyText = 15;  // text colour of a greyed item
constexpr int kItemH = 20;
constexpr int kCheckW = 22;          // the check-mark column of a drop-down
constexpr int kSubW = 18;            // room for the submenu arrow
constexpr int kNone = -1;

struct MenuItem {
    int command;        // 0: opens the submenu
    const char* text;   // UTF-8, converted on drawing
};

struct Menu {
    const char* title;
    const MenuItem* items;
    int count;
};

const MenuItem kFile[] = {{DEV_EXIT, N_("終了")}};
const MenuItem kOption[] = {{DEV_SOUND, N_("サウンド")},
                            {DEV_MINIMUM_WAIT, N_("ウエイト最小")},
                            {DEV_AUTO_PLAY, N_("オートプレイ")},
                            {DEV_ROUTE_LINES, N_("道描画（国内マップ）")}};
const MenuItem kEdit[] = {{DEV_EDITOR_START, N_("エディター起動")}, {DEV_EDITOR_END, N_("エディター終了")}};
const MenuItem kInfo[] = {{DEV_LIST_SIRO, "城"}, {DEV_LIST_BUSYO, "武将"}, {DEV_LIST_DAIMYO, N_("大名")}, {DEV_LIST_KUNI, "国"}};
const MenuItem kTest[] = {{DEV_SIRO_CHECK, "城データチェック"}, {DEV_STRONGEST, N_("最強（いんちき）")}};
const MenuItem kDebug[] = {{0, N_("天気指定")}};
const MenuItem kWeather[] = {{DEV_WEATHER_FINE, N_("晴れ")},
                             {DEV_WEATHER_RAIN, N_("雨")},
                             {DEV_WEATHER_FOG, N_("霧")},
                             {DEV_WEATHER_FREE, N_("指定なし")}};

// Each count must equal its array's length: drop_draw, item_at and item_of index items 0..count-1
// from it.
const Menu kMenus[] = {{N_("ファイル"), kFile, 1},  {N_("オプション"), kOption, 4},   {"edit", kEdit, 2},
                       {N_("情報"), kInfo, 4},      {N_("テスト"), kTest, 2},        {N_("デバッグ専用"), kDebug, 1}};
constexpr int kMenuCount = sizeof kMenus / sizeof kMenus[0];
const Menu kWeatherMenu = {N_("天気指定"), kWeather, 4};

bool g_present;
// The bar's own pixels, MENU_BAR_H rows of PAGE_W, which the display shows above the play area.
uint32_t g_bar[PAGE_W * MENU_BAR_H];
// The shown page as it was before any drop-down opened; drops_draw copies it back first, so a
// moved highlight or a closed submenu leaves no trace.
uint32_t g_beneath[PAGE_W * PAGE_H];

struct Box {
    int x0, y0, x1, y1;
};

int g_open = kNone;        // the menu whose drop-down is open
bool g_sub_open;           // the weather submenu beside it
int g_hover = kNone;       // item lit: menu items 0..n-1, submenu items 100..
bool g_swallow;            // a press that closed the menu: wait for its release
// The previous frame's buttons, so presses and releases are found as edges: bit 1 is the left
// button, bit 2 the right.
int g_last_buttons;

// Titles are laid out left to right from x 4, each taking its text width plus 16 (the text is
// drawn 8 in). If the first title is 40 px wide, the second starts at 4 + 56 = 60.
int title_x(int m) {
    int x = 4;
    for (int i = 0; i < m; ++i) x += text_width_px(sj(kMenus[i].title)) + 16;
    return x;
}

// The bar's row r lies at play-area y r - MENU_BAR_H, so the box covers the bar's rows 1..18 and
// leaves out the bottom row, where the ink line is drawn.
Box title_box(int m) {
    int x = title_x(m);
    return {x, -MENU_BAR_H + 1, x + text_width_px(sj(kMenus[m].title)) + 16, -1};
}

// The widest item's text, plus the check column, the arrow room and an 8 px margin; the width is
// the same whether or not any item has a tick or an arrow.
int menu_width(const Menu& menu) {
    int w = 0;
    for (int i = 0; i < menu.count; ++i) {
        int t = text_width_px(sj(menu.items[i].text));
        if (t > w) w = t;
    }
    return w + kCheckW + kSubW + 8;
}

// The box hangs from y 0, just under the bar, with 4 px of padding above and below the rows: four
// items give 4 + 80 + 4 = 88 px.
Box drop_box(const Menu& menu, int x) { return {x, 0, x + menu_width(menu), 4 + menu.count * kItemH + 4}; }
Box main_drop() { return drop_box(kMenus[g_open], title_x(g_open)); }
// The submenu overlaps the main drop-down's right edge by 2 px and also starts at y 0, not level
// with the item that opens it.
Box sub_drop() {
    Box m = main_drop();
    return drop_box(kWeatherMenu, m.x1 - 2);
}

bool inside(const Box& b, int x, int y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }

int title_at(int x, int y) {
    for (int m = 0; m < kMenuCount; ++m)
        if (inside(title_box(m), x, y)) return m;
    return kNone;
}

// Item under the pointer: main items 0.., submenu items 100..; kNone elsewhere.
int item_at(int x, int y) {
    // The submenu is tested first because it overlaps the main box. Padding rows answer kNone.
    // Example: y 30 in the main box gives (30 - 4) / 20 = 1, the second item.
    if (g_open == kNone) return kNone;
    if (g_sub_open) {
        Box s = sub_drop();
        if (inside(s, x, y) && y >= s.y0 + 4 && y < s.y1 - 4) return 100 + (y - s.y0 - 4) / kItemH;
    }
    Box b = main_drop();
    if (inside(b, x, y) && y >= b.y0 + 4 && y < b.y1 - 4) return (y - b.y0 - 4) / kItemH;
    return kNone;
}

// Ids from 100 always mean the weather submenu; smaller ids need an open menu and a valid index,
// since nothing is bounds-checked here.
const MenuItem& item_of(int id) { return id >= 100 ? kWeather[id - 100] : kMenus[g_open].items[id]; }

// ---- The bar ------------------------------------------------------------------------------

void bar_fill(int x0, int y0, int x1, int y1, uint32_t c) {
    // Nothing is clipped here; callers keep inside the bar's PAGE_W by MENU_BAR_H.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) g_bar[y * PAGE_W + x] = c;
}

void bar_draw() {
    bar_fill(0, 0, PAGE_W, MENU_BAR_H, DIALOG_PAPER);
    bar_fill(0, MENU_BAR_H - 1, PAGE_W, MENU_BAR_H, DIALOG_INK);
    // Text is aimed at g_bar only while the titles are drawn, and the target is reset afterwards
    // so later text goes to its usual place.
    text_target_set(g_bar, PAGE_W, MENU_BAR_H);
    for (int m = 0; m < kMenuCount; ++m) {
        Box b = title_box(m);
        bool lit = m == g_open;
        if (lit) bar_fill(b.x0, 1, b.x1, MENU_BAR_H - 2, DIALOG_TITLE);
        text_px(sj(kMenus[m].title), b.x0 + 8, 2, lit ? 7 : 0);
    }
    text_target_set(nullptr, 0, 0);
    display_bar_set(g_bar, MENU_BAR_H);
}

// ---- Drop-downs (on the shown page, what lay beneath kept) --------------------------------

void check_mark(int x, int y) {
    // A tick of two strokes, three pixels thick.
    for (int i = 0; i < 4; ++i) dialog_paint_fill(x + i, y + 6 + i, x + i + 2, y + 9 + i, DIALOG_INK);
    for (int i = 0; i < 8; ++i) dialog_paint_fill(x + 4 + i, y + 9 - i, x + 6 + i, y + 12 - i, DIALOG_INK);
}

// Five one-pixel columns, each two rows shorter than the last (y+3..y+14 down to y+7..y+10), make
// a triangle pointing right.
void arrow_mark(int x, int y) {
    for (int i = 0; i < 5; ++i) dialog_paint_fill(x + i, y + 3 + i, x + i + 1, y + 14 - i, DIALOG_INK);
}

void drop_draw(const Menu& menu, const Box& b, int hover_base) {
    // The black shadow, offset 3 px, goes down first so that the paper and the frame cover all of
    // it except the right and bottom edges.
    dialog_paint_fill(b.x0 + 3, b.y0 + 3, b.x1 + 3, b.y1 + 3, 0x000000);
    dialog_paint_fill(b.x0, b.y0, b.x1, b.y1, DIALOG_PAPER);
    dialog_paint_frame(b.x0, b.y0, b.x1, b.y1, DIALOG_INK);
    for (int i = 0; i < menu.count; ++i) {
        const MenuItem& it = menu.items[i];
        int y = b.y0 + 4 + i * kItemH;
        // hover_base is 0 or 100, matching the ids item_at gives. A greyed item never lights up,
        // even under the pointer.
        bool lit = g_hover == hover_base + i && !dev_greyed(it.command);
        if (lit) dialog_paint_fill(b.x0 + 2, y, b.x1 - 2, y + kItemH, DIALOG_TITLE);
        int colour = dev_greyed(it.command) ? kGreyText : lit ? 7 : 0;
        if (dev_checked(it.command)) {
            check_mark(b.x0 + 5, y + 2);
            // Over a lit row the tick gets a paper-coloured frame, which sets it apart from the
            // highlight.
            if (lit) dialog_paint_frame(b.x0 + 3, y + 2, b.x0 + 19, y + 18, DIALOG_PAPER);
        }
        dialog_paint_text(sj(it.text), b.x0 + kCheckW, y + 2, colour);
        if (it.command == 0) arrow_mark(b.x1 - 12, y + 1);
    }
}

void drops_draw() {
    // Always restores the saved page first; when nothing is open that restore is the whole redraw,
    // so only then is the page flagged as changed here.
    std::memcpy(page_pixels(shown_page_get()), g_beneath, sizeof g_beneath);
    if (g_open == kNone) {
        screen_changed_set();
        return;
    }
    drop_draw(kMenus[g_open], main_drop(), 0);
    if (g_sub_open) drop_draw(kWeatherMenu, sub_drop(), 100);
}

void menu_open(int m) {
    // The page is saved only when moving from closed to open. Switching menus keeps the first
    // copy, which has no drop-down in it. When the page has no pixels, nothing opens.
    if (g_open == kNone) {
        uint32_t* px = page_pixels(shown_page_get());
        if (!px) return;
        std::memcpy(g_beneath, px, sizeof g_beneath);
    }
    g_open = m;
    g_sub_open = false;
    g_hover = kNone;
    bar_draw();
    drops_draw();
}

void menu_close() {
    if (g_open == kNone) return;
    g_open = kNone;
    g_sub_open = false;
    g_hover = kNone;
    // g_open is cleared first so that drops_draw only restores the page.
    drops_draw();
    bar_draw();
}

}  // namespace

void menu_bar_show() {
    g_present = true;
    bar_draw();
}

bool menu_bar_present() { return g_present; }

const uint32_t* menu_bar_pixels(int* rows) {
    *rows = g_present ? MENU_BAR_H : 0;
    return g_present ? g_bar : nullptr;
}

bool menu_title_spot(int m, int* x, int* y) {
    if (m < 0 || m >= kMenuCount) return false;
    Box b = title_box(m);
    *x = (b.x0 + b.x1) / 2;
    *y = -MENU_BAR_H / 2;
    return true;
}

bool menu_item_spot(int m, int item, int* x, int* y) {
    if (m < 0 || m >= kMenuCount) return false;
    const Menu& menu = item >= 100 ? kWeatherMenu : kMenus[m];
    int i = item >= 100 ? item - 100 : item;
    if (i < 0 || i >= menu.count) return false;
    // The boxes come from m, not from g_open, so spots can be asked for while the menu is closed.
    // Item 2 of a menu lies at y 4 + 40 + 10 = 54.
    Box main = drop_box(kMenus[m], title_x(m));
    Box b = item >= 100 ? drop_box(kWeatherMenu, main.x1 - 2) : main;
    *x = (b.x0 + b.x1) / 2;
    *y = b.y0 + 4 + i * kItemH + kItemH / 2;
    return true;
}

// Press on a title opens its drop-down (or closes it again); an item runs its command on
// the release over it; a press anywhere else closes the menu and is not the game's.
bool menu_bar_frame() {
    if (!g_present) return false;
    int x = mouse_x, y = mouse_y;
    int buttons = input_raw_buttons();
    bool pressed = (buttons & 1) && !(g_last_buttons & 1);
    bool released = !(buttons & 1) && (g_last_buttons & 1);
    bool right = (buttons & 2) && !(g_last_buttons & 2);
    g_last_buttons = buttons;
    // After a press that closed the menu, every frame is taken until all buttons are up, so
    // neither the press nor its release reaches the game.
    if (g_swallow) {
        if (buttons) return true;
        g_swallow = false;
        return true;
    }
    if (g_open == kNone) {
        // With no menu open, only a left press on the bar is taken (even off the titles);
        // everything else answers false and the game's frame runs.
        if (pressed && y < 0) {
            int m = title_at(x, y);
            if (m != kNone) menu_open(m);
            return true;
        }
        return false;
    }
    // A right press anywhere closes the menu, and its release is swallowed.
    if (right) {
        menu_close();
        g_swallow = true;
        return true;
    }
    int over = item_at(x, y);
    if (over != g_hover) {
        g_hover = over;
        // The submenu opens when the pointer rests on its item.
        if (over != kNone && over < 100) g_sub_open = item_of(over).command == 0;
        drops_draw();
    }
    if (pressed) {
        int m = title_at(x, y);
        if (m != kNone) {
            if (m == g_open) {
                menu_close();
                g_swallow = true;
            } else {
                menu_open(m);
            }
            return true;
        }
        // A press on an item does nothing until its release; a press outside every box closes the
        // menu and is swallowed.
        if (over == kNone) {
            menu_close();
            g_swallow = true;
        }
        return true;
    }
    if (released && over != kNone) {
        const MenuItem& it = item_of(over);
        if (it.command == 0) {
            g_sub_open = true;
            drops_draw();
            return true;
        }
        if (dev_greyed(it.command)) return true;
        int command = it.command;
        log_dev_line(sj(it.text));
        // The menu is closed, and the page restored, before the command runs, so the command
        // starts from the page without drop-downs.
        menu_close();
        dev_command(command);
        return true;
    }
    // While a menu is open every frame is taken, and the game's frames stand still.
    return true;
}
