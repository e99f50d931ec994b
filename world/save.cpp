#include "world/save.h"

#include "runtime/files.h"
#include "runtime/random.h"
#include "world/bookkeeping.h"
#include "world/dev_report.h"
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

uint8_t g_system[SYSTEM_BIN_SIZE];  // system.bin of the save in progress
uint8_t g_copy[76000 + 1];          // one staged file during recovery (the largest + 1)

// The set of files of a world directory: the table images, then these two.
const TableImage state_files[] = {
    {"turn.bin", &history, sizeof history},
    {"system.bin", g_system, sizeof g_system},  // last: it names the slot in the list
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

// Writes the live world (and g_system) as the set of files; with stage, into the
// staging sub-directory. Each file is replaced whole.
bool write_set(const char* dir, bool stage) {
    bool ok = true;
    each_file([&](const TableImage& f) {
        ok = file_write_all(stage ? staged(dir, f.file) : join(dir, f.file), f.data, f.size) && ok;
        return true;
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
bool world_save(const char* dir) {
    if (!dir) return false;
    system_image_build(g_system, rand_seed_get(), save_date(), save_time());
    // The staging set of an earlier save must not be half-overwritten while it is marked.
    world_save_recover(dir);
    if (committed(dir) && !commit_set(dir, 0)) return false;
    if (!write_set(dir, true) || !commit_set(dir, 1)) return false;
    if (!write_set(dir, false)) return false;
    commit_set(dir, 0);
    return true;
}

// Snapshots are rewritten every phase and never resumed from: each file is written whole,
// without the staging step.
bool world_snapshot(const char* dir) {
    if (!dir) return false;
    system_image_build(g_system, rand_seed_get(), save_date(), save_time());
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

void world_load(const char* dir) {
    if (!dir) return;
    world_save_recover(dir);
    if (world_positions_load_hook) world_positions_load_hook();
    for (const TableImage& t : table_images) file_read_some(join(dir, t.file), t.data, t.size);
    int level = -1;
    if (game.phase_fresh == 0) {
        static uint8_t system[SYSTEM_BIN_SIZE];
        long n = file_read_some(join(dir, "system.bin"), system, sizeof system);
        if (n > 0) {
            uint32_t seed = 0;
            bool has_seed = false;
            level = system_image_apply(system, n, &seed, &has_seed);
            if (has_seed) rand_seed_set(seed);
        }
        file_read_some(join(dir, "turn.bin"), &history, sizeof history);
    } else {
        uint8_t system[SCENARIO_SYSTEM_SIZE];
        long n = file_read_some(join(dir, "system.bin"), system, sizeof system);
        if (n > 0) scenario_image_apply(system, n);
        rand_seed_time();
    }
    int repaired = world_sanitize();
    if (game.phase_fresh == 0) repaired += state_sanitize();
    if (repaired) {
        char line[96];
        std::snprintf(line, sizeof line, "%s: %d out-of-range values repaired", dir, repaired);
        world_report(line);
    }
    // Without a level byte the loaded house record tells the same.
    if (level < 0 && game.player_house < HOUSE_COUNT) level = daimyo[game.player_house].level;
    game.frame_style = frame_style_of(level, game.court_victory != 0);
    if (world_panels_redraw_hook) world_panels_redraw_hook();
}

void world_new_game(bool easy) {
    game.phase_fresh = 1;
    // A new game inherits nothing of an earlier one in this run.
    game.court_victory = 0;
    std::memset(&history, 0, sizeof history);
    world_load(scenario_dir);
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
