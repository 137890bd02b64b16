#pragma once
// Pictorion::RFlashEditFrame: the edit frame of Flash and 3-D animation
// objects ("tSWF", "tSWA", "t3DA"). An animation with controls shows play
// and pause, one frame back and forward and two flip buttons under the
// frame; a still one (a single frame) only its two flip buttons. Over the
// frame are the two path-animation buttons. Each flip is an undo step.

#include "paintzone/frames/FrameMedia.h"
#include "paintzone/frames/REditFrame.h"

#include <memory>

namespace Pictorion {

class RFlashEditFrame : public REditFrame {
  public:
    explicit RFlashEditFrame(REditFrameHost* host);
    // A playing animation stops; where the frame was is repainted.
    ~RFlashEditFrame() override;

    // The object's media; controls 1 for an animation of more than one
    // frame (or one without its movie yet).
    void AttachObject(RPageObject* object, int16_t controls);

    dcRect GetFrameRect() override;
    void ApplyRect(const dcRect& r) override;
    int16_t HitButton(dcPoint p) override;
    void StartPlaying() override;
    void StopPlaying() override;
    void FollowPlayState() override;

    RFrameMedia* Media() const { return media_.get(); }

  protected:
    void CreateButtons() override;

  private:
    // Toggles the flip flag with its undo step.
    void flip(int16_t flag);
    bool animated() { return media_ && media_->HasManyFrames(); }

    std::unique_ptr<RFrameMedia> media_;
};

} // namespace Pictorion
