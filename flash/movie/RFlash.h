#pragma once
// Pictorion::RFlash: the one manager of the Flash movies of page objects.
// It turns a sticker's or an animation's data into a playing RFlashMovie,
// shows it on the stage through a stage object whose callbacks step and
// draw it, and offers the rest of the program the operations on a movie:
// start, stop, rewind, steps, moves, mirrors with undo, timing, drawing
// into a port and the packed word written with the picture. It is the
// pages' Flash layer and the media driver's movie services.

#include "documents/pages/PageEngines.h"
#include "flash/movie/RFlashMovie.h"
#include "vdriver/paths/RPageObjectFrameRenderer.h"

#include <cstdint>
#include <memory>
#include <vector>

class memObject;

namespace Pictorion {

class UndoManager;

// A stopped movie's next due time on the stage clock; the stage does not
// rely on it (a stopped movie is never due unless a frame is asked for).
constexpr uint32_t kStoppedMovieDueTime = 99999999;
// The stage object kind of a movie.
constexpr uint32_t kFlashSpriteKind = 0x2001;

class RFlash : public RFlashMovieLayer, public RFlashMovieServices {
  public:
    // The instance, made over the canvas rectangle when asked and none
    // exists; its deletion is added to the program's exit functions.
    static RFlash* GetInstance(bool create);
    // Deletes the instance (the exit function); harmless without one.
    static void DeleteInstance();

    explicit RFlash(const dcRect& stage);
    ~RFlash() override;
    RFlash(const RFlash&) = delete;
    RFlash& operator=(const RFlash&) = delete;

    // ---- the manager's own operations ----
    RFlashMovie* Attach(const void* data, uint32_t size, RPageObject* object, bool withSprite);
    virtual void Draw(RFlashMovie* movie, dcPoint point, uint16_t port, const dcRect* clip,
                      uint32_t now);
    void Start(RFlashMovie* movie);
    vObject* Stop(RFlashMovie* movie);
    void Rewind(RFlashMovie* movie);
    int32_t NextFrame(RFlashMovie* movie);
    int32_t PrevFrame(RFlashMovie* movie);
    // Frames over 1; the period in ms (0 for a rate of 0) and the count.
    static bool GetTiming(const RFlashMovie* movie, int32_t* period, uint16_t* count);
    void MoveTo(RFlashMovie* movie, const dcRect& r);
    void SetBounds(RFlashMovie* movie, const dcRect& r);
    dcRect GetBounds(const RFlashMovie* movie) const;
    dcRect GetHolderRect(const RFlashMovie* movie) const;
    void SetSpriteMode(RFlashMovie* movie, int16_t shown);
    void ApplyFlips(RFlashMovie* movie, uint16_t flags);
    // Mirrors with an undo step, added to the undo manager when asked and
    // there is one, else handed back.
    std::unique_ptr<UndoRecord> Flip(RFlashMovie* movie, uint16_t flags, bool withUndo,
                                     UndoManager* undo);
    void SaveMovieData(RFlashMovie* movie);
    // The page object's packed word from the movie's stored size,
    // placement value and mirrors.
    void WritePackedWord(RFlashMovie* movie);
    const std::vector<RFlashMovie*>& Movies() const { return movies_; }
    dcRect StageRect() const { return stage_; }

    // The stage object's callbacks (public for the stage's tests).
    static void StepSprite(vObject* sprite, memObject* dirty);
    static void DrawSprite(vObject* sprite);
    static void DragSprite(vObject* sprite, memObject* dirty);
    static RFlashMovie* MovieOfSprite(const vObject* sprite);

    // ---- the pages' Flash layer ----
    FlashMovieRecord* AttachMovie(const void* data, uint32_t size, RPageObject* object,
                                  int16_t flag) override;
    void ReleaseSprite(FlashMovieRecord* movie) override;
    void ReleaseMovie(FlashMovieRecord* movie) override;
    void MoveTo(FlashMovieRecord* movie, const dcRect& r) override;
    bool HasTiming(FlashMovieRecord* movie) override;
    void SetDisplayState(FlashMovieRecord* movie, int16_t state) override;
    void DrawFrame(FlashMovieRecord* movie, uint16_t port, dcPoint topLeft) override;
    void ReleaseRenderCache(FlashMovieRecord* movie) override;
    vObject* GetSprite(FlashMovieRecord* movie) override;
    int32_t CurrentFrame(FlashMovieRecord* movie) override;
    dcRect GetHolderRect(FlashMovieRecord* movie) override;
    void Start(FlashMovieRecord* movie) override;
    void Stop(FlashMovieRecord* movie) override;
    void Rewind(FlashMovieRecord* movie) override;
    void SetStageRect(const dcRect& r) override { stage_ = r; }
    int32_t NextFrame(FlashMovieRecord* movie) override;
    int32_t PrevFrame(FlashMovieRecord* movie) override;
    bool IsPlaying(FlashMovieRecord* movie) override;
    std::unique_ptr<UndoRecord> Flip(FlashMovieRecord* movie, uint16_t flags) override;
    void SaveMovieData(FlashMovieRecord* movie) override;

    // ---- the media driver's movie services ----
    uint32_t FrameCount(const FlashMovieRecord* movie) override;
    double FrameRate(const FlashMovieRecord* movie) override;
    int32_t Seek(FlashMovieRecord* movie, int32_t frame) override;
    dcRect GetPosition(const FlashMovieRecord* movie) override;
    void SetPosition(FlashMovieRecord* movie, const dcRect& r) override;
    void Draw(FlashMovieRecord* movie, uint16_t port, const dcRect& r) override;

  private:
    // The movie when it is one of the list's.
    RFlashMovie* Find(const FlashMovieRecord* movie) const;
    void Redraw(RFlashMovie* movie);
    dcRect CutToStage(const dcRect& r) const;

    dcRect stage_;
    std::vector<RFlashMovie*> movies_;
};

// Draws frame `frame` (from 1) of a Flash movie's data into the rectangle
// of the current port, through a movie of its own ('t3DA': a multi-frame
// container's data).
void DrawFlashMovieFrame(const void* data, uint32_t size, int32_t frame, const dcRect& r,
                         uint32_t type = fourCC("tSWF"));

} // namespace Pictorion
