#pragma once
// What the page-object frame renderer of the movie export asks of the path
// animations: where an animated object stands at a moment, the frame rate
// that animated objects need, and drawing text and vector-graphic objects
// at a moment. The renderer itself belongs to the export; this is the part
// of its state these operations keep.

#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"
#include "vdriver/RPathAnimationData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Pictorion {

// ---- what the text and Flash movie subsystems supply ----

// The text editor of a text object.
class RTextObjectEditor {
  public:
    virtual ~RTextObjectEditor() = default;
    virtual bool IsActive() const = 0;
    virtual dcRect GetViewRect() const = 0;
    // Sets the text rectangle, laying the text out again when it changed.
    virtual void SetViewRect(const dcRect& r, bool flag) = 0;
    // Mode 0 asks for a redraw; otherwise draws into the port (0: its own),
    // erasing first when asked.
    virtual void Draw(int16_t mode, bool erase, uint16_t port) = 0;
};

class RTextObjectView : public virtual RPageObjectView {
  public:
    // The object's editor, null when it has none.
    virtual RTextObjectEditor* GetEditor() const = 0;
};

// The Flash movie manager's operations on a movie record.
class RFlashMovieServices {
  public:
    virtual ~RFlashMovieServices() = default;
    virtual uint32_t FrameCount(const FlashMovieRecord* movie) = 0;
    virtual double FrameRate(const FlashMovieRecord* movie) = 0; // frames per second
    // Advances the movie to the 1-based frame.
    virtual int32_t Seek(FlashMovieRecord* movie, int32_t frame) = 0;
    virtual dcRect GetPosition(const FlashMovieRecord* movie) = 0;
    virtual void SetPosition(FlashMovieRecord* movie, const dcRect& r) = 0;
    virtual void Draw(FlashMovieRecord* movie, uint16_t port, const dcRect& r) = 0;
};
RFlashMovieServices* SetFlashMovieServices(RFlashMovieServices* services);

// The movie subsystem's operations on a movie object's movie.
class RMovieObjectServices {
  public:
    virtual ~RMovieObjectServices() = default;
    virtual bool HasMovieData(RMovieObjectView* object) = 0;
    virtual bool HasPictureBuffer(RMovieObjectView* object) = 0;
    // The movie's length in milliseconds; 0 without a length or time scale.
    virtual uint32_t LengthMs(RMovieObjectView* object) = 0;
    // 0, or the movie layer's failure.
    virtual int32_t Seek(RMovieObjectView* object, uint32_t milliseconds) = 0;
    virtual int32_t Task(RMovieObjectView* object) = 0;
    // Copies the movie's current picture into the rectangle; 0 on success.
    virtual int32_t CopyPicture(RMovieObjectView* object, const dcRect& r) = 0;
};
RMovieObjectServices* SetMovieObjectServices(RMovieObjectServices* services);

// A bitmap on the page.
class RBitmapObjectView : public virtual RPageObjectView {
  public:
    // The bitmap resource's data, null when the object has none.
    virtual memObject* GetBitmapHandle() const = 0;
};

// ---- drawing objects at a moment (0 on success) ----

constexpr int32_t kRenderNoObject = -50;
constexpr int32_t kRenderNoMovie = -2048;
constexpr int32_t kRenderNoMovieData = 10103;
constexpr int32_t kRenderNoPictureBuffer = 10867;
constexpr int32_t kRenderMovieFailed = 1;
constexpr int32_t kRenderNoMemory = 10103;
constexpr int32_t kRenderNoAddress = 10851;

// Draws the text into the port with the editor's view set to the rectangle.
int32_t DrawTextObjectAt(RTextObjectView* object, uint16_t port, int32_t time, const dcRect& r);
// Seeks the movie to the frame of the time (-1: as it is) and draws it at
// the rectangle moved by the stage origin.
int32_t DrawVectorObjectAt(RVectorObjectView* object, uint16_t port, int32_t time,
                           const dcRect& r);
// Moves the movie to the time (modulo its length when it loops; a movie
// that does not loop stays put at or past its end; -1 only runs it) and
// copies its picture into the rectangle.
int32_t DrawMovieObjectAt(RMovieObjectView* object, int32_t time, const dcRect& r);
// The 1-based frame of a movie of `frames` frames at `rate` at `time`
// milliseconds; a movie without frames or rate shows frame 1.
int32_t MovieFrameAt(uint32_t frames, double rate, uint32_t time);

// ---- the renderer's animation states ----

struct RPathAnimationState {
    int32_t start[2] = {}; // packed top-left and bottom-right
    int32_t current[2] = {};
    bool reachedEnd = false;
    bool mirrored = false;
    bool reverse = false;
};

// An off-screen buffer of the renderer: a 32-bit bitmap record's header,
// its pixels and a drawing port over them.
struct ROffscreenBuffer {
    bmHeader header;
    memObject* pixels = nullptr;
    uint16_t port = 0;
};

class RPageObjectFrameRenderer {
  public:
    static constexpr int kImageCount = 4;
    // Rows of the off-screen buffers are padded to a multiple of this.
    static constexpr uint32_t kRowAlignment = 32;

    RPageObjectFrameRenderer(RPageDataView* page, std::vector<RPageObjectView*> objects)
        : page_(page), objects_(std::move(objects)) {}
    // Frees the buffers and images.
    ~RPageObjectFrameRenderer();
    RPageObjectFrameRenderer(const RPageObjectFrameRenderer&) = delete;
    RPageObjectFrameRenderer& operator=(const RPageObjectFrameRenderer&) = delete;

    // 20 frames per second when an object has a path animation, else 10.
    int16_t GetFrameRate() const;
    // The object's rectangle (two packed points, in and out) at the time
    // (-1: where it stands), walking its path from where it was first asked.
    void GetAnimatedRect(RPageObjectView* object, int32_t time, int32_t rect[2]);
    // Resets every animated object's path and mirrors back what was
    // mirrored; the states, objects, buffers and images are dropped.
    void FinishRendering();

    // Once: a buffer of the stage's size with a port on it, and a second
    // one when the renderer keeps a second buffer. 0, or 10103 (memory) or
    // 10851 (no port over the pixels), having freed what it made.
    int32_t PrepareOffscreens();
    // Unless both are cached: the images of the object's bitmap and of its
    // appended second bitmap (the first again when it has none). When
    // either cannot be made, neither is kept. An object without data
    // changes nothing. 0 or the first failure.
    int32_t PrepareBitmapImages(RBitmapObjectView* object);

    void SetKeepSecondBuffer(int16_t keep) { keepSecondBuffer_ = keep; }
    int16_t GetKeepSecondBuffer() const { return keepSecondBuffer_; }
    void SetRendererFrameRate(int16_t rate) { frameRate_ = rate; }
    int16_t GetRendererFrameRate() const { return frameRate_; }
    void SetSingleFrame(int16_t single) { singleFrame_ = single; }
    int16_t IsSingleFrame() const { return singleFrame_; }

    const RPathAnimationState* StateOf(const RPathAnimationData* record) const;
    // Buffer 0 or 1; an empty one when not made.
    const ROffscreenBuffer& Offscreen(int index) const { return offscreens_[index & 1]; }
    const std::shared_ptr<const dcImage>& CachedImage(int index) const {
        return images_[index & 3];
    }

  private:
    RPathAnimationData* recordOf(const RPageObjectView* object) const;
    void releaseBuffers();

    RPageDataView* page_;
    std::vector<RPageObjectView*> objects_;
    std::map<RPathAnimationData*, RPathAnimationState> states_;
    ROffscreenBuffer offscreens_[2];
    std::shared_ptr<const dcImage> images_[kImageCount];
    int16_t keepSecondBuffer_ = 0;
    int16_t frameRate_ = 0;
    int16_t singleFrame_ = 0;
};

} // namespace Pictorion
