// The information panels around the national map: date and phase, the player's house, the
// current province and its castles, and the small panels and list rows the command
// screens reuse. Value operations take a flag: 0 empties the value boxes, 1 writes them.
#pragma once
#include <cstdint>

struct ListItem;

// Text colour of a house by its level (0..4).
int level_colour(int level);
// The 12-byte full name of a general (family and given part) / the 6-byte family part.
void busyo_full_name(uint16_t general, char* out);   // out: 13 bytes
void busyo_family_name(uint16_t general, char* out); // out: 7 bytes

void map_screen_draw();
// The bottom of the national map as the computer houses' turns and the battles find it: one
// plain bar for the messages, the legend icons plain, the legend box gone.
void map_bottom_plain();
// The two bars at the bottom of the map screen in the current frame style (the message bar
// is written over the left one afterwards).
void bottom_bars_draw();
// The legend box of the map screen taken away: the national map picture is put back over it
// (every province is then plain and must be painted again).
void map_legend_clear();
void panels_refresh(int phase);
void panels_refresh_all(int phase);
// The province panel and the castle panel of any province, frames and values (the battle
// screens show the attacked castle's province, whichever province the map screen has chosen).
void province_panels(uint8_t province);

void date_panel_frame();
void date_panel_values(int phase);
void date_panel_phase(int old_phase, int new_phase);
void house_panel_frame();
void house_panel_values(int flag);
void kuni_panel_frame();
void kuni_panel_values(int flag);             // of the current province (cur_kuni)
void kuni_panel_values_of(uint8_t province, int flag);
void castle_panel_frame();
void castle_panel_values(int flag);           // of the current province (cur_kuni)
void castle_panel_values_of(uint8_t province, int flag);
// Player's members stationed in a province, their soldiers, and the enemy generals there.
void kuni_forces(uint8_t province, int* own, int* soldiers, int* enemies);

void house_info_panel(uint8_t house);   // 指定大名情報
void houses_overview();                  // 大名家情報
void panel_actor(uint16_t general);
void panel_target_house(uint8_t house, int flag);
void panel_target_kuni(uint8_t province, int flag);
void panel_gauge(int col, int row, int kind, int value, int colour, bool both_ends);

// One 80-byte list row for a general (text without the colour byte) by list kind.
void busyo_row(uint16_t general, int kind, char* out);
const char* busyo_row_header(int kind);
// Up to six rows of a castle's garrison (list 0) or attackers (list 1); answers the rows used.
int castle_rows(uint16_t castle, int list, ListItem* rows);
// The header line above the castle rows.
const char* castle_rows_header();
// Rows of a province's generals for a list kind; generals[] receives each row's general.
// `refused` (may be null) answers whether a row's general is refused for the command.
int kuni_busyo_rows(uint8_t province, int kind, ListItem* rows, uint16_t* generals,
                    bool (*refused)(uint16_t general));
