/*
 * Applies each season rule directly to the world tables (game, daimyo, busyo, siro, kuni): the
 * date, growth, income, promotion, upkeep, ageing, newcomers, deaths, succession, the shogun's
 * party and the closing bookkeeping. Most functions are single passes that the update level calls
 * once per season. appearance_next hands back one newcomer at a time so the caller can ask the
 * player between calls, and shogun_candidate marks each house it examines through its negotiated
 * flag. Messages only go to the note queue and outcomes to outcome_seen; nothing is drawn here.
 * appearance_join and shogun_accept both place generals through station.
 */
#include "campaign/season_rules.h"

#include "campaign/autoplay.h"
#include "campaign/event_notes.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "world/bookkeeping.h"
#include "world/busyo_drop.h"
#include "world/names.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/records.h"

#include <cstdio>
#include <cstring>

namespace {

// Draws a value in 0..n-1.
unsigned r(int n) { return (unsigned)rand_below(n); }

bool member_of(uint8_t h, uint16_t g) { return member_slot_of(h, g) != NO_SLOT; }

// True only when the head index is a valid general and that general still holds a member slot of
// house h.
bool head_is_member(uint8_t h) {
    uint16_t head = daimyo[h].head;
    return head < BUSYO_COUNT && member_of(h, head);
}

// Each valid member above loyalty 1 loses one point on an independent 25% draw, so this never
// takes loyalty below 1.
void loyalty_wear_on_promotion(uint8_t h) {
    for (int s = 0; s < MEMBER_USED; ++s) {
        uint16_t g = daimyo[h].members[s];
        if (g >= BUSYO_COUNT) continue;
        if (busyo[g].loyalty > 1 && chance_percent(25)) busyo[g].loyalty -= 1;
    }
}

void prestige_up(uint8_t h) {
    if (daimyo[h].prestige < PRESTIGE_MAX) daimyo[h].prestige += 1;
}

// A castle can take a newcomer only when its last garrison entry is empty; an out-of-range castle
// index answers false.
bool last_entry_free(uint16_t c) { return c < SIRO_COUNT && siro[c].garrison[GARRISON_SIZE - 1].slot == NO_SLOT; }

// The castle's last entry receives the member, then the list is put in order again.
void station(uint16_t g, uint8_t h, int slot, uint16_t c) {
    daimyo[h].members[slot] = g;
    busyo[g].siro = c;
    siro[c].garrison[GARRISON_SIZE - 1] = MemberRef{h, (uint8_t)slot};
    garrison_sort(c);
}

}  // namespace


// Sets 1 on every castle allied with the player of record and clears the mark on every other
// castle.
void allied_marks_recompute() {
    uint8_t p = player_of_record();
    for (int c = 0; c < SIRO_COUNT; ++c) siro[c].allied_mark = castle_is_allied((uint16_t)c, p) ? 1 : 0;
}

void season_advance() {
    if (game.season >= WINTER) {
        game.season = SPRING;
        game.year += 1;
    } else {
        game.season += 1;
    }
}

// The step is 1.5% of max below half of it and 0.75% from there on, and at least 1. With max 1000,
// v 300 gives 315 and v 600 gives 607; with max 50 the step falls to 1.
unsigned growth_value(unsigned v, unsigned max) {
    unsigned step = v < max / 2 ? max * 3 / 200 : max * 3 / 400;
    if (step < 1) step = 1;
    v += step;
    return v > max ? max : v;
}

void growth() {
    for (int k = 0; k < KUNI_COUNT; ++k) {
        Kuni& p = kuni[k];
        p.koku = (uint16_t)growth_value(p.koku, p.koku_max);
        p.town = (uint16_t)growth_value(p.town, p.town_max);
        // Sentiment gains 0..2 at or below 50 and 0..1 above it, capped at 100.
        unsigned s = p.sentiment + (p.sentiment <= 50 ? r(3) : r(2));
        p.sentiment = (uint8_t)(s > 100 ? 100 : s);
    }
}

void income() {
    bool autumn = game.season == AUTUMN;
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        unsigned sum = 0;
        for (int k = 0; k < KUNI_COUNT; ++k) {
            // Houses with no control in a province get nothing from it. With control 50 and town
            // 400 a house gains 20; in autumn a koku of 300 adds 150 more.
            unsigned c = (unsigned)control_of((uint8_t)k, (uint8_t)h);
            if (!c) continue;
            sum += c * kuni[k].town / 1000;
            if (autumn) sum += c * kuni[k].koku / 100;
        }
        // The sum is taken in unsigned and capped at GOLD_MAX before it is narrowed to 16 bits.
        unsigned g = daimyo[h].gold + sum;
        daimyo[h].gold = (uint16_t)(g > GOLD_MAX ? GOLD_MAX : g);
    }
}

// A branch applies only while `before` still equals the current level, and each branch returns, so
// a call raises a house one level at most. Level 0 to 1 and level 1 to 2 depend on max_control;
// level 2 to 3 depends on the house's koku.
int promote(uint8_t h, uint8_t before) {
    Daimyo& d = daimyo[h];
    if (before == 0 && d.level == 0 && max_control(h) >= 50) {
        d.level = 1;
        return 0;  // a local clan still: nothing to tell
    }
    if (before == 1 && d.level == 1 && max_control(h) >= 80) {
        d.level = 2;
        prestige_up(h);
        loyalty_wear_on_promotion(h);
        outcome_seen(OUTCOME_PROMOTION_SMALL_DAIMYO);
        return 2;
    }
    if (before == 2 && d.level == 2 && d.koku >= 1000) {
        d.level = 3;
        prestige_up(h);
        loyalty_wear_on_promotion(h);
        outcome_seen(OUTCOME_PROMOTION_SENGOKU_DAIMYO);
        return 3;
    }
    return 0;
}

unsigned upkeep_cost(uint8_t h) {
    const Daimyo& d = daimyo[h];
    // This base grows with koku and prestige: koku 1000 at prestige 10 gives 200.
    unsigned a = (unsigned)d.koku * d.prestige / 50;
    unsigned s = 0, half = 0, l = 0;
    for (int i = 0; i < MEMBER_USED; ++i) {
        uint16_t g = d.members[i];
        if (g >= BUSYO_COUNT) continue;
        s += busyo[g].stipend;
        // Half of each member's soldiers is counted, rounded down per member.
        half += busyo[g].soldiers / 2u;
    }
    for (int c = 0; c < SIRO_COUNT; ++c)
        if (siro[c].owner == h) l += siro[c].level;
    // Stipends and castle levels weigh more at each level. Levels 0 and 1 pay half the stipends
    // and take no soldier share.
    switch (d.level) {
    case 0:
    case 1: return a + s / 2 + l;
    case 2: return a + s + half / 2 + 2 * l;
    default: {
        // A house above level 3 (only through scenario data) pays as a level 3 house: the
        // mightiest house is not let off its upkeep.
        unsigned cost = a + s + half / 2 + 3 * l;
        if (d.koku > 2000) cost += half / 2;
        if (d.koku > 3000) cost += s / 2;
        return cost;
    }
    }
}

void upkeep_pay(uint8_t h) {
    Daimyo& d = daimyo[h];
    unsigned cost = upkeep_cost(h);
    // When gold covers the cost it is simply subtracted, and no stage below runs.
    if (d.gold >= cost) {
        d.gold = (uint16_t)(d.gold - cost);
        return;
    }
    long deficit = (long)cost - d.gold;
    // Castles are let fall into disrepair first, then soldiers sent home, then stipends cut.
    for (int stage = 0; stage < 3 && deficit > 0; ++stage) {
        bool changed = true;
        while (deficit > 0 && changed) {
            changed = false;
            if (stage == 0) {
                for (int c = 0; c < SIRO_COUNT; ++c) {
                    if (siro[c].owner != h || siro[c].level <= 1) continue;
                    siro[c].level -= 1;
                    deficit -= 2;
                    changed = true;
                }
                // Stage 0 skips the member loop.
                continue;
            }
            for (int i = 0; i < MEMBER_USED; ++i) {
                uint16_t g = d.members[i];
                if (g >= BUSYO_COUNT) continue;
                Busyo& b = busyo[g];
                if (stage == 1 && b.soldiers > 2) {
                    b.soldiers -= 2;
                    // Muskets never exceed soldiers, and the house total drops with the member's
                    // soldiers but not below 0.
                    if (b.muskets > b.soldiers) b.muskets = b.soldiers;
                    d.soldiers = (uint16_t)(d.soldiers >= 2 ? d.soldiers - 2 : 0);
                    deficit -= 1;
                    changed = true;
                } else if (stage == 2 && b.stipend > 1) {
                    b.stipend -= 1;
                    if (b.loyalty > 1) b.loyalty -= 1;
                    deficit -= 1;
                    changed = true;
                }
            }
        }
    }
    // Any overshoot from the last pass stays as gold. A deficit that the three stages could not
    // cover leaves the house with 0.
    long left = deficit < 0 ? -deficit : 0;
    d.gold = (uint16_t)(left > GOLD_MAX ? GOLD_MAX : left);
}

void house_order_shuffle() {
    for (int i = 0; i < HOUSE_COUNT; ++i) {
        // Each entry is swapped with one at a drawn index below 58, so an entry can move more than
        // once per shuffle.
        int j = (int)r(58);
        uint8_t t = game.house_order[i];
        game.house_order[i] = game.house_order[j];
        game.house_order[j] = t;
    }
}

void ageing() {
    // Only generals whose appear_year is before the current year offset age, and age stops at 255.
    int now = game.year - 1500;
    for (int g = 0; g < BUSYO_COUNT; ++g)
        if (busyo[g].appear_year < now && busyo[g].age < 255) busyo[g].age += 1;
}

// ---- Appearances ------------------------------------------------------------------------

namespace {

// A castle of the head of house h for a newcomer, or NO_SIRO.
uint16_t castle_at_head(uint8_t h) {
    uint16_t head = daimyo[h].head;
    // A newcomer needs a free member slot in the house and a head stationed in a castle.
    if (head >= BUSYO_COUNT || busyo[head].siro >= SIRO_COUNT || free_member_slot(h) == NO_SLOT) return NO_SIRO;
    uint16_t c = busyo[head].siro;
    if (last_entry_free(c)) return c;
    // When the head's castle is full, the first neighbour along its routes that house h owns and
    // that has a free last entry is used.
    for (int i = 0; i < ROUTE_COUNT; ++i) {
        uint16_t n = siro[c].route[i];
        if (n < SIRO_COUNT && siro[n].owner == h && last_entry_free(n)) return n;
    }
    return NO_SIRO;
}

bool player_house_is(uint8_t h) { return game.player_house < HOUSE_COUNT && h == game.player_house; }

}  // namespace

// Generals already in a castle, or not yet due, are skipped. Each eligible general costs one 25%
// draw whether or not he appears, so a general usually waits several seasons.
int appearance_next(int from, Appearance* out) {
    int now = game.year - 1500;
    for (int g = from; g < BUSYO_COUNT; ++g) {
        Busyo& b = busyo[g];
        if (b.appear_year > now || b.siro != NO_SIRO) continue;
        if (!chance_percent(25)) continue;
        // Only the first house that holds the parent is examined. When its head has a castle and a
        // slot is free, appear_house is written into the record and stays set for later seasons.
        if (b.parent < BUSYO_COUNT) {
            for (int h = 0; h < HOUSE_COUNT; ++h) {
                if (!member_of((uint8_t)h, b.parent)) continue;
                uint16_t head = daimyo[h].head;
                if (head < BUSYO_COUNT && busyo[head].siro < SIRO_COUNT && free_member_slot((uint8_t)h) != NO_SLOT)
                    b.appear_house = (uint8_t)h;
                break;
            }
        }
        uint16_t castle = NO_SIRO;
        uint8_t house = NO_HOUSE;
        if (b.appear_house == NO_HOUSE) {
            if (b.appear_kuni >= KUNI_COUNT) continue;
            const Kuni& p = kuni[b.appear_kuni];
            // A random castle within the province's index range is tried; if it belongs to no
            // house or lacks room, the general simply waits for another season.
            uint16_t c = (uint16_t)(p.siro_first + r(p.siro_last - p.siro_first + 1));
            if (c >= SIRO_COUNT) continue;
            uint8_t o = siro[c].owner;
            if (o >= HOUSE_COUNT || free_member_slot(o) == NO_SLOT || !last_entry_free(c)) continue;
            castle = c;
            house = o;
        } else if (b.appear_house < HOUSE_COUNT) {
            house = b.appear_house;
            castle = castle_at_head(house);
            if (castle == NO_SIRO) continue;
        } else {
            continue;
        }
        out->general = (uint16_t)g;
        out->castle = castle;
        out->house = house;
        // Any rank other than vassal makes the general an heir, and an heir joins without asking.
        // A vassal coming to the player's own house is put to the player. Other houses take him
        // when they have fewer than 31 members or he has military or admin above 5, and the
        // autoplayed record house always takes him.
        if (b.rank != RANK_VASSAL) {
            out->kind = APPEAR_HEIR;
        } else if (player_house_is(house)) {
            out->kind = APPEAR_ASK;
        } else if (member_count(house) < 31 || b.military > 5 || b.admin > 5 ||
                   (auto_play && house == player_of_record())) {
            out->kind = APPEAR_JOIN;
        } else {
            continue;  // a small man whom a large house overlooks this season
        }
        return g;
    }
    return BUSYO_COUNT;
}

void appearance_join(const Appearance& a) {
    uint8_t slot = free_member_slot(a.house);
    // Both the slot and the castle entry are checked again, and when either is gone the general is
    // not placed and no outcome is recorded.
    if (slot == NO_SLOT || !last_entry_free(a.castle)) return;
    station(a.general, a.house, slot, a.castle);
    outcome_seen(a.kind == APPEAR_HEIR ? OUTCOME_HEIR_APPEARS : a.kind == APPEAR_ASK ? OUTCOME_NEWCOMER_ASKS_PLAYER : OUTCOME_NEWCOMER_JOINS);
    player_refresh(false);
}

// ---- Deaths -----------------------------------------------------------------------------

namespace {

// Moves g behind the remaining family entries but ahead of any empty ones: [A, g, B, empty]
// becomes [A, B, g, empty]. Nothing changes when g is not in the list.
void family_to_end(uint8_t h, uint16_t g) {
    uint16_t* f = daimyo[h].family;
    int at = -1;
    for (int i = 0; i < FAMILY_COUNT && at < 0; ++i)
        if (f[i] == g) at = i;
    if (at < 0) return;
    for (int i = at; i < FAMILY_COUNT - 1; ++i) f[i] = f[i + 1];
    f[FAMILY_COUNT - 1] = NO_BUSYO;
    for (int i = 0; i < FAMILY_COUNT; ++i)
        if (f[i] == NO_BUSYO) {
            f[i] = g;
            break;
        }
}

}  // namespace

void deaths() {
    // Only generals over 50 who sit in a castle of a house can die. A general proceeds when r(100)
    // is at most (age − 49) / 2: age 51 gives a 2% chance and age 69 gives 11%.
    if (game.year < 1552) return;
    char name[NAME_SHOWN], buf[112];
    for (int g = 0; g < BUSYO_COUNT; ++g) {
        Busyo& b = busyo[g];
        if (b.age <= 50 || b.siro >= SIRO_COUNT) continue;
        uint8_t h = house_of_general((uint16_t)g);
        if (h >= HOUSE_COUNT) continue;
        if ((unsigned)(b.age - 49) / 2 < r(100)) continue;
        // A general over 70 retires instead of dying on about one draw in ten; the rest of the
        // handling is the same.
        bool retire = b.age > 70 && r(100) <= 9;
        name_of_busyo((uint16_t)g, name);
        std::snprintf(buf, sizeof buf, retire ? sj("%sは高齢のため隠居しました") : sj("%sが病のため死亡しました"), name);
        note_push(buf, MARK_HOUSE, h);
        outcome_seen(retire ? OUTCOME_RETIREMENT : OUTCOME_DEATH_BY_ILLNESS);
        // A house with at least two members loses the general outright one time in five.
        if (member_count(h) >= 2 && r(100) < 20) {
            busyo_remove(h, member_slot_of(h, (uint16_t)g), b.siro);
            continue;
        }
        // A world without a single vassal among the first 500 records would draw forever:
        // the search gives up after a generous number of draws and the name stays.
        uint16_t k = NO_BUSYO;
        for (int tries = 0; tries < 10000 && k == NO_BUSYO; ++tries) {
            // Candidates fall in 0..499: r(100) plus 0..4 hundreds.
            unsigned a = r(100);
            unsigned m = r(100) % 5;
            uint16_t c = (uint16_t)(a + m * 100);
            if (c != g && busyo[c].rank == RANK_VASSAL) k = c;
        }
        // With no vassal found the general keeps his own name part.
        if (k == NO_BUSYO) k = (uint16_t)g;
        // The successor takes the six bytes at offset 6 of the chosen vassal's name, plus the
        // vassal's military and admin. He gets a new age of 18..37 and loyalty of 4..10 and keeps
        // the record's soldiers, castle and rank.
        std::memcpy(b.name + 6, busyo[k].name + 6, 6);
        name_of_busyo((uint16_t)g, name);
        std::snprintf(buf, sizeof buf, sj("%sが代わりに兵を引き継ぎます"), name);
        note_push(buf, MARK_HOUSE, h);
        outcome_seen(OUTCOME_DEATH_SUCCESSOR_TAKES_OVER);
        b.age = (uint8_t)(r(20) + 18);
        b.military = busyo[k].military;
        b.admin = busyo[k].admin;
        b.loyalty = (uint8_t)(r(7) + 4);
        if (b.rank == RANK_FAMILY) family_to_end(h, (uint16_t)g);
    }
}

// ---- Succession -------------------------------------------------------------------------

void alliances_end(uint8_t h) {
    Daimyo& d = daimyo[h];
    uint8_t p = player_of_record();
    // The player's marks are recomputed only when the house or one of its allies is the player of
    // record.
    bool marks = h == p;
    for (int i = 0; i < ALLY_COUNT; ++i) {
        uint8_t a = d.allies[i];
        if (a >= HOUSE_COUNT) continue;
        outcome_seen(OUTCOME_ALLIANCE_ENDS_WITH_HOUSE);
        if (a == p) marks = true;
        Daimyo& o = daimyo[a];
        // The ally's list stays packed to the front.
        int w = 0;
        uint8_t keep[ALLY_COUNT], term[ALLY_COUNT];
        for (int j = 0; j < ALLY_COUNT; ++j)
            if (o.allies[j] != NO_HOUSE && o.allies[j] != h) {
                keep[w] = o.allies[j];
                term[w++] = o.ally_terms[j];
            }
        for (int j = 0; j < ALLY_COUNT; ++j) {
            o.allies[j] = j < w ? keep[j] : NO_HOUSE;
            o.ally_terms[j] = j < w ? term[j] : 0;
        }
    }
    for (int i = 0; i < ALLY_COUNT; ++i) {
        d.allies[i] = NO_HOUSE;
        d.ally_terms[i] = 0;
    }
    if (marks) allied_marks_recompute();
}

// The head counts as absent when he is no valid general, has vassal rank, or is no longer a
// member. He also counts as absent when a member of the family list stands before him in it. A
// head missing from the family list entirely is turned into a vassal with loyalty 6..10 and a
// stipend from his abilities.
void succession(uint8_t h) {
    Daimyo& d = daimyo[h];
    uint16_t head = d.head;
    bool absent = head >= BUSYO_COUNT || busyo[head].rank == RANK_VASSAL;
    if (!absent) {
        int head_at = -1, first = -1;
        for (int i = 0; i < FAMILY_COUNT; ++i) {
            if (d.family[i] == head && head_at < 0) head_at = i;
            if (first < 0 && d.family[i] < BUSYO_COUNT && member_of(h, d.family[i])) first = i;
        }
        if (first >= 0 && (head_at < 0 || first < head_at)) {
            absent = true;
            if (head_at < 0) {
                Busyo& b = busyo[head];
                b.rank = RANK_VASSAL;
                b.loyalty = (uint8_t)(r(5) + 6);
                b.stipend = (uint8_t)((b.military + b.admin + b.soldiers) / 2);
            }
        }
    }
    if (!absent && !member_of(h, head)) absent = true;
    if (!absent) return;

    uint16_t n = NO_BUSYO;
    // The successor is the first family entry in list order who is still a member. Failing that it
    // is the member with the highest military plus admin, and the first one found wins a tie.
    for (int i = 0; i < FAMILY_COUNT && n == NO_BUSYO; ++i)
        if (d.family[i] < BUSYO_COUNT && member_of(h, d.family[i])) n = d.family[i];
    if (n == NO_BUSYO) {
        int best = -1;
        for (int s = 0; s < MEMBER_USED; ++s) {
            uint16_t g = d.members[s];
            if (g >= BUSYO_COUNT) continue;
            int v = busyo[g].military + busyo[g].admin;
            if (v > best) {
                best = v;
                n = g;
            }
        }
    }
    if (n != NO_BUSYO) {
        char house[NAME_SHOWN], name[NAME_SHOWN], buf[112];
        // The house name comes from the old head's record when that is still a valid general,
        // otherwise from the successor's.
        name_field_copy('F', busyo[head < BUSYO_COUNT ? head : n].name, 6, house);
        name_of_busyo(n, name);
        std::snprintf(buf, sizeof buf,
                      busyo[n].rank != RANK_VASSAL ? sj("%6s家は、%sが継ぎました") : sj("%6s家は、%sが実権を握りました"),
                      house, name);
        outcome_seen(busyo[n].rank != RANK_VASSAL ? OUTCOME_SUCCESSION_HEIR : OUTCOME_SUCCESSION_VASSAL_SEIZES);
        // The new head becomes family rank, with loyalty and stipend cleared.
        busyo[n].rank = RANK_FAMILY;
        busyo[n].loyalty = 0;
        busyo[n].stipend = 0;
        d.head = n;
        note_push(buf, MARK_HOUSE, h, 18);
    } else if (d.level == 0) {
        d.level = 1;
    }
    // Alliances end on every change of head, and also when no successor was found.
    alliances_end(h);
}

// ---- The shogun's party -----------------------------------------------------------------

uint8_t shogun_candidate() {
    // Each pass marks the richest unmarked house whose head is a member and whose koku is at least
    // 1000, even when it then lacks room. The loop therefore ends either with a house that has
    // four free member slots and four free garrison entries, or with NO_HOUSE.
    for (;;) {
        int best = -1;
        for (int h = 0; h < HOUSE_COUNT; ++h) {
            const Daimyo& d = daimyo[h];
            if (d.negotiated || !head_is_member((uint8_t)h) || d.koku < 1000) continue;
            if (best < 0 || d.koku > daimyo[best].koku) best = h;
        }
        if (best < 0) return NO_HOUSE;
        daimyo[best].negotiated = 1;
        int free_slots = 0, free_entries = 0;
        for (int s = 0; s < MEMBER_USED; ++s)
            if (daimyo[best].members[s] == NO_BUSYO) ++free_slots;
        for (int c = 0; c < SIRO_COUNT; ++c) {
            if (siro[c].owner != best) continue;
            for (int i = 0; i < GARRISON_SIZE; ++i)
                if (siro[c].garrison[i].slot == NO_SLOT) ++free_entries;
        }
        if (free_slots >= 4 && free_entries >= 4) return (uint8_t)best;
    }
}

bool shogun_accepts(uint8_t h) {
    // A house accepts when it rules the shogun's province, when its prestige is 15 or less, or
    // when it has at least 5000 gold.
    return kuni[SHOGUN_KUNI].ruler == h || daimyo[h].prestige <= 15 || daimyo[h].gold >= 5000;
}

void shogun_accept(uint8_t h) {
    Daimyo& d = daimyo[h];
    outcome_seen(OUTCOME_SHOGUN_PARTY_ACCEPTED);
    d.prestige = (uint8_t)(d.prestige + 3 > PRESTIGE_MAX ? PRESTIGE_MAX : d.prestige + 3);
    // Gold is halved and rounded up: 7 leaves 4.
    d.gold = (uint16_t)(d.gold - d.gold / 2);
    // Where the party settles: the head's province, its neighbours, then anywhere.
    uint16_t order[SIRO_COUNT];
    int n = 0;
    uint8_t home = d.head < BUSYO_COUNT ? siro_kuni(busyo[d.head].siro) : NO_KUNI;
    auto add_kuni = [&](uint8_t k) {
        if (k >= KUNI_COUNT) return;
        for (int c = kuni[k].siro_first; c <= kuni[k].siro_last && c < SIRO_COUNT && n < SIRO_COUNT; ++c)
            order[n++] = (uint16_t)c;
    };
    add_kuni(home);
    if (home < KUNI_COUNT)
        for (int i = 0; i < NEIGHBOR_COUNT; ++i) add_kuni(kuni[home].neighbors[i]);
    int listed = n;
    // The remaining castles from index 1 on are appended, skipping only those already listed from
    // the home province and its neighbours.
    for (int c = 1; c < SIRO_COUNT && n < SIRO_COUNT; ++c) {
        bool seen = false;
        for (int i = 0; i < listed && !seen; ++i) seen = order[i] == c;
        if (!seen) order[n++] = (uint16_t)c;
    }
    // Each party general goes to the first castle in that order that the house owns and that has a
    // free last entry. Placement stops at the first general with no slot or castle, and the
    // generals after him stay unplaced.
    for (int g = 0; g < BUSYO_COUNT; ++g) {
        if (busyo[g].appear_year != APPEAR_SHOGUN_PARTY) continue;
        uint8_t slot = free_member_slot(h);
        uint16_t castle = NO_SIRO;
        for (int i = 0; i < n && castle == NO_SIRO; ++i)
            if (siro[order[i]].owner == h && last_entry_free(order[i])) castle = order[i];
        if (slot == NO_SLOT || castle == NO_SIRO) return;
        station((uint16_t)g, h, slot, castle);
        busyo[g].appear_year = 66;
    }
}

// ---- Closing ----------------------------------------------------------------------------

void command_points() {
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        unsigned gain = cp_gain((uint8_t)h);
        // The gain is added and the result is capped at 130% of one season's gain: a gain of 10
        // caps at 13, so 8 CP become 13. A house already above the cap is cut down to it.
        unsigned cap = gain * 13 / 10;
        unsigned cp = daimyo[h].cp + gain;
        daimyo[h].cp = (uint8_t)(cp > cap ? cap : cp);
    }
}

void volunteers() {
    for (int k = 0; k < KUNI_COUNT; ++k) {
        // Koku times a draw of 30..69 per thousand is scaled by sentiment: koku 500 with a draw of
        // 50 gives 25, and at sentiment 80 that becomes 20.
        uint8_t base = (uint8_t)((unsigned)kuni[k].koku * (r(40) + 30) / 1000);
        kuni[k].applicant_base = (uint8_t)((unsigned)base * kuni[k].sentiment / 100);
    }
}

void musket_rates() {
    for (int h = 0; h < HOUSE_COUNT; ++h) {
        // The rate is 5 in 1550, drops one per decade (1590 gives 2) and is 1 from 1600 on. Ruling
        // any musket province lowers it once more, but not below 1; supply is 6 minus the rate.
        int rate = game.year < 1600 ? 5 - (game.year - 1550) / 10 : 1;
        for (int i = 0; i < MUSKET_KUNI_COUNT; ++i) {
            if (kuni[musket_kuni[i]].ruler != h) continue;
            if (rate > 1) rate -= 1;
            break;
        }
        daimyo[h].musket_rate = (uint8_t)rate;
        daimyo[h].musket_supply = (uint8_t)(6 - rate);
    }
}

void independent_garrisons() {
    // Five random provinces are drawn, and a province can be drawn more than once.
    for (int t = 0; t < 5; ++t) {
        uint8_t k = (uint8_t)r(KUNI_COUNT);
        for (int i = 0; i < DOKU_COUNT; ++i) {
            uint16_t g = doku[i];
            if (g >= BUSYO_COUNT || siro_kuni(busyo[g].siro) != k) continue;
            Busyo& b = busyo[g];
            // Soldiers rise by 1..3 only while below the province's koku / 40, capped at
            // SOLDIERS_MAX.
            if (b.soldiers < kuni[k].koku / 40u) {
                unsigned s = b.soldiers + r(3) + 1;
                b.soldiers = (uint8_t)(s > SOLDIERS_MAX ? SOLDIERS_MAX : s);
            }
            Siro& c = siro[b.siro];
            // The castle grows only when this independent general heads its first garrison entry,
            // up to level 10. The player's control of the province is then refreshed.
            if (c.garrison[0].house == INDEPENDENT && c.garrison[0].slot == i && c.level < 10) {
                c.level += 1;
                kuni[k].control = (uint8_t)control_of(k, game.player_house);
            }
        }
    }
}

void loyalty_drift() {
    // Pass 0 raises loyalty and pass 1 lowers it. Each pass draws three houses, which may repeat.
    for (int pass = 0; pass < 2; ++pass)
        for (int t = 0; t < 3; ++t) {
            uint8_t h = (uint8_t)r(HOUSE_COUNT);
            for (int s = 0; s < MEMBER_USED; ++s) {
                uint16_t g = daimyo[h].members[s];
                if (g >= BUSYO_COUNT) continue;
                Busyo& b = busyo[g];
                // The 25% draw comes before the rank check, so every valid member costs a draw;
                // only vassals change.
                if (!chance_percent(25) || b.rank != RANK_VASSAL) continue;
                if (pass == 0 && b.loyalty < LOYALTY_MAX) b.loyalty += 1;
                if (pass == 1 && b.loyalty >= 2) b.loyalty -= 1;
            }
        }
}

void season_closing() {
    command_points();
    volunteers();
    musket_rates();
    // Soldier totals are recomputed after the musket rates and before independent garrisons add
    // soldiers.
    soldier_totals();
    independent_garrisons();
    loyalty_drift();
}
