/*
 * Checks how page objects are rendered at a given time: where a path puts their rectangle, which
 * movie frame is due, and how vector, text and movie objects are drawn. The fakes stand behind the
 * global service interfaces and record the calls, so the tests compare lists of seeks, draws and
 * copies instead of pixels. Services are installed by pointer to a local fake, and the previous
 * pointer is put back before the test returns.
 */
#include "vdriver/paths/PathObjectServices.h"
#include "vdriver/paths/RPageObjectFrameRenderer.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include "vdriver/packedPoint.h"
#include "vdriver/tests/FakePicture.h"
#include "vdriver/vdCore.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;

int32_t at(int16_t x, int16_t y) {
    return PackPoint(x, y);
}

struct PageWithPaths : RPageDataView {
    void SetSelectedObject(RPageObjectView*) override {}
    RPathAnimationsRegistry* GetPathAnimations() override { return &registry; }
    RPathAnimationsRegistry registry;
};

// Counts mirror requests and reports success for each; the other services answer null or do
// nothing.
struct CountingFlips : RPathObjectServices {
    RPageDataView* CurrentPageData() override { return nullptr; }
    RPageObjectView* SelectedObject() override { return nullptr; }
    RFrameMaker* FrameMaker() override { return nullptr; }
    void PlaceMovie(RPageObjectView*, const dcRect&) override {}
    bool FlipMovie(FlashMovieRecord*, bool*, RMoviePlacement*) override { return ++flips, true; }
    int flips = 0;
};

class FakeVector : public StubPageObject<RVectorObjectView> {
  public:
    uint32_t GetResourceType() const override { return 0x74535746; }
    int16_t GetResourceId() const override { return 4; }
    bool IsPathAnimated() const override { return animated; }
    void SetPathAnimated(bool on) override { animated = on; }
    FlashMovieRecord* GetMovie() const override { return movie; }
    // A made-up address that is not null. It passes for a loaded movie because the fakes ignore
    // the record; nothing may dereference it.
    FlashMovieRecord* movie = reinterpret_cast<FlashMovieRecord*>(8);
    bool animated = false;
};

TEST(FrameRenderer, FrameRateIs20WithAPathAnimatedObject) {
    PageWithPaths page;
    FakePageObject still, moving;
    // A second id tells the two fakes apart, so the path set below belongs to one of them.
    moving.id = 2;
    EXPECT_EQ(RPageObjectFrameRenderer(&page, {&still, &moving}).GetFrameRate(), 10);
    page.registry.SetSteps(&moving, {at(1, 0)}, false);
    EXPECT_EQ(RPageObjectFrameRenderer(&page, {&still, &moving}).GetFrameRate(), 20);
    // Without page data there is no registry to ask, so the rate stays at 10.
    EXPECT_EQ(RPageObjectFrameRenderer(nullptr, {&moving}).GetFrameRate(), 10);
    EXPECT_EQ(RPageObjectFrameRenderer(&page, {}).GetFrameRate(), 10);
}

TEST(FrameRenderer, ANonLoopingPathKeepsItsEndRectangleOnceReached) {
    PageWithPaths page;
    FakePageObject o;
    // Three steps of 50 ms make 150 ms, and the end is reported one step earlier, at 100 ms. The
    // rectangle then rests at two steps, x = 20.
    page.registry.SetSteps(&o, {at(10, 0), at(10, 0), at(10, 0)}, false);
    RPageObjectFrameRenderer renderer(&page, {&o});
    int32_t rect[2] = {at(0, 0), at(20, 20)};
    renderer.GetAnimatedRect(&o, 0, rect);
    EXPECT_EQ(rect[0], at(10, 0)); // the first step is always walked
    // The rectangle passed in was already moved to x = 10, and the answer is 20, not 30: offsets
    // count from the place kept at the first call and do not add up.
    renderer.GetAnimatedRect(&o, 100, rect);
    EXPECT_EQ(rect[0], at(20, 0));
    EXPECT_EQ(rect[1], at(40, 20));
    for (int32_t t : {0, 50, 5000, -1}) {
        // Coordinates far from the path show that the kept end rectangle replaces whatever is
        // passed in, also for earlier and negative times.
        int32_t asked[2] = {at(99, 99), at(99, 99)};
        renderer.GetAnimatedRect(&o, t, asked);
        EXPECT_EQ(asked[0], at(20, 0)) << t;
    }
    // An object without a path keeps its rectangle.
    FakePageObject still;
    still.id = 9;
    int32_t unchanged[2] = {at(3, 4), at(5, 6)};
    renderer.GetAnimatedRect(&still, 100, unchanged);
    EXPECT_EQ(unchanged[0], at(3, 4));
}

TEST(FrameRenderer, APathWithoutStepsHasNoDurationAndStaysPut) {
    PageWithPaths page;
    FakePageObject o;
    page.registry.SetSteps(&o, {}, false);
    // Looping is switched on so that times past the end would have to wrap round a duration of 0.
    // The rectangle must come back unchanged.
    page.registry.Find(&o)->SetLoop(true);
    RPageObjectFrameRenderer renderer(&page, {&o});
    for (int32_t t : {0, 70, 1234}) {
        int32_t rect[2] = {at(5, 5), at(9, 9)};
        renderer.GetAnimatedRect(&o, t, rect);
        EXPECT_EQ(rect[0], at(5, 5));
    }
}

TEST(FrameRenderer, LoopingPingPongPathsTurnMirroredAndFinishingRestores) {
    PageWithPaths page;
    CountingFlips flips;
    RPathObjectServices* previous = SetPathObjectServices(&flips);
    FakeVector swf;
    page.registry.SetSteps(&swf, {at(10, 0), at(10, 0)}, true);
    RPathAnimationData* record = page.registry.Find(&swf);
    record->SetLoop(true);
    RPageObjectFrameRenderer renderer(&page, {&swf});
    int32_t rect[2] = {at(0, 0), at(10, 10)};
    // Two steps last 100 ms, so this time reaches the end. The turn is made by the next call, not
    // by this one.
    renderer.GetAnimatedRect(&swf, 100, rect); // the end
    ASSERT_TRUE(renderer.StateOf(record)->reachedEnd);
    renderer.GetAnimatedRect(&swf, 0, rect); // turns: mirrored, walking back
    EXPECT_EQ(flips.flips, 1);
    EXPECT_TRUE(renderer.StateOf(record)->mirrored);
    EXPECT_TRUE(renderer.StateOf(record)->reverse);
    EXPECT_FALSE(swf.animated); // its flag is as it was
    // An object left mirrored is flipped a second time, which returns it to its first look, and
    // the state kept for its path is dropped.
    renderer.FinishRendering();
    EXPECT_EQ(flips.flips, 2); // mirrored back
    EXPECT_EQ(renderer.StateOf(record), nullptr);
    SetPathObjectServices(previous);
}

TEST(FrameRenderer, MovieFramesByTime) {
    // The duration is frames / rate, and the frame is the part of it that has passed, counted from
    // 1. Ten frames at 10 a second last 1000 ms: 550 ms is 5.5 frames in, so frame 6, and 1650 ms
    // wraps to 650 and gives frame 7. At 24 frames and 12 a second, 1999 ms is still the last
    // frame.
    struct Case {
        uint32_t frames;
        double rate;
        uint32_t time;
        int32_t frame;
    } cases[] = {
        {10, 10, 0, 1},                                         // a time of 0 counts as 1 ms
        {10, 10, 550, 6},  {10, 10, 1000, 1},                   // wraps at the duration
        {10, 10, 1650, 7}, {24, 12, 1999, 24}, {10, 0, 500, 1}, // no rate: frame 1
        {0, 12, 500, 1},                                        // no frames: no duration, frame 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovieFrameAt(c.frames, c.rate, c.time), c.frame)
            << c.frames << " frames at " << c.rate << ", " << c.time << " ms";
}

struct RecordingFlash : RFlashMovieServices {
    uint32_t FrameCount(const FlashMovieRecord*) override { return 20; }
    double FrameRate(const FlashMovieRecord*) override { return 10; }
    int32_t Seek(FlashMovieRecord*, int32_t frame) override {
        seeks.push_back(frame);
        return 0;
    }
    dcRect GetPosition(const FlashMovieRecord*) override { return position; }
    void SetPosition(FlashMovieRecord*, const dcRect& r) override { position = r; }
    void Draw(FlashMovieRecord*, uint16_t port, const dcRect& r) override {
        drawn.emplace_back(port, r);
    }
    std::vector<int32_t> seeks;
    // A position unlike any rectangle drawn, so the test can tell whether it was put back.
    dcRect position{1, 2, 3, 4};
    std::vector<std::pair<uint16_t, dcRect>> drawn;
};

TEST(FrameRenderer, VectorObjectsAreSeekedAndDrawnAtTheStageOrigin) {
    RecordingFlash flash;
    FakeVector swf;
    EXPECT_EQ(DrawVectorObjectAt(&swf, 3, 0, {}), kRenderNoMovie); // no movie services
    RFlashMovieServices* previous = SetFlashMovieServices(&flash);
    EXPECT_EQ(DrawVectorObjectAt(nullptr, 3, 0, {}), kRenderNoObject);
    EXPECT_EQ(DrawVectorObjectAt(&swf, 0, 0, {}), kRenderNoObject);
    FakeVector noMovie;
    noMovie.movie = nullptr;
    EXPECT_EQ(DrawVectorObjectAt(&noMovie, 3, 0, {}), kRenderNoMovie);

    vdState state{};
    // The stage's top left corner (100, 50) is added to the rectangle asked for: (10, 20, 30, 40)
    // is drawn at (110, 70, 130, 90).
    state.stageRect = {100, 50, 740, 530};
    vdSetState(&state);
    EXPECT_EQ(DrawVectorObjectAt(&swf, 3, 750, {10, 20, 30, 40}), 0);
    // A negative time draws without seeking. That is why two draws leave one seek, to frame 8 for
    // 750 ms at 10 frames a second.
    EXPECT_EQ(DrawVectorObjectAt(&swf, 3, -1, {10, 20, 30, 40}), 0); // drawn as it is
    // The state is a local variable, so the global pointer to it is cleared before the test ends.
    vdSetState(nullptr);
    SetFlashMovieServices(previous);
    EXPECT_EQ(flash.seeks, std::vector<int32_t>{8});
    ASSERT_EQ(flash.drawn.size(), 2u);
    EXPECT_EQ(flash.drawn[0].first, 3);
    EXPECT_EQ(flash.drawn[0].second, (dcRect{110, 70, 130, 90}));
    EXPECT_EQ(flash.position, (dcRect{1, 2, 3, 4})); // restored
}

TEST(FrameRenderer, TextObjectsDrawWithTheirViewSetToTheRectangle) {
    struct Editor : RTextObjectEditor {
        bool IsActive() const override { return active; }
        dcRect GetViewRect() const override { return view; }
        void SetViewRect(const dcRect& r, bool) override { view = r; }
        // Records the view as it is during the draw, which shows that the rectangle was set before
        // drawing and not after.
        void Draw(int16_t, bool, uint16_t) override { drawnIn.push_back(view); }
        bool active = true;
        dcRect view{0, 0, 5, 5};
        std::vector<dcRect> drawnIn;
    } editor;
    struct Text : StubPageObject<RTextObjectView> {
        uint32_t GetResourceType() const override { return 0x74545854; }
        int16_t GetResourceId() const override { return 1; }
        RTextObjectEditor* GetEditor() const override { return editor; }
        RTextObjectEditor* editor = nullptr;
    } text;
    EXPECT_EQ(DrawTextObjectAt(nullptr, 2, 0, {}), kRenderNoObject);
    EXPECT_EQ(DrawTextObjectAt(&text, 2, 0, {}), 0); // no editor: nothing drawn
    text.editor = &editor;
    EXPECT_EQ(DrawTextObjectAt(&text, 0, 0, {}), kRenderNoObject);
    // An inactive editor counts as success, but nothing is drawn.
    editor.active = false;
    EXPECT_EQ(DrawTextObjectAt(&text, 2, 0, {1, 1, 9, 9}), 0);
    EXPECT_TRUE(editor.drawnIn.empty());
    editor.active = true;
    EXPECT_EQ(DrawTextObjectAt(&text, 2, 0, {1, 1, 9, 9}), 0);
    EXPECT_EQ(editor.drawnIn, std::vector<dcRect>{(dcRect{1, 1, 9, 9})});
    // The editor's own view is back after the draw, so rendering leaves its layout as it was.
    EXPECT_EQ(editor.view, (dcRect{0, 0, 5, 5}));
}

} // namespace

namespace {

struct FakeMovie : StubPageObject<RMovieObjectView> {
    uint32_t GetResourceType() const override { return kMovieObjectType; }
    int16_t GetResourceId() const override { return 3; }
    int32_t GetLoopFlag() const override { return loops; }
    int32_t loops = 0;
};

struct RecordingMovies : RMovieObjectServices {
    bool HasMovieData(RMovieObjectView*) override { return data; }
    bool HasPictureBuffer(RMovieObjectView*) override { return buffer; }
    uint32_t LengthMs(RMovieObjectView*) override { return length; }
    int32_t Seek(RMovieObjectView*, uint32_t ms) override {
        seeks.push_back(ms);
        return 0;
    }
    // Counts the call, then returns 0 for success.
    int32_t Task(RMovieObjectView*) override { return ++tasks, 0; }
    int32_t CopyPicture(RMovieObjectView*, const dcRect& r) override {
        copies.push_back(r);
        return 0;
    }
    bool data = true, buffer = true;
    uint32_t length = 1000;
    std::vector<uint32_t> seeks;
    int tasks = 0;
    std::vector<dcRect> copies;
};

TEST(FrameRenderer, MovieObjectsAreMovedToTheTimeWhileTheyLoopOrLast) {
    RecordingMovies movies;
    FakeMovie movie;
    EXPECT_EQ(DrawMovieObjectAt(&movie, 0, {}), kRenderNoMovieData); // no movie services
    RMovieObjectServices* previous = SetMovieObjectServices(&movies);
    EXPECT_EQ(DrawMovieObjectAt(nullptr, 0, {}), kRenderNoObject);

    EXPECT_EQ(DrawMovieObjectAt(&movie, 400, {1, 2, 3, 4}), 0);
    EXPECT_EQ(DrawMovieObjectAt(&movie, 1000, {}), 0); // at its end: not moved
    EXPECT_EQ(DrawMovieObjectAt(&movie, 0, {}), 0);    // 0 counts as 1 ms
    movie.loops = 1;
    EXPECT_EQ(DrawMovieObjectAt(&movie, 2300, {}), 0);
    EXPECT_EQ(DrawMovieObjectAt(&movie, 3000, {}), 0);
    // The movie lasts 1000 ms. 400 is sought as it is, 1000 without looping is past the last
    // moment and skipped, and 0 becomes 1. When looping, 2300 wraps to 300, and 3000 wraps to 0
    // and so becomes 1.
    EXPECT_EQ(movies.seeks, (std::vector<uint32_t>{400, 1, 300, 1}));
    const int tasks = movies.tasks;
    EXPECT_EQ(DrawMovieObjectAt(&movie, -1, {}), 0); // only runs the movie
    EXPECT_EQ(movies.tasks, tasks + 1);
    EXPECT_EQ(movies.seeks.size(), 4u);
    // The picture is copied on all six successful draws, also on the two that did not seek.
    EXPECT_EQ(movies.copies.size(), 6u);
    EXPECT_EQ(movies.copies[0], (dcRect{1, 2, 3, 4}));

    movies.length = 0;
    // A movie without length fails instead of being used to wrap the time.
    EXPECT_EQ(DrawMovieObjectAt(&movie, 10, {}), kRenderMovieFailed);
    movies.length = 1000;
    movies.buffer = false;
    EXPECT_EQ(DrawMovieObjectAt(&movie, 10, {}), kRenderNoPictureBuffer);
    // The buffer is still missing here, yet the answer names the movie data, so the data is
    // checked first.
    movies.data = false;
    EXPECT_EQ(DrawMovieObjectAt(&movie, 10, {}), kRenderNoMovieData);
    SetMovieObjectServices(previous);
}

} // namespace
