// Folder world/: records, saves, queries, invariants and the rules both sides use (command
// checks and costs, reach, alliances, castle falls, battle arithmetic); no drawing, no
// waiting. It may use runtime/ alone.
//
// The world: five fixed tables of plain records, the campaign state and the history of
// the player's house. Every table's memory image is exactly its file image (scenario,
// save slots, snapshots), so every field, width and reserved byte below is file format:
// little-endian, no padding other than the named reserved bytes. Texts are Shift-JIS
// byte strings. Depends on nothing but the C++ standard library.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "table images are little-endian");

// ---- Index counts and sentinels --------------------------------------------------------

constexpr int KUNI_COUNT = 67;        // provinces 0..66
constexpr int SIRO_COUNT = 400;       // castles 0..399 in use
constexpr int SIRO_SLOTS = 512;       // records in the castle table and its file
constexpr int HOUSE_COUNT = 60;       // houses 0..59 in use
constexpr int DAIMYO_SLOTS = 64;      // records in the house table and its file
constexpr int BUSYO_COUNT = 2000;     // generals 0..1999
constexpr int DOKU_COUNT = 254;       // independent slots 0..253
constexpr int MEMBER_SLOTS = 254;     // entries of Daimyo.members
constexpr int MEMBER_USED = 252;      // houses only ever use member slots 0..251
constexpr int GARRISON_SIZE = 6;      // entries of Siro.garrison and Siro.attackers
constexpr int KUNI_SIRO_MAX = 16;    // castles of one province (the province map's places)
constexpr int ROUTE_COUNT = 5;
constexpr int NEIGHBOR_COUNT = 8;
constexpr int FAMILY_COUNT = 16;
constexpr int ALLY_COUNT = 3;
constexpr int AI_TARGET_COUNT = 5;
constexpr int HISTORY_YEARS = 72;     // rows 1551..1622
constexpr int HISTORY_FIRST_YEAR = 1551;

constexpr uint8_t NO_KUNI = 255;
constexpr uint16_t NO_SIRO = 0xFFFF;
constexpr uint8_t NO_HOUSE = 255;     // no house, or the independents in a member pair
constexpr uint8_t INDEPENDENT = 255;  // same value, read as "held by the independents"
constexpr uint16_t NO_BUSYO = 0xFFFF;
constexpr uint8_t NO_SLOT = 255;
constexpr uint8_t PLAYER_AUTOPLAY = 254;  // player_house while the developer auto-play runs

// Caps of the game arithmetic.
constexpr uint16_t GOLD_MAX = 65000;
constexpr uint8_t PRESTIGE_MAX = 20;
constexpr uint8_t LOYALTY_MAX = 16;
constexpr uint8_t SOLDIERS_MAX = 50;   // per general
constexpr uint8_t ALLY_TERM = 20;      // term of a new alliance

// Busyo.appear_year specials.
constexpr uint8_t APPEAR_SHOGUN_PARTY = 254;
constexpr uint8_t APPEAR_NEVER = 255;

// Busyo.rank values.
constexpr uint8_t RANK_VASSAL = 0;
constexpr uint8_t RANK_FAMILY = 1;
constexpr uint8_t RANK_BAND_LEADER = 2;

// Kuni.event marks (seasonal events); 5 cuts a province off.
constexpr uint8_t EVENT_NONE = 255;
constexpr uint8_t EVENT_CUT_OFF = 5;

// GameState.season / phase.
enum Season : uint8_t { SPRING = 0, SUMMER = 1, AUTUMN = 2, WINTER = 3 };
enum Phase : uint8_t { KOUSIN = 0, GUNBI = 1, SEIRYAKU = 2, SAKUSEN = 3, KASSEN = 4 };

// ---- Records ---------------------------------------------------------------------------

// A general in a castle list: house 255 = independent slot of the Doku table, otherwise a
// member slot of that house; slot 255 = empty entry (then house is 255 too once sorted).
struct MemberRef {
    uint8_t house;
    uint8_t slot;
};
static_assert(sizeof(MemberRef) == 2);

struct Kuni {
    char name[8];          // two-character names carry one leading blank
    uint8_t ruler;         // house with >= 80% control, 255 = mixed
    uint8_t control;       // the player's control, percent (cached)
    uint16_t income;       // koku + town * 4 / 10
    uint16_t koku;         // yield, 1,000-koku units
    uint16_t koku_max;
    uint16_t town;
    uint16_t town_max;
    uint16_t siro_first;   // castles siro_first..siro_last (inclusive)
    uint16_t siro_last;
    uint8_t neighbors[NEIGHBOR_COUNT];  // 255 = empty
    uint8_t sentiment;     // 0..100
    uint8_t region;        // 0..9
    uint8_t event;         // event mark of this season, 255 = none
    uint8_t applicant_base;
    uint8_t cultivated;
    uint8_t marketed;
    uint8_t taxed;
    uint8_t applicants;    // 255 = not yet rolled this Gunbi phase
    uint8_t ai_mark;       // 0 none, 1 frontier, 2 target
    uint8_t joint_op;
    uint8_t reserved42[4];
};

struct Siro {
    char name[8];
    uint16_t route[ROUTE_COUNT];        // 0xFFFF = none
    uint8_t level;
    uint8_t level_max;
    uint8_t owner;                      // 255 = independents
    uint8_t holder;                     // owner again, or the leading independent slot
    MemberRef garrison[GARRISON_SIZE];  // compact, sorted by house*256+slot
    MemberRef attackers[GARRISON_SIZE];
    uint8_t worked;
    uint8_t ai_mark;
    uint8_t allied_mark;
    uint8_t ai_mark2;
    uint8_t reserved50;
    uint8_t kuni;
    uint8_t reserved52[4];
};

struct Daimyo {
    uint8_t reserved0[10];
    uint16_t head;                      // 0xFFFF = none
    uint8_t level;                      // 0..4
    uint8_t prestige;                   // 0..20
    uint16_t family[FAMILY_COUNT];      // succession order, 0xFFFF = empty
    uint16_t koku;
    uint16_t soldiers;
    uint16_t gold;                      // 0..65000
    uint16_t members[MEMBER_SLOTS];     // 0xFFFF = free
    uint8_t allies[ALLY_COUNT];         // 255 = empty, packed to the front
    uint8_t reserved563[2];
    uint8_t ally_terms[ALLY_COUNT];
    uint8_t reserved568[2];
    uint8_t musket_rate;
    uint8_t musket_supply;
    uint8_t cp;
    uint8_t morale;                     // 1..150
    uint8_t reserved574;
    uint8_t ai_target[AI_TARGET_COUNT]; // 255 = empty
    uint8_t negotiated;
    uint8_t muskets_left;               // 255 = not yet opened this Gunbi phase
    uint8_t home_kuni;
    uint8_t reserved583[5];
};

struct Busyo {
    uint16_t parent;       // 0xFFFF = none
    uint16_t siro;         // 0xFFFF = not on the map
    uint16_t dest;         // 0xFFFF = none
    char name[14];         // family 0..5 (blank-padded), given 6..11, NUL within the field
    uint8_t age;
    uint8_t military;
    uint8_t admin;
    uint8_t loyalty;       // 1..16
    uint8_t stipend;
    uint8_t soldiers;      // 0..50
    uint8_t muskets;       // <= soldiers
    uint8_t appear_year;   // year - 1500; 254 shogun's party; 255 never
    uint8_t appear_kuni;
    uint8_t appear_house;
    uint8_t order;         // 1 attack order for dest; 2 joint-operation candidate
    uint8_t ordered;
    uint8_t rank;          // RANK_*
    uint8_t reserved33[5];
};

// Independent slot -> general index, 0xFFFF = free.
typedef uint16_t Doku;

// The campaign state. Not a file image: slots store selected fields (world/save.h).
// The random generator's state lives in runtime/random.h (rng_seed) and is saved with it.
struct GameState {
    uint16_t year;              // 1551..1621
    uint8_t season;             // Season
    uint8_t phase;              // Phase
    uint8_t player_house;       // 254 during auto-play
    uint8_t cur_kuni;           // 255 = none
    uint8_t sound_on;
    uint8_t auto_battle;        // 1 automatic, 0 manual
    uint8_t court_victory;
    uint8_t house_order[HOUSE_COUNT];
    uint8_t doku_order[DOKU_COUNT];
    uint8_t phase_fresh;        // 0 right after a slot load: resume mid-phase. Not saved.
    uint8_t easy_mode;          // Not saved.
    uint8_t frame_style;        // 0..3, derived on load
    uint8_t scenario_mode;      // byte 0 of the scenario's system.bin. Not saved.
    uint8_t scenario_mark;      // byte 1 of the scenario's system.bin (completion mark)
    uint8_t scenario_kuni[20];  // bytes 2..21 of the scenario's system.bin
};

// Season-by-season record of the player's house (turn.bin), rows = year - 1551.
struct History {
    uint16_t heads[HISTORY_YEARS][4];
    uint16_t koku[HISTORY_YEARS][4];
    uint8_t rank[HISTORY_YEARS][4];
    uint8_t map[HISTORY_YEARS][KUNI_COUNT];  // season s in bits 2s..2s+1: 2 ruled, 1 some, 0 none
};

// ---- Layout checks: these are the file formats -----------------------------------------

static_assert(sizeof(Kuni) == 46 && sizeof(Kuni) * KUNI_COUNT == 3082);
static_assert(offsetof(Kuni, ruler) == 8 && offsetof(Kuni, income) == 10 &&
              offsetof(Kuni, koku) == 12 && offsetof(Kuni, town_max) == 18 &&
              offsetof(Kuni, siro_first) == 20 && offsetof(Kuni, siro_last) == 22 &&
              offsetof(Kuni, neighbors) == 24 && offsetof(Kuni, sentiment) == 32 &&
              offsetof(Kuni, event) == 34 && offsetof(Kuni, applicants) == 39 &&
              offsetof(Kuni, joint_op) == 41 && offsetof(Kuni, reserved42) == 42);

static_assert(sizeof(Siro) == 56 && sizeof(Siro) * SIRO_SLOTS == 28672);
static_assert(offsetof(Siro, route) == 8 && offsetof(Siro, level) == 18 &&
              offsetof(Siro, owner) == 20 && offsetof(Siro, holder) == 21 &&
              offsetof(Siro, garrison) == 22 && offsetof(Siro, attackers) == 34 &&
              offsetof(Siro, worked) == 46 && offsetof(Siro, ai_mark2) == 49 &&
              offsetof(Siro, reserved50) == 50 && offsetof(Siro, kuni) == 51 &&
              offsetof(Siro, reserved52) == 52);

static_assert(sizeof(Daimyo) == 588 && sizeof(Daimyo) * DAIMYO_SLOTS == 37632);
static_assert(offsetof(Daimyo, head) == 10 && offsetof(Daimyo, level) == 12 &&
              offsetof(Daimyo, prestige) == 13 && offsetof(Daimyo, family) == 14 &&
              offsetof(Daimyo, koku) == 46 && offsetof(Daimyo, soldiers) == 48 &&
              offsetof(Daimyo, gold) == 50 && offsetof(Daimyo, members) == 52 &&
              offsetof(Daimyo, allies) == 560 && offsetof(Daimyo, ally_terms) == 565 &&
              offsetof(Daimyo, musket_rate) == 570 && offsetof(Daimyo, cp) == 572 &&
              offsetof(Daimyo, morale) == 573 && offsetof(Daimyo, ai_target) == 575 &&
              offsetof(Daimyo, negotiated) == 580 && offsetof(Daimyo, muskets_left) == 581 &&
              offsetof(Daimyo, home_kuni) == 582 && offsetof(Daimyo, reserved583) == 583);

static_assert(sizeof(Busyo) == 38 && sizeof(Busyo) * BUSYO_COUNT == 76000);
static_assert(offsetof(Busyo, siro) == 2 && offsetof(Busyo, dest) == 4 &&
              offsetof(Busyo, name) == 6 && offsetof(Busyo, age) == 20 &&
              offsetof(Busyo, loyalty) == 23 && offsetof(Busyo, soldiers) == 25 &&
              offsetof(Busyo, muskets) == 26 && offsetof(Busyo, appear_year) == 27 &&
              offsetof(Busyo, order) == 30 && offsetof(Busyo, rank) == 32 &&
              offsetof(Busyo, reserved33) == 33);

static_assert(sizeof(Doku) * DOKU_COUNT == 508);

static_assert(sizeof(History) == 6264 && offsetof(History, koku) == 576 &&
              offsetof(History, rank) == 1152 && offsetof(History, map) == 1440);

// ---- The tables (all zero at program start) --------------------------------------------

extern Kuni kuni[KUNI_COUNT];
extern Siro siro[SIRO_SLOTS];
extern Daimyo daimyo[DAIMYO_SLOTS];
extern Busyo busyo[BUSYO_COUNT];
extern Doku doku[DOKU_COUNT];
extern GameState game;
extern History history;

// The five table images of a world directory ("kuni21.bin" ...), in file order.
struct TableImage {
    const char* file;
    void* data;
    size_t size;
};
constexpr int TABLE_IMAGE_COUNT = 5;
extern const TableImage table_images[TABLE_IMAGE_COUNT];

// ---- Static name tables (Shift-JIS byte strings, NUL-terminated in their width) ---------

constexpr int REGION_COUNT = 10;
extern const char region_names[REGION_COUNT][6];   // 東北 関東 … 九州
extern const char level_names[5][9];               // "  豪族" … "戦国大名"
extern const char level_names_dev[5][9];           // developer house list
extern const char season_names[4][3];                  // 春 夏 秋 冬
extern const char phase_names[5][5];                   // 更新 軍備 政略 作戦 合戦
constexpr int COURT_TITLE_FIRST = 10;                  // prestige of the first title
extern const char court_titles[10][12];                // 鎮守府将軍 … 関白 (prestige 10..19)
extern const char mixed_ruler_name[];                  // "勢力混在" (ruler 255)

// Province name lists, each ending at an empty entry; resolved to indices by
// event_lists_resolve (world/queries.h).
constexpr int KUNI_LIST_MAX = 67;
extern const char uprising_kuni_names[][8];
extern const char mine_kuni_names[][8];
extern const char port_kuni_names[][8];

constexpr int MUSKET_KUNI_COUNT = 4;
extern const uint8_t musket_kuni[MUSKET_KUNI_COUNT];   // 30, 36, 39, 66
constexpr uint8_t SHOGUN_KUNI = 26;  // its ruler always accepts the shogun's party
