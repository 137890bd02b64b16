#pragma once
// Pictorion::RMovieEditFrame: the edit frame of movie objects ("tMOV").
// Under the frame: play and pause, one frame back, one frame forward, and
// the frame button (a frame to put round the movie, the canvas's 6668). The
// frame lies one pixel outside the movie; at least 20 pixels of it stay on
// the canvas while it is dragged, and it is never smaller than 20 x 20.
// Fitting a movie that played at the press starts it again.

#include "framework/events/CListener.h"
#include "paintzone/frames/FrameMedia.h"
#include "paintzone/frames/REditFrame.h"

#include <memory>

namespace Pictorion {

class RMovieEditFrame : public REditFrame, public CListener {
  public:
    explicit RMovieEditFrame(REditFrameHost* host);
    // A playing movie stops; where the frame was is repainted.
    ~RMovieEditFrame() override;

    // The object's media; controls 1 gives the play button (7018 without).
    void AttachObject(RPageObject* object, int16_t controls);

    dcRect GetFrameRect() override;
    void ApplyRect(const dcRect& r) override;
    int16_t MinimumWidth() const override { return 20; }
    int16_t MinimumHeight() const override { return 20; }
    int16_t GetBottomButtonCount() const override { return 3; }
    int16_t GetButtonSpacing() const override { return 0; }
    // Every button at the row's top-left, moved left by a sixth of the row
    // with controls.
    void PlaceBottomButtons() override;
    dcRect GetMoveLimits(const dcRect& r) override;
    dcRect GetFitRect() override;
    int16_t FitToCanvas() override;
    int16_t HitButton(dcPoint p) override;
    void StartPlaying() override;
    void StopPlaying() override;
    // Remembers whether the movie plays, for a fit that follows.
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;

    // The easel's play (7012) and pause (7013).
    void ListenToMessage(RMessage& message, int value) override;

    RFrameMedia* Media() const { return media_.get(); }
    // The frame stops what it played and lets go of the movie's player,
    // which stays the object's (and may be released before the frame goes).
    void LetGoOfMovie() {
        if (playing_) StopPlaying();
        media_.reset();
    }

  protected:
    void CreateButtons() override;

  private:
    std::unique_ptr<RFrameMedia> media_;
};

} // namespace Pictorion
