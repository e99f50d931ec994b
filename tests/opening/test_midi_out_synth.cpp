// The stream layer on FluidSynth (SDL's dummy audio driver keeps real time without a sound card):
// blocks finish in order, from the layer's own thread, at the pace the tempo sets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "midi_bytes.h"
#include "opening/midi_out.h"
#include "opening/midi_stream.h"

namespace test_midi_out_synth {

using Clock = std::chrono::steady_clock;

// State shared between the test and the layer's callback thread, always read or written under m;
// order and when grow together, so when[i] is the moment order[i] was reported, and thread keeps
// the id of whichever thread reported last.
struct Done {
    std::mutex m;
    std::condition_variable cv;
    std::vector<MidiHeader*> order;
    std::vector<Clock::time_point> when;
    std::thread::id thread;
};

// Completion callback handed to midi_out_open with &Done as user; it records the block under the
// lock, then wakes every waiter so a pending wait_for rechecks its predicate.
void on_done(void* user, MidiHeader* h)
{
    Done* d = static_cast<Done*>(user);
    std::lock_guard<std::mutex> g(d->m);
    d->order.push_back(h);
    d->when.push_back(Clock::now());
    d->thread = std::this_thread::get_id();
    d->cv.notify_all();
}

// Stream events: (delta, word) pairs.
std::vector<uint8_t> events(std::initializer_list<std::pair<uint32_t, uint32_t>> list)
{
    std::vector<uint8_t> out;
    for (auto& e : list) {
        // Each event is three 32-bit values in host byte order: the delta, a zero middle word,
        // then the event word, 12 bytes in all.
        uint32_t v[3] = {e.first, 0, e.second};
        out.insert(out.end(), reinterpret_cast<uint8_t*>(v), reinterpret_cast<uint8_t*>(v) + 12);
    }
    return out;
}

class SynthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A zero count means no soundfont or no audio device was found, so every test in this
        // fixture is skipped rather than failed.
        if (midi_out_device_count() == 0)
            GTEST_SKIP() << "no soundfont or audio: no MIDI output here";
    }
};

TEST_F(SynthTest, BlocksFinishInOrderOnTheLayersThread)
{
    Done d;
    MidiOut* s = nullptr;
    ASSERT_TRUE(midi_out_open(&s, -1, on_done, &d));
    MidiOut* second = nullptr;
    // The layer allows only one open stream, so this second open must fail while s is still open.
    EXPECT_FALSE(midi_out_open(&second, -1, on_done, &d)) << "one stream at a time";
    // Block a spans 0 + 48 ticks and block b spans 48 + 48, so the last event lands 144 ticks
    // after the start.
    std::vector<uint8_t> a = events({{0, 0x00643C90}, {48, 0x00003C80}}), b = events({{48, 0x00644090}, {48, 0x00004080}});
    MidiHeader ha, hb;
    ha.data = a.data();
    ha.buffer_length = ha.bytes_recorded = static_cast<uint32_t>(a.size());
    hb.data = b.data();
    hb.buffer_length = hb.bytes_recorded = static_cast<uint32_t>(b.size());
    // Both headers are prepared before either is queued.
    ASSERT_TRUE(midi_out_prepare(s, &ha) && midi_out_prepare(s, &hb));
    // 96 ticks to a quarter at 100000 µs a quarter makes one tick about 1.04 ms.
    ASSERT_TRUE(midi_out_set_division(s, 96) && midi_out_set_tempo(s, 100000));
    ASSERT_TRUE(midi_out_queue(s, &ha) && midi_out_queue(s, &hb));
    // t0 is taken before restart, so the measured time includes the start of playback.
    auto t0 = Clock::now();
    ASSERT_TRUE(midi_out_restart(s));
    {
        std::unique_lock<std::mutex> g(d.m);
        // wait_for releases the lock while it sleeps and returns false if both blocks have not
        // been reported within 5 s.
        ASSERT_TRUE(d.cv.wait_for(g, std::chrono::seconds(5), [&] { return d.order.size() == 2; }));
        EXPECT_EQ(d.order[0], &ha);
        EXPECT_EQ(d.order[1], &hb);
        // The report must come from a thread other than the test's own.
        EXPECT_NE(d.thread, std::this_thread::get_id());
        // 144 ticks at 100 ms a quarter of 96 ticks: 150 ms.
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d.when[1] - t0).count();
        // The bounds are loose around the expected 150 ms: timing jitter below and slow machines
        // above.
        EXPECT_GE(ms, 100);
        EXPECT_LT(ms, 2000);
    }
    EXPECT_TRUE(midi_out_close(s));
}

TEST_F(SynthTest, TempoEventsSetThePace)
{
    Done d;
    MidiOut* s = nullptr;
    ASSERT_TRUE(midi_out_open(&s, -1, on_done, &d));
    // A tempo of 1 s a quarter, then half a quarter: half a second.
    std::vector<uint8_t> a = events({{0, 0x010F4240}, {48, 0x00643C90}, {0, 0x00003C80}});
    MidiHeader h;
    h.data = a.data();
    h.buffer_length = h.bytes_recorded = static_cast<uint32_t>(a.size());
    // No midi_out_set_tempo here, so the pace comes only from the tempo event at the head of the
    // block.
    ASSERT_TRUE(midi_out_prepare(s, &h) && midi_out_set_division(s, 96) && midi_out_queue(s, &h));
    auto t0 = Clock::now();
    ASSERT_TRUE(midi_out_restart(s));
    {
        std::unique_lock<std::mutex> g(d.m);
        ASSERT_TRUE(d.cv.wait_for(g, std::chrono::seconds(5), [&] { return d.order.size() == 1; }));
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d.when[0] - t0).count();
        // 500 ms expected; the lower bound allows 100 ms of jitter.
        EXPECT_GE(ms, 400);
        EXPECT_LT(ms, 2500);
    }
    EXPECT_TRUE(midi_out_close(s));
}

TEST_F(SynthTest, StopDropsQueuedBlocksWithoutReportingThem)
{
    Done d;
    MidiOut* s = nullptr;
    ASSERT_TRUE(midi_out_open(&s, -1, on_done, &d));
    std::vector<uint8_t> a = events({{960, 0x00643C90}});  // ten quarters away
    MidiHeader h;
    h.data = a.data();
    h.buffer_length = h.bytes_recorded = static_cast<uint32_t>(a.size());
    ASSERT_TRUE(midi_out_prepare(s, &h) && midi_out_set_division(s, 96) && midi_out_queue(s, &h));
    ASSERT_TRUE(midi_out_restart(s));
    // Stop comes straight after restart, long before the first event is due.
    ASSERT_TRUE(midi_out_stop(s));
    // Gives the callback thread time to report a dropped block, if it were going to.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(midi_out_close(s));
    EXPECT_TRUE(d.order.empty());
}

TEST_F(SynthTest, ThePlayerPlaysAPieceToItsEnd)
{
    std::string dir = temp_dir();
    MidiBytes m;
    m.tempo(0, 20000);  // 20 ms a quarter
    for (int i = 0; i < 200; ++i)
        m.ev(4, {0x90, 48 + i % 24, 60}).ev(4, {0x80, 48 + i % 24, 0});
    m.end();
    // The third argument is the division, as in the piece helper of the stream tests.
    std::string path = write_temp(dir, "piece.mid", m.file(0, 1, 96));
    {
        CMidiStream player;
        ASSERT_TRUE(player.device_present);
        int i = player.Load(path.c_str());
        ASSERT_EQ(i, 0);
        ASSERT_TRUE(player.Play(i, false));
        // 1600 ticks at 20 ms a quarter: about a third of a second, in five blocks.
        auto until = Clock::now() + std::chrono::seconds(6);
        // Polls until the player reports the end or 6 s have passed.
        while (player.playing && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(player.playing);
        ASSERT_TRUE(player.Play(i, true));
        // 600 ms is well past one pass of about 333 ms, so the player is still playing only if it
        // looped.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_TRUE(player.playing) << "looping goes round";
        player.Stop();
        EXPECT_FALSE(player.playing);
    }
    // The directory is removed only after the player's scope has ended.
    std::filesystem::remove_all(dir);
}

}  // namespace test_midi_out_synth
