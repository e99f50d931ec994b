#include "world/save.h"

#include "runtime/files.h"
#include "runtime/random.h"
#include "world/bookkeeping.h"
#include "world/dev_report.h"
#include "world/integrity.h"
#include "world/invariants.h"
#include "world/records.h"
#include "world/sanitize.h"
#include "world/system_image.h"

#include <cstdio>
#include <cstring>

const char scenario_dir[] = "new.dat";
const char snapshot_dir_latest[] = "ph_data\\ephase\\phase.dat";

void (*world_positions_load_hook)();
void (*world_panels_redraw_hook)();

namespace {

const char slot_dirs[SLOT_COUNT][15] = {"log1.dat", "log2.dat", "log3.dat", "log4.dat", "log5.dat"};
const char* const phase_dirs[3] = {"ph_data\\ephase\\phase0.dat", "ph_data\\ephase\\phase1.dat",
                                   "ph_data\\ephase\\phase2.dat"};

const char* join(const char* dir, const char* file) {
    static char path[512];
    std::snprintf(path, sizeof path, "%s\\%s", dir, file);
    return path;
}

// A slot save is staged whole in this sub-directory first; its commit mark says that the
// staged set is complete and is (being) copied over the slot's own files.
const char* staged(const char* dir, const char* file) {
    static char path[512];
    std::snprintf(path, sizeof path, "%s\\.new\\%s", dir, file);
    return path;
}
const char commit_mark[] = "commit";

// "<dir>\.new": where a committed set is read from when it could not be put in place.
const char* staged_dir(const char* dir) {
    static char path[512];
    std::snprintf(path, sizeof path, "%s\\.new", dir);
    return path;
}

uint8_t g_system[SYSTEM_BIN_SIZE];  // system.bin of the save in progress
uint8_t g_sum[INTEGRITY_SIZE];      // its integrity record
int g_save_failure = FILE_FAIL_NONE;
uint8_t g_copy[76000 + 1];          // one staged file during recovery (the largest + 1)

// The set of files of a world directory: the table images, then these two.
const TableImage state_files[] = {
    {"turn.bin", &history, sizeof history},
    {"system.bin", g_system, sizeof g_system},  // it names the slot in the list
    {integrity_file, g_sum, sizeof g_sum},      // last: it vouches for the files before it
};
static_assert(sizeof(Busyo) * BUSYO_COUNT + 1 == sizeof g_copy);

// Calls f for each file of the set, in writing order; stops at the first false.
template <class F>
bool each_file(F f) {
    for (const TableImage& t : table_images)
        if (!f(t)) return false;
    for (const TableImage& t : state_files)
        if (!f(t)) return false;
    return true;
}

// g_system and g_sum for the live world at this moment.
void state_build() {
    system_image_build(g_system, rand_seed_get(), save_date(), save_time());
    int i = 0;
    each_file([&](const TableImage& f) {
        if (f.data != g_sum) integrity_put(g_sum, i++, f.data, f.size);
        return true;
    });
}

// Writes the live world (and g_system, g_sum) as the set of files; with stage, into the
// staging sub-directory, stopping at the first failure (the set is of no use then).
// Each file is replaced whole.
bool write_set(const char* dir, bool stage) {
    bool ok = true;
    each_file([&](const TableImage& f) {
        ok = file_write_all(stage ? staged(dir, f.file) : join(dir, f.file), f.data, f.size) && ok;
        return ok || !stage;
    });
    return ok;
}

bool commit_set(const char* dir, uint8_t on) { return file_write_all(staged(dir, commit_mark), &on, 1); }

bool committed(const char* dir) {
    uint8_t mark = 0;
    return file_read_some(staged(dir, commit_mark), &mark, 1) == 1 && mark == 1;
}

}  // namespace

const char* slot_dir(int slot) { return slot >= 1 && slot <= SLOT_COUNT ? slot_dirs[slot - 1] : nullptr; }

const char* snapshot_dir_of_phase(int phase) {
    return phase >= GUNBI && phase <= SAKUSEN ? phase_dirs[phase - GUNBI] : nullptr;
}

// A slot is saved all or nothing: the whole set is written into the staging directory,
// then the commit mark is set, then the files are copied over the slot's own ones and the
// mark cleared. An interruption before the mark leaves the previous save; after it, the
// next reader finishes the copy (world_save_recover).
//
// Two runs saving one slot at once (headless test runs skip the one-game-per-directory
// lock) would interleave their staged files, so a save holds the slot's own lock
// throughout. Temporary files of a writer killed in the middle are cleared first.
bool world_save(const char* dir) {
    file_failure_clear();
    g_save_failure = FILE_FAIL_NONE;
    if (!dir) {
        g_save_failure = FILE_FAIL_OTHER;
        return false;
    }
    // Junk in the slot's folder (left by hand or by another program) is cleared first: a
    // file named ".new", a folder named ".lock" or "commit" would fail every later save.
    path_clear(join(dir, ".lock"), false);
    if (!dir_lock(dir)) {
        g_save_failure = file_failure();
        return false;
    }
    stale_temps_remove(dir);
    path_clear(staged_dir(dir), true);
    path_clear(staged(dir, commit_mark), false);
    each_file([dir](const TableImage& f) {
        path_clear(staged(dir, f.file), false);
        path_clear(join(dir, f.file), false);
        return true;
    });
    state_build();
    // A committed set that could not be put in place is the one whole copy of the slot's
    // last save (its own files may be half copied): it is neither overwritten nor dropped.
    world_save_recover(dir);
    bool ok = !committed(dir) && write_set(dir, true) && commit_set(dir, 1) && write_set(dir, false);
    // Put in place: a mark left set only makes the next reader copy the same set again.
    if (ok) commit_set(dir, 0);
    else g_save_failure = file_failure() != FILE_FAIL_NONE ? file_failure() : FILE_FAIL_OTHER;
    dir_unlock();
    return ok;
}

int world_save_failure() { return g_save_failure; }

// Snapshots are rewritten every phase and never resumed from: each file is written whole,
// without the staging step.
bool world_snapshot(const char* dir) {
    if (!dir) return false;
    state_build();
    return write_set(dir, false);
}

void world_save_recover(const char* dir) {
    if (!dir || !committed(dir)) return;
    auto staged_whole = [dir](const TableImage& f) {
        return file_read_some(staged(dir, f.file), g_copy, sizeof g_copy) == (long)f.size;
    };
    if (each_file(staged_whole)) {
        bool copied = each_file([&](const TableImage& f) {
            return staged_whole(f) && file_write_all(join(dir, f.file), g_copy, f.size);
        });
        if (!copied) return;  // try again next time
    }
    // Copied, or a damaged staging set that must not replace the slot.
    commit_set(dir, 0);
}

const char* world_slot_source(const char* dir) {
    if (!dir) return nullptr;
    world_save_recover(dir);
    if (!committed(dir)) return dir;
    // The copy could not be finished (the disk is full, say): the slot's own files may be a
    // mixture of two saves, the staged set is whole.
    bool whole = each_file([dir](const TableImage& f) { return file_size_of(staged(dir, f.file)) == (long)f.size; });
    return whole ? staged_dir(dir) : nullptr;
}

namespace {

char g_load_error[320];
bool g_ready = false;  // a game's world has been set up (loaded or started)

bool refuse(const char* dir, const char* file, const char* why) {
    if (file) std::snprintf(g_load_error, sizeof g_load_error, "%s\\%s: %s", dir, file, why);
    else std::snprintf(g_load_error, sizeof g_load_error, "%s: %s", dir, why);
    return false;
}

// A file of the set must be exactly its table's size: a short, long or missing one would
// leave part of the table as it was in memory, a world no save of ours ever held.
bool whole_size(const char* dir, const char* file, size_t size) {
    long n = file_size_of(join(dir, file));
    if (n == (long)size) return true;
    char why[64];
    if (file_kind_of(join(dir, file)) == FILE_ABSENT) std::snprintf(why, sizeof why, "missing");
    else if (n < 0) std::snprintf(why, sizeof why, "damaged (not a regular file)");
    else std::snprintf(why, sizeof why, "damaged (%ld bytes, not %zu)", n, size);
    return refuse(dir, file, why);
}

// The slot's integrity record against the files just read (tables in memory, system.bin
// in img): false with the reason when a file differs. *has gets whether the slot has one.
bool integrity_ok(const char* dir, const uint8_t* img, bool* has) {
    *has = file_kind_of(join(dir, integrity_file)) != FILE_ABSENT;
    if (!*has) return true;
    static uint8_t record[INTEGRITY_SIZE];
    if (!whole_size(dir, integrity_file, INTEGRITY_SIZE) || !file_read_all(join(dir, integrity_file), record, sizeof record))
        return false;
    int i = 0;
    for (const TableImage& t : table_images)
        if (!integrity_matches(record, i++, t.data, t.size)) return refuse(dir, t.file, "damaged (does not match sum.bin)");
    if (!integrity_matches(record, i++, &history, sizeof history))
        return refuse(dir, "turn.bin", "damaged (does not match sum.bin)");
    if (!integrity_matches(record, i, img, SYSTEM_BIN_SIZE))
        return refuse(dir, "system.bin", "damaged (does not match sum.bin)");
    return true;
}

// The live world while a load is tried: a refused load puts it back untouched.
struct Live {
    Kuni k[KUNI_COUNT];
    Siro s[SIRO_SLOTS];
    Daimyo d[DAIMYO_SLOTS];
    Busyo b[BUSYO_COUNT];
    Doku o[DOKU_COUNT];
    History h;
    GameState g;
    uint32_t seed;
};
Live g_live;

void live_keep() {
    std::memcpy(g_live.k, kuni, sizeof kuni);
    std::memcpy(g_live.s, siro, sizeof siro);
    std::memcpy(g_live.d, daimyo, sizeof daimyo);
    std::memcpy(g_live.b, busyo, sizeof busyo);
    std::memcpy(g_live.o, doku, sizeof doku);
    std::memcpy(&g_live.h, &history, sizeof history);
    g_live.g = game;
    g_live.seed = rand_seed_get();
}

void live_put_back() {
    std::memcpy(kuni, g_live.k, sizeof kuni);
    std::memcpy(siro, g_live.s, sizeof siro);
    std::memcpy(daimyo, g_live.d, sizeof daimyo);
    std::memcpy(busyo, g_live.b, sizeof busyo);
    std::memcpy(doku, g_live.o, sizeof doku);
    std::memcpy(&history, &g_live.h, sizeof history);
    game = g_live.g;
    rand_seed_set(g_live.seed);
}

// Reads the world directory into the live tables and checks it. Out-of-range single
// values are repaired (and listed on stderr); a file of the wrong size, an empty slot or a
// world that still breaks its invariants after the repair is refused (g_load_error says
// why). *level gets the slot's level byte (-1 without one). Reads only: a refused
// directory is left byte for byte as it was.
bool read_checked(const char* dir, bool slot, int* level, int* repaired) {
    *level = -1;
    *repaired = 0;
    static uint8_t system[SYSTEM_BIN_SIZE];
    if (slot) {
        long n = file_read_some(join(dir, "system.bin"), system, sizeof system);
        if (n < 0 && file_kind_of(join(dir, "system.bin")) != FILE_ABSENT)
            return refuse(dir, "system.bin", "damaged (not a regular file)");
        if (n < 0) return refuse(dir, nullptr, "empty slot (no system.bin)");
        if (system_image_is_empty(system, n)) return refuse(dir, nullptr, "empty slot");
        if (!whole_size(dir, "system.bin", SYSTEM_BIN_SIZE) || !whole_size(dir, "turn.bin", sizeof history))
            return false;
    } else if (!whole_size(dir, "system.bin", SCENARIO_SYSTEM_SIZE)) {
        return false;
    }
    for (const TableImage& t : table_images)
        if (!whole_size(dir, t.file, t.size)) return false;
    for (const TableImage& t : table_images)
        if (!file_read_all(join(dir, t.file), t.data, t.size)) return refuse(dir, t.file, "cannot be read");
    bool has_record = false;
    if (slot) {
        if (!file_read_all(join(dir, "turn.bin"), &history, sizeof history)) return refuse(dir, "turn.bin", "cannot be read");
        if (!integrity_ok(dir, system, &has_record)) return false;
        // Who the player is is never guessed: another house in the player's place is not a
        // repair but another game.
        uint8_t house = system[SYS_STATE + 2];
        if (house >= HOUSE_COUNT && house != PLAYER_AUTOPLAY) {
            char why[64];
            std::snprintf(why, sizeof why, "damaged (player house %u)", house);
            return refuse(dir, "system.bin", why);
        }
        uint32_t seed = 0;
        bool has_seed = false;
        *level = system_image_apply(system, SYSTEM_BIN_SIZE, &seed, &has_seed);
        if (has_seed) rand_seed_set(seed);
    } else {
        uint8_t scen[SCENARIO_SYSTEM_SIZE];
        if (!file_read_all(join(dir, "system.bin"), scen, sizeof scen)) return refuse(dir, "system.bin", "cannot be read");
        scenario_image_apply(scen, sizeof scen);
    }
    *repaired = world_sanitize();
    if (slot) {
        int state_fixed = state_sanitize();
        // A slot with its record was written whole by this game: an impossible year, season
        // or turn order in it is damage, not an older save's slip.
        if (state_fixed && has_record) {
            const char* r = sanitize_report();
            char why[120];
            std::snprintf(why, sizeof why, "damaged (%.*s)", (int)std::strcspn(r, "\n"), r);
            return refuse(dir, "system.bin", why);
        }
        *repaired += state_fixed;
    }
    static char report[512];
    int problems = world_check(report, sizeof report);
    if (slot) {
        size_t used = std::strlen(report);
        problems += state_check(report + used, sizeof report - used);
    }
    if (problems) {
        char why[160];
        const char* eol = std::strchr(report, '\n');
        std::snprintf(why, sizeof why, "%d problems after repair (first: %.*s)", problems,
                      (int)(eol ? eol - report : (long)std::strlen(report)), report);
        return refuse(dir, nullptr, why);
    }
    return true;
}

}  // namespace

const char* world_load_error() { return g_load_error; }

namespace {

// The folder a slot is read from, or null (refused) when an interrupted save left neither
// a whole slot nor a whole staged set.
const char* slot_source_or_refuse(const char* dir) {
    const char* from = world_slot_source(dir);
    if (!from) refuse(dir, nullptr, "an interrupted save could not be finished");
    return from;
}

}  // namespace

bool world_dir_check(const char* dir, bool slot) {
    g_load_error[0] = 0;
    if (!dir) return false;
    live_keep();
    int level, repaired;
    bool ok = read_checked(dir, slot, &level, &repaired);
    live_put_back();
    return ok;
}

bool world_loadable(const char* dir) {
    g_load_error[0] = 0;
    const char* from = dir ? slot_source_or_refuse(dir) : nullptr;
    return from && world_dir_check(from, true);
}

bool world_ready() { return g_ready; }

bool world_load(const char* dir) {
    g_load_error[0] = 0;
    if (!dir) return refuse("", nullptr, "no such slot");
    bool slot = game.phase_fresh == 0;
    const char* from = slot ? slot_source_or_refuse(dir) : dir;
    if (!from) {
        world_report(g_load_error);
        return false;
    }
    live_keep();
    int level, repaired;
    if (!read_checked(from, slot, &level, &repaired)) {
        live_put_back();
        world_report(g_load_error);
        return false;
    }
    if (world_positions_load_hook) world_positions_load_hook();
    if (repaired) {
        std::fprintf(stderr, "kivra_vlt: %s: %d out-of-range values repaired:\n%s", dir, repaired, sanitize_report());
        char line[96];
        std::snprintf(line, sizeof line, "%s: %d out-of-range values repaired", dir, repaired);
        world_report(line);
    }
    if (!slot) rand_seed_time();
    // Without a level byte the loaded house record tells the same.
    if (level < 0 && game.player_house < HOUSE_COUNT) level = daimyo[game.player_house].level;
    game.frame_style = frame_style_of(level, game.court_victory != 0);
    g_ready = true;
    if (world_panels_redraw_hook) world_panels_redraw_hook();
    return true;
}

bool world_new_game(bool easy) {
    game.phase_fresh = 1;
    // A new game inherits nothing of an earlier one in this run.
    game.court_victory = 0;
    std::memset(&history, 0, sizeof history);
    if (!world_load(scenario_dir)) return false;
    for (int h = HOUSE_COUNT; h < DAIMYO_SLOTS; ++h) std::memset(&daimyo[h], 0, sizeof daimyo[h]);
    game.frame_style = 0;
    game.year = 1550;
    game.season = WINTER;
    game.player_house = 0;
    game.phase = KOUSIN;
    game.sound_on = 1;
    game.auto_battle = 0;
    game.cur_kuni = 0;
    game.easy_mode = easy ? 1 : 0;
    return true;
}

void scenario_mode_read() {
    uint8_t mode;
    // Without a readable scenario the screens follow the mouse: the keyboard mode would
    // leave them waiting for keys nothing delivers.
    game.scenario_mode = file_read_some(join(scenario_dir, "system.bin"), &mode, 1) == 1 ? mode : 1;
}

bool scenario_mark_complete() {
    uint8_t system[SCENARIO_SYSTEM_SIZE];
    // Only a whole file is rewritten: a damaged one is not made worse.
    if (!file_read_all(join(scenario_dir, "system.bin"), system, sizeof system)) return false;
    system[1] = SCENARIO_COMPLETE;
    return file_write_all(join(scenario_dir, "system.bin"), system, sizeof system);
}
