/*
 * Checks a path animation, a list of packed x/y steps, in three uses: walked tick by tick, asked
 * for its position at a given time, and stored as resource bytes. The tick tests run a path
 * through walk() and compare the recorded moves, so one expected list covers a whole playback
 * mode. The storage tests encode a path, decode it, feed the decoder damaged copies of the same
 * bytes, and repeat the round trip through an archive file.
 */
#include "vdriver/RPathAnimationData.h"

#include "archive/resArchive.h"
#include "archive/tests/ArchiveFixture.h"
#include "vdriver/packedPoint.h"
#include "vdriver/tests/FakePicture.h"

#include <utility>
#include <vector>

namespace {

using Pictorion::PackPoint;
using Pictorion::RPathAnimationData;

struct Tick {
    int16_t x, y;
    bool end;
};

// Advances the path itself, so a second call goes on where the first stopped unless Reset comes
// between. The flag starts as false on each tick, so a true in the list was set by that very
// NextStep call.
std::vector<Tick> walk(RPathAnimationData& path, int ticks) {
    std::vector<Tick> out;
    for (int i = 0; i < ticks; ++i) {
        bool end = false;
        int32_t move = path.NextStep(&end);
        out.push_back({Pictorion::PackedX(move), Pictorion::PackedY(move), end});
    }
    return out;
}

bool operator==(const Tick& a, const Tick& b) {
    return a.x == b.x && a.y == b.y && a.end == b.end;
}
// Lets a failed comparison print ticks as "(0, 5, end)".
std::ostream& operator<<(std::ostream& o, const Tick& t) {
    return o << "(" << t.x << ", " << t.y << (t.end ? ", end)" : ")");
}

// One step along x and one along y, so a wrong step order shows in the results. Together they move
// by (10, 5).
const std::vector<int32_t> kTwoSteps = {PackPoint(10, 0), PackPoint(0, 5)};

TEST(PathAnimation, StepsOnATimer) {
    struct Case {
        const char* what;
        bool loop, pingPong;
        std::vector<Tick> ticks;
    };
    // The end flag comes with the last step, not one tick later. After it a plain path answers
    // zero moves without the flag, and a loop spends one tick on the jump (-10, -5) that undoes
    // both steps. Ping-pong turns at once: (0, -5), then (-10, 0) with the flag, as it is back at
    // its start.
    const Case cases[] = {
        {"plain: stops after the last step",
         false,
         false,
         {{10, 0, false}, {0, 5, true}, {0, 0, false}, {0, 0, false}}},
        {"loop: jumps back, then starts over",
         true,
         false,
         {{10, 0, false}, {0, 5, true}, {-10, -5, false}, {10, 0, false}, {0, 5, true}}},
        {"ping-pong: walks back along the path",
         false,
         true,
         {{10, 0, false}, {0, 5, true}, {0, -5, false}, {-10, 0, true}, {10, 0, false}}},
    };
    for (const Case& c : cases) {
        RPathAnimationData path(kTwoSteps, c.pingPong, c.loop);
        EXPECT_EQ(walk(path, int(c.ticks.size())), c.ticks) << c.what;
        path.Reset();
        EXPECT_EQ(path.GetTravelledOffset(), 0);
        EXPECT_EQ(walk(path, 1)[0], c.ticks[0]) << c.what;
    }
}

TEST(PathAnimation, TheTravelledOffsetLeadsBack) {
    RPathAnimationData path(kTwoSteps, false, false);
    walk(path, 2);
    // The offset is the negated sum of the steps walked, so adding it to the object's position
    // undoes the movement.
    EXPECT_EQ(path.GetTravelledOffset(), PackPoint(-10, -5));
    RPathAnimationData empty({}, false, true);
    EXPECT_EQ(walk(empty, 1)[0], (Tick{0, 0, false}));
}

TEST(PathAnimation, PositionByTime) {
    RPathAnimationData path({PackPoint(1, 0), PackPoint(0, 2), PackPoint(4, 4)}, false, false);
    struct Case {
        uint32_t ms;
        bool backwards;
        int32_t offset;
        bool end;
    };
    // A step lasts 50 ms and the first counts from time 0, so 99 ms gives one step and 100 ms
    // gives two: (1, 0) + (0, 2) = (1, 2). The end is reported from 100 ms on, one step before the
    // full 150 ms. Backwards starts from the whole sum (5, 6) and stops at the first step, (1, 0).
    const Case cases[] = {
        {0, false, PackPoint(1, 0), false},  {50, false, PackPoint(1, 0), false},
        {99, false, PackPoint(1, 0), false}, {100, false, PackPoint(1, 2), true},
        {150, false, PackPoint(5, 6), true}, {10000, false, PackPoint(5, 6), true},
        {0, true, PackPoint(5, 6), false},   {100, true, PackPoint(1, 0), true},
        {150, true, PackPoint(1, 0), true},
    };
    for (const Case& c : cases) {
        int32_t offset = -1;
        // Starts as the opposite of the expected value, so the check fails if PositionAt leaves
        // the flag unwritten.
        bool end = !c.end;
        path.PositionAt(c.ms, c.backwards, &offset, &end);
        EXPECT_EQ(offset, c.offset) << c.ms << (c.backwards ? " back" : "");
        EXPECT_EQ(end, c.end) << c.ms << (c.backwards ? " back" : "");
    }
    EXPECT_EQ(RPathAnimationData(std::vector<int32_t>(40, 0), false, false).GetDuration(), 2000u);
}

TEST(PathAnimation, LoopChangesAreNotified) {
    FakePageObject object;
    object.changedAnswer = 7;
    RPathAnimationData path(kTwoSteps, false, false);
    path.SetPageObject(&object);
    // Setting the value the path already has returns 0 and sends no notice; a real change returns
    // the page object's own answer, here 7.
    EXPECT_EQ(path.SetLoop(false), 0);
    EXPECT_TRUE(object.notices.empty());
    EXPECT_EQ(path.SetLoop(true), 7);
    EXPECT_TRUE(path.GetLoop());
    EXPECT_EQ(object.notices, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));

    auto copy = RPathAnimationData::Clone(&path);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPageObject(), &object);
    EXPECT_EQ(copy->GetSteps(), kTwoSteps);
    EXPECT_TRUE(copy->GetLoop());
    EXPECT_FALSE(RPathAnimationData::Clone(nullptr));
    std::vector<plat::PixelPoint> points = path.CreatePath();
    EXPECT_EQ(points, (std::vector<plat::PixelPoint>{{0, 0}, {10, 0}, {10, 5}}));
    EXPECT_TRUE(RPathAnimationData({}, false, false).CreatePath().empty());
}

TEST(PathAnimation, ResourceBytes) {
    RPathAnimationData path({PackPoint(-3, 7), PackPoint(300, -1)}, true, false);
    std::vector<uint8_t> bytes = Pictorion::EncodePathResource(path, 0x74424D50, 12);
    // Big-endian layout: type (4 bytes), id (2), step count (4), then x and y of each step as
    // signed 16-bit values, and four bytes for the flags. -3 becomes FF FD and 300 becomes 01 2C.
    // Two steps make 4 + 2 + 4 + 8 + 4 = 22 bytes.
    const std::vector<uint8_t> expected = {'t',  'B', 'M', 'P',  0,    12,   0,    0, 0, 2, 0xFF,
                                           0xFD, 0,   7,   0x01, 0x2C, 0xFF, 0xFF, 0, 0, 0, 1};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 22u);

    uint32_t type = 0;
    int16_t id = 0;
    auto back = Pictorion::DecodePathResource(bytes.data(), bytes.size(), &type, &id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetSteps(), path.GetSteps());
    EXPECT_TRUE(back->GetPingPong());
    EXPECT_FALSE(back->GetLoop());
    EXPECT_EQ(type, 0x74424D50u);
    EXPECT_EQ(id, 12);

    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> noSteps = {'t', 'B', 'M', 'P', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> huge = expected;
    // The count becomes 0x40000002. Times 4 bytes a step, that wraps in 32 bits to 8, exactly the
    // size of the two steps present, so a length check done in 32 bits would accept it.
    huge[6] = 0x40; // a step count far beyond the bytes
    const Bad bad[] = {
        {"13 bytes", std::vector<uint8_t>(expected.begin(), expected.begin() + 13)},
        {"no steps", noSteps},
        {"one byte short", std::vector<uint8_t>(expected.begin(), expected.end() - 1)},
        {"a count beyond the bytes", huge},
        {"10 bytes", std::vector<uint8_t>(expected.begin(), expected.begin() + 10)},
    };
    for (const Bad& b : bad)
        EXPECT_FALSE(Pictorion::DecodePathResource(b.bytes.data(), b.bytes.size(), &type, &id))
            << b.what;
}

class PathResourceFile : public ArchiveFixture {};

TEST_F(PathResourceFile, WrittenPathsReadBack) {
    fileSpec path = spec("picture.dbx");
    Pictorion::RQVKFile archive(path, false, false);
    ASSERT_EQ(archive.Create(), 0);
    FakePcnFile picture(archive);
    RPathAnimationData data({PackPoint(1, 2), PackPoint(3, 4), PackPoint(5, 6)}, false, true);
    ASSERT_EQ(Pictorion::WritePathResource(data, picture, 4, 0x74535746, 9), 0);
    const auto& entry = picture.table.at({4, Pictorion::kPathResourceType});
    EXPECT_EQ(entry.rect[0], 0);
    EXPECT_EQ(entry.rect[1], 0);
    EXPECT_FALSE(entry.keepEntry);
    // The archive is closed before the read, so the path has to come back from what was written
    // and not depend on the open archive.
    ASSERT_EQ(archive.Close(true), 0);

    uint32_t type = 0;
    int16_t id = 0;
    auto back = Pictorion::ReadPathResource(picture, 4, &type, &id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetSteps(), data.GetSteps());
    EXPECT_TRUE(back->GetLoop());
    EXPECT_EQ(type, 0x74535746u);
    EXPECT_EQ(id, 9);
    EXPECT_FALSE(Pictorion::ReadPathResource(picture, 5, &type, &id));
}

} // namespace
