/*
 * Drives path playback with fake page objects and checks where they stand after each timer period,
 * after a stop and after a restart. A test builds path records, points them at its objects and
 * hands them to a controller or calls the move and flip functions directly; tick() moves the
 * virtual clock on and runs the idle pass, which takes playing objects one step along. Frames,
 * movie placement and flips go through a fake services object that logs the calls. It is installed
 * before each test and the earlier one is put back afterwards.
 */
#include "vdriver/paths/PathObjectServices.h"
#include "vdriver/paths/RPathAnimationsController.h"

#include "framework/tests/events/EventTestSetup.h"
#include "vdriver/packedPoint.h"
#include "vdriver/tests/FakePicture.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;

class FakeVectorObject : public RVectorObjectView {
  public:
    uint32_t GetResourceType() const override { return 0x74535746; } // "tSWF"
    int16_t GetResourceId() const override { return id; }
    void GetRect(int32_t* tl, int32_t* br) const override {
        *tl = rect[0];
        *br = rect[1];
    }
    void SetRect(int32_t tl, int32_t br) override {
        rect[0] = tl;
        rect[1] = br;
    }
    bool IsPathAnimated() const override { return pathAnimated; }
    void SetPathAnimated(bool on) override { pathAnimated = on; }
    bool IsPaused() const override { return false; }
    int32_t Changed(int32_t, int32_t) override { return 0; }
    // Keeps placement and position and drops the last argument.
    void SetPackedInfo(uint8_t placement, int32_t position, uint8_t) override {
        packed = {placement, position};
    }
    // A non-null marker that is not dereferenced here: the fake FlipMovie ignores its movie
    // argument.
    FlashMovieRecord* GetMovie() const override { return reinterpret_cast<FlashMovieRecord*>(1); }

    int16_t id = 7;
    int32_t rect[2] = {};
    bool pathAnimated = false;
    std::pair<uint8_t, int32_t> packed{};
};

// Logs rectangle changes and centre moves apart, so a test can tell by which route a frame was
// updated.
struct FakeFrame : RObjectFrame {
    void SetRect(const dcRect& r) override { rects.push_back(r); }
    void MoveTo(int32_t centre) override { centres.push_back(centre); }
    std::vector<dcRect> rects;
    std::vector<int32_t> centres;
};

struct FakePage : RPageDataView {
    void SetSelectedObject(RPageObjectView* o) override { selected.push_back(o); }
    RPathAnimationsRegistry* GetPathAnimations() override { return nullptr; }
    std::vector<RPageObjectView*> selected;
};

// Services and frame maker in one object, which is why FrameMaker() returns this. FindFrame and
// EditedFrame hand out the same frame, so calls made through either end up in one log.
struct FakeServices : RPathObjectServices, RFrameMaker {
    RPageDataView* CurrentPageData() override { return &page; }
    RPageObjectView* SelectedObject() override { return selected; }
    RFrameMaker* FrameMaker() override { return this; }
    void PlaceMovie(RPageObjectView* o, const dcRect& r) override { placed.emplace_back(o, r); }
    // Succeeds whatever the movie is and counts the call. Placement 2 and position 0x00050006 are
    // fixed, so they can be recognised when they turn up in SetPackedInfo.
    bool FlipMovie(FlashMovieRecord*, bool* unowned, RMoviePlacement* placement) override {
        ++flips;
        *unowned = unownedMovie;
        placement->placement = 2;
        placement->position = 0x00050006;
        return true;
    }
    RObjectFrame* FindFrame(const RPageObjectView* o) override {
        return o == framed ? &frame : nullptr;
    }
    RObjectFrame* EditedFrame() override { return edited ? &frame : nullptr; }

    FakePage page;
    RPageObjectView* selected = nullptr;
    RPageObjectView* framed = nullptr;
    bool edited = false;
    FakeFrame frame;
    std::vector<std::pair<RPageObjectView*, dcRect>> placed;
    int flips = 0;
    bool unownedMovie = false;
};

struct Finished : CListener {
    int count = 0;
    void ListenToMessage(RMessage& m, int) override {
        if (m.messageId == RPathAnimationsController::kAllFinishedMessage) ++count;
    }
};

int32_t at(int16_t x, int16_t y) {
    return PackPoint(x, y);
}

// Gives the object a 10 by 10 box: place(o, 100, 100) sets (100, 100) to (110, 110). The casts are
// needed because x + 10 is computed as int.
template <class Object> void place(Object& o, int16_t x, int16_t y) {
    o.SetRect(at(x, y), at(int16_t(x + 10), int16_t(y + 10)));
}
template <class Object> std::pair<int16_t, int16_t> topLeft(const Object& o) {
    int32_t tl, br;
    o.GetRect(&tl, &br);
    return {PackedX(tl), PackedY(tl)};
}

struct PathPlayback : HeadlessToolbox {
    RInputObjectList inputs;
    FakeServices services;
    RPathObjectServices* previous = nullptr;
    void SetUp() override {
        HeadlessToolbox::SetUp();
        startIdleList(inputs);
        previous = SetPathObjectServices(&services);
    }
    void TearDown() override {
        // services and inputs are members of this fixture, so the global pointers to them are
        // taken back before it is destroyed.
        SetPathObjectServices(previous);
        SetMainInputList(nullptr);
        HeadlessToolbox::TearDown();
    }
    // One 50 ms timer period: the idle pass, then the queue.
    void tick() {
        advanceMs(int(kPathFrameInterval));
        idlePass(inputs);
    }
};

TEST_F(PathPlayback, ObjectsWalkTheirPathsAndStopPutsThemBack) {
    FakePageObject once, looping;
    place(once, 100, 100);
    place(looping, 0, 0);
    // Steps are offsets from the last position, not places on the page: two steps of (1, 0) take
    // the object from x 100 to 102. The two flags are ping-pong, then loop.
    RPathAnimationData a({at(1, 0), at(1, 0)}, false, false);
    RPathAnimationData b({at(0, 2)}, false, true);
    a.SetPageObject(&once);
    b.SetPageObject(&looping);
    RPathAnimationsController controller;
    Finished finished;
    controller.AddListener(&finished);
    controller.Play({&a, &b});
    EXPECT_TRUE(controller.IsPlaying());
    EXPECT_TRUE(once.pathAnimated);
    EXPECT_TRUE(looping.pathAnimated);

    tick();
    EXPECT_EQ(topLeft(once), std::make_pair(int16_t(101), int16_t(100)));
    tick();
    EXPECT_EQ(topLeft(once), std::make_pair(int16_t(102), int16_t(100)));
    // The second tick used up both steps of a, so it has gone from the playing list to the
    // finished one, while b starts its single step over and stays.
    EXPECT_EQ(controller.Finished(), std::vector<RPathAnimationData*>{&a});
    EXPECT_EQ(controller.Playing(), std::vector<RPathAnimationData*>{&b});
    // The timer keeps running for the looping record, but a finished one no longer moves its
    // object.
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(topLeft(once), std::make_pair(int16_t(102), int16_t(100)));
    EXPECT_EQ(finished.count, 0); // a looping record never finishes

    controller.Stop();
    EXPECT_FALSE(controller.IsPlaying());
    // The start position comes back for the record that had already finished as well as for the
    // one still playing.
    EXPECT_EQ(topLeft(once), std::make_pair(int16_t(100), int16_t(100)));
    EXPECT_EQ(topLeft(looping), std::make_pair(int16_t(0), int16_t(0)));
    EXPECT_FALSE(once.pathAnimated);
    EXPECT_FALSE(looping.pathAnimated);
    EXPECT_TRUE(controller.Playing().empty());
    EXPECT_TRUE(controller.Finished().empty());
    tick(); // no timer any more
    EXPECT_EQ(topLeft(once), std::make_pair(int16_t(100), int16_t(100)));
}

TEST_F(PathPlayback, TheLastRecordToFinishIsAnnounced) {
    FakePageObject first, second;
    RPathAnimationData a({at(1, 1)}, false, false);
    RPathAnimationData b({at(1, 1), at(1, 1), at(1, 1)}, false, false);
    a.SetPageObject(&first);
    b.SetPageObject(&second);
    RPathAnimationsController controller;
    Finished finished;
    controller.AddListener(&finished);
    controller.Play({&a, &b});
    tick();
    // a is done after one tick, but b has two of its three steps left, so nothing is announced
    // yet.
    EXPECT_EQ(finished.count, 0);
    tick();
    tick();
    EXPECT_EQ(finished.count, 1);
    // Playing again restarts from the start.
    controller.Play({&a});
    // The first run left the objects at (1, 1) and (3, 3). The second one goes back too although
    // its record is not in the new list, so Play undoes the run before it.
    EXPECT_EQ(topLeft(first), std::make_pair(int16_t(0), int16_t(0)));
    EXPECT_EQ(topLeft(second), std::make_pair(int16_t(0), int16_t(0)));
}

TEST_F(PathPlayback, PingPongObjectsAreMirroredAtEachTurnAndUnmirroredOnStop) {
    FakeVectorObject swf;
    RPathAnimationData path({at(2, 0), at(2, 0)}, true, true);
    path.SetPageObject(&swf);
    RPathAnimationsController controller;
    controller.Play({&path});
    int turns = 0;
    for (int i = 0; i < 7; ++i) {
        tick();
        turns = services.flips;
        // Each turn flips the movie once, so after an odd number of flips the object is mirrored
        // and listed, and after an even number the list is empty again.
        EXPECT_EQ(controller.Mirrored().size(), size_t(turns % 2));
    }
    // With two turns or more the loop has seen the list both filled and emptied.
    EXPECT_GE(turns, 2);
    const int before = services.flips;
    controller.Stop();
    // Stop flips once more only if the object is mirrored at that moment: three turns lead to a
    // fourth flip, two turns to none.
    EXPECT_EQ(services.flips, before + turns % 2);
    EXPECT_TRUE(controller.Mirrored().empty());
    EXPECT_EQ(topLeft(swf), std::make_pair(int16_t(0), int16_t(0)));
}

TEST_F(PathPlayback, FlippingIsForVectorObjectsOnly) {
    FakePageObject bitmap;
    FakeVectorObject swf;
    EXPECT_FALSE(FlipPageObject(&bitmap));
    EXPECT_FALSE(FlipPageObject(nullptr));
    EXPECT_TRUE(FlipPageObject(&swf));
    // The flip itself succeeds, but the new placement reaches the object only when FlipMovie
    // reports the movie as unowned.
    EXPECT_EQ(swf.packed.first, 0); // its movie has an owner
    services.unownedMovie = true;
    EXPECT_TRUE(FlipPageObject(&swf));
    EXPECT_EQ(swf.packed, std::make_pair(uint8_t(2), int32_t(0x00050006)));
}

TEST_F(PathPlayback, MovingAnObjectKeepsTheSelectionAndBringsItsFrameAndMovieAlong) {
    FakePageObject movie, other;
    movie.type = kMovieObjectType;
    place(movie, 10, 20);
    services.selected = &other;
    services.framed = &movie;

    MovePageObjectTo(&movie, at(10, 20), at(20, 30)); // unchanged: nothing
    EXPECT_TRUE(services.page.selected.empty());

    MovePageObjectBy(&movie, at(5, -5));
    // The box moves as a whole: (10, 20) plus (5, -5) is (15, 15), and the far corner goes from
    // (20, 30) to (25, 25).
    EXPECT_EQ(topLeft(movie), std::make_pair(int16_t(15), int16_t(15)));
    // The object selected before the move is selected again, not the one that moved.
    EXPECT_EQ(services.page.selected, std::vector<RPageObjectView*>{&other});
    ASSERT_EQ(services.placed.size(), 1u);
    EXPECT_EQ(services.placed[0].second, (dcRect{16, 16, 24, 24})); // inset by 1
    EXPECT_EQ(services.frame.rects, std::vector<dcRect>{(dcRect{15, 15, 25, 25})});
    // EditedFrame() still answers null here, so no centre is sent.
    EXPECT_TRUE(services.frame.centres.empty());

    // The edited object's frame control follows its centre.
    services.edited = true;
    MovePageObjectCentreTo(&movie, at(100, 50));
    // The size stays 10 by 10, so a centre of (100, 50) puts the corner 5 to the left and 5 up, at
    // (95, 45).
    EXPECT_EQ(topLeft(movie), std::make_pair(int16_t(95), int16_t(45)));
    ASSERT_EQ(services.frame.centres.size(), 1u);
    EXPECT_EQ(services.frame.centres[0], at(100, 50));
}

} // namespace
