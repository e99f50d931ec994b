/*
 * Collects the messages of the season update in a fixed array and plays them back as a
 * step-machine level, one note per even/odd pair of sub steps. On a note's even step the code
 * changes frames or music if the note asks for it, opens the event panel when the note's event
 * differs from the one already shown, lights the note's mark, shows the text and sets a wait. On
 * the odd step it puts the mark back to plain colours. The queue is emptied at the end of
 * notes_play, or by notes_clear; g_panel_event decides whether the map screen must be restored at
 * the end.
 */
#include "campaign/event_notes.h"

#include "campaign/autoplay.h"
#include "platform/frame.h"
#include "platform/music.h"
#include "platform/sprites.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "screens/messages.h"
#include "screens/panels.h"
#include "world/records.h"

#include <cstdio>
#include <cstring>

namespace {

// Only the first g_count entries are valid; entries past it keep old data until note_push
// overwrites them.
Note g_notes[NOTE_MAX];
int g_count;
int g_panel_event;  // picture now in the event panel, 0 when the panel is not up

// Events 7, 12 to 16 and 18 start MUSIC_GOOD; every other event number starts MUSIC_BAD.
bool music_good(int n) { return n == 7 || n == 12 || n == 13 || n == 14 || n == 15 || n == 16 || n == 18; }

}  // namespace

Note* note_push(const char* text, uint8_t mark, uint8_t mark_id, uint8_t event, int wait) {
    // When the queue is full the text is dropped and null is returned, so callers must test the
    // pointer before setting extra fields.
    if (g_count >= NOTE_MAX) return nullptr;
    Note& n = g_notes[g_count++];
    std::snprintf(n.text, sizeof n.text, "%s", text);
    n.mark = mark;
    n.mark_id = mark_id;
    // These are the defaults: the lit second colour is 2, and a frame_style or music of -1 leaves
    // the current one unchanged.
    n.mark_c2 = 2;
    n.event = event;
    n.wait = (int16_t)wait;
    n.frame_style = -1;
    n.music = -1;
    return &n;
}

int notes_pending() { return g_count; }
void notes_clear() { g_count = 0; }
const Note* note_at(int i) { return i >= 0 && i < g_count ? &g_notes[i] : nullptr; }

void event_panel_show(int n) {
    // Number 19 is the scheme's own picture: the event music is not touched.
    if (n != 19) music_play_if_on(music_good(n) ? MUSIC_GOOD : MUSIC_BAD);
    // Event n loads picture n-1, so n=14 loads "evpic13", while 19 reuses picture 18.
    int pic = n == 19 ? 18 : n - 1;
    panel_cells(0, 0, 45, 29, game.frame_style);
    fill_cells(1, 1, 7, 28, 0);
    frame_cells(1, 1, 7, 28, 0);
    text_at(3, 5, 7, sj("出来事"), 720);
    fill_cells(7, 1, 44, 28, 0);
    frame_cells(7, 1, 44, 28, 0);
    char name[24];
    std::snprintf(name, sizeof name, "evpic%02d", pic & 0xFF);
    picture_load(name, 648);
}

void map_screen_restore() {
    panels_refresh_all(game.phase);
    // Repaints every province in plain colour 7, which clears any highlight that a mark left
    // behind.
    for (int k = 0; k < KUNI_COUNT; ++k) kuni_paint(k, 7, 7);
    music_play_if_on(MUSIC_KOUSIN);
}

void note_mark_paint(const Note& n, bool lit) {
    switch (n.mark) {
    case MARK_KUNI:
        if (n.mark_id < KUNI_COUNT) kuni_paint(n.mark_id, lit ? 2 : 7, lit ? n.mark_c2 : 7);
        break;
    case MARK_REGION:
        for (int k = 0; k < KUNI_COUNT; ++k)
            if (kuni[k].region == n.mark_id) kuni_paint(k, lit ? 2 : 7, lit ? 2 : 7);
        break;
    case MARK_HOUSE:
        // Unlighting a house repaints the whole map, because its highlight can cover any number of
        // provinces.
        if (lit) house_highlight(n.mark_id, 2);
        else for (int k = 0; k < KUNI_COUNT; ++k) kuni_paint(k, 7, 7);
        break;
    default: break;
    }
}

// Sub counter: 2 x note index, +1 while that note's message stands.
bool notes_play() {
    // While an end is pending, this returns false so that the caller's step_leave can see the end.
    if (step_end_pending()) return false;
    // On a fresh entry the panel counts as closed, so the first note with an event opens it.
    if (step_begin()) g_panel_event = 0;
    for (;;) {
        // For example, sub 4 shows note 2 and sub 5 unpaints note 2.
        int i = sub_get() / 2;
        if (i >= g_count) {
            // The map screen is restored only if the event panel was put up.
            if (g_panel_event) map_screen_restore();
            g_panel_event = 0;
            g_count = 0;
            step_end();
            return true;
        }
        const Note& n = g_notes[i];
        if (sub_get() % 2 == 0) {
            if (n.frame_style >= 0) {
                // Every panel of the screen, the message bar's too, takes the new frames.
                game.frame_style = (uint8_t)n.frame_style;
                map_screen_draw();
                panels_refresh_all(game.phase);
            }
            if (n.music >= 0) music_play_if_on(n.music);
            // When consecutive notes carry the same event, they share the panel without redrawing
            // it.
            if (n.event && n.event != g_panel_event) {
                event_panel_show(n.event);
                g_panel_event = n.event;
            }
            note_mark_paint(n, true);
            message_show(n.text, 7);
            // The sub counter advances before returning, so the frame after the wait lands on the
            // odd step.
            sub_next();
            // With message_wait at 20 (below MESSAGE_WAIT_DEFAULT) and a note wait of 60, w
            // becomes 20; when message_wait is at or above the default, the note's own wait
            // stands.
            int w = n.wait == NOTE_WAIT_MESSAGE ? message_wait : n.wait;
            // The developer's minimum wait shortens the events' own pauses as well.
            if (message_wait < w && message_wait < MESSAGE_WAIT_DEFAULT) w = message_wait;
            wait_set(w);
            return false;
        }
        // The odd step unlights the mark and then loops on to the next note in the same frame.
        note_mark_paint(n, false);
        sub_next();
    }
}
