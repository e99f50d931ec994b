/*
 * Runs the player's side of a commanded field battle as step-level pickers read from the mouse
 * alone. The command bar and the unit rows are the two pickers. They share the hovered item and
 * the prompt, and each leaves its answer in pick_answer. deploy_player, player_turn, confirm_pick
 * and defender_choice run them as child levels between step_enter and step_leave, and read
 * pick_answer only once step_leave reports the child finished. Each bar is filled by a setup
 * function that writes battle.bar_icon and battle.bar_disabled before the picker opens, so setting
 * up a bar replaces whatever bar was there. The moves themselves are made by the field rules
 * (command_run, swap_apply, detachment_create, detachment_strike).
 */
#include "battle/field_player.h"

#include "battle/battle_view.h"
#include "battle/field_rules.h"
#include "battle/field_show.h"
#include "battle/forces.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "world/records.h"

int pick_answer;
int picker_open;

namespace {

// Bar geometry in character cells: seven slots five columns apart from column 23, from row 91
// down. The fifth column of each slot is a gap.
constexpr int BAR_COL = 23, BAR_ROW = 91, BAR_ROWS = 8;
// The unit rows span columns ROWS_COL0..78 and rows 35..98. Each unit takes an 11-row band whose
// last two rows are a gap.
constexpr int ROWS_COL0 = OWN_ROWS_COL - 2, ROWS_COL1 = 78, ROWS_ROW0 = 35, ROWS_ROW1 = 98;

// Picker state shared by the bar and the unit picker: the prompt, the bar's last answering column,
// the hover callback, the item or unit under the mouse (-1 for none), and the unit-bar item chosen
// this turn.
const char* g_prompt;
int g_last_col = 56;
void (*g_hover)(int);
int g_hovered;
int g_turn_item;

// Maps a mouse position to a bar item, or -1 off the bar, on a gap, past last_col or on an empty
// slot. Example: cell column 30 is 7 past the start, 7 % 5 = 2, so item 1; column 27 leaves
// remainder 4, a gap. With last_col 51 the seventh slot (columns 53..56) never answers.
int bar_item_at(int x, int y) {
    if (x < 0 || y < 0) return -1;
    int col = x / CELL_W, row = y / CELL_H;
    if (row < BAR_ROW || row > BAR_ROW + BAR_ROWS - 1 || col < BAR_COL || col > g_last_col) return -1;
    if ((col - BAR_COL) % 5 == 4) return -1;
    int item = (col - BAR_COL) / 5;
    if (item >= BAR_BUTTONS || battle.bar_icon[item] == NO_UNIT) return -1;
    return item;
}

int drawn_icon(int item) {
    int icon = battle.bar_icon[item];
    // Battle commands have their greyed forms twenty places on; the camp curtain is never chosen.
    return battle.bar_disabled[item] && icon >= 42 && icon <= 61 ? icon + 20 : icon;
}

// Redraws every filled slot on each call. Only an enabled item under the mouse is drawn raised.
void bar_draw() {
    for (int i = 0; i < BAR_BUTTONS; ++i) {
        int col = BAR_COL + 5 * i;
        if (battle.bar_icon[i] == NO_UNIT) continue;
        icon_button(col, BAR_ROW, i == g_hovered && !battle.bar_disabled[i] ? 1 : 0, drawn_icon(i));
    }
}

// Only side 0's reserve units are pickable rows, so a unit already given a lane cannot be chosen a
// second time.
bool reserve_row(int u) {
    const BattleUnit& x = battle.sides[0].units[u];
    return unit_exists(x) && x.lane == LANE_RESERVE;
}

// Maps a mouse position to the index of a reserve unit's row, or -1. Example: cell row 48 is 13
// past the top; 13 % 11 = 2 lies inside a band, so unit 1.
int unit_at(int x, int y) {
    if (x < 0 || y < 0) return -1;
    int col = x / CELL_W, row = y / CELL_H;
    if (col < ROWS_COL0 || col > ROWS_COL1 || row < ROWS_ROW0 || row > ROWS_ROW1) return -1;
    if ((row - ROWS_ROW0) % 11 >= 9) return -1;
    int u = (row - ROWS_ROW0) / 11;
    return u < BATTLE_UNITS && reserve_row(u) ? u : -1;
}

// Mouse buttons of this frame: 1 left, 2 right; the click is used up.
int clicked() {
    input_poll();
    int b = mouse_buttons;
    if (b == 0) return 0;
    click_reset();
    mouse_buttons = 0;
    // Right wins when both buttons are down, so a two-button click cancels.
    return (b & 2) ? 2 : 1;
}

// Formation preview for the deployment bar. The hovered formation is set on side 0 at once and the
// lanes are redrawn, so the lanes show the hovered choice until deploy_player sets the chosen one.
// Item -1 only blanks the text area.
void formation_hover(int item) {
    fill_cells(25, 82, 56, 87, 0);
    if (item < 0) return;
    formation_set(0, item);
    lane_view_draw(false);
    text_at(25, 82, 6, sj(formation_text(item, battle.sides[0].role == ROLE_DEFENDER)), 1);
}

}  // namespace

// All seven items start enabled, and callers disable items afterwards. A NO_UNIT icon leaves its
// slot empty and unpickable.
void bar_setup(const uint8_t icons[7]) {
    for (int i = 0; i < BAR_BUTTONS; ++i) {
        battle.bar_icon[i] = icons[i];
        battle.bar_disabled[i] = 0;
    }
}

// Must be called before the bar picker opens, since the prompt and hover callback are used on its
// first frame.
void bar_pick_begin(const char* prompt, int last_col, void (*hover)(int)) {
    g_prompt = prompt;
    g_last_col = last_col;
    g_hover = hover;
}

// Blanks only when the battle is shown as commanded; otherwise nothing is drawn.
void bar_clear() {
    if (battle.visibility == SHOWN_COMMANDED) fill_cells(BAR_COL - 1, BAR_ROW, BAR_COL + 35, BAR_ROW + 9, 0);
}

// Child step level. When step_begin reports a fresh start, it draws the bar, shows the prompt and
// tells the hover callback -1. Every frame it sets picker_open to 1 and follows the mouse. A right
// click anywhere ends with PICK_CANCELLED. A left click ends only on an enabled item; a left click
// anywhere else is ignored and the level keeps running.
void bar_pick() {
    if (step_end_pending()) return;
    if (step_begin()) {
        icon_cache_clear();
        bar_clear();
        g_hovered = -1;
        bar_draw();
        if (g_prompt) battle_msg(g_prompt, 7);
        if (g_hover) g_hover(-1);
    }
    picker_open = 1;
    int b = clicked();
    int item = bar_item_at(mouse_x, mouse_y);
    if (item != g_hovered) {
        g_hovered = item;
        if (g_hover) g_hover(item);
    }
    bar_draw();
    if (b == 2) {
        pick_answer = PICK_CANCELLED;
        picker_open = 0;
        step_end();
        return;
    }
    if (b == 1 && item >= 0 && !battle.bar_disabled[item]) {
        click_sound();
        pick_answer = item;
        picker_open = 0;
        g_hover = nullptr;
        step_end();
    }
}

void unit_pick_begin(const char* prompt) { g_prompt = prompt; }

// Child step level like bar_pick, but over the unit rows. The row under the mouse is drawn lit and
// unlit again when the mouse leaves it or the level ends, so no row stays lit. A left click
// answers only on a reserve row; a right click cancels.
void unit_pick() {
    if (step_end_pending()) return;
    if (step_begin()) {
        g_hovered = -1;
        if (g_prompt) battle_msg(g_prompt, 7);
    }
    picker_open = 2;
    int b = clicked();
    int u = unit_at(mouse_x, mouse_y);
    if (u != g_hovered) {
        if (g_hovered >= 0) unit_row_draw(0, g_hovered, false);
        if (u >= 0) unit_row_draw(0, u, true);
        g_hovered = u;
    }
    if (b == 2 || (b == 1 && u >= 0)) {
        if (g_hovered >= 0) unit_row_draw(0, g_hovered, false);
        pick_answer = b == 2 ? PICK_CANCELLED : u;
        if (b == 1) click_sound();
        picker_open = 0;
        step_end();
    }
}

// Child step level asking yes or no: answer 0 for yes, 1 for no, or PICK_CANCELLED. It replaces
// the bar's icons, so the caller's bar must be set up again afterwards.
void confirm_pick() {
    if (step_end_pending()) return;
    if (step_begin()) {
        static const uint8_t yes_no[7] = {82, 83, 255, 255, 255, 255, 255};
        bar_setup(yes_no);
        bar_pick_begin(sj("よろしいのですか？"), 56, nullptr);
    }
    step_enter();
    bar_pick();
    if (!step_leave()) return;
    step_end();
}

// Step level for side 0's deployment. Step 1 picks from the bar: items 0..4 set a formation, 5
// holds the castle and 6 retreats. Steps 2, 3 and 4 each pick a reserve unit for lanes 0, 1 and 2.
// Any later step sorts the lanes and ends.
void deploy_player() {
    if (step_end_pending()) return;
    BattleSide& me = battle.sides[0];
    if (step_begin()) {
        static const uint8_t icons[7] = {42, 43, 44, 45, 46, 51, 52};
        bar_setup(icons);
        // Item 5 stays off for an attacker. With fewer than 3 soldiers the formations are off and
        // item 6 is on. Otherwise item 6 is on only when refuge_exists, and this overrides the
        // attacker line above.
        if (me.role == ROLE_ATTACKER) battle.bar_disabled[5] = battle.bar_disabled[6] = 1;
        if (me.total_soldiers < 3) {
            for (int i = 0; i < 5; ++i) battle.bar_disabled[i] = 1;
            battle.bar_disabled[6] = 0;
        } else {
            battle.bar_disabled[6] = refuge_exists() ? 0 : 1;
        }
        bar_pick_begin(sj("陣形を選択せよ"), 56, formation_hover);
    }
    for (;;) {
        switch (step_get()) {
        case 1: {
            step_enter();
            bar_pick();
            if (!step_leave()) return;
            int item = pick_answer;
            // A right click sets the prompt and preview again and stays at step 1, so the bar is
            // offered anew.
            if (item == PICK_CANCELLED) {
                bar_pick_begin(sj("陣形を選択せよ"), 56, formation_hover);
                return;
            }
            fill_cells(25, 82, 56, 87, 0);
            // Castle or retreat ends deployment without a formation: formation_set(0, -1) leaves
            // every lane position at NO_UNIT.
            if (item == 5 || item == 6) {
                formation_set(0, -1);
                me.status = item == 5 ? STATUS_CASTLE : STATUS_RETREAT;
                bar_clear();
                step_end();
                return;
            }
            formation_set(0, item);
            unit_split();
            bar_clear();
            show_lanes();
            show_rows();
            show_msg(sj("部隊を配置します"));
            show_pause();
            step_goto(2);
            break;
        }
        case 2: case 3: case 4: {
            int lane = step_get() - 2;
            // Sub 0 waits for the deployment message to finish playing, then sets this lane's
            // prompt; sub 1 runs the unit picker. A cancel drops back to sub 0 and asks for the
            // same lane again.
            if (sub_get() == 0) {
                if (!show_played()) return;
                static const char* const prompt[3] = {N_("壱の部隊は、誰にしますか？"), N_("弐の部隊は、誰にしますか？"),
                                                      N_("参の部隊は、誰にしますか？")};
                unit_pick_begin(sj(prompt[lane]));
                sub_set(1);
            }
            step_enter();
            unit_pick();
            if (!step_leave()) return;
            if (pick_answer == PICK_CANCELLED) {
                sub_set(0);
                return;
            }
            // The unit and the lane entry now name each other. step_get() + 1 moves to the next
            // lane, and after lane 2 it reaches step 5, the default branch.
            me.units[pick_answer].lane = (uint8_t)lane;
            battle.lanes[0][lane].unit = (uint8_t)pick_answer;
            unit_row_draw(0, pick_answer, false);
            lane_view_draw(false);
            sub_set(0);
            step_goto(step_get() + 1);
            break;
        }
        default:
            sort_lanes();
            unit_rows_draw();
            lane_view_draw(false);
            step_end();
            return;
        }
    }
}

namespace {

// Unit bar: items 0..2 order the lanes, 3 the detachment, 4 holds the castle, 5 retreats and 6
// ends the turn. A lane with a non-zero acted has already moved or is empty, because
// turn_lanes_reset leaves NO_UNIT on empty lanes.
void unit_bar_setup() {
    static const uint8_t icons[7] = {47, 48, 49, 50, 51, 52, 53};
    bar_setup(icons);
    for (int k = 0; k < 4; ++k) battle.bar_disabled[k] = battle.lanes[0][k].acted != 0;
    battle.bar_disabled[5] = !refuge_exists();
    // With no detachment, item 3 offers to send one. It does not when one has already struck
    // (acted 4), in fog, or when side 0 has no reserve.
    if (!has_detachment(0) && battle.lanes[0][LANE_DETACHMENT].acted != 4 && battle.weather != WEATHER_FOG &&
        side_has_reserve(0))
        battle.bar_disabled[3] = 0;
    if (battle.sides[0].role == ROLE_ATTACKER) battle.bar_disabled[4] = 1;
}

// Lane command bar. Forward is offered only while not adjacent to the enemy. Attack and charge are
// offered only when adjacent, and charge also needs attack above 10. Fire needs muskets and no
// rain, and swap needs a reserve. Item 6 is never offered.
void lane_bar_setup(int lane) {
    static const uint8_t icons[7] = {54, 55, 56, 57, 58, 59, 12};
    bar_setup(icons);
    const BattleUnit* u = lane_unit(0, lane);
    uint8_t p = battle.lanes[0][lane].pos;
    bool adjacent = lane_adjacent(0, lane);
    battle.bar_disabled[CMD_FORWARD] = adjacent;
    battle.bar_disabled[CMD_ATTACK] = !adjacent;
    battle.bar_disabled[CMD_CHARGE] = !adjacent || !u || u->attack <= 10;
    battle.bar_disabled[CMD_FIRE] = battle.weather == WEATHER_RAIN || !u || u->muskets == 0;
    battle.bar_disabled[CMD_SWAP] = !side_has_reserve(0);
    // At an edge (position 0 or 5), back and swap are off, whatever the lines above set.
    if (p == 0 || p == 5) battle.bar_disabled[CMD_BACK] = battle.bar_disabled[CMD_SWAP] = 1;
    battle.bar_disabled[6] = 1;
}

// Detachment bar: item 0 steps toward 0, item 1 strikes, item 2 steps toward 5. Disabling the step
// at each edge keeps the position within 0..5, and striking needs an enemy lane at the same
// position.
void detachment_bar_setup() {
    static const uint8_t icons[7] = {54, 55, 58, 255, 255, 255, 255};
    bar_setup(icons);
    uint8_t p = battle.lanes[0][LANE_DETACHMENT].pos;
    battle.bar_disabled[0] = p == 0;
    battle.bar_disabled[1] = detachment_targets(0) == 0;
    battle.bar_disabled[2] = p == 5;
}

enum { T_BAR = 1, T_CONFIRM, T_APPLY, T_LANE, T_SWAP, T_DETACH, T_DETACH_STRIKE, T_SHOW };

// Every picker of the player's turn runs alike: opened (begin) on the step's first frame, run
// as a child level, and a cancel takes the turn back to the unit bar (after `cancelled`).
// True once a choice is in pick_answer; false while the picker runs or after a cancel (the
// turn then returns for this frame).
template <class Begin, class Pick, class Cancelled>
bool turn_pick(Begin begin, Pick pick, Cancelled cancelled) {
    if (sub_get() == 0) {
        begin();
        sub_set(1);
    }
    step_enter();
    pick();
    if (!step_leave()) return false;
    sub_set(0);
    if (pick_answer == PICK_CANCELLED) {
        cancelled();
        step_goto(T_BAR);
        return false;
    }
    return true;
}

template <class Begin, class Pick>
bool turn_pick(Begin begin, Pick pick) {
    return turn_pick(begin, pick, [] {});
}

}  // namespace

// Answers by rebuilding the lane bar, so it overwrites battle.bar_icon and bar_disabled as a side
// effect.
bool lane_bar_allows(int lane, int command) {
    lane_bar_setup(lane);
    return !battle.bar_disabled[command];
}

// The level does not end after an order. T_SHOW waits for the shown effects and returns to T_BAR,
// so the player orders lane after lane. It ends on item 6, a confirmed castle or retreat, or any
// status other than fighting.
void player_turn() {
    if (step_end_pending()) return;
    step_begin();
    BattleSide& me = battle.sides[0];
    for (;;) {
        switch (step_get()) {
        case T_BAR:
            if (!turn_pick([] {
                    unit_bar_setup();
                    bar_pick_begin(sj("どの部隊に命令を与えますか"), 56, nullptr);
                }, bar_pick))
                return;
            g_turn_item = pick_answer;
            // Items 4 (castle) and 5 (retreat) ask for confirmation first. Yes (0) applies them;
            // no or a right click returns to the unit bar.
            step_goto(g_turn_item == 4 || g_turn_item == 5 ? T_CONFIRM : T_APPLY);
            break;
        case T_CONFIRM:
            step_enter();
            confirm_pick();
            if (!step_leave()) return;
            step_goto(pick_answer == 0 ? T_APPLY : T_BAR);
            break;
        case T_APPLY:
            if (g_turn_item == 4) me.status = STATUS_CASTLE;
            if (g_turn_item == 5) me.status = STATUS_RETREAT;
            // Item 6 ends the turn, and so does any status other than fighting, such as the castle
            // or retreat just set.
            if (me.status != STATUS_FIGHTING || g_turn_item == 6) {
                bar_clear();
                step_end();
                return;
            }
            step_goto(g_turn_item == 3 ? T_DETACH : T_LANE);
            break;
        case T_LANE:
            if (!turn_pick([] {
                    lane_bar_setup(g_turn_item);
                    // A last_col of 51 keeps the seventh slot from answering.
                    bar_pick_begin(sj("どの命令をあたえますか？"), 51, nullptr);
                }, bar_pick))
                return;
            if (pick_answer == CMD_SWAP) {
                step_goto(T_SWAP);
                break;
            }
            bar_clear();
            command_run(0, g_turn_item, pick_answer);
            step_goto(T_SHOW);
            break;
        case T_SWAP:
            // A cancelled swap leaves the lane's acted at 0, so the lane can still be ordered. A
            // chosen swap stores CMD_SWAP + 1, the same value command_run would store.
            if (!turn_pick([] { unit_pick_begin(sj("どの部隊と交換しますか？")); }, unit_pick,
                           [] { battle.lanes[0][g_turn_item].acted = 0; }))
                return;
            battle.lanes[0][g_turn_item].acted = CMD_SWAP + 1;
            swap_apply(0, g_turn_item, (uint8_t)pick_answer);
            show_msg(sj("どの部隊に命令しますか？"));
            step_goto(T_SHOW);
            break;
        case T_DETACH:
            if (!has_detachment(0)) {
                // Without a detachment, item 3 picks a reserve unit to send. detachment_create
                // gives it acted 1, so it cannot be ordered again this turn.
                if (!turn_pick([] { unit_pick_begin(sj("誰を別動隊にしますか")); }, unit_pick)) return;
                detachment_create(0, (uint8_t)pick_answer);
                step_goto(T_SHOW);
                break;
            }
            if (!turn_pick([] {
                    detachment_bar_setup();
                    bar_pick_begin(sj("どの命令をあたえますか？"), 56, nullptr);
                }, bar_pick))
                return;
            bar_clear();
            if (pick_answer == 1) {
                show_msg(sj("攻撃します"));
                show_pause();
                step_goto(T_DETACH_STRIKE);
                break;
            } else {
                LaneSlot& d = battle.lanes[0][LANE_DETACHMENT];
                // A move sets acted to 2 or 3, also non-zero, so the detachment takes one order
                // per turn.
                if (pick_answer == 0) {
                    d.pos = (uint8_t)(d.pos - 1);
                    d.acted = 2;
                } else {
                    d.pos = (uint8_t)(d.pos + 1);
                    d.acted = 3;
                }
                show_lanes();
            }
            step_goto(T_SHOW);
            break;
        case T_DETACH_STRIKE: {
            // sub is 0 only before a target picker opens, so the wait for the attack message
            // happens once and is skipped while the picker runs.
            if (sub_get() == 0 && !show_played()) return;
            unsigned targets = detachment_targets(0);
            // Counts the enemy lanes in reach; with a single one, the lowest set bit chooses it.
            // Example: targets 0b101 gives a count of 2 and a default of lane 0, and the picker
            // then offers only lanes 0 and 2.
            int count = (targets & 1) + ((targets >> 1) & 1) + ((targets >> 2) & 1);
            if (count == 0) {
                show_msg(sj("別動隊攻撃エラ－"), 2);
                step_goto(T_SHOW);
                break;
            }
            int lane = targets & 1 ? 0 : targets & 2 ? 1 : 2;
            if (count > 1) {
                // A cancel also clears this target bar before the turn returns to the unit bar.
                if (!turn_pick([targets] {
                        static const uint8_t icons[7] = {47, 48, 49, 255, 255, 255, 255};
                        bar_setup(icons);
                        for (int k = 0; k < 3; ++k) battle.bar_disabled[k] = !(targets & (1u << k));
                        bar_pick_begin(sj("どの敵を攻撃させますか"), 56, nullptr);
                    }, bar_pick, bar_clear))
                    return;
                bar_clear();
                lane = pick_answer;
            }
            detachment_strike(0, lane);
            step_goto(T_SHOW);
            break;
        }
        case T_SHOW:
            if (!show_played()) return;
            // A routed enemy does not end the turn: the player's other lanes may still strike
            // before the end-of-turn button, as the computer's do.
            step_goto(T_BAR);
            return;
        default:
            step_end();
            return;
        }
    }
}

// Step level for the defender when only castle or retreat is open. Every item is off except 4
// (castle) and 5 (retreat, only with a refuge).
void defender_choice() {
    if (step_end_pending()) return;
    if (step_begin()) {
        static const uint8_t icons[7] = {47, 48, 49, 50, 51, 52, 53};
        bar_setup(icons);
        for (int i = 0; i < BAR_BUTTONS; ++i) battle.bar_disabled[i] = 1;
        battle.bar_disabled[4] = 0;
        battle.bar_disabled[5] = !refuge_exists();
        bar_pick_begin(sj("退却か篭城を選択して下さい"), 56, nullptr);
    }
    step_enter();
    bar_pick();
    if (!step_leave()) return;
    // A right click sets the prompt again and asks anew, so the level ends only on a choice.
    if (pick_answer != 4 && pick_answer != 5) {
        bar_pick_begin(sj("退却か篭城を選択して下さい"), 56, nullptr);
        return;
    }
    battle.sides[battle.defender_side].status = pick_answer == 4 ? STATUS_CASTLE : STATUS_RETREAT;
    bar_clear();
    step_end();
}
