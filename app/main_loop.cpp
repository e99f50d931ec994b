#include "app/main_loop.h"

#include "campaign/root_flow.h"
#include "platform/backend/bk_audio.h"
#include "platform/backend/bk_file.h"
#include "platform/backend/bk_image.h"
#include "platform/backend/bk_memory.h"
#include "platform/backend/bk_system.h"
#include "platform/backend/bk_text.h"
#include "platform/backend/bk_video.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "runtime/files.h"
#include "runtime/harness.h"
#include "runtime/language.h"
#include "runtime/process.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "world/records.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

int active = 1;
int paused;
int frame_ready;

int vlt_ini_read() {
    uint8_t b[4];
    if (!file_read_all("vlt.ini", b, sizeof b)) return 0;
    return (int)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

// The language the player chose on the title screen rides in vlt.ini after the screen mode,
// as a second little-endian word (1 + the language). A file of the four bytes alone — every
// file until a player chooses — is read as before and means "follow the environment".
int vlt_ini_language() {
    uint8_t b[8];
    if (!file_read_all("vlt.ini", b, sizeof b)) return -1;
    uint32_t v = (uint32_t)b[4] | (uint32_t)b[5] << 8 | (uint32_t)b[6] << 16 | (uint32_t)b[7] << 24;
    return v >= 1 && v <= (uint32_t)LANG_COUNT ? (int)v - 1 : -1;
}

namespace {

constexpr int kTickMs = 30;
constexpr char kWindowTitle[] = N_("列島平定 VELTRAN");

bool g_headless;
bool g_run_over;      // --frames reached
bool g_quit_asking;   // the open dialog is the quit question
int g_script_next;

int g_language_chosen = -1;  // the title screen's choice, kept in vlt.ini; -1 none

void vlt_ini_write() {
    uint32_t v = (uint32_t)full_screen;
    uint32_t l = g_language_chosen >= 0 ? (uint32_t)g_language_chosen + 1 : 0;
    uint8_t b[8] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24),
                    (uint8_t)l, (uint8_t)(l >> 8), (uint8_t)(l >> 16), (uint8_t)(l >> 24)};
    file_write_all("vlt.ini", b, g_language_chosen >= 0 ? 8 : 4);
}

void language_chosen(int lang) {
    g_language_chosen = lang;
    vlt_ini_write();
}

// The language of the run: --language, else the player's choice kept in vlt.ini, else the
// environment's. Japanese when the chosen catalog cannot be read.
void language_start() {
    g_language_chosen = vlt_ini_language();
    Language lang = language_from_environment();
    if (g_language_chosen >= 0) lang = (Language)g_language_chosen;
    if (harness.language >= 0) lang = (Language)harness.language;
    language_set(lang);
    language_chosen_hook = language_chosen;
}

// The window's title in the language of the run.
const char* window_title() {
    const char* t = language_lookup(kWindowTitle);
    return t ? t : kWindowTitle;
}

void pause_game() { paused = 1; }

void unpause_game() {
    paused = 0;
    screen_changed_set();
}

// Activation: leaving takes page backups; coming back after a pause brings the surfaces
// back first. Pages live in memory and are never wiped by the system, so the backups are
// put back only by a surface restore, never over pages the game went on drawing.
void activation(bool on) {
    active = on;
    input_set_active(on);
    if (paused && on) {
        if (!surfaces_lost() || surfaces_restore()) unpause_game();
    } else if (!paused && !on && !surfaces_lost()) {
        page_backup(0);
        page_backup(1);
    }
}

void pointer_to(int x, int y) {
    input_pointer_set(x, y);
    if (!g_headless) bk::pointer_warp(x, y);
}

// Scripted input feeds the same latches as the window's events, at the start of its frame.
void script_apply(int frame) {
    while (g_script_next < harness.event_count && harness.events[g_script_next].frame <= frame) {
        const ScriptEvent& e = harness.events[g_script_next++];
        switch (e.op) {
        case SCRIPT_DOWN:
        case SCRIPT_UP:
            if (e.x >= 0) pointer_to(e.x, e.y);
            input_latch_button(e.button, e.op == SCRIPT_DOWN);
            break;
        case SCRIPT_MOVE: pointer_to(e.x, e.y); break;
        case SCRIPT_WHEEL: input_latch_wheel(e.value); break;
        case SCRIPT_SHIFT: input_shift_set(e.value != 0); break;
        case SCRIPT_CLOSE: quit_question(); break;
        default: break;
        }
    }
}

void shots_take(int frame) {
    for (int i = 0; i < harness.shot_count; ++i) {
        HarnessShot& s = harness.shots[i];
        if (s.frame != frame || s.taken) continue;
        s.taken = true;
        const uint32_t* px = page_pixels(shown_page_get());
        int h = PAGE_H;
        int bar = 0;
        const uint32_t* bar_px = develop_bar_hook ? develop_bar_hook(&bar) : nullptr;
        if (px && bar_px && bar > 0 && bar <= 40) {
            // With the developer menu the picture is the window's: the bar above the page.
            static uint32_t framed[PAGE_W * (PAGE_H + 40)];
            std::memcpy(framed, bar_px, sizeof(uint32_t) * PAGE_W * bar);
            std::memcpy(framed + PAGE_W * bar, px, sizeof(uint32_t) * PAGE_W * PAGE_H);
            px = framed;
            h += bar;
        }
        if (!px || !bk::png_write(s.path, px, PAGE_W, h))
            std::fprintf(stderr, "kivra_vlt: screenshot %s could not be written\n", s.path);
    }
}

void shots_report_missing() {
    for (int i = 0; i < harness.shot_count; ++i)
        if (!harness.shots[i].taken)
            std::fprintf(stderr, "kivra_vlt: screenshot %s at frame %d not taken (the run ended at frame %d)\n",
                         harness.shots[i].path, harness.shots[i].frame, frame_count());
}

void handle(const bk::Event& ev) {
    switch (ev.kind) {
    case bk::EV_QUIT_REQUEST:
        if (ev.value) quit_request = 1;  // the session is ending: no question
        else quit_question();
        break;
    case bk::EV_BUTTON: input_latch_button(ev.button, ev.down != 0); break;
    case bk::EV_WHEEL: input_latch_wheel(ev.value); break;
    case bk::EV_ACTIVE: activation(ev.value != 0); break;
    case bk::EV_MINIMISED: pause_game(); break;
    case bk::EV_RESTORED:
        if (paused && active && (!surfaces_lost() || surfaces_restore())) unpause_game();
        break;
    case bk::EV_EXPOSE:
        // Before the first frame the page holds nothing yet: the frame presents it anyway,
        // and an empty picture first would only delay the title by a present.
        if (!paused && frame_count() > 0) {
            screen_changed_set();
            present();
        }
        break;
    case bk::EV_RAISE_REQUEST:
        bk::window_raise();
        std::fprintf(stderr, "kivra_vlt: brought forward by a second start\n");
        break;
    default: break;
    }
}

void message_loop() {
    g_run_over = harness.frames == 0;
    while (true) {
        bk::Event ev;
        if (bk::event_poll(&ev)) {
            handle(ev);
            continue;
        }
        music_poll();
        if (sheet_missing) quit_request = 1;
        if (quit_request || g_run_over) break;
        if (!g_headless && (paused || (full_screen && !active))) {
            bk::event_wait(100);
            continue;
        }
        if (surfaces_lost()) {
            if (!surfaces_restore()) {
                pause_game();
                continue;
            }
            if (paused) unpause_game();
        }
        if (g_headless) tick_callback();  // the virtual clock: one tick per pass, at once
        else bk::timer_poll();
        if (restoring == 0) frame_tick();
        if (quit_request || g_run_over) break;
        if (g_headless) continue;
        // Asleep until the next tick is due, or an event or the audio thread's notice wakes
        // the loop: a waiting game costs nothing between frames.
        int wait = bk::timer_poll();
        if (!tick_pending.load()) bk::event_wait(wait < 0 ? kTickMs : wait);
    }
}

// The window's icon, drawn by the art generator; none when the file is missing.
void window_icon_set() {
    static uint32_t px[64 * 64];
    int w, h;
    const char* path = program_path("BMP\\icon.bmp");
    if (bk::image_size(path, &w, &h) && (long)w * h <= 64 * 64 && bk::image_load(path, px, 64 * 64, &w, &h))
        bk::window_set_icon(px, w, h);
}

bool bring_up_display() {
    sound_open(g_headless);
    display_full_set(full_screen != 0);
    if (!display_open()) return false;
    input_reset();
    // A sound failure is told once, over the first screen; the game goes on silent.
    const char *caption, *text;
    if (sound_error_take(&caption, &text)) {
        if (g_headless) {
            char utf8[512];
            bk::cp932_to_utf8(text, utf8, sizeof utf8);
            std::fprintf(stderr, "sound: %s\n", utf8);
        } else {
            dialog_open(caption, text, DIALOG_OK_ONLY);
        }
    }
    return true;
}

// A sprite sheet that is missing or damaged ends the game, but the player must see why:
// the data error box in the window (the pages need no sheets), answered with OK or the
// close box; headless, the line on stderr is all.
void sheet_failure_box() {
    if (g_headless || !display_open_pages()) return;
    dialog_open(sj("データエラー"), sheet_error_text(), DIALOG_OK_ONLY);
    present();
    for (int frame = 0; dialog_is_open(); ++frame) {
        bk::Event ev;
        bool closed = false;
        while (bk::event_poll(&ev)) {
            if (ev.kind == bk::EV_QUIT_REQUEST) closed = true;
            else if (ev.kind == bk::EV_BUTTON) input_latch_button(ev.button, ev.down != 0);
            else if (ev.kind == bk::EV_EXPOSE) screen_changed_set();
        }
        script_apply(frame);
        input_frame_sample();
        if (closed || dialog_frame() != DIALOG_RUNNING) break;
        present();
        shots_take(frame);
        if (harness.frames >= 0 && frame + 1 >= harness.frames) break;
        bk::sleep_ms(kTickMs);
    }
    display_close(true);
}

void shut_down() {
    bk::timer_stop();
    sound_close();
    music_stop();
    display_close(true);
    bk::window_close();
    bk::video_quit();
    bk::instance_release();
}

}  // namespace

void quit_question() {
    if (dialog_is_open()) return;  // another box is up: answer that one first
    g_quit_asking = true;
    dialog_open(sj("終了確認"), sj("終了しますか"), DIALOG_OK_CANCEL);
    present();
}

void game_frame() {
    input_shift_read();
    sprite_list_reset();
    step_enter();
    if (!develop_flow_hook || !develop_flow_hook()) root_flow();
    dc_release();
    sprite_flush();
    frame_ready = 1;
    step_leave();
}

void frame_tick() {
    if (!tick_pending.exchange(0)) return;
    script_apply(frame_count());
    input_frame_sample();
    if (dialog_is_open()) {
        int answer = dialog_frame();
        if (answer != DIALOG_RUNNING && g_quit_asking) {
            g_quit_asking = false;
            if (answer == DIALOG_OK) quit_request = 1;
        }
    } else if (develop_frame_hook && develop_frame_hook()) {
        frame_ready = 1;
    } else {
        game_frame();
    }
    if (frame_ready) present();
    shots_take(frame_count());
    frame_count_set(frame_count() + 1);
    if (harness_frame_hook) harness_frame_hook(frame_count());
    if (harness.frames >= 0 && frame_count() >= harness.frames) g_run_over = true;
}

bool screen_mode_toggle() {
    dc_release();
    frame_ready = 0;
    page_backup(0);
    page_backup(1);
    sound_close();
    music_stop();
    display_close(true);
    full_screen = !full_screen;
    bk::window_set_full(full_screen != 0);  // leaving full screen centres the window
    if (!bring_up_display()) return false;
    page_reselect();
    page_restore(0);
    page_restore(1);
    frame_ready = 1;
    if (game.sound_on == 1) music_restart_current();
    vlt_ini_write();
    return true;
}

int game_run(int argc, char** argv) {
    char err[2048];
    bool help = false;
    if (!harness_parse(argc, argv, err, sizeof err, &help)) {
        if (help) {
            std::fputs(err, stdout);
            return 0;
        }
        std::fprintf(stderr, "kivra_vlt: %s\n", err);
        return 2;
    }
    g_headless = harness.headless;
    screen_mode_toggle_hook = screen_mode_toggle;
    quit_question_hook = quit_question;
    // The settings the platform needs, handed down from the game state that owns them.
    sound_switch_bind(&game.sound_on);
    std_button_fresh_bind(&game.phase_fresh);
    sheet_positions_read = map_positions_read;

    // 1. The program directory.
    char dir[1024];
    if (harness.dir[0]) {
        // Made absolute: the opening player is given its full path.
        if (!bk::dir_canonical(harness.dir, dir, sizeof dir)) {
            std::fprintf(stderr, "kivra_vlt: option --dir: '%s' is not a directory\n", harness.dir);
            return 2;
        }
    } else if (!bk::exe_dir(dir, sizeof dir)) {
        std::snprintf(dir, sizeof dir, ".");
    }
    program_dir_set(dir);
    if (!write_dir_usable())
        std::fprintf(stderr, "kivra_vlt: no folder to save in (XDG_DATA_HOME or HOME does not give a usable "
                             "one); the game is played but nothing is saved\n");
    if (harness.input_path[0] && !harness_script_load(harness.input_path, err, sizeof err)) {
        std::fprintf(stderr, "kivra_vlt: %s\n", err);
        return 2;
    }
    rand_seed_override(harness.seed_given, harness.seed);

    // 2. One game per directory: a second start brings the first forward and ends.
    // Headless runs are test drives and may run side by side.
    // Without a folder of its own to write in the game keeps no lock either.
    if (!g_headless && write_dir_usable() && bk::instance_acquire(write_dir_get()) == bk::INSTANCE_OTHER) return 0;

    // 3. The opening, waited for; its absence or failure is of no concern.
    if (!harness.no_opening && (!g_headless || harness.opening)) bk::run_and_wait(program_path("vlt_op.bin"));

    // The sprite sheets, the font tables and the soundfont are read on threads of their own,
    // started here so that they read while the display and the window come up.
    sheets_load_begin();
    text_load_begin();
    bk::synth_load_begin();

    // 4-7. Screen mode and window.
    full_screen = vlt_ini_read() != 0;
    language_start();
    if (!bk::video_init(g_headless) || !bk::window_open(window_title(), full_screen != 0)) {
        std::fprintf(stderr, "kivra_vlt: no display could be opened\n");
        shut_down();
        return 0;
    }
    full_screen = bk::window_is_full();
    window_icon_set();
    active = 1;
    input_set_active(true);

    // 8. Sound effects, display, input, sprite sheets.
    step_hook_dc_release = dc_release;
    if (!bring_up_display()) {
        std::fprintf(stderr, "kivra_vlt: the display or the sprite sheets could not be set up\n");
        if (sheet_missing) sheet_failure_box();
        shut_down();
        return sheet_missing ? 3 : 0;
    }
    // The sheets' decoding buffers are freed; their pages go back rather than stay resident.
    bk::memory_give_back();

    // 9. The frame timer (the headless clock is virtual).
    if (!g_headless && !bk::timer_start(kTickMs, tick_callback)) {
        std::fprintf(stderr, "kivra_vlt: the frame timer could not be started\n");
        shut_down();
        return 0;
    }

    if (develop_start_hook) develop_start_hook();
    message_loop();
    if (g_run_over && harness_run_end_hook) harness_run_end_hook();
    shots_report_missing();
    shut_down();
    return exit_status;
}
