#pragma once
// Pictorion::RSlideShowCanvas: the surface of a running slide show. It
// holds the slide on show as a page, draws the page's objects on the stage
// over the slide's picture, starts and stops the slide's movies and sounds,
// reads its text aloud, and watches for the end of the speech or of the
// media when the slide waits for them, reporting the condition to its
// owner (message 3579 of the player module). While a show runs it takes
// every key and mouse event so that nothing underneath reacts.

#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/rects.h"
#include "slideshow/player/RTransition.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Pictorion {

class RPage;
class RPageObject;
class RPathAnimationsController;
struct RAppState;

class RSlideShowCanvas : public RInputObject, public RShowCanvas {
  public:
    // Wait conditions.
    static constexpr int32_t kWaitNone = 0;
    static constexpr int32_t kWaitSpeech = 3;
    static constexpr int32_t kWaitMedia = 4;
    static constexpr int32_t kWaitNothing = 7;
    // Media messages.
    static constexpr uint32_t kMediaStop = 6606;
    static constexpr uint32_t kMediaStart = 6609;
    // Starts only the page's selected object.
    static constexpr uint32_t kMediaSelected = 6608;
    // The volume of a slide's sounds while other objects play, 16.16.
    static constexpr int32_t kLowered = 0xB333; // 0.7

    // The condition met goes to `report`; the mode record may be null.
    RSlideShowCanvas(const dcRect& canvas, const RAppState* modes,
                     std::function<void(int32_t condition)> report);
    ~RSlideShowCanvas() override;

    // Takes all input.
    int16_t Begin();
    void SetRunning(bool on) { running_ = on; }
    bool IsRunning() const { return running_; }
    void SetWaitCondition(int32_t condition) { wait_ = condition; }
    int32_t WaitCondition() const { return wait_; }

    // The slide's objects on the stage over its picture (the background
    // drawn again with `withBackground`).
    void DrawSlide(bool withBackground);
    // 6606 stops the page's movies and moving animations; any other starts
    // them from their start, 6608 only the page's selected object.
    void SetMediaState(uint32_t message);
    void StartSounds();
    void SpeakSlideText();
    // The slide's objects let go of the stage.
    void ReleaseSlide();
    RPage* Page() const { return page_.get(); }

    // ---- the sequencer's questions ----
    bool SetSlide(const ShowSlide& slide) override;
    void StopSpeech() override;
    void StopSounds() override;
    void StopMedia() override { SetMediaState(kMediaStop); }
    // The slide's objects walk their paths; stopped, they are back where
    // they stood.
    void StartPathAnimations();
    void StopPathAnimations() override;
    bool PathsPlaying() const;
    bool HasText() override;
    bool HasSound() override;
    bool HasMovieThatEnds() override;
    void CommitPending() override;

    // ---- input ----
    void Idle(uint32_t now) override;
    int16_t KeyDown(wkxKeyWord) override { return 1; }
    int16_t TextInput(int8_t, const uint16_t*, uint8_t) override { return 1; }
    int16_t KeyUp(wkxKeyWord) override { return 1; }
    int16_t MouseDown(int16_t, int32_t, int16_t, int32_t) override { return 1; }
    int16_t MouseUp(int16_t, int32_t) override { return 1; }
    int16_t MouseMoved(int16_t part, int32_t point) override;

  private:
    bool PageSoundsOn() const;
    bool SpeechOn() const;
    void ForEachActive(uint32_t type, const std::function<void(RPageObject*)>& visit) const;
    void Report();

    dcRect canvas_;
    const RAppState* modes_;
    std::function<void(int32_t)> report_;
    std::unique_ptr<RPage> page_;
    SlideSettings settings_;
    uint32_t mediaState_ = kMediaStop;
    bool running_ = false;
    bool speaking_ = false;
    bool waitingForMedia_ = false;
    bool waitForMovies_ = false;
    int32_t wait_ = kWaitNone;
    std::vector<RPageObject*> lowered_;
    std::unique_ptr<RPathAnimationsController> paths_;
};

} // namespace Pictorion
