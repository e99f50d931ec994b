// What the developer's record lists and viewers show: one text per row of the castle,
// general, house and province tables, the fields of one record, and the check of the
// auto-play target year. Texts only; nothing here writes into the world.
#pragma once
#include <cstddef>
#include <cstdint>

enum RecordKind { REC_SIRO, REC_BUSYO, REC_DAIMYO, REC_KUNI };

int record_count(int kind);
const char* record_title(int kind);    // the dialog's caption
const char* record_header(int kind);   // the line above the rows
// Row `index` of the kind's list (Shift-JIS, fixed-width columns).
void record_row(int kind, int index, char* out, size_t size);
// "  " + the family part of the head's name + "家": ten bytes wide.
void house_text(uint8_t house, char* out, size_t size);

// One field of a viewer: a label and its value, shown as an entry box, a button or plain
// text. A button with a target opens the general list with that row as cursor.
enum ViewFieldLook { VIEW_EDIT, VIEW_BUTTON, VIEW_LABEL };
struct ViewField {
    const char* label;
    char value[48];
    int look;
    int target;   // general-list row a button opens, -1 none
};
constexpr int VIEW_FIELDS_MAX = 10;
const char* viewer_title(int kind);
// The fields of record `index` of the kind; answers their number.
int viewer_fields(int kind, int index, ViewField* out);

// The auto-play dialog's OK: true when the target year lies in 1552..1621; otherwise the
// message for the dialog's message line goes into msg.
bool auto_play_target_ok(int year, char* msg, size_t size);
