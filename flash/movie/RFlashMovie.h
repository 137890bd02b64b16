#pragma once
// Pictorion::RFlashMovie: one playing Flash movie of the program, its
// parsed definition and player, drawn into an off-screen frame buffer the
// size of the stage through a render context wrapper and copied from there
// to a drawing port. The movie manager (RFlash.h) owns the movies.

#include "documents/undo/FlashUndoRecord.h"
#include "flash/swf/renderingContext.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

class vObject;

namespace swf {
class movieDef;
class mstream;
class player;
class xtagExtensions;
class xtagColorXTable;
struct playerEvent;
} // namespace swf

// The opaque movie record the pages and the media driver hold.
struct FlashMovieRecord {
    virtual ~FlashMovieRecord() = default;
};

namespace Pictorion {

class RFlashMovie;
class RPageObject;

// Byte-swaps every 32-bit pixel of the rectangle of a pixel buffer, cut to
// the buffer's bounds (left, top, right, bottom in pixels).
void SwapBufferPixels(void* base, int32_t rowBytes, const swf::rect& bounds, int32_t left,
                      int32_t top, int32_t right, int32_t bottom);
// The same through the context's pixel-buffer query; nothing when the
// context has no pixel buffer.
void SwapPixelBytes(swf::swfRenderingContext* context, int32_t left, int32_t top, int32_t right,
                    int32_t bottom);

// Where a movie is drawn before it is copied out.
class RFlashRenderContext {
  public:
    virtual ~RFlashRenderContext() = default;
    // A rendering context ready to draw the movie's frame, or null.
    virtual swf::swfRenderingContext* Prepare(RFlashMovie* movie) = 0;
    virtual void Finish(int16_t drawn) = 0;
};

// The kinds of wrapper.
constexpr uint32_t kFlashQuartzKind = fourCC("qrtz");
constexpr uint32_t kFlashOpenGLKind = fourCC("opgl");

// The off-screen frame buffer a wrapper draws into. Pixels are 32-bit
// words; after a frame is finished they hold alpha, red, green, blue in
// memory, as bitmap data is drawn.
struct RFlashFrameBuffer {
    dcRect rect{};            // the stage area the buffer covers
    uint8_t* pixels = nullptr; // row bytes x height, malloc'ed
    int16_t bytesPerPixel = 0;
    int32_t rowBytes = 0;
    std::unique_ptr<swf::swfRenderingContext> context;
    uint32_t contextKind = 0;
    int16_t inFrame = 0;
    dcRect dirty{}; // the area being drawn
    dcRect drawn{}; // the area the last frame drew
    uint16_t pixelFormat = 0;

    int16_t Width() const { return int16_t(rect.right - rect.left); }
    int16_t Height() const { return int16_t(rect.bottom - rect.top); }
};

class RFlashRenderContextWrapper : public RFlashRenderContext {
  public:
    explicit RFlashRenderContextWrapper(uint32_t kind) : kind_(kind) {}
    ~RFlashRenderContextWrapper() override;
    RFlashRenderContextWrapper(const RFlashRenderContextWrapper&) = delete;
    RFlashRenderContextWrapper& operator=(const RFlashRenderContextWrapper&) = delete;

    // The buffer for the stage rectangle and depth; without memory it stays
    // without pixels, and every Prepare answers null.
    void SetUpBuffer(const dcRect& r, int16_t depth);
    swf::swfRenderingContext* Prepare(RFlashMovie* movie) override;
    void Finish(int16_t drawn) override;

    uint32_t Kind() const { return kind_; }
    RFlashFrameBuffer& Buffer() { return buffer_; }
    const RFlashFrameBuffer& Buffer() const { return buffer_; }

  protected:
    virtual std::unique_ptr<swf::swfRenderingContext> MakeContext() = 0;

  private:
    uint32_t kind_;
    RFlashFrameBuffer buffer_;
};

// Draws through cairo: its native pixel words are swapped into the byte
// order of bitmap data once a frame is drawn.
class RFlashQuartzRenderContextWrapper final : public RFlashRenderContextWrapper {
  public:
    RFlashQuartzRenderContextWrapper() : RFlashRenderContextWrapper(kFlashQuartzKind) {}
    void Finish(int16_t drawn) override;

  protected:
    std::unique_ptr<swf::swfRenderingContext> MakeContext() override;
};

// A wrapper over the rectangle (stage coordinates) and depth: kind 1
// OpenGL, 2 cairo, anything else the kind the preferences choose. The
// OpenGL wrapper is not in the program yet: its kind draws through cairo.
std::unique_ptr<RFlashRenderContextWrapper> CreateFlashRenderContext(const dcRect& r,
                                                                     int16_t depth, int16_t kind);
// The preferences as first read ("RFlashRenderingType" 1 or 2, and the
// "RFlashRenderingFeatures" flags); ForgetFlashPreferences has them read
// again at the next wrapper.
int16_t FlashRenderingType();
uint32_t FlashRenderingFeatures();
void ForgetFlashPreferences();

class RFlashMovie : public FlashMovieRecord, public RFlashUndoTarget {
  public:
    // Without a wrapper, one of the preferred kind over the stage (the
    // canvas rectangle), owned.
    explicit RFlashMovie(std::unique_ptr<RFlashRenderContextWrapper> wrapper = nullptr);
    ~RFlashMovie() override;
    RFlashMovie(const RFlashMovie&) = delete;
    RFlashMovie& operator=(const RFlashMovie&) = delete;

    // Parses a 'tSWF' movie, or converts a 't3DA' multi-frame container,
    // and makes its player at the end of its first frame. 0 or the
    // engine's error.
    int LoadData(const void* data, uint32_t size, uint32_t type);
    // Draws the current frame into the buffer, then copies it to the port
    // (0: the current one): at the clip's top-left when a clip is given,
    // else at the placement cut to the buffer.
    void Draw(uint16_t port, const dcRect* clip, uint32_t now);
    // A new placement; the player draws again when the movie leaves the
    // buffer or changes size.
    void SetPlacement(dcPoint topLeft, dcPoint bottomRight);
    void DropRenderCaches();

    void AddRef() { ++references_; }
    // Deletes the movie at the last reference.
    void Release();

    // The flip undo record's view of the movie.
    RFlashMirrorState GetMirrorState() const override;
    void SetMirrorState(const RFlashMirrorState& state) override;
    void MarkForRedraw() override;
    dcRect GetRect() const override { return Placement(); }

    dcRect Placement() const {
        return {placeTopLeft_.x, placeTopLeft_.y, placeBottomRight_.x, placeBottomRight_.y};
    }
    swf::movieDef* Definition() const { return definition_.get(); }
    swf::player* Player() const { return player_.get(); }
    RFlashRenderContextWrapper* Wrapper() const { return wrapper_.get(); }
    int16_t HorizontalFlip() const { return hFlip_; }
    int16_t VerticalFlip() const { return vFlip_; }

  private:
    friend class RFlash;
    static int PlayerCallback(swf::player* player, const swf::playerEvent& event, void* user);

    int16_t loaded_ = 0;
    int16_t drawnOnce_ = 0;
    dcRect size_{};
    vObject* sprite_ = nullptr;
    RPageObject* pageObject_ = nullptr;
    int32_t listPosition_ = 0;
    int32_t framePeriod_ = 0;
    uint16_t frameCount_ = 0;
    uint16_t framesShown_ = 0;
    int16_t needsFrame_ = 1;
    int16_t playing_ = 0;
    int16_t packedFlag_ = 0;
    int32_t packedPlacement_ = 0;
    uint16_t flipFlags_ = 0;
    int16_t storedWidth_ = 0, storedHeight_ = 0;
    int16_t hFlip_ = 0, vFlip_ = 0;
    int32_t startTick_ = 0;
    int16_t hidden_ = 0;
    int16_t held_ = 0;
    dcPoint placeTopLeft_{}, placeBottomRight_{};
    std::unique_ptr<swf::mstream> input_;
    std::unique_ptr<swf::movieDef> definition_;
    std::unique_ptr<swf::player> player_;
    swf::xtagExtensions* extensions_ = nullptr;
    swf::xtagColorXTable* colorTable_ = nullptr;
    std::unique_ptr<RFlashRenderContextWrapper> wrapper_;
    int32_t references_ = 1;
};

} // namespace Pictorion
