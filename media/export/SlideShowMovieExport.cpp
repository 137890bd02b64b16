// The slide-show movie: the slides in slide-number order into one movie
// writer, each behind its transition, then the background sound, then the
// file. The reported walk shows progress, asks about the show's interval
// and guards the destination; the quiet walk only writes.
#include "media/export/SlideShowMovieExport.h"

#include "archive/objects/RQVKFile.h"
#include "audio/SoundExport.h"
#include "audio/audioLayer.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/prefs/RAppState.h"
#include "documents/prefs/RGlobalSave.h"
#include "framework/config/profile.h"
#include "framework/files/files.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/media/tQTEffect.h"
#include "framework/memory/memory.h"
#include "framework/text/RParamText.h"
#include "framework/text/tString.h"
#include "interface/text/StringList.h"
#include "media/export/ExportDestination.h"
#include "media/export/PageFrameRenderer.h"
#include "platform/core/Log.h"
#include "platform/gfx/GraphicsPort.h"
#include "slideshow/document/ProjectEntries.h"
#include "slideshow/document/RDocument.h"
#include "slideshow/player/RTransition.h"
#include "slideshow/player/TransitionKinds.h"
#include "vdriver/ShellServices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Pictorion {

namespace {

// Both entries, ExportSlideShowAsMovie and WriteSlideShowMovie, make a writer and hand it to
// GuardedWalk, which runs WalkSlides and turns exceptions into statuses. WalkSlides keeps one
// clock in milliseconds that places transitions, page frames and sounds in the writer; the file is
// written only after the walk has answered 0. The first status other than 0 ends the walk, apart
// from kNoTransitionAdded, which WalkSlides turns back into 0. The effect resources and the
// interval question come from two replaceable callbacks held in globals.
constexpr int32_t kCancelled = ExportProgress::kCancelled;
constexpr int32_t kChangedOutside = 10308;
constexpr int32_t kBadBackgroundSound = 10307;
constexpr int32_t kNoPorts = 10867;
constexpr int32_t kMaxEffectFile = 64 * 1024;
constexpr int16_t kIntervalAlertKind = 4102;
constexpr int16_t kIntervalCancel = 1;
// 120 steps of 1/60 s, a frame every 6 steps: 20 frames of 100 ms.
constexpr int32_t kTransitionSteps = 120;
constexpr int32_t kStepsPerFrame = 6;
constexpr uint8_t kAdvanceOwnTime = 0, kAdvanceAfterMedia = 4;
constexpr uint64_t kLeastFreeBytes = 1024 * 1024;

TransitionResourcesSource gResources;
// Empty until set; WalkSlides then goes on without asking.
IntervalQuestion gQuestion;

// The effects folder the resources' "DBSX.cfg" names.
fileSpec ConfiguredEffectsFolder() {
    // Answers an invalid spec when the base folder or the entry cannot be had; ExportTransition
    // turns that into kMovieFileMissing.
    fileSpec base;
    if (fileSetToBaseFolder(&base) != 0) return {};
    const fileSpec settings(base, "DBSX.cfg", fileEncodingPOSIX);
    char name[1024] = {};
    profileGetString(&settings, "Paths", "EfxDir", name, sizeof name, "");
    return name[0] ? fileSpec(base, name, fileEncodingPOSIX) : fileSpec();
}

// A fraction as 16.16 fixed point, held to the range 0 to 1 first: 0.25 gives 16384, 1.0 gives
// 65536 and -0.5 gives 0.
uint32_t Fixed(float fraction) {
    return uint32_t(std::clamp(double(fraction), 0.0, 1.0) * 65536.0);
}

// Makes and frees an offscreen port of the canvas.
struct Port {
    // Index 0 stands for no port: Pixels then answers null, which the callers test before drawing,
    // and the destructor frees nothing. Pass a Port by reference, as a copy would free the same
    // port a second time.
    explicit Port(const dcRect& r) : index(NewOffscreenPortForRect(r, 32, nullptr, 0)) {}
    ~Port() {
        if (index) DisposeLockedPort(index);
    }
    plat::Surface* Pixels() const {
        dcPort* p = index ? dcPortAt(index) : nullptr;
        return p ? p->pixMap() : nullptr;
    }
    uint16_t index;
};

// One slide opened for the movie.
struct OpenSlide {
    ShowSlide slide;
    std::unique_ptr<RPage> page;
    // Comes from page, so page has to stay as long as data is used.
    RPageData* data = nullptr;
    // Stays 0 until WalkSlides fills it in after opening.
    uint32_t duration = 0;
};

// The page of the slide, with its objects; none when it cannot be had.
std::unique_ptr<OpenSlide> OpenSlideOf(RDocument& document, const ShowSlide& slide) {
    auto open = std::make_unique<OpenSlide>();
    open->slide = slide;
    open->page = std::make_unique<RPage>(slide.file, &document, slide.number, slide.settings, false, 0);
    open->data = open->page->GetPageData();
    if (!open->data) return nullptr;
    // Loads only what is not loaded yet. The walk reports any null answer as kFrameNoMemory,
    // whatever the reason was.
    if (!open->data->AreObjectsLoaded() && open->data->Load() != 0) return nullptr;
    return open;
}

// The picture of a page at a time into the port.
int32_t RenderInto(RPageData& page, int16_t option, uint32_t duration, int32_t at, Port& into) {
    PageFrameRenderer renderer;
    renderer.Init(&page, 0, int32_t(duration), 0);
    renderer.SetOption(option);
    uint16_t port = 0;
    if (int32_t status = renderer.RenderFrameAt(at, &port, nullptr)) return status;
    const plat::Surface* from = dcPortAt(port) ? dcPortAt(port)->pixMap() : nullptr;
    plat::Surface* to = into.Pixels();
    // Rows are copied without scaling, so both pictures must have the same size.
    if (!from || !to || from->width() != to->width() || from->height() != to->height())
        return kMovieBadArguments;
    // Two surfaces of one width may still differ in bytes per row; the shorter length keeps the
    // copy inside both.
    const size_t row = std::min(from->rowBytes(), to->rowBytes());
    for (int y = 0; y < to->height(); ++y)
        std::memcpy(to->row(y), from->row(y), row);
    return 0;
}

// Given names replace the string list entirely: with 10 names, effect 12 gives an empty string and
// the list is not consulted. A negative number becomes a huge index and gives an empty string too.
std::string EffectName(int16_t effect, const TransitionResources& resources) {
    if (!resources.effectNames.empty())
        return size_t(effect) < resources.effectNames.size() ? resources.effectNames[size_t(effect)]
                                                             : std::string();
    StringList names;
    if (names.Load(kEffectNamesList) != 0) return {};
    const char* name = names.GetString(effect);
    return name ? std::string(name) : std::string();
}

// A missing archive, one that does not open and a sound not found in it all answer 0, so the drawn
// transition stands. Only a failure while adding the sound is passed on.
int32_t AddTransitionSound(RMovieComponent& writer, int16_t setting, uint32_t startMs,
                           const TransitionResources& resources) {
    if (!resources.soundArchive.isValid()) return 0;
    // Resolved with its own random number, separate from the one ExportTransition draws for the
    // effect.
    const int16_t sound = ResolveTransition(setting, std::rand());
    RQVKFile archive(resources.soundArchive, false, true);
    if (archive.Open() != 0) return 0;
    memObject* handle =
        CopyOfResource(archive, uint16_t(kTransitionSoundBase + sound), kSoundObjectType);
    int32_t status = 0;
    if (handle) {
        MovieTimeRange range;
        range.insertAt = startMs;
        range.duration = kMovieTransitionMs;
        range.volume = 1.0f;
        range.flags = kRangeInsertAt | kRangeDuration | kRangeVolume;
        status = AddSoundContainer(writer, handle, range);
        memFreeHandle(handle);
    }
    // Without its swish the show plays on silently.
    archive.Close(false);
    return status;
}

// The two seconds from the previous slide's end to the next one's start.
int32_t ExportTransition(RMovieComponent& writer, uint32_t startMs, const OpenSlide& previous,
                         const OpenSlide& next, int16_t option) {
    const int16_t effect = ResolveTransition(next.slide.settings.transitionEffect, std::rand());
    // Answered before anything is rendered; the walk then leaves its clock alone, so a plain cut
    // takes no movie time.
    if (effect == kNoTransition) return kNoTransitionAdded;
    const TransitionResources resources = GetTransitionResources();
    const std::string name = EffectName(effect, resources);
    // Unlike a missing sound, a missing effect name, folder or description fails the export.
    if (name.empty() || !resources.effectsFolder.isValid()) return kMovieFileMissing;
    const std::vector<uint8_t> description = QTEffectReadDescription(
        fileSpec(resources.effectsFolder, (name + ".qfx").c_str(), fileEncodingPOSIX),
        kMaxEffectFile);
    if (description.empty()) return kMovieFileMissing;

    const dcRect canvas = GetAppCanvasRect();
    // The first two hold the still pictures and step receives each drawn stage. Their destructors
    // free them on the early returns below.
    Port from(canvas), to(canvas), step(canvas);
    if (!from.Pixels() || !to.Pixels() || !step.Pixels()) return kNoPorts;
    // The effect runs from the previous slide as it looks at its end to the next one as it looks
    // at time 0.
    if (int32_t s = RenderInto(*previous.data, option, previous.duration,
                               int32_t(previous.duration), from))
        return s;
    if (int32_t s = RenderInto(*next.data, option, next.duration, 0, to)) return s;

    InstallTransitionKinds();
    int32_t status = 0;
    plat::GraphicsPort* a = dcBeginGWorld(from.index);
    plat::GraphicsPort* b = dcBeginGWorld(to.index);
    plat::GraphicsPort* out = dcBeginGWorld(step.index);
    tQTEffect runner;
    const dcPoint origin{canvas.left, canvas.top};
    if (!a || !b || !out ||
        runner.Setup(a, b, 0, kTransitionSteps, &canvas, &origin, description.data(),
                     int32_t(description.size())) != 0 ||
        runner.SetDestination(out, &canvas) != 0) {
        status = kMovieFailed;
    } else {
        writer.BeginSegment();
        // Multiplied before dividing: 2000 * 6 / 120 is 100, while 6 / 120 alone would be 0 in
        // whole numbers.
        const uint32_t frameMs = kMovieTransitionMs * kStepsPerFrame / kTransitionSteps;
        // Steps run 6, 12 and so on up to 120, so the last frame shows the final step. With
        // startMs 5000 the first frame goes in at 5000 and the twentieth at 6900.
        for (int32_t s = kStepsPerFrame, i = 0; s <= kTransitionSteps && status == 0;
             s += kStepsPerFrame, ++i) {
            runner.DrawStep(s);
            MovieTimeRange range;
            range.insertAt = startMs + uint32_t(i) * frameMs;
            range.duration = frameMs;
            range.flags = kRangeInsertAt | kRangeDuration;
            status = writer.AddFrame(*step.Pixels(), false, range);
        }
        MovieTimeRange whole;
        whole.insertAt = startMs;
        whole.duration = kMovieTransitionMs;
        whole.flags = kRangeInsertAt | kRangeDuration;
        // Called after a failed frame as well, so the segment begun above is closed; the frame's
        // own status is kept.
        const int32_t ended = writer.EndSegment(whole);
        if (status == 0 && ended > 1) status = ended;
    }
    // Ended in the reverse order of the begins, and only where a begin gave a port.
    if (out) dcEndGWorld(step.index);
    if (b) dcEndGWorld(to.index);
    if (a) dcEndGWorld(from.index);
    if (status == 0)
        status = AddTransitionSound(writer, next.slide.settings.transitionSound, startMs, resources);
    return status;
}

// The first slide's picture stands for the movie in players.
int32_t AddPosterFrame(RMovieComponent& writer, const OpenSlide& first, int16_t option) {
    Port poster(GetAppCanvasRect());
    if (!poster.Pixels()) return kNoPorts;
    if (int32_t status = RenderInto(*first.data, option, first.duration, 0, poster)) return status;
    MovieTimeRange range;
    range.duration = 1000;
    // insertAt is flagged but keeps its default of 0, the start of the movie.
    range.flags = kRangeInsertAt | kRangeDuration;
    return writer.AddFrame(*poster.Pixels(), true, range);
}

// The show's background sound under the whole movie, repeated to fill it.
int32_t AddBackgroundSound(RMovieComponent& writer, RDocument& document, uint32_t totalMs) {
    std::string path;
    BackgroundSoundSettings settings;
    const char* entry = document.GetConfig().GetEntryText(ProjectConfigFile::List::Sounds, 1);
    // No entry, one that does not parse or an empty path means a show without background sound and
    // answers 0. A named file that is not there is an error.
    if (!entry || ParseBackgroundSoundEntry(entry, &path, &settings) != 0 || path.empty()) return 0;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return kBadBackgroundSound;
    fileSpec temporary;
    if (fileMakeTempFile(&temporary) != 0) return kMovieFailed;
    const std::string aiff = temporary.path();
    // The stretch between start and stop is first converted into a temporary AIFF file, which the
    // writer then reads.
    int32_t status = audioExportToFile(fileSpec(path.c_str(), fileEncodingPOSIX), aiff.c_str(),
                                       audiolayer::kExportAiff, audiolayer::kExportNative, nullptr,
                                       Fixed(settings.start), Fixed(settings.stop), 0,
                                       Fixed(settings.fadeOutStart));
    if (status == 0) {
        MovieTimeRange range;
        range.duration = totalMs;
        range.volume = 1.0f;
        range.flags = kRangeInsertAt | kRangeDuration | kRangeVolume;
        // The writer repeats and cuts the sound to totalMs: 30 seconds of sound under a 70 second
        // movie play twice in full and then for 10 seconds.
        status = writer.AddSoundFile(temporary, range);
    }
    // Reached after a failed conversion too, so the temporary file is removed either way.
    RemoveMovieFile(aiff);
    return status;
}

// Any advance flag other than 0 and 4 counts as timed by the show's interval.
bool UsesShowInterval(const ShowSlide& slide) {
    return slide.settings.advanceFlag != kAdvanceOwnTime &&
           slide.settings.advanceFlag != kAdvanceAfterMedia;
}

// The walk. With `destination`'s checks and the progress when `reported`.
int32_t WalkSlides(RDocument& document, RMovieComponent& writer, int16_t option,
                   const fileSpec& destination, bool reported) {
    const RAppState* modes = GetModeRecord();
    ShowSlides slides;
    // Slides whose file is gone are left out without an error, before the progress shares are
    // worked out. The error argument makes the file test report a failure instead of throwing.
    for (const ShowSlide& slide : ShowSlidesOf(document)) {
        std::error_code error;
        if (slide.file.path() && std::filesystem::is_regular_file(slide.file.path(), error))
            slides.push_back(slide);
    }
    if (reported) {
        // One slide timed this way is enough, so the question comes at most once, and before the
        // destination is created.
        const auto timed = std::find_if(slides.begin(), slides.end(), UsesShowInterval);
        if (timed != slides.end() && gQuestion && !gQuestion(RPage::GetDefaultSlideInterval()))
            return kCancelled;
        if (DestinationChanged(destination)) return kChangedOutside;
        // The order matters: creating the file changes it, so it is remembered afterwards.
        // Otherwise the check before the first slide would take our own new file for someone
        // else's change.
        if (int32_t status = CreateMovieFile(destination.path())) return status;
        RememberDestination(destination);
    }
    ExportProgress* bar = reported ? ExportProgress::Get(ExportProgress::kMovieMode) : nullptr;
    // Four slides get 25 each. The empty case avoids a division by zero; the loop then does not
    // run.
    const double share = slides.empty() ? 100.0 : 100.0 / double(slides.size());
    const bool speaks = MovieIncludes(modes, &RAppState::speechState, true);
    const bool sounds = MovieIncludes(modes, &RAppState::attachedSounds, true);

    // The movie time where the next piece goes. Slides of 5000 and 3000 ms with a transition
    // between them start at 0 and 7000, with the transition at 5000 and 10000 in all; without it
    // the second starts at 5000 and the total is 8000.
    uint32_t now = 0;
    std::unique_ptr<OpenSlide> previous;
    int32_t status = 0;
    for (size_t i = 0; i < slides.size() && status == 0; ++i) {
        // This break and the one for a slide that does not open come before PushStage, so neither
        // leaves a progress stage open.
        if (reported && DestinationChanged(destination)) {
            status = kChangedOutside;
            break;
        }
        std::unique_ptr<OpenSlide> slide = OpenSlideOf(document, slides[i]);
        if (!slide) {
            status = kFrameNoMemory;
            break;
        }
        // Needed before the transition, which renders this slide with its duration.
        slide->duration = GetSlideDuration(*slide->data, &slide->slide.settings, modes);
        if (bar) bar->PushStage(share);
        if (previous) {
            status = ExportTransition(writer, now, *previous, *slide, option);
            // Only a transition that was added moves the clock.
            if (status == 0) now += kMovieTransitionMs;
            if (status == kNoTransitionAdded) status = 0;
        } else {
            status = AddPosterFrame(writer, *slide, option);
        }
        SpokenText spoken;
        if (status == 0 && slide->slide.settings.flagB && speaks) {
            if (bar) bar->PushStage(10);
            // Speech counts only up to the slide's end: 7000 ms in a 5000 ms slide become 5000.
            if (SpeakPageToFile(*slide->page, &spoken))
                spoken.lengthMs = std::min(spoken.lengthMs, slide->duration);
            if (bar) bar->PopStage();
        }
        if (status == 0) {
            // With a speech file, speaking has had 10 of the slide's 100 and the frames get the
            // other 90.
            if (bar) bar->PushStage(spoken.path.empty() ? 100 : 90);
            status = ExportPageFrames(writer, *slide->data, option,
                                      slide->slide.settings.flagA && sounds, now, slide->duration,
                                      &spoken, bar != nullptr);
            if (bar) bar->PopStage();
        }
        // Called whatever the status is, once the frames have had their use of the speech.
        spoken.Discard();
        if (bar) bar->PopStage();
        now += slide->duration;
        // The slide stays open for one more round, because the next transition starts from its
        // last picture. The slide before it is freed here.
        previous = std::move(slide);
        if (reported) RememberDestination(destination);
    }
    previous.reset();
    // Comes last because the whole length is known only now.
    if (status == 0) status = AddBackgroundSound(writer, document, now);
    return status;
}

// The walk; what the layers below throw ends it with their code (1 for
// anything else), the progress closed.
int32_t GuardedWalk(RDocument& document, RMovieComponent& writer, int16_t option,
                    const fileSpec& destination, bool reported) {
    int32_t status = kMovieFailed;
    // The stages open before the walk (the video editor's) stay open.
    const size_t outer = ExportProgress::Current() ? ExportProgress::Current()->Depth() : 0;
    try {
        return WalkSlides(document, writer, option, destination, reported);
    } catch (int32_t code) {
        // A thrown 0 would read as success, so it becomes kMovieFailed.
        status = code ? code : kMovieFailed;
    } catch (int16_t code) {
        // A handler of its own is needed: C++ does not convert numbers when matching a catch, so a
        // thrown int16_t passes the int32_t one.
        status = code ? code : kMovieFailed;
    } catch (const std::exception& e) {
        plat::logf(plat::LogLevel::Error, "slide-show movie: %s", e.what());
    } catch (...) {
    }
    // Reached only after an exception, as a normal walk returns from inside the try.
    plat::logf(plat::LogLevel::Error, "slide-show movie: stopped by an exception (%d)", int(status));
    // Closes the stages the exception left open: with 1 open before the walk and 3 now, two are
    // popped.
    while (ExportProgress* bar = ExportProgress::Current()) {
        if (bar->Depth() <= outer) break;
        bar->PopStage();
    }
    return status;
}

} // namespace

// The swap hands back the previous source, so a caller can restore it later.
TransitionResourcesSource SetTransitionResources(TransitionResourcesSource source) {
    std::swap(gResources, source);
    return source;
}

TransitionResources GetTransitionResources() {
    TransitionResources resources = gResources ? gResources() : TransitionResources();
    // The source is asked anew at each call, and only the folder has a fallback here. A source
    // that gives just the sound archive still gets the configured effects folder.
    if (!resources.effectsFolder.isValid()) resources.effectsFolder = ConfiguredEffectsFolder();
    return resources;
}

IntervalQuestion SetIntervalQuestion(IntervalQuestion question) {
    std::swap(gQuestion, question);
    return question;
}

bool AskAboutShowInterval(double seconds) {
    char duration[32];
    // One decimal place: 5 seconds read as 5.0.
    std::snprintf(duration, sizeof duration, "%2.1f", seconds);
    const RParamText named("duration", duration);
    tString text;
    GetLocalizedString(text, "ContentStrings", "InappropriateTransitionCue");
    // Any answer but the Cancel button's goes on.
    return VDriverRunAlert(text, kIntervalAlertKind, 0, nullptr, 1, 1) != kIntervalCancel;
}

// A null text goes with success, a cancel and a destination changed by others; every other status
// gets a text.
PageMovieResult MapSlideShowMovieStatus(int32_t status) {
    constexpr const char* kDiskSpace = "CantExportSSObject_DiskSpaceRequired";
    constexpr const char* kSomethingWrong = "CantExportProjectAsMovie";
    switch (status) {
    case 0:
    case kCancelled:
        return {status, nullptr};
    case 10101:
    case 10103: {
        std::error_code error;
        const std::filesystem::space_info space = std::filesystem::space("/", error);
        // Less than 1 MiB free counts as full, so 512 KiB left gives the disk space text. When the
        // free space cannot be read, the general text is used.
        const bool full = !error && space.available < kLeastFreeBytes;
        return {status, full ? kDiskSpace : kSomethingWrong};
    }
    case kBadBackgroundSound:
    case 10313:
    case -36:
    case -34:
    case -33:
        return {status, kDiskSpace};
    case kChangedOutside:
        return {status, nullptr};
    // The answered status is 0 although the export failed, so a caller has to look at the text as
    // well.
    case 10300:
    case -45:
        // A locked file: said as such (it was once kept quiet).
        return {0, "FileLocked"};
    case -47:
        return {status, "CantReplaceFile_Busy"};
    default:
        return {status, kSomethingWrong};
    }
}

PageMovieResult ExportSlideShowAsMovie(RDocument& document, const fileSpec& destination,
                                       int16_t option, int16_t small) {
    if (!destination.isValid()) return MapSlideShowMovieStatus(kMovieBadArguments);
    const std::string path = destination.path();
    int32_t status = 0;
    {
        // The inner block ends the writer and the cursor before the status is mapped and a failed
        // movie is removed.
        const WatchCursor watch;
        RMovieComponent writer({0, 0}, MovieFrameSize(small));
        status = GuardedWalk(document, writer, option, destination, true);
        // The walk last remembers the file after its final slide. A change made since then, while
        // the background sound was added, is found here before the writer touches the file.
        if (status == 0 && DestinationChanged(destination)) status = kChangedOutside;
        if (status == 0) status = writer.WriteToFile(destination, small ? 1 : 2);
        ExportProgress* bar = ExportProgress::Current();
        // A cancel at the very end still takes the written movie away.
        if (status == 0 && bar && bar->SetStageProgress(100) == kCancelled) status = kCancelled;
        ExportProgress::ReleaseIfIdle();
    }
    const PageMovieResult result = MapSlideShowMovieStatus(status);
    plat::logf(status ? plat::LogLevel::Error : plat::LogLevel::Info,
               "slide-show movie %s: status %d", path.c_str(), int(status));
    // Every failure, cancel and mapped ones included, takes the file away;
    // a destination changed by someone else stays theirs.
    if (status != 0 && status != kChangedOutside) RemoveMovieFile(path);
    return result;
}

// A failure leaves the file in place, as nothing here removes it.
int32_t WriteSlideShowMovie(RDocument& document, const fileSpec& file, int16_t option) {
    if (!file.isValid()) return kMovieBadArguments;
    // A nonzero answer is taken as not there. WriteToFile needs an existing file, so one is
    // created first.
    if (file.exists() != 0)
        if (int32_t created = CreateMovieFile(file.path())) return created;
    RMovieComponent writer({0, 0}, MovieFrameSize(0));
    int32_t status = GuardedWalk(document, writer, option, file, false);
    if (status == 0) status = writer.WriteToFile(file, 2);
    return status;
}

} // namespace Pictorion
