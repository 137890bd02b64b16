/*
 * Runs scripted stage objects through real screen updates and checks their fields, their list
 * order, the events they report and the pixels they leave. A test adds scripts as images 100, 101
 * and so on, then loads them as one range, then creates objects on them; that order matters
 * because objects find their scripts through the loaded range. Setting isDue to null lets an
 * object step on each vdScreenUpdate while the clock stands still. Sounds go to a fake channel
 * service that the fixture installs, and the mouse and stop tests reuse the same fixture. The
 * object list runs from back to front between two sentinels with ids 10 and 1.
 */
#include "vdriver/tests/StageFixture.h"

#include "framework/cursors/dcCursor.h"
#include "vdriver/vdChannelService.h"

#include <string>

namespace {

using namespace vdtest;

// The channel layer's double: remembers plays and stops, refuses sounds
// whose id is odd.
class FakeChannels : public vdChannelService {
  public:
    void createChannels(vdState&) override { ++created; }
    void destroyChannels(vdState&) override { ++destroyed; }
    void resetChannels(vdState&) override { ++resets; }
    void service(vdState&) override { ++services; }
    void stopAll(vdState&) override { ++stopAlls; }
    void stopOwner(vdState&, int16_t owner) override { stops.push_back(owner); }
    // Refused sounds are recorded too, so plays counts attempts. The fake does not write through
    // done, so a status word keeps whatever the object code put there.
    bool play(vdState&, int16_t soundId, int16_t owner, const audioPlacement& p,
              int16_t* done) override {
        plays.push_back({soundId, owner, p.position, done != nullptr});
        return (soundId & 1) == 0;
    }
    struct Play {
        int16_t sound, owner;
        int32_t position;
        // Whether the caller passed a status word for the sound's end.
        bool withStatus;
    };
    int created = 0, destroyed = 0, resets = 0, services = 0, stopAlls = 0;
    std::vector<int16_t> stops;
    std::vector<Play> plays;
};

// Supplies three small frames and the fake channels to the tests below.
class vObjectTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        // Installed before load starts the stage, so that the creation of the channels is counted.
        previousChannels = vdSetChannelService(&channels);
        // Frames: 1 red 10x10, 2 green 4x4, 3 a 2x1 with one clear pixel.
        std::vector<Bytes> records{bitmapRecord(10, 10, 0xFF0000), bitmapRecord(4, 4, 0x00FF00)};
        // The first pixel is opaque blue, the second fully clear; the pixel hit test relies on the
        // difference.
        const std::vector<uint32_t> half{0xFF0000FF, 0x00000000};
        records.push_back(bitmapRecord(2, 1, 0, &half));
        // Scripts number these frames from 1, because a frame number of 0 marks the end of an
        // object's image list.
        add(kvdTypeFrames, 100, recordsBlock(records));
    }
    void TearDown() override {
        // The base teardown runs while the fake is still installed, so channel calls made during
        // it do not reach the previous service.
        StageTest::TearDown();
        vdSetChannelService(previousChannels);
    }
    // Image 100 + n: a script for the test; loaded as one range.
    void script(int n, const Script& s) { add(kvdTypeScript, int16_t(100 + n), s.b); }
    // Call it after the last script: the range covers the given number of images from 100 on.
    void load(int images) {
        start();
        ASSERT_EQ(vdAnimLoad(100, int16_t(images), 0, false, -1), 0);
    }
    vObject* make(int16_t image, dcPoint at, uint32_t flags = 0) {
        const int16_t id = voCreate(flags, image, &at);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_GT(id, 0);
        return voFindById(id);
    }
    // Steps every object once, as the update does, at a later time.
    void update() {
        vdScreenUpdate(false);
        // The clock moves after the update, so the first call runs at the current time and the
        // next one sees the extra 1000.
        state.stageClock += 1000;
    }

    FakeChannels channels;
    vdChannelService* previousChannels = nullptr;
};

TEST_F(vObjectTest, AnObjectPlaysItsScriptStepByStep) {
    script(0, Script(100, {0, 0, 20, 20})
                  .frames({{1, 0, 0}})
                  .step()
                  .frames({{2, 3, 4}, {2, 10, 0}})
                  .step()
                  .end());
    load(1);
    EXPECT_EQ(channels.created, 1);
    int16_t status = 0;
    vObject* o = make(100, {50, 60});
    o->statusWord = &status;
    std::vector<int16_t> events;
    // The callback captures nothing, so it reaches the local vector through a static pointer.
    static std::vector<int16_t>* sink;
    sink = &events;
    o->onEvent = [](vObject*, int16_t code) { sink->push_back(code); };
    o->isDue = nullptr;

    vdScreenUpdate(false);
    EXPECT_EQ(status, kvoStatusStarted);
    EXPECT_EQ(o->bounds, (dcRect{0, 0, 10, 10})) << "frames land at their script positions";
    EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
    vdScreenUpdate(false);
    // The union of two 4x4 frames: (3, 4, 7, 8) and (10, 0, 14, 4).
    EXPECT_EQ(o->bounds, (dcRect{3, 0, 14, 8}));
    EXPECT_EQ(pixel(5, 5), 0xFF00FF00u);
    EXPECT_EQ(pixel(1, 1), 0xFF000080u) << "the old area went back to the backdrop";
    // The step end before the end record ended the script too.
    EXPECT_EQ(status, kvoEventEnd);
    EXPECT_EQ(events, (std::vector<int16_t>{kvoEventEnd}));
    EXPECT_EQ(o->finished, 1);
    // It starts over.
    vdScreenUpdate(false);
    EXPECT_EQ(o->bounds, (dcRect{0, 0, 10, 10}));
}

struct OpcodeCase {
    const char* name;
    // Opcode, then the length of the whole record including these two bytes, then the data.
    std::vector<uint8_t> record;
    uint32_t flags;
    // What to look at after one step.
    int16_t interval;
    int16_t event;     // last onEvent code, 0 none
    int16_t transient; // transientValue seen by onFrame
    int16_t waitForSounds;
    // Attempts, so a refused sound counts as well.
    int plays;
    // 0 while the object waits for the sound, 1 when there is nothing to wait for.
    int16_t soundDone; // soundDone[0] after the step
};

class ScriptOpcodes : public vObjectTest, public ::testing::WithParamInterface<OpcodeCase> {};

// The callbacks capture nothing and so report through these globals, which the test resets for
// each case.
int16_t gLastEvent;
int16_t gTransient;

TEST_P(ScriptOpcodes, OneRecordThenAFrame) {
    const OpcodeCase& c = GetParam();
    Script s(100, {0, 0, 10, 10});
    // The raw bytes go in ahead of the first frames record, so a record that is skipped by the
    // wrong length would also spoil the frame that follows.
    s.b.insert(s.b.end(), c.record.begin(), c.record.end());
    // The second frames record keeps the end record from directly following the step. Otherwise
    // the script would end in the same update and kvoEventEnd would overwrite the event under
    // test.
    s.frames({{1, 0, 0}}).step().frames({{1, 0, 0}}).end();
    script(0, s);
    load(1);
    gLastEvent = 0;
    gTransient = 0;
    vObject* o = make(100, {0, 0}, c.flags);
    o->onEvent = [](vObject*, int16_t code) { gLastEvent = code; };
    // The value has to be caught here, since it is back to 0 by the time the update returns.
    o->onFrame = [](vObject* ob) { gTransient = ob->transientValue; };
    o->isDue = nullptr;
    vdScreenUpdate(false);
    EXPECT_EQ(o->interval, uint32_t(c.interval));
    EXPECT_EQ(gLastEvent, c.event);
    EXPECT_EQ(gTransient, c.transient);
    EXPECT_EQ(o->transientValue, 0) << "cleared after onFrame";
    EXPECT_EQ(o->waitForSounds, c.waitForSounds);
    EXPECT_EQ(int(channels.plays.size()), c.plays);
    EXPECT_EQ(o->soundDone[0], c.soundDone);
    EXPECT_EQ(o->bounds, (dcRect{0, 0, 10, 10})) << "the frame after the record was drawn";
}

// Opcodes 9 and 15 take their value as stored; on this machine that reads
// the two bytes in memory order.
int16_t storedValue(uint8_t a, uint8_t b) {
    const uint8_t bytes[2] = {a, b};
    int16_t v;
    // With the low byte first in memory, 0x12 0x34 reads as 0x3412 and 0x00 0x07 as 0x0700;
    // computing the expected value this way keeps the test right under either byte order.
    std::memcpy(&v, bytes, 2);
    return v;
}

// Cases without an interval record expect the default of 100; bytes 0x01 0x2C give 300. Sound 4 is
// played as 104, which the fake accepts, leaving soundDone at 0. Sound 5 becomes 105, is refused,
// and leaves it at 1 so that the object does not wait for a sound that will not finish. With
// kvoNoSoundWait the sound plays but soundDone stays 1.
INSTANTIATE_TEST_SUITE_P(
    Records, ScriptOpcodes,
    ::testing::Values(
        OpcodeCase{"interval", {4, 4, 0x01, 0x2C}, 0, 300, 0, 0, 0, 0, 1},
        OpcodeCase{"event_as_stored",
                   {9, 6, 0, 0, 0x12, 0x34},
                   0,
                   100,
                   storedValue(0x12, 0x34),
                   0,
                   0,
                   0,
                   1},
        OpcodeCase{"value_as_stored", {15, 4, 0x00, 0x07}, 0, 100, 0, storedValue(0, 7), 0, 0, 1},
        OpcodeCase{"wait_for_sounds", {11, 2}, 0, 100, 0, 0, 1, 0, 1},
        OpcodeCase{"sound_played", {3, 6, 0, 4, 0, 1}, 0, 100, 0, 0, 0, 1, 0},
        OpcodeCase{"sound_refused", {3, 6, 0, 5, 0, 1}, 0, 100, 0, 0, 0, 1, 1},
        OpcodeCase{"sound_no_wait", {3, 6, 0, 4, 0, 1}, kvoNoSoundWait, 100, 0, 0, 0, 1, 1},
        OpcodeCase{"unknown_skipped", {77, 5, 1, 2, 3}, 0, 100, 0, 0, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(vObjectTest, SoundsPlayForTheObjectAtItsPosition) {
    Script s(100, {0, 0, 10, 10});
    s.record(kvoOpSound, {0, 4, 0, 2}).frames({{1, 0, 0}}).step().end();
    script(0, s);
    load(1);
    vObject* o = make(100, {30, 40});
    o->isDue = nullptr;
    vdScreenUpdate(false);
    ASSERT_EQ(channels.plays.size(), 1u);
    EXPECT_EQ(channels.plays[0].sound, 104);
    // The second number in the record picks the voice. Voice 2 sets the top bit of the owner and
    // uses soundDone[1], which keeps its status apart from that of voice 1.
    EXPECT_EQ(channels.plays[0].owner, int16_t(uint16_t(o->id) | 0x8000)) << "voice 2";
    EXPECT_EQ(channels.plays[0].position, 0) << "origin + offset: the script bounds' corner";
    EXPECT_EQ(o->soundDone[1], 0);
    // Hiding stops the object's sounds.
    channels.stops.clear();
    voHide(o, true, true);
    // The list was emptied before hiding, so this stop can come from voHide alone.
    EXPECT_NE(std::find(channels.stops.begin(), channels.stops.end(), o->id), channels.stops.end());
}

// Unknown records are skipped by their length. A length of 0 would leave the reader on the same
// record for good, so it has to count as the end of the script; the frame read before it is still
// drawn.
TEST_F(vObjectTest, AZeroLengthUnknownRecordEndsTheScript) {
    Script s(100, {0, 0, 10, 10});
    s.frames({{1, 0, 0}});
    s.b.push_back(42);
    s.b.push_back(0);
    script(0, s);
    load(1);
    int16_t status = 0;
    vObject* o = make(100, {0, 0});
    o->statusWord = &status;
    o->isDue = nullptr;
    vdScreenUpdate(false);
    EXPECT_EQ(status, kvoEventEnd);
    EXPECT_EQ(o->bounds, (dcRect{0, 0, 10, 10}));
}

TEST_F(vObjectTest, AStepKeepsAtMost48EntriesAndAFrameBeyondTheBlockEndsTheList) {
    std::vector<Script::Entry> many;
    for (int i = 0; i < 60; ++i)
        many.push_back({2, i, 0});
    script(0, Script(100, {0, 0, 100, 10}).frames(many).step().end());
    script(
        1,
        Script(101, {0, 200, 100, 210}).frames({{2, 0, 0}, {9, 20, 0}, {2, 40, 0}}).step().end());
    load(2);
    vObject* o = make(100, {0, 0});
    o->isDue = nullptr;
    vdScreenUpdate(false);
    int n = 0;
    // Reads up to and including index kvoMaxImages, so a full list still has an entry after its
    // last image to hold the closing frame number 0.
    while (n <= kvoMaxImages && o->images[n].frame != 0)
        ++n;
    EXPECT_EQ(n, kvoMaxImages);
    // The first 48 of the 60 entries are kept, not the last: entry 47 has x 47.
    EXPECT_EQ(o->images[47].x, 47);

    vObject* p = make(101, {0, 200});
    p->isDue = nullptr;
    vdScreenUpdate(false);
    EXPECT_EQ(pixel(1, 201), 0xFF00FF00u);
    // The third entry names a good frame at x 40, yet it is not drawn because the bad one before
    // it closed the list.
    EXPECT_EQ(pixel(41, 201), 0xFF000080u) << "frame 9 is past the block: the list ends there";
}

// Objects are created out of order on purpose. A plain object goes behind the boundary group even
// when created after it, type 20 goes in front of it, and kvoBack wins over type 20. Within a
// group, creation order is kept.
TEST_F(vObjectTest, PlacementAtCreationKeepsBackAndBoundaryGroups) {
    script(0, Script(100, {0, 0, 10, 10}).frames({{1, 0, 0}}).end());
    load(1);
    const dcPoint at{0, 0};
    const int16_t plain1 = voCreate(0, 100, &at);
    const int16_t boundary = voCreate(kvoBoundary, 100, &at);
    const int16_t plain2 = voCreate(0, 100, &at);
    const int16_t back = voCreate(kvoBack, 100, &at);
    const int16_t top = voCreate(20, 100, &at);
    const int16_t topBack = voCreate(20 | kvoBack, 100, &at);
    std::vector<int16_t> order;
    for (vObject* o = vdGetFirstObject(); o; o = o->next)
        order.push_back(o->id);
    EXPECT_EQ(order, (std::vector<int16_t>{10, back, topBack, plain1, plain2, boundary, top, 1}));
    // Ids are handed out upward, so the next one follows the object created last.
    EXPECT_EQ(vdNextObjectId(), int16_t(topBack + 1));
}

TEST_F(vObjectTest, DepthSortOrdersByBottomEdgeThenLeft) {
    script(0, Script(100, {0, 0, 10, 10}).frames({{1, 0, 0}}).end());
    load(1);
    struct Place {
        dcRect bounds;
        uint32_t flags;
    };
    const std::vector<Place> places{{{0, 50, 10, 60}, 0}, {{0, 10, 10, 20}, 0},
                                    {{5, 10, 15, 20}, 0}, {{0, 0, 10, 100}, kvoBack},
                                    {{0, 30, 10, 40}, 3}, {{0, 5, 10, 15}, kvoFront}};
    std::vector<int16_t> ids;
    const dcPoint at{0, 0};
    for (const Place& p : places) {
        ids.push_back(voCreate(p.flags, 100, &at));
        vObject* o = voFindById(ids.back());
        // No update runs before the sort, so it works on these hand-set bounds and not on the
        // script's.
        o->bounds = p.bounds;
    }
    state.resortPending = 1;
    vdSortObjects();
    std::vector<int16_t> order;
    for (vObject* o = vdGetFirstObject(); o; o = o->next)
        order.push_back(o->id);
    // The kvoBack object comes first despite its bottom edge of 100, and the kvoFront one last
    // despite its 15. Between them the bottoms run 20, 20, 40, 60, and the tie at 20 is settled by
    // left edge 0 before 5.
    EXPECT_EQ(order, (std::vector<int16_t>{10, ids[3], ids[1], ids[2], ids[4], ids[0], ids[5], 1}));
    EXPECT_TRUE(voFindById(ids[0])->flags & kvoDepthPlaced);
    // The mark goes to an object placed by its depth; the kvoFront object did not get its place
    // that way.
    EXPECT_FALSE(voFindById(ids[5])->flags & kvoDepthPlaced);
}

TEST_F(vObjectTest, HideAndShowCountersNest) {
    script(0, Script(100, {0, 0, 10, 10}).frames({{1, 0, 0}}).end());
    load(1);
    vObject* o = make(100, {0, 0}, kvoAutoHelp);
    o->bounds = {1, 2, 3, 4};
    // With counting, both calls return the new count: 1, 2, then 1, 0 on the way back. The object
    // reappears only when the count is down to 0.
    EXPECT_EQ(voHide(o, true, true), 1);
    EXPECT_EQ(voHide(o, true, true), 2);
    EXPECT_EQ(voShow(o, true), 1);
    EXPECT_TRUE(o->hidden) << "hidden twice, shown once";
    EXPECT_TRUE(o->paused);
    // The help rectangle is emptied while the object is hidden, so help cannot appear over an
    // unseen object, and is set from the bounds again when it is shown.
    EXPECT_EQ(o->autoHelp->rect, dcRect{});
    EXPECT_EQ(voShow(o, true), 0);
    EXPECT_FALSE(o->hidden);
    EXPECT_FALSE(o->paused);
    EXPECT_EQ(o->autoHelp->rect, (dcRect{1, 2, 3, 4}));
    // Without counting: hides at 0 or more, shows at 0 or less.
    voHide(o, false, false);
    EXPECT_TRUE(o->hidden);
    voShow(o, false);
    EXPECT_FALSE(o->hidden);
    // Sets up the mixed case: an uncounted hide and show leave this count at 1, so the show has no
    // effect.
    o->hideCount = 1;
    voHide(o, false, false);
    voShow(o, false);
    EXPECT_TRUE(o->hidden) << "a count above 0 keeps it hidden";
}

TEST_F(vObjectTest, HitTestsByBoundsAndByPixel) {
    script(0, Script(100, {0, 0, 10, 10}).frames({{1, 0, 0}}).end());
    script(1, Script(101, {0, 0, 2, 1}).frames({{3, 0, 0}}).end());
    load(2);
    vObject* square = make(100, {0, 0}, 5);
    // Created second and therefore in front of the square. They overlap at (0, 0) and (1, 0), the
    // two pixels of the dot.
    vObject* dot = make(101, {0, 0}, 6);
    // Makes clear pixels miss; by bounds alone the dot would also be hit at (1, 0).
    dot->pixelHits = 1;
    vdScreenUpdate(false);
    ASSERT_EQ(square->bounds, (dcRect{0, 0, 10, 10}));
    ASSERT_EQ(dot->bounds, (dcRect{0, 0, 2, 1}));

    EXPECT_EQ(voFindAtPoint({0, 0}, 0xFFFFFF, true, false, true), dot) << "front first";
    EXPECT_EQ(voFindAtPoint({1, 0}, 0xFFFFFF, true, false, true), square) << "clear pixel of dot";
    EXPECT_EQ(voFindAtPoint({0, 0}, 0xFFFFFF, false, false, true), square) << "from the back";
    // Right edges are exclusive: bounds 0 to 10 end at x 9.
    EXPECT_EQ(voFindAtPoint({10, 0}, 0xFFFFFF, true, false, true), nullptr) << "right edge out";
    EXPECT_EQ(voFindAtPoint({0, 0}, 5, true, true, true), square) << "by type";
    voHide(dot, false, true);
    EXPECT_EQ(voFindAtPoint({0, 0}, 6, true, false, false), nullptr) << "hidden left out";
    voShow(dot, true);

    uint32_t flags = 0;
    // Mask 0 with value 0 lets both types through. With mask 0xFF the low byte of the flags is
    // compared with the value, and the bool turns the match into an exclusion.
    EXPECT_EQ(voHitTest({0, 0}, false, 0, 0, false, &flags), dot);
    EXPECT_EQ(voHitTest({1, 0}, false, 0, 0, false, &flags), square);
    // The last argument receives the flags of the object that was hit, here its type 5.
    EXPECT_EQ(flags, 5u);
    EXPECT_EQ(voHitTest({0, 0}, false, 0xFF, 6, true, &flags), square) << "excluding type 6";
    EXPECT_EQ(voHitTest({0, 0}, false, 0xFF, 5, false, &flags), square) << "only type 5";
    // The square is the only object under (5, 5), so a boundary flag on it leaves nothing to hit.
    square->flags |= kvoBoundary;
    EXPECT_EQ(voHitTest({5, 5}, false, 0, 0, false, &flags), nullptr) << "boundary objects";
}

TEST_F(vObjectTest, DraggingStaysInsideTheLimits) {
    script(0, Script(100, {0, 0, 10, 10}).frames({{1, 0, 0}}).end());
    load(1);
    vObject* o = make(100, {100, 100});
    o->isDue = nullptr;
    vdScreenUpdate(false);
    const dcRect start = o->bounds;
    const dcRect limits{0, 0, 639, 479};
    // The grab point equals the origin, so the pointer carries no offset and each drag point below
    // is directly the origin asked for.
    voBeginDrag(o, {o->origin.x, o->origin.y}, 0, &limits);
    EXPECT_EQ(state.dragCount, 1);
    EXPECT_EQ(o->next, vdGetLastObject()) << "moved to the front";
    struct Case {
        dcPoint to;
        dcRect expected;
    };
    const int w = start.right - start.left, h = start.bottom - start.top;
    // The object is 10 by 10, so the far corner case must stop at (629, 469, 639, 479). The last
    // case has an empty rectangle, which skips the check in the loop; its result is tested after
    // it.
    for (const Case& c : {Case{{-50, -50}, {0, 0, int16_t(w), int16_t(h)}},
                          Case{{5000, 5000}, {int16_t(639 - w), int16_t(479 - h), 639, 479}},
                          Case{{200, 100}, {}}}) {
        state.dragPoint = c.to;
        state.dragPointSet = true;
        vdScreenUpdate(false);
        if (!rectIsEmpty(c.expected)) {
            EXPECT_EQ(o->bounds, c.expected);
        }
    }
    // The origin started at x 100 and was dragged to 200, so the bounds move by the same 100,
    // measured from their start and not from the clamped position before.
    EXPECT_EQ(o->bounds.left - start.left, 200 - 100);
    voRestore(o);
    EXPECT_EQ(state.dragCount, 0);
    // Ending the drag must also put the normal step function back, or the object would go on
    // following the drag point.
    EXPECT_EQ(o->onStep, voUpdate);
}

class DirtyRedraw : public vObjectTest, public ::testing::WithParamInterface<bool> {};

// Redrawing just the dirty parts must give the same bytes as redrawing the whole stage. Any
// difference means that some changed area was not marked dirty or was drawn in the wrong order.
// The parameter switches between a region and a single bounding box.
TEST_P(DirtyRedraw, EqualsAFullRedraw) {
    script(0,
           Script(100, {0, 0, 10, 10}).frames({{1, 0, 0}}).step().frames({{1, 5, 5}}).step().end());
    script(1,
           Script(101, {0, 0, 4, 4}).frames({{2, 0, 0}}).step().frames({{2, 2, 0}}).step().end());
    load(2);
    state.singleRectMode = GetParam();
    for (int i = 0; i < 8; ++i) {
        vObject* o = make(int16_t(100 + i % 2), {int16_t(30 * i), int16_t(20 * i)});
        o->isDue = nullptr;
    }
    for (int step = 0; step < 5; ++step) {
        vdScreenUpdate(false);
        // Moved between two updates, so the next one has to clear the old place as well as draw
        // the new one.
        if (step == 2) voMoveTo(voFindById(3), {300, 300});
    }
    // A copy, because the full redraw below overwrites the stage.
    const std::vector<uint8_t> partial = stageBytes();
    // A full redraw of the same state: everything dirty, nothing stepping.
    for (vObject* o = vdGetFirstObject()->next; o != vdGetLastObject(); o = o->next)
        o->paused = 1;
    // Without the pause the full redraw would also step the scripts, and the images would differ
    // for that reason. The loop leaves out the sentinels at both ends.
    vdInvalidateStage();
    vdScreenUpdate(false);
    EXPECT_EQ(partial, stageBytes());
}

INSTANTIATE_TEST_SUITE_P(Modes, DirtyRedraw, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "bounding_box" : "region"; });

TEST_F(vObjectTest, ImageRectsComeFromOneStep) {
    script(0, Script(100, {10, 20, 30, 40}).frames({{1, 0, 0}, {2, 12, 0}}).end());
    load(1);
    dcRect rects[4];
    ASSERT_EQ(vdGetImageRects(100, rects, 4), 2);
    EXPECT_EQ(rects[0], (dcRect{10, 20, 20, 30}));
    // Frame positions are relative to the corner of the script's bounds: 10 + 12 = 22 across, 20 +
    // 0 = 20 down, and the frame is 4x4.
    EXPECT_EQ(rects[1], (dcRect{22, 20, 26, 24}));
    dcPoint points[4];
    ASSERT_EQ(vdGetImagePositions(100, points, 4), 2);
    EXPECT_EQ(points[1], (dcPoint{22, 20}));
    EXPECT_EQ(vdGetImageRects(555, rects, 4), 0) << "outside every range";
}

TEST_F(vObjectTest, AnImageOutsideEveryRangeStopsTheObject) {
    script(0, Script(100, {0, 0, 10, 10}).frames({{1, 0, 0}}).end());
    load(1);
    // Static so that the callback can use it without a capture, and therefore set again on the
    // next line.
    static int16_t code;
    code = 0;
    vObject* o = make(100, {0, 0});
    o->onEvent = [](vObject*, int16_t c) { code = c; };
    // No loaded range covers 321. The object stays in the list but loses its slot and stops
    // animating.
    voSetImage(o, 321, nullptr, false);
    EXPECT_EQ(code, kvoEventStopped);
    EXPECT_EQ(o->animating, 0);
    EXPECT_EQ(o->slot, -1);
}

TEST_F(vObjectTest, RemovalAndTheInsertMark) {
    script(0, Script(100, {0, 0, 10, 10}).frames({{1, 0, 0}}).end());
    load(1);
    const dcPoint at{0, 0};
    int16_t a = voCreate(kvoBoundary, 100, &at);
    int16_t b = voCreate(kvoBoundary, 100, &at);
    voInsertFront(voFindById(a));
    voInsertFront(voFindById(b));
    // The mark stays on the first object inserted at the front; voDeleteInserted then removes both
    // inserted objects and clears it.
    EXPECT_EQ(vdGetInsertMark(), voFindById(a));
    voDeleteInserted();
    EXPECT_EQ(voFindById(a), nullptr);
    EXPECT_EQ(voFindById(b), nullptr);
    EXPECT_EQ(vdGetInsertMark(), nullptr);

    int16_t c = voCreate(0, 100, &at), d = voCreate(0, 100, &at);
    voMoveRelativeById(c, true, d);
    EXPECT_EQ(voFindById(d)->next, voFindById(c));
    // 10 is the id of the back sentinel, so this moves the object to the very back.
    voMoveRelativeById(c, true, 10);
    EXPECT_EQ(vdGetFirstObject()->next, voFindById(c)) << "in front of the back sentinel";
    // Deleting through a pointer also clears the caller's id, while a null pointer deletes all the
    // objects that are left, here d.
    voDelete(&c);
    EXPECT_EQ(c, 0);
    voDelete(nullptr);
    EXPECT_EQ(vdGetFirstObject()->next, vdGetLastObject());
}

// An object that removes itself when its play stops (the puff, the stars)
// is not drawn again in that update: its area shows the backdrop.
TEST_F(vObjectTest, AnObjectRemovedAtItsEndLeavesNothingBehind) {
    script(0, Script(100, {0, 0, 20, 20}).frames({{1, 0, 0}}).step().end());
    load(1);
    vObject* o = make(100, {0, 0}, kvoStopAtEnd);
    o->isDue = nullptr;
    o->onEvent = [](vObject* self, int16_t code) {
        // The object removes itself inside its own event, so the update must not use it after the
        // callback returns.
        if (code == kvoEventStopped) voRemove(self, true, true);
    };
    // Kept apart because o must not be read once the object has removed itself.
    const int16_t id = o->id;
    update();
    EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
    for (int i = 0; i < 4 && voFindById(id); ++i)
        update();
    EXPECT_EQ(voFindById(id), nullptr);
    EXPECT_EQ(pixel(5, 5), 0xFF000080u);
}

} // namespace

namespace {

using namespace vdtest;

class vObjectMouseTest : public vObjectTest {};

// Plays the mouse from two plain fields. Canvas and screen share the same coordinates here, so
// drag distances come out unscaled.
struct Mouse : Pictorion::RApplicationServices {
    int32_t GetMouseInCanvas() override {
        // y fills the high half and x the low half: (53, 23) packs to 0x00170035. The uint16_t
        // casts keep the sign bits of a negative x out of y.
        return int32_t(uint32_t(uint16_t(y)) << 16 | uint16_t(x));
    }
    Pictorion::RFloatRect CanvasToScreenRect(const Pictorion::RFloatRect& r) override { return r; }
    Pictorion::RFloatRect ScreenToCanvasRect(const Pictorion::RFloatRect& r) override { return r; }
    dcRect GetCanvasRect() override { return kStage; }
    int16_t x = 0, y = 0;
};

TEST_F(vObjectMouseTest, APressDragsWithTheMouseAndTheEndReturnsOrHides) {
    script(0, Script(100, {0, 0, 10, 10}).frames({{1, 0, 0}}).end());
    load(1);
    Mouse mouse;
    // The mouse is a local, so the previous services are put back before it goes out of scope.
    Pictorion::RApplicationServices* previous = Pictorion::SetApplicationServices(&mouse);
    vObject* o = make(100, {0, 0}, kvoStopAtEnd);
    o->isDue = nullptr;
    vdScreenUpdate(false);
    const dcPoint home = o->origin;

    // Press at (3, 3) asking to return at the end: the object follows the
    // mouse, keeping the press's offset.
    mouse.x = 3;
    mouse.y = 3;
    EXPECT_EQ(voDispatchMouse(o, nullptr, 1, 0, kvoStateReturn), 1);
    EXPECT_TRUE(o->stateFlags & kvoStateDragged);
    mouse.x = 53;
    mouse.y = 23;
    vdScreenUpdate(false);
    // The mouse went from (3, 3) to (53, 23), so the origin moves by 50 and 20 instead of jumping
    // to the pointer.
    EXPECT_EQ(o->origin, (dcPoint{int16_t(home.x + 50), int16_t(home.y + 20)}));
    EXPECT_EQ(state.dragPoint, o->origin);
    // A cancel (kind 2) with modifier bit 0 is not taken; without it the
    // drag ends and the object goes home.
    EXPECT_EQ(voDispatchMouse(o, nullptr, 2, 1, 0), 0);
    EXPECT_EQ(voDispatchMouse(o, nullptr, 2, 0, 0), 1);
    EXPECT_FALSE(o->stateFlags & kvoStateDragged);
    EXPECT_EQ(o->origin, home);
    EXPECT_EQ(state.dragCount, 0);

    // The cursor hides while dragging when the driver asks for it.
    state.cursorHidden = 1;
    // Compared with the level before the drag: each hide must be matched by one show, or the
    // cursor would stay hidden after the drag.
    const int16_t level = dcGetCursorState().hideLevel;
    voDispatchMouse(o, nullptr, 1, 0, 0);
    EXPECT_NE(dcGetCursorState().hideLevel, level);
    voDispatchMouse(o, nullptr, 2, 0, 0);
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    state.cursorHidden = 0;

    // Hide at the end.
    voDispatchMouse(o, nullptr, 1, 0, kvoStateHideAtEnd);
    voDispatchMouse(o, nullptr, 1, 0, 0); // a second press while dragged ends it
    // The wish to hide came with the first press and still holds when the second press, which
    // carries no such state, ends the drag.
    EXPECT_TRUE(o->hidden);
    Pictorion::SetApplicationServices(previous);
}

} // namespace

namespace {

using namespace vdtest;

class vdStopTest : public vObjectTest {};

TEST_F(vdStopTest, AnOverlayIsStampedIntoTheBackdropAndGoes) {
    script(0, Script(100, {30, 40, 40, 50}).frames({{1, 0, 0}}).end());
    load(1);
    dcRect r;
    // The overlay is an object just long enough to be drawn into the backdrop, so it costs nothing
    // in later updates but can no longer be moved or removed as an object.
    EXPECT_EQ(voCreateOverlay(100, &r, true, nullptr, 0, 0), 0);
    EXPECT_EQ(r, (dcRect{30, 40, 40, 50}));
    EXPECT_EQ(vdGetFirstObject()->next, vdGetLastObject()) << "removed again";
    EXPECT_FALSE(rectIsEmpty(vdRegionBounds(state.pendingRegion))) << "to the window: invalidated";
    vdScreenUpdate(false);
    EXPECT_EQ(pixel(35, 45), 0xFFFF0000u) << "the backdrop holds it now";
}

TEST_F(vdStopTest, StopUnloadsEverythingAndResetsTheChannels) {
    script(0, Script(100, {0, 0, 10, 10}).frames({{1, 0, 0}}).end());
    load(1);
    make(100, {0, 0});
    // Leaves a pending region and, below, a pending sort, so that the checks after vdStop start
    // from values that are not already clear.
    vdInvalidateRect({0, 0, 5, 5});
    const int resets = channels.resets;
    state.resortPending = 1;
    vdStop();
    EXPECT_EQ(vdGetFirstObject()->next, vdGetLastObject());
    EXPECT_EQ(vdAnimFindSlot(100), -1);
    EXPECT_EQ(state.rangeTotal, 0);
    EXPECT_TRUE(rectIsEmpty(vdRegionBounds(state.pendingRegion)));
    EXPECT_EQ(state.resortPending, 0);
    // Compared with a saved count, since starting the stage may have reset the channels before.
    EXPECT_EQ(channels.resets, resets + 1);
    // vdStop leaves the channels in existence; it takes the shutdown to stop all sounds and
    // destroy them.
    vdShutdown(&state);
    EXPECT_EQ(channels.stopAlls, 1);
    EXPECT_EQ(channels.destroyed, 1);
    vdSetState(nullptr);
}

} // namespace
