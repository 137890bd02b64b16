// The page frame renderer: a page's pictures plain and in 3-D (the second
// eye shifted left, the red taken from the first eye's luminance), its
// timing, and the states in which it renders nothing.
#include "media/export/PageFrameRenderer.h"

#include "documents/pages/RTextPageObject.h"
#include "media/export/tests/PaintedPage.h"
#include "platform/gfx/Surface.h"

#include <gtest/gtest.h>


namespace {

using namespace Pictorion;
using namespace pagetest;

// The cast keeps only the low eight bits, so shifts of 16, 8 and 0 pick red, green and blue out of
// an 0xAARRGGBB pixel.
uint8_t Channel(uint32_t pixel, int shift) {
    return uint8_t(pixel >> shift);
}

// What a 3-D picture holds at (x, y) for a first eye of `width` columns.
uint32_t Expected3D(const std::vector<uint32_t>& eye, int width, int x, int y, uint32_t edge) {
    const uint32_t here = eye[size_t(y) * width + x];
    // The shifted eye takes its pixel from further right in the same row. Columns whose source
    // would lie past the row's end get the edge colour instead of the next row's first pixels.
    const uint32_t from =
        x + kAnaglyphEyeShift < width ? eye[size_t(y) * width + x + kAnaglyphEyeShift] : edge;
    const uint8_t red = AnaglyphRed(Channel(here, 16), Channel(here, 8), Channel(here, 0));
    // The mask clears only the red byte: alpha, green and blue come from the shifted pixel, red
    // from the unshifted one.
    return (from & 0xFF00FFFFu) | (uint32_t(red) << 16);
}

TEST(Anaglyph, TheSecondEyeIsShiftedAndItsRedIsTheFirstEyesLuminance) {
    const struct {
        const char* name;
        // At a width no greater than the shift no column has a source, so the whole second eye is
        // edge colour while its red still follows the first eye.
        int width;
    } cases[] = {{"wide", 20}, {"as wide as the shift", kAnaglyphEyeShift}, {"narrower", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = plat::Surface::create(c.width, 2, 32);
        auto second = plat::Surface::create(c.width, 2, 32);
        ASSERT_TRUE(first && second);
        std::vector<uint32_t> eye;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint8_t* p = first->row(y) + x * 4;
                // Bytes lie in the order alpha, red, green, blue. At 20 columns the values reach
                // 229, 29 and 95 without wrapping, and y makes the two rows differ.
                p[0] = 255, p[1] = uint8_t(x * 12 + y), p[2] = uint8_t(200 - x * 9),
                p[3] = uint8_t(x * 5);
                eye.push_back(0xFF000000u | p[1] << 16 | p[2] << 8 | p[3]);
            }
        const uint8_t edge[4] = {255, 10, 20, 30};
        // The shift must come first: it fills the second eye, red included, and composing then
        // replaces that red.
        ShiftEyeLeft(*first, *second, kAnaglyphEyeShift, edge);
        ComposeAnaglyph(*first, *second);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(second->pixel(x, y), Expected3D(eye, c.width, x, y, 0xFF0A141Eu))
                    << x << "," << y;
    }
}

TEST(Anaglyph, LuminanceWeightsSumToWhite) {
    EXPECT_EQ(AnaglyphRed(255, 255, 255), 255);
    EXPECT_EQ(AnaglyphRed(0, 0, 0), 0);
    // The usual 0.299, 0.587 and 0.114 weights give 76.2, 149.7 and 29.1, so the result is cut,
    // not rounded. The three cut values add up to 254; white reaches 255 only when the channels
    // are summed before the cut.
    EXPECT_EQ(AnaglyphRed(255, 0, 0), 76);
    EXPECT_EQ(AnaglyphRed(0, 255, 0), 149);
    EXPECT_EQ(AnaglyphRed(0, 0, 255), 29);
}

class Renderer : public exporttest::PaintedPageTest {
  protected:
    int Width() const { return Canvas().right - Canvas().left; }
    int Height() const { return Canvas().bottom - Canvas().top; }
    // Copies the port's picture row by row, so (x, y) is at y * Width() + x. Alpha is forced to
    // opaque and takes no part in comparisons.
    std::vector<uint32_t> Pixels(uint16_t port) const {
        std::vector<uint32_t> out;
        const plat::Surface* s = dcPortAt(port)->pixMap();
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                out.push_back(s->pixel(x, y) | 0xFF000000u);
        return out;
    }
};

TEST_F(Renderer, AStillPageIsDrawnAsTheCanvasShowsIt) {
    const std::vector<uint32_t> canvas = CanvasPixels();
    PageFrameRenderer renderer;
    // A rate of 0 leaves the choice to the renderer, which takes 10 frames a second here.
    renderer.Init(data, 0, 1000, 0);
    EXPECT_TRUE(renderer.IsStatic());
    EXPECT_EQ(renderer.FramesPerSecond(), 10);
    uint16_t port = 0;
    ASSERT_EQ(renderer.RenderFinalFrame(&port), 0);
    EXPECT_EQ(Pixels(port), canvas);
}

TEST_F(Renderer, In3DTheRedComesFromTheUnshiftedEye) {
    const std::vector<uint32_t> canvas = CanvasPixels();
    PageFrameRenderer renderer;
    renderer.Init(data, 0, 1000, 0);
    renderer.SetOption(1);
    uint16_t port = 0;
    int32_t frameMs = 0;
    ASSERT_EQ(renderer.RenderFrameAt(0, &port, &frameMs), 0);
    EXPECT_EQ(frameMs, 100);
    const std::vector<uint32_t> drawn = Pixels(port);
    // Mismatches are counted so that a bad picture gives one failure, not one for each pixel.
    int wrong = 0;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            wrong +=
                drawn[size_t(y) * Width() + x] != Expected3D(canvas, Width(), x, y, 0xFFFFFFFFu);
    EXPECT_EQ(wrong, 0);
    // Rendered again into the same picture, it is the same.
    uint16_t again = 0;
    // The port is reused, so the page must be drawn afresh: composing over the earlier result
    // would shift it twice. `drawn` is a copy and survives this.
    ASSERT_EQ(renderer.RenderFinalFrame(&again), 0);
    EXPECT_EQ(again, port);
    EXPECT_EQ(Pixels(again), drawn);
}

TEST_F(Renderer, FramesFollowTheRateAndStopAtTheEnd) {
    PageFrameRenderer renderer;
    renderer.Init(data, 0, 250, 20);
    uint16_t port = 0;
    int32_t frameMs = 0;
    int frames = 0;
    while (renderer.NextFrame(&port, &frameMs) == 0)
        ++frames;
    // Read after the call that ended the loop, so a refused frame must leave the duration at 1000
    // / 20 = 50.
    EXPECT_EQ(frameMs, 50);
    EXPECT_EQ(frames, 6); // 0, 50, ... 250
    // The end itself is still a frame, but one millisecond later is refused. The final frame can
    // be had even after NextFrame has run out.
    EXPECT_EQ(renderer.RenderFrameAt(251, &port, nullptr), kFrameNotReady);
    EXPECT_EQ(renderer.RenderFinalFrame(&port), 0);
}

// A movie placed on the page shows, in every frame, its own picture of
// the frame's time: a looping one from its start again, one that does
// not loop its last picture once over.
TEST_F(Renderer, AMovieOnThePageShowsItsPictureOfTheFrameTime) {
    const dcRect at{120, 100, 220, 180}; // on the stage; the picture's (100, 86) ...
    RMoviePageObject* movie = AddMovie(at, 10, 1);
    ASSERT_NE(movie, nullptr);
    // A text above the movie's right part stays above it.
    const dcRect over{200, 100, 220, 180};
    PaintingEditor editor(u"hi", over, 0x0000FF);
    auto* text = static_cast<RTextPageObject*>(
        CreatePageObject(data->NextObjectId(kTextObjectType), kTextObjectType, &over, 0, nullptr, data));
    text->SetEditor(&editor);
    // Appended after the movie, which AddMovie has already put on the page; this order places the
    // text above it.
    data->AppendObject(text);

    // Ten pictures of 100 ms make 1000 ms. Looping, 1250 wraps to 250, which is picture 2; without
    // looping, 1450 is past the end and stays on picture 9.
    const struct {
        int16_t loop;
        int32_t ms;
        int picture;
    } cases[] = {{1, 0, 0}, {1, 450, 4}, {1, 1250, 2}, {0, 450, 4}, {0, 1450, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ms) + (c.loop ? " looping" : " once"));
        movie->SetLoopFlag(c.loop);
        PageFrameRenderer renderer;
        renderer.Init(data, 0, 2000, 0);
        EXPECT_FALSE(renderer.IsStatic());
        uint16_t port = 0;
        ASSERT_EQ(renderer.RenderFrameAt(c.ms, &port, nullptr), 0);
        const std::vector<uint32_t> drawn = Pixels(port);
        const uint32_t middle = drawn[size_t(86 + 40) * Width() + 100 + 50];
        const plat::RGB want = exporttest::MovieColour(c.picture);
        // The tolerance allows for lossy coding. Neighbouring pictures differ by only 23 in red
        // and 21 in green, but their blue jumps between 200 and 40, so a picture one off still
        // fails.
        EXPECT_NEAR(Channel(middle, 16), want.r, 24);
        EXPECT_NEAR(Channel(middle, 8), want.g, 24);
        EXPECT_NEAR(Channel(middle, 0), want.b, 24);
        // Beside it the page as it is; over its right part the text.
        EXPECT_EQ(drawn[size_t(86 + 40) * Width() + 100 + 120], 0xFFFFFFFFu);
        // The text covers the movie's columns 80 to 100, so column 90 shows its blue.
        EXPECT_EQ(drawn[size_t(86 + 40) * Width() + 100 + 90], 0xFF0000FFu);
    }
}

TEST_F(Renderer, AnEndBeforeTheStartOrNoPageRendersNothing) {
    PageFrameRenderer renderer;
    uint16_t port = 0;
    EXPECT_EQ(renderer.RenderFinalFrame(&port), kFrameNotReady);
    renderer.Init(data, 500, 100, 0);
    EXPECT_FALSE(renderer.IsReady());
    EXPECT_EQ(renderer.RenderFinalFrame(&port), kFrameNotReady);
    // The range is valid this time, so the refusal comes from the missing page alone.
    renderer.Init(nullptr, 0, 100, 0);
    EXPECT_EQ(renderer.RenderFinalFrame(&port), kFrameNotReady);
}

} // namespace
