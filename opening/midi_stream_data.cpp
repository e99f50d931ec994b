/*
 * Converts a Standard MIDI File with a single format-0 track into a flat list of stream events cut
 * into blocks of bounded size, then hands those blocks out one at a time. midi_convert walks the
 * track and turns channel messages, tempo changes and system-exclusive data into 12-byte-headed
 * events that Writer packs, each block led by its 4-byte length. CMidiStreamData reads a file,
 * converts it once in its constructor, and NextBlock copies block after block into a player header
 * from read_pos until Rewind sets it back to the start.
 */
#include "opening/midi_stream_data.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>


namespace {

// The event list under construction: blocks, each led by 4 bytes reserved for its size.
struct Writer {
    uint8_t* buf = nullptr;
    size_t cap = 0;
    size_t len = 0;
    size_t block_start = 0;  // offset of the current block's size field
    // Bound on a block's event bytes, not counting its 4-byte length; midi_convert sets it from
    // its block_limit.
    int limit = 1024;

    ~Writer() { delete[] buf; }

    bool reserve(size_t more)
    {
        if (len + more <= cap)
            return true;
        size_t n = cap;
        // From cap 0 needing 5 bytes the capacity goes 0, 1, 2, 4, 7.
        while (len + more > n)
            n += n / 2 + 1;  // grow by half (the +1 keeps a tiny buffer growing)
        uint8_t* b = new (std::nothrow) uint8_t[n];
        if (!b)
            return false;
        if (len)
            std::memcpy(b, buf, len);
        delete[] buf;
        buf = b;
        cap = n;
        return true;
    }
    void put32(size_t at, uint32_t v) { std::memcpy(buf + at, &v, 4); }
    // The stored length leaves out the 4-byte field itself.
    void close_block() { put32(block_start, static_cast<uint32_t>(len - block_start - 4)); }
    bool open_block()
    {
        if (!reserve(4))
            return false;
        block_start = len;
        put32(len, 0);
        len += 4;
        return true;
    }
    // One stream event; `data` of `n` bytes follows a long event, padded to 4.
    bool event(uint32_t delta, uint32_t word, const uint8_t* prefix, size_t prefix_n,
               const uint8_t* data, size_t n)
    {
        // Prefix and data are padded together: a 1-byte prefix plus 6 data bytes gives 8.
        size_t padded = (prefix_n + n + 3) & ~size_t(3);
        size_t size = 12 + padded;
        // An event that cannot fit even an empty block would overflow the player's buffers.
        if (size >= static_cast<size_t>(limit))
            return false;
        // Blocks stay strictly under limit: with limit 1024 and 1012 bytes in the block, another
        // 12-byte event would reach 1024, so a new block is opened.
        if (len - block_start - 4 + size >= static_cast<size_t>(limit)) {
            close_block();
            if (!open_block())
                return false;
        }
        if (!reserve(size))
            return false;
        put32(len, delta);
        // The middle word stays zero; the player reads only the first and the third.
        put32(len + 4, 0);
        put32(len + 8, word);
        len += 12;
        if (prefix_n)
            std::memcpy(buf + len, prefix, prefix_n);
        if (n)
            std::memcpy(buf + len + prefix_n, data, n);
        std::memset(buf + len + prefix_n + n, 0, padded - prefix_n - n);
        len += padded;
        return true;
    }
};

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Variable-length quantity of at most 4 bytes; false when it runs past the end.
bool read_vlq(const uint8_t* p, size_t end, size_t* pos, uint32_t* value)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (*pos >= end)
            return false;
        // Each byte adds 7 bits, high first: 0x81 0x00 reads as 128.
        uint8_t b = p[(*pos)++];
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) {
            *value = v;
            return true;
        }
    }
    // A fourth byte still marked as continuing is refused.
    return false;
}

}  // namespace

bool midi_convert(const uint8_t* f, size_t size, int block_limit, uint8_t** out, uint32_t* out_size,
                  uint16_t* division)
{
    if (size < 14 || std::memcmp(f, "MThd", 4) != 0)
        return false;
    uint32_t n = be32(f + 4);
    // The header must be at least 6 bytes long, give format 0 and exactly one track.
    if (n < 6 || be16(f + 8) != 0 || be16(f + 10) != 1)
        return false;
    // n + 16 covers the header's 8-byte head, its n bytes and the next chunk's 8-byte head.
    if (size_t(n) + 16 > size)
        return false;
    size_t chunk = 8 + size_t(n);
    if (std::memcmp(f + chunk, "MTrk", 4) != 0)
        return false;
    uint32_t track_len = be32(f + chunk + 4);
    size_t pos = chunk + 8;
    // Compared as track_len > size - pos so that pos + track_len cannot wrap.
    if (track_len > size - pos)
        return false;
    size_t end = pos + track_len;

    Writer w;
    w.limit = block_limit;
    // Sized for 3.5 bytes per track byte, as a 3-byte channel message becomes a 12-byte event: a
    // 100-byte track reserves 354.
    if (!w.reserve(size_t(track_len) * 7 / 2 + 4) || !w.open_block())
        return false;

    // Deltas add up across dropped meta events so the next written event keeps its timing.
    uint32_t delta = 0;
    bool ended = false;
    while (pos < end) {
        uint32_t d;
        if (!read_vlq(f, end, &pos, &d) || pos >= end)
            return false;
        delta += d;
        uint8_t status = f[pos++];
        if (status < 0x80)
            return false;  // running status: every event must carry its status byte
        if (status < 0xF0) {
            // Program change (0xC0-0xCF) and channel pressure (0xD0-0xDF) carry one data byte,
            // every other channel message two.
            size_t count = (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
            if (end - pos < count)
                return false;
            // Bytes 90 3C 64 become the word 0x00643C90, the layout dispatch reads.
            uint32_t word = status | uint32_t(f[pos]) << 8;
            if (count == 2)
                word |= uint32_t(f[pos + 1]) << 16;
            pos += count;
            if (!w.event(delta, MEVT_SHORT | word, nullptr, 0, nullptr, 0))
                return false;
            delta = 0;
        } else if (status == 0xFF) {
            if (pos >= end)
                return false;
            uint8_t type = f[pos++];
            uint32_t len;
            if (!read_vlq(f, end, &pos, &len) || len > end - pos)
                return false;
            if (type == 0x2F) {
                ended = true;
                break;
            }
            if (type == 0x51) {
                if (len < 3)
                    return false;
                // Three big-endian bytes of microseconds per quarter: 07 A1 20 is 500000.
                uint32_t tempo = uint32_t(f[pos]) << 16 | uint32_t(f[pos + 1]) << 8 | f[pos + 2];
                if (!w.event(delta, MEVT_TEMPO | tempo, nullptr, 0, nullptr, 0))
                    return false;
                delta = 0;
            }
            // Any other meta event is dropped; its delta carries over to the next event.
            pos += len;
        } else {
            uint32_t len;
            if (!read_vlq(f, end, &pos, &len) || len > end - pos)
                return false;
            static const uint8_t sysex = 0xF0;
            // A 0xF0 event gets its status byte back in front, since the file's length does not
            // count it; other such statuses pass their bytes unchanged.
            size_t prefix = status == 0xF0 ? 1 : 0;
            if (!w.event(delta, MEVT_LONG | uint32_t(len + prefix), &sysex, prefix, f + pos, len))
                return false;
            delta = 0;
            pos += len;
        }
    }
    // A track that runs out without its end-of-track event is taken as ended: players are
    // lenient about that, and every event before it was complete.
    (void)ended;
    w.close_block();
    // The result is copied into a buffer of exactly w.len bytes, which CMidiStreamData's
    // destructor frees.
    uint8_t* exact = new (std::nothrow) uint8_t[w.len];
    if (!exact)
        return false;
    std::memcpy(exact, w.buf, w.len);
    *out = exact;
    *out_size = static_cast<uint32_t>(w.len);
    *division = be16(f + 12);
    return true;
}

CMidiStreamData::CMidiStreamData(const char* path, int limit) : block_limit(limit)
{
    if (!path || !*path)
        throw "Error : CMidiStreamData::CMidiStreamData ファイル名が指定されていません\n";
    static const char* const load_failed = "Error : CMidiStreamData::CMidiStreamData データのロードに失敗\n";
    std::FILE* fp = std::fopen(path, "rb");
    if (!fp)
        throw load_failed;
    std::vector<uint8_t> file;
    uint8_t chunk[4096];
    size_t got;
    // Reading stops once past 64 MiB, and the load is then refused below.
    while ((got = std::fread(chunk, 1, sizeof chunk, fp)) > 0) {
        file.insert(file.end(), chunk, chunk + got);
        if (file.size() > (64u << 20))
            break;  // no music piece is this large
    }
    bool read_error = std::ferror(fp) != 0 || file.size() > (64u << 20);
    std::fclose(fp);
    if (read_error || !midi_convert(file.data(), file.size(), block_limit, &events, &events_size, &division))
        throw load_failed;
    // The path is kept for Load's lookup of pieces already loaded.
    std::snprintf(file_name, sizeof file_name, "%s", path);
}

CMidiStreamData::~CMidiStreamData() { delete[] events; }

void CMidiStreamData::Rewind() { read_pos = 0; }

bool CMidiStreamData::NextBlock(MidiHeader* header)
{
    // With fewer than 4 bytes left nothing remains, and the header is left holding no events.
    if (read_pos + 4 > events_size) {
        header->bytes_recorded = 0;
        return false;
    }
    uint32_t size;
    std::memcpy(&size, events + read_pos, 4);
    // A stored length that runs past the data is cut to what remains.
    if (size > events_size - read_pos - 4)
        size = events_size - read_pos - 4;
    // The copy is also bounded by the header's buffer, while read_pos still moves past the whole
    // block.
    uint32_t copy = size < header->buffer_length ? size : header->buffer_length;
    header->bytes_recorded = copy;
    std::memcpy(header->data, events + read_pos + 4, copy);
    read_pos += 4 + size;
    // False after the last block, so the caller can rewind or stop once it has queued it.
    return read_pos < events_size;
}
