// The messages of the season update and the events, collected as a routine decides and then
// shown one by one in the message bar: the event panel with its picture and music before the
// first one that has a picture, the affected provinces lit while a message stands, the
// message wait after each, and the map screen put back at the end.
#pragma once
#include <cstdint>

enum NoteMark : uint8_t { MARK_NONE, MARK_KUNI, MARK_REGION, MARK_HOUSE };
constexpr int NOTE_WAIT_MESSAGE = -1;  // the message wait (message_wait)

struct Note {
    char text[112];       // Shift-JIS
    uint8_t mark;         // NoteMark
    uint8_t mark_id;      // province, region or house
    uint8_t mark_c2;      // second colour of a province highlight (2 or 7)
    uint8_t event;        // event number whose picture opens the panel, 0 none
    int16_t wait;         // half-ticks, or NOTE_WAIT_MESSAGE
    int8_t frame_style;   // -1, or the frame style the panels take before this message
    int8_t music;         // -1, or a piece to start with this message
};

constexpr int NOTE_MAX = 160;

// Queue a message; answers the note (null when the queue is full) for extra settings.
Note* note_push(const char* text, uint8_t mark, uint8_t mark_id, uint8_t event = 0,
                int wait = NOTE_WAIT_MESSAGE);
int notes_pending();
void notes_clear();
const Note* note_at(int i);

// Step-machine level: shows every queued note, then empties the queue. True when done.
bool notes_play();

// The event panel (left of the date panel) with the picture of event n; music 3 or 4 by n.
void event_panel_show(int n);
// Panels and national map as the season update shows them, and music 2.
void map_screen_restore();
// Painting a note's mark on the national map (colour 2 lit, 7 plain).
void note_mark_paint(const Note& n, bool lit);
