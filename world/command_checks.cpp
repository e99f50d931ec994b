/*
 * Vets a player command before it is given. command_check resets the shared refusal state, builds
 * a context from the player's house and current province, and hands off to one check per command
 * id. A check either refuses, which lists a code and makes command_check return true, or only
 * exhausts, which sets refusal_flag without a refusal when no general or target qualifies.
 * command_bits_refresh runs each phase menu's checks with nothing selected and turns refusal_flag
 * into bits of exhausted_bits. refusal_text maps the listed codes to texts that are converted
 * through sj on first use.
 */
#include "world/command_checks.h"

#include "runtime/random.h"
#include "runtime/sjis.h"
#include "world/alliance_candidates.h"
#include "world/command_costs.h"
#include "world/queries.h"
#include "world/reach.h"
#include "world/records.h"

#include <cstdio>
#include <cstring>

// One bit per command id (1 << id), set when that command's check with nothing selected raised
// refusal_flag.
uint16_t exhausted_bits;
// Set by both refusals and exhaustions; CMD_END clears it.
bool refusal_flag;
// Codes listed by the last check, in the order raised, at most REFUSAL_CODES_MAX.
uint8_t refusal_count;
uint8_t refusal_codes[REFUSAL_CODES_MAX];
// Written only by the build check with the castle's own maximum; refusal_text returns it for code
// 16 whenever its first byte is set.
char refusal_text16[REFUSAL_TEXT_LEN];
// When set, house info skips its level, CP and gold tests, and province info skips every test.
bool editor_mode;

namespace {

// The refusal texts by code. Some codes are never produced by a check; their texts stay in
// the table all the same, so that every code keeps its place.
const char* const kRefusalUtf8[REFUSAL_TEXT_COUNT] = {
    "",  // 0
    N_("ＣＰが足りません"),  // 1
    N_("計略する城に向かわせる兵がいません"),  // 2
    N_("俸禄が最大です"),  // 3
    N_("当主はできません"),  // 4
    N_("残金が足りません"),  // 5
    N_("この国では応募兵がもういないようです"),  // 6
    N_("我が家の規模では、これ以上の兵は管理できません"),  // 7
    N_("この武将が管理できる兵数はすでに最大です"),  // 8
    N_("当主、世継ぎ、はできません"),  // 9
    N_("我が家で入手可能な鉄砲はないようです"),  // 10
    N_("これ以上、兵に鉄砲を持たせられません"),  // 11
    N_("台風のためこの先は行けません"),  // 12
    N_("台風のため動けません"),  // 13
    N_("すでにこの城の普請を行なっています"),  // 14
    N_("命令済み武将です"),  // 15
    N_("この城のレベルはすでに(40)最大です"),  // 16
    N_("この国は、領国ではありません"),  // 17
    N_("すでにこの国で治水開墾を行なっています"),  // 18
    N_("命令可能武将がいません"),  // 19
    N_("すでにこの国で楽一楽座を行なっています"),  // 20
    N_("すでにこの国で臨時徴税を行なっています"),  // 21
    N_("この指定総武将数では費用が足りません"),  // 22
    N_("国内経路が塞がれています"),  // 23
    N_("敵城です"),  // 24
    N_("武将でいっぱいです"),  // 25
    N_("勢力レベルが足りません"),  // 26
    N_("調略は( 5)大名までしかできません。"),  // 27
    N_("未調略で領国に隣接した未交渉の敵大名がありませぬぞ"),  // 28
    N_("この大名はすでに交渉済みです"),  // 29
    N_("この大名はすでに調略済みですぞ"),  // 30
    N_("命令武将のいる領国に隣接した敵大名ではありません"),  // 31
    N_("命令武将のいる領国に隣接していませんぞ"),  // 32
    N_("大名国ではありません"),  // 33
    N_("命令可能武将がいません。当主はできません。"),  // 34
    N_("同盟は( 3)大名までしかできません"),  // 35
    N_("未同盟で未交渉の敵大名がありませぬぞ"),  // 36
    N_("敵大名ではありません"),  // 37
    N_("この大名はすでに同盟済みです"),  // 38
    N_("この国には敵武将がいません"),  // 39
    N_("収容可能で引き抜けそうな未交渉の敵武将がいませぬぞ"),  // 40
    N_("この武将はすでに交渉済みです"),  // 41
    N_("当主、世継ぎ、一向一揆は引き抜けません"),  // 42
    N_("この指定総兵数では費用が足りません"),  // 43
    N_("残金十分で作戦可能城の隣接城に待機武将がいませぬぞ"),  // 44
    N_("敵城ではありません"),  // 45
    N_("隣接した城ではありません"),  // 46
    N_("健在する、大名または豪族がいません"),  // 47
    N_("指定可能な大名がありません"),  // 48
    N_("滅亡しました"),  // 49
    N_("当家の情報は一般画面で調べてください"),  // 50
    N_("この兵数では費用がたりません"),  // 51
    N_("我が家ではこれ以上の武将を抱えられません"),  // 52
    N_("城が武将でいっぱいです、引き抜いた武将が入れません"),  // 53
    N_("収容可能な城にいて、当主でない待機武将がいませぬぞ"),  // 54
    N_("我が家の規模で城をさらに増築することはできません"),  // 55
    N_("忠誠が最大です"),  // 56
    N_("大雪のためこの先は行けません"),  // 57
    N_("大雪のため動けません"),  // 58
    N_("移動元城です"),  // 59
    N_("移動可能な城がありません"),  // 60
    N_("すでに計略済みです"),  // 61
    N_("作戦参加武将数が多すぎます"),  // 62
    N_("治水開墾する領地がありません"),  // 63
    N_("これ以上は町の規模は大きくできません"),  // 64
};

// Converted copies of kRefusalUtf8; snprintf cuts any text longer than REFUSAL_TEXT_LEN.
char g_texts[REFUSAL_TEXT_COUNT][REFUSAL_TEXT_LEN];
bool g_texts_ready;

// Converts once; every later call returns at once on g_texts_ready.
void texts_prepare() {
    if (g_texts_ready) return;
    for (int i = 0; i < REFUSAL_TEXT_COUNT; ++i)
        std::snprintf(g_texts[i], REFUSAL_TEXT_LEN, "%s", sj(kRefusalUtf8[i]));
    g_texts_ready = true;
}

constexpr uint8_t CODE_CP = 1, CODE_GOLD = 5, CODE_LEVEL = 26;

// Set only by refuse, so command_check's result ignores exhaustions even though refusal_flag
// reports them.
bool g_refused;

// A refusal: the reason is listed and the command may not be given.
void refuse(uint8_t code) {
    // Codes past the cap are not listed, yet the command is still refused.
    if (refusal_count < REFUSAL_CODES_MAX) refusal_codes[refusal_count++] = code;
    refusal_flag = true;
    g_refused = true;
}
// Nothing more can be done, though nothing was refused outright.
void exhaust() { refusal_flag = true; }
// Lists a reason like refuse but leaves g_refused alone, so command_check can still return false.
void exhaust(uint8_t code) {
    if (refusal_count < REFUSAL_CODES_MAX) refusal_codes[refusal_count++] = code;
    refusal_flag = true;
}

// Stand-ins for a missing house or province: every test against them fails safely.
Daimyo g_no_house;
Kuni g_no_kuni;

struct Ctx {
    uint8_t h;        // the player's house (may be out of range: then d is the stand-in)
    const Daimyo& d;
    uint8_t k;        // cur_kuni (NO_KUNI when out of range)
    const Kuni& kn;
    const PickedSoFar& p;  // what the player has picked so far
};

Ctx context(const PickedSoFar& picked) {
    uint8_t h = game.player_house;
    uint8_t k = game.cur_kuni < KUNI_COUNT ? game.cur_kuni : NO_KUNI;
    g_no_house = Daimyo{};
    g_no_house.head = NO_BUSYO;
    for (uint16_t& m : g_no_house.members) m = NO_BUSYO;
    // All allies NO_HOUSE: is_ally finds no one and the alliance check never sees the list as
    // full.
    std::memset(g_no_house.allies, NO_HOUSE, sizeof g_no_house.allies);
    g_no_kuni = Kuni{};
    g_no_kuni.ruler = NO_HOUSE;
    g_no_kuni.event = EVENT_NONE;
    g_no_kuni.siro_first = 1;  // an empty castle range
    g_no_kuni.siro_last = 0;
    return Ctx{h, h < HOUSE_COUNT ? daimyo[h] : g_no_house, k, k != NO_KUNI ? kuni[k] : g_no_kuni, picked};
}

bool summer() { return game.season == SUMMER; }

void weather_test(const Ctx& c) {
    // The season only picks which of the two codes is listed.
    if (c.kn.event == EVENT_CUT_OFF) refuse(summer() ? 13 : 58);
}
// The province of the chosen castle is cut off.
bool target_weather_test(uint16_t t) {
    // Returns whether it refused, so check_move skips its remaining tests for that target; the
    // scheme and operation checks ignore the result.
    uint8_t k = siro_kuni(t);
    if (k == NO_KUNI || kuni[k].event != EVENT_CUT_OFF) return false;
    refuse(summer() ? 12 : 57);
    return true;
}
void cp_test(const Ctx& c) {
    if (c.d.cp == 0) refuse(CODE_CP);
}

bool valid_general(uint16_t g) { return g < BUSYO_COUNT; }
bool valid_castle(uint16_t s) { return s < SIRO_COUNT; }

// The player's generals standing in the current province, in member-slot order.
template <class F>
bool any_in_province(const Ctx& c, F pred) {
    // Nothing qualifies when the house or the province is missing.
    if (c.h >= HOUSE_COUNT || c.k == NO_KUNI) return false;
    for (int s = 0; s < MEMBER_USED; ++s) {
        uint16_t g = c.d.members[s];
        if (!valid_general(g)) continue;
        uint16_t at = busyo[g].siro;
        if (at < c.kn.siro_first || at > c.kn.siro_last || !valid_castle(at)) continue;
        if (pred(g)) return true;
    }
    return false;
}

// Garrison entries of the current province's castles not of the player's house, with their
// general resolved; stops at the first entry pred accepts.
template <class F>
bool any_foreign_entry(const Ctx& c, F pred) {
    if (c.k == NO_KUNI) return false;
    // Stops at SIRO_COUNT even if siro_last runs past it.
    for (unsigned s = c.kn.siro_first; s <= c.kn.siro_last && s < SIRO_COUNT; ++s) {
        for (const MemberRef& m : siro[s].garrison) {
            if (m.slot == NO_SLOT || m.house == c.h) continue;
            uint16_t g = member_general(m);
            if (g != NO_BUSYO && pred(g)) return true;
        }
    }
    return false;
}

bool is_ally(const Daimyo& d, uint8_t house) {
    // Empty ally entries are skipped, so asking about NO_HOUSE always gives false.
    for (uint8_t a : d.allies)
        if (a != NO_HOUSE && a == house) return true;
    return false;
}

// With a general chosen, each failing limit is refused on its own: stipend at 255, loyalty at
// LOYALTY_MAX, any rank but vassal. With none, the command is exhausted only when no vassal in the
// province passes all three.
void check_pay(const Ctx& c, uint16_t g) {
    cp_test(c);
    if (valid_general(g)) {
        const Busyo& b = busyo[g];
        if (b.stipend == 255) refuse(3);
        if (b.loyalty >= LOYALTY_MAX) refuse(56);
        if (b.rank != RANK_VASSAL) refuse(9);
    } else if (!any_in_province(c, [](uint16_t x) {
                   const Busyo& b = busyo[x];
                   return b.stipend < 255 && b.loyalty < LOYALTY_MAX && b.rank == RANK_VASSAL;
               })) {
        exhaust();
    }
}

void check_recruit(const Ctx& c, uint16_t g) {
    // Lack of CP is refused only while applicants stands at 255.
    if (c.d.cp == 0 && c.kn.applicants == 255) refuse(CODE_CP);
    if (c.d.gold < 1) refuse(CODE_GOLD);
    if (c.d.soldiers >= recruit_limit(c.h)) refuse(7);
    // The province also counts as drained when applicant_base * control / 100 rounds to 0, e.g.
    // base 40 at control 2 gives 80 / 100 = 0.
    if (c.kn.applicants == 0 || (unsigned)c.kn.applicant_base * c.kn.control / 100 == 0) refuse(6);
    if (valid_general(g)) {
        if (busyo[g].soldiers >= SOLDIERS_MAX) refuse(8);
    } else if (!any_in_province(c, [](uint16_t x) { return busyo[x].soldiers < SOLDIERS_MAX; })) {
        exhaust(8);
    }
}

void check_muskets(const Ctx& c, uint16_t g) {
    // CP must cover musket_rate only while muskets_left is 255; gold must cover twice the rate,
    // e.g. rate 3 needs 6.
    if (c.d.cp < c.d.musket_rate && c.d.muskets_left == 255) refuse(CODE_CP);
    if (c.d.gold < 2u * c.d.musket_rate) refuse(CODE_GOLD);
    if (c.d.muskets_left == 0) refuse(10);
    if (valid_general(g)) {
        // A general can carry at most one musket per soldier.
        if (busyo[g].muskets >= busyo[g].soldiers) refuse(11);
    } else if (!any_in_province(c, [](uint16_t x) { return busyo[x].muskets < busyo[x].soldiers; })) {
        exhaust(11);
    }
}

void check_build(const Ctx& c, uint16_t g) {
    cp_test(c);
    if (valid_general(g)) {
        const Busyo& b = busyo[g];
        bool has_castle = valid_castle(b.siro);
        if (has_castle && siro[b.siro].worked) refuse(14);
        if (b.ordered) refuse(15);
        // Half of build_unit for this general is enough gold to give the order.
        if (c.d.gold < build_unit(g) / 2) refuse(CODE_GOLD);
        if (has_castle) {
            const Siro& s = siro[b.siro];
            // The castle's own maximum is tested first, so code 55 only shows for castles below
            // level_max.
            if (s.level >= s.level_max) {
                // refusal_text returns this text, with the castle's real maximum, in place of the
                // table's code 16.
                std::snprintf(refusal_text16, sizeof refusal_text16,
                              sj("この城のレベルはすでに(%2d)最大です"), (int)s.level_max);
                refuse(16);
            } else if (s.level >= house_build_cap(b.siro)) {
                refuse(55);
            }
        }
    } else if (!any_in_province(c, [&](uint16_t x) {
                   const Busyo& b = busyo[x];
                   // siro[b.siro] is in range: any_in_province only passes generals whose castle
                   // index is valid.
                   const Siro& s = siro[b.siro];
                   return !s.worked && !b.ordered && c.d.gold >= build_unit(x) / 2 &&
                          s.level < s.level_max && s.level < house_build_cap(b.siro);
               })) {
        exhaust();
    }
}

// cultivate, market and levy: one free general is enough.
void check_free_general(const Ctx& c, uint16_t g) {
    // A chosen general who already has orders is refused; with none chosen, the command is
    // exhausted only if every general in the province has orders.
    if (valid_general(g)) {
        if (busyo[g].ordered) refuse(15);
    } else if (!any_in_province(c, [](uint16_t x) { return !busyo[x].ordered; })) {
        exhaust(15);
    }
}

void check_cultivate(const Ctx& c, uint16_t g) {
    // Cultivating needs 2 CP and 100 gold, in a province the house rules whose koku is below
    // koku_max.
    if (c.d.cp < 2) refuse(CODE_CP);
    if (c.d.gold < 100) refuse(CODE_GOLD);
    if (c.kn.ruler != c.h || c.k == NO_KUNI) refuse(17);
    if (c.kn.cultivated) refuse(18);
    if (c.kn.koku >= c.kn.koku_max) refuse(63);
    check_free_general(c, g);
}

void check_market(const Ctx& c, uint16_t g) {
    cp_test(c);
    // Gold must reach a tenth of the town size, e.g. town 450 needs 45.
    if (c.d.gold < c.kn.town / 10) refuse(CODE_GOLD);
    if (c.kn.ruler != c.h || c.k == NO_KUNI) refuse(17);
    if (c.kn.marketed) refuse(20);
    if (c.kn.town >= c.kn.town_max) refuse(64);
    check_free_general(c, g);
}

void check_levy(const Ctx& c, uint16_t g) {
    // Levy needs 2 CP but no gold.
    if (c.d.cp < 2) refuse(CODE_CP);
    if (c.kn.ruler != c.h || c.k == NO_KUNI) refuse(17);
    if (c.kn.taxed) refuse(21);
    check_free_general(c, g);
}

void check_move(const Ctx& c, uint16_t g, uint16_t d) {
    weather_test(c);
    cp_test(c);
    // The gold cost of moving one general follows the house level.
    unsigned unit = move_cost(c.d.level);
    // No general yet: gold for one move and one unordered general with somewhere to go are enough.
    if (!valid_general(g)) {
        if (c.d.gold < unit) refuse(CODE_GOLD);
        if (!any_in_province(c, [](uint16_t x) {
                return !busyo[x].ordered && move_possible(x, busyo[x].siro, busyo[x].siro, true);
            }))
            exhaust();
        return;
    }
    const Busyo& b = busyo[g];
    // Generals the order will move: the picked ones plus this one unless he is already marked,
    // never fewer than one. E.g. 2 selected, this one unmarked, unit 10: 3 * 10 = 30 gold.
    unsigned n = c.p.selected == 0 ? 1 : c.p.selected + (c.p.marked ? 0 : 1);
    if (c.d.gold < n * unit) refuse(22);
    // No destination yet: only whether he can go anywhere.
    if (!valid_castle(d)) {
        if (b.ordered) refuse(15);
        if (!move_possible(g, b.siro, b.siro, true)) exhaust(60);
        return;
    }
    if (b.ordered) refuse(15);
    // The origin is the picked one when valid, else the general's own castle; it decides whether
    // the move stays within one province.
    uint16_t o = valid_castle(c.p.origin) ? c.p.origin : b.siro;
    uint8_t dk = siro_kuni(d);
    const Siro& ds = siro[d];
    // Within a province: not his own castle, only a castle the house both owns and holds,
    // reachable, and with room.
    if (dk == siro_kuni(o)) {
        if (d == b.siro) {
            refuse(59);
        } else if (ds.owner == c.h && ds.holder == c.h) {
            if (!move_reachable(g, d))
                refuse(23);
            else if (c.p.selected > 0 && castle_garrison_filled(d) + c.p.selected >= 7)
                refuse(25);
        } else {
            refuse(24);
        }
    } else if (!target_weather_test(d)) {
        if (ds.owner != c.h)
            refuse(60);
        else if (!move_possible(g, d, o, false))
            refuse(23);
    }
}

void check_scheme(const Ctx& c, uint16_t g, uint16_t t) {
    weather_test(c);
    if (c.d.cp < 3) refuse(CODE_CP);
    if (c.d.gold < 50) refuse(CODE_GOLD);
    if (!valid_general(g)) {
        if (!any_in_province(c, [](uint16_t x) {
                return !busyo[x].ordered && busyo[x].soldiers >= 2 && has_target(x, CMD_SCHEME);
            }))
            exhaust();
        return;
    }
    const Busyo& b = busyo[g];
    if (b.ordered) refuse(15);
    if (b.soldiers < 2) refuse(2);
    if (!valid_castle(t)) {
        if (!has_target(g, CMD_SCHEME)) exhaust();
        return;
    }
    const Siro& ts = siro[t];
    // Outside the home province the house needs level 2; returning here lists no later codes.
    if (ts.kuni != c.d.home_kuni && c.d.level < 2) return refuse(CODE_LEVEL);
    target_weather_test(t);
    // A castle the house both owns and holds is no target.
    if (ts.owner == c.h && ts.holder == c.h) return refuse(45);
    // The target must join the general's castle and must not have been schemed against yet.
    if (!castle_joined(b.siro, t))
        refuse(46);
    else if (ts.worked)
        refuse(61);
}

void check_alliance(const Ctx& c, uint16_t g, uint8_t p) {
    cp_test(c);
    if (c.d.gold < 40) refuse(CODE_GOLD);
    if (c.d.level < 2) refuse(CODE_LEVEL);
    // The list is full only when no entry is NO_HOUSE.
    bool full = true;
    for (uint8_t a : c.d.allies)
        if (a == NO_HOUSE) full = false;
    if (full) refuse(35);
    if (p < KUNI_COUNT) {
        // A ruler outside the house table is treated as none.
        uint8_t r = kuni[p].ruler < HOUSE_COUNT ? kuni[p].ruler : NO_HOUSE;
        unsigned n = alliance_cand_count[p];
        // The ruler tests run only when the province has no alliance candidates; with neither a
        // ruler nor candidates, code 33.
        if (r == NO_HOUSE && n == 0) {
            refuse(33);
        } else if (n == 0) {
            if (r == c.h) refuse(37);
            if (daimyo[r].negotiated) refuse(29);
            if (is_ally(c.d, r)) refuse(38);
        }
    } else {
        // No province picked: exhausted unless some province's ruler is another house, not yet
        // negotiated with and not allied.
        bool open = false;
        for (int k = 0; k < KUNI_COUNT && !open; ++k) {
            uint8_t r = kuni[k].ruler;
            open = r < HOUSE_COUNT && r != c.h && !daimyo[r].negotiated && !is_ally(c.d, r);
        }
        if (!open) exhaust();
    }
    if (valid_general(g)) {
        if (busyo[g].ordered) refuse(15);
        // The head cannot be sent.
        if (g == c.d.head) refuse(4);
    } else if (!any_in_province(c, [&](uint16_t x) { return !busyo[x].ordered && x != c.d.head; })) {
        exhaust();
    }
}

void check_poach(const Ctx& c, uint16_t g, uint16_t target) {
    cp_test(c);
    if (c.d.gold < 10) refuse(CODE_GOLD);
    if (c.d.level < 2) refuse(CODE_LEVEL);
    // Code 39 when the province holds no foreign entry at all.
    if (!any_foreign_entry(c, [](uint16_t) { return true; })) refuse(39);
    // A full house is refused, and the target tests are skipped.
    if (member_count(c.h) >= MEMBER_USED) {
        refuse(52);
    } else if (valid_general(target)) {
        if (busyo[target].ordered) refuse(41);
        if (busyo[target].rank != RANK_VASSAL) refuse(42);
    } else if (!any_foreign_entry(c, [](uint16_t x) {
                   return !busyo[x].ordered && busyo[x].rank == RANK_VASSAL;
               })) {
        exhaust();
    }
    if (valid_general(g)) {
        const Busyo& b = busyo[g];
        if (b.ordered) refuse(15);
        if (g == c.d.head) refuse(4);
        // The poached general joins the sender's castle, so that garrison needs a free entry.
        if (castle_garrison_filled(b.siro) >= GARRISON_SIZE) refuse(53);
    } else if (!any_in_province(c, [&](uint16_t x) {
                   return !busyo[x].ordered && x != c.d.head &&
                          castle_garrison_filled(busyo[x].siro) < GARRISON_SIZE;
               })) {
        exhaust();
    }
}

void check_operation(const Ctx& c, uint16_t g, uint16_t t) {
    weather_test(c);
    if (!valid_general(g)) {
        if (!any_in_province(c, [&](uint16_t x) {
                return has_target(x, CMD_OPERATION, 1) && !busyo[x].ordered &&
                       c.d.gold >= operation_cost(x);
            }))
            exhaust();
        return;
    }
    const Busyo& b = busyo[g];
    // The whole order: every row already selected or chosen, and the general asked about.
    unsigned total = (c.p.marked ? 0 : operation_cost(g)) + c.p.cost;
    if (c.d.gold < total) refuse(43);
    if (b.ordered) refuse(15);
    if (!valid_castle(t)) {
        if (!has_target(g, CMD_OPERATION, 1)) exhaust();
        return;
    }
    const Siro& ts = siro[t];
    if (ts.kuni != c.d.home_kuni && c.d.level < 2) return refuse(CODE_LEVEL);
    target_weather_test(t);
    if (ts.owner == c.h && ts.holder == c.h) return refuse(45);
    if (!castle_joined(b.siro, t)) return refuse(46);
    // Generals already ordered against t plus those selected must stay below 7.
    if (castle_ordered_against(t) + c.p.selected >= 7) refuse(62);
}

void check_info(const Ctx& c, uint16_t castle_arg, uint8_t arg) {
    // Any castle_arg but NO_SIRO means a house query, with the house in arg.
    if (castle_arg != NO_SIRO) {  // on a house
        if (!editor_mode) {
            if (c.d.level < 2) refuse(CODE_LEVEL);
            cp_test(c);
            if (c.d.gold < info_cost(c.d.level)) refuse(CODE_GOLD);
        }
        // No house picked: exhausted unless some other house still has members.
        if (arg == NO_HOUSE) {
            bool other = false;
            for (int h = 0; h < HOUSE_COUNT && !other; ++h)
                other = h != c.h && member_count((uint8_t)h) > 0;
            if (!other) exhaust(47);
        } else if (arg == c.h) {
            refuse(50);
        } else if (member_count(arg) == 0) {
            refuse(49);
        }
        return;
    }
    // A province query.
    if (arg >= KUNI_COUNT || editor_mode) return;  // no province yet, or the test bench
    if (arg != c.k && c.d.level < 2) refuse(CODE_LEVEL);
    // A province with control 0 costs CP and gold; one with control does not.
    if (kuni[arg].control == 0) {
        cp_test(c);
        if (c.d.gold < info_cost(c.d.level)) refuse(CODE_GOLD);
    }
}

}  // namespace

const char* refusal_text(uint8_t code) {
    texts_prepare();
    // Out-of-range codes get entry 0.
    if (code >= REFUSAL_TEXT_COUNT) return g_texts[0];
    if (code == 16 && refusal_text16[0]) return refusal_text16;
    return g_texts[code];
}

bool command_check(uint8_t cmd, uint16_t busyo_index, uint16_t castle, uint8_t kuni_arg, uint16_t target,
                   const PickedSoFar& picked) {
    // Cleared first, so a call reports only its own check.
    refusal_flag = false;
    refusal_count = 0;
    g_refused = false;
    Ctx c = context(picked);
    // Indices outside the tables mean "none".
    uint16_t g = valid_general(busyo_index) ? busyo_index : NO_BUSYO;
    uint16_t s = valid_castle(castle) ? castle : NO_SIRO;
    uint16_t t = valid_general(target) ? target : NO_BUSYO;
    switch (cmd) {
    case CMD_PAY: check_pay(c, g); break;
    case CMD_RECRUIT: check_recruit(c, g); break;
    case CMD_MUSKETS: check_muskets(c, g); break;
    case CMD_BUILD: check_build(c, g); break;
    case CMD_CULTIVATE: check_cultivate(c, g); break;
    case CMD_MARKET: check_market(c, g); break;
    case CMD_LEVY: check_levy(c, g); break;
    case CMD_MOVE: check_move(c, g, s); break;
    case CMD_SCHEME: check_scheme(c, g, s); break;
    case CMD_ALLIANCE: check_alliance(c, g, kuni_arg); break;
    case CMD_POACH: check_poach(c, g, t); break;
    case CMD_OPERATION: check_operation(c, g, s); break;
    // Info gets the raw castle, since check_info tells house from province queries by NO_SIRO
    // alone.
    case CMD_INFO: check_info(c, castle, kuni_arg); break;
    // Ending is never refused or exhausted.
    case CMD_END: refusal_flag = false; break;
    default: break;  // ids without checks pass
    }
    // Only refusals make this true; an exhaustion shows only in refusal_flag.
    return g_refused;
}

void command_bits_refresh(int phase) {
    static const uint8_t kGunbi[] = {CMD_PAY, CMD_RECRUIT, CMD_MUSKETS, CMD_INFO, CMD_END};
    static const uint8_t kSeiryaku[] = {CMD_BUILD,    CMD_CULTIVATE, CMD_MARKET, CMD_LEVY, CMD_MOVE,
                                        CMD_ALLIANCE, CMD_POACH,     CMD_INFO,   CMD_END};
    static const uint8_t kSakusen[] = {CMD_SCHEME, CMD_OPERATION, CMD_INFO, CMD_END};
    const uint8_t* menu = nullptr;
    int n = 0;
    if (phase == GUNBI) menu = kGunbi, n = (int)sizeof kGunbi;
    if (phase == SEIRYAKU) menu = kSeiryaku, n = (int)sizeof kSeiryaku;
    if (phase == SAKUSEN) menu = kSakusen, n = (int)sizeof kSakusen;
    for (int i = 0; i < n; ++i) {
        // Nothing selected, so each check only asks whether any general or target qualifies.
        command_check(menu[i], NO_BUSYO, NO_SIRO, NO_KUNI, NO_BUSYO);
        // One bit per command id, so ids must stay below 16.
        uint16_t bit = (uint16_t)(1u << menu[i]);
        exhausted_bits = refusal_flag ? (uint16_t)(exhausted_bits | bit) : (uint16_t)(exhausted_bits & ~bit);
    }
}

void loyalty_wear(uint16_t busyo_index) {
    // Drawn before the index test, so each call uses one random value either way.
    int r = rand_below(100);
    if (!valid_general(busyo_index)) return;
    Busyo& b = busyo[busyo_index];
    // A 5 in 100 chance, e.g. r of 0 to 4, costs one loyalty point; loyalty never drops below 1
    // here.
    if (r < 5 && b.loyalty >= 2) --b.loyalty;
}
