/*
 * Runs the poaching command as a resumable step machine that the Seiryaku screen calls once per
 * frame. The player first picks a recruiter of the current province with actor_pick, then a target
 * from a scrolling list that poach_rows fills with the generals of other houses and the
 * independents. After the cost box is accepted, the cost is paid and a contest between the two is
 * played out on a relation gauge, and a success or failure message follows. Finishing the command,
 * cancelling the target list or refusing the cost returns to an earlier step, and only cancelling
 * the actor picker ends the screen.
 */
#include "commands/poach.h"

#include "commands/actor_pick.h"
#include "commands/command_menu.h"
#include "commands/command_screen.h"
#include "commands/cost_box.h"
#include "commands/pick_state.h"
#include "commands/pickers.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/list_view.h"
#include "screens/map.h"
#include "screens/panels.h"
#include "world/command_checks.h"
#include "world/poach.h"
#include "world/queries.h"
#include "world/records.h"
#include "world/names.h"

#include <cstdio>
#include <cstring>

namespace {

// Step numbers begin at 1. S_LIST_OPEN falls through into S_LIST in the same frame, so the list is
// drawn and first polled together.
enum Step { S_PICK = 1, S_LIST_OPEN, S_LIST, S_REFUSED, S_CONFIRM, S_CONTEST, S_BACK };

constexpr int BOX_COL = 59, BOX_ROW = 66, OK_COL = 47, OK_ROW = 70;
constexpr int GAUGE_COL = 45, GAUGE_ROW = 83, GAUGE_KIND = 11;
constexpr int SOUND_GOOD = 3, SOUND_BAD = 4;
// The target list covers the province map down to the command bar, whose message window
// must stay in sight: a header row and 14 rows of 5 cells fit above it (the scroll marks go
// in the gaps of the header row).
constexpr int LIST_COL0 = 0, LIST_ROW0 = 12, LIST_COL1 = 45, LIST_ROW1 = 90;
constexpr int HEADER_ROW = 13, ROWS_ROW = 18, ROWS_VISIBLE = 14;
constexpr int MARKS_COL = 23;
const ListSpan kSpans[1] = {{1, 44}};

// Parallel arrays indexed by list row: the row's drawn text and colour, its general, and the house
// of its garrison entry.
ListItem g_rows[POACH_ROWS_MAX];
uint16_t g_generals[POACH_ROWS_MAX];
uint8_t g_houses[POACH_ROWS_MAX];
// The cursor and top row outlive each opening of the list, so a list reopened after a refused cost
// box comes back at the same row; list_open clamps them to the new row count.
int g_count, g_cursor, g_top;
// The last result a nested picker or the cost box gave other than "running". The step only acts on
// it once step_leave reports the nested level finished.
int g_result;
ListView g_view;
uint16_t g_recruiter = NO_BUSYO, g_target = NO_BUSYO;
uint8_t g_house = NO_HOUSE;
PoachContest g_contest;
bool g_won;
int g_gauge;

// Labels a garrison entry's house: any index at or above HOUSE_COUNT counts as the independents,
// and any other takes the family name of the house head.
void house_label(uint8_t h, char* out, int size) {
    if (h >= HOUSE_COUNT) {
        std::snprintf(out, size, "%s", sj("独立勢力"));
        return;
    }
    char fam[NAME_SHOWN];
    busyo_family_name(daimyo[h].head, fam);
    std::snprintf(out, size, "%s%s", fam, sj("家"));
}

// Fourteen row frames 5 cells tall, starting at row 18, end at row 88, inside the panel's bottom
// edge at row 90.
void list_frame() {
    panel_cells(LIST_COL0, LIST_ROW0, LIST_COL1, LIST_ROW1, game.frame_style);
    box_cells(LIST_COL0 + 1, HEADER_ROW - 1, LIST_COL1 - 1, LIST_ROW1 - 1, 0);
    text_at(1, HEADER_ROW, 7, sj("   武将名     兵  鉄砲   所 在     所 属"), 1);
    for (int i = 0; i < ROWS_VISIBLE; ++i)
        frame_cells(1, ROWS_ROW + 5 * i, 44, ROWS_ROW + 5 * i + 5, 0);
    screen_changed_set();
}

// Opens the list for the recruiter; false when nobody in the province can be approached.
bool list_open() {
    g_count = poach_rows(game.cur_kuni, g_recruiter, g_rows, g_generals, g_houses);
    if (g_count == 0) return false;
    // Worked clamp: with 20 rows, cursor 18 and top 0, the cursor lies below the window, so top
    // becomes 18. Then 18 + 14 runs past 20, so top drops to 6 and rows 6..19 show with the cursor
    // in view.
    if (g_cursor < 0 || g_cursor >= g_count) g_cursor = 0;
    if (g_top < 0 || g_top > g_cursor || g_cursor >= g_top + ROWS_VISIBLE) g_top = g_cursor;
    if (g_top + ROWS_VISIBLE > g_count) g_top = g_count > ROWS_VISIBLE ? g_count - ROWS_VISIBLE : 0;
    g_view = ListView{1, ROWS_ROW, &g_top, ROWS_VISIBLE, g_count, &g_cursor, kSpans, 1, 3, g_rows,
                      MARKS_COL, HEADER_ROW + 5, CMD_POACH, 1, -1, 0, 0, 0};
    return true;
}

// g_gauge keeps the value last drawn, because each contest step computes the next value from it.
void gauge(int v) {
    g_gauge = v;
    panel_gauge(GAUGE_COL, GAUGE_ROW, GAUGE_KIND, v, 1, false);
}

// The contest as the relation gauge shows it: 100 at first, then one comparison per step,
// then the outcome at either end; each followed by a short wait.
bool contest_run() {
    if (step_end_pending()) return false;
    // The first frame sets up the contest and draws the starting value. Each later frame handles
    // one step number, so a full run takes POACH_GAUGE_STEPS + 2 frames after this one.
    if (step_begin()) {
        poach_contest_setup(g_contest, g_house, g_target, g_recruiter);
        gauge(POACH_GAUGE_START);
        wait_set(10);
        return false;
    }
    int s = step_get();
    if (s <= POACH_GAUGE_STEPS) {
        unsigned x = 0, y = 0;
        poach_contest_pair(g_contest, s, &x, &y);
        // Every value in between is drawn within this one frame, so the last one is all
        // that shows.
        gauge(poach_gauge_value(g_gauge, x, y));
        wait_set(10);
        step_next();
        return false;
    }
    // The step after the comparisons decides the contest and drives the gauge to an end: 200 on a
    // win, 0 on a loss. The step after that ends the level.
    if (s == POACH_GAUGE_STEPS + 1) {
        g_won = poach_contest_decide(g_contest);
        gauge(g_won ? 200 : 0);
        wait_set(10);
        step_next();
        return false;
    }
    step_end();
    return true;
}

void outcome() {
    // A won contest still counts as a failure when poach_win answers false, so the same failure
    // message covers both cases. The house panel is redrawn only after a success.
    if (g_won && poach_win(g_house, g_target, g_recruiter)) {
        command_bits_refresh(SEIRYAKU);
        sound_play_if_on(SOUND_GOOD);
        msg_window(CMD_POACH, sj("武将の引抜きに成功しました"));
        house_panel_values(1);
    } else {
        command_bits_refresh(SEIRYAKU);
        sound_play_if_on(SOUND_BAD);
        msg_window(CMD_POACH, sj("武将の引抜きに失敗しました"));
    }
    wait_set(100);
}

}  // namespace

// An out-of-range province gives an empty list. Castles are taken from siro_first through
// siro_last, cut off at SIRO_COUNT.
int poach_rows(uint8_t k, uint16_t recruiter, ListItem* rows, uint16_t* generals, uint8_t* houses) {
    if (k >= KUNI_COUNT) return 0;
    int n = 0;
    for (int c = kuni[k].siro_first; c <= kuni[k].siro_last && c < SIRO_COUNT; ++c) {
        for (const MemberRef& m : siro[c].garrison) {
            // Empty slots and the player's own house are skipped. Once POACH_ROWS_MAX rows exist,
            // the loops continue but add nothing.
            if (m.slot == NO_SLOT || m.house == game.player_house || n >= POACH_ROWS_MAX) continue;
            uint16_t g = member_general(m);
            if (g >= BUSYO_COUNT) continue;
            char name[NAME_SHOWN], castle[NAME_SHOWN], house[NAME_SHOWN];
            busyo_full_name(g, name);
            name_field_copy('C', siro[c].name, 8, castle);
            name_fit('C', castle, 8);
            house_label(m.house, house, sizeof house);
            ListItem& r = rows[n];
            std::snprintf(r.text, sizeof r.text, "%12s  %3u  %3u   %-9s%-8s", name, (unsigned)busyo[g].soldiers,
                          (unsigned)busyo[g].muskets, castle, house);
            // The return value is ignored here: command_check's refusal_flag alone chooses the
            // colour, 15 for a general the check refuses and 7 otherwise.
            command_check(CMD_POACH, recruiter, NO_SIRO, 255, g);
            r.colour = refusal_flag ? 15 : 7;
            generals[n] = g;
            houses[n] = m.house;
            ++n;
        }
    }
    return n;
}

bool poach_screen() {
    if (step_end_pending()) return false;
    // The command screen is drawn only when the level begins. Later redraws happen in S_BACK.
    if (step_begin()) {
        command_screen_draw(SEIRYAKU, CMD_POACH, game.cur_kuni);
        g_result = LIST_RUNNING;
    }
    switch (step_get()) {
    case S_PICK: {
        step_enter();
        int r = actor_pick(CMD_POACH);
        if (r != LIST_RUNNING) g_result = r;
        // While the actor picker is still open this frame ends here. Cancelling it is the only
        // path that finishes poach_screen with true.
        if (!step_leave()) return false;
        if (g_result != LIST_CHOSEN) {
            step_end();
            return true;
        }
        g_recruiter = pick_chosen();
        // The recruiter's castle gets marker 2. The cost box frame is drawn now and the list opens
        // after a 20-frame wait.
        if (g_recruiter < BUSYO_COUNT) siro_marker(busyo[g_recruiter].siro, 2);
        cost_box_frame(BOX_COL, BOX_ROW, OK_COL, OK_ROW, 0, 0);
        wait_set(20);
        step_next();
        return false;
    }
    case S_LIST_OPEN:
        list_frame();
        // When no one in the province can be approached, the command ends as though the player had
        // gone back.
        if (!list_open()) {
            step_end();
            return true;
        }
        g_result = LIST_RUNNING;
        step_next();
        [[fallthrough]];
    case S_LIST: {
        step_enter();
        int r = list_view(g_view);
        if (r != LIST_RUNNING) g_result = r;
        if (!step_leave()) return false;
        // Cancelling the target list goes back to choosing a recruiter, not out of the command.
        if (g_result != LIST_CHOSEN) {
            step_goto(S_BACK);
            return false;
        }
        // The cursor indexes the parallel arrays, so the target and his house come from the same
        // row that was chosen.
        g_target = g_generals[g_cursor];
        g_house = g_houses[g_cursor];
        // A nonzero answer means the target is refused. The reasons are shown, and then the list
        // is polled again without being rebuilt.
        if (command_check(CMD_POACH, g_recruiter, NO_SIRO, 255, g_target)) {
            step_goto(S_REFUSED);
            return false;
        }
        // The chosen row is recoloured and the list redrawn so the target stays marked while the
        // cost box is open.
        g_rows[g_cursor].colour = MARK_CHOSEN;
        list_view_draw(g_view);
        gauge(POACH_GAUGE_START);
        g_result = COST_RUNNING;
        step_goto(S_CONFIRM);
        return false;
    }
    case S_REFUSED:
        step_enter();
        refusals_show(CMD_POACH);
        if (!step_leave()) return false;
        msg_window(CMD_POACH, sj("どの武将にしますか？"));
        g_result = LIST_RUNNING;
        step_goto(S_LIST);
        return false;
    case S_CONFIRM: {
        step_enter();
        // The poach costs 1 in the first cost argument and 10 in the second, the same order
        // sakusen.cpp uses for command points and gold.
        int r = cost_confirm(BOX_COL, BOX_ROW, 1, 10, OK_COL, OK_ROW, false, CMD_POACH);
        if (r != COST_RUNNING) g_result = r;
        if (!step_leave()) return false;
        // Declining clears the cost box and rebuilds the list through S_LIST_OPEN, so rows,
        // colours and the chosen mark are drawn afresh.
        if (g_result != COST_OK) {
            cost_box_frame(BOX_COL, BOX_ROW, OK_COL, OK_ROW, 0, 0);
            step_goto(S_LIST_OPEN);
            return false;
        }
        // Payment is made before the contest starts, so the cost is spent whichever way the
        // contest goes.
        poach_pay(g_recruiter, g_target);
        house_panel_values(1);
        command_bits_refresh(SEIRYAKU);
        step_next();
        return false;
    }
    case S_CONTEST:
        step_enter();
        contest_run();
        if (!step_leave()) return false;
        outcome();
        step_goto(S_BACK);
        return false;
    // Every finished or cancelled target choice comes here. The whole command screen is redrawn
    // and the player picks a recruiter again.
    case S_BACK:
        g_result = LIST_RUNNING;
        command_screen_draw(SEIRYAKU, CMD_POACH, game.cur_kuni);
        step_goto(S_PICK);
        return false;
    default:
        return false;
    }
}
