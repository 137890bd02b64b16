// The Flash movies of page objects: a movie drawn through cairo into its
// frame buffer and out to a port, and the manager that shows movies on a
// started stage, steps, mirrors and saves them.

#include "flash/movie/RFlash.h"
#include "flash/movie/RFlashMovie.h"

#include "documents/pages/RPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/prefs/RUserFile.h"
#include "documents/undo/UndoManager.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/NeighbourServices.h"
#include "framework/graphics/regions.h"
#include "interface/layout/RDocumentTransformer.h"
#include "platform/core/Value.h"
#include "platform/image/PngCodec.h"
#include "vdriver/tests/StageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

// Returns an empty vector when the file cannot be opened; SetUp and some tests assert on that
// before they use the data.
std::vector<uint8_t> readMovie(const std::string& name) {
    std::ifstream in(std::string(DAUBERY_FLASH_CONTENT_MOVIES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A movie file of a header and an End tag: no shapes, the rate (whole
// frames a second) and the frame count given.
std::vector<uint8_t> headerOnly(uint8_t rate, uint16_t count) {
    // The bytes in order: the signature, version 6, the file length 15 in four little-endian
    // bytes, an empty rectangle in one byte, the rate as 8.8 fixed point with its fraction first,
    // the count low byte first, and the two-byte End tag. Adding a byte means changing the length
    // too.
    std::vector<uint8_t> b{'F', 'W', 'S', 6, 15, 0, 0, 0, 0, 0, rate,
                           uint8_t(count), uint8_t(count >> 8), 0, 0};
    return b;
}

class FlashMovies : public vdtest::StageTest {
  protected:
    void SetUp() override {
        vdtest::StageTest::SetUp();
        start();
        previousCanvas = ::GetCanvasRect();
        SetCanvasRect(kCanvas);
        // The manager and the global canvas rectangle get the same rectangle. Both the old canvas
        // and the old layer are kept, since they are global and TearDown has to put them back.
        flash = std::make_unique<RFlash>(kCanvas);
        previousLayer = SetFlashMovieLayer(flash.get());
        ladybird = readMovie("ladybird.swf");
        ball = readMovie("ball.swf");
        ASSERT_FALSE(ladybird.empty());
        ASSERT_FALSE(ball.empty());
        port = dcNewMemoryPort(640, 480, 32, nullptr, 0);
        // The port stays locked for the whole test, so area can read its pixel map at any point.
        dcLockPort(port);
    }
    void TearDown() override {
        // The objects refer to movies made by the manager, so they go while it is still alive.
        objects.clear();
        flash.reset();
        SetFlashMovieLayer(previousLayer);
        // Unlocks until the call answers nonzero, which also undoes locks left over from drawing,
        // before the port is disposed of.
        while (dcUnlockPort(port) == 0) {
        }
        dcDisposePort(port);
        SetCanvasRect(previousCanvas);
        vdtest::StageTest::TearDown();
    }
    // A sticker object over the movie's data at the rectangle.
    RVectorGraphicPageObject* object(const dcRect& r, uint32_t packed = 0) {
        // The id is worked out before the vector grows, so the first object gets 1, the second 2.
        // The objects are held by pointer, so the address returned stays good when the vector
        // reallocates.
        objects.push_back(std::make_unique<RVectorGraphicPageObject>(kFlashObjectType,
                                                                     int16_t(objects.size() + 1),
                                                                     packed));
        objects.back()->SetBounds(r);
        return objects.back().get();
    }
    // Attaches the data to a new object and makes the movie the object's content. When the manager
    // refuses the data the result is null, so tests of refused data call AttachMovie directly.
    RFlashMovie* attach(const std::vector<uint8_t>& data, const dcRect& r, uint32_t packed = 0) {
        RVectorGraphicPageObject* o = object(r, packed);
        FlashMovieRecord* m = flash->AttachMovie(data.data(), uint32_t(data.size()), o, 1);
        o->SetContent(m, 0);
        return static_cast<RFlashMovie*>(m);
    }
    void clearPort() {
        // dcSetPort answers with the port that was current. An answer of zero or less is turned
        // into port 0 when it is put back.
        const int32_t previous = dcSetPort(port);
        dcFillRect({0, 0, 640, 480}, dcColorFromRGB(255, 255, 255), 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    }
    // The port's pixels in the rectangle, row by row.
    std::vector<uint32_t> area(const dcRect& r) const {
        // The pixel at x, y of the port ends up at index (y - top) * width + (x - left). The alpha
        // byte is forced to 255, so comparing two areas compares colours only.
        std::vector<uint32_t> out;
        const plat::Surface* s = dcPortAt(port)->pixMap();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(s->pixel(x, y) | 0xFF000000u);
        return out;
    }
    // Draws the movie afresh on white and returns what landed in clip. The rectangle is in the
    // port's coordinates and is where the movie appears, whatever its placement on the canvas: a
    // movie placed at 100, 80 is read back at 10, 10. MarkForRedraw is needed because a movie with
    // nothing new to show keeps its old frame.
    std::vector<uint32_t> drawnInto(RFlashMovie* movie, const dcRect& clip) {
        clearPort();
        movie->MarkForRedraw();
        movie->Draw(port, &clip, 1);
        return area(clip);
    }
    // The largest difference among the three low bytes; alpha is left out. For 0x102030 and
    // 0x104030 the answer is 0x20, or 32.
    static int channelDifference(uint32_t a, uint32_t b) {
        int d = 0;
        for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
        return d;
    }
    // Counts whatever is not pure white, the colour clearPort fills with. White parts of a movie
    // are therefore not counted, and the limits in the tests are lower bounds on what was drawn.
    static size_t colouredPixels(const std::vector<uint32_t>& px) {
        size_t n = 0;
        for (uint32_t p : px) n += (p & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }

    // The corner lies off the origin, so canvas positions and positions relative to the canvas
    // differ by 40 and 30.
    static constexpr dcRect kCanvas{40, 30, 600, 450};
    std::unique_ptr<RFlash> flash;
    RFlashMovieLayer* previousLayer = nullptr;
    // Owns the page objects. The tests use back() for the object attached last.
    std::vector<std::unique_ptr<RVectorGraphicPageObject>> objects;
    std::vector<uint8_t> ladybird, ball;
    uint16_t port = 0;
    dcRect previousCanvas{};
};

TEST_F(FlashMovies, LoadingAttachesTheMarkerAndColourTableAndRefusesWhatItCannotRead) {
    RFlashMovie movie;
    ASSERT_EQ(movie.LoadData(ladybird.data(), uint32_t(ladybird.size()), kFlashObjectType), 0);
    ASSERT_NE(movie.Definition()->extensions(), nullptr);
    EXPECT_NE(movie.Definition()->colorTable(), nullptr);
    // A loaded movie already stands on frame 1, not before it.
    EXPECT_EQ(movie.Player()->frameCounter(), 1);

    RFlashMovie container;
    // The type chooses how the data is read, so a good movie offered as a container is refused.
    EXPECT_EQ(container.LoadData(ladybird.data(), uint32_t(ladybird.size()), fourCC("t3DA")), 1);
    RFlashMovie cut;
    // Only the first 20 bytes are offered, fewer than the length that the file's own header gives.
    EXPECT_NE(cut.LoadData(ladybird.data(), 20, kFlashObjectType), 0);
    // The manager keeps none of them.
    EXPECT_EQ(flash->AttachMovie(ladybird.data(), 20, object({50, 40, 210, 200}), 1), nullptr);
    EXPECT_TRUE(flash->Movies().empty());
}

TEST_F(FlashMovies, TimingOfTheFrameRateAndCount) {
    struct Case {
        uint8_t rate;
        uint16_t count;
        int32_t period;
        bool timed;
    };
    // The period is 1000 / rate with the fraction dropped: 12 gives 83 and 25 gives 40, while a
    // rate of 0 gives 0 and is not divided by. The answer depends on the count alone: true for 2
    // and 5 frames, false for 1 and 0, even though the period is still filled in.
    for (const Case& c : {Case{12, 2, 83, true}, Case{0, 5, 0, true}, Case{12, 1, 83, false},
                          Case{25, 0, 40, false}}) {
        const std::vector<uint8_t> data = headerOnly(c.rate, c.count);
        RFlashMovie movie;
        ASSERT_EQ(movie.LoadData(data.data(), uint32_t(data.size()), kFlashObjectType), 0);
        // Starts at a value no case expects, so an output left unwritten is noticed.
        int32_t period = -1;
        uint16_t count = 0;
        EXPECT_EQ(RFlash::GetTiming(&movie, &period, &count), c.timed) << int(c.rate);
        EXPECT_EQ(period, c.period) << int(c.rate);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(FlashMovies, AMovieDrawsInsideItsPlacementAndAMirrorTurnsItThere) {
    // The bee faces right: turned, it faces left.
    const std::vector<uint8_t> bee = readMovie("bee.swf");
    const dcRect place{100, 80, 260, 240};
    RFlashMovie* movie = attach(bee, place);
    ASSERT_NE(movie, nullptr);
    const dcRect clip{10, 10, 170, 170};
    const std::vector<uint32_t> plain = drawnInto(movie, clip);
    ASSERT_GT(colouredPixels(plain), 1500u);
    // Compares each pixel of b with the one at the mirrored column of a: column 0 with 159, column
    // 1 with 158. Only differences above 64 count, so slightly different edge smoothing does not.
    auto farFromTurned = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t far = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                far += channelDifference(b[size_t(y * 160 + x)], a[size_t(y * 160 + 159 - x)]) > 64;
        return far;
    };
    // The limit is 5 percent of 160 x 160 = 25600 pixels. A picture that looked the same both ways
    // would pass the next check without being mirrored at all, so the plain bee must first differ
    // from its own reflection.
    ASSERT_GT(farFromTurned(plain, plain), 1280u) << "the bee is not one-sided";

    flash->ApplyFlips(movie, 1);
    const std::vector<uint32_t> mirrored = drawnInto(movie, clip);
    EXPECT_LT(farFromTurned(plain, mirrored), 1280u) << "the mirrored bee is not the plain one turned";
    // Nothing is drawn outside the placement's size.
    clearPort();
    movie->MarkForRedraw();
    movie->Draw(port, &clip, 1);
    // The two strips touch the drawn square on its right and below, so a single row or column too
    // many would show.
    EXPECT_EQ(colouredPixels(area({170, 10, 300, 170})), 0u);
    EXPECT_EQ(colouredPixels(area({10, 170, 170, 300})), 0u);
}

TEST_F(FlashMovies, ThePreferencesChooseTheRendererAndOutlines) {
    struct Case {
        int64_t type; // -1: none
        int16_t kind;
        uint32_t wrapper; // with an OpenGL context to be had (llvmpipe)
    };
    // No value and the unknown value 3 both fall back to kind 2. Only 1 selects OpenGL.
    for (const Case& c : {Case{-1, 2, kFlashQuartzKind}, Case{3, 2, kFlashQuartzKind},
                          Case{1, 1, kFlashOpenGLKind}, Case{2, 2, kFlashQuartzKind}}) {
        RUserFile::SetAppValue(c.type < 0 ? nullptr : plat::Value::integer(c.type),
                               "RFlashRenderingType");
        // The preferences are remembered once read, so each change of an app value has to be
        // followed by this call before it takes effect.
        ForgetFlashPreferences();
        EXPECT_EQ(FlashRenderingType(), c.kind) << c.type;
        EXPECT_EQ(CreateFlashRenderContext(kCanvas, 32, 0)->Kind(), c.wrapper) << c.type;
    }
    // App values outlive the test, so they are removed again; otherwise later tests would run with
    // the last renderer chosen here.
    RUserFile::SetAppValue(nullptr, "RFlashRenderingType");

    RFlashMovie* movie = attach(ladybird, {100, 80, 260, 240});
    const dcRect clip{10, 10, 170, 170};
    ForgetFlashPreferences();
    const size_t filled = colouredPixels(drawnInto(movie, clip));
    // The value 4 makes the movie draw as outlines. The same movie is drawn before and after, so
    // the two pixel counts can be compared directly.
    RUserFile::SetAppValue(plat::Value::integer(4), "RFlashRenderingFeatures");
    ForgetFlashPreferences();
    const size_t lines = colouredPixels(drawnInto(movie, clip));
    RUserFile::SetAppValue(nullptr, "RFlashRenderingFeatures");
    ForgetFlashPreferences();
    // The lower limit rules out an empty picture, which would also satisfy the check that follows.
    EXPECT_GT(lines, 100u);
    EXPECT_LT(lines, filled / 2) << "outlines are thin";
}

TEST_F(FlashMovies, OpenGLChosenDrawsTheStickerAsCairoDoes) {
    // The same sticker through each wrapper, copied out to the port.
    std::vector<uint32_t> drawn[2];
    // The type doubles as the index: drawn[0] holds the OpenGL picture and drawn[1] the cairo one.
    // The wrapper is chosen when a movie is attached, so each type gets a new movie after the
    // preferences are forgotten.
    for (int type : {2, 1}) {
        RUserFile::SetAppValue(plat::Value::integer(type), "RFlashRenderingType");
        ForgetFlashPreferences();
        RFlashMovie* movie = attach(ladybird, {100, 80, 260, 240});
        EXPECT_EQ(movie->Wrapper()->Kind(), type == 1 ? kFlashOpenGLKind : kFlashQuartzKind);
        drawn[type - 1] = drawnInto(movie, {10, 10, 170, 170});
        flash->ReleaseMovie(movie);
    }
    RUserFile::SetAppValue(nullptr, "RFlashRenderingType");
    ForgetFlashPreferences();
    // Two blank pictures would agree perfectly, so one must be seen to hold the sticker before
    // they are compared.
    EXPECT_GT(colouredPixels(drawn[0]), 5000u);
    size_t far = 0;
    for (size_t i = 0; i < drawn[0].size(); ++i) far += channelDifference(drawn[0][i], drawn[1][i]) > 64;
    // The two renderers smooth edges differently, so up to 6 percent may be far apart: 1536 of the
    // 25600 pixels.
    EXPECT_LT(far, drawn[0].size() * 6 / 100) << far;
}

TEST_F(FlashMovies, ASmallMoveKeepsTheFrameAndAResizeDrawsAgain) {
    RFlashMovie* movie = attach(ladybird, {100, 80, 260, 240});
    // Brings the frame up to date first. Without it the first case would draw because nothing had
    // been drawn yet.
    movie->Draw(port, nullptr, 1);
    struct Case {
        dcRect to;
        int redraws; // render's answer with nothing playing: 0 drew
    };
    // The cases build on one another. The first moves the 160 x 160 movie by 4 and 2 and keeps the
    // frame; the second holds that corner but shrinks it to 140 x 140 and draws; the third keeps
    // the size but moves 104 to the left and draws too, so a long move is not treated like a small
    // one.
    for (const Case& c : {Case{{104, 82, 264, 242}, 1}, Case{{104, 82, 244, 222}, 0},
                          Case{{0, 82, 140, 222}, 0}}) {
        movie->SetPlacement({c.to.left, c.to.top}, {c.to.right, c.to.bottom});
        EXPECT_EQ(movie->Player()->render(nullptr, 2), c.redraws) << c.to.left << "," << c.to.right;
    }
}

TEST_F(FlashMovies, TheDrawingClearsOnlyTheDirtyAreaOfTheBuffer) {
    RFlashMovie* movie = attach(ladybird, {100, 80, 180, 160});
    RFlashFrameBuffer& b = movie->Wrapper()->Buffer();
    // Fills the whole buffer with a pattern, so any byte the drawing leaves alone can be
    // recognised afterwards.
    std::memset(b.pixels, 0xAB, size_t(b.rowBytes) * size_t(b.Height()));
    movie->Draw(port, nullptr, 1);
    // Rows are rowBytes apart, which may be more than the width times 4, so the offset is built
    // from rowBytes. The copy avoids reading a word through a byte pointer.
    auto word = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, b.pixels + size_t(y) * size_t(b.rowBytes) + size_t(x) * 4, 4);
        return v;
    };
    EXPECT_EQ(word(0, 0), 0u) << "the movie's corner is transparent";
    // The movie is 80 x 80, so column 81 and row 81 lie just beyond it and must still hold the
    // pattern.
    EXPECT_EQ(word(81, 10), 0xABABABABu);
    EXPECT_EQ(word(10, 81), 0xABABABABu);
}

TEST_F(FlashMovies, SwappingPixelBytesStaysInsideTheBuffer) {
    std::vector<uint32_t> px(4 * 3, 0x11223344u);
    // The area runs from -5, 1 to 2, 9 and is cut to the 4 x 3 buffer, leaving columns 0 and 1 of
    // rows 1 and 2. Four pixels are reversed and the other eight keep their order.
    SwapBufferPixels(px.data(), 16, swf::rect{0, 0, 4, 3}, -5, 1, 2, 9);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(px[size_t(y * 4 + x)], y >= 1 && x < 2 ? 0x44332211u : 0x11223344u) << x << y;
    // A context without a pixel buffer leaves everything.
    SwapPixelBytes(nullptr, 0, 0, 4, 3);
}

TEST_F(FlashMovies, AnObjectOutsideTheCanvasGetsTheMovieAtTheCanvasCorner) {
    RFlashMovie* movie = attach(ladybird, {700, 500, 860, 660});
    ASSERT_NE(movie, nullptr);
    // The size of 160 x 160 is kept and only the corner changes, to the canvas's 40, 30. The
    // object's own bounds are rewritten to match, so object and movie do not drift apart.
    EXPECT_EQ(movie->Placement(), (dcRect{40, 30, 200, 190}));
    EXPECT_EQ(objects.back()->GetBounds(), (dcRect{40, 30, 200, 190}));
    // The holder's rectangle is relative to the canvas, so the canvas corner reads as 0, 0.
    EXPECT_EQ(flash->GetHolderRect(static_cast<FlashMovieRecord*>(movie)), (dcRect{0, 0, 160, 160}));
}

TEST_F(FlashMovies, StepsGoRoundTheFramesAndLeaveTheMoviePaused) {
    RFlashMovie* movie = attach(ball, {100, 80, 420, 320});
    const uint16_t count = movie->Definition()->frameCount;
    ASSERT_GT(count, 3);
    flash->Start(movie);
    EXPECT_TRUE(flash->IsPlaying(static_cast<FlashMovieRecord*>(movie)));
    // A step pauses a playing movie as well as moving it, and answers 0 when it worked.
    EXPECT_EQ(flash->PrevFrame(movie), 0);
    EXPECT_FALSE(flash->IsPlaying(static_cast<FlashMovieRecord*>(movie)));
    // The wrap goes from counter 1 to count - 1, and the next step forward from there goes to 1,
    // so code that steps must not expect the counter to reach count here.
    EXPECT_EQ(movie->Player()->frameCounter(), count - 1) << "back from the first frame is the last";
    EXPECT_EQ(flash->NextFrame(movie), 0);
    EXPECT_EQ(movie->Player()->frameCounter(), 1) << "on from the last frame is the first";
    EXPECT_EQ(flash->NextFrame(movie), 0);
    EXPECT_EQ(movie->Player()->frameCounter(), 2);
    // A null movie is answered with 1 and is not followed.
    EXPECT_EQ(flash->NextFrame(static_cast<RFlashMovie*>(nullptr)), 1);
}

// The bee's body and wing become a flapping sprite in its second frame, which
// flies the rest: every step shows the bee, and in flight each step moves it.
TEST_F(FlashMovies, StepsShowTheSpritesTheyPlace) {
    const std::vector<uint8_t> bee = readMovie("bee.swf");
    const dcRect place{100, 80, 260, 240};
    RFlashMovie* movie = attach(bee, place);
    ASSERT_NE(movie, nullptr);
    const uint16_t count = movie->Definition()->frameCount;
    ASSERT_GT(count, 4);
    flash->Start(movie);
    std::vector<uint32_t> before = drawnInto(movie, place);
    // Takes as many steps as there are frames, so the walk also passes the wrap back to the
    // beginning.
    for (int step = 0; step < count; ++step) {
        ASSERT_EQ(flash->NextFrame(movie), 0);
        const int frame = movie->Player()->frameCounter();
        const std::vector<uint32_t> shown = drawnInto(movie, place);
        EXPECT_GT(colouredPixels(shown), 1500u) << "no bee at frame " << frame;
        // The flight starts after the second frame, so only from frame 3 on must each picture
        // differ from the one before.
        if (frame > 2) {
            EXPECT_NE(shown, before) << "the bee did not move to frame " << frame;
        }
        before = shown;
    }
    // Back from the first frame to the last goes through the frames again.
    movie->Player()->gotoFrame(1);
    ASSERT_EQ(flash->PrevFrame(movie), 0);
    EXPECT_EQ(movie->Player()->frameCounter(), count - 1);
    // The bee is on the last frame only if the sprites placed by earlier frames were placed again
    // on the way there.
    EXPECT_GT(colouredPixels(drawnInto(movie, place)), 1500u) << "no bee stepped back to the last frame";
}

TEST_F(FlashMovies, AStoppedMovieKeepsItsFrameAndIsNotSteppedEvenAfterADay) {
    RFlashMovie* movie = attach(ball, {100, 80, 420, 320});
    vObject* sprite = flash->GetSprite(static_cast<FlashMovieRecord*>(movie));
    ASSERT_NE(sprite, nullptr);
    flash->Start(movie);
    memObject* dirty = rgnNew();
    // Start asks for a frame: the first step takes it.
    RFlash::StepSprite(sprite, dirty);
    // Sets the stage clock a second ahead, well past one frame's period, so that the draw has a
    // reason to move the movie on from frame 1.
    state.stageClock = wkxMilliseconds() + 1000;
    movie->Draw(0, nullptr, state.stageClock);
    const uint16_t frame = movie->Player()->frameCounter();
    EXPECT_GT(frame, 1);
    // Stop hands back the movie's sprite and leaves the frame counter where it was.
    EXPECT_EQ(flash->Stop(movie), sprite);
    EXPECT_EQ(movie->Player()->frameCounter(), frame);

    // The longest wait, 48 hours, is 172,800,000 milliseconds, which fits the 32-bit product.
    // However far the clock has run on, a stopped movie must not try to catch up.
    for (uint32_t hours : {0u, 28u, 48u}) {
        state.stageClock = wkxMilliseconds() + hours * 3600u * 1000u;
        // Emptied before each step, so the rectangles counted belong to that step alone. None
        // means the step asked for nothing to be redrawn.
        rgnSetEmpty(dirty);
        RFlash::StepSprite(sprite, dirty);
        uint16_t rects = 0;
        rgnRects(dirty, &rects);
        EXPECT_EQ(rects, 0) << hours << " hours on";
    }
    rgnDispose(dirty);
}

TEST_F(FlashMovies, TwoMirrorsGiveThePictureBackWithTwoUndoSteps) {
    RFlashMovie* movie = attach(ladybird, {100, 80, 260, 240});
    const dcRect clip{10, 10, 170, 170};
    const std::vector<uint32_t> plain = drawnInto(movie, clip);
    UndoManager undo(nullptr, 0, 0, false);
    undo.SetEnabled(true);
    flash->Flip(movie, 1, true, &undo);
    // The low byte of the packed word holds the mirrors: 1 for horizontal, 2 for vertical.
    EXPECT_EQ(objects.back()->GetPackedInfo(nullptr) & 0xFF, 1u);
    flash->Flip(movie, 1, true, &undo);
    // The second mirror cancels the first in the picture but not in the history; each keeps its
    // own record.
    EXPECT_EQ(undo.RecordCount(), 2u);
    EXPECT_EQ(movie->HorizontalFlip(), 0);
    // An exact comparison with no tolerance: mirroring twice must leave not even a rounding
    // difference.
    EXPECT_EQ(drawnInto(movie, clip), plain);
    // Taking one back mirrors it again, and the packed word follows.
    std::unique_ptr<UndoRecord> record = flash->Flip(movie, 2, true, nullptr);
    // With undo asked for but no manager to take the record, Flip returns it and the caller owns
    // it.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(movie->VerticalFlip(), -1);
    record->Apply();
    EXPECT_EQ(movie->VerticalFlip(), 0);
    EXPECT_EQ(objects.back()->GetPackedInfo(nullptr) & 0xFF, 0u);
}

TEST_F(FlashMovies, TheSavedWordHoldsTheSizeAndTheMirrorsAndTheyComeBack) {
    RFlashMovie* movie = attach(ladybird, {100, 80, 220, 200});
    flash->Flip(movie, 2, false, nullptr);
    // Writes the movie's present size and mirrors into the object's packed word, so it has to run
    // after the flip and before the word is read.
    flash->SaveMovieData(static_cast<FlashMovieRecord*>(movie));
    RPackedInfo info;
    const uint32_t word = objects.back()->GetPackedInfo(&info);
    EXPECT_NE(word, 0u);
    EXPECT_EQ(info.eightBit, 2);
    // The size is kept in the document's units.
    const RDocumentTransformer transform;
    // Divides by the scale and rounds to the nearest whole number; at a scale of 0.75, 120 pixels
    // would become 160. A scale of 0 leaves the value as it is, so there is no division by zero.
    auto inDocument = [](double v, float scale) { return uint16_t(scale != 0 ? v / scale + 0.5 : v); };
    EXPECT_EQ(info.first, inDocument(120, transform.ScaleX()));
    EXPECT_EQ(info.second, inDocument(120, transform.ScaleY()));

    // A picture read back: the object with that word gets its movie mirrored.
    RFlashMovie* again = attach(ladybird, {100, 80, 220, 200}, word);
    // Attaching reads the mirrors from the object's word, so no call to Flip is needed after
    // loading.
    EXPECT_EQ(again->VerticalFlip(), -1);
    EXPECT_EQ(again->HorizontalFlip(), 0);
}

TEST_F(FlashMovies, AFrameOfTheDataIsTheFilmStripsFrame) {
    // The golden strip: frames 1, n/3, 2n/3 and n of 160 x 160 on white,
    // 4 pixels apart.
    std::ifstream in(std::string(DAUBERY_FLASH_CONTENT_SOURCES) + "/ladybird/strip.png", std::ios::binary);
    const std::vector<uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    plat::SurfaceRef strip;
    ASSERT_EQ(plat::decodePng(png, &strip), plat::kStatusOK);
    // Loaded only for its frame count, from which the cases below work out their frames.
    RFlashMovie probe;
    ASSERT_EQ(probe.LoadData(ladybird.data(), uint32_t(ladybird.size()), kFlashObjectType), 0);
    const int n = probe.Definition()->frameCount;
    struct Case {
        int slot, frame;
    };
    // A picture in the strip starts at 4 + slot * 164, its 160 pixels plus the gap: slot 1 at 168
    // and slot 3 at 496. Slot 2 is not compared.
    for (const Case& c : {Case{0, 1}, Case{1, n / 3}, Case{3, n}}) {
        clearPort();
        // DrawFlashMovieFrame takes no port and draws into the current one, so the test's port is
        // made current around the call.
        const int32_t previous = dcSetPort(port);
        DrawFlashMovieFrame(ladybird.data(), uint32_t(ladybird.size()), c.frame, {20, 30, 180, 190});
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
        const std::vector<uint32_t> drawn = area({20, 30, 180, 190});
        size_t far = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                far += channelDifference(drawn[size_t(y * 160 + x)],
                                         strip->pixel(4 + c.slot * 164 + x, 4 + y)) > 48;
        // Allows 2 percent, or 512 of 25600 pixels, to be more than 48 apart.
        EXPECT_LT(far, 160u * 160u / 50) << "frame " << c.frame;
        EXPECT_GT(colouredPixels(drawn), 2000u);
    }
}

TEST_F(FlashMovies, AThreeDAnimationPlaysItsContainersPictures) {
    // The kit's beach ball: 16 pictures at 12 a second in a multi-frame
    // container, each drawn as the picture it was rendered from.
    const std::vector<uint8_t> toon = readMovie("beachball.t3da");
    ASSERT_FALSE(toon.empty());
    // Built by hand because object() makes only objects of the Flash type, and the type decides
    // that the data is read as a container.
    objects.push_back(std::make_unique<RVectorGraphicPageObject>(k3DAnimationObjectType, 1, 0));
    // Set before attaching, since the movie takes its placement from the object's bounds.
    objects.back()->SetBounds({50, 40, 250, 200});
    auto* movie = static_cast<RFlashMovie*>(
        flash->AttachMovie(toon.data(), uint32_t(toon.size()), objects.back().get(), 1));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->Definition()->frameCount, 16);
    // The frame rectangle is in twips, 20 to a pixel, so 200 x 160 pixels become 4000 x 3200.
    EXPECT_EQ(movie->Definition()->frameRect.xmax, 200 * 20);
    EXPECT_EQ(movie->Definition()->frameRect.ymax, 160 * 20);
    int32_t period = 0;
    uint16_t count = 0;
    EXPECT_TRUE(RFlash::GetTiming(movie, &period, &count));
    EXPECT_EQ(period, 83);
    EXPECT_EQ(count, 16);

    // The first, an inner and the last picture, so a numbering that is off by one shows at either
    // end.
    for (int frame : {1, 5, 16}) {
        SCOPED_TRACE(frame);
        std::ifstream in(std::string(DAUBERY_FLASH_CONTENT_MOVIES) + "/beachball.work/frame" +
                             std::to_string(frame) + ".png",
                         std::ios::binary);
        const std::vector<uint8_t> png{std::istreambuf_iterator<char>(in), {}};
        plat::SurfaceRef picture;
        ASSERT_EQ(plat::decodePng(png, &picture), plat::kStatusOK);
        clearPort();
        const int32_t previous = dcSetPort(port);
        DrawFlashMovieFrame(toon.data(), uint32_t(toon.size()), frame, {20, 30, 220, 190},
                            k3DAnimationObjectType);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
        const std::vector<uint32_t> drawn = area({20, 30, 220, 190});
        size_t far = 0;
        // The limits are tighter than for drawn shapes: a difference above 8 counts, and fewer
        // than 320 of the 32000 pixels may have one, because a stored picture is shown at its own
        // size.
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 200; ++x)
                far += channelDifference(drawn[size_t(y * 200 + x)], picture->pixel(x, y) | 0xFF000000u) > 8;
        EXPECT_LT(far, 200u * 160u / 100);
    }
    // The pictures differ from frame to frame: the ball spins and bounces.
    const dcRect ball{20, 30, 220, 190};
    std::vector<uint32_t> first, fifth;
    for (auto [frame, out] : {std::pair{1, &first}, std::pair{5, &fifth}}) {
        clearPort();
        const int32_t previous = dcSetPort(port);
        DrawFlashMovieFrame(toon.data(), uint32_t(toon.size()), frame, ball, k3DAnimationObjectType);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
        *out = area(ball);
    }
    // Confirms that the frame number really selects the picture.
    EXPECT_NE(first, fifth);
}

TEST_F(FlashMovies, TheExitFunctionDeletesTheInstanceOnce) {
    // The manager the fixture made itself is not the shared instance, so none exists yet.
    ASSERT_EQ(RFlash::GetInstance(false), nullptr);
    RFlash* made = RFlash::GetInstance(true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(RFlash::GetInstance(true), made);
    RFlash::DeleteInstance();
    EXPECT_EQ(RFlash::GetInstance(false), nullptr);
    // A second call finds nothing to delete and must do no harm.
    RFlash::DeleteInstance();
}

} // namespace
