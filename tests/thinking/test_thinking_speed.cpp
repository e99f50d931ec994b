// A whole Seiryaku phase of all sixty houses on the real scenario, timed: the computer's
// thinking must never slow a season visibly (a frame is 30 ms).
#include "thinking/diplomacy_ai.h"
#include "thinking/gunbi_ai.h"
#include "thinking/military_ai.h"
#include "thinking/sakusen_ai.h"
#include "thinking/seiryaku_ai.h"

#include "runtime/files.h"
#include "runtime/random.h"
#include "world/invariants.h"
#include "world/records.h"
#include "world/save.h"

#include <gtest/gtest.h>

#include <ctime>
#include <cstdio>
#include <filesystem>

namespace test_thinking_speed {

// Thread CPU time: the machine is shared, and wall time would count other programs' turns.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

TEST(ThinkingSpeed, ASeiryakuPhaseOfAllHousesTakesWellUnderAFrame) {
    std::string dir = KIVRA_DATA_DIR;
    if (!std::filesystem::exists(dir + "/new.dat/kuni21.bin")) GTEST_SKIP() << "no game data in " << dir;
    program_dir_set(dir.c_str());
    ASSERT_TRUE(world_new_game(false));
    rand_seed_set(1);
    game.player_house = PLAYER_AUTOPLAY;
    double worst = 0, total = 0;
    const int seasons = 40;
    for (int s = 0; s < seasons; ++s) {
        game.season = (uint8_t)(s % 4);
        for (int h = 0; h < HOUSE_COUNT; ++h) gunbi_think((uint8_t)h);
        double start = cpu_ms();
        for (int i = 0; i < HOUSE_COUNT; ++i) {
            uint8_t h = game.house_order[i];
            if (daimyo[h].head >= BUSYO_COUNT) continue;
            cultivate_think(h);
            build_think(h);
            military_plan(h);
        }
        double ms = cpu_ms() - start;
        worst = ms > worst ? ms : worst;
        total += ms;
        for (int h = 0; h < HOUSE_COUNT; ++h) operation_payment((uint8_t)h);
        // No battles here: the orders are spent as if fought, and gold comes in.
        for (Busyo& b : busyo) b.order = 0, b.dest = NO_SIRO;
        for (int h = 0; h < HOUSE_COUNT; ++h) daimyo[h].gold = (uint16_t)(daimyo[h].gold + 200 > GOLD_MAX ? GOLD_MAX : daimyo[h].gold + 200);
    }
    std::printf("Seiryaku thinking of all houses (CPU time): %.2f ms on average, %.2f ms at worst\n", total / seasons, worst);
    char report[512];
    EXPECT_EQ(world_check(report, sizeof report), 0) << report;
    EXPECT_LT(worst, 15.0);
}

}  // namespace test_thinking_speed
