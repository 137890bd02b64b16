#pragma once
// Pictorion::RTransition: the sequencer of a running slide show. It takes
// the slides in slide-number order, puts each on the stage with its
// transition effect and sound, decides from the slide's timing what the
// show waits for (a time, a click, a key, the slide's speech, its sounds
// and movies, or nothing), shows the matching cursor, and ends or starts
// the show again after the last slide. What it does to the screen goes
// through a stage, what it asks of the slide's objects through the show
// canvas; the program's forms are RProgramShowStage and RSlideShowCanvas,
// tests give their own.

#include "framework/events/CListener.h"
#include "framework/files/filePath.h"
#include "interface/slideshows/RSlideShowDocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pictorion {

class RDocument;
struct RAppState;

// One slide of the show: its number, its picture file and its settings.
struct ShowSlide {
    int16_t number = 0;
    fileSpec file;
    SlideSettings settings;
};

// The slides of a show in slide-number order.
using ShowSlides = std::vector<ShowSlide>;
// The document's slides; pictures added without a number yet take the
// numbers after the highest, in the order they were added, as saving
// would give them.
ShowSlides ShowSlidesOf(const RDocument& document);

// The transition numbers: 0 to 29 name an effect and a sound, 30 none, any
// higher number a random one of the thirty at each play.
inline constexpr int16_t kTransitionCount = 30;
inline constexpr int16_t kNoTransition = 30;
// The transition sounds' resource ids start here.
inline constexpr int16_t kTransitionSoundBase = 12000;
// The string list of the effects' file names.
inline constexpr int16_t kEffectNamesList = 7500;

// A number as it plays: above 30 a random one of 0 to 29.
int16_t ResolveTransition(int16_t number, int random);

// What the sequencer does to the stage.
class RShowStage {
  public:
    virtual ~RShowStage() = default;
    // Milliseconds of the program's clock.
    virtual uint32_t Now() = 0;
    // The stage, the slide's picture and the outgoing picture all take the
    // background colour.
    virtual void FillBackground(uint8_t red, uint8_t green, uint8_t blue) = 0;
    // The slide's whole picture into the stage's picture layer over the
    // canvas rectangle; false when it cannot be had.
    virtual bool DrawPicture(const ShowSlide& slide) = 0;
    // What the screen shows of the canvas now becomes the outgoing picture.
    virtual void KeepOutgoing() = 0;
    // The effect and the sound (0 to 29, 30 none) from the outgoing picture
    // to the slide's, blocking until it has run.
    virtual void PlayTransition(int16_t effect, int16_t sound) = 0;
    // The stage is drawn again from its layers.
    virtual void ShowStage() = 0;
    virtual void SetCursor(int16_t id) = 0;
    virtual int Random() = 0;
};

// One transition's effect as it runs: drawn step by step, each step shown.
class RTransitionSteps {
  public:
    virtual ~RTransitionSteps() = default;
    virtual void Start() = 0;
    virtual bool IsFinished() = 0;
    // Draws the step the elapsed time has reached and shows it.
    virtual void Step() = 0;
    virtual void WaitForNextStep() = 0;
    virtual void Stop() = 0;
};

// The sound played through a transition.
class RTransitionSound {
  public:
    virtual ~RTransitionSound() = default;
    // Plays from the start: 0, or why it cannot.
    virtual int32_t Play() = 0;
    // Has played to its end since its last play.
    virtual bool Ended() = 0;
    virtual void Stop() = 0;
};

// Runs the effect to its end with the sound (null: none). The sound plays at
// the first step, is left alone while it plays and starts again once it has
// ended; one that cannot play is not asked again. Both stop at the end. The
// steps shown.
int32_t RunTransitionSteps(RTransitionSteps& steps, RTransitionSound* sound);

// What the sequencer asks of the show canvas about the slide on show.
class RShowCanvas {
  public:
    virtual ~RShowCanvas() = default;
    // The slide becomes the canvas's page; false when it cannot be read.
    virtual bool SetSlide(const ShowSlide& slide) = 0;
    virtual void StopSpeech() = 0;
    virtual void StopSounds() = 0;
    // Movies and Flash animations stop (media message 6606).
    virtual void StopMedia() = 0;
    virtual void StopPathAnimations() = 0;
    // The page has an active text object; an active sound object; an
    // active movie that does not loop.
    virtual bool HasText() = 0;
    virtual bool HasSound() = 0;
    virtual bool HasMovieThatEnds() = 0;
    // The slide's page writes the change it holds back.
    virtual void CommitPending() = 0;
};

// What the sequencer tells its owner, the player module.
class RShowOwner {
  public:
    virtual ~RShowOwner() = default;
    // After a slide is shown: what the canvas waits for.
    virtual void SetAdvanceWait(int32_t mode) = 0;
    // The show is over (message 3578).
    virtual void ShowEnded() = 0;
};

class RTransition : public CListener {
  public:
    enum class State : int32_t {
        Starting,
        Showing,
        WaitingForInterval,
        WaitingForInput,
        WaitingForSpeech,
        Advance,
        Next,
        Stopped,
    };
    // Messages it takes.
    static constexpr uint32_t kMsgMediaDone = 4;
    static constexpr uint32_t kMsgMediaDoneToo = 0;
    static constexpr uint32_t kMsgClick = 1;
    static constexpr uint32_t kMsgKey = 2;
    static constexpr uint32_t kMsgSpeechDone = 3;
    static constexpr uint32_t kMsgNothingToWait = 5;
    static constexpr uint32_t kMsgStop = 0x40000;
    static constexpr int32_t kStoppedMode = 0x40000;
    // The cursors.
    static constexpr int16_t kCursorWait = 25;
    static constexpr int16_t kCursorClick = 12;
    static constexpr int16_t kCursorKey = 26;
    static constexpr int16_t kCursorSpeech = 21;

    // The slides come from `slides` (called again when the show starts
    // over); the mode record may be null (nothing manual, no loop, no
    // speech); `maxSlide` is the portfolio's largest project (0: 96).
    RTransition(RShowOwner* owner, RShowStage* stage, std::function<ShowSlides()> slides,
                const RAppState* modes, int16_t maxSlide);
    ~RTransition() override;

    // Starts at the slide of `startNumber` alone, or at the first slide for
    // 0, with the background colour of the number. 0 started; 1 when there
    // is no slide in range.
    int32_t Start(int16_t startNumber, RShowCanvas* canvas, int32_t backgroundColor);
    // The state's step: the slide just put on screen, or null.
    const ShowSlide* Idle();
    void ListenToMessage(RMessage& message, int value) override;

    int32_t GetAdvanceMode() const { return advanceMode_; }
    State GetState() const { return state_; }
    int16_t CursorId() const { return cursor_; }
    const ShowSlide* CurrentSlide() const { return current_ ? &*current_ : nullptr; }

  private:
    // The first slide numbered above `after` within the maximum.
    std::optional<ShowSlide> SlideAfter(int16_t after) const;
    const ShowSlide* ShowFirstSlide();
    const ShowSlide* ShowNextSlide();
    // Steps 3 to 7 of showing a slide: false when its picture cannot be had.
    bool Present(const ShowSlide& slide);
    void ChooseWait(const ShowSlide& slide);
    void StopShow();
    void SetCursor(int16_t id);
    bool Manual() const;
    bool Loop() const;
    bool Speaks() const;

    RShowOwner* owner_;
    RShowStage* stage_;
    std::function<ShowSlides()> source_;
    const RAppState* modes_;
    int16_t maxSlide_;
    ShowSlides slides_;
    RShowCanvas* canvas_ = nullptr;
    std::optional<ShowSlide> current_;
    bool single_ = false;
    State state_ = State::Starting;
    int32_t advanceMode_ = 0;
    float interval_ = 0.0f;
    uint32_t waitStart_ = 0;
    int16_t slideNumber_ = 0;
    int16_t cursor_ = kCursorWait;
};

} // namespace Pictorion
