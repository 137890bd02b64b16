#pragma once
// The video-editor export: the framework that builds a video-editor
// project from movie clips (an interface; the program installs the real
// one, tests a fake), the send job that writes the current picture or
// slide show as clips into the framework's temporary folder, and the
// project writer that hands those clips to the framework.

#include "media/RExporter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

// The framework's opaque exporter.
struct iMovieExporter;
using iMovieExporterRef = iMovieExporter*;

struct DVStreamDescription {
    double audioSampleRate = 44100.0;
    uint8_t audioIsLocked = 0;
};

// The progress observer table: the info (the project's name), retain and
// release (none here), the should-cancel callback, and the program's own
// disk-space reporter.
struct IMovieProgressObserver {
    void* info = nullptr;
    void (*retain)(void*) = nullptr;
    void (*release)(void*) = nullptr;
    bool (*shouldCancel)(void* info, int32_t processCode, const char* name,
                         const char* description, int32_t notification, int32_t doneBy,
                         int16_t* progressState) = nullptr;
    int32_t (*reportDiskSpace)(void* info, double estimatedBytes) = nullptr;
};

// The framework's statuses this export names.
constexpr int32_t kIMovieCancelled = -8884;
constexpr int32_t kIMovieBundleExists = -8888;
constexpr int32_t kIMovieLocationExists = kVideoEditorChangedOutside;
constexpr int32_t kIMovieNoAccess = kVideoEditorNoAccess;
constexpr int32_t kIMovieNoExporter = -114;
constexpr int32_t kIMovieOutOfMemory = -108;
constexpr int32_t kIMovieOther = -1;
constexpr int32_t kSendJobNoFormat = 206;
constexpr int32_t kSendJobNoName = 142;
constexpr int32_t kSendClipEmpty = -2010;
// Mode of SetDestination: a new project only.
constexpr uint32_t kIMovieNewProjectOnly = 2048;

class IMovieExportFramework {
  public:
    virtual ~IMovieExportFramework() = default;
    virtual iMovieExporterRef New() = 0;
    virtual int32_t Dispose(iMovieExporterRef exporter) = 0;
    virtual int32_t GetDefaultVideoStandardID() = 0;
    virtual DVStreamDescription GetDefaultDVStreamDescription() = 0;
    virtual int32_t SetProgressObserver(iMovieExporterRef exporter,
                                        const IMovieProgressObserver* observer) = 0;
    virtual int32_t SetDestination(iMovieExporterRef exporter, const std::string& project,
                                   int32_t* standard, uint32_t mode, bool projectBundle) = 0;
    // Adds a clip converted from the movie file.
    virtual int32_t AddTrackFromQTMovie(iMovieExporterRef exporter, const std::string& movie,
                                        const std::string& name,
                                        const DVStreamDescription& description) = 0;
    virtual int32_t Flush(iMovieExporterRef exporter, bool atomically, bool uniqueDestination,
                          bool checkFreeSpace) = 0;
    virtual double GetEstimatedByteSize(iMovieExporterRef exporter) = 0;
    // The framework's temporary folder, made on first use.
    virtual std::string GetTemporaryDirectory() = 0;
};

// The exporter state read by the progress dialog's callback: 0 or 100
// while writing, 2 or 102 after.
int32_t GetIMovieExporterState();
void SetIMovieExporterState(int32_t state);

// A clip of the send job: its file and name (the file's name without its
// extension).
class SendClip {
  public:
    explicit SendClip(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    const std::string& GetName();
    // The clip's movie file, checked: kSendClipEmpty for an empty or
    // missing file, thrown as its status.
    const std::string& GetMovie();
    void Dispose();

  private:
    std::string path_, name_;
    bool opened_ = false;
};

// Writes the current picture or slide show as one clip through the
// export job: "JPGF" a JPEG picture, format 0 the page movie in the easel
// and the slide-show movie in the builder.
class SendJob {
  public:
    SendJob(RExporter& exporter, std::string name, uint32_t format, int16_t option,
            std::string folder);
    ~SendJob();
    SendJob(const SendJob&) = delete;
    SendJob& operator=(const SendJob&) = delete;
    // Once; a failure leaves no clip (the status of why for tests).
    int32_t Run();
    bool HasClips() const { return !clips_.empty(); }
    std::vector<SendClip>& Clips() { return clips_; }
    // Deletes the clip files.
    void DeleteClips();
    // Lets go of the clip files without deleting them.
    std::vector<std::string> ReleaseClips();

  private:
    RExporter& exporter_;
    std::string name_, folder_;
    uint32_t format_;
    int16_t option_;
    bool ran_ = false;
    std::vector<SendClip> clips_;
};

class IMovieProjectWriter {
  public:
    IMovieProjectWriter(IMovieExportFramework& framework, RExporter& exporter)
        : framework_(framework), exporter_(exporter) {}
    // The whole operation: 0 on success, else the status.
    int32_t Export(const std::string& project, const IMovieProgressObserver* observer,
                   const IMovieRequest& request);

  private:
    int32_t write(const std::string& project);
    IMovieExportFramework& framework_;
    RExporter& exporter_;
    IMovieRequest request_;
    iMovieExporterRef exporter_ref_ = nullptr;
    const IMovieProgressObserver* observer_ = nullptr;
};

} // namespace Pictorion
