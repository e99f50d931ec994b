/*
 * Keeps the current province's general list for the pickers and the selection a multi-general pick
 * builds on it. pick_toggle selects a row only after command_check passes, and only from the
 * castle of the first selection. It remembers each row's earlier mark so that a deselect restores
 * it. picked_so_far hands the count, origin and summed cost to the next check.
 * pick_selected_chosen turns the selection into chosen rows, and pick_selection_clear resets
 * count, origin and crossing before a new pick.
 */
#include "commands/pick_state.h"

#include "world/command_checks.h"
#include "world/command_costs.h"
#include "world/queries.h"
#include "world/reach.h"

uint16_t pick_general[PICK_ROWS];
uint8_t pick_mark[PICK_ROWS];
int pick_count;
uint8_t list_cursor[KUNI_COUNT];
uint8_t list_top[KUNI_COUNT];
uint8_t selected_count;
uint16_t pick_origin = NO_SIRO;
uint16_t cross_castle = NO_SIRO;
uint16_t cross_from = NO_SIRO;

namespace {

// The mark a row had before its latest selection.
uint8_t g_saved_mark[PICK_ROWS];

bool selected_mark(uint8_t m) { return m == MARK_SELECTED || m == MARK_SELECTED_DARK; }

}  // namespace

bool pick_row_marked(uint16_t general) {
    // The first row holding the general decides; a general missing from the list is never marked.
    for (int i = 0; i < pick_count && i < PICK_ROWS; ++i) {
        if (pick_general[i] != general) continue;
        uint8_t m = pick_mark[i];
        return m == MARK_CHOSEN || selected_mark(m);
    }
    return false;
}

uint16_t pick_chosen() {
    uint8_t k = game.cur_kuni;
    if (k >= KUNI_COUNT) return NO_BUSYO;
    int i = list_cursor[k];
    // A cursor at or past pick_count, for example one left from a longer list, gives NO_BUSYO.
    return i < pick_count ? pick_general[i] : NO_BUSYO;
}

void pick_selection_clear() {
    selected_count = 0;
    pick_origin = NO_SIRO;
    cross_castle = NO_SIRO;
    cross_from = NO_SIRO;
}

PickedSoFar picked_so_far(uint16_t general) {
    PickedSoFar p;
    p.selected = selected_count;
    p.marked = pick_row_marked(general);
    p.origin = pick_origin;
    for (int i = 0; i < pick_count && i < PICK_ROWS; ++i) {
        uint8_t m = pick_mark[i];
        // Chosen rows count as well as selected ones, so the cost covers every row committed so
        // far.
        if (m == MARK_CHOSEN || selected_mark(m)) p.cost += operation_cost(pick_general[i]);
    }
    return p;
}

PickToggle pick_toggle(int row, uint8_t cmd) {
    if (row < 0 || row >= pick_count || row >= PICK_ROWS) return TOGGLE_IGNORED;
    uint8_t m = pick_mark[row];
    if (selected_mark(m)) {
        pick_mark[row] = g_saved_mark[row];
        if (selected_count > 0) --selected_count;
        // Dropping the last selection frees the origin, so the next click may start from any
        // castle.
        if (selected_count == 0) pick_origin = NO_SIRO;
        return TOGGLE_DESELECTED;
    }
    uint16_t g = pick_general[row];
    if (g >= BUSYO_COUNT) return TOGGLE_IGNORED;
    // A refused general always says why, wherever he stands; one who is only exhausted (a
    // dark row: nothing more for him alone) may still join an order.
    if (command_check(cmd, g, NO_SIRO, 255, NO_BUSYO, picked_so_far(g))) return TOGGLE_REFUSED;
    // All selected generals share one castle: if the first was taken at castle 5, a general of
    // castle 7 is ignored.
    if (selected_count > 0 && busyo[g].siro != pick_origin) return TOGGLE_IGNORED;
    g_saved_mark[row] = m;
    // Bit 8 keeps a dark row dark: a mark of 13 or 15 becomes 14, and a mark of 5 or 7 becomes 6.
    pick_mark[row] = (m & 8) ? MARK_SELECTED_DARK : MARK_SELECTED;
    if (selected_count == 0) {
        pick_origin = busyo[g].siro;
        reach_set(pick_origin, true);
    }
    ++selected_count;
    return TOGGLE_SELECTED;
}

void pick_selected_chosen() {
    for (int i = 0; i < pick_count && i < PICK_ROWS; ++i)
        if (selected_mark(pick_mark[i])) pick_mark[i] = MARK_CHOSEN;
}

uint16_t pick_first_selected() {
    for (int i = 0; i < pick_count && i < PICK_ROWS; ++i)
        if (selected_mark(pick_mark[i]) || pick_mark[i] == MARK_CHOSEN) return pick_general[i];
    return NO_BUSYO;
}

void pick_cross_record(uint16_t key, uint16_t general) {
    cross_castle = key;
    uint16_t own = general < BUSYO_COUNT ? busyo[general].siro : NO_SIRO;
    cross_from = own;
    // Nothing more is done when either castle is out of range or a road joins them directly;
    // cross_from then stays the general's own castle.
    if (key >= SIRO_COUNT || own >= SIRO_COUNT || castle_joined(own, key)) return;
    // Not from his own castle: from the first castle of his province in the reach set whose
    // road leads there.
    uint8_t here = siro_kuni(own);
    if (here >= KUNI_COUNT) return;
    // A province's castles run from siro_first to siro_last inclusive; the first castle in that
    // order that is in the reach set and joined to key wins.
    for (unsigned c = kuni[here].siro_first; c <= kuni[here].siro_last && c < SIRO_COUNT; ++c) {
        if (reach_has((uint16_t)c) && castle_joined((uint16_t)c, key)) {
            cross_from = (uint16_t)c;
            return;
        }
    }
}
