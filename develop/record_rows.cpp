/*
 * Turns the castle, general, house and province tables into Shift-JIS text for the developer's
 * lists and viewers, and checks the auto-play year. Each row builder appends fixed-width pieces to
 * the caller's buffer through addf and add, which stop at the buffer's size without splitting a
 * two-byte character, so a short buffer gives a clipped row rather than an overrun. record_row and
 * viewer_fields both reject indexes outside record_count, and the world tables are only read.
 */
#include "develop/record_rows.h"

#include "runtime/sjis.h"
#include "screens/panels.h"
#include "world/names.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>
#include <cstring>

namespace {

// Used only in the error message; the check itself accepts year - 1551 in 1..70, which is the same
// 1552..1621.
constexpr int kAutoPlayFirst = 1552;
constexpr int kAutoPlayLast = 1621;

// Appends to out without ever cutting a two-byte character in half.
void add(char* out, size_t size, const char* text) {
    size_t n = std::strlen(out);
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s;) {
        // These are the Shift-JIS lead-byte ranges. A lead byte directly followed by the NUL is
        // copied alone.
        bool lead = (*s >= 0x81 && *s <= 0x9F) || (*s >= 0xE0 && *s <= 0xFC);
        size_t w = lead && s[1] ? 2 : 1;
        // One byte is always kept for the terminator, so out must already hold a terminated string
        // that fits within size.
        if (n + w + 1 > size) break;
        std::memcpy(out + n, s, w);
        n += w;
        s += w;
    }
    out[n] = 0;
}

template <typename... A>
void addf(char* out, size_t size, const char* format, A... args) {
    char piece[128];
    // The piece is formatted into 128 bytes before add clips it to what is left in out.
    std::snprintf(piece, sizeof piece, format, args...);
    add(out, size, piece);
}

// A name field of the tables (NUL within its width, or filling it).
void field(const char* src, int width, char* out) {
    // out needs width + 1 bytes. A name that fills all 8 bytes, with no NUL, still comes out
    // terminated.
    int i = 0;
    for (; i < width && src[i]; ++i) out[i] = src[i];
    out[i] = 0;
}

const char* kuni_name_of(uint16_t castle, char* buf) {
    uint8_t k = siro_kuni(castle);
    // An out-of-range province gives an empty string, not buf, so callers print nothing in that
    // column.
    if (k >= KUNI_COUNT) return "";
    field(kuni[k].name, 8, buf);
    return buf;
}

bool in_list(const uint8_t* list, int k) {
    // A list ends at NO_KUNI or after KUNI_LIST_MAX + 1 entries, whichever comes first.
    for (int i = 0; i <= KUNI_LIST_MAX && list[i] != NO_KUNI; ++i)
        if (list[i] == k) return true;
    return false;
}

bool has_members(uint8_t h) {
    for (int i = 0; i < MEMBER_SLOTS; ++i)
        if (daimyo[h].members[i] != NO_BUSYO) return true;
    return false;
}

void daimyo_row(int h, char* out, size_t size) {
    const Daimyo& d = daimyo[h];
    char text[32];
    house_text((uint8_t)h, text, sizeof text);
    addf(out, size, "[%2d]", h);
    add(out, size, text);
    // Levels above 4 show the name of level 4, so the fixed table is never indexed past it.
    addf(out, size, "  %s", level_names_dev[d.level < 5 ? d.level : 4]);
    addf(out, size, "%5d", d.prestige);
    addf(out, size, "  %5d", d.koku);
    addf(out, size, "  %5d", d.soldiers);
    addf(out, size, "  %5d", d.gold);
    // Only houses of level 0 or 1 list their castles per province, as "name(count)"; provinces
    // where they hold none are left out.
    if (d.level <= 1) {
        for (int k = 0; k < KUNI_COUNT; ++k) {
            int n = 0;
            // Each province's castle range is also bounded by SIRO_COUNT, so a bad range cannot
            // read past the castle table.
            for (int c = kuni[k].siro_first; c <= kuni[k].siro_last && c < SIRO_COUNT; ++c)
                if (siro[c].owner == h) ++n;
            if (!n) continue;
            char name[NAME_SHOWN];
            field(kuni[k].name, 8, name);
            addf(out, size, " %6s(%d)", name, n);
        }
    }
    // A house with every member slot empty gets the trailing marker.
    if (!has_members((uint8_t)h)) add(out, size, sj(" -----滅亡"));
}

void siro_row(int c, char* out, size_t size) {
    const Siro& s = siro[c];
    char name[NAME_SHOWN], text[32], leader[NAME_SHOWN] = "", where[NAME_SHOWN];
    field(s.name, 8, name);
    addf(out, size, "[%2d]%-10s", c, name);
    addf(out, size, "  %5d", s.level);
    if (s.owner < HOUSE_COUNT) {
        house_text(s.owner, text, sizeof text);
        addf(out, size, "%-10s", text);
    } else {
        // Ten blanks keep the later columns in line when the owner is no house.
        add(out, size, "          ");
    }
    // Only a castle held by INDEPENDENT names its holder, taken through the doku table; every
    // other row gets 16 blanks there.
    if (s.owner == INDEPENDENT && s.holder < DOKU_COUNT) busyo_full_name(doku[s.holder], leader);
    addf(out, size, "%16s", s.owner == INDEPENDENT ? leader : "");
    addf(out, size, "%10s", kuni_name_of((uint16_t)c, where));
}

void busyo_row(int g, char* out, size_t size) {
    const Busyo& b = busyo[g];
    char name[NAME_SHOWN], castle[NAME_SHOWN] = "", where[NAME_SHOWN] = "";
    busyo_full_name((uint16_t)g, name);
    addf(out, size, "[%2d]%-16s", g, name);
    // A general whose castle index is out of range shows blank place columns, not garbage.
    if (b.siro < SIRO_COUNT) {
        field(siro[b.siro].name, 8, castle);
        kuni_name_of(b.siro, where);
    }
    addf(out, size, "%7s%7s", where, castle);
    addf(out, size, "  %5d", b.age);
}

void kuni_row(int k, char* out, size_t size) {
    char name[NAME_SHOWN];
    field(kuni[k].name, 8, name);
    addf(out, size, "[%2d]%-16s", k, name);
    int share = held_share((uint8_t)k);
    if (kuni[k].joint_op) addf(out, size, sj("共同作戦 (%3d)"), share);
    else addf(out, size, sj("    単独 (%3d)"), share);
    // Each flag is either its marker or five spaces, so the row keeps its width.
    add(out, size, in_list(uprising_kuni, k) ? sj(" 一揆") : "     ");
    add(out, size, in_list(mine_kuni, k) ? sj(" 鉱山") : "     ");
    add(out, size, in_list(port_kuni, k) ? sj(" 南蛮") : "     ");
}

}  // namespace

// Unknown kinds count 0, so record_row and viewer_fields give nothing for them, even though the
// title and header fall back to the province texts.
int record_count(int kind) {
    switch (kind) {
    case REC_SIRO: return SIRO_COUNT;
    case REC_BUSYO: return BUSYO_COUNT;
    case REC_DAIMYO: return HOUSE_COUNT;
    case REC_KUNI: return KUNI_COUNT;
    default: return 0;
    }
}

const char* record_title(int kind) {
    switch (kind) {
    case REC_SIRO: return sj("城選択ダイアログ");
    case REC_BUSYO: return sj("武将選択ダイアログ");
    case REC_DAIMYO: return sj("大名選択ダイアログ");
    default: return sj("国情報ダイアログ");
    }
}

const char* record_header(int kind) {
    switch (kind) {
    case REC_SIRO: return sj("    城名      レベル 支配        城主                存在国 ");
    case REC_BUSYO: return sj("    武将名            所在地点      年齢");
    case REC_DAIMYO: return sj("       当主名    レベル  威信  総石高 兵士数  残金");
    default: return sj("    国名         共同作戦　　支配率  イベントフラグ");
    }
}

void house_text(uint8_t h, char* out, size_t size) {
    char family[NAME_SHOWN] = "";
    // An out-of-range house gives just the leading blanks and the suffix.
    if (h < HOUSE_COUNT) busyo_family_name(daimyo[h].head, family);
    std::snprintf(out, size, "  %s%s", family, sj("家"));
}

void record_row(int kind, int index, char* out, size_t size) {
    // With size 0 nothing is written; otherwise out is always terminated, and an index out of
    // range leaves it empty.
    if (!size) return;
    out[0] = 0;
    if (index < 0 || index >= record_count(kind)) return;
    switch (kind) {
    case REC_SIRO: siro_row(index, out, size); break;
    case REC_BUSYO: busyo_row(index, out, size); break;
    case REC_DAIMYO: daimyo_row(index, out, size); break;
    default: kuni_row(index, out, size); break;
    }
}

const char* viewer_title(int kind) {
    switch (kind) {
    case REC_SIRO: return sj("エディット：城情報");
    case REC_BUSYO: return sj("エディット：武将情報");
    case REC_DAIMYO: return sj("エディット：大名情報");
    default: return sj("エディット：国情報");
    }
}

int viewer_fields(int kind, int index, ViewField* f) {
    if (index < 0 || index >= record_count(kind)) return 0;
    int n = 0;
    // put does not check n, so the largest kind (castle: four fields plus one per route) must fit
    // VIEW_FIELDS_MAX. Values go through add, so they are cut at 47 bytes without splitting a
    // character; target defaults to -1, no list.
    auto put = [&](const char* label, int look, const char* value, int target = -1) {
        ViewField& v = f[n++];
        v.label = label;
        v.look = look;
        v.target = target;
        v.value[0] = 0;
        add(v.value, sizeof v.value, value);
    };
    char a[48], b[48];
    if (kind == REC_KUNI) {
        const Kuni& k = kuni[index];
        field(k.name, 8, a);
        put(sj("国名"), VIEW_EDIT, a);
        if (k.ruler < HOUSE_COUNT) house_text(k.ruler, b, sizeof b);
        else std::snprintf(b, sizeof b, "%s", mixed_ruler_name);
        // The button opens the general list on the ruling house's head (on the first row
        // when no house rules): a house number is no row of that list.
        uint16_t head = k.ruler < HOUSE_COUNT ? daimyo[k.ruler].head : NO_BUSYO;
        put(sj("支配大名"), VIEW_BUTTON, b, head < BUSYO_COUNT ? head : 0);
        put(sj("石高"), VIEW_LABEL, "");
    } else if (kind == REC_SIRO) {
        const Siro& s = siro[index];
        field(s.name, 8, a);
        put(sj("城名"), VIEW_EDIT, a);
        if (s.owner < HOUSE_COUNT) house_text(s.owner, b, sizeof b);
        else std::snprintf(b, sizeof b, "%s", sj("独立武将"));
        put(sj("支配"), VIEW_BUTTON, b);
        std::snprintf(b, sizeof b, "%d", s.level);
        put(sj("レベル"), VIEW_EDIT, b);
        static const char* const routes[ROUTE_COUNT] = {N_("ルート１"), N_("ルート２"), N_("ルート３"), N_("ルート４"), N_("ルート５")};
        for (int r = 0; r < ROUTE_COUNT; ++r) {
            uint16_t to = s.route[r];
            // A route whose target is out of range is shown as the "none" text.
            if (to < SIRO_COUNT) {
                char name[NAME_SHOWN], where[NAME_SHOWN];
                field(siro[to].name, 8, name);
                std::snprintf(b, sizeof b, "%s:%s", name, kuni_name_of(to, where));
            } else {
                std::snprintf(b, sizeof b, "%s", sj("なし"));
            }
            put(sj(routes[r]), VIEW_BUTTON, b);
        }
        put(sj("武将"), VIEW_LABEL, "");
    } else if (kind == REC_BUSYO) {
        const Busyo& g = busyo[index];
        busyo_full_name((uint16_t)index, a);
        put(sj("武将名"), VIEW_EDIT, a);
        if (g.siro < SIRO_COUNT) {
            char name[NAME_SHOWN], where[NAME_SHOWN];
            std::snprintf(a, sizeof a, "%7s%s", kuni_name_of(g.siro, where), sj("国"));
            field(siro[g.siro].name, 8, name);
            std::snprintf(b, sizeof b, "%7s%s", name, sj("城"));
        } else {
            std::snprintf(a, sizeof a, "---------");
            std::snprintf(b, sizeof b, "---------");
        }
        put(sj("所在国"), VIEW_LABEL, a);
        put(sj("現在地"), VIEW_BUTTON, b);
    } else {
        const Daimyo& d = daimyo[index];
        house_text((uint8_t)index, a, sizeof a);
        put(sj("大名家名"), VIEW_LABEL, a);
        busyo_full_name(d.head, b);
        put(sj("当主"), VIEW_BUTTON, b);
        std::snprintf(b, sizeof b, "%d", d.level);
        put(sj("大名レベル"), VIEW_EDIT, b);
    }
    return n;
}

bool auto_play_target_ok(int year, char* msg, size_t size) {
    // 1552 gives 1 and passes; 1622 gives 71 and fails. On success msg is emptied when there is
    // room to write into.
    if (year - 1551 >= 1 && year - 1551 <= 70) {
        if (size) msg[0] = 0;
        return true;
    }
    // The range named is the one the check lets through, so the message tells the truth
    // whatever target the dialog started from.
    std::snprintf(msg, size, sj("入力値(%d)が不正です。%d-%dです。"), year, kAutoPlayFirst, kAutoPlayLast);
    return false;
}
