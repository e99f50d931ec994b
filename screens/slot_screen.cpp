#include "screens/slot_screen.h"

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/text.h"
#include "runtime/language.h"
#include "runtime/process.h"
#include "platform/sprites.h"
#include "platform/widgets.h"
#include "runtime/files.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/list_view.h"
#include "screens/messages.h"
#include "world/records.h"
#include "world/save.h"
#include "world/slot_line.h"

#include <cstdio>
#include <cstring>

int slot_last_chosen = 1;

namespace {

constexpr int LIST_COL = 1;
constexpr int LIST_ROW = 46;
constexpr int HEADER_ROW = 40;
constexpr int ROWS_LOAD = 7;
constexpr int ROWS_SAVE = 5;
constexpr int QUIT_X = 600, QUIT_Y = 360;
constexpr int ICON_QUIT = 15;

const ListSpan kSpans[1] = {{1, 79}};
ListItem g_rows[ROWS_LOAD];
int g_top = 0, g_cursor = 0, g_result = 0, g_answer = -1;
bool g_quit_asked = false;
ListView g_view;
char g_refused[SLOT_COUNT][200];  // why a slot holding a game cannot be loaded ("" when it can)

// Row texts longer than a list row are cut at the row's width.
void set_text(ListItem& it, const char* text) {
    size_t n = std::strlen(text);
    if (n > sizeof it.text - 1) n = sizeof it.text - 1;
    std::memcpy(it.text, text, n);
    it.text[n] = 0;
}

void build_rows(int mode) {
    for (int s = 1; s <= SLOT_COUNT; ++s) {
        ListItem& it = g_rows[s - 1];
        char row[128];
        if (!slot_line(s, row, sizeof row)) slot_line_empty(s, row, sizeof row);
        set_text(it, row);
        // Dark rows cannot be loaded: an empty slot, or one whose files would be refused.
        bool has_game = slot_has_game(s);
        bool usable = has_game && world_loadable(slot_dir(s));
        it.colour = (uint8_t)((mode == SLOT_LOAD && !usable) ? 15 : 7);
        g_refused[s - 1][0] = 0;
        if (mode == SLOT_LOAD && has_game && !usable)
            std::snprintf(g_refused[s - 1], sizeof g_refused[s - 1], "%s", world_load_error());
    }
    std::snprintf(g_rows[5].text, sizeof g_rows[5].text, "%s",
                  sj("  *   1551   春    更新       ＮＥＷ  ＧＡＭＥ     －－－－ -----------"));
    std::snprintf(g_rows[6].text, sizeof g_rows[6].text, "%s",
                  sj("  *   1551   春    更新      ＥＡＳＹ  ＭＯＤＥ    －－－－ -----------"));
    g_rows[5].colour = g_rows[6].colour = 7;
}

// A box about one slot: the first line names it, the second says why. With a title a box of
// its own, else the data error box.
void slot_box(const char* title, const char* first, int slot, const char* why) {
    char format[96], line[96], text[320];
    std::snprintf(format, sizeof format, "%s", sj(first));
    std::snprintf(line, sizeof line, format, (unsigned)slot);
    std::snprintf(text, sizeof text, "%s\n%s", line, why);
    if (title) dialog_open(sj(title), text, DIALOG_OK_ONLY);
    else error_box(text);
}

// A save that did not complete is told, with the reason a player can act on; the list then
// shows what the slot really holds.
void save_failed_box(int slot, int failure) {
    const char* why;
    switch (failure) {
    case FILE_FAIL_FULL: why = N_("ディスクの空きが足りません。"); break;
    case FILE_FAIL_DENIED: why = N_("保存先のフォルダに書き込めません。"); break;
    case FILE_FAIL_BUSY: why = N_("このスロットは他のプログラムが使用中です。"); break;
    case FILE_FAIL_NO_FOLDER: why = N_("保存先のフォルダがありません（XDG_DATA_HOME、HOME）。"); break;
    default: why = N_("ファイルを書き込めませんでした。"); break;
    }
    slot_box(N_("保存エラー"), N_("スロット%uに保存できませんでした。"), slot, sj(why));
}

void draw(int mode);

// The language switch between the title's list and its question bar: each language's own name,
// the one shown lit.
constexpr int LANG_X = 16, LANG_Y = 334, LANG_W = 72, LANG_H = 20;
// Bytes, not a text of the catalogs: each name stands in its own language.
const char kJapaneseName[] = {'\x93', '\xFA', '\x96', '{', '\x8C', '\xEA', 0};  // 日本語
const char* const kLanguageNames[LANG_COUNT] = {kJapaneseName, "English"};

// The switch's half under the pointer, -1 for none.
int language_switch_at(int mx, int my) {
    if (my < LANG_Y || my >= LANG_Y + LANG_H || mx < LANG_X) return -1;
    int l = (mx - LANG_X) / LANG_W;
    return l < LANG_COUNT ? l : -1;
}

void language_switch_draw() {
    fill_px(LANG_X - 4, LANG_Y - 4, LANG_X + LANG_COUNT * LANG_W + 4, LANG_Y + LANG_H + 4, 0);
    int pointed = language_switch_at(mouse_x, mouse_y);
    for (int l = 0; l < LANG_COUNT; ++l) {
        int x = LANG_X + l * LANG_W;
        bool lit = l == language_current();
        bool over = l == pointed;
        fill_px(x, LANG_Y, x + LANG_W - 5, LANG_Y + LANG_H - 1, lit ? 1 : 0);
        int w = text_width_px(kLanguageNames[l]);
        text_name_px(kLanguageNames[l], x + (LANG_W - 4 - w) / 2, LANG_Y + 2, lit ? 7 : over ? 2 : 15);
    }
}

int g_lang_over = -1;   // the switch's half under the pointer when it was last drawn

// The list's frame hook on the title: a click on the other language shows the whole screen in
// it at once and keeps the choice for the next start.
int language_switch_frame(ListView& v) {
    int over = language_switch_at(mouse_x, mouse_y);
    if (over != g_lang_over) {
        g_lang_over = over;
        language_switch_draw();
    }
    if (mouse_buttons != 1 || over < 0) return LIST_RUNNING;
    click_reset();
    if (over == language_current() || !language_set((Language)over)) return LIST_RUNNING;
    if (language_chosen_hook) language_chosen_hook(over);
    build_rows(SLOT_LOAD);
    draw(SLOT_LOAD);
    list_view_draw(v);
    // The page was cleared under the quit icon: the list draws it again on its next frame.
    icon_cache_clear();
    return LIST_RUNNING;
}

void draw(int mode) {
    clear_screen();
    if (mode == SLOT_LOAD) picture_load("logo", 0);
    int rows = mode == SLOT_LOAD ? ROWS_LOAD : ROWS_SAVE;
    frame_cells(0, HEADER_ROW - 1, 80, LIST_ROW + 5 * rows + 1, 0);
    text_at(LIST_COL, HEADER_ROW, 6,
            sj("連番   年   季節 フェイズ          大名家           レベル   保存 日時"), 1);
    line_px(8, HEADER_ROW * 4 + 18, 631, HEADER_ROW * 4 + 18, 7);
    if (mode == SLOT_LOAD) language_switch_draw();
}

}  // namespace

int slot_screen(int mode) {
    if (step_end_pending()) return SLOT_RUNNING;
    int rows = mode == SLOT_LOAD ? ROWS_LOAD : ROWS_SAVE;
    if (step_begin()) {
        build_rows(mode);
        draw(mode);
        g_top = 0;
        g_cursor = (slot_last_chosen >= 1 && slot_last_chosen <= SLOT_COUNT) ? slot_last_chosen - 1 : 0;
        g_view = ListView{LIST_COL, LIST_ROW, &g_top, rows, rows, &g_cursor, kSpans, 1, 5, g_rows,
                          70, LIST_ROW, 99, 1, mode == SLOT_LOAD ? ICON_QUIT : -1, QUIT_X, QUIT_Y, 0};
        g_view.dark_rows_chosen = mode == SLOT_LOAD;
        if (mode == SLOT_LOAD) g_view.frame_hook = language_switch_frame;
    }
    if (step_get() == 1) {
        step_enter();
        int r = list_view(g_view);
        if (r != LIST_RUNNING) g_result = r;
        if (!step_leave()) return SLOT_RUNNING;
        if (g_result == LIST_CANCELLED) {
            if (mode == SLOT_SAVE) {
                step_end();
                return SLOT_CANCELLED;
            }
            step_goto(1);
            return SLOT_RUNNING;
        }
        g_quit_asked = g_result == LIST_SPECIAL;
        // A dark row says why when it is chosen: the damaged slot's reason in the data error
        // box; an empty one has nothing to load.
        if (!g_quit_asked && mode == SLOT_LOAD && g_cursor < SLOT_COUNT && g_rows[g_cursor].colour == 15) {
            if (g_refused[g_cursor][0]) slot_box(nullptr, N_("スロット%uは読み込めません。"), g_cursor + 1, g_refused[g_cursor]);
            step_goto(1);
            return SLOT_RUNNING;
        }
        if (!g_quit_asked) {
            if (mode == SLOT_SAVE) {
                char row[128];
                slot_line_current(g_cursor + 1, row, sizeof row);
                set_text(g_rows[g_cursor], row);
            }
            g_rows[g_cursor].colour = 2;
            list_view_draw(g_view);
        }
        step_next();
    }
    if (step_get() == 2) {
        step_enter();
        int a = yes_no(g_quit_asked ? sj("ゲームを終了してよろしいですか？") : sj("これでよろしいですか？"));
        if (a >= 0) g_answer = a;
        if (!step_leave()) return SLOT_RUNNING;
        if (g_answer != 1) {
            build_rows(mode);
            list_view_draw(g_view);
            step_goto(1);
            return SLOT_RUNNING;
        }
        if (g_quit_asked) {
            step_end();
            return SLOT_QUIT;
        }
        int chosen = g_cursor;
        if (chosen < SLOT_COUNT) slot_last_chosen = chosen + 1;
        bool loaded = true;
        if (mode == SLOT_SAVE) {
            if (!world_save(slot_dir(chosen + 1))) {
                // The box stands over the list as it is; the list, read anew, is drawn again
                // when the box is closed (the list's first frame draws it whole).
                build_rows(mode);
                save_failed_box(chosen + 1, world_save_failure());
                step_goto(1);
                return SLOT_RUNNING;
            }
        } else if (chosen >= SLOT_COUNT) {
            loaded = world_new_game(chosen == SLOT_COUNT + 1);
        } else {
            game.phase_fresh = 0;
            loaded = world_load(slot_dir(chosen + 1));
        }
        // A refused load has shown the data error box: back to the list, rows read anew and
        // drawn once the box is closed.
        if (!loaded) {
            game.phase_fresh = 0;
            build_rows(mode);
            step_goto(1);
            return SLOT_RUNNING;
        }
        clear_screen();
        step_end();
        return SLOT_DONE;
    }
    return SLOT_RUNNING;
}
