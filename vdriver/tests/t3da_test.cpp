/*
 * Builds big-endian frame containers byte by byte and checks that the t3da readers find the right
 * frames, chunks and index entries in them, and refuse blocks that are cut short or lie about
 * their sizes. The small builders nest: idtb and chunk make the chunk area, container wraps it
 * with header, offset table and frame bytes, and the fixture's handle copies the result into a
 * memory handle for the calls that take one. Frame i is filled with the letter 'a' + i, so the
 * text returned by frame tells which frame was picked and how long it was.
 */
#include "vdriver/t3da.h"

#include "framework/memory/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// High byte first, so 0x1234 is stored as 12 34; put32 follows the same order by writing its high
// half first.
void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, uint16_t(v >> 16));
    put16(b, uint16_t(v));
}

// The length field counts the data alone, not the 8 bytes of tag and length in front of it. The
// tag must hold at least four characters.
Bytes chunk(const char* tag, const Bytes& data) {
    Bytes out(tag, tag + 4);
    put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A container of frames (frame i is `sizes[i]` bytes of value 'a' + i)
// with the given flags and chunk area.
Bytes container(const std::vector<size_t>& sizes, uint16_t flags, const Bytes& chunks = {},
                uint16_t format = 0x0020) {
    Bytes b;
    put32(b, 0x12345678);
    put32(b, 64);
    put32(b, 48);
    put32(b, uint32_t(sizes.size()));
    put16(b, 1);
    put16(b, flags);
    put16(b, 64); // shared header: width, height, row bytes, format
    put16(b, 48);
    put16(b, 256);
    put16(b, format);
    // Offsets count from the start of the offset table, which is byte 28 of the block. Sizes {3,
    // 2, 4} without chunks give 12, 15 and 17, so the frames lie at bytes 40, 43 and 45 and the
    // block is 49 bytes long.
    uint32_t offset = uint32_t(4 * sizes.size() + chunks.size());
    for (size_t s : sizes) {
        put32(b, offset);
        offset += uint32_t(s);
    }
    b.insert(b.end(), chunks.begin(), chunks.end());
    for (size_t i = 0; i < sizes.size(); ++i)
        b.insert(b.end(), sizes[i], uint8_t('a' + i));
    return b;
}

// The chunk data is a 16-bit entry count followed by the entries, which puts the first entry 10
// bytes into the finished chunk.
Bytes idtb(std::initializer_list<uint16_t> entries) {
    Bytes d;
    put16(d, uint16_t(entries.size()));
    for (uint16_t e : entries)
        put16(d, e);
    return chunk("IDTB", d);
}

class T3DATest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(memInit(), 0); }
    void TearDown() override {
        for (memObject* h : handles)
            memFreeHandle(h);
    }
    // The fixture keeps the handle and frees it in TearDown, so a test must not free it. Frames
    // from ExtractFrame are separate handles that their caller frees.
    memObject* handle(const Bytes& bytes) {
        memObject* h = memAllocHandle(uint32_t(bytes.size()));
        if (!bytes.empty()) std::memcpy(memDerefHandle(h), bytes.data(), bytes.size());
        handles.push_back(h);
        return h;
    }
    // The extracted frame's bytes; "null" when there is none.
    std::string frame(memObject* container, uint16_t position) {
        memObject* f = t3da::ExtractFrame(container, position);
        if (!f) return "null";
        const char* p = static_cast<const char*>(memDerefHandle(f));
        std::string out(p ? p : "", memGetHandleSize(f));
        memFreeHandle(f);
        return out;
    }
    std::vector<memObject*> handles;
};

TEST_F(T3DATest, HeaderChecks) {
    Bytes good = container({4}, 0);
    t3da::Header h;
    ASSERT_EQ(t3da::ReadHeader(good.data(), good.size(), &h), 1);
    EXPECT_EQ(h.field0, 0x12345678u);
    EXPECT_EQ(h.width, 64u);
    EXPECT_EQ(h.height, 48u);
    EXPECT_EQ(h.frameCount, 1u);
    EXPECT_EQ(h.field16, 1);
    // Width, height, frame count and the 16-bit field at 16 must each be nonzero. That last field
    // is two bytes wide, hence the shorter memset, which leaves the flags at 18 alone.
    for (size_t zeroAt : {4, 8, 12, 16}) {
        Bytes bad = good;
        std::memset(bad.data() + zeroAt, 0, zeroAt == 16 ? 2 : 4);
        EXPECT_EQ(t3da::ReadHeader(bad.data(), bad.size(), &h), 0) << zeroAt;
    }
    // One byte short of the 20-byte header.
    EXPECT_EQ(t3da::ReadHeader(good.data(), 19, &h), 0);
    uint32_t tag = 0, length = 0;
    EXPECT_EQ(t3da::ReadChunkHeader(good.data(), 7, &tag, &length), 0);
    EXPECT_EQ(t3da::ReadChunkHeader(nullptr, 8, &tag, &length), 0);
    // Any 8 bytes will do as a chunk header: here width and height are read as tag and length. The
    // length of 48 is not held against the 8 bytes given, so that check is left to the caller.
    EXPECT_EQ(t3da::ReadChunkHeader(good.data() + 4, 8, &tag, &length), 1);
    EXPECT_EQ(tag, 64u);
    EXPECT_EQ(length, 48u);
}

TEST_F(T3DATest, FramesByDisplayPosition) {
    memObject* plain = handle(container({3, 2, 4}, 0));
    memObject* complete = handle(container({3, 2, 4}, t3da::kFlagCompleteFrames));
    memObject* indexed = handle(
        container({3, 2, 4}, t3da::kFlagIndexTable | t3da::kFlagCompleteFrames, idtb({2, 0, 1})));
    // Position 1 leads to index 7, but the container has three frames.
    memObject* badIndex = handle(container({3, 2, 4}, t3da::kFlagIndexTable, idtb({2, 7})));
    memObject* noTable = handle(container({3}, t3da::kFlagIndexTable));
    // Width 64, height 48, row bytes 256 and format 0x0020. The explicit length of 8 is needed
    // because the text holds zero bytes.
    const std::string header("\0\x40\0\x30\x01\0\0\x20", 8);
    struct Case {
        const char* what;
        memObject* container;
        uint16_t position;
        std::string bytes;
    };
    const Case cases[] = {
        {"complete frame 0", complete, 0, "aaa"},
        {"complete frame 2 runs to the end", complete, 2, "cccc"},
        {"position 3 of three", complete, 3, "null"},
        {"pixel data gets the shared header", plain, 1, header + "bb"},
        {"index table position 0", indexed, 0, "cccc"},
        {"index table position 2", indexed, 2, "bb"},
        {"past the table", indexed, 3, "null"},
        {"an index past the frames", badIndex, 1, "null"},
        {"flag without a table", noTable, 0, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame(c.container, c.position), c.bytes) << c.what;
    EXPECT_EQ(t3da::ExtractFrame(nullptr, 0), nullptr);
}

TEST_F(T3DATest, AHundredDataBytesMakeA108ByteFrame) {
    memObject* c = handle(container({100}, 0));
    memObject* f = t3da::ExtractFrame(c, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(memGetHandleSize(f), 108u);
    const uint8_t* p = static_cast<const uint8_t*>(memDerefHandle(f));
    const uint8_t* block = static_cast<const uint8_t*>(memDerefHandle(c));
    // The 8 extra bytes are the shared header, copied from byte 20 of the container to the front
    // of the frame.
    EXPECT_EQ(std::memcmp(p, block + 20, 8), 0);
    memFreeHandle(f);
}

TEST_F(T3DATest, OffsetsAndCountsAreCheckedAgainstTheBlock) {
    Bytes good = container({3, 2, 4}, t3da::kFlagCompleteFrames);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes farOffset = good;
    // Turns offset 15 into 0x7F00000F. Frame 0 is refused as well, although its own offset of 12
    // is fine.
    farOffset[28 + 4 + 0] = 0x7F; // frame 1 starts far past the end
    Bytes hugeCount = good;
    // The count becomes 0x40000003. Four times that wraps in 32 bits to 12, the true size of the
    // table, so a bounds check done in 32 bits would let it pass.
    hugeCount[12] = 0x40; // a frame count whose table cannot fit
    // The fixed part ends at byte 28 and the three-entry table at byte 40, so 27 cuts the format
    // word and 35 cuts the second offset.
    const Case cases[] = {
        {"27 bytes", Bytes(good.begin(), good.begin() + 27)},
        {"table cut", Bytes(good.begin(), good.begin() + 35)},
        {"offset past the end", farOffset},
        {"huge frame count", hugeCount},
    };
    for (const Case& c : cases) {
        memObject* h = handle(c.bytes);
        EXPECT_EQ(frame(h, 0) == "null" && frame(h, 1) == "null", true) << c.what;
    }
    // The format word sits at bytes 26 and 27, so this block holds just half of it and the answer
    // must be false.
    memObject* shortOne = handle(Bytes(good.begin(), good.begin() + 27));
    EXPECT_FALSE(t3da::FormatTopBit(shortOne));
    EXPECT_FALSE(t3da::FormatTopBit(handle(good)));
    EXPECT_TRUE(t3da::FormatTopBit(handle(container({1}, 0, {}, 0x8020))));
}

TEST_F(T3DATest, ChunksGuidAndInnerRect) {
    Bytes guid;
    for (uint8_t i = 0; i < 16; ++i)
        guid.push_back(uint8_t(0xA0 + i));
    Bytes infr;
    for (int16_t v : {-2, 3, 40, 50})
        put16(infr, uint16_t(v));
    // GUID comes first, so finding INFR means stepping over a whole chunk by its length.
    Bytes chunks = chunk("GUID", guid);
    Bytes more = chunk("INFR", infr);
    chunks.insert(chunks.end(), more.begin(), more.end());

    Bytes with = container({2}, t3da::kFlagInnerRect, chunks);
    dcRect r{};
    ASSERT_EQ(t3da::GetInnerRect(with.data(), with.size(), &r), 1);
    EXPECT_EQ(r, (dcRect{-2, 3, 40, 50}));
    // The INFR chunk is still there; without the flag it is ignored and the caller's rectangle
    // stays unwritten.
    Bytes withoutFlag = container({2}, 0, chunks);
    dcRect untouched{1, 1, 1, 1};
    EXPECT_EQ(t3da::GetInnerRect(withoutFlag.data(), withoutFlag.size(), &untouched), 0);
    EXPECT_EQ(untouched, (dcRect{1, 1, 1, 1}));

    t3da::UUIDRef id = t3da::CopyGUID(with.data(), with.size());
    ASSERT_TRUE(id);
    EXPECT_EQ(Bytes(id->begin(), id->end()), guid);
    uint8_t out[16];
    // A buffer one byte too small yields 0, not a partial copy.
    EXPECT_EQ(t3da::UUIDToBytes(id, out, 15), 0u);
    EXPECT_EQ(t3da::UUIDToBytes(id, out, 16), 16u);
    size_t used = 0;
    t3da::UUIDRef same = t3da::UUIDFromBytes(out, 16, &used);
    EXPECT_EQ(used, 16u);
    EXPECT_TRUE(t3da::UUIDEqual(id, same));
    EXPECT_TRUE(t3da::UUIDEqual(id, id));
    EXPECT_FALSE(t3da::UUIDEqual(id, nullptr));
    // Null equals nothing, not even another null.
    EXPECT_FALSE(t3da::UUIDEqual(nullptr, nullptr));
    EXPECT_FALSE(t3da::UUIDFromBytes(out, 15, &used));

    // A chunk that overruns the area is not used, nor any behind it.
    Bytes overrun = chunk("GUID", guid);
    // Changes the low byte of the length, so the chunk claims 200 bytes where 16 follow.
    overrun[7] = 200;
    Bytes broken = container({2}, 0, overrun);
    EXPECT_FALSE(t3da::CopyGUID(broken.data(), broken.size()));
    Bytes noGuid = container({2}, 0);
    EXPECT_FALSE(t3da::CopyGUID(noGuid.data(), noGuid.size()));
}

TEST_F(T3DATest, Iterators) {
    // An iterator stands on its first frame from the start, so the index is read before Advance is
    // called; Advance returns false once there is no further frame.
    auto collect = [](t3da::FramesIterator& it) {
        std::vector<uint16_t> out;
        do {
            out.push_back(it.CurrentFrameIndex());
        } while (it.Advance());
        return out;
    };
    t3da::OrderedFramesIterator ordered(3);
    EXPECT_EQ(collect(ordered), (std::vector<uint16_t>{0, 1, 2}));
    Bytes table = idtb({2, 0, 1});
    // Skips the 8-byte chunk header and the 2-byte count to reach the entries.
    t3da::IndexesTableFramesIterator indexed(table.data() + 10, 3);
    EXPECT_EQ(collect(indexed), (std::vector<uint16_t>{2, 0, 1}));
    // Calling Advance again after the end still returns false.
    EXPECT_FALSE(indexed.Advance());

    // A table may repeat a frame and leave another out: frame 1 comes twice and frame 2 not at
    // all.
    Bytes withTable = container({1, 1, 1}, t3da::kFlagIndexTable, idtb({1, 1, 0}));
    auto it = t3da::MakeFramesIterator(withTable.data(), withTable.size());
    ASSERT_TRUE(it);
    EXPECT_EQ(collect(*it), (std::vector<uint16_t>{1, 1, 0}));
    Bytes plain = container({1, 1}, 0);
    it = t3da::MakeFramesIterator(plain.data(), plain.size());
    ASSERT_TRUE(it);
    EXPECT_EQ(collect(*it), (std::vector<uint16_t>{0, 1}));
    // The count says 9 entries but the chunk has room for one, so no iterator is made.
    Bytes lying = container({1}, t3da::kFlagIndexTable, chunk("IDTB", {0, 9, 0, 0}));
    EXPECT_FALSE(t3da::MakeFramesIterator(lying.data(), lying.size()));
}

} // namespace
