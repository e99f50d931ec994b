/*
 * Runs one computer house's diplomacy as a frame-stepped routine, and separately the luring of the
 * player's generals. alliance_think first ages each alliance term. It then may court one house
 * ruling a province within two steps of its own, asking the player over two frames when he is the
 * one courted. Last, it settles expired or marked alliances one entry at a time. Every message
 * returns to the frame loop, and the next call resumes at the stored step and sub counter; file
 * statics keep the house, the partner and the painted houses or province across those frames.
 */
#include "thinking/diplomacy_ai.h"

#include "campaign/autoplay.h"
#include "platform/frame.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "runtime/step.h"
#include "screens/map.h"
#include "screens/messages.h"
#include "world/alliance.h"
#include "world/names.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/reach.h"
#include "world/records.h"

#include <cstdio>

namespace {

// Marks provinces distance_marks has not reached; larger than any distance proposal reads.
constexpr uint8_t FAR = 255;

uint8_t g_house;      // the house thinking
uint8_t g_partner;    // the house it courts
uint8_t g_painted[2]; // houses painted for the message that stands

// Index of the first empty ally entry of h, an id at or above HOUSE_COUNT counting as empty, or -1
// when all ALLY_COUNT entries are taken.
int free_entry(uint8_t h) {
    for (int i = 0; i < ALLY_COUNT; ++i)
        if (daimyo[h].allies[i] >= HOUSE_COUNT) return i;
    return -1;
}

bool allied(uint8_t h, uint8_t p) {
    for (uint8_t a : daimyo[h].allies)
        if (a == p) return true;
    return false;
}

// True only when the house's head is a valid general still found in the house's member slots; a
// house without one can neither be courted nor take in a poached general.
bool head_serves(uint8_t h) {
    uint16_t head = daimyo[h].head;
    return head < BUSYO_COUNT && member_slot_of(h, head) != NO_SLOT;
}

// Remembers the pair so unpaint can clear them: the first house gets highlight 2, the second 4.
void paint(uint8_t a, uint8_t b) {
    g_painted[0] = a;
    g_painted[1] = b;
    house_highlight(a, 2);
    house_highlight(b, 4);
}

// Returns both painted houses to highlight 7 and forgets them; alliance_think calls it at the top
// of every frame, so the previous frame's message loses its paint.
void unpaint() {
    for (uint8_t& h : g_painted) {
        house_highlight(h, 7);
        h = NO_HOUSE;
    }
}

// A message of the diplomacy with the houses painted; the next frame takes the paint off.
void announce(const char* text, uint8_t a, uint8_t b) {
    paint(a, b);
    message_show(text, 7);
    wait_set(2 * message_wait);
}

// Provinces within two marches of the house's castles: Kuni.ai_mark 0 own, 1..2 near.
void distance_marks(uint8_t h) {
    for (Kuni& p : kuni) p.ai_mark = FAR;
    for (int c = 0; c < SIRO_COUNT; ++c)
        if (siro[c].owner == h && siro[c].kuni < KUNI_COUNT) kuni[siro[c].kuni].ai_mark = 0;
    // Marks are relaxed in place, so a province can build on a neighbour updated earlier in the
    // same pass and end above 2; after two passes every province one or two steps from an owned
    // castle's province holds exactly 1 or 2, which is all proposal reads.
    for (int pass = 0; pass < 2; ++pass)
        for (Kuni& p : kuni)
            for (uint8_t n : p.neighbors)
                if (n < KUNI_COUNT && kuni[n].ai_mark < FAR && kuni[n].ai_mark + 1 < p.ai_mark)
                    p.ai_mark = (uint8_t)(kuni[n].ai_mark + 1);
}

// The house h courts this season, NO_HOUSE for none.
uint8_t proposal(uint8_t h) {
    const Daimyo& d = daimyo[h];
    // Only a 10% roll lets the house court at all, and it also needs a free ally entry, at least
    // two members, 30 gold and level 2.
    if (rand_below(100) >= 10 || free_entry(h) < 0 || member_count(h) < 2 || d.gold < 30 || d.level < 2)
        return NO_HOUSE;
    distance_marks(h);
    int count = 0;
    // Counts near provinces that have a ruling house; the draw below is uniform over these, so a
    // house ruling several near provinces is drawn more often.
    for (const Kuni& p : kuni) count += (p.ai_mark == 1 || p.ai_mark == 2) && p.ruler < HOUSE_COUNT;
    if (count == 0) return NO_HOUSE;
    int pick = rand_below(count);
    uint8_t p = NO_HOUSE;
    // pick-- matches only at the pick-th qualifying province and then goes negative, so later ones
    // never overwrite it: with count 3 and pick 1, the first match sees 1, the second sees 0 and
    // is taken.
    for (const Kuni& k : kuni)
        if ((k.ai_mark == 1 || k.ai_mark == 2) && k.ruler < HOUSE_COUNT && pick-- == 0) p = k.ruler;
    // A drawn ruler that is h itself or already allied ends the season without a proposal rather
    // than drawing again; the partner also needs a free entry and a serving head.
    if (p == h || allied(h, p) || alliance_unwanted(h, p) || free_entry(p) < 0 || !head_serves(p)) return NO_HOUSE;
    return p;
}

void concluded(uint8_t h, uint8_t p) {
    char a[NAME_SHOWN], b[NAME_SHOWN], first[32], buf[128];
    name_of_house(h, a);
    name_of_house(p, b);
    // The house name is formatted first and then spliced into the full sentence.
    std::snprintf(first, sizeof first, sj("%s家は"), a);
    std::snprintf(buf, sizeof buf, sj("%s%s家と同盟を結びました"), first, b);
    announce(buf, h, p);
    // The alliance is recorded while both houses stay painted for the frames the wait holds.
    alliance_make(h, p);
    outcome_seen(OUTCOME_ALLIANCE_MADE);
}

// One expired or doomed alliance at entry i settled; true when a message stands.
bool settle_entry(uint8_t h, int i) {
    Daimyo& d = daimyo[h];
    uint8_t a = d.allies[i];
    // Running entries (terms 1 to 254) are left alone; only 0, expired, and 255, set by
    // mark_alliance_break in the Gunbi thinking, reach the settlement.
    if (a >= HOUSE_COUNT || (d.ally_terms[i] != 0 && d.ally_terms[i] != 255)) return false;
    // An expired alliance is renewed on a 5% roll or when the ally yields more than one and a half
    // times h's koku, e.g. h 1000 and ally 1600; an entry at 255 is always broken.
    if (d.ally_terms[i] == 0 && (rand_below(100) < 5 || daimyo[a].koku > d.koku * 3u / 2)) {
        d.ally_terms[i] = ALLY_TERM;
        outcome_seen(OUTCOME_ALLIANCE_RENEWED);
        return false;
    }
    char x[NAME_SHOWN], y[NAME_SHOWN], buf[128];
    name_of_house(h, x);
    name_of_house(a, y);
    std::snprintf(buf, sizeof buf, sj("%6s家は%6s家との同盟を破棄しました。"), x, y);
    announce(buf, h, a);
    // Returning true makes alliance_think end the frame so the message stands.
    alliance_break(h, a);
    outcome_seen(OUTCOME_ALLIANCE_BROKEN);
    return true;
}

}  // namespace

// True also for an invalid house. Otherwise it looks for a route from an h castle to a castle of a
// third house not allied with h; without one the alliance is unwanted, and with one only a partner
// below a third of h's koku is refused, e.g. 290 against h's 900.
bool alliance_unwanted(uint8_t h, uint8_t p) {
    if (h >= HOUSE_COUNT || p >= HOUSE_COUNT) return true;
    bool other_frontier = false;
    for (int c = 0; c < SIRO_COUNT && !other_frontier; ++c) {
        if (siro[c].owner != h) continue;
        for (uint16_t r : siro[c].route) {
            if (r >= SIRO_COUNT) continue;
            uint8_t o = siro[r].owner;
            if (o < HOUSE_COUNT && o != h && o != p && !castle_is_allied(r, h)) other_frontier = true;
        }
    }
    if (!other_frontier) return true;
    return daimyo[p].koku < daimyo[h].koku / 3u;
}

// Steps: 1 the proposal, 2 the player's answer, 3 the breaking (sub = entry), 4 the end.
void alliance_think(uint8_t h) {
    if (step_end_pending()) return;
    // The first frame of the step level fixes the house for later frames and ages every live
    // alliance not marked 255.
    if (step_begin()) {
        g_house = h;
        g_painted[0] = g_painted[1] = NO_HOUSE;
        Daimyo& d = daimyo[h];
        for (int i = 0; i < ALLY_COUNT; ++i) {
            if (d.allies[i] >= HOUSE_COUNT || d.ally_terms[i] == 255) continue;
            // Terms fall by 1 a season, or by 2 to 4 on a 10% roll, and stop at 0 rather than
            // wrapping round.
            int t = rand_below(100) < 10 ? 1 + rand_below(3) + 1 : 1;
            d.ally_terms[i] = (uint8_t)(d.ally_terms[i] > t ? d.ally_terms[i] - t : 0);
        }
    }
    // Later frames act on the house fixed at the first frame, whatever argument they pass.
    h = g_house;
    unpaint();
    if (step_get() == 1) {
        uint8_t p = proposal(h);
        if (p == NO_HOUSE) {
            // With no partner the step falls through to the breaking in this same frame.
            step_goto(3);
        } else if (p == game.player_house && !auto_play) {
            // The courted player, when not on auto play, sees the envoy message for the wait; step
            // 2 asks the question on the following frame.
            char name[NAME_SHOWN], buf[128];
            name_of_house(h, name);
            std::snprintf(buf, sizeof buf, sj("%s家が使者を送って来ました"), name);
            house_highlight(h, 2);
            message_show(buf, 7);
            g_partner = p;
            step_goto(2);
            wait_set(2 * message_wait);
            return;
        } else {
            step_goto(3);
            // A computer partner accepts on a roll below five times the proposer's prestige, e.g.
            // prestige 8 gives 40%, and only while h still wants the alliance.
            if (rand_below(100) < daimyo[h].prestige * 5 && !alliance_unwanted(h, p)) {
                concluded(h, p);
                return;
            }
        }
    }
    if (step_get() == 2) {
        char name[NAME_SHOWN], buf[128];
        name_of_house(h, name);
        std::snprintf(buf, sizeof buf, sj("%s家と同盟を結びますか？"), name);
        int a = ask_player(buf);
        // A negative answer means none yet: the frame ends and the question is asked again next
        // frame.
        if (a < 0) return;
        house_highlight(h, 7);
        step_goto(3);
        // Only answer 1 concludes; any other goes on to the breaking.
        if (a == 1) {
            concluded(h, g_partner);
            return;
        }
    }
    if (step_get() == 3) {
        // sub holds the entry being settled; returning after each shown message keeps one message
        // per frame, and the loop resumes at the stored sub.
        while (sub_get() < ALLY_COUNT) {
            int i = sub_get();
            uint8_t was = daimyo[h].allies[i];
            bool shown = settle_entry(h, i);
            // A broken entry is filled by the next one; a list that did not change moves on.
            if (!shown || daimyo[h].allies[i] == was) sub_next();
            if (shown) return;
        }
        // Every entry settled: the step level is finished.
        step_end();
    }
}

namespace {

// NO_KUNI while no province is painted.
uint8_t g_shaken_kuni = NO_KUNI;   // province painted for the message that stands

// A uniformly drawn castle in the province's castle range, or NO_SIRO when the range is empty or
// out of bounds.
uint16_t draw_castle(uint8_t k) {
    const Kuni& p = kuni[k];
    if (p.siro_last < p.siro_first || p.siro_first >= SIRO_COUNT) return NO_SIRO;
    int count = p.siro_last - p.siro_first + 1;
    uint16_t x = (uint16_t)(p.siro_first + rand_below(count));
    return x < SIRO_COUNT ? x : NO_SIRO;
}

// A house other than the player's, above level 1, holding the castle with a garrison.
uint8_t courting_house(uint16_t x) {
    if (x >= SIRO_COUNT) return NO_HOUSE;
    uint8_t o = siro[x].owner;
    if (o >= HOUSE_COUNT || o == game.player_house || daimyo[o].level <= 1) return NO_HOUSE;
    return castle_garrison_filled(x) > 0 ? o : NO_HOUSE;
}

// P can take a general at castle x only when the castle's last garrison entry is free, P's head
// serves, and one of P's first MEMBER_USED member slots is empty.
bool can_take(uint8_t P, uint16_t x) {
    if (siro[x].garrison[GARRISON_SIZE - 1].slot != NO_SLOT || !head_serves(P)) return false;
    for (int s = 0; s < MEMBER_USED; ++s)
        if (daimyo[P].members[s] == NO_BUSYO) return true;
    return false;
}

void poach_message(const char* text, uint8_t k) {
    g_shaken_kuni = k;
    kuni_paint(k, 2, 2);
    message_show(text, 7);
    wait_set(2 * message_wait);
}

// One attempt on the general of the player's slot s; true when a message stands.
bool poach_one(uint8_t s) {
    uint8_t me = game.player_house;
    const Daimyo& d = daimyo[me];
    uint16_t g = d.members[s];
    if (g >= BUSYO_COUNT) return false;
    Busyo& b = busyo[g];
    if (b.rank != RANK_VASSAL || b.siro >= SIRO_COUNT) return false;
    // Only one check in ten goes on.
    if (rand_below(100) >= 10) return false;
    // The general resists when a roll of 1 to 30 is at most prestige plus twice his loyalty:
    // prestige 4 and loyalty 8 give 20, so only rolls 21 to 30, one chance in three, let the lure
    // go on.
    if (rand_below(30) + 1 <= d.prestige + 2 * b.loyalty) return false;
    uint8_t k = siro[b.siro].kuni;
    if (k >= KUNI_COUNT) return false;
    char name[NAME_SHOWN], house[NAME_SHOWN], buf[112];
    name_of_busyo(g, name);
    uint16_t x = draw_castle(k);
    uint8_t P = courting_house(x);
    // The first draw decides defection: the castle must belong to a computer house above level 1,
    // hold a garrison, and be able to take him.
    if (P != NO_HOUSE && can_take(P, x)) {
        if (!busyo_transfer(g, me, P, x)) return false;
        // The defector starts with no order or destination, loyalty 4 to 8, and a stipend of half
        // his military, admin and soldiers summed, capped to a byte.
        b.order = 0;
        b.dest = NO_SIRO;
        b.loyalty = (uint8_t)(rand_below(5) + 4);
        unsigned stipend = (b.military + b.admin + b.soldiers) / 2u;
        b.stipend = (uint8_t)(stipend > 255 ? 255 : stipend);
        name_of_house(P, house);
        std::snprintf(buf, sizeof buf, sj("%sが裏切って%s家の家臣になりました"), name, house);
        outcome_seen(OUTCOME_PLAYER_GENERAL_DEFECTS);
        poach_message(buf, k);
        return true;
    }
    // Otherwise a fresh castle is drawn, and drawn once more if unowned or the player's; a
    // courting house found there only shakes the general, changing nothing but the message.
    x = draw_castle(k);
    if (x < SIRO_COUNT && (siro[x].owner >= HOUSE_COUNT || siro[x].owner == me)) x = draw_castle(k);
    P = courting_house(x);
    if (P == NO_HOUSE) return false;
    name_of_house(P, house);
    std::snprintf(buf, sizeof buf, sj("%sが%s家の引き抜きで動揺しております"), name, house);
    outcome_seen(OUTCOME_PLAYER_GENERAL_SHAKEN);
    poach_message(buf, k);
    return true;
}

}  // namespace

// Sub = the next member slot of the player's house; one message per frame.
void poach_player() {
    if (step_end_pending()) return;
    step_begin();
    // Takes off the province paint left by the previous frame's message.
    if (g_shaken_kuni < KUNI_COUNT) kuni_paint(g_shaken_kuni, 7, 7);
    g_shaken_kuni = NO_KUNI;
    if (game.player_house < HOUSE_COUNT) {
        while (sub_get() < MEMBER_USED) {
            uint8_t s = (uint8_t)sub_get();
            // The slot advances before the attempt, so a return on a message resumes at the
            // following slot next frame.
            sub_next();
            if (poach_one(s)) return;
        }
    }
    step_end();
}
