// The page movie: a renderer over the page's time, its frames into one
// segment of the writer, its sound objects and its movies' sounds exported
// to temporary AIFF files and mixed in, then the movie written.
#include "media/export/PageMovieExport.h"

#include "archive/objects/RQVKFile.h"
#include "audio/RAppleSpeechHandler.h"
#include "audio/SoundContainer.h"
#include "audio/SoundExport.h"
#include "audio/audioLayer.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/prefs/RAppState.h"
#include "documents/prefs/RGlobalSave.h"
#include "framework/files/filePath.h"
#include "framework/files/files.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "framework/text/tString.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "media/export/ExportDestination.h"
#include "media/export/PageFrameRenderer.h"
#include "media/movie/RPageMovie.h"
#include "platform/movie/Movie.h"
#include "platform/movie/MovieFileWriter.h"
#include "vdriver/ShellServices.h"
#include "vdriver/paths/RPageObjectFrameRenderer.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Pictorion {

namespace {

// These lengths are in milliseconds. GetSlideDuration uses the first when nothing on the page has
// a length, the second as a floor under measured lengths, and the third for a waiting slide whose
// sounds are switched off.
constexpr uint32_t kNoMediaDuration = 5000;
constexpr uint32_t kShortestDuration = 1000;
constexpr uint32_t kNoWaitDuration = 100;
constexpr uint8_t kAdvanceOwnTime = 0, kAdvanceAfterMedia = 4;
constexpr int16_t kSmallWidth = 320, kSmallHeight = 240;
// A sound plays at 70 % while something else on the page plays.
constexpr float kQuieterVolume = 0.7f;

// Results of the movie services the mapping knows.
constexpr int32_t kNoMemory = 10101;
constexpr int32_t kChangedOutside = 10308;
constexpr int32_t kLocked = 10300;
constexpr int32_t kDiskFull = 10313;
constexpr int32_t kBusy = -47;
constexpr int32_t kCancelled = ExportProgress::kCancelled;

// The negated test sends NaN to 0 along with zero and negative values. The upper test saturates,
// because converting a double beyond the 32-bit range to an integer is undefined.
uint32_t ClampMs(double ms) {
    if (!(ms > 0)) return 0;
    return ms >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(ms);
}

// A sound object's container: its data, else read from the page's file
// (the caller frees what was read).
memObject* SoundData(RPageData& page, RSoundPageObject& sound, bool* read) {
    *read = false;
    // Content already in memory stays with the object, so `read` remains false and the caller must
    // not free it.
    if (auto* handle = static_cast<memObject*>(sound.GetContent())) return handle;
    RQVKFile* archive = page.GetArchive();
    // An archive that is not open yet is opened through its page. If that fails the sound counts
    // as absent.
    if (!archive || (!archive->IsOpen() && page.Open(0) != 0)) return nullptr;
    memObject* handle = CopyOfResource(*archive, uint16_t(sound.GetResourceId()), kSoundObjectType);
    *read = handle != nullptr;
    return handle;
}

// The defaults describe a sound that could not be decoded. `readable` tells it apart from a
// decoded sound of length 0.
struct SoundFacts {
    uint32_t lengthMs = 0;
    bool loops = false;
    bool readable = false;
};
// Decodes the container to learn its length. A null handle, a decoding error or a rate of 0 or
// less all give the defaults, so callers may pass on whatever SoundData returned.
SoundFacts FactsOf(memObject* handle) {
    const auto* bytes = handle ? static_cast<const uint8_t*>(memDerefHandle(handle)) : nullptr;
    if (!bytes) return {};
    audiolayer::DecodedSound sound;
    if (audiolayer::decodeSoundContainer({bytes, memGetHandleSize(handle)}, sound) != 0 ||
        sound.rate <= 0)
        return {};
    // The product is formed in 64 bits, since 5,000,000 frames times 1000 no longer fits in 32.
    // For example, 66,150 frames at a rate of 44,100 give 1500 ms.
    return {uint32_t(uint64_t(sound.frames) * 1000 / uint32_t(sound.rate)), sound.loops, true};
}

// Measures a sound without keeping it: a handle read from the archive is freed again, one held by
// the object is left alone.
SoundFacts SoundFactsOf(RPageData& page, RSoundPageObject& sound) {
    bool read = false;
    memObject* handle = SoundData(page, sound, &read);
    const SoundFacts facts = FactsOf(handle);
    if (read) memFreeHandle(handle);
    return facts;
}

// Both the type code and the C++ class must match, and removed objects are skipped. The pointers
// still belong to the page, so the list is good only while its objects live.
template <typename T> std::vector<T*> ObjectsOf(const RPageData& page, uint32_t type) {
    std::vector<T*> out;
    page.ForEachObject([&](RPageObject* object) {
        if (object->IsRemoved() || object->GetType() != type) return;
        if (auto* typed = dynamic_cast<T*>(object)) out.push_back(typed);
    });
    return out;
}

// The movie of a movie object, opened for the export when it is not yet.
plat::Movie* MovieOf(RMoviePageObject& object) {
    // Creating the runtime may fail, so OpenMovie is asked again and callers must expect null. The
    // movie is left open, which AddMovieSound later relies on.
    if (!object.OpenMovie()) object.CreateRuntime(0);
    RPageMovie* movie = object.OpenMovie();
    return movie ? movie->Movie() : nullptr;
}

// A missing movie or a length that is not positive gives 0, which leaves a running maximum
// unchanged.
uint32_t MovieLengthMs(RMoviePageObject& object) {
    plat::Movie* movie = MovieOf(object);
    return movie && movie->durationMs() > 0 ? ClampMs(double(movie->durationMs())) : 0;
}

// An animation's length: frames / rate (a rate of 0 counting as 1).
uint32_t AnimationLengthMs(RVectorGraphicPageObject& object) {
    // The setter returns the previous services, so they are read by setting null and then at once
    // putting them back. The two calls must stay together, or later users would find no services.
    RFlashMovieServices* flash = SetFlashMovieServices(nullptr);
    SetFlashMovieServices(flash);
    FlashMovieRecord* movie = object.GetMovie();
    if (!flash || !movie) return 0;
    const uint32_t frames = flash->FrameCount(movie);
    // A single frame does not move and so adds no time to the page.
    if (frames <= 1) return 0;
    const double rate = flash->FrameRate(movie);
    // For example, 48 frames at a rate of 12 last 4000 ms; with a rate of 0 they count as 48,000
    // ms.
    return ClampMs(double(frames) / (rate > 0 ? rate : 1.0) * 1000.0);
}

// A sound file of the spoken text or a sound: its length.
uint32_t SoundFileLengthMs(const std::string& path) {
    // The length is found by decoding the file, with a limit of one hour of sound frames. The
    // buffer holds two floats per frame, left and right, hence the halving below. A file that
    // cannot be decoded gives 0.
    std::vector<float> decoded;
    if (plat::readMovieSound(path, size_t(plat::kMovieSoundRate) * 3600, &decoded) !=
        plat::kStatusOK)
        return 0;
    return uint32_t(uint64_t(decoded.size() / 2) * 1000 / plat::kMovieSoundRate);
}

// One sound object mixed in at the page's start for the page (a looping
// one, or one as long) or once (a shorter one).
int32_t AddPageSound(RMovieComponent& writer, RPageData& page, RSoundPageObject& sound,
                     uint32_t startMs, uint32_t durationMs, bool othersPlay) {
    bool read = false;
    memObject* handle = SoundData(page, sound, &read);
    // A sound without data is no failure of the export; there is just nothing to mix.
    if (!handle) return 0;
    const SoundFacts facts = FactsOf(handle);
    MovieTimeRange range;
    range.insertAt = startMs;
    range.duration = durationMs;
    range.volume = othersPlay ? kQuieterVolume : 1.0f;
    range.flags = kRangeInsertAt | kRangeVolume;
    // Without the duration flag AddSoundFile mixes the sound once at its own length; with it the
    // sound is repeated or cut to fit. On a page of 10,000 ms a plain sound of 3000 ms plays once,
    // one of 12,000 ms is cut at 10,000, and a looping one of 3000 ms plays three times and a
    // third.
    if (facts.loops || facts.lengthMs >= durationMs) range.flags |= kRangeDuration;
    const int32_t status = AddSoundContainer(writer, handle, range);
    if (read) memFreeHandle(handle);
    return status;
}

// A movie object's sound: the whole page for a looping movie, else the
// shorter of the page and the movie.
int32_t AddMovieSound(RMovieComponent& writer, RMoviePageObject& object, uint32_t startMs,
                      uint32_t durationMs) {
    // The movie is not created here: ExportPageFrames has already opened it through MovieOf while
    // collecting the movies with sound.
    RPageMovie* movie = object.OpenMovie();
    if (!movie) return 0;
    const std::vector<uint8_t>& container = movie->SoundContainer();
    if (container.empty()) return 0;
    // AddSoundContainer takes a memory handle, so the movie's bytes are copied into one of our
    // own, freed once the sound is mixed.
    memObject* handle = memAllocHandle(uint32_t(container.size()));
    if (!handle) return kNoMemory;
    std::memcpy(memDerefHandle(handle), container.data(), container.size());
    MovieTimeRange range;
    range.insertAt = startMs;
    // The duration flag is set in both cases, so the sound of a looping movie repeats to the
    // page's end. A plain movie of 4000 ms on a page of 10,000 ms gets 4000.
    range.duration = object.GetLoopFlag() ? durationMs
                                          : std::min(durationMs, MovieLengthMs(object));
    range.flags = kRangeInsertAt | kRangeDuration;
    const int32_t status = AddSoundContainer(writer, handle, range);
    memFreeHandle(handle);
    return status;
}

// A progress step of the export's innermost stage: -128 on Cancel.
int32_t Step(bool progress, double percent) {
    // With progress off, or no bar current, the step does nothing and answers 0. Of the bar's
    // answers only a cancel is passed on.
    ExportProgress* bar = progress ? ExportProgress::Current() : nullptr;
    return bar && bar->Advance(percent) == kCancelled ? kCancelled : 0;
}

} // namespace

void RemoveMovieFile(const std::string& path) {
    // The error_code overloads report failure without throwing, so cleanup may name an empty path
    // or a file that is already gone.
    std::error_code ignored;
    if (!path.empty() && std::filesystem::is_regular_file(path, ignored))
        std::filesystem::remove(path, ignored);
}

int32_t CreateMovieFile(const std::string& path) {
    // Opening for writing empties a file that is already there. Callers must therefore make their
    // checks on the old file before this call.
    if (FILE* created = std::fopen(path.c_str(), "wb")) {
        std::fclose(created);
        return 0;
    }
    // A missing folder gives -43, refused access -54, a full disk -34 and anything else -36.
    // MapPageMovieStatus shows the last two as a lack of disk space and the first two as a general
    // failure.
    return errno == ENOENT || errno == ENOTDIR ? -43
           : errno == EACCES || errno == EPERM ? -54
           : errno == ENOSPC                   ? -34
                                               : -36;
}

dcPoint MovieFrameSize(int16_t small) {
    if (small) return {kSmallWidth, kSmallHeight};
    // The size comes from the program's canvas, not from the page. RMovieComponent later rounds
    // odd sides down, so a canvas 641 wide makes a movie 640 wide.
    const dcRect canvas = GetAppCanvasRect();
    return {int16_t(canvas.right - canvas.left), int16_t(canvas.bottom - canvas.top)};
}

// The member pointer lets one rule serve both speechState and attachedSounds. Mode 3, for example,
// is true for a page movie and false for a slide show; mode 0 is false for both.
bool MovieIncludes(const RAppState* modes, int16_t RAppState::*word, bool slideShow) {
    if (!modes) return true;
    const int16_t mode = modes->*word;
    return mode == 1 || mode == (slideShow ? 2 : 3);
}

uint32_t GetSlideDuration(RPageData& page, const SlideSettings* slide, const RAppState* modes) {
    const uint8_t advance = slide ? slide->advanceFlag : kAdvanceOwnTime;
    // Slides with a fixed time are done here without looking at their objects. The one-second
    // floor does not apply to them: an interval of 0.5 gives 500 ms.
    if (slide && advance != kAdvanceAfterMedia) {
        const float seconds =
            advance == kAdvanceOwnTime ? slide->interval : RPage::GetDefaultSlideInterval();
        return ClampMs(double(seconds) * 1000.0);
    }
    // Mode 1 counts sounds everywhere. Mode 2 counts them only for a slide with flagB set, and
    // mode 3 only for a page movie.
    const bool media =
        !modes || modes->attachedSounds == 1 ||
        (slide ? modes->attachedSounds == 2 && slide->flagB : modes->attachedSounds == 3);
    if (slide && !media) return kNoWaitDuration;
    uint32_t longest = 0;
    page.ForEachObject([&](RPageObject* object) {
        if (object->IsRemoved()) return;
        // A path can belong to an object of any type, so it is measured before the switch, and
        // whether or not sounds count.
        if (RPathAnimationsRegistry* paths = page.PathAnimationsIfAny())
            if (const RPathAnimationData* path = paths->Find(object))
                longest = std::max(longest, path->GetDuration());
        switch (object->GetType()) {
        case kSoundObjectType:
            if (auto* sound = dynamic_cast<RSoundPageObject*>(object); sound && media) {
                const SoundFacts facts = SoundFactsOf(page, *sound);
                if (!facts.readable) return;
                longest = std::max(longest, facts.lengthMs);
            }
            return;
        case kMoviePageObjectType:
            // Movies and animations take time on screen even when silent, so `media` is not asked
            // here or below.
            if (auto* movie = dynamic_cast<RMoviePageObject*>(object))
                longest = std::max(longest, MovieLengthMs(*movie));
            return;
        case kFlashObjectType:
        case k3DAnimationObjectType:
            if (auto* animation = dynamic_cast<RVectorGraphicPageObject*>(object))
                longest = std::max(longest, AnimationLengthMs(*animation));
            return;
        default:
            return;
        }
    });
    // The zero test must come before the floor: nothing timed gives 5000, while a longest item of
    // 400 ms gives 1000.
    if (longest == 0) return kNoMediaDuration;
    return std::max(longest, kShortestDuration);
}

uint32_t GetPageMovieDuration(RPageData& page) {
    return GetSlideDuration(page, nullptr, GetModeRecord());
}

// The temporary file lives exactly as long as this object, so it must outlast the ExportPageFrames
// call that mixes the file in. Hand it on by pointer, since a destroyed copy would delete the file
// for the others.
SpokenText::~SpokenText() { Discard(); }

void SpokenText::Discard() {
    RemoveMovieFile(path);
    path.clear();
    lengthMs = 0;
}

bool SpeakPageToFile(const RPage& page, SpokenText* out) {
    // Speech from an earlier call is deleted first. `out` is filled only at the very end, so each
    // failure leaves it empty.
    out->Discard();
    std::unique_ptr<tString> text = page.CollectText();
    const plat::StringRef words = text ? text->cfString() : nullptr;
    RAppleSpeechHandler* speech = words ? RAppleSpeechHandler::Get() : nullptr;
    if (!speech) return false;
    fileSpec temporary;
    if (fileMakeTempFile(&temporary) != 0) return false;
    // The speech goes to a name of its own, made by adding the extension to the temporary one. The
    // file under the plain name is then not needed and is deleted.
    const std::string path = std::string(temporary.path()) + ".aiff";
    RemoveMovieFile(temporary.path());
    const std::string utf8 = words->utf8();
    if (speech->Speak(utf8.c_str(), int32_t(words->length()), 0, 0, 0, 1, path.c_str()) != 0) {
        RemoveMovieFile(path);
        return false;
    }
    // The length is measured from the finished file. A length of 0 counts as failure, so a path in
    // `out` always comes with a usable length.
    const uint32_t length = SoundFileLengthMs(path);
    if (length == 0) {
        RemoveMovieFile(path);
        return false;
    }
    out->path = path;
    out->lengthMs = length;
    return true;
}

memObject* CopyOfResource(RQVKFile& archive, uint16_t id, uint32_t type) {
    void* bytes = nullptr;
    uint32_t length = 0;
    if (archive.ReadResourceCopy(id, type, &bytes, &length) != 0 || !bytes) return nullptr;
    // The archive's copy comes from the C heap and is freed here; the caller gets a separate
    // handle. An empty resource gives null, just like an absent one.
    memObject* handle = length ? memAllocHandle(length) : nullptr;
    if (handle) std::memcpy(memDerefHandle(handle), bytes, length);
    std::free(bytes);
    return handle;
}

int32_t AddSoundContainer(RMovieComponent& writer, memObject* container,
                          const MovieTimeRange& range) {
    fileSpec temporary;
    if (fileMakeTempFile(&temporary) != 0) return kMovieFailed;
    const std::string path = temporary.path();
    int32_t status = audioExportFromMemory(container, path.c_str(), audiolayer::kExportAiff,
                                           audiolayer::kExportUlaw, nullptr);
    // AddSoundFile decodes and mixes the file before it returns, so the file can be deleted
    // straight afterwards, on success and failure alike.
    if (status == 0) status = writer.AddSoundFile(temporary, range);
    RemoveMovieFile(path);
    return status;
}

int32_t ExportPageFrames(RMovieComponent& writer, RPageData& page, int16_t option, bool sounds,
                         uint32_t startMs, uint32_t durationMs, const SpokenText* spoken,
                         bool progress) {
    // The media in page order: movies with a sound, and the sounds.
    std::vector<RMoviePageObject*> movies;
    // Opening each movie here is also what lets AddMovieSound find it later. The `sounds` switch
    // governs only sound objects; movies with a sound are taken in either case.
    for (RMoviePageObject* movie : ObjectsOf<RMoviePageObject>(page, kMoviePageObjectType))
        if (plat::Movie* m = MovieOf(*movie); m && m->hasSound()) movies.push_back(movie);
    const std::vector<RSoundPageObject*> pageSounds =
        sounds ? ObjectsOf<RSoundPageObject>(page, kSoundObjectType)
               : std::vector<RSoundPageObject*>();
    const size_t mediaCount = movies.size() + pageSounds.size();
    const bool hasSpoken = spoken && !spoken->path.empty();

    PageFrameRenderer renderer;
    // The renderer counts time from the page's own 0; `startMs` is added only when something is
    // handed to the writer.
    renderer.Init(&page, 0, int32_t(durationMs), 0);
    renderer.SetOption(option);
    if (!renderer.IsReady()) return kFrameNoMemory;

    // The frames' share of the stage: 95 %, 90 with media, 5 less with
    // spoken text; a moving page moves it frame by frame.
    const double framesShare = (mediaCount ? 90.0 : 95.0) - (hasSpoken ? 5.0 : 0.0);
    // This is only an estimate for the progress bar. At 10 frames a second, 10,500 ms count as 10
    // whole seconds, or 100 frames, so a share of 95 moves 0.95 per frame. The minimum of 1 avoids
    // dividing by zero on pages shorter than a second.
    const double frameCount =
        std::max(1.0, double(durationMs / 1000) * double(renderer.FramesPerSecond()));
    const double perFrame = renderer.IsStatic() ? framesShare : framesShare / frameCount;

    // From here the writer holds the frames back until EndSegment, which lays them out and repeats
    // them if they fall short of the page's length.
    writer.BeginSegment();
    int32_t status = 0;
    for (;;) {
        const int32_t at = renderer.CurrentTime();
        uint16_t port = 0;
        int32_t frameMs = 0;
        const int32_t rendered = renderer.NextFrame(&port, &frameMs);
        // This answer is the normal end of the page, so `status` stays 0.
        if (rendered == kFrameNotReady) break;
        if (rendered != 0) {
            status = rendered;
            break;
        }
        const plat::Surface* picture = port ? dcPortAt(port)->pixMap() : nullptr;
        if (!picture) {
            status = kMoviePictureUnusable;
            break;
        }
        MovieTimeRange range;
        range.flags = kRangeDuration | kRangeInsertAt;
        // While the segment is open the writer keeps just the picture and its duration; the frames
        // get their places from `whole` at the end.
        range.insertAt = startMs + uint32_t(at);
        if (renderer.IsStatic()) {
            // One picture for the whole page, given as two frames: the
            // first (half the page when a frame would fill it), then the
            // rest.
            const uint32_t first =
                uint32_t(frameMs) >= durationMs ? durationMs / 2 : uint32_t(frameMs);
            // With frames of 100 ms a page of 5000 ms is given as 100 and 4900, and a page of 100
            // ms as 50 and 50. The minimum of 1 keeps a length of 0 out, and EndSegment cuts any
            // excess.
            range.duration = std::max<uint32_t>(first, 1);
            if ((status = writer.AddFrame(*picture, false, range))) break;
            range.duration = std::max<uint32_t>(durationMs - first, 1);
            if ((status = writer.AddFrame(*picture, false, range))) break;
            status = Step(progress, perFrame);
            break;
        }
        range.duration = uint32_t(frameMs);
        if ((status = writer.AddFrame(*picture, false, range))) break;
        if ((status = Step(progress, perFrame))) break;
    }
    MovieTimeRange whole;
    whole.duration = durationMs;
    whole.insertAt = startMs;
    whole.flags = kRangeDuration | kRangeInsertAt;
    // The segment is closed after an error or a cancel too, so the writer is not left inside it.
    // An answer of 1 means that no segment was open and is not taken as a failure; an earlier
    // error keeps precedence.
    const int32_t ended = writer.EndSegment(whole);
    if (status == 0 && ended > 1) status = ended;
    // Closing takes 5 % of the stage. With media and speech the shares are 85, 5, 5 and 5; with
    // neither they are 95 and 5.
    if (status == 0) status = Step(progress, 5.0);
    if (status != 0) return status;

    // Media that cannot be read are left out, as the page plays without
    // them.
    const double perMedium = mediaCount ? 5.0 / double(mediaCount) : 0.0;
    for (RMoviePageObject* movie : movies) {
        AddMovieSound(writer, *movie, startMs, durationMs);
        if ((status = Step(progress, perMedium))) return status;
    }
    // Asked once, so that every sound object on the page gets the same volume.
    const bool othersPlay = page.IsAnyObjectPlaying(true, true) != 0;
    for (RSoundPageObject* sound : pageSounds) {
        AddPageSound(writer, page, *sound, startMs, durationMs, othersPlay);
        if ((status = Step(progress, perMedium))) return status;
    }
    if (hasSpoken) {
        MovieTimeRange range;
        range.insertAt = startMs;
        // WriteToFile cuts the sound to the length of the pictures, so the speech is heard in full
        // only if the caller made `durationMs` long enough. The page exports do so by taking the
        // longer of the two.
        range.duration = spoken->lengthMs;
        range.flags = kRangeInsertAt | kRangeDuration;
        writer.AddSoundFile(fileSpec(spoken->path.c_str(), fileEncodingPOSIX), range);
        if ((status = Step(progress, 5.0))) return status;
    }
    return 0;
}

PageMovieResult MapPageMovieStatus(int32_t status) {
    switch (status) {
    case 0:
    case -128:
        return {status, nullptr};
    case kNoMemory:
    case kFrameNoMemory:
        // A status of 0 together with a text is still a failure. Callers must look at the text as
        // well before they take 0 for success.
        return {0, "CantExportPageAsMovie_Memory"};
    case kChangedOutside:
        return {kChangedOutside, "GeneralErrorOccured"};
    case kDiskFull:
    case -36:
    case -34:
    case -33:
        return {status, "CantExportObject_DiskSpaceRequired"};
    case kBusy:
        return {status, "CantReplaceFile_Busy"};
    case kLocked:
    case -45:
        // A locked file: said as such (it was once kept quiet).
        return {0, "FileLocked"};
    default:
        return {0, "CantExportPageAsMovie"};
    }
}

namespace {

// The page movie, with the page's text spoken when its page handle is
// given and the speech mode lets it.
PageMovieResult WritePageAsMovie(RPageData& page, const RPage* speaker, const fileSpec& destination,
                                 int16_t option, int16_t small) {
    if (!destination.isValid()) return MapPageMovieStatus(kMovieBadArguments);
    const std::string path = destination.path();
    const RAppState* modes = GetModeRecord();
    int32_t status = 0;
    {
        const WatchCursor watch;
        RMovieComponent writer({0, 0}, MovieFrameSize(small));
        // This must come before CreateMovieFile, which would empty a file that someone else has
        // changed. The destination is remembered only once our own empty file is in place.
        if (DestinationChanged(destination)) status = kChangedOutside;
        if (status == 0 && (status = CreateMovieFile(path)) == 0) RememberDestination(destination);
        ExportProgress* progress = ExportProgress::Get(ExportProgress::kMovieMode);
        if (status == 0) {
            uint32_t duration = GetPageMovieDuration(page);
            SpokenText spoken;
            if (speaker && MovieIncludes(modes, &RAppState::speechState, false)) {
                progress->PushStage(10);
                if (SpeakPageToFile(*speaker, &spoken))
                    duration = std::max(duration, spoken.lengthMs);
                progress->PopStage();
            }
            // Speech that was made has already used 10 of the bar, which leaves 90 for the frames
            // and sounds.
            progress->PushStage(spoken.path.empty() ? 100 : 90);
            status = ExportPageFrames(writer, page, option,
                                      MovieIncludes(modes, &RAppState::attachedSounds, false), 0,
                                      duration, &spoken, true);
            progress->PopStage();
        }
        // Form 1 is MPEG-4 for the small movie; 2 gives a QuickTime movie.
        if (status == 0) status = writer.WriteToFile(destination, small ? 1 : 2);
        // A cancel at the very end still takes the written movie away.
        if (status == 0 && progress->SetStageProgress(100) == kCancelled) status = kCancelled;
        ExportProgress::ReleaseIfIdle();
    }
    // The mapped status can be 0 after a failure, so the raw `status` must decide below whether
    // the file is deleted.
    const PageMovieResult result = MapPageMovieStatus(status);
    // Every failure, cancel and mapped ones included, takes the file away;
    // a destination changed by someone else stays theirs.
    if (status != 0 && status != kChangedOutside) RemoveMovieFile(path);
    return result;
}

} // namespace

int32_t WritePageMovie(RPage& page, const fileSpec& file, int16_t option) {
    if (!file.isValid()) return kMovieBadArguments;
    RPageData* data = page.GetPageData();
    if (!data) return kFrameNoMemory;
    const std::string path = file.path();
    // Made empty first, so that a folder or a locked place answers the
    // file layer's code before any frame is drawn.
    const bool created = file.exists() != 0;
    // `exists` answers 0 for a file that is present, so `created` is true only when there was
    // none. It has to be asked before this call, which makes the file.
    if (int32_t status = CreateMovieFile(path)) return status;
    const RAppState* modes = GetModeRecord();
    int32_t status = 0;
    {
        // The inner block ends the lives of the writer and the speech, and so deletes their
        // temporary files, before the result is dealt with.
        RMovieComponent writer({0, 0}, MovieFrameSize(0));
        uint32_t duration = GetPageMovieDuration(*data);
        SpokenText spoken;
        if (MovieIncludes(modes, &RAppState::speechState, false) && SpeakPageToFile(page, &spoken))
            duration = std::max(duration, spoken.lengthMs);
        status = ExportPageFrames(writer, *data, option,
                                  MovieIncludes(modes, &RAppState::attachedSounds, false), 0,
                                  duration, &spoken, false);
        if (status == 0) status = writer.WriteToFile(file, 2);
    }
    // A movie that could not be written leaves no file of its own behind.
    if (status != 0 && created) RemoveMovieFile(path);
    return status;
}

PageMovieResult ExportPageAsMovie(RPageData& page, const fileSpec& destination, int16_t option,
                                  int16_t small) {
    // Without a page handle there is no text to collect, so this form never adds speech.
    return WritePageAsMovie(page, nullptr, destination, option, small);
}

PageMovieResult ExportPageAsMovie(RPage& page, const fileSpec& destination, int16_t option,
                                  int16_t small) {
    RPageData* data = page.GetPageData();
    // A page whose data cannot be had is reported with the out-of-memory text, before the
    // destination is touched.
    if (!data) return MapPageMovieStatus(kFrameNoMemory);
    return WritePageAsMovie(*data, &page, destination, option, small);
}

} // namespace Pictorion
