/*
 * Checks the walk over a script's records and the list of frame ids built from the first frames
 * record. The tests join a zeroed header to short record lists and read them through
 * vdScriptFrameIds or, with a visitor, through vdWalkScriptRecords. A record starts with an opcode
 * byte and a second byte, which is its whole size or, for frames, the number of entries.
 */
#include "vdriver/vdScriptRecords.h"

#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// A script: the header, then the record bytes as given.
std::vector<uint8_t> script(std::initializer_list<uint8_t> records) {
    std::vector<uint8_t> s(kvdScriptHeaderSize, 0);
    s.insert(s.end(), records);
    return s;
}

TEST(ScriptRecords, FrameIdsOfTheFirstFramesRecord) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> frames;
    };
    // A frames entry takes six bytes and starts with a big-endian word whose top bits are cut off:
    // 0xF0C8 gives 0x0C8, 200. A frames record cut short yields nothing, not even its whole first
    // entry. A size of 1 must end the walk, as stepping by it would read the size byte as an
    // opcode.
    const Case cases[] = {
        {"two frames, the flag bits cut off",
         script({kvoOpFrames, 2, 0xF0, 0xC8, 0, 1, 0, 2, 0x00, 0xC9, 0, 3, 0, 4, kvoOpEnd, 0}),
         {200, 201}},
        {"after a value record",
         script({kvoOpValue, 4, 0, 7, kvoOpFrames, 1, 0x00, 0xCA, 0, 0, 0, 0, kvoOpEnd, 0}),
         {202}},
        {"only the first frames record",
         script({kvoOpFrames, 1, 0, 5, 0, 0, 0, 0, kvoOpStepEnd, 2, kvoOpFrames, 1, 0, 6, 0, 0,
                 0, 0, kvoOpEnd, 0}),
         {5}},
        {"no frames record", script({kvoOpValue, 4, 0, 7, kvoOpEnd, 0}), {}},
        {"a frames record short of its entries", script({kvoOpFrames, 2, 0, 5, 0, 0, 0, 0, 0, 6}),
         {}},
        {"a record longer than what is left", script({kvoOpValue, 9, 0, 7, kvoOpFrames, 1}), {}},
        {"a record shorter than its two bytes",
         script({kvoOpValue, 1, kvoOpFrames, 1, 0, 5, 0, 0, 0, 0}), {}},
        {"an opcode without its length", script({kvoOpValue}), {}},
        {"what follows the frames record is not read",
         script({kvoOpFrames, 1, 0, 5, 0, 0, 0, 0, kvoOpValue}), {5}},
        {"no end code after whole records", script({kvoOpFrames, 1, 0, 9, 0, 0, 0, 0}), {9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.frames, vdScriptFrameIds(c.bytes.data(), uint32_t(c.bytes.size()))) << c.what;
}

TEST(ScriptRecords, AScriptShorterThanItsHeaderHasNoRecords) {
    const std::vector<uint8_t> header(kvdScriptHeaderSize - 1, 0);
    int visited = 0;
    std::vector<uint8_t> bytes = header;
    // A visitor returns true to carry on; the walk itself reports false for a script too short to
    // have records.
    EXPECT_FALSE(vdWalkScriptRecords(bytes.data(), uint32_t(bytes.size()),
                                     [&](vdScriptRecord&) { return ++visited, true; }));
    EXPECT_EQ(0, visited);
    EXPECT_TRUE(vdScriptFrameIds(nullptr, 0).empty());
}

TEST(ScriptRecords, TheWalkStopsWhereTheVisitorSays) {
    auto s = script({kvoOpValue, 4, 0, 7, kvoOpInterval, 4, 0, 50, kvoOpEnd, 0});
    std::vector<uint8_t> seen;
    // True although the visitor ended the walk early: stopping on request is no failure.
    EXPECT_TRUE(vdWalkScriptRecords(s.data(), uint32_t(s.size()), [&](vdScriptRecord& r) {
        seen.push_back(r.op);
        EXPECT_EQ(4u, r.size);
        return false;
    }));
    EXPECT_EQ(std::vector<uint8_t>{kvoOpValue}, seen);
}

} // namespace
