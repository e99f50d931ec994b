// The music player over a stand-in output: loading, the two alternating buffers, looping.
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_midi_out.h"
#include "midi_bytes.h"
#include "opening/midi_stream.h"

namespace test_midi_stream {

// Each test starts with a reset fake output and its own temporary directory, removed afterwards.
class MidiStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_reset();
        dir = temp_dir();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A piece of `events` notes: 85 fit one block.
    std::string piece(const std::string& name, int events, int division = 96)
    {
        // Every event is a note 10 ticks after the last, keys wrapping at 128.
        MidiBytes m;
        for (int i = 0; i < events; ++i)
            m.ev(10, {0x90, i % 128, 64});
        m.end();
        return write_temp(dir, name, m.file(0, 1, division));
    }
    std::string dir;
};

TEST_F(MidiStreamTest, WithoutADeviceEverythingIsAHarmlessNoOp)
{
    // Set before construction, since the player checks for a device when it is built.
    g_fake.devices = 0;
    CMidiStream s;
    EXPECT_FALSE(s.device_present);
    std::string p = piece("a.mid", 3);
    EXPECT_EQ(s.Load(p.c_str(), -1), -1) << "the opening treats this as a failure";
    // With an explicit index and no device, Load answers that index unchanged.
    EXPECT_EQ(s.Load(p.c_str(), 5), 5);
    EXPECT_TRUE(s.Play(0, true));
    s.Stop();
    EXPECT_EQ(g_fake.opens, 0);
}

TEST_F(MidiStreamTest, LoadReusesAPathAndFillsFreeEntries)
{
    CMidiStream s;
    std::string a = piece("a.mid", 3), b = piece("b.mid", 3);
    EXPECT_EQ(s.Load(a.c_str()), 0);
    EXPECT_EQ(s.Load(b.c_str()), 1);
    // Removing the file proves the next Load finds the entry by path instead of reading it again.
    std::filesystem::remove(a);
    std::string upper = dir + "/A.MID";
    EXPECT_EQ(s.Load(upper.c_str()), 0) << "same path, any case: no second read";
    EXPECT_EQ(s.Load((dir + "/missing.mid").c_str()), -1);
    EXPECT_EQ(s.Load(b.c_str(), 0), 0) << "an explicit index replaces the piece there";
    // 99 lies beyond the 16-entry table, so the load is refused.
    EXPECT_EQ(s.Load(b.c_str(), 99), -1);
}

TEST_F(MidiStreamTest, TheTableGrowsByHalfWhenFull)
{
    CMidiStream s;
    // Sixteen entries at first; the seventeenth load grows the table by half, to 24.
    ASSERT_EQ(s.pieces.size(), 16u);
    for (int i = 0; i < 17; ++i) {
        std::string p = piece("p" + std::to_string(i) + ".mid", 1);
        EXPECT_EQ(s.Load(p.c_str()), i);
    }
    EXPECT_EQ(s.pieces.size(), 24u);
}

TEST_F(MidiStreamTest, PlayQueuesBothBuffersAndRefillsUntilTheLastBlock)
{
    CMidiStream s;
    // 200 events at 85 a block leave 85, 85 and 30.
    int i = s.Load(piece("a.mid", 200, 240).c_str());  // blocks of 85, 85, 30 events
    ASSERT_TRUE(s.Play(i, false));
    EXPECT_EQ(g_fake.division, 240);
    // Without a tempo event the default of 500000 µs a quarter is sent.
    EXPECT_EQ(g_fake.tempo, 500000u);
    EXPECT_EQ(g_fake.restarts, 1);
    ASSERT_EQ(g_fake.played.size(), 2u);
    EXPECT_EQ(g_fake.played[0].size(), 85u * 12);
    EXPECT_EQ(g_fake.played[1].size(), 85u * 12);
    EXPECT_TRUE(s.playing);
    // Finishing the first buffer makes the player refill it with the third block.
    EXPECT_TRUE(fake_finish_one());
    ASSERT_EQ(g_fake.played.size(), 3u);
    EXPECT_EQ(g_fake.played[2].size(), 30u * 12) << "the first buffer carries the last block";
    // playing goes false as soon as the last block is queued, not when it finishes.
    EXPECT_FALSE(s.playing);
    EXPECT_TRUE(fake_finish_one());
    EXPECT_TRUE(fake_finish_one());
    // Both remaining blocks have been finished, so nothing is left outstanding.
    EXPECT_FALSE(fake_finish_one());
    EXPECT_EQ(g_fake.played.size(), 3u) << "silent after the last block; the stream stays open";
    EXPECT_TRUE(g_fake.open);

    // Playing again closes the stream (closes becomes 1), reopens it and queues both buffers from
    // the start.
    ASSERT_TRUE(s.Play(i, false)) << "a second Play starts the piece again";
    EXPECT_EQ(g_fake.closes, 1);
    ASSERT_EQ(g_fake.played.size(), 5u);
    EXPECT_EQ(g_fake.played[3], g_fake.played[0]);
    s.Stop();
    EXPECT_FALSE(g_fake.open);
    EXPECT_FALSE(s.playing);
}

TEST_F(MidiStreamTest, LoopingFollowsTheLastBlockWithTheFirst)
{
    CMidiStream s;
    int i = s.Load(piece("a.mid", 100).c_str());  // blocks of 85 and 15 events
    ASSERT_TRUE(s.Play(i, true));
    // Every finished buffer is refilled with the next block, wrapping after the last, so five
    // finishes add five blocks to the first two.
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(fake_finish_one());
    ASSERT_EQ(g_fake.played.size(), 7u);
    for (size_t k = 0; k < g_fake.played.size(); ++k)
        EXPECT_EQ(g_fake.played[k].size(), (k % 2 == 0 ? 85u : 15u) * 12) << k;
    EXPECT_TRUE(s.playing);
    s.Stop();
    EXPECT_FALSE(s.looping);
    // After Stop nothing is left to finish and no further block is queued.
    EXPECT_FALSE(fake_finish_one());
    EXPECT_EQ(g_fake.played.size(), 7u);
}

TEST_F(MidiStreamTest, PlayRefusesEmptyEntriesAndFailedStreams)
{
    CMidiStream s;
    // Entry 3 is empty, -1 is negative and 100 lies outside the table.
    EXPECT_FALSE(s.Play(3, false));
    EXPECT_FALSE(s.Play(-1, false));
    EXPECT_FALSE(s.Play(100, false));
    int i = s.Load(piece("a.mid", 3).c_str());
    // The piece loaded, but the fake refuses to open a stream, so Play fails and playing stays
    // false.
    g_fake.fail_open = true;
    EXPECT_FALSE(s.Play(i, false));
    EXPECT_FALSE(s.playing);
}

}  // namespace test_midi_stream
