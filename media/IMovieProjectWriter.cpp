// The video-editor project writer and the send job that makes its clips.
#include "media/IMovieProjectWriter.h"

#include "documents/files/CopyObjectRecursive.h"
#include "documents/files/FileMediaServices.h"
#include "framework/files/filePath.h"
#include "platform/core/Log.h"
#include "platform/fs/UserFolders.h"

#include <atomic>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;

// Turns the current page or slide show into a video-editor project. IMovieProjectWriter::Export
// opens a framework exporter, then write has a SendJob render a movie clip into the temporary
// folder, adds that clip as a track and flushes the project. The job lives until write returns and
// then deletes its clip. Failures travel as int32_t statuses, returned or thrown, and Guarded
// turns the thrown ones back into returns. The state kept here is 2 before the first export and is
// shared with the progress dialog's callback.
std::atomic<int32_t> gExporterState{2};

// The progress dialog closed through the observer's callback.
void CloseProgress(const IMovieProgressObserver* observer) {
    if (observer && observer->shouldCancel) {
        int16_t state = 0;
        observer->shouldCancel(observer->info, 0, nullptr, nullptr, 4, 0, &state);
    }
}

// Runs the step; what it throws becomes its status.
template <class Step> int32_t Guarded(Step step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return kIMovieOutOfMemory;
    } catch (int32_t status) {
        // Statuses thrown as int32_t, such as kSendClipEmpty from GetMovie, pass through
        // unchanged; exceptions other than these and bad_alloc, std::filesystem's included, end as
        // kIMovieOther.
        return status;
    } catch (...) {
        return kIMovieOther;
    }
}

// A folder whose permissions let this user put things in but not look
// inside (a drop box). The permission bits of the user's class decide, as
// the administrator reads past them.
bool IsDropBox(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // One permission class applies, the owner's first. For a folder of mode 0733 with another
    // owner and group the bits are 3: write and search without read, so a drop box. The owner of
    // the same folder gets 7, and it counts as an ordinary one.
    const mode_t bits = st.st_uid == ::geteuid()   ? (st.st_mode >> 6) & 7
                        : st.st_gid == ::getegid() ? (st.st_mode >> 3) & 7
                                                   : st.st_mode & 7;
    return (bits & 3) == 3 && (bits & 4) == 0;
}

} // namespace

int32_t GetIMovieExporterState() {
    return gExporterState;
}

void SetIMovieExporterState(int32_t state) {
    gExporterState = state;
}

// ---- the clips ---------------------------------------------------------------------------

const std::string& SendClip::GetName() {
    if (name_.empty()) name_ = fs::path(path_).stem().string();
    return name_;
}

const std::string& SendClip::GetMovie() {
    // The checks run on the first call and again after Dispose; once they have passed, the path is
    // answered without looking at the disk.
    if (!opened_) {
        std::error_code ec;
        const auto size = fs::file_size(path_, ec);
        if (ec || size == 0) throw int32_t(kSendClipEmpty);
        if (::access(path_.c_str(), R_OK) != 0) throw int32_t(-54);
        opened_ = true;
    }
    return path_;
}

// path_ is kept, since DeleteClips still needs it to remove the file after this call.
void SendClip::Dispose() {
    opened_ = false;
    name_.clear();
}

// ---- the send job ------------------------------------------------------------------------

SendJob::SendJob(RExporter& exporter, std::string name, uint32_t format, int16_t option,
                 std::string folder)
    : exporter_(exporter), name_(std::move(name)), folder_(std::move(folder)), format_(format),
      option_(option) {}

SendJob::~SendJob() {
    DeleteClips();
}

int32_t SendJob::Run() {
    // A second call answers 0 whatever the first gave; HasClips tells whether there is a clip.
    if (ran_) return 0;
    ran_ = true;
    const int32_t status = Guarded([&]() -> int32_t {
        const fs::path base = fs::path(folder_) / name_;
        uint32_t format = format_;
        std::string extension;
        if (format == fourCC("JPGF")) {
            extension = "jpeg";
        } else if (format == 0) {
            format = GetFileMediaServices().IsEaselCurrent() ? kFormatPageMovie
                                                             : kFormatSlideShowMovie;
            extension = "mov";
        } else {
            return kSendJobNoFormat;
        }
        if (folder_.empty() || name_.empty() || name_.find('/') != std::string::npos)
            return kSendJobNoName;
        // A name not yet taken in the folder.
        fs::path clip;
        std::error_code ec;
        // Tries "Trip.mov", then "Trip 2.mov" up to "Trip 999.mov". symlink_status does not follow
        // links, so a dangling link counts as taken too. With all these names taken, clip stays
        // empty and the job ends with kSendJobNoName.
        for (int n = 1; n < 1000 && clip.empty(); ++n) {
            const fs::path candidate =
                n == 1 ? fs::path(base.string() + "." + extension)
                       : fs::path(base.string() + " " + std::to_string(n) + "." + extension);
            if (!fs::exists(fs::symlink_status(candidate, ec))) clip = candidate;
        }
        const fileSpec file(clip.c_str(), fileEncodingPOSIX);
        if (clip.empty() || !file.isValid()) return kSendJobNoName;
        ExportRequest request{format, option_, 0, 0};
        const int16_t result = exporter_.Export(file, request, 1);
        if (result != 0) throw int32_t(result);
        // A failure the export showed leaves no clip.
        if (fs::file_size(clip, ec) == 0 || ec) throw int32_t(kSendClipEmpty);
        clips_.emplace_back(clip.string());
        return 0;
    });
    if (status != 0) {
        plat::logf(plat::LogLevel::Error, "send job \"%s\" failed (%d)", name_.c_str(),
                   int(status));
        DeleteClips();
    }
    return status;
}

void SendJob::DeleteClips() {
    std::error_code ec;
    for (SendClip& clip : clips_) {
        clip.Dispose();
        fs::remove(clip.Path(), ec);
    }
    clips_.clear();
}

// The caller now owns the files: with clips_ empty, the destructor has nothing left to delete.
std::vector<std::string> SendJob::ReleaseClips() {
    std::vector<std::string> paths;
    for (SendClip& clip : clips_)
        paths.push_back(clip.Path());
    clips_.clear();
    return paths;
}

// ---- the project writer ------------------------------------------------------------------

int32_t IMovieProjectWriter::Export(const std::string& project,
                                    const IMovieProgressObserver* observer,
                                    const IMovieRequest& request) {
    request_ = request;
    observer_ = observer;
    return Guarded([&]() -> int32_t {
        exporter_ref_ = framework_.New();
        if (!exporter_ref_) return kIMovieNoExporter;
        // Runs on every way out from here, exceptions included, so the exporter is given back
        // before Guarded answers.
        struct Disposer {
            IMovieProjectWriter& writer;
            ~Disposer() {
                writer.framework_.Dispose(writer.exporter_ref_);
                writer.exporter_ref_ = nullptr;
            }
        } disposer{*this};
        // The framework's defaults, then the request's own values.
        int32_t standard = framework_.GetDefaultVideoStandardID();
        DVStreamDescription description = framework_.GetDefaultDVStreamDescription();
        standard = request_.standard ? request_.standard : standard;
        description.audioSampleRate = request_.audioSampleRate;
        description.audioIsLocked = request_.audioIsLocked;
        request_.standard = standard;
        request_.audioSampleRate = description.audioSampleRate;
        request_.audioIsLocked = description.audioIsLocked;
        if (observer_) {
            if (const int32_t status = framework_.SetProgressObserver(exporter_ref_, observer_))
                return status;
        }
        return write(project);
    });
}

int32_t IMovieProjectWriter::write(const std::string& project) {
    const fs::path location(project);
    std::string name = location.filename().string();
    // The extension is dropped for the clip and track name only: "Trip.ext" gives "Trip", while
    // the project keeps its full file name.
    if (request_.projectBundle) name = fs::path(name).stem().string();
    if (name.empty()) return kIMovieNoExporter;
    const fs::path parent = location.parent_path();
    std::error_code ec;

    // A drop box: the project is built in a private folder of its own and
    // copied in afterwards.
    fs::path privateFolder;
    if (IsDropBox(parent)) {
        int error = 0;
        const auto temporary =
            plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, true, error);
        if (!temporary) return kIMovieNoAccess;
        std::string folder = (fs::path(*temporary) / "editor-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself and makes a folder open to this user
        // alone. privateFolder is set only after that succeeds, so Cleanup removes nothing that
        // was not made here.
        if (!::mkdtemp(folder.data())) return kIMovieNoAccess;
        privateFolder = folder;
    }
    const fs::path target = privateFolder.empty() ? location : privateFolder / location.filename();
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code e;
            if (!folder.empty()) fs::remove_all(folder, e);
        }
    } cleanup{privateFolder};

    // Standard 100 reports states 100 and 102 instead of 0 and 2, does not close the progress
    // dialog in finish, titles its track with the project name and gets a failed flush's own
    // status back.
    const bool standard100 = request_.standard == 100;
    SetIMovieExporterState(standard100 ? 100 : 0);
    SendJob job(exporter_, name, 0, request_.option, framework_.GetTemporaryDirectory());
    // Run's status can be dropped: a failed run leaves no clips, which HasClips catches.
    job.Run();
    // The returns below go through finish, so that the state leaves its writing value.
    const auto finish = [&](int32_t status) {
        if (standard100) {
            SetIMovieExporterState(102);
        } else {
            CloseProgress(observer_);
            SetIMovieExporterState(2);
        }
        return status;
    };
    if (!job.HasClips()) return finish(kIMovieNoExporter);

    // SetDestination gets a pointer and may change the value; the copy keeps request_ as it was.
    int32_t standard = request_.standard;
    if (const int32_t status = framework_.SetDestination(exporter_ref_, target.string(), &standard,
                                                         kIMovieNewProjectOnly,
                                                         request_.projectBundle != 0))
        return finish(status);
    for (SendClip& clip : job.Clips()) {
        // GetMovie throws for a bad clip; guarding each clip here lets finish still run, which the
        // outer guard in Export would skip.
        const int32_t status = Guarded([&]() -> int32_t {
            return framework_.AddTrackFromQTMovie(
                exporter_ref_, clip.GetMovie(), standard100 ? name : clip.GetName(),
                DVStreamDescription{request_.audioSampleRate, request_.audioIsLocked});
        });
        if (status != 0) return finish(status);
    }
    if (fs::exists(fs::symlink_status(location, ec))) return finish(kIMovieLocationExists);
    int32_t status = framework_.Flush(exporter_ref_, false, true, true);
    if (!privateFolder.empty()) {
        if (status == 0) {
            // Looked at again because the name may have been taken while the flush was running.
            if (fs::exists(fs::symlink_status(location, ec))) {
                status = kIMovieLocationExists;
            } else {
                status = CopyObjectRecursive(fileSpec(target.c_str(), fileEncodingPOSIX),
                                             fileSpec(parent.c_str(), fileEncodingPOSIX), nullptr,
                                             nullptr, nullptr, nullptr);
                if (status == -48) status = kIMovieLocationExists;
            }
        }
        if (status == kIMovieBundleExists) status = kIMovieLocationExists;
    } else if (status == kIMovieBundleExists) {
        status = kIMovieLocationExists;
    } else if (status != 0 && status != kIMovieCancelled && !standard100) {
        // Anything else is taken for a full disk: the child hears how much
        // room is wanted.
        const double bytes = framework_.GetEstimatedByteSize(exporter_ref_);
        if (observer_ && observer_->reportDiskSpace)
            observer_->reportDiskSpace(observer_->info, bytes);
        status = 0;
    }
    return finish(status);
}

} // namespace Pictorion
