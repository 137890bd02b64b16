#pragma once
// The start-up screen: an animated intro of stage sprites and two sounds,
// which a key or a click skips. When it ends it asks the application for
// the log-in, naming the screen that follows it (the picker or the paint
// zone).

#include "audio/RSpatialSound.h"
#include "framework/events/RTimer.h"
#include "interface/modules/RModule.h"

#include "framework/graphics/InterfaceServices.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Pictorion {

class RSplash;

// What the splash does on the stage and asks of the application. The
// program's form drives the media driver; tests install a fake.
class RSplashStage {
  public:
    virtual ~RSplashStage() = default;
    // A sprite of the image with the flags; with `callback` its events
    // reach the splash's SpriteEvent. Its object id, 0 when none was made.
    virtual int16_t CreateSprite(uint32_t flags, int16_t imageId, bool callback) = 0;
    virtual void Show(int16_t sprite) = 0;
    // Plays the image on the sprite from its start.
    virtual void StartImage(int16_t sprite, int16_t imageId) = 0;
    // Puts the sprite next to the other one in the stage's object order.
    virtual void PlaceNextTo(int16_t sprite, int16_t other) = 0;
    virtual void Release(int16_t sprite) = 0;
    virtual void LoadAnimation(int16_t animationId) = 0;
    virtual void UnloadAnimation(int16_t animationId) = 0;
    virtual void DrawBackdrop(int16_t backdropId) = 0;
    virtual void InvalidateStage() = 0;
    virtual int16_t OpenContent(const char* name) = 0;
    virtual void CloseContent(const char* name) = 0;
    // Sets the stage driver's sound switch; the previous setting.
    virtual uint16_t SetSoundSwitch(uint16_t on) = 0;
    virtual bool IsLoginless() = 0;
    // "GeneralSettings"/"StartInPicker" of "DBSX.ini" in the resources.
    virtual bool StartInPicker() = 0;
    // Where the log-in request goes: the application.
    virtual CListener* Application() = 0;
};

// The program's stage; the splash uses it unless a test installs another.
RSplashStage& DefaultSplashStage();
// Installs a stage for the splashes made afterwards (null: the default).
RSplashStage* SetSplashStage(RSplashStage* stage);
// The splash the program's sprites report to (null: none).
void ListenToSplashSprites(RSplash* splash);

// Messages of the splash.
constexpr uint32_t kSplashDoneMessage = 700;
constexpr uint32_t kSplashShutdownMessage = 5575;
constexpr uint32_t kSplashTimeOutMessage = fourCC("TOut");
constexpr uint32_t kLoginRequestMessage = 5576;
constexpr uint32_t kLoginThenPicker = 5567;
constexpr uint32_t kLoginThenPaintZone = 5568;
// A sprite's event: its animation has finished.
constexpr int16_t kSpriteAnimationDone = -2;
inline constexpr const char* kSkipStartupMovieKey = "Skip Startup Movie";

class RSplash : public RInputObject, public RModule {
  public:
    RSplash();
    ~RSplash() override;

    // ---- the input object ----
    void Idle(uint32_t now) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;

    // ---- the module ----
    void ListenToMessage(RMessage& message, int value) override;
    int16_t Open() override;

    // A sprite made with the callback reports an event.
    void SpriteEvent(int16_t sprite, int16_t code);

    int16_t Step() const { return step_; }
    bool Begun() const { return begun_ != 0; }
    bool LoginRequested() const { return loginRequested_ != 0; }
    // The sprite of slot i (0 is sprite 1001), 0 when not made.
    int16_t Sprite(size_t slot) const { return sprites_[slot]; }

  private:
    void NextStep();
    void FinishIntro();
    int16_t Make(size_t slot, uint32_t flags, int16_t imageId, bool callback);
    void ReleaseSprites();

    RSplashStage& stage_;
    int16_t loginRequested_ = 0;
    RandomPeriodicTimer timer_;
    uint16_t savedSoundSwitch_ = 0;
    std::unique_ptr<RSpatialSound> intro_;
    std::unique_ptr<RSpatialSound> theme_;
    std::array<int16_t, 14> sprites_{};
    int16_t begun_ = 0;
    int16_t skipMovie_ = 0;
    int16_t movieLoaded_ = 0;
    int16_t backdropDrawn_ = 0;
    int16_t step_ = 0;
    int16_t animation_ = 1000;
    bool animationLoaded_ = false;
};

} // namespace Pictorion
