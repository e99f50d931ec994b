/*
 * Runs the settings bar as a step machine in place of the command bar. The first call draws the
 * bar; after that each call polls the mouse, lights the item under it and, on a left click,
 * carries the item out in S_ACT. Switch items flip their setting and go back to S_BAR once the
 * button is up. Saving and quitting run the slot screen or a yes/no question as child levels and
 * redraw the bar afterwards. A right click or the leave button restores the command bar and
 * returns g_result; a confirmed quit sets game_over and returns SETTINGS_LEFT_GAME.
 */
#include "commands/settings.h"

#include "campaign/sequencer.h"
#include "commands/command_menu.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/process.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/messages.h"
#include "screens/slot_screen.h"
#include "world/records.h"

namespace {

enum Step { S_BAR = 1, S_ACT, S_SAVE, S_QUIT };
// Item numbers also index item_col, item_icon and the name table; I_LEAVE lies outside the five
// items, so the loops skip it.
enum Item { I_NONE = -1, I_SOUND = 0, I_BATTLE, I_SCREEN, I_SAVE, I_QUIT, I_LEAVE = 13 };
constexpr int ITEM_COUNT = 5;
constexpr int BAR_ROW = 91;
constexpr int BAR_Y0 = 364, BAR_Y1 = 395;

// Set on the first call: g_phase gives the command bar that leave() redraws, and g_redraw repaints
// the map after the save screen.
int g_phase;
void (*g_redraw)();
int g_hover = I_NONE;
int g_clicked = I_NONE;
int g_result;
int g_answer;

// The leave button sits at column 1 and item i at column 28 + 5i, so item 4 is at column 48.
int item_col(int i) { return i == I_LEAVE ? 1 : 28 + 5 * i; }

int item_icon(int i) {
    switch (i) {
        // Switch items show the icon for their current state; the others always show the same
        // icon.
        case I_SOUND: return game.sound_on == 1 ? 36 : 37;
        case I_BATTLE: return game.auto_battle ? 38 : 39;
        case I_SCREEN: return full_screen ? 93 : 92;
        case I_SAVE: return 28;
        case I_QUIT: return 90;
        default: return 3;
    }
}

int item_at(int x, int y) {
    // Hit test in pixels over the bar's row. The item ranges line up with item_col at 8 pixels per
    // column, so item 2 covers x 304 to 335.
    if (y < BAR_Y0 || y > BAR_Y1) return I_NONE;
    if (x >= 8 && x <= 39) return I_LEAVE;
    for (int i = 0; i < ITEM_COUNT; ++i)
        if (x >= 224 + 40 * i && x <= 255 + 40 * i) return i;
    return I_NONE;
}

void button(int i, int state) { icon_button(item_col(i), BAR_ROW, state, item_icon(i)); }

void name_box(int i) {
    static const char* const kNames[ITEM_COUNT] = {N_("  サウンドＳＷ"), N_("   合戦の指示"), N_("   画面切り替え"),
                                                   N_("   データの保存"), N_("   ゲームの終了")};
    // The box is cleared first, so a shorter name, or no item at all, leaves no old text behind.
    fill_cells(8, 91, 25, 99, 0);
    if (i == I_NONE) return;
    if (i == I_LEAVE) {
        text_at(8, 91, 5, sj("   環境設定終了"), 1);
        return;
    }
    text_at(8, 91, 5, sj(kNames[i]), 1);
    const char* value = nullptr;
    // Switch items add a second line giving their present setting.
    if (i == I_SOUND) value = game.sound_on == 1 ? N_("  現在：オン") : N_("  現在：オフ");
    if (i == I_BATTLE) value = game.auto_battle ? N_("   現在：自動") : N_("   現在：手動");
    if (i == I_SCREEN) value = full_screen ? N_(" 現在：フル画面") : N_(" 現在：ウィンドウ");
    if (value) text_at(8, 95, 5, sj(value), 1);
}

void bar_draw() {
    fill_cells(0, 90, 80, 100, 0);
    panel_cells(0, 90, 27, 100, game.frame_style);
    box_cells(8, 91, 25, 99, 0);
    panel_cells(27, 90, 80, 100, game.frame_style);
    icon_cache_clear();
    icon_button(1, BAR_ROW, 0, 3);
    for (int i = 0; i < ITEM_COUNT; ++i) button(i, 0);
    // The map's legend buttons do nothing while the bar is up.
    icon_button(68, 77, 0, 86);
    icon_button(73, 77, 0, 87);
    // Every button was just drawn unlit, so the lit item is forgotten and the next hover lights it
    // again.
    g_hover = I_NONE;
}

void hover(int i) {
    // Redraws only when the item changes, unlighting the old one first.
    if (i == g_hover) return;
    if (g_hover != I_NONE) button(g_hover, 0);
    if (i != I_NONE) button(i, 1);
    g_hover = i;
    name_box(i);
}

void leave() {
    icon_cache_clear();
    // Puts back the legend buttons the bar disabled, then the command bar for the phase the bar
    // was opened in.
    icon_button(68, 77, 0, 33);
    icon_button(73, 77, 0, 32);
    command_bar_draw(g_phase, true);
    step_end();
}

// After a click that changed a switch: wait for the button to come up, then read the bar.
void back_to_bar() {
    prompt_push(1);
    step_goto(S_BAR);
}

}  // namespace

void settings_sound_switch() {
    // Any value other than 1 turns sound on.
    game.sound_on = game.sound_on == 1 ? 0 : 1;
    if (game.sound_on == 1) music_restart_current();
    else music_stop();
}

int settings_screen(int phase, void (*redraw_map)()) {
    if (step_end_pending()) return SETTINGS_RUNNING;
    if (step_begin()) {
        g_phase = phase;
        g_redraw = redraw_map;
        // g_result is always SETTINGS_LEFT here; it is the value returned by a right click or the
        // leave button.
        g_result = SETTINGS_LEFT;
        bar_draw();
        prompt_push(1);
        return SETTINGS_RUNNING;
    }
    switch (step_get()) {
        case S_BAR: {
            input_poll();
            hover(item_at(mouse_x, mouse_y));
            // A right click leaves at once; the click state and buttons are cleared so the same
            // click is not read again.
            if (mouse_buttons & 2) {
                click_reset();
                mouse_buttons = 0;
                leave();
                return g_result;
            }
            // Only a plain left click (buttons exactly 1) over an item does anything.
            if (mouse_buttons != 1 || g_hover == I_NONE) return SETTINGS_RUNNING;
            click_reset();
            mouse_buttons = 0;
            g_clicked = g_hover;
            step_goto(S_ACT);
            return SETTINGS_RUNNING;
        }
        case S_ACT:
            switch (g_clicked) {
                case I_SOUND:
                    settings_sound_switch();
                    button(I_SOUND, 1);
                    name_box(I_SOUND);
                    back_to_bar();
                    return SETTINGS_RUNNING;
                case I_BATTLE:
                    game.auto_battle = game.auto_battle ? 0 : 1;
                    button(I_BATTLE, 1);
                    name_box(I_BATTLE);
                    back_to_bar();
                    return SETTINGS_RUNNING;
                case I_SCREEN:
                    click_sound();
                    // A switch that fails leaves the mode as it was; the bar goes on either way.
                    if (screen_mode_toggle_hook) screen_mode_toggle_hook();
                    input_reset();
                    icon_cache_clear();
                    button(I_SCREEN, 1);
                    name_box(I_SCREEN);
                    back_to_bar();
                    return SETTINGS_RUNNING;
                case I_SAVE:
                    g_answer = SLOT_RUNNING;
                    step_goto(S_SAVE);
                    return SETTINGS_RUNNING;
                case I_QUIT:
                    g_answer = -1;
                    step_goto(S_QUIT);
                    return SETTINGS_RUNNING;
                default:
                    leave();
                    return g_result;
            }
        case S_SAVE: {
            step_enter();
            int r = slot_screen(SLOT_SAVE);
            // The slot screen's answer is stored only once it stops running; this step waits until
            // the child level ends.
            if (r != SLOT_RUNNING) g_answer = r;
            if (!step_leave()) return SETTINGS_RUNNING;
            // The slot list covered the whole screen.
            if (g_redraw) g_redraw();
            bar_draw();
            back_to_bar();
            return SETTINGS_RUNNING;
        }
        case S_QUIT: {
            step_enter();
            int a = yes_no(sj("ゲームを中止し、タイトルにもどってよろしいですか？"));
            // Negative answers mean the question is still open; 1 means yes, which ends the game.
            if (a >= 0) g_answer = a;
            if (!step_leave()) return SETTINGS_RUNNING;
            if (g_answer == 1) {
                game_over = 1;
                step_end();
                return SETTINGS_LEFT_GAME;
            }
            // Any other answer redraws the bar and waits for the button to come up.
            bar_draw();
            back_to_bar();
            return SETTINGS_RUNNING;
        }
        default:
            return SETTINGS_RUNNING;
    }
}
