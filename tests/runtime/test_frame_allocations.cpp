// Nothing allocates during play: the whole game runs in this process, headless, and every
// operator new and malloc (the game's, the C++ library's, SDL's) is counted over frames of
// play after a warm-up.
#include "app/main_loop.h"
#include "battle/kassen.h"
#include "commands/phase_screens.h"
#include "platform/backend/bk_audio.h"
#include "runtime/harness.h"
#include "thinking/register.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define KIVRA_COUNTING 0   // the sanitizer owns the allocator; the normal build counts
#else
#define KIVRA_COUNTING 1
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
inline void note() {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if KIVRA_COUNTING
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* malloc(size_t n) {
    note();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t m) {
    note();
    return __libc_calloc(n, m);
}
void* realloc(void* p, size_t n) {
    note();
    return __libc_realloc(p, n);
}
}
void* operator new(size_t n) {
    note();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
#endif

namespace {

constexpr int kWarmUp = 200;
constexpr int kCounted = 1500;

void watch(int frames_done) {
    // The soundfont loads on its own thread at start-up; its allocations are start-up's, and a
    // headless warm-up can be over before it is in.
    if (frames_done == kWarmUp) {
        bk::synth_open();
        g_counting = true;
    }
    if (frames_done == kWarmUp + kCounted) g_counting = false;
}

int run(std::initializer_list<const char*> extra) {
    std::string frames = std::to_string(kWarmUp + kCounted);
    const char* args[32] = {"kivra_vlt", "--dir", KIVRA_DATA_DIR, "--headless", "--no-opening", "--seed", "7",
                            "--frames", frames.c_str()};
    int n = 9;
    for (const char* a : extra) args[n++] = a;
    g_allocations = 0;
    harness_frame_hook = watch;
    int status = game_run(n, const_cast<char**>(args));
    harness_frame_hook = nullptr;
    g_counting = false;
    return status;
}

TEST(FrameAllocations, NoneDuringPlay) {
#if !KIVRA_COUNTING
    GTEST_SKIP() << "counted in the build without sanitizers";
#endif
    // The counter sees what it must see.
    g_counting = true;
    delete new int(1);
    std::free(std::malloc(8));
    g_counting = false;
    ASSERT_EQ(g_allocations.load(), 2);
    commands_register();
    thinking_register();
    battle_register();
    struct Case {
        const char* what;
        std::initializer_list<const char*> args;
    };
    // The title left alone, then seasons of a whole game played by the computer: the map,
    // messages, the houses' thinking and their battles.
    const Case cases[] = {
        {"title", {}},
        {"auto-play", {"--new-game", "0", "--autoplay-until", "1600", "--log"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 0) << c.what;
        EXPECT_EQ(g_allocations.load(), 0) << c.what << ": allocations in " << kCounted << " frames";
    }
}

}  // namespace
