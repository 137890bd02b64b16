#pragma once
// Pictorion::RSlideShowModule: the "SlideShow" screen, which plays the
// current slide show full screen. It owns the sequencer and the show
// canvas while a show plays, feeds them time (the idle pass), turns keys
// and clicks into advance or stop requests, and plays the show's
// background sound with its fade-out. When the show ends or is stopped it
// asks the application to go back where the show came from.

#include "frameworks/soundbed/CAVolumeCurve.h"
#include "framework/files/filePath.h"
#include "framework/events/RTimer.h"
#include "framework/graphics/InterfaceServices.h"
#include "interface/modules/RModule.h"
#include "slideshow/document/ProjectEntries.h"
#include "slideshow/player/RTransition.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct audioObject;
struct audioEvent;

namespace Pictorion {

class RDocument;
class RSlideShowCanvas;
struct RAppState;

// The background sound's volume over its play position: full level from
// the start fraction's place, then a fade to nothing from the fade-out
// start to the stop fraction's place. True when the range is shaped (a
// start or stop that is not the whole sound), which the fade timer then
// follows; `stopMs` is where the sound stops.
bool BuildBackgroundCurve(uint32_t durationMs, const BackgroundSoundSettings& settings,
                          CAVolumeCurve& curve, int32_t* stopMs);
// A curve value as a 16.16 volume.
int32_t CurveVolume(const CAVolumeCurve& curve, int32_t positionMs);

// What the module needs of the program around it; the program's form
// reads the application, tests give their own.
class RSlideShowHost {
  public:
    virtual ~RSlideShowHost() = default;
    virtual RDocument* CurrentDocument() = 0;
    virtual const RAppState* Modes() = 0;
    virtual dcRect CanvasRect() = 0;
    virtual int16_t MaxSlide() = 0;
    // The stage the sequencer draws on, for the canvas rectangle.
    virtual std::unique_ptr<RShowStage> MakeStage(const dcRect& canvas) = 0;
    // The show canvas; the program's is an RSlideShowCanvas as it stands.
    virtual std::unique_ptr<RSlideShowCanvas> MakeCanvas(const dcRect& canvas,
                                                         std::function<void(int32_t)> report);
    // Messages to the application, handled after the current call.
    virtual void PostToApplication(uint32_t message, int16_t value) = 0;
    // Where the show returns to: the builder's message (5567), or without a
    // builder the paint zone's.
    virtual void ReturnFromShow() = 0;
    virtual void ShowStarting(const dcRect& canvas) = 0;
    virtual uint32_t Now() = 0;
    // At shutdown: the builder's save prompt for the current show (0 go
    // on, 1 not saved), then the show let go (its result).
    virtual int32_t AskToSaveShow();
    virtual int32_t ReleaseCurrentDocument() { return 0; }
};

class RSlideShowModule : public RInputObject, public RModule, public RShowOwner {
  public:
    static constexpr uint32_t kMsgStart = 3577;
    static constexpr uint32_t kMsgShowOver = 3578;
    static constexpr uint32_t kMsgWaitMet = 3579;
    static constexpr uint32_t kMsgShutdown = 5575;
    static constexpr int32_t kFullLevel = 0x11000; // 1.0625
    static constexpr uint32_t kFadeTickMs = 100;
    // The fade timer's message to the module.
    static constexpr uint32_t kMsgFadeTick = fourCC("BgFd");

    explicit RSlideShowModule(std::unique_ptr<RSlideShowHost> host);
    ~RSlideShowModule() override;

    // ---- the module ----
    int16_t Open() override;
    void ListenToMessage(RMessage& message, int value) override;
    // Message 5575: the show stops, the current show is offered for saving
    // and let go; the release's result.
    int32_t Shutdown();
    plat::OSStatus HandleCarbonEvent(plat::CarbonEvent&) override { return -9874; }
    int16_t UpdateCommandStatus(const plat::HICommand& command) override;

    // ---- input ----
    void Idle(uint32_t now) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    int16_t KeyUp(wkxKeyWord key) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t, int32_t) override { return 1; }

    // ---- the sequencer's owner ----
    void SetAdvanceWait(int32_t mode) override;
    void ShowEnded() override;

    void StopPlayback();
    RTransition* Sequencer() const { return sequencer_.get(); }
    RSlideShowCanvas* Canvas() const { return canvas_.get(); }
    audioObject* BackgroundSound() const { return background_; }
    bool FadeTimerRuns() const { return fadeRuns_; }

  private:
    void Start(int16_t slideNumber);
    void StartBackgroundSound(RDocument& document);
    void DisposeBackgroundSound();
    void OnFadeTimer();
    static void OnBackgroundSoundEvent(audioObject* sound, const ::audioEvent& event,
                                       void* module);
    void StopByUser(int16_t character);
    void ReturnFromShow();
    int16_t Character(int16_t character);

    std::unique_ptr<RSlideShowHost> host_;
    dcRect canvasRect_{};
    std::unique_ptr<RShowStage> stage_;
    std::unique_ptr<RSlideShowCanvas> canvas_;
    std::unique_ptr<RTransition> sequencer_;
    audioObject* background_ = nullptr;
    CAVolumeCurve curve_;
    int32_t endPosition_ = 0;
    bool looped_ = false;
    bool skipNextTick_ = false;
    bool fadeRuns_ = false;
    // Runs while the background sound's volume follows its curve.
    std::unique_ptr<RTimer> fadeTimer_;
    std::atomic<bool> soundEnded_{false};
    int16_t keyFromKeyDown_ = -1;
    bool returned_ = false;
};

} // namespace Pictorion
