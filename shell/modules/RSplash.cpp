/*
 * Plays the opening animation as a counted sequence of steps, then asks the application for a
 * log-in. NextStep runs one step and moves the counter on; Open, finished sprite animations, the
 * end of the intro sound and an early FinishIntro all drive it. FinishIntro takes the show down
 * and posts the done message, which ListenToMessage turns into a single log-in request.
 */
#include "shell/modules/RSplash.h"

#include "documents/prefs/RUserFile.h"

#include <utility>

namespace Pictorion {

namespace {

RSplashStage* gStage = nullptr;

// Sprite flags of the intro.
constexpr uint32_t kAnimated = 0x4800000;
constexpr uint32_t kAnimatedOnce = 0x800000;
constexpr uint32_t kStill = 0x8000;
// Images, sounds and backdrops of the intro.
constexpr int16_t kStarSprite = 1001;
constexpr int16_t kStarImage = 1000;
constexpr int16_t kIntroSound = 1001;
constexpr int16_t kThemeSound = 11000;
constexpr int16_t kMovieAnimation = 11000;
constexpr int16_t kMovieBackdrop = 1000;
constexpr int16_t kFinalBackdrop = 6000;
constexpr const char* kSkyContent = "StarySky";
constexpr const char* kMovieContent = "StartupMovie";

// The slot of a sprite: 0 for the star, then 11000 to 11012.
constexpr size_t slotOf(int16_t imageId) {
    // 11000 gives slot 1 and 11012 gives 13. An id just below the range is not caught: 10999 would
    // land on the star's slot 0, and smaller ones wrap to a huge index.
    return imageId == kStarSprite ? 0 : size_t(imageId - 11000 + 1);
}

} // namespace

// Hands back the previous stage so a caller can restore it. Null returns to the default stage; a
// splash already constructed keeps the one it picked.
RSplashStage* SetSplashStage(RSplashStage* stage) {
    return std::exchange(gStage, stage);
}

RSplash::RSplash()
    : RModule("Splash"), stage_(gStage ? *gStage : DefaultSplashStage()),
      timer_(this, kSplashTimeOutMessage, nullptr, 0) {
    savedSoundSwitch_ = stage_.SetSoundSwitch(1);
    ListenToSplashSprites(this);
}

// Sprite events are unhooked first, so none can run NextStep while the sprites and animations are
// being let go.
RSplash::~RSplash() {
    ListenToSplashSprites(nullptr);
    stage_.SetSoundSwitch(savedSoundSwitch_);
    timer_.Stop();
    Unregister();
    ReleaseSprites();
    if (animationLoaded_) stage_.UnloadAnimation(animation_);
    stage_.CloseContent(kSkyContent);
    if (!skipMovie_ && movieLoaded_) {
        stage_.UnloadAnimation(kMovieAnimation);
        stage_.CloseContent(kMovieContent);
    }
}

int16_t RSplash::Open() {
    if (const int16_t failed = RModule::Open()) return failed;
    stage_.LoadAnimation(animation_);
    animationLoaded_ = true;
    stage_.OpenContent(kSkyContent);
    plat::ValueRef skip = RUserFile::CopyAppValue(kSkipStartupMovieKey);
    // A missing or non-boolean setting counts as false, so the movie plays.
    skipMovie_ = skip && skip->asBoolean().value_or(false) ? 1 : 0;
    // Step 0 runs before input is registered, so an early key finds the counter at 1 and starts
    // step 1.
    NextStep();
    Register(kInputAllEvents);
    return 0;
}

// ---- input ------------------------------------------------------------------------------

void RSplash::Idle(uint32_t) {
    if (intro_ && !intro_->IsPlaying()) {
        // Cleared before stepping: step 2 tests this pointer, and a finished sound left here would
        // advance the sequence again on the next idle.
        intro_.reset();
        NextStep();
    } else if (theme_ && !theme_->IsPlaying()) {
        FinishIntro();
    }
}

int16_t RSplash::KeyDown(wkxKeyWord) {
    FinishIntro();
    return 1;
}

int16_t RSplash::MouseDown(int16_t, int32_t, int16_t, int32_t) {
    return 0;
}

int16_t RSplash::MouseUp(int16_t, int32_t) {
    // Slot 0 holds the star for as long as the intro is up, so clicks after the teardown are left
    // unhandled.
    if (!sprites_[0]) return 0;
    FinishIntro();
    return 1;
}

void RSplash::SpriteEvent(int16_t, int16_t code) {
    // Only the number of completions counts, not which sprite finished.
    if (code == kSpriteAnimationDone) NextStep();
}

// ---- the intro --------------------------------------------------------------------------

int16_t RSplash::Make(size_t slot, uint32_t flags, int16_t imageId, bool callback) {
    sprites_[slot] = stage_.CreateSprite(flags, imageId, callback);
    return sprites_[slot];
}

void RSplash::ReleaseSprites() {
    for (int16_t& sprite : sprites_)
        if (sprite) stage_.Release(std::exchange(sprite, int16_t(0)));
}

void RSplash::NextStep() {
    auto sprite = [this](int16_t id) { return sprites_[slotOf(id)]; };
    auto make = [this](int16_t id, uint32_t flags, bool callback) {
        return Make(slotOf(id), flags, id, callback);
    };
    auto show = [&](std::initializer_list<int16_t> ids) {
        for (int16_t id : ids)
            if (sprite(id)) stage_.Show(sprite(id));
    };
    auto placeNextTo = [&](int16_t id, int16_t other) {
        if (sprite(id) && sprite(other)) stage_.PlaceNextTo(sprite(id), sprite(other));
    };

    // The counter moves before the step's body runs, because step 1 can re-enter through
    // FinishIntro. Past step 10, further events do nothing.
    switch (step_++) {
    case 0:
        make(kStarSprite, kAnimated, true);
        break;
    case 1:
        begun_ = 1;
        if (skipMovie_) {
            show({kStarSprite});
            FinishIntro();
            break;
        }
        stage_.OpenContent(kMovieContent);
        stage_.DrawBackdrop(kMovieBackdrop);
        stage_.InvalidateStage();
        intro_ = RSpatialSound::Make(kIntroSound);
        if (intro_) intro_->Play(0);
        if (sprite(kStarSprite)) stage_.StartImage(sprite(kStarSprite), kStarImage);
        break;
    case 2:
        stage_.LoadAnimation(kMovieAnimation);
        movieLoaded_ = 1;
        // While the sound still plays, Idle brings on step 3 when it ends. Otherwise the star is
        // started again, so that its completion can do so.
        if (intro_ && intro_->IsPlaying()) break;
        intro_.reset();
        if (sprite(kStarSprite)) stage_.StartImage(sprite(kStarSprite), kStarImage);
        break;
    case 3:
        theme_ = RSpatialSound::Make(kThemeSound);
        if (theme_) theme_->Play(0);
        show({kStarSprite});
        stage_.DrawBackdrop(kFinalBackdrop);
        backdropDrawn_ = 1;
        stage_.InvalidateStage();
        // Two callback sprites are made here because step 4 makes none: their two completions
        // bring on steps 4 and 5. Changing a callback flag shifts every later step.
        make(11005, kAnimated, true);
        make(11002, kAnimatedOnce, true);
        break;
    case 4:
        show({11002});
        make(11003, kStill, false);
        placeNextTo(11003, 11002);
        break;
    case 5:
        show({11005});
        make(11006, kStill, false);
        placeNextTo(11006, 11005);
        make(11004, kAnimated, true);
        make(11000, kAnimated, false);
        make(11001, kStill, false);
        placeNextTo(11001, 11006);
        break;
    case 6:
        show({11004});
        make(11007, kAnimated, true);
        placeNextTo(11007, 11004);
        make(11010, kStill, false);
        placeNextTo(11010, 11007);
        break;
    case 7:
        make(11011, kAnimated, true);
        break;
    case 8:
        show({11007, 11011, 11000, 11001, 11010, 11006, 11003});
        make(11008, kAnimated, false);
        make(11009, kAnimatedOnce, true);
        break;
    case 9:
        show({11008, 11009});
        make(11012, kAnimated, true);
        break;
    case 10:
        // No callback sprite follows, so the end of the theme, seen in Idle, finishes the intro.
        show({11012});
        break;
    default:
        break;
    }
}

void RSplash::FinishIntro() {
    // Before step 1 has run, this only moves the sequence on: the movie starts, or, with the skip
    // setting on, step 1 calls back here with begun_ set and the teardown follows.
    if (!begun_) {
        begun_ = 1;
        NextStep();
        return;
    }
    if (sprites_[0]) {
        timer_.Stop();
        intro_.reset();
        ReleaseSprites();
        if (animationLoaded_) {
            stage_.UnloadAnimation(animation_);
            animationLoaded_ = false;
        }
        theme_.reset();
        // Skipped when step 3 has already drawn the final backdrop.
        if (!stage_.IsLoginless() && !backdropDrawn_) {
            stage_.DrawBackdrop(kFinalBackdrop);
            backdropDrawn_ = 1;
        }
    }
    // Posted on every call that gets here, even with nothing left to tear down; loginRequested_
    // drops the repeats.
    PostToListener(this, kSplashDoneMessage, nullptr, 0);
}

// ---- messages ---------------------------------------------------------------------------

void RSplash::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case kSplashDoneMessage: {
        if (loginRequested_) return;
        loginRequested_ = 1;
        const uint32_t next = stage_.StartInPicker() ? kLoginThenPicker : kLoginThenPaintZone;
        // The destination travels as a number inside the data pointer, so the receiver must not
        // dereference it.
        if (CListener* application = stage_.Application())
            PostToListener(application, kLoginRequestMessage,
                           reinterpret_cast<void*>(uintptr_t(next)), 0);
        break;
    }
    case kSplashShutdownMessage:
        FinishIntro();
        break;
    default:
        break;
    }
}

} // namespace Pictorion
