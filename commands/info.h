// The information screens of every command phase: the player's generals in a sortable
// list, any province with its generals, and any house with the national map as that house
// sees it. Looking at one's own affairs is free; the rest is charged.
#pragma once
#include <cstdint>

struct ListItem;

constexpr int SORT_KEYS = 11;       // keys 1..11: 年齢 軍事 内政 兵 鉄砲 俸禄 忠誠 国 城 令 作戦先
constexpr int SORT_HISTORY = 4;
constexpr uint8_t SORT_NONE = 255;

// How the general list is sorted; kept while the program runs, not with the game.
struct SortState {
    uint8_t flip[SORT_KEYS + 1];      // per key: 1 = the opposite of its first order
    uint8_t last;                     // key used last, SORT_NONE at start
    uint8_t history[SORT_HISTORY];    // the last distinct keys, oldest first
};
extern SortState sort_state;
// The start: no flips, no key used, history (none, none, none, 軍事).
void sort_state_reset();

// The members of a house in slot order, then sorted: key 0 applies the history again (oldest
// first) without changing it; key k is a header click (flip when k was used last, k to the
// history's end when it differs from the newest entry). Answers the count.
int member_order(uint8_t house, int key, uint16_t* generals);
// One key as a stable exchange sort in the key's current direction.
void member_sort(uint16_t* generals, int count, int key);
// The list rows of those generals: text and mark (6 ordered, 7 otherwise).
void member_rows(const uint16_t* generals, int count, ListItem* rows);

// Step-machine level: the tab bar and its three screens until the player leaves (true).
bool info_screen();
