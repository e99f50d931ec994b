/*
 * Runs the season's random events in the order of g_routines, each routine changing provinces,
 * castles, generals and houses and queueing notes that event_chain plays before the next routine
 * starts. The routines talk to each other through kuni[].event marks. ev_harvest clears the
 * previous marks at its end but keeps a bad-harvest mark (6) outside spring, so the next winter's
 * famine can read it. A summer rain or drought mark still stands at the autumn harvest and blocks
 * a good one. ev_clean_up comes last and clamps koku and town into 1..max, undoing the good
 * harvest's overshoot.
 */
#include "campaign/events.h"

#include "campaign/autoplay.h"
#include "campaign/event_notes.h"
#include "campaign/season_rules.h"
#include "runtime/language.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "world/bookkeeping.h"
#include "world/names.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>
#include <cstring>

namespace {

// Gives 0..n-1, so a factor like 90 - r(10) ranges over 81..90.
unsigned r(int n) { return (unsigned)rand_below(n); }

// value × factor / 100 kept in the field's width.
uint16_t scaled(uint16_t v, unsigned factor) { return (uint16_t)((unsigned)v * factor / 100u); }

// The product is taken in unsigned before the cap: for example, a town of 400 at factor 150 gives
// 600, which is then cut to max.
uint16_t scaled_capped(uint16_t v, unsigned factor, uint16_t max) {
    unsigned x = (unsigned)v * factor / 100u;
    return (uint16_t)(x > max ? max : x);
}

// Sentiment never goes below 1: s=10 with by=3 gives 7, while s=5 with by=4 fails 5 > 5 and gives
// 1.
uint8_t less_sentiment(uint8_t s, unsigned by) { return (uint8_t)(s > by + 1 ? s - by : 1); }

// Castle levels: a castle damaged by the land keeps level 1 at least.
void castles_scaled(uint8_t k, int base, int spread) {
    // A level-10 castle with base 90 and spread 20 takes a factor of 71..90 and ends at level
    // 7..9; a computed level of 0 or 1 is stored as 1.
    for (int c = kuni[k].siro_first; c <= kuni[k].siro_last && c < SIRO_COUNT; ++c) {
        unsigned lv = (unsigned)siro[c].level * (unsigned)(base - (int)r(spread)) / 100u;
        siro[c].level = (uint8_t)(lv < 2 ? 1 : lv);
    }
}

// Each castle loses 0..2 levels, or 1..3 with at_least_one, and is kept at level 1 at least.
void castles_lose(uint8_t k, bool at_least_one) {
    for (int c = kuni[k].siro_first; c <= kuni[k].siro_last && c < SIRO_COUNT; ++c) {
        unsigned loss = r(3) + (at_least_one ? 1 : 0);
        siro[c].level = (uint8_t)(siro[c].level > loss + 1 ? siro[c].level - loss : 1);
    }
}

// One of the game's own kanji (a glyph sprite) inside a Japanese message; other languages
// write the whole message in their catalog's pieces around it, so it is left out there.
const char* glyph(uint8_t second) {
    // Other languages get an empty string, so the formats built around a glyph only join the
    // catalog pieces.
    if (language_current() != LANG_JA) return "";
    // There are thirty-two buffers chosen by the low five bits of the byte, so two glyphs with
    // different low bits in one snprintf stay distinct.
    static char g[32][3];
    char* p = g[second & 31];
    p[0] = (char)0xEB;
    p[1] = (char)second;
    p[2] = 0;
    return p;
}

// The province name fills the format's %s; c2 is the lit second colour, and the epidemic's spread
// passes 7.
void kuni_note(const char* fmt, uint8_t k, uint8_t event, int wait = NOTE_WAIT_MESSAGE, uint8_t c2 = 2) {
    char name[NAME_SHOWN], buf[112];
    name_of_kuni(k, name);
    std::snprintf(buf, sizeof buf, fmt, name);
    Note* n = note_push(buf, MARK_KUNI, k, event, wait);
    if (n) n->mark_c2 = c2;
}

void region_note(const char* fmt, int region, uint8_t event) {
    char buf[112];
    std::snprintf(buf, sizeof buf, fmt, region_name_shown(region));
    note_push(buf, MARK_REGION, (uint8_t)region, event);
}

// Returns 0 when there is no player of record, so the level-gated uprisings do not run.
uint8_t player_level() {
    uint8_t p = player_of_record();
    return p < HOUSE_COUNT ? daimyo[p].level : 0;
}

// Pass the same mark twice to test for a single mark.
bool any_mark(uint8_t a, uint8_t b) {
    for (int k = 0; k < KUNI_COUNT; ++k)
        if (kuni[k].event == a || kuni[k].event == b) return true;
    return false;
}

int free_doku_slot() {
    for (int i = 0; i < DOKU_COUNT; ++i)
        if (doku[i] == NO_BUSYO) return i;
    return -1;
}

bool in_doku(uint16_t g) {
    for (int i = 0; i < DOKU_COUNT; ++i)
        if (doku[i] == g) return true;
    return false;
}

const char kBandName[] = N_("  一向一揆  ");

// An independent band (or rebel) takes an empty castle.
void castle_to_independent(uint16_t c, int slot) {
    Siro& s = siro[c];
    s.owner = INDEPENDENT;
    s.holder = (uint8_t)slot;
    s.garrison[0] = MemberRef{INDEPENDENT, (uint8_t)slot};
    s.allied_mark = 0;
}

// Every garrison ref matching the house and slot is cleared before the re-sort; a castle index out
// of range is ignored.
void drop_from_garrison(uint16_t c, uint8_t house, uint8_t slot) {
    if (c >= SIRO_COUNT) return;
    for (int i = 0; i < GARRISON_SIZE; ++i)
        if (siro[c].garrison[i].house == house && siro[c].garrison[i].slot == slot)
            siro[c].garrison[i] = MemberRef{NO_HOUSE, NO_SLOT};
    garrison_sort(c);
}

// The order matters: famine runs before harvest while the autumn mark 6 still stands, and clean_up
// runs last to clamp what the earlier routines pushed past the limits.
void (*const g_routines[EVENT_ROUTINES])() = {
    ev_famine,   ev_harvest,           ev_earthquake,         ev_forest_fire, ev_rain_or_drought, ev_epidemic,
    ev_typhoon,  ev_heavy_snow,        ev_peasant_uprising,   ev_religious_uprising, ev_mine, ev_foreign_ship,
    ev_court_envoy, ev_submission,     ev_castle_building,    ev_rebellion,   ev_clean_up,
};

}  // namespace

// ---- The routines -----------------------------------------------------------------------

void ev_famine() {
    // Famine strikes only in winter and only provinces marked 6, with a 50% chance in region 0 and
    // 25% elsewhere.
    if (game.season != WINTER) return;
    char fmt[64];
    std::snprintf(fmt, sizeof fmt, "%s%s%s", sj("%s国が飢"), glyph(0xBE), sj("です"));
    for (int k = 0; k < KUNI_COUNT; ++k) {
        Kuni& p = kuni[k];
        if (p.event != 6 || !chance_percent(p.region == 0 ? 50 : 25)) continue;
        kuni_note(fmt, (uint8_t)k, 9);
        outcome_seen(OUTCOME_EVENT_FAMINE);
        // Koku drops to 81..90% and town to 61..80%.
        p.koku = scaled(p.koku, 90 - r(10));
        p.town = scaled(p.town, 80 - r(20));
        p.sentiment = less_sentiment(p.sentiment, r(10) + 1);
        p.event = 9;
    }
}

void ev_harvest() {
    if (game.season == AUTUMN) {
        // In a bad-harvest autumn (20%), each region is hit at 25% (region 0) or 15%, and houses
        // then pay for the marked provinces.
        if (chance_percent(20)) {
            for (int reg = 0; reg < REGION_COUNT; ++reg) {
                if (!chance_percent(reg == 0 ? 25 : 15)) continue;
                for (int k = 0; k < KUNI_COUNT; ++k)
                    if (kuni[k].region == reg) kuni[k].event = 6;
                region_note(sj("%s地方が凶作です"), reg, 6);
                outcome_seen(OUTCOME_EVENT_BAD_HARVEST);
            }
            for (int h = 0; h < HOUSE_COUNT; ++h) {
                // The gold is held as a signed long so losses can pass zero before the clamp to 0.
                long gold = daimyo[h].gold;
                for (int k = 0; k < KUNI_COUNT; ++k) {
                    if (kuni[k].event != 6) continue;
                    unsigned c = (unsigned)control_of((uint8_t)k, (uint8_t)h);
                    // For example, koku 500 with a factor of 10 and control 100 costs
                    // 500*10*100/10000 = 50 gold.
                    gold -= (long)((unsigned)kuni[k].koku * (r(10) + 5) * c / 10000u);
                    gold -= (long)((unsigned)kuni[k].town * (r(20) + 5) * c / 100000u);
                }
                daimyo[h].gold = (uint16_t)(gold < 0 ? 0 : gold);
            }
        } else if (!any_mark(3, 4) && chance_percent(50)) {
            for (int reg = 0; reg < REGION_COUNT; ++reg) {
                if (!chance_percent(50)) continue;
                for (int k = 0; k < KUNI_COUNT; ++k) {
                    if (kuni[k].region != reg) continue;
                    kuni[k].event = 7;
                    // Above koku_max until the clean-up at the end of the chain.
                    unsigned v = (unsigned)kuni[k].koku * (101 + r(20)) / 100u;
                    kuni[k].koku = (uint16_t)(v > 0xFFFF ? 0xFFFF : v);
                }
                region_note(sj("%s地方が豊作です"), reg, 7);
                outcome_seen(OUTCOME_EVENT_GOOD_HARVEST);
            }
            for (int h = 0; h < HOUSE_COUNT; ++h) {
                unsigned gold = daimyo[h].gold;
                for (int k = 0; k < KUNI_COUNT; ++k) {
                    if (kuni[k].event != 7) continue;
                    unsigned c = (unsigned)control_of((uint8_t)k, (uint8_t)h);
                    gold += (unsigned)kuni[k].koku * (r(25) + 10) * c / 10000u;
                    gold += (unsigned)kuni[k].town * r(15) * c / 100000u;
                }
                // Gains are capped at GOLD_MAX.
                daimyo[h].gold = (uint16_t)(gold > GOLD_MAX ? GOLD_MAX : gold);
            }
        }
    }
    // The marks of the last season go; a bad harvest stays until spring for the famine.
    for (int k = 0; k < KUNI_COUNT; ++k)
        if (!(kuni[k].event == 6 && game.season != SPRING)) kuni[k].event = EVENT_NONE;
}

void ev_earthquake() {
    // An earthquake has a 5% chance each season and strikes one random province.
    if (!chance_percent(5)) return;
    uint8_t k = (uint8_t)r(KUNI_COUNT);
    kuni_note(sj("%s国に大地震が発生しました"), k, 1);
    outcome_seen(OUTCOME_EVENT_EARTHQUAKE);
    Kuni& p = kuni[k];
    p.koku = scaled(p.koku, 90 - r(10));
    p.town = scaled(p.town, 75 - r(20));
    p.event = 1;
    // Castles keep 71..90% of their level.
    castles_scaled(k, 90, 20);
}

void ev_forest_fire() {
    if (!chance_percent(10)) return;
    uint8_t k = (uint8_t)r(KUNI_COUNT);
    kuni_note(sj("%s国に山火事が発生しました"), k, 2);
    outcome_seen(OUTCOME_EVENT_FOREST_FIRE);
    kuni[k].koku = scaled(kuni[k].koku, 100 - r(10));
    kuni[k].event = 2;
}

void ev_rain_or_drought() {
    if (game.season != SUMMER) return;
    // Rain has a 20% chance; drought is tried only when rain fails, which makes it 16% overall.
    bool rain = chance_percent(20);
    if (!rain && !chance_percent(20)) return;
    char drought[96];
    std::snprintf(drought, sizeof drought, "%s%s%s%s", sj("%s地方に"), glyph(0xBF), glyph(0xC0), sj("の被害が出ています"));
    for (int reg = 0; reg < REGION_COUNT; ++reg) {
        if (!chance_percent(10)) continue;
        for (int k = 0; k < KUNI_COUNT; ++k) {
            Kuni& p = kuni[k];
            if (p.region != reg) continue;
            p.koku = scaled(p.koku, 95 - r(10));
            p.town = scaled(p.town, rain ? 90 - r(20) : 80 - r(20));
            p.event = rain ? 3 : 4;
        }
        region_note(rain ? sj("%s地方に大雨の被害が出ています") : drought, reg, rain ? 3 : 4);
        outcome_seen(rain ? OUTCOME_EVENT_HEAVY_RAIN : OUTCOME_EVENT_DROUGHT);
    }
}

void ev_epidemic() {
    if (!chance_percent(5)) return;
    uint8_t k = (uint8_t)r(KUNI_COUNT);
    // Marks a province 8 and cuts its koku to 71..80% and its town to 56..75%.
    auto strike = [](uint8_t p) {
        kuni[p].event = 8;
        kuni[p].koku = scaled(kuni[p].koku, 80 - r(10));
        kuni[p].town = scaled(kuni[p].town, 75 - r(20));
    };
    // Every message of the epidemic stands for the message wait like any other event's: the
    // short pauses of 60 and 30 half-ticks flashed the spread past before it could be read.
    kuni_note(sj("%s国に疫病が発生しました"), k, 8);
    outcome_seen(OUTCOME_EVENT_EPIDEMIC);
    strike(k);
    // Only the origin's neighbours are tried, each at 50%, so the spread goes one ring out; a
    // neighbour entry at or above KUNI_COUNT is skipped.
    for (int i = 0; i < NEIGHBOR_COUNT; ++i) {
        uint8_t n = kuni[k].neighbors[i];
        if (n >= KUNI_COUNT || !chance_percent(50)) continue;
        kuni_note(sj("%s国に伝染しました"), n, 8, NOTE_WAIT_MESSAGE, 7);
        outcome_seen(OUTCOME_EVENT_EPIDEMIC_SPREAD);
        strike(n);
    }
    // Every general whose castle lies in a province marked 8 keeps 71..90% of his soldiers and at
    // least 1, and his muskets are cut to no more than his soldiers.
    for (int g = 0; g < BUSYO_COUNT; ++g) {
        Busyo& b = busyo[g];
        uint8_t p = siro_kuni(b.siro);
        if (p >= KUNI_COUNT || kuni[p].event != 8) continue;
        unsigned s = (unsigned)b.soldiers * (90 - r(20)) / 100u;
        if (s < 1) s = 1;
        b.soldiers = (uint8_t)s;
        if (b.muskets > b.soldiers) b.muskets = b.soldiers;
    }
}

void ev_typhoon() {
    // A drought mark set earlier this summer rules out a typhoon.
    if (game.season != SUMMER || any_mark(4, 4)) return;
    // These are the percent chances per region; a zero skips the region without a roll.
    static const int chance[REGION_COUNT] = {0, 5, 5, 0, 0, 5, 0, 0, 10, 20};
    for (int reg = 0; reg < REGION_COUNT; ++reg) {
        if (!chance[reg] || !chance_percent(chance[reg])) continue;
        for (int k = 0; k < KUNI_COUNT; ++k) {
            Kuni& p = kuni[k];
            if (p.region != reg) continue;
            p.koku = scaled(p.koku, 100 - r(10));
            p.town = scaled(p.town, 90 - r(15));
            castles_scaled((uint8_t)k, 90, 10);
            p.event = 5;
        }
        region_note(sj("%s地方に台風の被害が出ています"), reg, 3);
        outcome_seen(OUTCOME_EVENT_TYPHOON);
    }
}

void ev_heavy_snow() {
    if (game.season != WINTER && game.season != SPRING) return;
    static const int regions[2] = {0, 4};
    for (int reg : regions) {
        // Region 0 always snows in winter and has a 25% chance in spring; region 4 has a 50%
        // chance in either season.
        int p = reg == 4 ? 50 : game.season == WINTER ? 100 : 25;
        if (p < 100 && !chance_percent(p)) continue;
        for (int k = 0; k < KUNI_COUNT; ++k)
            if (kuni[k].region == reg) kuni[k].event = 5;
        region_note(sj("%s地方に大雪が降りました"), reg, 5);
        outcome_seen(OUTCOME_EVENT_HEAVY_SNOW);
    }
}

void ev_peasant_uprising() {
    if (player_level() < 2) return;
    char fmt[64];
    std::snprintf(fmt, sizeof fmt, "%s%s%s", sj("%s国に一"), glyph(0xBB), sj("が発生しました"));
    for (int k = 0; k < KUNI_COUNT; ++k) {
        Kuni& p = kuni[k];
        if (p.ruler >= HOUSE_COUNT || p.sentiment >= 50) continue;
        // With sentiment 49 the chance is 1%; with sentiment 0 it is 11%.
        if (!chance_percent((50 - p.sentiment) / 5 + 1)) continue;
        p.koku = scaled(p.koku, 70 - r(20));
        p.town = scaled(p.town, 90 - r(10));
        castles_lose((uint8_t)k, true);
        Daimyo& d = daimyo[p.ruler];
        // Prestige drops by 1 when r(30)+1 is below it, so a prestige above 30 always drops and a
        // prestige of 1 never does.
        if (r(30) + 1 < d.prestige) d.prestige -= 1;
        kuni_note(fmt, (uint8_t)k, 10);
        outcome_seen(OUTCOME_EVENT_PEASANT_UPRISING);
    }
}

void ev_religious_uprising() {
    if (player_level() < 2) return;
    char fmt[64];
    std::snprintf(fmt, sizeof fmt, "%s%s%s", sj("%s国に一向一"), glyph(0xBB), sj("が発生しました"));
    // The band's name goes into its leader's record: always the Japanese, whatever the language
    // shown (the name layer shows it translated).
    const char* band = sj_japanese(kBandName);
    // The list ends at NO_KUNI or after KUNI_LIST_MAX+1 entries.
    for (int i = 0; i <= KUNI_LIST_MAX && uprising_kuni[i] != NO_KUNI; ++i) {
        uint8_t k = uprising_kuni[i];
        if (k >= KUNI_COUNT) break;
        Kuni& p = kuni[k];
        // With sentiment 100 the chance is 1%; with sentiment 0 it is 13%.
        if (p.ruler >= HOUSE_COUNT || !chance_percent((100 - p.sentiment) / 8 + 1)) continue;
        p.koku = scaled(p.koku, 90 - r(10));
        p.town = scaled(p.town, 90 - r(10));
        castles_lose(k, false);
        kuni_note(fmt, k, 11);
        outcome_seen(OUTCOME_EVENT_RELIGIOUS_UPRISING);

        uint16_t castle = NO_SIRO;
        // Takes the first castle of the province whose leading garrison slot is empty.
        for (int c = p.siro_first; c <= p.siro_last && c < SIRO_COUNT && castle == NO_SIRO; ++c)
            if (siro[c].garrison[0].slot == NO_SLOT) castle = (uint16_t)c;
        uint16_t rec = NO_BUSYO;
        // Looks for a general with no castle, no house and no doku slot, whose name is empty or
        // already the band's, to reuse for the band.
        for (int g = 0; g < BUSYO_COUNT && rec == NO_BUSYO && castle != NO_SIRO; ++g) {
            const Busyo& b = busyo[g];
            if (b.siro != NO_SIRO) continue;
            if (b.name[0] && std::strncmp(b.name, band, 12) != 0) continue;
            if (house_of_general((uint16_t)g) != NO_HOUSE || in_doku((uint16_t)g)) continue;
            rec = (uint16_t)g;
        }
        int slot = free_doku_slot();
        // A missing castle, record or doku slot, or the 50% roll, quells the uprising instead.
        if (castle == NO_SIRO || rec == NO_BUSYO || slot < 0 || r(100) >= 50) {
            note_push(sj("一向一揆は鎮まりました"), MARK_KUNI, k, 11);
            outcome_seen(OUTCOME_EVENT_RELIGIOUS_QUELLED);
            continue;
        }
        Busyo& b = busyo[rec];
        std::memset(b.name, 0, sizeof b.name);
        std::memcpy(b.name, band, 12);
        b.siro = castle;
        b.dest = NO_SIRO;
        b.order = 0;
        b.parent = NO_BUSYO;
        b.rank = RANK_BAND_LEADER;
        b.military = 1;
        b.admin = 1;
        b.loyalty = 1;
        b.stipend = 0;
        b.age = (uint8_t)(r(20) + 20);
        // The band never turns up again as a newcomer once it is gone.
        b.appear_year = APPEAR_NEVER;
        // The band's soldiers are 6..10% of koku: for example, koku 300 gives 18..30, capped at
        // SOLDIERS_MAX.
        unsigned soldiers = (unsigned)p.koku * (r(5) + 6) / 100u;
        b.soldiers = (uint8_t)(soldiers > SOLDIERS_MAX ? SOLDIERS_MAX : soldiers);
        b.muskets = 0;
        uint8_t rate = daimyo[p.ruler].musket_rate;
        if (rate) {
            // Muskets are town*(6..10)/(rate*500), at most 10 and at most the soldier count; a
            // rate of 0 gives none.
            unsigned m = (unsigned)p.town * (r(5) + 6) / (rate * 500u);
            if (m > 10) m = 10;
            b.muskets = (uint8_t)(m > b.soldiers ? b.soldiers : m);
        }
        doku[slot] = rec;
        castle_to_independent(castle, slot);
        char name[NAME_SHOWN], buf[112];
        name_of_siro(castle, name);
        std::snprintf(buf, sizeof buf, sj("%s城は一向一揆に落とされました"), name);
        outcome_seen(OUTCOME_EVENT_RELIGIOUS_CASTLE_TAKEN);
        note_push(buf, MARK_KUNI, k, 11);
    }
}

void ev_mine() {
    for (int i = 0; i <= KUNI_LIST_MAX && mine_kuni[i] != NO_KUNI; ++i) {
        uint8_t k = mine_kuni[i];
        // Each listed mine province has a 1% chance; its town rises to 125..174%, capped at
        // town_max.
        if (k >= KUNI_COUNT || !chance_percent(1)) continue;
        kuni[k].town = scaled_capped(kuni[k].town, 125 + r(50), kuni[k].town_max);
        kuni_note(sj("%s国で鉱山が発見されました"), k, 12);
        outcome_seen(OUTCOME_EVENT_MINE);
    }
}

int foreign_ship_chance(int year) {
    // The year 1570 gives 2%, anything before 1560 gives 0, and from 1600 on it gives 5%.
    int p = (year - 1550) / 10;
    return p < 0 ? 0 : p > 5 ? 5 : p;
}

void ev_foreign_ship() {
    int p = foreign_ship_chance(game.year);
    for (int i = 0; i <= KUNI_LIST_MAX && port_kuni[i] != NO_KUNI; ++i) {
        uint8_t k = port_kuni[i];
        if (k >= KUNI_COUNT || !chance_percent(p)) continue;
        kuni[k].town = scaled_capped(kuni[k].town, 125 + r(50), kuni[k].town_max);
        kuni[k].sentiment = less_sentiment(kuni[k].sentiment, r(10) + 1);
        for (int g = 0; g < BUSYO_COUNT; ++g) {
            Busyo& b = busyo[g];
            // Each general in the province gains one musket while he has fewer muskets than
            // soldiers.
            if (siro_kuni(b.siro) == k && b.muskets < b.soldiers) b.muskets += 1;
        }
        kuni_note(sj("%s国に、南蛮船が来ました"), k, 13);
        outcome_seen(OUTCOME_EVENT_FOREIGN_SHIP);
    }
}

void court_title_for(uint8_t h, char* out, int size) {
    out[0] = 0;
    if (h >= HOUSE_COUNT) return;
    uint8_t pr = daimyo[h].prestige;
    // A prestige inside the ten court ranks names a court title; otherwise the title is built from
    // the province of the head's castle.
    if (pr >= COURT_TITLE_FIRST && pr < COURT_TITLE_FIRST + 10) {
        std::snprintf(out, size, "%.12s", court_title_shown(pr - COURT_TITLE_FIRST));
        return;
    }
    uint16_t head = daimyo[h].head;
    uint8_t k = head < BUSYO_COUNT ? siro_kuni(busyo[head].siro) : NO_KUNI;
    if (k >= KUNI_COUNT) return;
    char name[NAME_SHOWN];
    name_field_copy('P', kuni[k].name, 8, name);
    // The title names the whole old province: a part's first character goes (北陸奥 → 陸奥),
    // in English the part's prefix (Kita-Mutsu → Mutsu).
    const char* p = name;
    if (language_current() != LANG_JA) {
        if (const char* dash = std::strchr(p, '-')) p = dash + 1;
    } else if (*p == ' ') {
        ++p;
    } else if (*p) {
        // A Shift-JIS lead byte (0x81..0x9F or 0xE0 and up) drops two bytes, and any other byte
        // drops one.
        p += ((unsigned char)*p >= 0x81 && (unsigned char)*p <= 0x9F) || (unsigned char)*p >= 0xE0 ? 2 : 1;
    }
    std::snprintf(out, size, "%s%s", p, sj("守護"));
}

void ev_court_envoy() {
    if (game.season == AUTUMN || game.court_victory) return;
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        Daimyo& d = daimyo[h];
        unsigned pr = d.prestige;
        if (pr >= 20 || d.level < 2 || d.head >= BUSYO_COUNT || member_slot_of((uint8_t)h, d.head) == NO_SLOT) continue;
        // For example, prestige 10 and koku 1000 give a fee of 150 + 50 = 200, so gold must be at
        // least 402; koku passes 1*1*50+500 = 550; the chance is then 15%.
        unsigned fee = (pr + 5) * 10 + d.koku / 20u;
        if (!(d.gold / 2u > fee)) continue;
        if (!(pr < 10 || d.koku > (pr - 9) * (pr - 9) * 50 + 500)) continue;
        if (!chance_percent((int)(25 - pr))) continue;
        char house[NAME_SHOWN], title[32], buf[112];
        name_of_house((uint8_t)h, house);
        std::snprintf(buf, sizeof buf, sj("%s家に、朝廷から特使が来ました"), house);
        note_push(buf, MARK_HOUSE, (uint8_t)h, 14);
        // The title is read before prestige rises, so it names the current rank.
        court_title_for((uint8_t)h, title, sizeof title);
        std::snprintf(buf, sizeof buf, sj("%sの官位を与えられました"), title);
        note_push(buf, MARK_HOUSE, (uint8_t)h, 14);
        d.gold = (uint16_t)(d.gold - fee);
        d.prestige = (uint8_t)(pr + 1);
        outcome_seen(OUTCOME_EVENT_COURT_TITLE);
    }
}

void ev_submission() {
    // A random province is picked, and it needs a doku general of RANK_VASSAL whose castle lies in
    // it.
    uint8_t k = (uint8_t)r(KUNI_COUNT);
    int slot = -1;
    for (int i = 0; i < DOKU_COUNT && slot < 0; ++i) {
        uint16_t g = doku[i];
        if (g < BUSYO_COUNT && busyo[g].rank == RANK_VASSAL && siro_kuni(busyo[g].siro) == k) slot = i;
    }
    if (slot < 0) return;
    const Kuni& p = kuni[k];
    uint16_t c = (uint16_t)(p.siro_first + r(p.siro_last - p.siro_first + 1));
    // The random castle in that province must have its last garrison slot free.
    if (c >= SIRO_COUNT || siro[c].garrison[GARRISON_SIZE - 1].slot != NO_SLOT) return;
    uint8_t h = siro[c].owner;
    if (h >= HOUSE_COUNT || daimyo[h].level <= 1) return;
    uint8_t member = free_member_slot(h);
    if (member == NO_SLOT) return;
    uint16_t g = doku[slot];
    Busyo& b = busyo[g];
    doku[slot] = NO_BUSYO;
    drop_from_garrison(b.siro, INDEPENDENT, (uint8_t)slot);
    daimyo[h].members[member] = g;
    // The general is placed in the last slot, and garrison_sort then reorders the garrison.
    siro[c].garrison[GARRISON_SIZE - 1] = MemberRef{h, (uint8_t)member};
    garrison_sort(c);
    b.siro = c;
    b.dest = NO_SIRO;
    b.order = 0;
    b.loyalty = (uint8_t)(r(5) + 4);
    // For example, military 5, admin 3 and soldiers 10 give a stipend of 9.
    b.stipend = (uint8_t)((b.military + b.admin + b.soldiers) / 2);
    char name[NAME_SHOWN], house[NAME_SHOWN], buf[112];
    name_of_busyo(g, name);
    name_of_house(h, house);
    std::snprintf(buf, sizeof buf, sj("%sが%s家に臣従しました"), name, house);
    note_push(buf, MARK_HOUSE, h, 15);
    outcome_seen(OUTCOME_EVENT_SUBMISSION);
}

void ev_castle_building() {
    if (!chance_percent(20)) return;
    uint8_t h = (uint8_t)r(HOUSE_COUNT);
    bool owns = false;
    for (int c = 0; c < SIRO_COUNT; ++c) {
        if (siro[c].owner != h) continue;
        owns = true;
        if (siro[c].level < siro[c].level_max) siro[c].level += 1;
    }
    if (!owns) return;
    char house[NAME_SHOWN], buf[112];
    name_of_house(h, house);
    std::snprintf(buf, sizeof buf, sj("%s家で築城法の改善が行なわれました"), house);
    note_push(buf, MARK_HOUSE, h, 16);
    outcome_seen(OUTCOME_EVENT_CASTLE_BUILDING);
}

void ev_rebellion() {
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        Daimyo& d = daimyo[h];
        // Each house above level 1 has a 5% chance of a rebellion.
        if (d.level <= 1 || !chance_percent(5)) continue;
        int n = 0;
        for (int s = 0; s < MEMBER_USED; ++s)
            if (d.members[s] < BUSYO_COUNT && busyo[d.members[s]].rank == RANK_VASSAL) ++n;
        if (!n) continue;
        // Picks the k-th vassal, with k uniform over 1..n, by counting down as the vassals are
        // met.
        int k = (int)r(n) + 1, slot = -1;
        for (int s = 0; s < MEMBER_USED && slot < 0; ++s)
            if (d.members[s] < BUSYO_COUNT && busyo[d.members[s]].rank == RANK_VASSAL && --k == 0) slot = s;
        uint16_t g = d.members[slot];
        // The vassal stays loyal when loyalty+4 reaches r(20)+1: loyalty 16 or more never rebels,
        // and loyalty 0 rebels 80% of the time.
        if (busyo[g].loyalty + 4u >= r(20) + 1) continue;
        if (h != game.player_house && chance_percent(50)) continue;
        int best = -1;
        // The rebel seizes, in the house's highest-koku province, its highest-level castle whose
        // first garrison slot is empty.
        for (int p = 0; p < KUNI_COUNT; ++p)
            if (kuni[p].ruler == h && (best < 0 || kuni[p].koku > kuni[best].koku)) best = p;
        if (best < 0) continue;
        uint16_t castle = NO_SIRO;
        for (int c = kuni[best].siro_first; c <= kuni[best].siro_last && c < SIRO_COUNT; ++c)
            if (siro[c].owner == h && siro[c].garrison[0].slot == NO_SLOT &&
                (castle == NO_SIRO || siro[c].level > siro[castle].level))
                castle = (uint16_t)c;
        if (castle == NO_SIRO) continue;
        int free = free_doku_slot();
        if (free < 0) continue;
        Busyo& b = busyo[g];
        // The doku slot is filled before the member slot is cleared, and the old garrison ref is
        // dropped by the old house and slot.
        doku[free] = g;
        d.members[slot] = NO_BUSYO;
        drop_from_garrison(b.siro, (uint8_t)h, (uint8_t)slot);
        castle_to_independent(castle, free);
        b.siro = castle;
        b.dest = NO_SIRO;
        b.order = 0;
        char name[NAME_SHOWN], cname[NAME_SHOWN], buf[112];
        name_of_busyo(g, name);
        name_of_siro(castle, cname);
        std::snprintf(buf, sizeof buf, sj("%sが謀反を起こし、%s城を取りました"), name, cname);
        note_push(buf, MARK_KUNI, (uint8_t)best, 17);
        outcome_seen(OUTCOME_EVENT_REBELLION);
    }
}

void ev_clean_up() {
    for (int k = 0; k < KUNI_COUNT; ++k) {
        Kuni& p = kuni[k];
        // Clamps koku and town into 1..max, including a good harvest's overshoot.
        if (p.koku > p.koku_max) p.koku = p.koku_max;
        if (p.koku < 1) p.koku = 1;
        if (p.town > p.town_max) p.town = p.town_max;
        if (p.town < 1) p.town = 1;
    }
    // Allied marks are rebuilt after this season's changes of castle owners.
    allied_marks_recompute();
}

// Sub counter: 2 x routine, +1 while its messages are shown. The message level is entered
// on every odd sub, also when the queue is empty: it empties the queue before its end
// becomes final a frame after the last wait, and only entering it again lets that end land
// here instead of on the next routine's messages.
bool event_chain() {
    if (step_end_pending()) return false;
    step_begin();
    for (;;) {
        int i = sub_get() / 2;
        if (i >= EVENT_ROUTINES) {
            step_end();
            return true;
        }
        if (sub_get() % 2 == 0) {
            // The queue is cleared first so that no earlier notes are played with this routine's.
            notes_clear();
            g_routines[i]();
            sub_next();
        }
        // When the message level has not yet ended, this returns and re-enters on the same odd sub
        // next frame; once it ends, the counter moves on to the next routine.
        step_enter();
        notes_play();
        if (!step_leave()) return false;
        sub_next();
    }
}
