/*
 * Holds one slide's page while it is on show, and starts, stops and watches what plays on it.
 * SetSlide loads the page, DrawSlide puts it on the stage, and the media, sound and path methods
 * then work on that page's objects; with no page they find nothing to act on. Idle watches the
 * condition in wait_ and, once it is met, passes it to the report function, which is how the owner
 * learns that the wait is over. StartSounds reads wait_ to choose which sounds loop, so the
 * condition has to be set before the sounds start.
 */
#include "slideshow/player/RSlideShowCanvas.h"

#include "vdriver/paths/RPathAnimationsController.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include "audio/RAppleSpeechHandler.h"
#include "documents/file/RIterator.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/prefs/RAppState.h"
#include "framework/events/wkxTask.h"
#include "framework/text/tString.h"
#include "platform/core/Log.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

// Multiplies two 16.16 numbers. The product is taken in 64 bits because it would overflow 32
// before the shift: 0x8000 (0.5) times 0x20000 (2.0) gives 0x10000 (1.0).
int32_t fixedMultiply(int32_t a, int32_t b) {
    return int32_t((int64_t(a) * int64_t(b)) >> 16);
}

// 1 / 0.7 in 16.16.
constexpr int32_t kRaised = 0x16DB7;

// A movie's length in milliseconds, 0 when unknown.
uint32_t movieMs(RMoviePageObject* movie) {
    RPageMovieLayer* layer = GetPageMovieLayer();
    RPageMovie* open = movie ? movie->OpenMovie() : nullptr;
    uint32_t duration = 0, scale = 0;
    if (!layer || !open || layer->GetDuration(open, &duration, &scale) != 0 || scale == 0) return 0;
    // Duration counts units of which scale make a second, so 1500 at a scale of 600 is 2500 ms.
    // The product is widened to 64 bits so that a long movie does not overflow it, and a scale of
    // 0 has already been turned away.
    return uint32_t(uint64_t(duration) * 1000 / scale);
}

} // namespace

RSlideShowCanvas::RSlideShowCanvas(const dcRect& canvas, const RAppState* modes,
                                   std::function<void(int32_t)> report)
    : canvas_(canvas), modes_(modes), report_(std::move(report)) {}

// Events are cut off first, so Idle cannot come in during the teardown. The slide goes last
// because StopSounds still walks the objects of page_ to stop them and restore their volumes.
RSlideShowCanvas::~RSlideShowCanvas() {
    Unregister();
    StopPathAnimations();
    StopSpeech();
    StopSounds();
    ReleaseSlide();
}

void RSlideShowCanvas::StartPathAnimations() {
    RPageData* data = page_ ? page_->GetPageData() : nullptr;
    RPathAnimationsRegistry* registry = data ? data->PathAnimationsIfAny() : nullptr;
    if (!registry) return;
    const std::vector<RPathAnimationData*> animated = registry->GetAnimatedObjects();
    if (animated.empty()) return;
    // The controller is made for the first slide that has animated objects and then reused, so
    // paths_ may be null at any time before that.
    if (!paths_) paths_ = std::make_unique<RPathAnimationsController>();
    paths_->Play(animated);
}

void RSlideShowCanvas::StopPathAnimations() {
    if (paths_ && paths_->IsPlaying()) paths_->Stop();
}

bool RSlideShowCanvas::PathsPlaying() const {
    return paths_ && paths_->IsPlaying();
}

int16_t RSlideShowCanvas::Begin() {
    Register(kInputAllEvents);
    return 0;
}

// Without modes, page sounds count as off; SpeechOn follows the same rule.
bool RSlideShowCanvas::PageSoundsOn() const {
    return modes_ && (modes_->attachedSounds == 1 || modes_->attachedSounds == 2);
}

bool RSlideShowCanvas::SpeechOn() const {
    return modes_ && (modes_->speechState == 1 || modes_->speechState == 2);
}

// Visits the active objects of one type, or of all types with kAnyObjectType. Without a page it
// visits none, which spares the callers a check of their own.
void RSlideShowCanvas::ForEachActive(uint32_t type,
                                     const std::function<void(RPageObject*)>& visit) const {
    RPageData* data = page_ ? page_->GetPageData() : nullptr;
    if (!data) return;
    RIterator it;
    RPageObject* object = nullptr;
    while (data->GetNextActiveObject(it, &object, type))
        if (object) visit(object);
}

// ---- the slide ----------------------------------------------------------------------

bool RSlideShowCanvas::SetSlide(const ShowSlide& slide) {
    // The old page goes before the new one is read, so after a failure no slide is held and the
    // page methods do nothing. lowered_ holds plain pointers to the old page's objects and must be
    // emptied with it.
    ReleaseSlide();
    lowered_.clear();
    settings_ = slide.settings;
    auto page = std::make_unique<RPage>(slide.file, nullptr, slide.number, slide.settings, false, 0);
    RPageData* data = page->GetPageData();
    // A picture another holder has open (the paint zone's own, when it was
    // added last) is shown as that holder has it, not read again.
    int32_t result = data ? 0 : 1;
    if (data && !data->AreObjectsLoaded()) {
        // A file that is already open is not opened again, and Load runs only if opening
        // succeeded. The page is kept in page_ only after both steps, so a half-read slide is not
        // shown.
        if (!data->IsFileOpen()) result = data->Open(0);
        if (result == 0) result = data->Load();
    }
    if (result != 0) {
        plat::logf(plat::LogLevel::Error, "slide show: slide %d (%s) cannot be read (%d)",
                   int(slide.number), slide.file.path() ? slide.file.path() : "", int(result));
        return false;
    }
    page_ = std::move(page);
    return true;
}

void RSlideShowCanvas::ReleaseSlide() {
    if (!page_) return;
    // The objects leave the stage, unless another holder of the picture
    // keeps them.
    if (RPageData* data = page_->GetPageData(); data && RPage::UseCountOf(data) == 1)
        data->SetObjectsActive(0, 0);
    page_.reset();
}

void RSlideShowCanvas::CommitPending() {
    if (RPageData* data = page_ ? page_->GetPageData() : nullptr) data->CommitPending();
}

void RSlideShowCanvas::DrawSlide(bool withBackground) {
    RPageData* data = page_ ? page_->GetPageData() : nullptr;
    if (!data) return;
    if (withBackground) {
        data->DrawPage(vdCanvasPort(), true, false);
    } else {
        // The background is left out here, so what already lies on the stage stays behind the
        // objects. Each other object that is not removed gets its runtime made and its bounds
        // invalidated, and the update at the end shows them together.
        const RPageObject* background = data->GetBackground();
        data->ForEachObject([&](RPageObject* object) {
            if (object == background || object->IsRemoved()) return;
            RPageData::CreatePageObjectRuntime(object, 1);
            vdInvalidateRect(object->GetBounds());
        });
    }
    vdScreenUpdate(true);
}

// kMediaStop stops the media, and any other message starts them again from the beginning.
// kMediaSelected narrows this to the selected object, so with nothing selected it touches none.
void RSlideShowCanvas::SetMediaState(uint32_t message) {
    RPageData* data = page_ ? page_->GetPageData() : nullptr;
    const RPageObject* selected = data ? data->GetSelectedObject() : nullptr;
    const auto each = [&](uint32_t type, const std::function<void(RPageObject*)>& visit) {
        ForEachActive(type, [&](RPageObject* object) {
            if (message != kMediaSelected || object == selected) visit(object);
        });
    };
    // Flash and frame animations that move (more than one frame) play from
    // their first frame with the slide and stop with it.
    if (RFlashMovieLayer* flash = GetFlashMovieLayer()) {
        for (const uint32_t type : {kFlashObjectType, k3DAnimationObjectType}) {
            each(type, [&](RPageObject* object) {
                auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object);
                FlashMovieRecord* movie = vector ? vector->GetMovie() : nullptr;
                if (!movie || !flash->HasTiming(movie)) return;
                if (message == kMediaStop) {
                    flash->Stop(movie);
                } else {
                    flash->Rewind(movie);
                    flash->Start(movie);
                }
            });
        }
    }
    RPageMovieLayer* layer = GetPageMovieLayer();
    each(kMoviePageObjectType, [&](RPageObject* object) {
        auto* movie = dynamic_cast<RMoviePageObject*>(object);
        // A movie without a player has not been opened for playing and is passed over; this call
        // does not open it.
        if (!layer || !movie || !movie->GetPlayer()) return;
        if (message == kMediaStop) {
            layer->Stop(movie->GetPlayer());
        } else {
            layer->Rewind(movie->GetPlayer());
            layer->Play(movie->GetPlayer());
        }
    });
    mediaState_ = message;
}

bool RSlideShowCanvas::HasText() {
    bool any = false;
    ForEachActive(kTextObjectType, [&](RPageObject*) { any = true; });
    return any;
}

bool RSlideShowCanvas::HasSound() {
    bool any = false;
    ForEachActive(kSoundObjectType, [&](RPageObject*) { any = true; });
    return any;
}

bool RSlideShowCanvas::HasMovieThatEnds() {
    bool any = false;
    ForEachActive(kMoviePageObjectType, [&](RPageObject* object) {
        // A looping movie has no end to wait for, so it does not count here, nor in the measuring
        // of StartSounds or the watching in Idle.
        if (auto* movie = dynamic_cast<RMoviePageObject*>(object); movie && !movie->GetLoopFlag())
            any = true;
    });
    return any;
}

// ---- sounds and speech ------------------------------------------------------------------

void RSlideShowCanvas::StartSounds() {
    if (!page_ || !PageSoundsOn()) return;
    // Lengths matter only when the show moves on by itself after the media. In other cases target
    // stays 0 and every sound loops until StopSounds.
    const bool measure = !(modes_ && modes_->manualAdvance) && wait_ == kWaitMedia;
    waitingForMedia_ = false;
    waitForMovies_ = false;
    uint32_t target = 0;
    if (measure) {
        uint32_t longestSound = 0, longestMovie = 0;
        ForEachActive(kSoundObjectType, [&](RPageObject* object) {
            auto* sound = dynamic_cast<RSoundPageObject*>(object);
            if (sound && sound->GetSound())
                longestSound = std::max(longestSound, sound->GetSound()->GetDuration());
        });
        ForEachActive(kMoviePageObjectType, [&](RPageObject* object) {
            auto* movie = dynamic_cast<RMoviePageObject*>(object);
            if (movie && !movie->GetLoopFlag()) longestMovie = std::max(longestMovie, movieMs(movie));
        });
        if (longestMovie) waitingForMedia_ = true;
        // Decides what Idle watches. With a sound of 4000 ms and a movie of 9000 ms, target is
        // 9000 and the movie is watched while the sound loops. With the lengths swapped, or equal,
        // the sound is watched and plays once.
        waitForMovies_ = longestSound < longestMovie;
        target = std::max(longestSound, longestMovie);
    }
    // Something else plays: a movie, an animation, or the text when it is
    // read aloud; the sounds themselves do not count.
    const bool speaks = settings_.flagB && SpeechOn();
    // Found out before any sound is started, since the volume of each sound below depends on it.
    bool othersPlay = false;
    ForEachActive(kAnyObjectType, [&](RPageObject* object) {
        const uint32_t type = object->GetType();
        if (type == kSoundObjectType || (type == kTextObjectType && !speaks)) return;
        if (object->IsPlaying()) othersPlay = true;
    });
    ForEachActive(kSoundObjectType, [&](RPageObject* object) {
        auto* owner = dynamic_cast<RSoundPageObject*>(object);
        RPageSound* sound = owner ? owner->GetSound() : nullptr;
        if (!sound) return;
        sound->Stop();
        // The list keeps a sound from being lowered twice when StartSounds runs again for the same
        // slide, as each pass would multiply the volume once more.
        if (othersPlay && std::find(lowered_.begin(), lowered_.end(), object) == lowered_.end()) {
            sound->SetVolume(fixedMultiply(sound->GetVolume(), kLowered));
            lowered_.push_back(object);
        }
        // The longest sound plays once, so that its end ends the wait; the
        // others loop until then.
        sound->Play(!(measure && sound->GetDuration() == target));
        // Set for looping sounds too; Idle then asks IsPlayingOnce, so only a sound that plays
        // once can hold up the report.
        waitingForMedia_ = true;
    });
}

void RSlideShowCanvas::StopSounds() {
    ForEachActive(kSoundObjectType, [&](RPageObject* object) {
        auto* owner = dynamic_cast<RSoundPageObject*>(object);
        RPageSound* sound = owner ? owner->GetSound() : nullptr;
        if (!sound) return;
        sound->Stop();
        if (auto at = std::find(lowered_.begin(), lowered_.end(), object); at != lowered_.end()) {
            // Only a sound found in lowered_ is raised, so one that played at full volume is not
            // made louder. The shift in fixedMultiply drops the fraction, so a lowered volume of
            // 45875 comes back as 65535.
            sound->SetVolume(fixedMultiply(sound->GetVolume(), kRaised));
            lowered_.erase(at);
        }
    });
    // Entries can remain for objects that are no longer active and so were not visited above.
    lowered_.clear();
    waitingForMedia_ = false;
    waitForMovies_ = false;
}

void RSlideShowCanvas::StopSpeech() {
    speaking_ = false;
    // Exists is asked before Get, so stopping does not reach for a speech handler when there is
    // none.
    if (RAppleSpeechHandler::Exists()) RAppleSpeechHandler::Get()->StopSpeaking();
}

void RSlideShowCanvas::SpeakSlideText() {
    // Speech already under way is stopped even if the new slide has no text. speaking_ turns true
    // only after Speak has been called, so for a slide without words Idle has nothing to wait for
    // and reports at once.
    StopSpeech();
    if (!page_) return;
    std::unique_ptr<tString> text = page_->CollectText();
    const plat::StringRef words = text ? text->cfString() : nullptr;
    if (!words) return;
    // Kept in a variable so that the character pointer stays valid throughout the call to Speak.
    const std::string utf8 = words->utf8();
    RAppleSpeechHandler* speech = RAppleSpeechHandler::Get();
    if (!speech) return;
    // The length passed is the text's in UTF-16 units; the handler reads
    // the whole zero-ended text.
    speech->Speak(utf8.c_str(), int32_t(words->length()), 0, 0, 1, 1, nullptr);
    speaking_ = true;
}

// ---- input ----------------------------------------------------------------------------

int16_t RSlideShowCanvas::MouseMoved(int16_t, int32_t) {
    wkxRunAllTasks();
    return 1;
}

void RSlideShowCanvas::Report() {
    // The condition is copied and wait_ cleared before the callback runs. The callback may
    // therefore set a new condition without having it wiped on return, and the same wait is not
    // reported again at the next idle.
    const int32_t condition = wait_;
    wait_ = kWaitNone;
    if (running_ && report_) report_(condition);
}

void RSlideShowCanvas::Idle(uint32_t) {
    // While the show is not running, each idle call silences the slide and reports nothing,
    // whatever wait_ holds.
    if (!running_) {
        StopSounds();
        StopSpeech();
        return;
    }
    switch (wait_) {
    case kWaitNone:
    // Neither of these leads to a report from here, so the show stays on the slide until something
    // else moves it.
    case kWaitNothing:
        return;
    case kWaitSpeech:
        // If nothing is being spoken, the wait is over at once. Otherwise it ends when the handler
        // is gone or has fallen silent, and StopSpeech then clears speaking_.
        if (speaking_) {
            if (RAppleSpeechHandler::Exists() && RAppleSpeechHandler::Get()->IsSpeaking()) return;
            StopSpeech();
        }
        Report();
        return;
    case kWaitMedia: {
        bool still = false;
        // If StartSounds found nothing to wait for, or returned early because page sounds are off,
        // this flag can be false and the report goes out on the first idle call.
        if (waitingForMedia_) {
            if (waitForMovies_) {
                RPageMovieLayer* layer = GetPageMovieLayer();
                ForEachActive(kMoviePageObjectType, [&](RPageObject* object) {
                    auto* movie = dynamic_cast<RMoviePageObject*>(object);
                    if (layer && movie && !movie->GetLoopFlag() && movie->GetPlayer() &&
                        layer->IsPlaying(movie->GetPlayer()))
                        still = true;
                });
            } else {
                ForEachActive(kSoundObjectType, [&](RPageObject* object) {
                    auto* owner = dynamic_cast<RSoundPageObject*>(object);
                    if (owner && owner->GetSound() && owner->GetSound()->IsPlayingOnce())
                        still = true;
                });
            }
        }
        if (still) return;
        waitingForMedia_ = false;
        Report();
        return;
    }
    // Any other condition needs no watching and is reported at the first idle call.
    default:
        Report();
        return;
    }
}

} // namespace Pictorion
