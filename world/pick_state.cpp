/*
 * Holds the rows of the general-picking list, with a mark per row, and a cursor and top row
 * remembered per province. It also holds the current selection with its origin and cross castles.
 * pick_chosen reads the row under the current province's cursor, and clearing the selection leaves
 * the rows as they are.
 */
#include "world/pick_state.h"

uint16_t pick_general[PICK_ROWS];
uint8_t pick_mark[PICK_ROWS];
int pick_count;
uint8_t list_cursor[KUNI_COUNT];
uint8_t list_top[KUNI_COUNT];
uint8_t selected_count;
uint16_t pick_origin = NO_SIRO;
uint16_t cross_castle = NO_SIRO;
uint16_t cross_from = NO_SIRO;

bool pick_row_marked(uint16_t general) {
    // Stops at the first row holding the general; the PICK_ROWS bound keeps a pick_count larger
    // than the table from reading past it.
    for (int i = 0; i < pick_count && i < PICK_ROWS; ++i) {
        if (pick_general[i] != general) continue;
        uint8_t m = pick_mark[i];
        return m == MARK_CHOSEN || m == MARK_SELECTED || m == MARK_SELECTED_DARK;
    }
    return false;
}

uint16_t pick_chosen() {
    uint8_t k = game.cur_kuni;
    if (k >= KUNI_COUNT) return NO_BUSYO;
    int i = list_cursor[k];
    // A cursor past the filled rows yields NO_BUSYO, e.g. cursor 4 with pick_count 3.
    return i < pick_count ? pick_general[i] : NO_BUSYO;
}

void pick_selection_clear() {
    selected_count = 0;
    pick_origin = NO_SIRO;
    cross_castle = NO_SIRO;
    cross_from = NO_SIRO;
}
