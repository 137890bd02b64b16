#pragma once
// The page frame renderer: a page drawn as the child sees it into one
// reused picture of the canvas's size, frame after frame over a stretch of
// time, plainly or with the red and cyan 3-D look (the second eye shifted
// 7 pixels left, the red of every pixel the luminance of the first eye).
// Picture export takes its final frame; movie exports take its frames.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <vector>

namespace plat {
class Surface;
}

namespace Pictorion {

class RPageData;
class RMovieObjectView;

// How far the second eye's picture lies to the left of the first one's.
constexpr int kAnaglyphEyeShift = 7;

// Statuses beside 0.
constexpr int32_t kFrameNotReady = 1;     // not set up, or a time past the end
constexpr int32_t kFrameNoMemory = 10103; // the picture could not be made

// The luminance the red of a 3-D picture takes from the first eye's pixel.
inline uint8_t AnaglyphRed(uint8_t r, uint8_t g, uint8_t b) {
    return uint8_t((uint32_t(r) * 19595 + uint32_t(g) * 38470 + uint32_t(b) * 7471) >> 16);
}

// The second eye's picture made from the first's, both 32-bit and of one
// size: every pixel the one `shift` pixels to its right, the last columns
// filled with `edge` (alpha, red, green, blue bytes).
void ShiftEyeLeft(const plat::Surface& firstEye, plat::Surface& secondEye, int shift,
                  const uint8_t edge[4]);
// Gives every pixel of the second eye's picture the red of the first eye's
// luminance, turning it into the 3-D picture.
void ComposeAnaglyph(const plat::Surface& firstEye, plat::Surface& secondEye);

class PageFrameRenderer {
  public:
    PageFrameRenderer() = default;
    ~PageFrameRenderer();
    PageFrameRenderer(const PageFrameRenderer&) = delete;
    PageFrameRenderer& operator=(const PageFrameRenderer&) = delete;

    // Sets the renderer up on the page from startMs to endMs (the canvas
    // stored into the page first) at the rate given, else 10 frames per
    // second. An end before the start leaves it not ready.
    void Init(RPageData* page, int32_t startMs, int32_t endMs, int16_t framesPerSecond);
    // Nonzero: the red and cyan 3-D look.
    void SetOption(int16_t option) { option_ = option; }

    // The page at `ms` (-1: its final state) into the result picture, whose
    // port goes to `port`, and the length of one frame in milliseconds.
    int32_t RenderFrameAt(int32_t ms, uint16_t* port, int32_t* frameMs);
    // The frame at the current time, which then moves on by one frame.
    int32_t NextFrame(uint16_t* port, int32_t* frameMs);
    int32_t RenderFinalFrame(uint16_t* port);

    // Nothing on the page moves: one picture stands for all of its time.
    bool IsStatic() const { return static_; }
    bool IsReady() const { return ready_; }
    int16_t FramesPerSecond() const { return framesPerSecond_; }
    int32_t CurrentTime() const { return current_; }
    const dcRect& FrameRect() const { return frame_; }

  private:
    int32_t makePorts();
    // The page as it stands at `ms` into the port.
    void drawAt(uint16_t port, int32_t ms);
    void releasePorts();

    RPageData* page_ = nullptr;
    int32_t start_ = 0, end_ = 0, current_ = 0;
    int16_t framesPerSecond_ = 10;
    int16_t option_ = 0;
    bool static_ = true;
    bool ready_ = false;
    dcRect frame_{};
    // The page's movies, drawn at each frame's time.
    std::vector<RMovieObjectView*> movies_;
    uint16_t result_ = 0; // the result picture's port
    uint16_t eye_ = 0;    // the first eye's block in 3-D drawing
};

} // namespace Pictorion
