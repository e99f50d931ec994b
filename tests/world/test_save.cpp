/*
 * Tests saving and loading the world to slot and snapshot folders under a temporary program
 * folder, along with slot list rows, new-game scenario loading and the scenario completion mark.
 * keep_tables copies the global tables into g_saved, so a test can prove that a refused load left
 * memory byte for byte as it was. scramble_state fills the tables with junk, so a load that
 * succeeds must have rewritten every one of them. Later tests feed damaged, cut-short, staged and
 * replaced files, and random bytes, to the loader and the sanitizers. They then check that every
 * stored index stays in range and that a refused load writes nothing.
 */
#include "runtime/files.h"
#include "runtime/random.h"
#include "runtime/sjis.h"
#include "tests/world/fixture.h"
#include "world/bookkeeping.h"
#include "world/dev_report.h"
#include "world/integrity.h"
#include "world/queries.h"
#include "world/sanitize.h"
#include "world/save.h"
#include "world/slot_line.h"
#include "world/system_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// The suite's temporary program folder; every relative path in these tests is joined onto it.
std::string g_dir;

// Returns the file's size in bytes, or -1 when stat fails, as it does for a missing file.
long size_of(const std::string& rel) {
    struct stat st;
    return ::stat((g_dir + "/" + rel).c_str(), &st) == 0 ? (long)st.st_size : -1;
}

// Plain write for the tests' own fixtures: no temporary file, no sync.
void put_file(const std::string& rel, const void* data, size_t n) {
    std::string path = g_dir + "/" + rel;
    // Creates only the immediate parent folder. If that folder already exists, mkdir fails
    // harmlessly, and deeper missing folders are never made.
    std::string dir = path.substr(0, path.rfind('/'));
    ::mkdir(dir.c_str(), 0755);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    // With n at zero nothing is written, leaving an empty file, which the tests use for
    // zero-length cuts.
    if (n) std::fwrite(data, 1, n, f);
    std::fclose(f);
}

// One copy of every saved table, filled by keep_tables and compared by expect_tables_kept. The
// game state is not part of it.
struct Saved {
    Kuni k[KUNI_COUNT];
    Siro s[SIRO_SLOTS];
    Daimyo d[DAIMYO_SLOTS];
    Busyo b[BUSYO_COUNT];
    Doku o[DOKU_COUNT];
    History h;
};
// Global because it is large and is shared by the helpers below.
Saved g_saved;

void keep_tables() {
    std::memcpy(g_saved.k, kuni, sizeof kuni);
    std::memcpy(g_saved.s, siro, sizeof siro);
    std::memcpy(g_saved.d, daimyo, sizeof daimyo);
    std::memcpy(g_saved.b, busyo, sizeof busyo);
    std::memcpy(g_saved.o, doku, sizeof doku);
    std::memcpy(&g_saved.h, &history, sizeof history);
}

void restore_tables() {
    std::memcpy(kuni, g_saved.k, sizeof kuni);
    std::memcpy(siro, g_saved.s, sizeof siro);
    std::memcpy(daimyo, g_saved.d, sizeof daimyo);
    std::memcpy(busyo, g_saved.b, sizeof busyo);
    std::memcpy(doku, g_saved.o, sizeof doku);
    std::memcpy(&history, &g_saved.h, sizeof history);
}

// Compares byte for byte, so any write to a table by a refused load shows up, reserved bytes and
// padding included.
void expect_tables_kept() {
    EXPECT_EQ(std::memcmp(g_saved.k, kuni, sizeof kuni), 0);
    EXPECT_EQ(std::memcmp(g_saved.s, siro, sizeof siro), 0);
    EXPECT_EQ(std::memcmp(g_saved.d, daimyo, sizeof daimyo), 0);
    EXPECT_EQ(std::memcmp(g_saved.b, busyo, sizeof busyo), 0);
    EXPECT_EQ(std::memcmp(g_saved.o, doku, sizeof doku), 0);
    EXPECT_EQ(std::memcmp(&g_saved.h, &history, sizeof history), 0);
}

struct SaveTest : ::testing::Test {
    static void SetUpTestSuite() {
        // mkdtemp replaces the six X characters with a unique name and creates the folder.
        char tmpl[] = "/tmp/kivra_world_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        g_dir = tmpl;
        // Makes slot_dir and the scenario readers resolve inside the temporary folder.
        program_dir_set(g_dir.c_str());
    }
    static void TearDownTestSuite() {
        // The path is single-quoted for the shell; the name mkdtemp returns here contains no
        // quote.
        std::string cmd = "rm -rf '" + g_dir + "'";
        (void)std::system(cmd.c_str());
    }
    void SetUp() override {
        fixture_world();
        world_report_clear();
        // The hooks are reset so that a lambda set by an earlier test, which points at that test's
        // counter, is never called again.
        world_positions_load_hook = nullptr;
        world_panels_redraw_hook = nullptr;
    }
};

// A world with something in every saved field, reserved bytes included.
void busy_world() {
    fixture_world();
    // Reserved bytes get values that differ from record to record, so a save that skipped or
    // shifted them would fail the round-trip comparison.
    for (int k = 0; k < KUNI_COUNT; ++k) kuni[k].reserved42[k % 4] = (uint8_t)(k + 1);
    for (int c = 0; c < SIRO_SLOTS; ++c) siro[c].reserved52[c % 4] = (uint8_t)c, siro[c].reserved50 = 7;
    for (int h = 0; h < DAIMYO_SLOTS; ++h) daimyo[h].reserved0[h % 10] = (uint8_t)(h + 1), daimyo[h].cp = (uint8_t)h;
    for (int g = 0; g < BUSYO_COUNT; ++g) busyo[g].reserved33[g % 5] = (uint8_t)g, busyo[g].age = (uint8_t)(g % 90);
    for (int y = 0; y < HISTORY_YEARS; ++y)
        for (int s = 0; s < 4; ++s) {
            history.heads[y][s] = (uint16_t)((y * 4 + s) % BUSYO_COUNT);
            history.koku[y][s] = (uint16_t)(y * 100 + s);
            history.rank[y][s] = (uint8_t)(s + 1);
        }
    for (int y = 0; y < HISTORY_YEARS; ++y)
        for (int k = 0; k < KUNI_COUNT; ++k) history.map[y][k] = (uint8_t)(y ^ k);
    daimyo[1].level = 2;
    daimyo[1].koku = 1234;
    game.year = 1560;
    game.season = AUTUMN;
    game.phase = SAKUSEN;
    game.player_house = 1;
    game.cur_kuni = 2;
    game.sound_on = 0;
    game.auto_battle = 1;
    game.court_victory = 0;
    for (int i = 0; i < HOUSE_COUNT; ++i) game.house_order[i] = (uint8_t)((i * 7) % HOUSE_COUNT);
    // The doku order runs backwards, from DOKU_COUNT-1 down to 0.
    for (int i = 0; i < DOKU_COUNT; ++i) game.doku_order[i] = (uint8_t)(DOKU_COUNT - 1 - i);
}

void scramble_state() {
    // Every table is overwritten, so a load that skips one leaves junk for the comparisons to
    // catch. The state is reset to a value-initialised GameState, which is why failed loads are
    // checked for year 0.
    std::memset(kuni, 0xAB, sizeof kuni);
    std::memset(siro, 0xAB, sizeof siro);
    std::memset(daimyo, 0xAB, sizeof daimyo);
    std::memset(busyo, 0xAB, sizeof busyo);
    std::memset(doku, 0xAB, sizeof doku);
    std::memset(&history, 0xAB, sizeof history);
    GameState fresh{};
    game = fresh;
    // The seed is set to a fixed value, so a loader that does not restore the saved seed produces
    // a different sequence.
    rand_seed_set(1);
}

TEST_F(SaveTest, SaveThenLoadRestoresEverythingAndTheRandomSequence) {
    busy_world();
    keep_tables();
    const GameState before = game;
    // Five draws before the save put the generator partway through its sequence, and the save must
    // keep that exact position.
    rand_seed_set(0x1234ABCDu);
    for (int i = 0; i < 5; ++i) rand15();
    ASSERT_TRUE(world_save(slot_dir(2)));
    int expected[32];
    // These 32 values are what the generator yields right after the save. The same draws after
    // loading must match them.
    for (int& v : expected) v = rand15();

    // Exact file sizes pin the on-disk layout of each file.
    EXPECT_EQ(size_of("log2.dat/system.bin"), 346);
    EXPECT_EQ(size_of("log2.dat/turn.bin"), 6264);
    EXPECT_EQ(size_of("log2.dat/kuni21.bin"), 3082);
    EXPECT_EQ(size_of("log2.dat/siro21.bin"), 28672);
    EXPECT_EQ(size_of("log2.dat/daimyo21.bin"), 37632);
    EXPECT_EQ(size_of("log2.dat/busyo21.bin"), 76000);
    EXPECT_EQ(size_of("log2.dat/doku21.bin"), 508);

    scramble_state();
    int calls = 0;
    // Static, so the lambdas below can reach the local counter without capturing it.
    static int* s_calls;
    s_calls = &calls;
    // The two hooks add different amounts, so a total of 101 means each hook ran exactly once.
    world_positions_load_hook = [] { *s_calls += 1; };
    world_panels_redraw_hook = [] { *s_calls += 100; };
    game.phase_fresh = 0;
    world_load(slot_dir(2));
    EXPECT_EQ(calls, 101);

    expect_tables_kept();
    EXPECT_STREQ(world_report_last(), "");  // valid data needs no repair
    EXPECT_EQ(game.year, before.year);
    EXPECT_EQ(game.season, before.season);
    EXPECT_EQ(game.phase, before.phase);
    EXPECT_EQ(game.player_house, before.player_house);
    EXPECT_EQ(game.cur_kuni, before.cur_kuni);
    EXPECT_EQ(game.sound_on, before.sound_on);
    EXPECT_EQ(game.auto_battle, before.auto_battle);
    EXPECT_EQ(game.court_victory, before.court_victory);
    EXPECT_EQ(std::memcmp(game.house_order, before.house_order, sizeof game.house_order), 0);
    EXPECT_EQ(std::memcmp(game.doku_order, before.doku_order, sizeof game.doku_order), 0);
    EXPECT_EQ(game.phase_fresh, 0);
    EXPECT_EQ(game.frame_style, 1);  // level 2
    // The restored seed must reproduce the recorded 32 values in order.
    for (int v : expected) EXPECT_EQ(rand15(), v);
}

// The files of a save of the live world, written by hand into the staging directory of
// slot 3 as an interrupted save leaves them.
void stage_by_hand(uint8_t commit, const char* short_file = nullptr) {
    uint8_t img[SYSTEM_BIN_SIZE];
    system_image_build(img, 99, 0, 0);
    // The file named by short_file is written at half length, while its integrity entry below is
    // still computed over the full data, so that staging set fails its check.
    auto stage = [short_file](const char* name, const void* data, size_t size) {
        bool cut = short_file && std::strcmp(short_file, name) == 0;
        put_file(std::string("log3.dat/.new/") + name, data, cut ? size / 2 : size);
    };
    uint8_t sum[INTEGRITY_SIZE];
    int i = 0;
    // Integrity entries are numbered in write order: the tables first, then turn.bin, then
    // system.bin.
    for (const TableImage& t : table_images) {
        stage(t.file, t.data, t.size);
        integrity_put(sum, i++, t.data, t.size);
    }
    stage("turn.bin", &history, sizeof history);
    integrity_put(sum, i++, &history, sizeof history);
    stage("system.bin", img, sizeof img);
    integrity_put(sum, i, img, sizeof img);
    stage(integrity_file, sum, sizeof sum);
    // The commit byte is written last. Per the cases below, 1 marks the staged set as ready to
    // copy and 0 marks it as still being staged.
    put_file("log3.dat/.new/commit", &commit, 1);
}

// One staging case: the commit byte, the file cut short (if any), and whether the staged save
// should be the one loaded.
struct Interrupted {
    uint8_t commit;
    const char* short_file;
    bool new_save_wins;
};

TEST_F(SaveTest, AnInterruptedSaveIsAllOrNothing) {
    const Interrupted cases[] = {
        {0, nullptr, false},        // stopped while staging: the old save stays
        {1, nullptr, true},         // stopped while copying: the reader finishes the copy
        {1, "busyo21.bin", false},  // a damaged staging set never replaces the slot
    };
    // Each case saves year 1570, changes the live world to 1580 and stages it, so the year that
    // loads shows which set won.
    for (const Interrupted& c : cases) {
        busy_world();
        game.year = 1570;
        ASSERT_TRUE(world_save(slot_dir(3)));
        game.year = 1580;
        busyo[11].soldiers = 44;
        stage_by_hand(c.commit, c.short_file);

        char row[128];
        // The slot row reads the same files, so it must show the same year the load then takes.
        ASSERT_TRUE(slot_line(3, row, sizeof row));
        EXPECT_NE(std::string(row).find(c.new_save_wins ? "1580" : "1570"), std::string::npos) << row;
        scramble_state();
        game.phase_fresh = 0;
        world_load(slot_dir(3));
        EXPECT_EQ(game.year, c.new_save_wins ? 1580 : 1570);
        // 20 is general 11's soldiers in busy_world; 44 is the staged value.
        EXPECT_EQ(busyo[11].soldiers, c.new_save_wins ? 44 : 20);
        uint8_t mark = 9;
        // After loading, the commit mark reads 0 whatever it held before. file_read_some takes
        // backslash-separated paths.
        EXPECT_EQ(file_read_some("log3.dat\\.new\\commit", &mark, 1), 1);
        EXPECT_EQ(mark, 0);

        // The next save goes through whatever was left behind.
        busy_world();
        // A fresh save over whatever staging was left behind must succeed and be the one that
        // loads.
        game.year = 1590;
        ASSERT_TRUE(world_save(slot_dir(3)));
        game.phase_fresh = 0;
        world_load(slot_dir(3));
        EXPECT_EQ(game.year, 1590);
    }
}

// Junk in a slot's folder, left by hand or another program, does not fail every later save
// of it: it is cleared and the save goes through. Folders with something in them are left.
TEST_F(SaveTest, JunkInTheSlotFolderIsClearedBySaving) {
    struct Case {
        const char* name;
        char kind;  // 'f' a file, 'd' an empty folder, 'p' a FIFO, 'l' a link to a folder elsewhere
    };
    // Each case plants one kind of junk at a staging, lock or slot-file path before slot 2 is
    // saved.
    const Case cases[] = {{".new", 'f'}, {".new", 'l'}, {".lock", 'd'}, {".new/commit", 'd'},
                          {".new/busyo21.bin", 'd'}, {"system.bin", 'p'}, {"kuni21.bin", 'd'}};
    std::string elsewhere = g_dir + "/elsewhere";
    ::mkdir(elsewhere.c_str(), 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.kind);
        // The slot folder is removed and recreated empty, so each case starts with only its own
        // junk.
        std::string cmd = "rm -rf '" + g_dir + "/log2.dat'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        ::mkdir((g_dir + "/log2.dat").c_str(), 0755);
        // Paths inside .new need that folder to exist first.
        if (std::strchr(c.name, '/')) ::mkdir((g_dir + "/log2.dat/.new").c_str(), 0755);
        std::string path = g_dir + "/log2.dat/" + c.name;
        if (c.kind == 'f') put_file(std::string("log2.dat/") + c.name, "x", 1);
        if (c.kind == 'd') ::mkdir(path.c_str(), 0755);
        if (c.kind == 'p') ::mkfifo(path.c_str(), 0644);
        if (c.kind == 'l') {
            ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
        }
        busy_world();
        game.year = 1571;
        // If the save is refused, world_save_failure gives the reason.
        EXPECT_TRUE(world_save(slot_dir(2))) << world_save_failure();
        scramble_state();
        game.phase_fresh = 0;
        EXPECT_TRUE(world_load(slot_dir(2))) << world_load_error();
        EXPECT_EQ(game.year, 1571);
    }
    // Nothing was written through the link.
    std::string cmd = "test -z \"$(ls -A '" + elsewhere + "')\"";
    // ls -A also lists hidden entries, so test -z succeeds only if the linked folder is completely
    // empty.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// A FIFO or device in place of a slot file is damage, not a missing file or an empty slot,
// and is refused at once rather than waited on.
TEST_F(SaveTest, AFifoInASlotIsRefusedAsDamaged) {
    busy_world();
    ASSERT_TRUE(world_save(slot_dir(2)));
    // Each round first saves again, which restores any file an earlier round replaced with a FIFO.
    for (const char* f : {"turn.bin", "system.bin", "sum.bin"}) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(world_save(slot_dir(2)));
        std::string path = g_dir + "/log2.dat/" + f;
        std::remove(path.c_str());
        // Opening a FIFO for reading blocks until a writer appears, so a loader that opened it
        // would hang here rather than fail.
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        game.phase_fresh = 0;
        EXPECT_FALSE(world_load(slot_dir(2)));
        EXPECT_NE(std::string(world_load_error()).find(std::string(f) + ": damaged (not a regular file)"),
                  std::string::npos)
            << world_load_error();
    }
}

TEST_F(SaveTest, FrameStyleFollowsLevelAndCourtVictory) {
    // Expected styles: levels 0 and 1 give 0, level 2 gives 1, levels 3 and 4 give 2, and a court
    // victory gives 3 at any level.
    struct Case {
        uint8_t level, court, style;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 0, 2}, {1, 1, 3}, {4, 1, 3}};
    for (const Case& c : cases) {
        busy_world();
        daimyo[1].level = c.level;
        game.court_victory = c.court;
        ASSERT_TRUE(world_snapshot(slot_dir(3)));
        // A junk style and a zero level in memory prove that the load recomputes the style from
        // what was saved.
        game.frame_style = 9;
        daimyo[1].level = 0;
        game.phase_fresh = 0;
        world_load(slot_dir(3));
        EXPECT_EQ(game.frame_style, c.style) << int(c.level) << " " << int(c.court);
    }
}

TEST_F(SaveTest, SnapshotsCreateTheirDirectories) {
    ASSERT_TRUE(world_snapshot(snapshot_dir_latest));
    ASSERT_TRUE(world_snapshot(snapshot_dir_of_phase(SEIRYAKU)));
    // The latest snapshot goes to phase.dat and the SEIRYAKU snapshot to phase1.dat.
    EXPECT_EQ(size_of("ph_data/ephase/phase.dat/system.bin"), 346);
    EXPECT_EQ(size_of("ph_data/ephase/phase1.dat/busyo21.bin"), 76000);
    // KOUSIN has no snapshot folder, and slots 0 and 6 are out of range.
    EXPECT_EQ(snapshot_dir_of_phase(KOUSIN), nullptr);
    EXPECT_EQ(slot_dir(0), nullptr);
    EXPECT_EQ(slot_dir(6), nullptr);
}

TEST_F(SaveTest, SlotRows) {
    busy_world();
    uint8_t img[SYSTEM_BIN_SIZE];
    // The third and fourth arguments each pack two bytes: 12*256+31 appears as 12/31 and 9*256+5
    // as 09:05 in the row.
    system_image_build(img, 5, 12 * 256 + 31, 9 * 256 + 5);
    char row[128];
    ASSERT_TRUE(slot_line_from_image(2, img, sizeof img, row, sizeof row));
    // sj gives the expected row in the same Shift JIS form that the row is built in.
    EXPECT_STREQ(row, sj("  2   1560   秋    作戦   Gen20 家 Name0   123万石  小大名  12/31 09:05"));

    system_image_empty(img);
    // Even when given only 5 bytes, the empty marker yields the all-dashes row.
    ASSERT_TRUE(slot_line_from_image(4, img, 5, row, sizeof row));
    EXPECT_STREQ(row, sj("  4  ------ －－ －－－－ －－－－－－－－－－－－ －－－－ -----------"));

    // A slot without system.bin, or with too little of one, keeps its row.
    std::strcpy(row, "kept");
    // row is left as "kept" both when system.bin is absent and when it holds only 10 bytes.
    EXPECT_FALSE(slot_line(5, row, sizeof row));
    put_file("log5.dat/system.bin", img + 1, 10);
    EXPECT_FALSE(slot_line(5, row, sizeof row));
    EXPECT_STREQ(row, "kept");
    put_file("log5.dat/system.bin", img, SYSTEM_BIN_SIZE);
    EXPECT_TRUE(slot_line(5, row, sizeof row));
    // The slot number sits at column 2, after two spaces.
    EXPECT_EQ(row[0], ' ');
    EXPECT_EQ(row[2], '5');

    // Out-of-range season, phase and level bytes show blanks, never other memory.
    system_image_build(img, 0, 0, 0);
    img[SYS_STATE] = 200;
    img[SYS_STATE + 1] = 200;
    img[SYS_LEVEL] = 9;
    ASSERT_TRUE(slot_line_from_image(1, img, sizeof img, row, sizeof row));
    // The year still starts at column 6, so bad bytes only blank their own fields and do not shift
    // the rest of the row.
    EXPECT_EQ(std::string(row).find("1560"), 6u);
}

TEST_F(SaveTest, SlotHasGameOnlyWithAWholeSave) {
    uint8_t img[SYSTEM_BIN_SIZE];
    // A full-size image holding the empty-slot marker does not count as a game.
    system_image_empty(img);
    put_file("log4.dat/system.bin", img, sizeof img);
    EXPECT_FALSE(slot_has_game(4));
    busy_world();
    system_image_build(img, 0, 0, 0);
    // An image one byte short is not a whole save.
    put_file("log4.dat/system.bin", img, sizeof img - 1);
    EXPECT_FALSE(slot_has_game(4));
    put_file("log4.dat/system.bin", img, sizeof img);
    EXPECT_TRUE(slot_has_game(4));
    EXPECT_FALSE(slot_has_game(0));
    EXPECT_FALSE(slot_has_game(6));
}

TEST_F(SaveTest, AFailedSaveReportsFailureAndLeavesOtherSlotsAlone) {
    busy_world();
    ASSERT_TRUE(world_save(slot_dir(1)));
    // A plain file where the slot directory should be: nothing can be written there.
    put_file("blocked.dat", "x", 1);
    EXPECT_FALSE(world_save("blocked.dat"));
    // The failed save must not touch the blocking file or the earlier save in slot 1.
    EXPECT_EQ(size_of("blocked.dat"), 1);
    EXPECT_EQ(size_of("log1.dat/system.bin"), 346);
    // A null folder is refused outright.
    EXPECT_FALSE(world_save(nullptr));
}

TEST_F(SaveTest, NewGameLoadsTheScenarioWithFixedStartValues) {
    busy_world();
    // Values set on slots 61 and 63, past HOUSE_COUNT, show that starting a new game zeroes those
    // slots whatever the scenario file holds.
    daimyo[61].gold = 5;
    daimyo[63].members[0] = 3;
    put_file("new.dat/kuni21.bin", kuni, sizeof kuni);
    put_file("new.dat/siro21.bin", siro, sizeof siro);
    put_file("new.dat/daimyo21.bin", daimyo, sizeof daimyo);
    put_file("new.dat/busyo21.bin", busyo, sizeof busyo);
    put_file("new.dat/doku21.bin", doku, sizeof doku);
    // Byte 0 becomes scenario_mode and byte 2 becomes scenario_kuni[0].
    const uint8_t system[SCENARIO_SYSTEM_SIZE] = {1, 0, 5, 6, 7};
    put_file("new.dat/system.bin", system, sizeof system);
    keep_tables();

    scramble_state();
    game.court_victory = 1;
    // Forces the new game's seed to 777 so that rand_seed_get can be checked; the override is
    // switched off right after.
    rand_seed_override(true, 777);
    // The argument sets easy_mode: true gives 1 here and false gives 0 at the end of the test.
    world_new_game(true);
    rand_seed_override(false, 0);

    for (int h = HOUSE_COUNT; h < DAIMYO_SLOTS; ++h) {
        static const Daimyo zero{};
        EXPECT_EQ(std::memcmp(&daimyo[h], &zero, sizeof zero), 0) << h;
    }
    // Houses below HOUSE_COUNT and every general come from the scenario files unchanged.
    EXPECT_EQ(std::memcmp(daimyo, g_saved.d, sizeof(Daimyo) * HOUSE_COUNT), 0);
    EXPECT_EQ(std::memcmp(busyo, g_saved.b, sizeof busyo), 0);
    EXPECT_EQ(rand_seed_get(), 777u);
    EXPECT_EQ(game.phase_fresh, 1);
    EXPECT_EQ(game.easy_mode, 1);
    // These start values are fixed rather than read from the scenario: year 1550, winter, phase
    // KOUSIN and player house 0.
    EXPECT_EQ(game.year, 1550);
    EXPECT_EQ(game.season, WINTER);
    EXPECT_EQ(game.phase, KOUSIN);
    EXPECT_EQ(game.player_house, 0);
    EXPECT_EQ(game.cur_kuni, 0);
    EXPECT_EQ(game.sound_on, 1);
    EXPECT_EQ(game.auto_battle, 0);
    EXPECT_EQ(game.frame_style, 0);
    EXPECT_EQ(game.court_victory, 0);  // nothing carries over from an earlier game
    EXPECT_EQ(game.scenario_mode, 1);
    EXPECT_EQ(game.scenario_kuni[0], 5);
    EXPECT_EQ(history.heads[0][0], 0);

    world_new_game(false);
    EXPECT_EQ(game.easy_mode, 0);
}

TEST_F(SaveTest, CompletionMarkAndScenarioMode) {
    // With byte 0 at zero, scenario_mode reads 0.
    uint8_t system[SCENARIO_SYSTEM_SIZE] = {0, 0, 9, 9};
    put_file("new.dat/system.bin", system, sizeof system);
    scenario_mode_read();
    EXPECT_EQ(game.scenario_mode, 0);
    ASSERT_TRUE(scenario_mark_complete());
    // The buffer is one byte larger than the file, so a file that had grown would show in the
    // count read.
    uint8_t back[SCENARIO_SYSTEM_SIZE + 1];
    ASSERT_EQ(file_read_some("new.dat\\system.bin", back, sizeof back), (long)SCENARIO_SYSTEM_SIZE);
    // Only byte 1 may change, and it becomes SCENARIO_COMPLETE.
    system[1] = SCENARIO_COMPLETE;
    EXPECT_EQ(std::memcmp(back, system, sizeof system), 0);

    // A damaged scenario file is left alone; without one the screens follow the mouse.
    put_file("new.dat/system.bin", system, 3);
    // A 3-byte scenario file is refused and kept at 3 bytes.
    EXPECT_FALSE(scenario_mark_complete());
    EXPECT_EQ(size_of("new.dat/system.bin"), 3);
    std::remove((g_dir + "/new.dat/system.bin").c_str());
    scenario_mode_read();
    EXPECT_EQ(game.scenario_mode, 1);
    // Without the file the mark fails, and no file is created.
    EXPECT_FALSE(scenario_mark_complete());
    EXPECT_EQ(size_of("new.dat/system.bin"), -1);
}

// ---- Damaged input ------------------------------------------------------------------

struct Rng {
    // An xorshift generator with shifts 13, 7 and 17. The state must start non-zero, because a
    // zero state stays zero forever.
    uint64_t s;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // The modulo spreads values slightly unevenly, which does not matter for choosing where to
    // damage.
    unsigned below(unsigned n) { return (unsigned)(next() % n); }
    void fill(void* p, size_t n) {
        auto* b = static_cast<uint8_t*>(p);
        size_t i = 0;
        // Fills whole 8-byte words first, then the remaining tail one byte at a time.
        for (; i + 8 <= n; i += 8) {
            uint64_t v = next();
            std::memcpy(b + i, &v, 8);
        }
        for (; i < n; ++i) b[i] = (uint8_t)next();
    }
};

// NO_SLOT marks an empty entry. An independent's slot indexes doku, and a house's slot indexes its
// members below MEMBER_USED.
bool ref_ok(const MemberRef& m) {
    if (m.slot == NO_SLOT) return true;
    return m.house == INDEPENDENT ? m.slot < DOKU_COUNT : m.house < HOUSE_COUNT && m.slot < MEMBER_USED;
}

// A value passes if it indexes a table of count entries or equals that field's none value.
template <class T>
bool idx(T v, int count, T none) { return v < count || v == none; }

// Every value other code may use as an index is in range or "none"; names end in their field.
::testing::AssertionResult indices_in_range() {
    // Returns a failure naming the first bad record, so a failing iteration points at the table
    // and index.
    for (int k = 0; k < KUNI_COUNT; ++k) {
        const Kuni& p = kuni[k];
        // Castle ranges must run forwards, end below SIRO_COUNT and span fewer than KUNI_SIRO_MAX
        // entries, and each name must hold a zero byte.
        if (!idx<uint8_t>(p.ruler, HOUSE_COUNT, NO_HOUSE) || p.siro_first > p.siro_last ||
            p.siro_last >= SIRO_COUNT || p.siro_last - p.siro_first >= KUNI_SIRO_MAX || p.region >= REGION_COUNT || !std::memchr(p.name, 0, sizeof p.name))
            return ::testing::AssertionFailure() << "kuni " << k;
        for (uint8_t n : p.neighbors)
            if (!idx<uint8_t>(n, KUNI_COUNT, NO_KUNI)) return ::testing::AssertionFailure() << "kuni nb " << k;
    }
    // The loop covers all SIRO_SLOTS, while routes may only name castles below SIRO_COUNT.
    for (int c = 0; c < SIRO_SLOTS; ++c) {
        const Siro& s = siro[c];
        if (!idx<uint8_t>(s.owner, HOUSE_COUNT, INDEPENDENT) || s.kuni >= KUNI_COUNT || !std::memchr(s.name, 0, sizeof s.name))
            return ::testing::AssertionFailure() << "siro " << c;
        // An owned castle's holder must be a house index; an independent castle's holder is a doku
        // slot or NO_SLOT.
        if (s.owner != INDEPENDENT ? s.holder >= HOUSE_COUNT : !idx<uint8_t>(s.holder, DOKU_COUNT, NO_SLOT))
            return ::testing::AssertionFailure() << "siro holder " << c;
        for (uint16_t r : s.route)
            if (!idx<uint16_t>(r, SIRO_COUNT, NO_SIRO)) return ::testing::AssertionFailure() << "route " << c;
        for (int i = 0; i < GARRISON_SIZE; ++i)
            if (!ref_ok(s.garrison[i]) || !ref_ok(s.attackers[i])) return ::testing::AssertionFailure() << "ref " << c;
    }
    for (int h = 0; h < DAIMYO_SLOTS; ++h) {
        const Daimyo& d = daimyo[h];
        if (!idx<uint16_t>(d.head, BUSYO_COUNT, NO_BUSYO) || d.level > 4 || !idx<uint8_t>(d.home_kuni, KUNI_COUNT, NO_KUNI))
            return ::testing::AssertionFailure() << "daimyo " << h;
        for (uint16_t g : d.members)
            if (!idx<uint16_t>(g, BUSYO_COUNT, NO_BUSYO)) return ::testing::AssertionFailure() << "member " << h;
        for (uint16_t g : d.family)
            if (!idx<uint16_t>(g, BUSYO_COUNT, NO_BUSYO)) return ::testing::AssertionFailure() << "family " << h;
        for (uint8_t a : d.allies)
            if (!idx<uint8_t>(a, HOUSE_COUNT, NO_HOUSE)) return ::testing::AssertionFailure() << "ally " << h;
        for (uint8_t t : d.ai_target)
            if (!idx<uint8_t>(t, KUNI_COUNT, NO_KUNI)) return ::testing::AssertionFailure() << "target " << h;
    }
    for (int g = 0; g < BUSYO_COUNT; ++g) {
        const Busyo& b = busyo[g];
        // Besides the index checks, a general's muskets may never exceed his soldiers.
        if (!idx<uint16_t>(b.siro, SIRO_COUNT, NO_SIRO) || !idx<uint16_t>(b.dest, SIRO_COUNT, NO_SIRO) ||
            !idx<uint16_t>(b.parent, BUSYO_COUNT, NO_BUSYO) || !idx<uint8_t>(b.appear_kuni, KUNI_COUNT, NO_KUNI) ||
            !idx<uint8_t>(b.appear_house, HOUSE_COUNT, NO_HOUSE) || b.muskets > b.soldiers ||
            !std::memchr(b.name, 0, sizeof b.name))
            return ::testing::AssertionFailure() << "busyo " << g;
    }
    for (uint16_t g : doku)
        if (!idx<uint16_t>(g, BUSYO_COUNT, NO_BUSYO)) return ::testing::AssertionFailure() << "doku";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult state_in_range() {
    if (game.season > WINTER || game.phase > KASSEN || !idx<uint8_t>(game.cur_kuni, KUNI_COUNT, NO_KUNI) ||
        (game.player_house >= HOUSE_COUNT && game.player_house != PLAYER_AUTOPLAY) || game.frame_style > 3)
        return ::testing::AssertionFailure() << "state";
    // house_order may list each house at most once and may name no house out of range.
    bool seen[DOKU_COUNT] = {};
    for (uint8_t h : game.house_order) {
        if (h >= HOUSE_COUNT || seen[h]) return ::testing::AssertionFailure() << "house order";
        seen[h] = true;
    }
    return ::testing::AssertionSuccess();
}

// Runs the queries that follow stored indices; the sanitizers catch any stray access.
void exercise(bool heavy) {
    for (int g = 0; g < BUSYO_COUNT; ++g) {
        house_of_general((uint16_t)g);
        garrison_entry_of((uint16_t)g);
    }
    for (int c = 0; c < SIRO_COUNT; ++c) {
        for (int i = 0; i < GARRISON_SIZE; ++i) member_general(siro[c].garrison[i]);
        castle_is_allied((uint16_t)c, game.house_order[0]);
        siro_kuni((uint16_t)c);
    }
    for (int k = 0; k < KUNI_COUNT; ++k) {
        control_of((uint8_t)k, (uint8_t)(k % HOUSE_COUNT));
        held_share((uint8_t)k);
    }
    player_refresh(true);
    siro_data_check();
    // The heavier totals and recomputations run only when asked, which keeps the long loops fast.
    if (heavy) {
        koku_totals();
        soldier_totals();
        rulers_recompute();
        event_lists_resolve();
    }
}

TEST_F(SaveTest, DamagedTablesAndStateNeverLeadOutOfRange) {
    // A fixed seed, so any failing iteration can be reproduced from its number.
    Rng rng{0x9E3779B97F4A7C15ull};
    busy_world();
    keep_tables();
    const GameState start = game;
    struct Region {
        void* p;
        size_t n;
    } regions[] = {{kuni, sizeof kuni}, {siro, sizeof siro}, {daimyo, sizeof daimyo},
                   {busyo, sizeof busyo}, {doku, sizeof doku}, {&history, sizeof history}};
    uint8_t img[SYSTEM_BIN_SIZE];
    char row[128];
    for (int it = 0; it < 3000; ++it) {
        restore_tables();
        game = start;
        // it % 3 cycles through the three kinds of damage.
        switch (it % 3) {
        case 0:  // scattered damage
            // Up to 399 single bytes are overwritten at random offsets in randomly chosen tables.
            for (int n = (int)rng.below(400); n > 0; --n) {
                Region& r = regions[rng.below(6)];
                static_cast<uint8_t*>(r.p)[rng.below((unsigned)r.n)] = (uint8_t)rng.next();
            }
            break;
        case 1: {  // one table replaced by garbage, cut short at a random point
            Region& r = regions[rng.below(6)];
            // A random-length prefix of one table, anywhere from none of it to all of it, is
            // overwritten.
            rng.fill(r.p, rng.below((unsigned)r.n + 1));
            break;
        }
        default:  // everything garbage
            for (Region& r : regions) rng.fill(r.p, r.n);
        }
        rng.fill(img, sizeof img);
        // The length runs from 0 to SYSTEM_BIN_SIZE, so short system images are tried as well.
        long n = (long)rng.below(SYSTEM_BIN_SIZE + 1);
        uint32_t seed;
        bool has_seed;
        // The level returned here feeds frame_style_of below, the same way a load would use it.
        int level = system_image_apply(img, n, &seed, &has_seed);
        slot_line_from_image(1, img, n, row, sizeof row);
        // The row must stay terminated inside its buffer whatever the image holds.
        ASSERT_LT(std::strlen(row), sizeof row);
        world_sanitize();
        state_sanitize();
        game.frame_style = frame_style_of(level, game.court_victory != 0);
        ASSERT_TRUE(indices_in_range()) << it;
        ASSERT_TRUE(state_in_range()) << it;
        // Every 200th iteration also runs the heavier checks.
        exercise(it % 200 == 0);
    }
}

TEST_F(SaveTest, TruncatedOrGarbageSlotFilesLoadSafely) {
    Rng rng{12345};
    busy_world();
    ASSERT_TRUE(world_save(slot_dir(1)));
    const char* files[] = {"kuni21.bin", "siro21.bin", "daimyo21.bin", "busyo21.bin",
                           "doku21.bin", "system.bin", "turn.bin"};
    // Static and sized 76000, the size of busyo21.bin, the largest of the seven files.
    static uint8_t good[7][76000];
    size_t good_size[7];
    for (int f = 0; f < 7; ++f) {
        FILE* src = std::fopen((g_dir + "/log1.dat/" + files[f]).c_str(), "rb");
        ASSERT_NE(src, nullptr);
        good_size[f] = std::fread(good[f], 1, sizeof good[f], src);
        std::fclose(src);
    }
    static uint8_t junk[76000];
    for (int it = 0; it < 40; ++it) {
        for (int f = 0; f < 7; ++f) {
            std::string rel = std::string("log1.dat/") + files[f];
            // cut ranges from 0 to the full size; each file gets its own damage choice in every
            // round.
            size_t n = good_size[f], cut = rng.below((unsigned)n + 1);
            switch (rng.below(4)) {
            case 0: put_file(rel, good[f], cut); break;  // cut short
            case 1:                                       // garbage, whole or cut short
                rng.fill(junk, n);
                put_file(rel, junk, rng.below(2) ? n : cut);
                break;
            case 2: std::remove((g_dir + "/" + rel).c_str()); break;  // missing
            default: put_file(rel, good[f], n);
            }
        }
        scramble_state();
        game.phase_fresh = 0;
        // The tables are kept after scrambling, so a refused load must leave that junk exactly in
        // place.
        keep_tables();
        // Taken whole and repaired, or refused with the live world left exactly as it was.
        if (world_load(slot_dir(1))) {
            ASSERT_TRUE(indices_in_range()) << it;
            ASSERT_TRUE(state_in_range()) << it;
            exercise(it % 10 == 0);
        } else {
            expect_tables_kept();
            // scramble_state left the year at 0, so a refused load must not have set it.
            EXPECT_EQ(game.year, 0) << it;
            EXPECT_NE(std::string(world_load_error()), "") << it;
        }
        char row[128];
        // The slot row is built from the same damaged files and must still complete.
        slot_line(1, row, sizeof row);
    }
}

}  // namespace

namespace {

std::string slurp_file(const std::string& rel) {
    std::string out;
    FILE* f = std::fopen((g_dir + "/" + rel).c_str(), "rb");
    // The "<missing>" marker lets before-and-after comparisons tell a removed file from an empty
    // one.
    if (!f) return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

// Kinds of damage applied to one slot file in the cases below; REMOVED deletes the file.
enum Damage { CUT_SHORT, ZEROED, ONE_BYTE_LONG, REMOVED };

// A table of the wrong size, or a whole table zeroed, used to load silently: the table
// kept what was in memory and the next save failed the world check.
// Any one byte changed anywhere in a slot that carries its integrity record is refused,
// naming the file: none loads silently as a slightly different game (120 of 300 did before
// the record). Without the record, a player house that does not exist is still refused
// rather than played as house 0.
TEST_F(SaveTest, EverySingleByteChangeToASlotWithItsRecordIsRefused) {
    busy_world();
    ASSERT_TRUE(world_save(slot_dir(4)));
    const char* files[] = {"kuni21.bin", "siro21.bin", "daimyo21.bin", "busyo21.bin", "doku21.bin", "turn.bin",
                           "system.bin"};
    std::mt19937 rng(35);
    for (int round = 0; round < 300; ++round) {
        const char* f = files[rng() % 7];
        std::string rel = std::string("log4.dat/") + f;
        std::string good = slurp_file(rel), bad = good;
        size_t at = rng() % good.size();
        // XOR with a value from 1 to 255 always changes the byte.
        bad[at] = (char)(bad[at] ^ (1 + rng() % 255));
        put_file(rel, bad.data(), bad.size());
        // world_loadable runs the checks without loading, and its error must name the changed
        // file.
        EXPECT_FALSE(world_loadable(slot_dir(4))) << f << " byte " << at;
        EXPECT_NE(std::string(world_load_error()).find(std::string(f) + ": damaged"), std::string::npos)
            << world_load_error();
        // The good file is put back, so each round damages exactly one byte.
        put_file(rel, good.data(), good.size());
    }
    EXPECT_TRUE(world_loadable(slot_dir(4))) << world_load_error();

    // An older save (no record): the player house byte 200.
    std::remove((g_dir + "/log4.dat/sum.bin").c_str());
    std::string sys = slurp_file("log4.dat/system.bin");
    // SYS_STATE+2 holds the player house, as the expected error text shows.
    sys[SYS_STATE + 2] = (char)200;
    put_file("log4.dat/system.bin", sys.data(), sys.size());
    game.phase_fresh = 0;
    EXPECT_FALSE(world_load(slot_dir(4)));
    EXPECT_STREQ(world_load_error(), "log4.dat\\system.bin: damaged (player house 200)");
}

TEST_F(SaveTest, DamagedTablesAreRefusedAndLeftAsTheyWere) {
    struct Case {
        const char* file;
        Damage damage;
        bool names_file;  // refused for its size (named), or for the world it gives
    };
    const Case cases[] = {
        {"kuni21.bin", CUT_SHORT, true},   {"kuni21.bin", ZEROED, false},
        {"siro21.bin", CUT_SHORT, true},   {"siro21.bin", ZEROED, false},
        {"daimyo21.bin", CUT_SHORT, true}, {"daimyo21.bin", ZEROED, false},
        {"busyo21.bin", CUT_SHORT, true},  {"busyo21.bin", ZEROED, false},
        {"doku21.bin", CUT_SHORT, true},   {"doku21.bin", ZEROED, false},
        {"busyo21.bin", ONE_BYTE_LONG, true}, {"doku21.bin", REMOVED, true},
        {"turn.bin", CUT_SHORT, true},     {"system.bin", CUT_SHORT, true},
    };
    const char* files[] = {"kuni21.bin", "siro21.bin", "daimyo21.bin", "busyo21.bin",
                           "doku21.bin", "turn.bin", "system.bin"};
    // With the integrity record every damaged file is refused by name; an older save
    // without one is refused for its size or for the world it gives.
    for (bool record : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " damage " + std::to_string(c.damage) + (record ? " with" : " without") +
                     " record");
        busy_world();
        ASSERT_TRUE(world_save(slot_dir(4)));
        // Removing sum.bin makes the slot look like a save made without the integrity record.
        // Every case runs once with the record and once without.
        if (!record) std::remove((g_dir + "/log4.dat/sum.bin").c_str());
        std::string rel = std::string("log4.dat/") + c.file;
        std::string good = slurp_file(rel);
        std::string bad = good;
        switch (c.damage) {
        case CUT_SHORT: bad.resize(good.size() / 2); break;
        case ZEROED: bad.assign(good.size(), '\0'); break;
        case ONE_BYTE_LONG: bad.push_back('x'); break;
        case REMOVED: break;
        }
        if (c.damage == REMOVED) std::remove((g_dir + "/" + rel).c_str());
        else put_file(rel, bad.data(), bad.size());
        // Every file is read before loading, so the loop at the end can prove that loading wrote
        // nothing to the slot.
        std::string before[7];
        for (int f = 0; f < 7; ++f) before[f] = slurp_file(std::string("log4.dat/") + files[f]);

        scramble_state();
        keep_tables();
        game.phase_fresh = 0;
        // Both world_loadable and world_load must leave memory untouched.
        EXPECT_FALSE(world_loadable(slot_dir(4)));
        expect_tables_kept();
        // Cleared so that world_report_last shows only this load's message.
        world_report_clear();
        EXPECT_FALSE(world_load(slot_dir(4)));
        expect_tables_kept();
        EXPECT_EQ(game.year, 0);
        std::string why = world_load_error();
        // Every error starts with the slot folder.
        EXPECT_EQ(why.find("log4.dat"), 0u) << why;
        // Size damage, and any damage when the record is present, names the file. A zeroed table
        // without the record is refused as a world with problems.
        if (c.names_file || record) EXPECT_NE(why.find(c.file), std::string::npos) << why;
        else EXPECT_NE(why.find("problems"), std::string::npos) << why;
        EXPECT_EQ(std::string(world_report_last()), why) << "the data error box says it";
        for (int f = 0; f < 7; ++f)
            EXPECT_EQ(slurp_file(std::string("log4.dat/") + files[f]), before[f]) << files[f] << " was written";
    }
}

// The shipped empty slot holds only its marker: loading it is refused, not a zeroed world.
TEST_F(SaveTest, AnEmptySlotIsRefused) {
    uint8_t img[SYSTEM_BIN_SIZE];
    system_image_empty(img);
    put_file("log5.dat/system.bin", img, sizeof img);
    game.phase_fresh = 0;
    EXPECT_FALSE(world_load(slot_dir(5)));
    EXPECT_NE(std::string(world_load_error()).find("empty slot"), std::string::npos);
}

// Single values out of range in tables of the right size are still repaired, and each
// repair is listed.
TEST_F(SaveTest, RepairsOfSingleValuesAreListed) {
    busy_world();
    // The out-of-range values are saved as they are and the integrity record matches them, so the
    // repair happens on load.
    busyo[7].loyalty = 200;
    kuni[3].control = 250;
    ASSERT_TRUE(world_save(slot_dir(4)));
    scramble_state();
    game.phase_fresh = 0;
    ASSERT_TRUE(world_load(slot_dir(4))) << world_load_error();
    EXPECT_EQ(busyo[7].loyalty, LOYALTY_MAX);
    std::string report = sanitize_report();
    // The report shows the repaired loyalty as 16, LOYALTY_MAX, and the repaired control as 100.
    EXPECT_NE(report.find("busyo 7: 200 -> 16"), std::string::npos) << report;
    EXPECT_NE(report.find("kuni 3: 250 -> 100"), std::string::npos) << report;
    EXPECT_NE(std::string(world_report_last()).find("2 out-of-range values repaired"), std::string::npos);
}

}  // namespace
