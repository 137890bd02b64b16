// The page movie: a renderer over the page's time, its frames into one
// segment of the writer, its sound objects exported to temporary AIFF
// files and mixed in, then the movie written.
#include "media/export/PageMovieExport.h"

#include "audio/SoundContainer.h"
#include "audio/SoundExport.h"
#include "audio/audioLayer.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "framework/files/filePath.h"
#include "framework/files/files.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "media/export/ExportDestination.h"
#include "media/export/PageFrameRenderer.h"
#include "vdriver/ShellServices.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Pictorion {

namespace {

constexpr uint32_t kNoMediaDuration = 5000;
constexpr uint32_t kShortestDuration = 1000;
constexpr int16_t kSmallWidth = 320, kSmallHeight = 240;

// Results of the movie services the mapping knows.
constexpr int32_t kNoMemory = 10101;
constexpr int32_t kChangedOutside = 10308;
constexpr int32_t kLocked = 10300;
constexpr int32_t kDiskFull = 10313;
constexpr int32_t kBusy = -47;

// Only a file goes: never a folder of that name.
MovieExportProgress gProgress = nullptr;
constexpr int32_t kCancelled = -128;

// Stage 1 at the share done (0 ... 1); a nonzero answer cancels.
bool Cancelled(double done) {
    return gProgress && gProgress(1, int32_t(std::clamp(done, 0.0, 1.0) * 65536.0)) != 0;
}

void RemoveQuietly(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
}

// The page's sound objects with their containers.
std::vector<memObject*> Sounds(RPageData& page) {
    std::vector<memObject*> out;
    page.ForEachObject([&](RPageObject* object) {
        auto* sound = dynamic_cast<RSoundPageObject*>(object);
        if (!sound || object->IsRemoved()) return;
        if (auto* handle = static_cast<memObject*>(sound->GetContent())) out.push_back(handle);
    });
    return out;
}

struct SoundFacts {
    uint32_t lengthMs = 0;
    bool loops = false;
};
SoundFacts FactsOf(memObject* handle) {
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(handle));
    if (!bytes) return {};
    audiolayer::DecodedSound sound;
    if (audiolayer::decodeSoundContainer({bytes, memGetHandleSize(handle)}, sound) != 0 ||
        sound.rate <= 0)
        return {};
    return {uint32_t(uint64_t(sound.frames) * 1000 / uint32_t(sound.rate)), sound.loops};
}

// One sound object: its container as a temporary μ-law AIFF file, mixed in
// at the page's start for the page (a looping one) or once (a shorter one).
int32_t AddPageSound(RMovieComponent& writer, memObject* handle, uint32_t startMs,
                     uint32_t durationMs) {
    const SoundFacts facts = FactsOf(handle);
    fileSpec temporary;
    if (fileMakeTempFile(&temporary) != 0) return kMovieFailed;
    const std::string path = temporary.path();
    int32_t status = audioExportFromMemory(handle, path.c_str(), audiolayer::kExportAiff,
                                           audiolayer::kExportUlaw, nullptr);
    if (status == 0) {
        MovieTimeRange range;
        range.insertAt = startMs;
        range.duration = durationMs;
        range.volume = 1.0f;
        range.flags = kRangeInsertAt | kRangeVolume;
        if (facts.loops || facts.lengthMs >= durationMs) range.flags |= kRangeDuration;
        status = writer.AddSoundFile(temporary, range);
    }
    RemoveQuietly(path);
    return status;
}

} // namespace

MovieExportProgress SetMovieExportProgress(MovieExportProgress progress) {
    const MovieExportProgress previous = gProgress;
    gProgress = progress;
    return previous;
}

uint32_t GetPageMovieDuration(RPageData& page) {
    uint32_t longest = 0;
    for (memObject* handle : Sounds(page))
        longest = std::max(longest, FactsOf(handle).lengthMs);
    if (longest == 0) return kNoMediaDuration;
    return std::max(longest, kShortestDuration);
}

int32_t ExportPageFrames(RMovieComponent& writer, RPageData& page, int16_t option, bool sounds,
                         uint32_t startMs, uint32_t durationMs) {
    PageFrameRenderer renderer;
    renderer.Init(&page, 0, int32_t(durationMs), 0);
    renderer.SetOption(option);
    if (!renderer.IsReady()) return kFrameNoMemory;
    writer.BeginSegment();
    int32_t status = 0;
    for (;;) {
        const int32_t at = renderer.CurrentTime();
        uint16_t port = 0;
        int32_t frameMs = 0;
        const int32_t rendered = renderer.NextFrame(&port, &frameMs);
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
        range.insertAt = startMs + uint32_t(at);
        if (renderer.IsStatic()) {
            // One picture for the whole page, given as two frames: the
            // first (half the page when a frame would fill it), then the
            // rest.
            const uint32_t first =
                uint32_t(frameMs) >= durationMs ? durationMs / 2 : uint32_t(frameMs);
            range.duration = std::max<uint32_t>(first, 1);
            if ((status = writer.AddFrame(*picture, false, range))) break;
            range.duration = std::max<uint32_t>(durationMs - first, 1);
            status = writer.AddFrame(*picture, false, range);
            if (status == 0 && Cancelled(0.9)) status = kCancelled;
            break;
        }
        range.duration = uint32_t(frameMs);
        if ((status = writer.AddFrame(*picture, false, range))) break;
        // The frames take 90 % of the bar.
        if (Cancelled(0.9 * double(at + frameMs) / double(std::max<uint32_t>(durationMs, 1)))) {
            status = kCancelled;
            break;
        }
    }
    MovieTimeRange page_;
    page_.duration = durationMs;
    page_.insertAt = startMs;
    page_.flags = kRangeDuration | kRangeInsertAt;
    const int32_t ended = writer.EndSegment(page_);
    if (status == 0 && ended > 1) status = ended;
    if (status != 0 || !sounds) return status;
    // A sound that cannot be read is left out, as the page plays.
    for (memObject* handle : Sounds(page))
        AddPageSound(writer, handle, startMs, durationMs);
    return 0;
}

PageMovieResult MapPageMovieStatus(int32_t status) {
    switch (status) {
    case 0:
    case -128:
        return {status, nullptr};
    case kNoMemory:
    case kFrameNoMemory:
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

PageMovieResult ExportPageAsMovie(RPageData& page, const fileSpec& destination, int16_t option,
                                  int16_t small) {
    if (!destination.isValid()) return MapPageMovieStatus(kMovieBadArguments);
    const dcRect canvas = GetAppCanvasRect();
    const dcPoint size =
        small ? dcPoint{kSmallWidth, kSmallHeight}
              : dcPoint{int16_t(canvas.right - canvas.left), int16_t(canvas.bottom - canvas.top)};
    const std::string path = destination.path();
    int32_t status = 0;
    {
        RMovieComponent writer({0, 0}, size);
        if (FILE* created = std::fopen(path.c_str(), "wb")) {
            std::fclose(created);
            RememberDestination(destination);
        } else
            status = errno == ENOENT || errno == ENOTDIR ? -43
                     : errno == EACCES || errno == EPERM ? -54
                     : errno == ENOSPC                   ? -34
                                                         : -36;
        const uint32_t duration = GetPageMovieDuration(page);
        if (gProgress) gProgress(0, 0);
        if (status == 0) status = ExportPageFrames(writer, page, option, true, 0, duration);
        if (status == 0) status = writer.WriteToFile(destination, small ? 1 : 2);
        // A cancel at the very end still takes the written movie away.
        if (status == 0 && Cancelled(1.0)) status = kCancelled;
        if (gProgress) gProgress(2, 0x10000);
    }
    const PageMovieResult result = MapPageMovieStatus(status);
    // Every failure, cancel and mapped ones included, takes the file away.
    if (status != 0) RemoveQuietly(path);
    return result;
}

} // namespace Pictorion
