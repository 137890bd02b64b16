/*
 * Gives the slide show its screen: it clears the ports, decodes each slide's picture into the
 * canvas port and runs the effect that leads from the last picture to the new one. The order of
 * calls matters: KeepOutgoing and DrawPicture come before PlayTransition, because the effect runs
 * from previous_ to the canvas port and draws into the stage port. Transitions need the offscreen
 * port made in the constructor; without it, or without a driver state, PlayTransition returns with
 * no steps. A missing sound archive only leaves the transitions silent.
 */
#include "slideshow/player/RProgramShowStage.h"
#include "slideshow/player/TransitionKinds.h"

#include "archive/objects/RQVKFile.h"
#include "audio/RSound.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pictures/PictureRecords.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/ports.h"
#include "framework/media/tQTEffect.h"
#include "framework/memory/memory.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/text/StringList.h"
#include "platform/core/Log.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/gfx/GraphicsPort.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace Pictorion {

namespace {

constexpr int32_t kSteps = 120;
constexpr int32_t kReadAheadMs = 2000;
constexpr int32_t kMaxEffectFile = 64 * 1024;

// Zero means there is no driver state; callers take it as no port and skip their drawing.
uint16_t stagePort() {
    vdState* state = vdGetState();
    return state ? state->stagePort : 0;
}

// The effect drawn into the stage port, each step blitted to the window.
class EffectSteps final : public RTransitionSteps {
  public:
    EffectSteps(tQTEffect& runner, const dcRect& canvas) : runner_(runner), canvas_(canvas) {}
    void Start() override { runner_.Start(); }
    bool IsFinished() override { return runner_.IsFinished(); }
    // The tick draws into the stage port given to SetDestination, so nothing of the step shows
    // until the blit brings the canvas rectangle to the window.
    void Step() override {
        runner_.TickNow();
        if (vdState* state = vdGetState()) state->blit.flushPending = 1;
        vdScreenBlit(PackPoint(canvas_.left, canvas_.top),
                     PackPoint(canvas_.right, canvas_.bottom));
    }
    void WaitForNextStep() override { QTEffectWaitForNextTick(); }
    void Stop() override { runner_.Stop(); }

  private:
    tQTEffect& runner_;
    dcRect canvas_;
};

// A transition sound of the archive, played through once at each play.
class SoundOfTransition final : public RTransitionSound {
  public:
    // The pointer may be null: PlayTransition builds this object even for a silent transition, but
    // then hands RunTransitionSteps a null pointer in its place.
    explicit SoundOfTransition(RSound* sound) : sound_(sound) {}
    int32_t Play() override { return sound_->Play(1); }
    // Set on the engine's thread when the sound reaches its end.
    bool Ended() override { return sound_->finished(); }
    void Stop() override { sound_->Stop(); }

  private:
    RSound* sound_;
};

} // namespace

RProgramShowStage::RProgramShowStage(const dcRect& canvas, const fileSpec& effectsFolder,
                                     const fileSpec& soundArchive)
    : canvas_(canvas), effects_(effectsFolder), cursors_(std::make_unique<RHotSpotList>(nullptr)) {
    InstallTransitionKinds();
    if (vdState* state = vdGetState()) stage_ = state->stageRect;
    // previous_ stays 0 when there is no driver state or the stage is empty, so every use of it
    // checks for 0 first.
    if (!rectIsEmpty(stage_)) previous_ = NewOffscreenPortForRect(stage_, 32, nullptr, 0);
    if (soundArchive.isValid()) {
        sounds_ = std::make_unique<RQVKFile>(soundArchive, false, true);
        // An archive that does not open is dropped, so a non-null sounds_ means an open archive.
        // HasSoundArchive, PlayTransition and the destructor rely on that.
        if (sounds_->Open() != 0) {
            plat::logf(plat::LogLevel::Warning, "slide show: no transition sounds in %s",
                       soundArchive.path());
            sounds_.reset();
        }
    }
    names_ = std::make_unique<StringList>();
    if (names_->Load(kEffectNamesList) != 0)
        plat::logf(plat::LogLevel::Warning, "slide show: no effect names");
}

RProgramShowStage::~RProgramShowStage() {
    if (previous_) {
        dcUnlockPort(previous_);
        dcDisposePort(previous_);
    }
    if (sounds_) sounds_->Close(false);
}

bool RProgramShowStage::HasSoundArchive() const { return sounds_ != nullptr; }

uint32_t RProgramShowStage::Now() { return wkxMilliseconds(); }

int RProgramShowStage::Random() { return std::rand(); }

void RProgramShowStage::SetCursor(int16_t id) {
    cursors_->SetCursor(id);
    plat::logf(plat::LogLevel::Debug, "slide show: cursor %d", int(id));
}

// An empty string stands for a missing list as well as a missing entry; PlayTransition takes it as
// no transition.
std::string RProgramShowStage::EffectName(int16_t effect) {
    const char* name = names_ ? names_->GetString(effect) : nullptr;
    return name ? std::string(name) : std::string();
}

void RProgramShowStage::FillBackground(uint8_t red, uint8_t green, uint8_t blue) {
    const dcColor colour = dcColorFromRGB(red, green, blue, 2);
    const uint16_t previous = dcGetPort();
    // All three ports get the colour, so the picture layer, the composed stage and the outgoing
    // picture agree around the canvas. dcFillRect is given no port, so each one is made current
    // first and the caller's port is put back afterwards.
    for (uint16_t port : {vdCanvasPort(), stagePort(), previous_}) {
        if (!port) continue;
        dcSetPort(port);
        dcFillRect(stage_, colour, 0);
    }
    dcSetPort(previous);
    vdInvalidateStage();
}

bool RProgramShowStage::DrawPicture(const ShowSlide& slide) {
    RPage page(slide.file, nullptr, slide.number, slide.settings, false, 0);
    RPageData* data = page.GetPageData();
    memObject* picture = nullptr;
    if (!data || data->GetPictureHandle(&picture, 1) != 0 || !picture) {
        plat::logf(plat::LogLevel::Error, "slide show: no picture for slide %d",
                   int(slide.number));
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(picture));
    const uint32_t size = memGetHandleSize(picture);
    dcRect source{};
    // The source size comes from the record's own header, so a 640 by 480 picture gives a source
    // 640 wide and 480 high. A record shorter than the header leaves the rectangle empty.
    if (bytes && size >= bmHeaderSize) {
        const bmHeader h = bmReadHeader(bytes);
        source = {0, 0, int16_t(h.width), int16_t(h.height)};
    }
    // The decoder may hand back a handle; it is freed here, as is the picture's own handle, which
    // this method has to release once GetPictureHandle succeeds.
    memObject* left = DecodeImageRecordToPort(bytes, size, vdCanvasPort(), canvas_, source);
    if (left) memFreeHandle(left);
    memFreeHandle(picture);
    return true;
}

// PlayTransition starts its effect from previous_, so this has to run while the stage port still
// holds the old slide.
void RProgramShowStage::KeepOutgoing() {
    if (previous_ && stagePort()) dcCopyBits(previous_, stagePort(), canvas_, canvas_, 0);
}

void RProgramShowStage::ShowStage() {
    vdInvalidateStage();
    vdScreenUpdate(true);
}

void RProgramShowStage::PlayTransition(int16_t effect, int16_t sound) {
    // Cleared first, so that an early return leaves StepsShown at 0 and not at the count of the
    // transition before.
    stepsShown_ = 0;
    const std::string name = EffectName(effect);
    if (name.empty() || !previous_ || !stagePort()) return;
    std::vector<uint8_t> description;
    // The description is optional: with no valid effects folder, or nothing read, Setup gets a
    // null pointer and a length of 0.
    if (effects_.isValid())
        description = QTEffectReadDescription(
            fileSpec(effects_, (name + ".qfx").c_str(), fileEncodingPOSIX), kMaxEffectFile);

    // A world that began must be ended and one that did not must not be, hence the separate checks
    // at the end, in reverse order. The runner and the sound live in the inner block, so they are
    // destroyed before the worlds end.
    plat::GraphicsPort* screen = dcBeginGWorld(stagePort());
    plat::GraphicsPort* from = dcBeginGWorld(previous_);
    plat::GraphicsPort* to = dcBeginGWorld(vdCanvasPort());
    if (screen && from && to) {
        tQTEffect runner;
        const dcPoint origin{canvas_.left, canvas_.top};
        if (runner.Setup(from, to, 0, kSteps, &canvas_, &origin,
                         description.empty() ? nullptr : description.data(),
                         int32_t(description.size())) == 0 &&
            runner.SetDestination(screen, &canvas_) == 0) {
            std::unique_ptr<RSound> swish;
            // Sound numbers run from 0 to kTransitionCount - 1 and are added to the base, so sound
            // 4 is looked up as kTransitionSoundBase + 4. Outside that range, or without an
            // archive, the effect plays silently.
            if (sounds_ && sound >= 0 && sound < kTransitionCount)
                swish = std::make_unique<RSound>(int16_t(kTransitionSoundBase + sound),
                                                 kReadAheadMs, sounds_.get());
            EffectSteps steps(runner, canvas_);
            SoundOfTransition played(swish.get());
            stepsShown_ = RunTransitionSteps(steps, swish ? &played : nullptr);
            plat::logf(plat::LogLevel::Info, "slide show: transition \"%s\" with sound %d, %d steps",
                       name.c_str(), int(sound), int(stepsShown_));
        } else {
            plat::logf(plat::LogLevel::Warning, "slide show: the effect \"%s\" cannot play",
                       name.c_str());
        }
    }
    if (to) dcEndGWorld(vdCanvasPort());
    if (from) dcEndGWorld(previous_);
    if (screen) dcEndGWorld(stagePort());
}

} // namespace Pictorion
