// The list widget every picker and the slot screen share: rows five cells apart, a cursor,
// scroll marks with wheel spots, a click to choose and a right click to go back.
#pragma once
#include <cstdint>

struct ListItem;
struct ListSpan;

constexpr int LIST_CHOSEN = 98;
constexpr int LIST_CANCELLED = 27;
constexpr int LIST_RUNNING = 99;
constexpr int LIST_SPECIAL = 34;   // the special button of the save screens (quit)

struct ListView {
    int col, row;          // first row's text cell
    int* top;              // first visible row
    int visible;           // rows in the window
    int count;             // rows in the list
    int* cursor;
    const ListSpan* spans; // columns blanked and highlighted per row
    int nspans;
    int type;              // 0, 1, 4 province lists; 2 information list; 3 poaching; 5 plain
    ListItem* rows;
    int col2, row2;        // where the scroll marks go (row2 - 5)
    int cmd;               // command id, 16 and above for viewing lists
    int highlight;         // fill colour of the cursor row
    // An extra button that ends the widget with LIST_SPECIAL (icon at the pixel place), or -1.
    int special_icon, special_x, special_y;
    int marks_drawn = 0;   // bit 0 "▼", bit 1 "▲" on the page now (only those are cleared)
    // Province lists: the general of each row. The castle of the cursor's general is lit on
    // the province map, and a click on a castle there moves the cursor to its first row.
    const uint16_t* generals = nullptr;
    uint16_t lit_castle = 0xFFFF;
    // Confirm mode (a cost box beside the list): the cursor row is not highlighted, a click
    // on a row only moves the cursor, the OK icon at (47, 70) chooses it, cancel at (52, 70).
    bool confirm_mode = false;
    // Dark rows are chosen too (the slot list tells why such a slot cannot be loaded);
    // otherwise viewing lists ignore them.
    bool dark_rows_chosen = false;
    // Called every frame after the mouse is read and a right click is served: a picker's own
    // map clicks and buttons. Answers LIST_RUNNING to go on (a click it took is reset), any
    // other code ends the widget with it.
    int (*frame_hook)(ListView& v) = nullptr;
    // Information list (type 2): the owner's column headers. Called every frame with the
    // pointer: it lights the header under it and, on a click, re-sorts the rows; answers
    // the header's key (0 none). The widget redraws the rows after a click on one.
    int (*header)(int x, int y, bool click) = nullptr;
};

// A step-machine level: LIST_RUNNING until the player chooses or cancels.
int list_view(ListView& v);
// Redraw the visible rows, the cursor and the scroll marks (after rows changed).
void list_view_draw(ListView& v);
// Light the castle of the cursor's general (province lists), or put the lit one out.
void list_view_light(ListView& v);
void list_view_unlight(ListView& v);
