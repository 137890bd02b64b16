// The movie and animation edit frames over fake media: their button rows,
// play and pause, the still animation's flips as undo steps, the movie's
// drag limits and minimum size, and the fit that starts a movie again.

#include "paintzone/frames/RFlashEditFrame.h"
#include "paintzone/frames/RMovieEditFrame.h"

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/undo/UndoRecord.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/tests/frames/EditFrameFixture.h"
#include "vdriver/vdCore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace paintzonetest {

namespace {

namespace img = EditFrameImages;
namespace msg = EditFrameMessages;

// What one object's fake media holds; its rectangle is the object's, as
// a movie's player follows its object.
struct MediaState {
    bool playing = false;
    bool manyFrames = true;
    int16_t flips[3] = {};
    int forward = 0, back = 0;
};

// The undo step of a flip: flips the flag back.
class FlipRecord : public UndoRecord {
  public:
    FlipRecord(MediaState* state, int16_t flag) : state_(state), flag_(flag) {}
    int16_t Apply() override {
        state_->flips[flag_] ^= 1;
        return 0;
    }

  private:
    MediaState* state_;
    int16_t flag_;
};

class FakeMedia : public RFrameMedia {
  public:
    FakeMedia(MediaState* state, RPageObject* object) : s_(state), object_(object) {}
    bool IsPlaying() override { return s_->playing; }
    void Start() override { s_->playing = true; }
    void Stop() override { s_->playing = false; }
    void StepForward() override { ++s_->forward; }
    void StepBack() override { ++s_->back; }
    bool HasManyFrames() override { return s_->manyFrames; }
    dcRect GetRect() override { return object_->GetBounds(); }
    void SetRect(const dcRect& r) override { object_->SetBounds(r); }
    std::unique_ptr<UndoRecord> Flip(int16_t flag) override {
        s_->flips[flag] ^= 1;
        return std::make_unique<FlipRecord>(s_, flag);
    }

  private:
    MediaState* s_;
    RPageObject* object_;
};

// The button pictures laid side by side from one origin, 24 x 20 each, as
// the content lays them: playback from x 0, the flips after them, the
// still flips and the path buttons on their own.
dcRect testImageRect(int16_t image) {
    static const std::map<int16_t, int16_t> left{
        {img::kFrameBack, 0},       {img::kPlay, 24},          {img::kPause, 24},
        {img::kFrameForward, 48},   {img::kFlipFirst, 0},      {img::kFlipSecond, 24},
        {img::kStillFlipSecond, 0}, {img::kStillFlipFirst, 24}, {img::kRecordPath, 0},
        {img::kPathOff, 24},        {img::kPathOn, 24},        {img::kPathPressed, 24},
        {img::kMovieFrame, 72}};
    const auto it = left.find(image);
    if (it == left.end()) return {};
    return {it->second, 0, int16_t(it->second + 24), 20};
}

template <typename Frame>
class Sized : public Frame {
  public:
    using Frame::Frame;

  protected:
    dcRect ImageRect(int16_t image) const override { return testImageRect(image); }
};

class MediaFrameTest : public EditFrameTest {
  protected:
    void SetUp() override {
        EditFrameTest::SetUp();
        previous = SetFrameMediaMaker([this](RPageObject* o) -> std::unique_ptr<RFrameMedia> {
            auto it = media.find(o);
            if (it == media.end()) return nullptr;
            return std::make_unique<FakeMedia>(&it->second, o);
        });
    }
    void TearDown() override {
        SetFrameMediaMaker(std::move(previous));
        EditFrameTest::TearDown();
    }
    // An object of the kind whose media has the rectangle.
    RPageObject* addMedia(uint32_t kind, dcRect r, bool playing = false, bool many = true) {
        RPageObject* o = addObject(kind, r);
        MediaState& s = media[o];
        s.playing = playing;
        s.manyFrames = many;
        return o;
    }
    // The centre of the entry's button.
    template <typename Frame>
    static dcPoint bottomButton(Frame& f, int entry) {
        const dcRect b = f.BottomButtonBounds(entry);
        return {int16_t((b.left + b.right) / 2), int16_t((b.top + b.bottom) / 2)};
    }

    std::map<RPageObject*, MediaState> media;
    RFrameMediaMaker previous;
};

// The movie lies one pixel inside its frame.
constexpr dcRect kMovieRect{201, 101, 299, 179};
constexpr dcRect kMovieFrame{200, 100, 300, 180};

TEST_F(MediaFrameTest, EachKindHasItsButtonTable) {
    struct Case {
        const char* name;
        uint32_t kind;
        int16_t controls;
        int16_t images[6];
    };
    const Case cases[] = {
        {"movie", kMoviePageObjectType, 1,
         {img::kPlay, img::kFrameBack, img::kFrameForward, img::kMovieFrame, 0, img::kPause}},
        {"movie without controls", kMoviePageObjectType, 0,
         {img::kStillFlipSecond, img::kFrameBack, img::kFrameForward, img::kMovieFrame, 0, img::kPause}},
        {"animation", kFlashObjectType, 1,
         {img::kPlay, img::kFrameBack, img::kFrameForward, img::kFlipFirst, img::kFlipSecond,
          img::kPause}},
        {"still animation", kFlashObjectType, 0,
         {img::kStillFlipSecond, 0, img::kStillFlipFirst, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RPageObject* o = addMedia(c.kind, kMovieRect);
        std::unique_ptr<REditFrame> frame;
        if (c.kind == kMoviePageObjectType) {
            auto f = std::make_unique<Sized<RMovieEditFrame>>(&host);
            f->AttachObject(o, c.controls);
            frame = std::move(f);
        } else {
            auto f = std::make_unique<Sized<RFlashEditFrame>>(&host);
            f->AttachObject(o, c.controls);
            frame = std::move(f);
        }
        for (int i = 0; i < REditFrame::kBottomButtons; ++i) {
            EXPECT_EQ(frame->BottomButtonImage(i), c.images[i]) << "entry " << i;
            EXPECT_EQ(frame->IsBottomButtonShown(i), i < 5 && c.images[i] != 0) << "entry " << i;
        }
        // Only animations have the path buttons over the frame.
        const bool flash = c.kind != kMoviePageObjectType;
        EXPECT_EQ(frame->TopButtonImage(0), flash ? img::kRecordPath : 0);
        EXPECT_EQ(frame->IsTopButtonShown(1), flash);
        EXPECT_EQ(frame->IsTopButtonShown(2), false);
    }
}

TEST_F(MediaFrameTest, ButtonRowsFitUnderTheFrameOrGoBelowIt) {
    // A frame 100 wide: the movie's three buttons (72) fit, the animation's
    // five with their spacing (120 + 5 + 5) do not and go one row lower; a
    // still animation's two (48) fit. The rows start at the frame's middle.
    RPageObject* movieObject = addMedia(kMoviePageObjectType, kMovieRect);
    Sized<RMovieEditFrame> movie(&host);
    movie.AttachObject(movieObject, 1);
    EXPECT_EQ(movie.GetFrameRect(), kMovieFrame);
    EXPECT_EQ(movie.GetBottomRowRect(), (dcRect{250, 180, 322, 200}));

    RPageObject* flashObject = addMedia(kFlashObjectType, kMovieFrame);
    Sized<RFlashEditFrame> flash(&host);
    flash.AttachObject(flashObject, 1);
    EXPECT_EQ(flash.GetBottomRowRect(), (dcRect{250, 201, 370, 221}));
    EXPECT_EQ(flash.GetTopRowRect(), (dcRect{250, 100, 298, 120}));

    RPageObject* stillObject = addMedia(kFlashObjectType, kMovieFrame, false, false);
    Sized<RFlashEditFrame> still(&host);
    still.AttachObject(stillObject, 0);
    EXPECT_EQ(still.GetBottomRowRect(), (dcRect{250, 180, 298, 200}));

    // The origins: the movie's moved left by a sixth of its row; the
    // animation's playback buttons at row left + 120 / 10 + 5, its flips at
    // - 5; the still ones at the row's left.
    EXPECT_EQ(movie.BottomButtonBounds(0).left, 238 + 24);
    EXPECT_EQ(movie.BottomButtonBounds(5).left, 238 + 24);
    EXPECT_EQ(flash.BottomButtonBounds(1), (dcRect{267, 201, 291, 221}));
    EXPECT_EQ(flash.BottomButtonBounds(3), (dcRect{257, 201, 281, 221}));
    EXPECT_EQ(still.BottomButtonBounds(0), (dcRect{250, 180, 274, 200}));

    // A frame narrower than the path buttons puts them above its top.
    flashObject->SetBounds({200, 100, 240, 180});
    flash.MoveTo();
    EXPECT_EQ(flash.GetTopRowRect(), (dcRect{220, 79, 268, 99}));
    EXPECT_EQ(flash.TopButtonBounds(0), (dcRect{220, 79, 244, 99}));
}

TEST_F(MediaFrameTest, PlayPausesAndShowsThePlayPictureAgain) {
    RPageObject* o = addMedia(kMoviePageObjectType, kMovieRect);
    Sized<RMovieEditFrame> frame(&host);
    frame.AttachObject(o, 1);
    ASSERT_EQ(frame.HitButton(bottomButton(frame, 0)), kButtonPlayback);
    EXPECT_TRUE(media[o].playing);
    EXPECT_TRUE(frame.IsPlaying());
    EXPECT_EQ(frame.BottomButtonImage(0), img::kPause);
    EXPECT_FALSE(frame.IsBottomButtonShown(5));
    // Coaching and automatic help go off while it plays.
    EXPECT_EQ(host.application,
              (std::vector<std::pair<uint32_t, int16_t>>{{msg::kCoachingOff, 0},
                                                        {msg::kAutoHelpOff, 0}}));
    host.application.clear();

    ASSERT_EQ(frame.HitButton(bottomButton(frame, 0)), kButtonPlayback);
    EXPECT_FALSE(media[o].playing);
    EXPECT_EQ(frame.BottomButtonImage(0), img::kPlay);
    EXPECT_EQ(frame.BottomButtonImage(5), img::kPause);
    EXPECT_EQ(host.application,
              (std::vector<std::pair<uint32_t, int16_t>>{{msg::kCoachingOff, 1},
                                                        {msg::kAutoHelpOff, 1}}));

    // A step button pauses a playing movie first.
    frame.HitButton(bottomButton(frame, 0));
    EXPECT_EQ(frame.HitButton(bottomButton(frame, 2)), kButtonHandled);
    EXPECT_FALSE(media[o].playing);
    EXPECT_EQ(media[o].forward, 1);
    EXPECT_EQ(frame.HitButton(bottomButton(frame, 1)), kButtonHandled);
    EXPECT_EQ(media[o].back, 1);
    EXPECT_EQ(frame.HitButton({10, 10}), kButtonNone);

    // A movie that plays when its frame opens shows the pause picture.
    RPageObject* playing = addMedia(kMoviePageObjectType, kMovieRect, true);
    Sized<RMovieEditFrame> other(&host);
    other.AttachObject(playing, 1);
    EXPECT_EQ(other.BottomButtonImage(0), img::kPause);
}

// The frame button stops the movie and asks the canvas for a frame round
// it (6668, with the movie).
TEST_F(MediaFrameTest, TheFrameButtonAsksTheCanvasForAFrameRoundTheMovie) {
    RPageObject* o = addMedia(kMoviePageObjectType, kMovieRect, true);
    Sized<RMovieEditFrame> frame(&host);
    frame.AttachObject(o, 1);
    ASSERT_TRUE(media[o].playing);
    EXPECT_EQ(frame.HitButton(bottomButton(frame, 3)), kButtonHandled);
    EXPECT_FALSE(media[o].playing);
    ASSERT_EQ(host.canvasMessages.size(), 1u);
    EXPECT_EQ(host.canvasMessages[0], 6668u);
    EXPECT_EQ(host.canvasData[0], o);
}

TEST_F(MediaFrameTest, TheEaselsPlayAndPauseMessagesPlayAndPauseAMovie) {
    RPageObject* o = addMedia(kMoviePageObjectType, kMovieRect);
    Sized<RMovieEditFrame> frame(&host);
    frame.AttachObject(o, 1);
    RMessage play(7012, nullptr, 0), pause(7013, nullptr, 0), other(7002, nullptr, 0);
    frame.ListenToMessage(play, 0);
    EXPECT_TRUE(media[o].playing);
    EXPECT_EQ(frame.BottomButtonImage(0), img::kPause);
    frame.ListenToMessage(other, 0);
    EXPECT_TRUE(media[o].playing);
    frame.ListenToMessage(pause, 0);
    EXPECT_FALSE(media[o].playing);
    EXPECT_EQ(frame.BottomButtonImage(0), img::kPlay);
}

TEST_F(MediaFrameTest, AStillAnimationFlipsWithAnUndoStep) {
    RPageObject* o = addMedia(kFlashObjectType, kMovieFrame, false, false);
    Sized<RFlashEditFrame> frame(&host);
    frame.AttachObject(o, 0);
    EXPECT_EQ(frame.HitButton(bottomButton(frame, 0)), kButtonHandled);
    EXPECT_EQ(media[o].flips[2], 1);
    EXPECT_EQ(frame.HitButton(bottomButton(frame, 2)), kButtonHandled);
    EXPECT_EQ(media[o].flips[1], 1);
    ASSERT_EQ(host.Undo().Position(), 2u);
    host.Undo().Undo();
    EXPECT_EQ(media[o].flips[1], 0);
    host.Undo().Undo();
    EXPECT_EQ(media[o].flips[2], 0);
    // Its play button is a flip: pressing never starts it.
    EXPECT_FALSE(media[o].playing);
    EXPECT_FALSE(frame.IsPlaying());
}

TEST_F(MediaFrameTest, AnimationButtonsStopItFirstAndPathButtonsAnswerTheirCodes) {
    RPageObject* o = addMedia(kFlashObjectType, kMovieFrame, true);
    Sized<RFlashEditFrame> frame(&host);
    frame.AttachObject(o, 1);
    ASSERT_TRUE(frame.IsPlaying());
    EXPECT_EQ(frame.HitButton(bottomButton(frame, 4)), kButtonHandled);
    EXPECT_FALSE(media[o].playing);
    EXPECT_EQ(media[o].flips[2], 1);
    EXPECT_EQ(host.Undo().Position(), 1u);
    const dcRect record = frame.TopButtonBounds(0), toggle = frame.TopButtonBounds(1);
    EXPECT_EQ(frame.HitButton({int16_t(record.left + 2), int16_t(record.top + 2)}),
              kButtonRecordPath);
    EXPECT_EQ(frame.HitButton({int16_t(toggle.left + 2), int16_t(toggle.top + 2)}),
              kButtonTogglePath);
    // With a path animation switched on the second shows the "on" picture.
    frame.SetHasPathAnimation(true);
    frame.SetPathAnimationEnabled(true);
    EXPECT_EQ(frame.TopButtonImage(1), img::kPathOn);
    EXPECT_FALSE(frame.IsTopButtonShown(2));
    // Switched off again in the same frame, it shows the "off" picture.
    frame.SetPathAnimationEnabled(false);
    EXPECT_EQ(frame.TopButtonImage(1), img::kPathOff);
    frame.SetPathAnimationEnabled(false);
    EXPECT_EQ(frame.TopButtonImage(1), img::kPathOff);
}

TEST_F(MediaFrameTest, AMovieKeepsTwentyPixelsOnTheCanvasAndTwentySquare) {
    RPageObject* o = addMedia(kMoviePageObjectType, kMovieRect);
    RMovieEditFrame frame(&host);
    frame.AttachObject(o, 1);
    // Dragged far past the left and top edges.
    ASSERT_EQ(frame.BeginMove(at(250, 140)), 1);
    frame.EndMove(at(-400, -400));
    EXPECT_EQ(frame.GetFrameRect().right, kCanvas.left + 20);
    EXPECT_EQ(frame.GetFrameRect().bottom, kCanvas.top + 20);
    EXPECT_EQ(o->GetBounds().right, kCanvas.left + 19);
    host.Undo().Undo();
    EXPECT_EQ(o->GetBounds(), kMovieRect);
    frame.MoveTo();

    // The top-left corner stops 20 x 20 short of the bottom-right.
    ASSERT_EQ(frame.BeginResize(at(200, 100)), 1);
    frame.EndResize(at(400, 400));
    EXPECT_EQ(frame.GetFrameRect(), (dcRect{280, 160, 300, 180}));
}

TEST_F(MediaFrameTest, FitStartsAMovieThatPlayedAtThePressAgain) {
    RPageObject* o = addMedia(kMoviePageObjectType, kMovieRect, true);
    RMovieEditFrame frame(&host);
    frame.AttachObject(o, 1);
    frame.MouseDown(0, at(250, 140), 0, 0);
    frame.StopPlaying();
    ASSERT_FALSE(media[o].playing);
    EXPECT_EQ(frame.FitToCanvas(), 1);
    // The movie fills the canvas, its frame one pixel outside.
    EXPECT_EQ(o->GetBounds(), kCanvas);
    EXPECT_TRUE(media[o].playing);
    EXPECT_TRUE(frame.IsPlaying());
    // Fitting again changes nothing.
    EXPECT_EQ(frame.FitToCanvas(), 0);

    // A movie that did not play at the press stays still.
    RPageObject* still = addMedia(kMoviePageObjectType, kMovieRect);
    RMovieEditFrame other(&host);
    other.AttachObject(still, 1);
    other.MouseDown(0, at(250, 140), 0, 0);
    EXPECT_EQ(other.FitToCanvas(), 1);
    EXPECT_FALSE(media[still].playing);
}

TEST_F(MediaFrameTest, AnAnimationFrameFollowsAMovieStartedOrStoppedElsewhere) {
    // The frame is made while the sticker stands still; the canvas starts
    // it afterwards. The next pointer move over the maker shows pause.
    REditFrameMaker maker(nullptr, EFrameMakerOwner::kPanel, nullptr, &host);
    RPageObject* o = addMedia(kFlashObjectType, kMovieFrame);
    ASSERT_EQ(maker.BuildFrames(0), 1);
    ASSERT_NE(maker.GetEditFrame(), nullptr);
    ASSERT_FALSE(maker.GetEditFrame()->IsPlaying());
    media[o].playing = true;
    maker.MouseMoved(0, at(500, 400));
    EXPECT_TRUE(maker.GetEditFrame()->IsPlaying());
    EXPECT_EQ(maker.GetEditFrame()->BottomButtonImage(0), img::kPause);

    // A press on a frame that shows play while its movie plays pauses the
    // movie (not starts it again); stopped elsewhere while it shows pause,
    // a press plays it.
    RPageObject* still = addMedia(kFlashObjectType, {100, 100, 400, 180});
    Sized<RFlashEditFrame> frame(&host);
    frame.AttachObject(still, 1);
    // The play button's right end, clear of the flips' row in these
    // pictures' layout.
    const auto play = [&] {
        const dcRect b = frame.BottomButtonBounds(0);
        return dcPoint{int16_t(b.right - 3), int16_t((b.top + b.bottom) / 2)};
    };
    media[still].playing = true;
    ASSERT_EQ(frame.HitButton(play()), kButtonPlayback);
    EXPECT_FALSE(media[still].playing);
    EXPECT_EQ(frame.BottomButtonImage(0), img::kPlay);
    frame.HitButton(play());
    ASSERT_TRUE(media[still].playing);
    media[still].playing = false;
    EXPECT_EQ(frame.HitButton(play()), kButtonPlayback);
    EXPECT_TRUE(media[still].playing);
    EXPECT_EQ(frame.BottomButtonImage(0), img::kPause);
}

TEST_F(MediaFrameTest, TheMakerGivesMoviesAndAnimationsTheirFrames) {
    REditFrameMaker maker(nullptr, EFrameMakerOwner::kPanel, nullptr, &host);
    RPageObject* movie = addMedia(kMoviePageObjectType, kMovieRect, true);
    RPageObject* still = addMedia(k3DAnimationObjectType, {300, 200, 360, 260}, false, false);
    RPageObject* noMovie = addObject(kFlashObjectType, {100, 300, 160, 360});
    // Nothing selected: the first is edited.
    ASSERT_EQ(maker.BuildFrames(0), 3);
    ASSERT_NE(dynamic_cast<RMovieEditFrame*>(maker.GetEditFrame()), nullptr);
    EXPECT_EQ(page->GetSelectedObject(), movie);
    // A press beside the frame stops the movie and goes on to the tools.
    ASSERT_TRUE(maker.GetEditFrame()->IsPlaying());
    EXPECT_EQ(maker.MouseDown(0, at(500, 400), 0, 0), 0);
    EXPECT_FALSE(media[movie].playing);

    maker.BeginEdit(1);
    auto* frame = dynamic_cast<RFlashEditFrame*>(maker.GetEditFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->HasPlaybackControls());
    EXPECT_EQ(page->GetSelectedObject(), still);

    // Without its movie yet an animation gets the controls.
    maker.BeginEdit(2);
    frame = dynamic_cast<RFlashEditFrame*>(maker.GetEditFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->HasPlaybackControls());
    EXPECT_EQ(page->GetSelectedObject(), noMovie);
}

// The movie layer as the default media of a movie object uses it.
struct FakeMovieLayer : RPageMovieLayer {
    int32_t OpenArchiveMovie(RQVKFile*, int16_t, RPageMovie**, resObject*) override { return -1; }
    void DisposeMovie(RPageMovie*) override {}
    int32_t GetDuration(RPageMovie*, uint32_t*, uint32_t*) override { return -1; }
    int32_t FlattenMovie(RPageMovie*, const fileSpec&) override { return -1; }
    RPageMoviePlayer* MakePlayer(RPageMovie*, RPageObject*, int16_t) override {
        return reinterpret_cast<RPageMoviePlayer*>(&player);
    }
    void DetachPlayer(RPageMoviePlayer*) override {}
    void SetMovieRect(RPageMoviePlayer*, const dcRect& r) override { rect = r; }
    void SetDisplayState(RPageMoviePlayer*, int16_t) override {}
    bool IsPlaying(RPageMoviePlayer*) override { return playing; }
    void SetLooping(RPageMoviePlayer*, bool) override {}
    void DrawFrame(RPageMoviePlayer*, uint16_t, dcPoint) override {}
    void Play(RPageMoviePlayer*) override { playing = true; }
    void Stop(RPageMoviePlayer*) override { playing = false; }
    int player = 0;
    bool playing = false;
    dcRect rect{};
};

// The movie layer's fake installed, with the frames' own media of it.
class MovieLayerTest : public MediaFrameTest {
  protected:
    void SetUp() override {
        MediaFrameTest::SetUp();
        SetFrameMediaMaker(nullptr);
        previousLayer = SetPageMovieLayer(&layer);
    }
    void TearDown() override {
        SetPageMovieLayer(previousLayer);
        MediaFrameTest::TearDown();
    }
    FakeMovieLayer layer;
    RPageMovieLayer* previousLayer = nullptr;
};

TEST_F(MovieLayerTest, AMoviesOwnMediaPlaysAndPlacesItThroughTheMovieLayer) {
    {
        RMoviePageObject movie(kMoviePageObjectType, 7, 0);
        movie.SetBounds(kMovieRect);
        // Without its player there is nothing to play.
        EXPECT_EQ(MakeFrameMedia(&movie), nullptr);
        movie.CreateRuntime(0);
        ASSERT_NE(movie.GetPlayer(), nullptr);
        RMovieEditFrame frame(&host);
        frame.AttachObject(&movie, 1);
        ASSERT_NE(frame.Media(), nullptr);
        EXPECT_EQ(frame.GetFrameRect(), kMovieFrame);
        frame.StartPlaying();
        EXPECT_TRUE(layer.playing);
        frame.StopPlaying();
        EXPECT_FALSE(layer.playing);
        EXPECT_EQ(frame.FitToCanvas(), 1);
        EXPECT_EQ(movie.GetBounds(), kCanvas);
        EXPECT_EQ(layer.rect, kCanvas);
    }
}

// A movie frame going away stops the movie it played and lets go of it;
// the movie stays on the page with its player.
TEST_F(MovieLayerTest, AMovieFrameGoingAwayStopsItsMovieAndLeavesTheObjectItsPlayer) {
    RMoviePageObject movie(kMoviePageObjectType, 7, 0);
    movie.SetBounds(kMovieRect);
    movie.CreateRuntime(0);
    ASSERT_NE(movie.GetPlayer(), nullptr);
    auto frame = std::make_unique<RMovieEditFrame>(&host);
    frame->AttachObject(&movie, 1);
    frame->StartPlaying();
    ASSERT_TRUE(layer.playing);
    host.application.clear();
    frame.reset();
    EXPECT_FALSE(layer.playing);
    EXPECT_EQ(host.application.back(), (std::pair<uint32_t, int16_t>{msg::kAutoHelpOff, 1}))
        << "help comes back with the stop";
    EXPECT_NE(movie.GetPlayer(), nullptr);
    EXPECT_EQ(movie.GetBounds(), kMovieRect);
}

// The frames with the paint screen's own pictures (the bundle's Easel
// archive): the buttons lie where the rows put them, and pressing them
// through the maker plays the animation and tells the easel to record or
// switch its path animation.
TEST_F(MediaFrameTest, WithTheEaselsPicturesPressesReachTheButtons) {
    std::ifstream in(DAUBERY_PAINTING_TEST_BUNDLE "/Contents/Resources/Easel.qvk",
                     std::ios::binary);
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes->empty());
    resArchive archive = resOpenStore(std::make_unique<resMemoryStore>(bytes), true);
    ASSERT_NE(archive, nullptr);
    {
        REditFrameMaker maker(nullptr, EFrameMakerOwner::kPanel, nullptr, &host);
        RPageObject* o = addMedia(kFlashObjectType, {150, 120, 300, 210});
        ASSERT_EQ(maker.BuildFrames(0), 1);
        REditFrame* frame = maker.GetEditFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_GE(vdAnimFindSlot(img::kAnimation), 0);
        // 150 wide: the five buttons (120 + 5 + 5) fit under it, from its
        // middle; the play button right of the frame-back one.
        EXPECT_EQ(frame->GetBottomRowRect(), (dcRect{225, 210, 345, 234}));
        const dcRect play = frame->BottomButtonBounds(0), back = frame->BottomButtonBounds(1);
        EXPECT_EQ(play.right - play.left, 24);
        EXPECT_EQ(back.right, play.left);
        EXPECT_GE(play.top, 210);

        auto press = [&](const dcRect& r) {
            const int32_t p = at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            const int16_t taken = maker.MouseDown(0, p, 0, 0);
            maker.MouseUp(0, p);
            return taken;
        };
        EXPECT_EQ(press(play), 1);
        EXPECT_TRUE(media[o].playing);
        EXPECT_EQ(press(frame->TopButtonBounds(0)), 1);
        EXPECT_EQ(press(frame->TopButtonBounds(1)), 1);
        EXPECT_EQ(host.module, (std::vector<uint32_t>{msg::kRecordPath, msg::kTogglePath}));
    }
    vdAnimUnload(img::kAnimation);
    resCloseArchive(archive, false, true);
}

} // namespace

} // namespace paintzonetest
