/*
 * Compiles a scenario directory of TSV tables into the world record arrays (kuni, siro, busyo,
 * daimyo, doku) and the romanised spellings. scenario_compile clears the world, loads family4.tsv,
 * requires the five core tables, then reads provinces, castles, generals, houses and independents
 * in that order, because each later reader bounds its ids by the counts an earlier one left in
 * g_counts or checks them against the GeneralRow list. Every problem is appended to one error list
 * instead of stopping at the first. Only when no new error appeared are generals placed into
 * castles and house totals derived.
 */
#include "tools/scenario/compile.h"

#include "platform/backend/bk_text.h"
#include "tools/scenario/roman.h"
#include "tools/common/tsv.h"
#include "world/queries.h"
#include "world/records.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Four-character family names, filled by family4_load at the start of each compile and read by
// encode_name and read_roman_lists; scenario_family4 hands it out.
std::vector<Family4> g_family4;
// Rows read per table; set by each reader even when some rows failed, and used by later readers as
// the bound for references.
ScenarioCounts g_counts{};

// The scenario begins in spring 1551; generals already in play carry the appearance year
// 1550 so that the first spring ages them like everyone else.
constexpr int START_YEAR = 1551;
constexpr int IN_PLAY_YEAR = 1550;
// Used only to compute the age of shogun-party generals, who store APPEAR_SHOGUN_PARTY rather than
// a year.
constexpr int SHOGUN_YEAR = 1566;

// One table being read: cell access with messages naming the row and the rule.
struct Reader {
    // Each reader walks the table by setting row directly; every cell access and message uses that
    // row.
    const TsvTable& t;
    std::vector<std::string>* errors;
    size_t row = 0;
    // Once any rule fails, ok stays false for the rest of the table: id() then stops checking
    // order and read_independents stops reading.
    bool ok = true;

    void fail(const std::string& rule) {
        errors->push_back(tsv_where(t, row) + ": " + rule);
        ok = false;
    }
    // Null only when the table has no such column; the reader assumes every row has a cell for
    // each column.
    const std::string* cell(const char* col) {
        int c = tsv_column(t, col);
        if (c < 0) return nullptr;
        return &t.rows[row][c];
    }
    std::string text(const char* col) {
        const std::string* s = cell(col);
        return s ? *s : std::string();
    }
    // A missing column, "-" or an empty cell all count as no value.
    bool is_none(const char* col) {
        const std::string* s = cell(col);
        return !s || *s == "-" || s->empty();
    }
    // An integer lo..hi; missing or malformed cells are errors.
    long num(const char* col, long lo, long hi) {
        const std::string* s = cell(col);
        if (!s) {
            fail(std::string("no column ") + col);
            return lo;
        }
        // errno is cleared so an out-of-range strtol shows up as ERANGE; *end rejects trailing
        // text such as "12a"; the empty check is needed because strtol reads "" as 0. Every
        // failure returns lo, so the caller still stores an in-range value.
        errno = 0;
        char* end = nullptr;
        long v = std::strtol(s->c_str(), &end, 10);
        if (s->empty() || *end || errno) {
            fail(std::string(col) + " '" + *s + "' is not a number");
            return lo;
        }
        if (v < lo || v > hi) {
            fail(std::string(col) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                 std::to_string(hi));
            return lo;
        }
        return v;
    }
    // A number, or `none` for "-".
    long num_or(const char* col, long lo, long hi, long none) { return is_none(col) ? none : num(col, lo, hi); }
    // A comma list of numbers lo..hi ("-" = empty), at most max entries.
    std::vector<long> list(const char* col, long lo, long hi, size_t max) {
        std::vector<long> out;
        if (is_none(col)) return out;
        // is_none has already ruled out a missing column, so cell(col) is not null here.
        for (const std::string& part : tsv_split(*cell(col), ',')) {
            char* end = nullptr;
            errno = 0;
            long v = std::strtol(part.c_str(), &end, 10);
            if (part.empty() || *end || errno) {
                fail(std::string(col) + " entry '" + part + "' is not a number");
                // One bad entry throws away the whole list, so the field is filled with its empty
                // markers.
                return {};
            }
            if (v < lo || v > hi) {
                fail(std::string(col) + " entry " + std::to_string(v) + " is outside " + std::to_string(lo) +
                     ".." + std::to_string(hi));
                return {};
            }
            out.push_back(v);
        }
        // Too many entries is reported but the first max are still kept.
        if (out.size() > max) {
            fail(std::string(col) + " has " + std::to_string(out.size()) + " entries, at most " +
                 std::to_string(max));
            out.resize(max);
        }
        // Each pair of equal entries is reported; a value listed three times yields two more
        // messages.
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (out[i] == out[j]) fail(std::string(col) + " lists " + std::to_string(out[i]) + " twice");
        return out;
    }
    // The spelling in `column` of the name part a record field holds (see roman.h).
    void roman(RomanKind kind, const char* field, size_t n, const std::string& part, const char* column,
               size_t max) {
        roman_add(kind, roman_key(field, n), part, text(column), tsv_where(t, row), column, max, errors);
    }
    // The id column must count the rows from 0: records are addressed by it.
    long id(const char* col, long max) {
        // Row 3 must carry id 3; id 5 there fails with "expected 3". The returned value is
        // range-checked, so the caller can index the record array with it even when out of order.
        long v = num(col, 0, max);
        if (ok && v != (long)row) fail(std::string(col) + " " + std::to_string(v) + " out of order, expected " +
                                       std::to_string(row));
        return v;
    }
};

// UTF-8 to Shift-JIS; empty on failure.
bool to_cp932(const std::string& utf8, std::string* out) {
    // Names longer than the 256-byte buffer fail in the conversion. On failure *out is left as it
    // was.
    char buf[256];
    long n = bk::utf8_to_cp932(utf8.c_str(), buf, sizeof buf);
    if (n < 0) return false;
    out->assign(buf, (size_t)n);
    return true;
}

// Checks that the string is a sequence of two-byte characters: every even offset must hold a byte
// with the high bit set and have a following byte. An ASCII byte or an odd length fails; the empty
// string passes.
bool all_double_byte(const std::string& s) {
    for (size_t i = 0; i < s.size(); i += 2)
        if (!((unsigned char)s[i] & 0x80) || i + 1 >= s.size()) return false;
    return true;
}

// A missing or unreadable table adds tsv_read's message and answers false.
bool read_table(const std::string& dir, const char* name, TsvTable* t, std::vector<std::string>* errors) {
    std::string err;
    if (!tsv_read(dir + "/" + name, t, &err)) {
        errors->push_back(err);
        return false;
    }
    return true;
}

// Zeroes every record, then sets the fields whose empty value is not zero: doku slots, parents,
// castles, destinations and appearance data of every general.
void clear_world() {
    std::memset(kuni, 0, sizeof kuni);
    std::memset(siro, 0, sizeof siro);
    std::memset(daimyo, 0, sizeof daimyo);
    std::memset(busyo, 0, sizeof busyo);
    for (Doku& d : doku) d = NO_BUSYO;
    for (Busyo& b : busyo) {
        b.parent = b.siro = b.dest = NO_BUSYO;
        b.appear_year = APPEAR_NEVER;
        b.appear_kuni = NO_KUNI;
        b.appear_house = NO_HOUSE;
    }
}

void read_provinces(const TsvTable& t, std::vector<std::string>* errors) {
    Reader r{t, errors};
    // An over-long table is rejected before any row is read, so ids stay inside the arrays.
    if (t.rows.size() > (size_t)KUNI_COUNT) {
        errors->push_back(t.name + ": " + std::to_string(t.rows.size()) + " provinces, at most 67");
        return;
    }
    for (r.row = 0; r.row < t.rows.size(); ++r.row) {
        long k = r.id("id", KUNI_COUNT - 1);
        Kuni& p = kuni[k];
        std::string name;
        // In Shift-JIS two full-width characters take 4 bytes and three take 6.
        if (!to_cp932(r.text("name"), &name) || !all_double_byte(name) || (name.size() != 4 && name.size() != 6))
            r.fail("name '" + r.text("name") + "' must be two or three full-width characters");
        else {
            // A two-character name gets a leading blank: " " plus 4 bytes makes 5 bytes copied; a
            // three-character name is copied as its 6 bytes.
            std::memcpy(p.name, (name.size() == 4 ? " " + name : name).c_str(), name.size() == 4 ? 5 : 6);
            r.roman(ROMAN_PROVINCE, p.name, sizeof p.name, r.text("name"), "roman", ROMAN_PROVINCE_MAX);
        }
        p.region = (uint8_t)r.num("region", 0, REGION_COUNT - 1);
        p.koku = (uint16_t)r.num("koku", 0, 65535);
        p.koku_max = (uint16_t)r.num("koku_max", 0, 65535);
        p.town = (uint16_t)r.num("town", 0, 65535);
        p.town_max = (uint16_t)r.num("town_max", 0, 65535);
        p.sentiment = (uint8_t)r.num("sentiment", 0, 100);
        std::vector<long> nb = r.list("neighbors", 0, KUNI_COUNT - 1, NEIGHBOR_COUNT);
        // Unused neighbour entries are filled with NO_KUNI.
        for (int i = 0; i < NEIGHBOR_COUNT; ++i) p.neighbors[i] = i < (int)nb.size() ? (uint8_t)nb[i] : NO_KUNI;
        p.ruler = NO_HOUSE;
        p.event = EVENT_NONE;
        // 255 marks the applicant count as not yet rolled.
        p.applicants = 255;  // not yet rolled
    }
    g_counts.kuni = (int)t.rows.size();
}

void read_castles(const TsvTable& t, std::vector<std::string>* errors) {
    Reader r{t, errors};
    if (t.rows.size() > (size_t)SIRO_COUNT) {
        errors->push_back(t.name + ": " + std::to_string(t.rows.size()) + " castles, at most 400");
        return;
    }
    // -1 makes the first castle open a new province range whatever its province.
    int last_kuni = -1;
    for (r.row = 0; r.row < t.rows.size(); ++r.row) {
        long c = r.id("id", SIRO_COUNT - 1);
        Siro& s = siro[c];
        std::string name;
        if (!to_cp932(r.text("name"), &name) || name.empty() || name.size() > 6 || !all_double_byte(name))
            r.fail("name '" + r.text("name") + "' must be one to three full-width characters");
        else {
            std::memcpy(s.name, name.data(), name.size());
            r.roman(ROMAN_CASTLE, s.name, sizeof s.name, r.text("name"), "roman", ROMAN_CASTLE_MAX);
        }
        long k = r.num("kuni", 0, KUNI_COUNT - 1);
        // Castles must come sorted by province so that siro_first..siro_last is one contiguous
        // range of castle ids per province.
        if (k < last_kuni) r.fail("castles of province " + std::to_string(k) + " must follow those of province " +
                                  std::to_string(last_kuni) + ": each province's castles are one range");
        if (k >= g_counts.kuni) r.fail("province " + std::to_string(k) + " is not in provinces.tsv");
        if (k != last_kuni) {
            // A jump such as from province 2 to province 5 reports only province 3, the first one
            // skipped.
            if (k > last_kuni + 1 && last_kuni + 1 < g_counts.kuni)
                r.fail("province " + std::to_string(last_kuni + 1) + " has no castle");
            // siro_first is set at the first castle of each province; siro_last is moved forward
            // on every row.
            kuni[k].siro_first = (uint16_t)c;
            last_kuni = (int)k;
        }
        kuni[k].siro_last = (uint16_t)c;
        s.kuni = (uint8_t)k;
        s.level = (uint8_t)r.num("level", 1, 255);
        s.level_max = (uint8_t)r.num("level_max", 1, 255);
        s.owner = (uint8_t)r.num_or("owner", 0, HOUSE_COUNT - 1, INDEPENDENT);
        // A house-owned castle's holder is its owner; an independent castle's holder is filled in
        // by place_generals.
        s.holder = s.owner == INDEPENDENT ? NO_SLOT : s.owner;
        std::vector<long> routes = r.list("routes", 0, SIRO_COUNT - 1, ROUTE_COUNT);
        for (int i = 0; i < ROUTE_COUNT; ++i) s.route[i] = i < (int)routes.size() ? (uint16_t)routes[i] : NO_SIRO;
        for (MemberRef& m : s.garrison) m = {NO_HOUSE, NO_SLOT};
        for (MemberRef& m : s.attackers) m = {NO_HOUSE, NO_SLOT};
    }
    // Catches provinces after the last one that has a castle.
    if (last_kuni + 1 < g_counts.kuni && !t.rows.empty())
        errors->push_back(t.name + ": province " + std::to_string(last_kuni + 1) + " has no castle");
    g_counts.siro = (int)t.rows.size();
}

// Per-row data kept for the cross-table checks and for place_generals; free records and rejected
// rows keep -1 for house and castle.
struct GeneralRow {
    int house = -1;       // house column, -1 = none
    int castle = -1;
    std::string family;   // UTF-8, for the house check
};

// Family part (six bytes, blank-padded) and given name of a general, in Shift-JIS.
bool encode_name(const std::string& family, const std::string& given, char out[14], std::string* why) {
    std::memset(out, 0, 14);
    if (family.empty() && given.empty()) return true;
    std::string fam, giv;
    bool coded = false;
    for (const Family4& f : g_family4)
        if (f.plain == family) {
            for (int i = 0; i < 3; ++i) {
                out[2 * i] = (char)0xEB;
                out[2 * i + 1] = (char)f.codes[i];
            }
            coded = true;
        }
    if (!coded) {
        if (!to_cp932(family, &fam) || fam.empty() || fam.size() > 6) {
            *why = "family name '" + family + "' must be one to three characters (four-character names go in family4.tsv)";
            return false;
        }
        std::memset(out, ' ', 6);
        std::memcpy(out, fam.data(), fam.size());
    }
    if (!to_cp932(given, &giv) || giv.empty() || giv.size() > 6) {
        *why = "given name '" + given + "' must be one to six bytes in Shift-JIS";
        return false;
    }
    std::memcpy(out + 6, giv.data(), giv.size());
    return true;
}

// The spellings of the four-character family names (keyed by their glyph codes, as a name
// field holds them) and of the name lists, which the tables were drawn from and new names
// may be drawn from: family names, whole given names (`common`) and given-name characters.
void read_roman_lists(const std::string& dir, std::vector<std::string>* errors) {
    TsvTable f4;
    if (read_table(dir, "family4.tsv", &f4, errors)) {
        Reader r{f4, errors};
        // The row bound also uses g_family4's size because family4_load stops at its first bad
        // row; rows line up by index with the entries it loaded.
        for (r.row = 0; r.row < f4.rows.size() && r.row < g_family4.size(); ++r.row) {
            // Builds the same six bytes encode_name writes for this family, so the spelling is
            // keyed as a name field holds it.
            char key[6];
            for (int i = 0; i < 3; ++i) {
                key[2 * i] = (char)0xEB;
                key[2 * i + 1] = (char)g_family4[r.row].codes[i];
            }
            r.roman(ROMAN_FAMILY, key, sizeof key, r.text("family"), "roman", ROMAN_FAMILY_MAX);
        }
    }
    // The name lists are a source of the tables, not of the game: a data directory may leave
    // them out.
    TsvTable nt;
    std::string err;
    // A missing names.tsv is skipped without an error.
    if (!tsv_read(dir + "/names.tsv", &nt, &err)) return;
    Reader r{nt, errors};
    for (r.row = 0; r.row < nt.rows.size(); ++r.row) {
        std::string list = r.text("list"), value = r.text("value");
        char name[14];
        std::string why;
        // Any list whose name begins with "family" is encoded with the placeholder given name "-"
        // just to get the six-byte family field as its key.
        if (list.compare(0, 6, "family") == 0) {
            if (!encode_name(value, "-", name, &why)) r.fail(why);
            else r.roman(ROMAN_FAMILY, name, 6, value, "roman", ROMAN_FAMILY_MAX);
        } else if (!to_cp932(value, &why) || why.empty() || why.size() > 6) {
            r.fail("value '" + value + "' must be one to six bytes in Shift-JIS");
        } else {
            // The list "common" holds whole given names; every other list holds given-name
            // characters.
            RomanKind kind = list == "common" ? ROMAN_GIVEN : ROMAN_CHARACTER;
            r.roman(kind, why.data(), why.size(), value, "roman", ROMAN_GIVEN_MAX);
        }
    }
}

void read_generals(const TsvTable& t, std::vector<GeneralRow>* rows, std::vector<std::string>* errors) {
    Reader r{t, errors};
    if (t.rows.size() > (size_t)BUSYO_COUNT) {
        errors->push_back(t.name + ": " + std::to_string(t.rows.size()) + " generals, at most 2000");
        return;
    }
    // One entry per row, so a general's id indexes this list directly.
    rows->assign(t.rows.size(), GeneralRow{});
    for (r.row = 0; r.row < t.rows.size(); ++r.row) {
        long g = r.id("id", BUSYO_COUNT - 1);
        Busyo& b = busyo[g];
        GeneralRow& gr = (*rows)[r.row];
        gr.family = r.text("family");
        std::string why;
        if (!encode_name(gr.family, r.text("given"), b.name, &why)) r.fail(why);
        // Both names empty means encode_name succeeded with an all-zero field; the record keeps
        // its clear_world values.
        bool free_record = gr.family.empty() && r.text("given").empty();
        if (free_record) continue;  // an empty record: kept free for the uprisings
        // why stays empty only when the name encoded, so spellings are recorded only for valid
        // name fields.
        if (why.empty()) {
            r.roman(ROMAN_FAMILY, b.name, 6, gr.family, "family_roman", ROMAN_FAMILY_MAX);
            r.roman(ROMAN_GIVEN, b.name + 6, sizeof b.name - 6, r.text("given"), "given_roman", ROMAN_GIVEN_MAX);
        }
        gr.house = (int)r.num_or("house", 0, HOUSE_COUNT - 1, -1);
        gr.castle = (int)r.num_or("castle", 0, SIRO_COUNT - 1, -1);
        if (gr.castle >= g_counts.siro) r.fail("castle " + std::to_string(gr.castle) + " is not in castles.tsv");
        long born = r.num("born", 1400, 1700);
        b.military = (uint8_t)r.num("military", 0, 255);
        b.admin = (uint8_t)r.num("admin", 0, 255);
        b.loyalty = (uint8_t)r.num("loyalty", 0, 255);
        b.stipend = (uint8_t)r.num("stipend", 0, 255);
        b.soldiers = (uint8_t)r.num("soldiers", 0, 255);
        b.rank = (uint8_t)r.num("rank", 0, 2);
        b.parent = (uint16_t)r.num_or("parent", 0, BUSYO_COUNT - 1, NO_BUSYO);
        b.appear_kuni = (uint8_t)r.num_or("appear_kuni", 0, KUNI_COUNT - 1, NO_KUNI);
        b.appear_house = (uint8_t)r.num_or("appear_house", 0, HOUSE_COUNT - 1, NO_HOUSE);
        std::string appear = r.text("appear");
        long year;
        // A general in play is aged as of 1550 and must stand in a castle; shogun and never use
        // fixed years only for the age; a numeric year 1551..1753 is stored as its offset from
        // 1500, e.g. 1560 becomes 60.
        if (appear == "-" || appear.empty()) {
            year = IN_PLAY_YEAR;
            if (gr.castle < 0) r.fail("a general in play from the start needs a castle (or an appear year)");
        } else if (appear == "shogun") {
            year = SHOGUN_YEAR;
            b.appear_year = APPEAR_SHOGUN_PARTY;
        } else if (appear == "never") {
            year = START_YEAR;
            b.appear_year = APPEAR_NEVER;
        } else {
            year = r.num("appear", START_YEAR, 1500 + 253);
            b.appear_year = (uint8_t)(year - 1500);
        }
        // In-play generals store 50; any other appearance value forbids a castle.
        if (appear == "-" || appear.empty()) b.appear_year = (uint8_t)(IN_PLAY_YEAR - 1500);
        else if (gr.castle >= 0) r.fail("a general who appears later (appear " + appear + ") cannot hold a castle yet");
        // Age as the year of appearance shows it; the first spring in play adds one.
        if (born > year) r.fail("born " + std::to_string(born) + " after his appearance in " + std::to_string(year));
        else b.age = (uint8_t)std::min<long>(255, year - born);
        b.siro = gr.castle >= 0 ? (uint16_t)gr.castle : NO_SIRO;
        // The house link is only through the castle, so a house member without one cannot be
        // placed.
        if (gr.house >= 0 && gr.castle < 0) r.fail("a house member must hold a castle");
    }
    g_counts.generals = (int)t.rows.size();
}

// Must run after read_generals: a house's head is checked against the generals' rows and must
// share the house's family text exactly as written in UTF-8.
void read_houses(const TsvTable& t, const std::vector<GeneralRow>& grows, std::vector<std::string>* errors) {
    Reader r{t, errors};
    if (t.rows.size() > (size_t)HOUSE_COUNT) {
        errors->push_back(t.name + ": " + std::to_string(t.rows.size()) + " houses, at most 60");
        return;
    }
    for (r.row = 0; r.row < t.rows.size(); ++r.row) {
        long h = r.id("id", HOUSE_COUNT - 1);
        Daimyo& d = daimyo[h];
        long head = r.num("head", 0, BUSYO_COUNT - 1);
        d.head = (uint16_t)head;
        // A failed head number comes back as 0, which may pass this check.
        if (head >= (long)grows.size()) r.fail("head " + std::to_string(head) + " is not in generals.tsv");
        else if (grows[head].family != r.text("family"))
            r.fail("family '" + r.text("family") + "' is not that of its head, general " + std::to_string(head) +
                   " '" + grows[head].family + "'");
        d.level = (uint8_t)r.num("level", 0, 4);
        d.prestige = (uint8_t)r.num("prestige", 0, PRESTIGE_MAX);
        d.gold = (uint16_t)r.num("gold", 0, GOLD_MAX);
        d.morale = (uint8_t)r.num("morale", 1, 150);
        d.home_kuni = (uint8_t)r.num("home_kuni", 0, KUNI_COUNT - 1);
        std::vector<long> fam = r.list("succession", 0, BUSYO_COUNT - 1, FAMILY_COUNT);
        for (int i = 0; i < FAMILY_COUNT; ++i) d.family[i] = i < (int)fam.size() ? (uint16_t)fam[i] : NO_BUSYO;
        std::vector<long> allies = r.list("allies", 0, HOUSE_COUNT - 1, ALLY_COUNT);
        for (int i = 0; i < ALLY_COUNT; ++i) {
            d.allies[i] = i < (int)allies.size() ? (uint8_t)allies[i] : NO_HOUSE;
            // Every listed ally gets the term ALLY_TERM; unused entries get NO_HOUSE and term 0.
            d.ally_terms[i] = i < (int)allies.size() ? ALLY_TERM : 0;
        }
        for (uint16_t& m : d.members) m = NO_BUSYO;
        for (uint8_t& a : d.ai_target) a = NO_KUNI;
        // 255 marks the musket count as not yet opened.
        d.muskets_left = 255;  // not yet opened
    }
    g_counts.houses = (int)t.rows.size();
}

void read_independents(const TsvTable& t, const std::vector<GeneralRow>& grows, std::vector<std::string>* errors) {
    Reader r{t, errors};
    for (r.row = 0; r.row < t.rows.size(); ++r.row) {
        // Assigns each general without a house a doku slot; the general must have a castle and no
        // house.
        long slot = r.num("slot", 0, DOKU_COUNT - 1);
        long g = r.num("general", 0, BUSYO_COUNT - 1);
        // Stops at the first row read after any failure in this table, including an earlier slot
        // given twice.
        if (!r.ok) return;
        if (doku[slot] != NO_BUSYO) r.fail("slot " + std::to_string(slot) + " is given twice");
        else if (g >= (long)grows.size() || grows[g].castle < 0 || grows[g].house >= 0)
            r.fail("general " + std::to_string(g) + " is not a general without a house holding a castle");
        else
            doku[slot] = (uint16_t)g;
    }
}

// Member slots, garrison lists and holders from where the generals stand.
void place_generals(const TsvTable& gt, const std::vector<GeneralRow>& grows, std::vector<std::string>* errors) {
    // Reverse map from general id to doku slot.
    std::vector<int> doku_slot(BUSYO_COUNT, -1);
    for (int s = 0; s < DOKU_COUNT; ++s)
        if (doku[s] != NO_BUSYO) doku_slot[doku[s]] = s;
    // Member slots are given in order of general id, separately for each house.
    int member_next[HOUSE_COUNT] = {};
    std::vector<std::vector<MemberRef>> lists(SIRO_COUNT);
    for (size_t g = 0; g < grows.size(); ++g) {
        const GeneralRow& gr = grows[g];
        if (gr.castle < 0) continue;
        // Messages point at the general's row in generals.tsv.
        auto fail = [&](const std::string& rule) { errors->push_back(tsv_where(gt, g) + ": " + rule); };
        const Siro& s = siro[gr.castle];
        MemberRef ref;
        if (gr.house >= 0) {
            if (s.owner != gr.house) {
                fail("castle " + std::to_string(gr.castle) + " is held by " +
                     (s.owner == INDEPENDENT ? std::string("the independents") : "house " + std::to_string(s.owner)) +
                     ", not by his house " + std::to_string(gr.house));
                continue;
            }
            int slot = member_next[gr.house]++;
            // The 253rd member of a house is reported and left out of every garrison.
            if (slot >= MEMBER_USED) {
                fail("house " + std::to_string(gr.house) + " has more than 252 members");
                continue;
            }
            daimyo[gr.house].members[slot] = (uint16_t)g;
            ref = {(uint8_t)gr.house, (uint8_t)slot};
        } else {
            if (s.owner != INDEPENDENT) {
                fail("a general without a house stands in castle " + std::to_string(gr.castle) + " of house " +
                     std::to_string(s.owner));
                continue;
            }
            if (doku_slot[g] < 0) {
                fail("a general without a house holding a castle needs a slot in independents.tsv");
                continue;
            }
            ref = {INDEPENDENT, (uint8_t)doku_slot[g]};
        }
        lists[gr.castle].push_back(ref);
    }
    for (int c = 0; c < SIRO_COUNT; ++c) {
        std::vector<MemberRef>& l = lists[c];
        if (l.size() > (size_t)GARRISON_SIZE) {
            errors->push_back("castles.tsv id " + std::to_string(c) + ": " + std::to_string(l.size()) +
                              " generals stand there, a castle holds at most 6");
            // Only the first six found are kept, in general-id order, before sorting.
            l.resize(GARRISON_SIZE);
        }
        // Orders the garrison by house, then slot; house * 256 keeps any slot below the next
        // house.
        std::sort(l.begin(), l.end(), [](MemberRef a, MemberRef b) {
            return a.house * 256 + a.slot < b.house * 256 + b.slot;
        });
        for (size_t i = 0; i < l.size(); ++i) siro[c].garrison[i] = l[i];
        // An independent castle is held by the lowest doku slot in its garrison; with no garrison,
        // garrison[0] still holds NO_SLOT from read_castles.
        if (siro[c].owner == INDEPENDENT) siro[c].holder = siro[c].garrison[0].slot;
    }
}

// Totals, income, rulers and musket rates as the season update would leave them.
void derive_totals() {
    for (int k = 0; k < g_counts.kuni; ++k) {
        Kuni& p = kuni[k];
        // Income is koku plus 40% of town, truncated: koku 200, town 150 gives 200 + 600 / 10 =
        // 260.
        p.income = (uint16_t)(p.koku + p.town * 4 / 10);
    }
    // Without castles the rulers, control and house totals are left as read.
    if (g_counts.siro == 0) return;
    // As rulers_recompute, over the provinces given (a fixture's unused provinces have no
    // castles of their own).
    for (int k = 0; k < KUNI_COUNT; ++k) kuni[k].ruler = NO_HOUSE;
    for (int h = 0; h < g_counts.houses; ++h)
        for (int k = 0; k < g_counts.kuni; ++k)
            if (control_of((uint8_t)k, (uint8_t)h) >= 80) kuni[k].ruler = (uint8_t)h;
    for (int k = 0; k < g_counts.kuni; ++k) kuni[k].control = (uint8_t)control_of((uint8_t)k, 0);
    for (int h = 0; h < g_counts.houses; ++h) {
        Daimyo& d = daimyo[h];
        unsigned koku = 0;
        // Each province adds control percent of its koku, truncated: 50 control of 300 koku adds
        // 150.
        for (int k = 0; k < g_counts.kuni; ++k) koku += (unsigned)control_of((uint8_t)k, (uint8_t)h) * kuni[k].koku / 100;
        d.koku = (uint16_t)koku;
        unsigned soldiers = 0;
        for (int s = 0; s < MEMBER_USED; ++s)
            if (d.members[s] != NO_BUSYO) soldiers += busyo[d.members[s]].soldiers;
        d.soldiers = (uint16_t)soldiers;
        // musket_rate_for reads the rulers just set, so this must follow the ruler loop. A rate of
        // 5 gives supply 1, a rate of 1 gives supply 5.
        d.musket_rate = musket_rate_for(h, START_YEAR);
        d.musket_supply = (uint8_t)(6 - d.musket_rate);
    }
}

}  // namespace

// From 1550 the rate falls one per decade: 1551 gives 5, 1565 gives 4, the 1590s give 1, and 1600
// on gives 1. Ruling any musket province lowers it by one, never below 1.
uint8_t musket_rate_for(int house, int year) {
    int rate = year < 1600 ? 5 - (year - 1550) / 10 : 1;
    for (int i = 0; i < MUSKET_KUNI_COUNT; ++i)
        if (kuni[musket_kuni[i]].ruler == house) {
            if (rate > 1) --rate;
            break;
        }
    return (uint8_t)rate;
}

// On a bad row it fails with the rows before it already in *out.
bool family4_load(const std::string& path, std::vector<Family4>* out, std::string* error) {
    out->clear();
    TsvTable t;
    if (!tsv_read(path, &t, error)) return false;
    int cols[3] = {tsv_column(t, "glyph1"), tsv_column(t, "glyph2"), tsv_column(t, "glyph3")};
    int fam = tsv_column(t, "family");
    if (fam < 0 || cols[0] < 0 || cols[1] < 0 || cols[2] < 0) {
        *error = t.name + ": needs the columns family, glyph1, glyph2, glyph3";
        return false;
    }
    for (size_t r = 0; r < t.rows.size(); ++r) {
        Family4 f;
        f.plain = t.rows[r][fam];
        for (int i = 0; i < 3; ++i) {
            const std::string& s = t.rows[r][cols[i]];
            char* end = nullptr;
            // A code must be exactly four hex digits: "EBAE" reads as 0xEBAE, high byte 0xEB and
            // low byte 0xAE, and only the low byte is stored.
            long v = std::strtol(s.c_str(), &end, 16);
            // The game's own glyphs: 0xEB followed by 0xAE..0xC9.
            if (s.size() != 4 || *end || (v >> 8) != 0xEB || (v & 0xFF) < 0xAE || (v & 0xFF) > 0xC9) {
                *error = tsv_where(t, r) + ": glyph '" + s + "' must be a code EBAE..EBC9";
                return false;
            }
            f.codes[i] = (uint8_t)(v & 0xFF);
        }
        out->push_back(f);
    }
    return true;
}

bool scenario_compile(const std::string& dir, std::vector<std::string>* errors) {
    // Success means no error was added during this call; errors already in the list do not count.
    size_t before = errors->size();
    clear_world();
    roman_reset();
    g_counts = ScenarioCounts{};
    std::string err;
    // A bad family4.tsv is reported but the compile goes on, with only the rows loaded before the
    // fault.
    if (!family4_load(dir + "/family4.tsv", &g_family4, &err)) errors->push_back(err);
    TsvTable pt, ct, ht, gt, it;
    // Each table is read even after a failure so every missing table is reported at once.
    bool have = read_table(dir, "provinces.tsv", &pt, errors);
    have = read_table(dir, "castles.tsv", &ct, errors) && have;
    have = read_table(dir, "houses.tsv", &ht, errors) && have;
    have = read_table(dir, "generals.tsv", &gt, errors) && have;
    have = read_table(dir, "independents.tsv", &it, errors) && have;
    if (!have) return false;
    read_provinces(pt, errors);
    read_castles(ct, errors);
    std::vector<GeneralRow> grows;
    read_generals(gt, &grows, errors);
    read_houses(ht, grows, errors);
    read_independents(it, grows, errors);
    read_roman_lists(dir, errors);
    // Generals were read before houses, so their house numbers are checked against the house count
    // only now.
    for (size_t g = 0; g < grows.size(); ++g)
        if (grows[g].house >= g_counts.houses)
            errors->push_back(tsv_where(gt, g) + ": house " + std::to_string(grows[g].house) + " is not in houses.tsv");
    // place_generals indexes castles and houses with the numbers read, so it runs only on tables
    // free of errors.
    if (errors->size() != before) return false;
    place_generals(gt, grows, errors);
    derive_totals();
    return errors->size() == before;
}

const std::vector<Family4>& scenario_family4() { return g_family4; }
ScenarioCounts scenario_counts() { return g_counts; }
