// The builder's Put a Video on the Web…: the slides read again, the checks
// that the show makes a movie worth sharing, then the publishing window,
// which is there only when the installation set a service up.

#include "slideshow/builder/RPicker.h"

#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "framework/text/RParamText.h"
#include "interface/scrollers/RBMOBitmapScroller.h"
#include "media/publish/RYouTubePublishWindowController.h"
#include "slideshow/player/RTransition.h"

#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace Pictorion {

namespace {

constexpr int16_t kAlertOK = 4;
// CONTINUE or Cancel; the first answer stops.
constexpr int16_t kAlertContinueCancel = 4102;
constexpr int16_t kAnswerStop = 1;
// How a slide goes on: after its interval, after its sounds and movies.
constexpr uint8_t kAdvanceAfterInterval = 0, kAdvanceAfterMedia = 4;

// Whether the picture file holds only still things; one that cannot be
// read is left to the movie writer to tell.
bool PictureIsStill(const fileSpec& picture) {
    std::error_code error;
    if (!picture.path() || !std::filesystem::is_regular_file(picture.path(), error)) return false;
    RPage page(picture, nullptr, kNotASlide, SlideSettings{}, false, 0);
    RPageData* data = page.GetPageData();
    if (!data || (!data->AreObjectsLoaded() && data->Load() != 0)) return false;
    // An animation tells whether it plays over time only once its movie is
    // attached: attached here for the question, and let go after it.
    std::vector<RVectorGraphicPageObject*> attached;
    RIterator it;
    RPageObject* object = nullptr;
    while (data->GetNextActiveObject(it, &object, kAnyObjectType)) {
        auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object);
        if (vector && !vector->GetMovie() && vector->CreateRuntime(0) == 0 && vector->GetMovie())
            attached.push_back(vector);
    }
    const bool still = page.HasOnlyStillContent() != 0;
    for (RVectorGraphicPageObject* vector : attached) vector->ReleaseRuntime();
    return still;
}

} // namespace

void RPicker::RevertToSaved() {
    RDocument* document = Document();
    if (!document || SlideCount() <= 0) return;
    // Pictures added from the easel get their entries first, so reading
    // the entries again keeps them.
    document->NumberAddedSlides();
    const fileSpec file = document->GetFile();
    std::error_code error;
    const bool onDisk = file.path() && std::filesystem::is_regular_file(file.path(), error);
    if (!document->IsModified() && onDisk && OpenProjectFile(file, false) == 0) return;
    document->ClearSlides();
    document->LoadSlidesAsking(missingPictureQuestions());
    RebuildStrip();
}

void RPicker::Publish() {
    RevertToSaved();
    RDocument* show = Document();
    if (!show || SlideCount() <= 0) return;
    const std::vector<RDocument::SlideEntry>& slides = show->Slides();
    // One slide that comes on without a transition and where nothing moves
    // makes a movie of a still picture.
    if (slides.size() == 1 &&
        ResolveTransition(slides.front().settings.transitionEffect, std::rand()) == kNoTransition &&
        (host_.onlyStill ? host_.onlyStill(slides.front().file) : PictureIsStill(slides.front().file))) {
        plat::logf(plat::LogLevel::Info, "builder: one still slide, nothing to publish");
        alert("YouTubePublishing", "StillMovie", kAlertOK);
        return;
    }
    // Nobody clicks in a movie: slides that wait for the child go on after
    // the show's interval, asked about once.
    for (const RDocument::SlideEntry& slide : slides) {
        const uint8_t advance = slide.settings.advanceFlag;
        if (advance == kAdvanceAfterInterval || advance == kAdvanceAfterMedia) continue;
        char duration[32];
        std::snprintf(duration, sizeof duration, "%2.1f", double(RPage::GetDefaultSlideInterval()));
        if (alert("ContentStrings", "InappropriateTransitionCue", kAlertContinueCancel, duration,
                  "duration") == kAnswerStop) {
            plat::logf(plat::LogLevel::Info, "builder: publishing stopped at the timing question");
            return;
        }
        break;
    }
    RYouTubePublishWindowController::registerByName();
    RCocoaWindowHandle window(RYouTubePublishWindowController::kClassName);
    auto* publish = dynamic_cast<RYouTubePublishWindowController*>(window.controller());
    if (!publish) {
        plat::logf(plat::LogLevel::Info, "builder: no publishing service");
        alert("ContentStrings", "NotReadyYet", kAlertOK);
        return;
    }
    publish->setSlideShow(show);
    window.RunModal();
}

} // namespace Pictorion
