// The conversion of single-track MIDI files into blocks of stream events.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "midi_bytes.h"
#include "opening/midi_stream_data.h"

namespace test_midi_data {

// delta, id and word are the three 32-bit fields of every stream event, and data holds the bytes
// of a long event.
struct Event { uint32_t delta, id, word; std::vector<uint8_t> data; };
using Block = std::vector<Event>;

// Reads the converted buffer back as blocks of events.
std::vector<Block> blocks_of(const uint8_t* buf, uint32_t size)
{
    // Each block is a 32-bit byte count followed by that many bytes of 12-byte events. A word with
    // its top bit set marks a long event whose low 24 bits give the data length, zero-padded to a
    // multiple of four; for example, a 6-byte message takes 12+8 bytes.
    std::vector<Block> out;
    uint32_t pos = 0;
    // A trailing fragment under four bytes is not read, and the final check that pos reached size
    // then fails.
    while (pos + 4 <= size) {
        uint32_t n;
        std::memcpy(&n, buf + pos, 4);
        pos += 4;
        Block b;
        uint32_t end = pos + n;
        EXPECT_LE(end, size);
        while (pos < end) {
            Event e;
            std::memcpy(&e.delta, buf + pos, 4);
            std::memcpy(&e.id, buf + pos + 4, 4);
            std::memcpy(&e.word, buf + pos + 8, 4);
            pos += 12;
            if (e.word & 0x80000000u) {
                uint32_t len = e.word & 0xFFFFFF;
                e.data.assign(buf + pos, buf + pos + len);
                uint32_t padded = (len + 3) & ~3u;
                for (uint32_t i = len; i < padded; ++i)
                    EXPECT_EQ(buf[pos + i], 0) << "padding must be zero";
                pos += padded;
            }
            b.push_back(e);
        }
        out.push_back(b);
    }
    EXPECT_EQ(pos, size);
    return out;
}

// Converts with a 1024-byte block limit and decodes the result. A refused file fails the
// EXPECT_TRUE, and when no buffer comes back the result is empty.
std::vector<Block> convert(const std::vector<uint8_t>& file, uint16_t* division = nullptr)
{
    uint8_t* out = nullptr;
    uint32_t size = 0;
    uint16_t div = 0;
    EXPECT_TRUE(midi_convert(file.data(), file.size(), 1024, &out, &size, &div));
    if (!out)
        return {};
    std::vector<Block> b = blocks_of(out, size);
    delete[] out;
    if (division)
        *division = div;
    return b;
}

// Any buffer midi_convert hands back is freed, whether it accepted the file or not.
bool refused(const std::vector<uint8_t>& file)
{
    uint8_t* out = nullptr;
    uint32_t size = 0;
    uint16_t div = 0;
    bool ok = midi_convert(file.data(), file.size(), 1024, &out, &size, &div);
    delete[] out;
    return !ok;
}

TEST(MidiConvert, ShortAndTempoEventsWithTheirDeltas)
{
    MidiBytes m;
    m.tempo(0, 0x07A120).ev(96, {0x90, 0x3C, 0x64}).ev(96, {0x80, 0x3C, 0x00}).ev(5, {0xC1, 0x30}).ev(0, {0xE0, 0x00, 0x40}).end(7);
    uint16_t division = 0;
    std::vector<Block> b = convert(m.file(0, 1, 480), &division);
    EXPECT_EQ(division, 480);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].size(), 5u);
    EXPECT_EQ(b[0][0].delta, 0u);
    // A tempo event puts 0x01 in the top byte above the 24-bit tempo, so 0x07A120 becomes
    // 0x0107A120.
    EXPECT_EQ(b[0][0].word, 0x0107A120u);
    EXPECT_EQ(b[0][1].delta, 96u);
    // Short messages pack the status and data bytes from the low byte up: 90 3C 64 becomes
    // 0x00643C90.
    EXPECT_EQ(b[0][1].word, 0x00643C90u);
    EXPECT_EQ(b[0][2].word, 0x00003C80u);
    EXPECT_EQ(b[0][3].delta, 5u);
    EXPECT_EQ(b[0][3].word, 0x000030C1u) << "program change: two bytes";
    EXPECT_EQ(b[0][4].word, 0x004000E0u);
    for (const Event& e : b[0])
        EXPECT_EQ(e.id, 0u);
}

TEST(MidiConvert, SkippedMetaEventsCarryTheirDeltaOver)
{
    MidiBytes m;
    m.text_meta(10, "title").ev(5, {0x90, 0x40, 0x50}).text_meta(200, "x").text_meta(1, "y").ev(0, {0x80, 0x40, 0x00}).end();
    std::vector<Block> b = convert(m.file());
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].size(), 2u);
    // Dropped meta events add their deltas to the next kept event: 10+5 gives 15, and 200+1+0
    // gives 201. The end-of-track event is not kept either.
    EXPECT_EQ(b[0][0].delta, 15u);
    EXPECT_EQ(b[0][1].delta, 201u);
}

TEST(MidiConvert, OnlyMetaEventsGiveOneEmptyBlock)
{
    MidiBytes m;
    m.text_meta(0, "name").text_meta(30, "copyright").end(40);
    uint8_t* out = nullptr;
    uint32_t size = 0;
    uint16_t div = 0;
    std::vector<uint8_t> f = m.file();
    ASSERT_TRUE(midi_convert(f.data(), f.size(), 1024, &out, &size, &div));
    // Only the zero byte count of one empty block is written.
    EXPECT_EQ(size, 4u);
    uint32_t first;
    std::memcpy(&first, out, 4);
    EXPECT_EQ(first, 0u);
    delete[] out;
}

TEST(MidiConvert, LongSystemExclusiveMessagesGoIntoBlocksOfTheirOwn)
{
    MidiBytes m;
    for (int i = 0; i < 40; ++i)
        m.ev(1, {0x90, 60 + (i % 12), 100});
    m.sysex(3, 600).sysex(0, 600).ev(2, {0x80, 60, 0}).end();
    std::vector<Block> b = convert(m.file());
    // Forty 12-byte notes fill 480 bytes, and a 600-byte message needs 612 more, which is over
    // 1024, so it opens block 1. The second message (another 612) opens block 2, where the 12-byte
    // note-off still fits in 624.
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].size(), 40u);
    ASSERT_EQ(b[1].size(), 1u);
    EXPECT_EQ(b[1][0].word, 0x80000000u | 600u);
    EXPECT_EQ(b[1][0].delta, 3u);
    ASSERT_EQ(b[1][0].data.size(), 600u);
    EXPECT_EQ(b[1][0].data[0], 0xF0) << "the status is put in front of the data";
    EXPECT_EQ(b[1][0].data[599], 0xF7);
    ASSERT_EQ(b[2].size(), 2u) << "the second message starts a block, the note after it joins it";
    EXPECT_EQ(b[2][0].word, 0x80000000u | 600u);
    EXPECT_EQ(b[2][1].delta, 2u);
}

TEST(MidiConvert, LongEventsArePaddedToFourBytes)
{
    MidiBytes m;
    m.sysex(0, 6).ev(0, {0xF7, 0x02, 0x11, 0x22}).ev(1, {0x90, 1, 2}).end();
    std::vector<Block> b = convert(m.file());
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].size(), 3u);
    // The message from sysex(0, 6) is 0xF0 plus five more bytes, six in all; the 0xF7 escape keeps
    // its two bytes. Both are padded to 8.
    EXPECT_EQ(b[0][0].word, 0x80000006u);
    EXPECT_EQ(b[0][1].word, 0x80000002u) << "an escaped message keeps its bytes as they are";
    EXPECT_EQ(b[0][1].data, (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(b[0][2].word, 0x00020190u);
}

TEST(MidiConvert, ManySmallEventsGrowTheBufferAndFillBlocksBelowTheLimit)
{
    // Program changes take 3 bytes in the file and 12 in the stream: more than the first guess.
    MidiBytes m;
    for (int i = 0; i < 200; ++i)
        m.ev(i % 3, {0xC0, i % 128});
    m.end();
    std::vector<Block> b = convert(m.file());
    // 200 events split 85 + 85 + 30.
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].size(), 85u) << "85 events are 1020 bytes; the 86th would reach 1024";
    EXPECT_EQ(b[1].size(), 85u);
    EXPECT_EQ(b[2].size(), 30u);
    // The last word is status 0xC0 with program 199 % 128 = 71 in its second byte.
    EXPECT_EQ(b[2][29].word, uint32_t(0xC0 | (199 % 128) << 8));
}

TEST(MidiConvert, RefusesWhatItCannotPlay)
{
    MidiBytes ok;
    ok.ev(0, {0x90, 60, 100}).end();
    EXPECT_FALSE(refused(ok.file()));
    // Only format 0 with one track is accepted; file(1, 1) changes the format, and file(0, 2)
    // changes the track count.
    EXPECT_TRUE(refused(ok.file(1, 1))) << "format 1";
    EXPECT_TRUE(refused(ok.file(0, 2))) << "two tracks";
    std::vector<uint8_t> f = ok.file();
    f[0] = 'X';
    EXPECT_TRUE(refused(f)) << "no MThd";
    f = ok.file();
    // Offset 16 lies inside the MTrk tag, just after the 14-byte MThd chunk.
    f[16] = 'X';
    EXPECT_TRUE(refused(f)) << "no MTrk";
    f = ok.file();
    // Dropping two bytes cuts into the end-of-track event, so the track is shorter than its stated
    // length.
    f.resize(f.size() - 2);
    EXPECT_TRUE(refused(f)) << "track shorter than its length";
    MidiBytes running;
    // The second event has no status byte and starts with the data byte 60.
    running.ev(0, {0x90, 60, 100}).ev(10, {60, 0}).end();
    EXPECT_TRUE(refused(running.file())) << "running status";
    MidiBytes huge;
    // 1100 bytes plus the 12-byte event header cannot fit in a 1024-byte block.
    huge.sysex(0, 1100).end();
    EXPECT_TRUE(refused(huge.file())) << "a message larger than a block";
    EXPECT_TRUE(refused({}));
}

TEST(MidiStreamData, ErrorsAreThrownAsTexts)
{
    // A null name, a path that cannot be read and a format 1 file each make the constructor throw
    // a const char* text.
    try {
        CMidiStreamData d(nullptr, 1024);
        FAIL();
    } catch (const char* text) {
        EXPECT_STREQ(text, "Error : CMidiStreamData::CMidiStreamData ファイル名が指定されていません\n");
    }
    try {
        CMidiStreamData d("/nonexistent/none.mid", 1024);
        FAIL();
    } catch (const char* text) {
        EXPECT_STREQ(text, "Error : CMidiStreamData::CMidiStreamData データのロードに失敗\n");
    }
    std::string dir = temp_dir();
    MidiBytes m;
    m.ev(0, {0x90, 60, 100}).end();
    std::string bad = write_temp(dir, "bad.mid", m.file(1, 1));
    EXPECT_THROW(CMidiStreamData(bad.c_str(), 1024), const char*);
    std::filesystem::remove_all(dir);
}

TEST(MidiStreamData, NextBlockWalksTheBlocksAndRewindStartsAgain)
{
    std::string dir = temp_dir();
    MidiBytes m;
    for (int i = 0; i < 100; ++i)
        m.ev(1, {0x90, 60, 100});
    m.end();
    std::string path = write_temp(dir, "p.mid", m.file(0, 1, 120));
    CMidiStreamData d(path.c_str(), 1024);
    EXPECT_EQ(d.division, 120);
    EXPECT_STREQ(d.file_name, path.c_str());
    uint8_t buf[1024];
    MidiHeader h;
    h.data = buf;
    h.buffer_length = sizeof buf;
    EXPECT_TRUE(d.NextBlock(&h));
    // 100 notes of 12 bytes: the first block holds 85 (1020 bytes) and the second the other 15.
    // NextBlock returns false for the last block but still fills it.
    EXPECT_EQ(h.bytes_recorded, 85u * 12);
    EXPECT_FALSE(d.NextBlock(&h));
    EXPECT_EQ(h.bytes_recorded, 15u * 12);
    d.Rewind();
    // Rewind sets read_pos back to 0, so the first block comes again.
    EXPECT_EQ(d.read_pos, 0u);
    EXPECT_TRUE(d.NextBlock(&h));
    EXPECT_EQ(h.bytes_recorded, 85u * 12);
    std::filesystem::remove_all(dir);
}

}  // namespace test_midi_data
