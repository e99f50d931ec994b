/*
 * Plans a computer house's Gunbi in two halves that gunbi_think runs in order. target_provinces
 * marks frontier provinces and ranks up to AI_TARGET_COUNT targets into the house's ai_target:
 * partly held provinces first, then the weakest frontier ones. gunbi_ai sets half the house's gold
 * aside as a budget, levies applicants from its provinces, hands the soldiers out by military
 * rank, buys muskets and returns what is left. Province ai_mark is shared scratch state:
 * frontier_marks writes 1, and the chosen held targets are rewritten to 2 so the frontier ranking
 * skips them.
 */
#include "thinking/gunbi_ai.h"

#include "runtime/random.h"
#include "world/command_costs.h"
#include "world/observer.h"
#include "world/queries.h"
#include "world/records.h"

namespace {

// value is the sort key (yield share for held provinces, defence for frontier ones) and links the
// tie-breaker.
struct Candidate {
    uint8_t kuni;
    unsigned value;
    int links;
};

// True when castle index c lies in province k's castle range.
bool castle_in(uint8_t k, int c) { return c >= kuni[k].siro_first && c <= kuni[k].siro_last && c < SIRO_COUNT; }

// A province gets mark 1 when a castle of it, neither h's nor allied, has a route to an h castle
// in that province or in a province h rules; every other province is reset to 0.
void frontier_marks(uint8_t h) {
    for (int k = 0; k < KUNI_COUNT; ++k) {
        kuni[k].ai_mark = 0;
        for (int x = kuni[k].siro_first; x <= kuni[k].siro_last && x < SIRO_COUNT; ++x) {
            if (siro[x].owner == h || castle_is_allied((uint16_t)x, h)) continue;
            for (uint16_t d : siro[x].route) {
                if (d >= SIRO_COUNT || siro[d].owner != h) continue;
                uint8_t dk = siro[d].kuni;
                if (castle_in((uint8_t)k, d) || (dk < KUNI_COUNT && kuni[dk].ruler == h)) kuni[k].ai_mark = 1;
            }
        }
    }
}

// Surrounded by allies alone: the alliance with the smallest ally is marked for breaking.
void mark_alliance_break(uint8_t h) {
    Daimyo& d = daimyo[h];
    int best = -1;
    for (int i = 0; i < ALLY_COUNT; ++i) {
        uint8_t a = d.allies[i];
        // Expired entries (term 0) are skipped; the chosen entry gets 255, which the diplomacy
        // step always breaks.
        if (a >= HOUSE_COUNT || d.ally_terms[i] == 0) continue;
        if (best < 0 || daimyo[a].koku < daimyo[d.allies[best]].koku) best = i;
    }
    if (best >= 0) {
        d.ally_terms[best] = 255;
        outcome_seen(OUTCOME_ALLIANCE_MARKED_FOR_BREAKING);
    }
}

// Partly held provinces: the five largest shares of yield, earlier provinces first on ties.
int held_candidates(uint8_t h, Candidate* list) {
    int n = 0;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        int c = control_of((uint8_t)k, h);
        // Only frontier provinces with a control share of 20 to 99 qualify.
        if (c < 20 || c >= 100 || kuni[k].ai_mark != 1) continue;
        // The province whose index equals the house's number gets 0xFFFF and heads the list;
        // others are worth koku times control over 100, e.g. 800 koku at 45% gives 360.
        unsigned value = k == h ? 0xFFFFu : (unsigned)kuni[k].koku * (unsigned)c / 100;
        int i;
        // A full list admits a province only above its last value; it takes the last place and
        // moves up past strictly smaller values, so equal values keep the earlier province ahead.
        if (n < AI_TARGET_COUNT) i = n++;
        else if (value > list[AI_TARGET_COUNT - 1].value) i = AI_TARGET_COUNT - 1;
        else continue;
        while (i > 0 && value > list[i - 1].value) {
            list[i] = list[i - 1];
            --i;
        }
        list[i] = Candidate{(uint8_t)k, value, 0};
    }
    return n;
}

// Frontier provinces: the weakest first, fewer border links on equal strength, and a coin
// on a full tie. A frontier province never passes a partly held one listed before it.
void frontier_candidates(uint8_t h, Candidate* list, int held) {
    for (int k = 0; k < KUNI_COUNT; ++k) {
        if (kuni[k].ai_mark != 1) continue;
        Candidate c{(uint8_t)k, province_defence((uint8_t)k), border_links(h, (uint8_t)k)};
        // Called at each step of the insertion, so a full tie may be settled by a different coin
        // at each place.
        auto beats = [&c](const Candidate& o) {
            if (c.value != o.value) return c.value < o.value;
            if (c.links != o.links) return c.links < o.links;
            return rand_below(100) < 50;
        };
        int i = AI_TARGET_COUNT - 1;
        // Places below held belong to the partly held provinces; a province that cannot beat the
        // last place is not listed.
        if (i < held || !beats(list[i])) continue;
        // i stops at held, so a frontier province never climbs above a held one.
        while (i > held && beats(list[i - 1])) {
            list[i] = list[i - 1];
            --i;
        }
        list[i] = c;
    }
}

}  // namespace

uint16_t province_defence(uint8_t k) {
    if (k >= KUNI_COUNT) return 0;
    const Kuni& p = kuni[k];
    unsigned sum = 0, levels = 0;
    // Sums the soldiers of every garrison entry and the castle levels over the province's castle
    // range.
    for (int c = p.siro_first; c <= p.siro_last && c < SIRO_COUNT; ++c) {
        levels += siro[c].level;
        for (const MemberRef& m : siro[c].garrison) {
            uint16_t g = member_general(m);
            if (g < BUSYO_COUNT) sum += busyo[g].soldiers;
        }
    }
    unsigned w = 2 * levels;
    if (k == 28) w /= 2;
    // A province yielding more than 1000 would make the yield term wrap round to a huge
    // strength; richer provinces are the more tempting, so the term stops at 0 instead.
    unsigned poor = p.koku < 1000 ? (1000u - p.koku) / 10 : 0;
    // E.g. 600 koku, 300 garrison soldiers and levels summing to 5 give poor 40 and w 10, so v =
    // 350/20 = 17; in region 0 or 8 it becomes 25.
    unsigned v = (poor + sum + w) / 20;
    if (p.region == 0 || p.region == 8) v = v * 3 / 2;
    if (k == 26) v /= 2;
    if (k == 19) v = v * 5 / 4;
    // Capped at 65000, below the 0xFFFF that empty target places carry.
    return (uint16_t)(v > 65000 ? 65000 : v);
}

int border_links(uint8_t h, uint8_t k) {
    if (k >= KUNI_COUNT) return 0;
    int n = 0;
    // A castle counts when it is h's or lies in province k, and at most once, however many routes
    // leave it.
    for (int c = 0; c < SIRO_COUNT; ++c) {
        if (siro[c].owner != h && siro[c].kuni != k) continue;
        for (uint16_t d : siro[c].route) {
            if (d >= SIRO_COUNT || siro[d].owner == h || siro[d].kuni == k || castle_is_allied(d, h)) continue;
            ++n;
            break;
        }
    }
    return n;
}

void target_provinces(uint8_t h) {
    if (h >= HOUSE_COUNT) return;
    frontier_marks(h);
    bool frontier = false;
    for (const Kuni& p : kuni) frontier |= p.ai_mark == 1;
    // A house of level 2 or more with no frontier province left is bordered only by allies and
    // gives up its smallest alliance.
    if (daimyo[h].level >= 2 && !frontier) mark_alliance_break(h);

    Candidate list[AI_TARGET_COUNT];
    for (Candidate& c : list) c = Candidate{NO_KUNI, 0, 0};
    int held = held_candidates(h, list);
    // With no partly held frontier province, the house's own-numbered province becomes the one
    // target when it is partly held, frontier or not.
    if (held == 0) {
        int c = control_of(h, h);   // the province whose number is the house's own
        if (c > 0 && c < 100) list[held++] = Candidate{h, 0xFFFF, 0};
    }
    for (int i = 0; i < AI_TARGET_COUNT; ++i) {
        if (i < held) {
            // Held targets get mark 2, so frontier_candidates, which reads only mark 1, does not
            // list them again.
            kuni[list[i].kuni].ai_mark = 2;
            list[i].value = 0;
            list[i].links = 0;
        } else {
            // Empty places get the highest value and links, so any frontier province, at most
            // 65000, beats them.
            list[i] = Candidate{NO_KUNI, 0xFFFF, 255};
        }
    }
    frontier_candidates(h, list, held);
    // Places nothing filled stay NO_KUNI.
    for (int i = 0; i < AI_TARGET_COUNT; ++i) daimyo[h].ai_target[i] = list[i].kuni;
}

namespace {

// Member slots by military, highest first, empty slots dropped; ties keep slot order.
int military_list(uint8_t h, uint16_t* out) {
    const Daimyo& d = daimyo[h];
    int n = 0;
    for (int s = 0; s < MEMBER_USED; ++s) {
        uint16_t g = d.members[s];
        if (g >= BUSYO_COUNT) continue;
        int i = n++;
        // The strict comparison keeps slot order on ties.
        while (i > 0 && busyo[g].military > busyo[out[i - 1]].military) {
            out[i] = out[i - 1];
            --i;
        }
        out[i] = g;
    }
    return n;
}

// The provinces the house recruits in: up to five with good sentiment, best share of
// yield first, topped up to `tier` from the discontented ones, most content first.
int recruit_provinces(uint8_t h, int tier, uint8_t* out) {
    unsigned worth[AI_TARGET_COUNT];
    int n = 0;
    for (int k = 0; k < KUNI_COUNT; ++k) {
        int c = control_of((uint8_t)k, h);
        // Content provinces have sentiment above 30 and some control; their worth is koku times
        // control share.
        if (kuni[k].sentiment <= 30 || c <= 0) continue;
        unsigned v = (unsigned)kuni[k].koku * (unsigned)c;
        int i;
        if (n < AI_TARGET_COUNT) i = n++;
        else if (v > worth[n - 1]) i = n - 1;
        else continue;
        while (i > 0 && v > worth[i - 1]) {
            worth[i] = worth[i - 1];
            out[i] = out[i - 1];
            --i;
        }
        worth[i] = v;
        out[i] = (uint8_t)k;
    }
    // When tier exceeds the content provinces found, discontented ones fill in, each once, the
    // most content first, until tier, AI_TARGET_COUNT or the candidates run out.
    while (n < tier && n < AI_TARGET_COUNT) {
        int best = -1;
        for (int k = 0; k < KUNI_COUNT; ++k) {
            if (kuni[k].sentiment > 30 || control_of((uint8_t)k, h) <= 0) continue;
            bool taken = false;
            for (int i = 0; i < n; ++i) taken |= out[i] == k;
            if (!taken && (best < 0 || kuni[k].sentiment > kuni[best].sentiment)) best = k;
        }
        if (best < 0) break;
        out[n++] = (uint8_t)best;
    }
    return n;
}

// One province's applicants: its yield and sentiment fall by what it gives.
unsigned levy_province(uint8_t h, uint8_t k) {
    Kuni& p = kuni[k];
    // Applicants are the province's base times h's control share, truncated to a byte: base 40 at
    // 50% control gives 20.
    unsigned n = (uint8_t)((unsigned)p.applicant_base * (unsigned)control_of(k, h) / 100);
    // A yield above what the province has left leaves it at 0, and a province bled
    // that dry loses all its goodwill: sentiment falls to 1, as for any loss at least
    // as large as the sentiment itself.
    if (n >= p.koku) {
        p.koku = 0;
        if (n > 0) p.sentiment = 1;
        return n;
    }
    p.koku = (uint16_t)(p.koku - n);
    // Sentiment falls by three times itself times the levy over the koku left: 500 koku and a levy
    // of 20 leave 480, and sentiment 60 loses 60*20*3/480 = 7, to 53.
    unsigned d = (unsigned)p.sentiment * n * 3 / p.koku;
    // Sentiment never falls below 1.
    p.sentiment = p.sentiment > d ? (uint8_t)(p.sentiment - d) : 1;
    return n;
}

// Pays recruits out one soldier at a time, each costing one gold of the budget, and keeps the
// house's soldier total in step, saturated at 0xFFFF.
struct Handout {
    uint8_t house;
    unsigned recruited;
    unsigned budget;
    bool give(uint16_t g) {
        if (recruited == 0 || budget == 0) return false;
        ++busyo[g].soldiers;
        --recruited;
        --budget;
        Daimyo& d = daimyo[house];
        if (d.soldiers < 0xFFFF) ++d.soldiers;
        return true;
    }
    bool done() const { return recruited == 0 || budget == 0; }
};

// Large houses: blocks of six, each filled as far as it goes before the next.
void hand_out_blocks(Handout& o, const uint16_t* list, int n) {
    // Within a block, each sweep gives one soldier to every general below SOLDIERS_MAX; sweeps
    // repeat until one gives nothing, and only then does the next six get any.
    for (int first = 0; first < n && !o.done(); first += 6) {
        for (bool gave = true; gave && !o.done();) {
            gave = false;
            for (int i = first; i < first + 6 && i < n && !o.done(); ++i)
                if (busyo[list[i]].soldiers < SOLDIERS_MAX) gave |= o.give(list[i]);
        }
    }
}

// Small houses: the best generals first and to higher levels, round after round.
void hand_out_caps(Handout& o, const uint16_t* list, int n, uint8_t level) {
    // g is the window of generals served together: 4 at levels 0 and 1, otherwise level plus 3.
    int g = level + 3 + (level == 0 ? 1 : 0);
    // Caps rise from 10 to 55 by 5; each round fills the first window up to the cap and each later
    // window up to 5 less. With cap 20 and g 4, generals 0-3 reach 20, 4-7 reach 15, 8-11 reach
    // 10, 12-15 reach 5.
    for (int cap = 10; cap <= 55 && !o.done(); cap += 5) {
        int first = 0, v = cap;
        while (v > 0 && first < n && !o.done()) {
            bool gave = false;
            for (int i = first; i < first + g && i < n && !o.done(); ++i) {
                const Busyo& b = busyo[list[i]];
                // A general of military 4 or less receives only while under 10 soldiers.
                if ((b.military > 4 || b.soldiers < 10) && b.soldiers < v && b.soldiers < SOLDIERS_MAX)
                    gave |= o.give(list[i]);
            }
            if (!gave) {
                first += g;
                v -= 5;
            }
        }
    }
}

void buy_muskets(uint8_t h, unsigned& budget, const uint16_t* list, int n) {
    Daimyo& d = daimyo[h];
    // Chance of each buying pass: 20 per level plus cp plus 10, and 20 more for a level 0 house.
    int chance = (uint8_t)(d.level * 20 + d.cp + 10 + (d.level == 0 ? 20 : 0));
    unsigned rate = d.musket_rate;
    unsigned allowance = 0;
    // The house spends rate command points once to buy at most 6 - rate muskets; rate 2, for
    // example, allows 4 muskets at 4 gold each.
    if (d.cp >= rate && rate < 6) {
        allowance = 6 - rate;
        d.cp = (uint8_t)(d.cp - rate);
    }
    unsigned price = 2 * rate;
    // Pass p gives one musket to each general below a fifth of his soldiers in muskets and below
    // p, so muskets spread before anyone gets a second; a pass finding nobody under the fifth ends
    // the buying.
    for (unsigned p = 1; allowance > 0 && budget >= price && rand_below(100) < chance; ++p) {
        bool below = false;
        for (int i = 0; i < n && allowance > 0 && budget >= price; ++i) {
            Busyo& b = busyo[list[i]];
            if (b.muskets >= b.soldiers * 2 / 10) continue;
            below = true;
            if (b.muskets >= p) continue;
            ++b.muskets;
            outcome_seen(OUTCOME_AI_MUSKETS_BOUGHT);
            budget -= price;
            --allowance;
        }
        if (!below) break;
    }
}

void gold_back(uint8_t h, unsigned amount) {
    // Summed unsigned so the cap at GOLD_MAX applies before narrowing.
    unsigned g = daimyo[h].gold + amount;
    daimyo[h].gold = (uint16_t)(g > GOLD_MAX ? GOLD_MAX : g);
}

}  // namespace

void gunbi_ai(uint8_t h) {
    if (h >= HOUSE_COUNT) return;
    Daimyo& d = daimyo[h];
    uint16_t list[MEMBER_USED];
    int n = military_list(h, list);
    unsigned soldiers = 0;
    for (int i = 0; i < n; ++i) soldiers += busyo[list[i]].soldiers;
    // The soldier total is recomputed from the members before it is compared with koku.
    d.soldiers = (uint16_t)(soldiers > 0xFFFF ? 0xFFFF : soldiers);
    if (n == 0) return;
    // Half the gold, rounded down, is set aside; whatever is not spent comes back through
    // gold_back.
    unsigned budget = d.gold / 2;
    if (budget == 0) return;
    d.gold = (uint16_t)(d.gold - budget);

    unsigned S = d.soldiers, K = d.koku;
    int limit = 20, tier = 1;
    // The further soldiers fall below the yield, the likelier recruiting is and the more provinces
    // are levied: koku 2000 and 300 soldiers pass the 30% and 20% tests, giving limit 100 and tier
    // 3 on a roll below cp + 50, else 1.
    if (S < K * 3 / 10) limit = d.cp + 30, tier = 2;
    if (S < K * 2 / 10) limit = 100, tier = rand_below(100) < d.cp + 50 ? 3 : 1;
    if (S < K / 10) limit = 100, tier = 4;
    if (d.level >= 3) limit += 30, tier += 1;
    // Each productive levy costs a command point, so tier is held to the points at hand; with none
    // the budget goes straight back.
    if (tier > d.cp) tier = d.cp;
    if (tier == 0) return gold_back(h, budget);

    if (rand_below(100) < limit) {
        uint8_t provinces[AI_TARGET_COUNT];
        int found = recruit_provinces(h, tier, provinces);
        unsigned cap = recruit_limit(h);
        unsigned room = cap > S ? cap - S : 0;
        unsigned recruited = 0;
        // Levies stop once recruits reach the budget or the room under recruit_limit, but the last
        // levy is taken whole.
        for (int i = 0; i < tier && i < found && recruited < budget && recruited < room; ++i) {
            unsigned got = levy_province(h, provinces[i]);
            recruited += got;
            if (got > 0 && d.cp > 0) --d.cp;
        }
        // The outcome tier is tier minus 1, with tiers above 5 sharing the last value.
        if (recruited > 0) outcome_seen((Outcome)(OUTCOME_AI_RECRUIT_TIER_1 + (tier > 5 ? 4 : tier - 1)));
        if (recruited > 0 && K >= 2500) outcome_seen(OUTCOME_AI_RECRUIT_BLOCKS);
        // The handout places at most the smaller of recruits and budget, one gold per soldier.
        Handout o{h, recruited, budget};
        // Houses yielding 2500 or more fill blocks of six; smaller ones spread by caps.
        if (K >= 2500) hand_out_blocks(o, list, n);
        else hand_out_caps(o, list, n, d.level);
        budget = o.budget;
    }
    buy_muskets(h, budget, list, n);
    gold_back(h, budget);
}

void gunbi_think(uint8_t house) {
    target_provinces(house);
    gunbi_ai(house);
}
