#pragma once
// The exporter: one video-editor project bundle's destination, write mode,
// project and clips, and the flush that builds the bundle on disk: the
// destination prepared by the mode, the bundle folder and its clip folder,
// every clip, the project file, and an MLT XML project "<P>.mlt" beside
// the project file (so that editors of this system open the clips as a
// project); optionally built in the working folder or under a hidden name
// beside the destination first and moved into place at the end.

#include "frameworks/clipsend/iMovieProject.h"
#include "frameworks/clipsend/iMovieTrackProvider.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

inline constexpr int iMovieExportModeMerge = 512;
inline constexpr int iMovieExportModeReplace = 1024;
inline constexpr int iMovieExportModeNew = 2048;

// Bytes of DV stream a second.
inline constexpr double iMovieExportDVBytesPerSecond = 3685771.0;

class iMovieExporter : public iMovieExportProgressNotifier {
  public:
    iMovieExporter();
    ~iMovieExporter() override;

    // Loads the project file at the destination; the standard in and out.
    void setDestination(const std::string& projectPath, int* standardID, int mode, bool hdFormat,
                        bool standardFileNames);
    void addTrackFromDVFile(const std::string& path);
    void addTrackFromQTMovie(const std::string& moviePath, const std::string& name,
                             const iMovieExportDVStreamDescription* description);
    void addTrackFromProvider(std::shared_ptr<iMovieTrackProviding> provider, const std::string& name);
    void setProgressObserver(std::shared_ptr<iMovieExportProgressObserver> observer) override;

    void flush(bool atomically, bool checkFreeDiskSpace, bool uniqueDestination,
               bool removeCreatedFilesOnErrors = false);

    double estimatedByteSize() const;
    const std::string& projectPath() const { return _projectPath; }
    int mode() const { return _mode; }
    int videoStandardID() const { return _project ? _project->videoStandardID() : 0; }
    iMovieProject* project() const { return _project.get(); }

  private:
    std::string projectName() const;
    std::string projectFilePathIn(const std::string& bundle, bool forMove) const;
    std::string clipFolderIn(const std::string& bundle) const;
    void report(int process, int notification, double progress, int* state = nullptr);
    void finalReport();
    [[noreturn]] void fail(OSStatus status, const char* operation);
    void prepare(const std::string& bundle);
    void skeleton(const std::string& bundle);
    void setFlushesAtomically(bool on);
    void setUniqueFlushDestination(bool on);
    void generateUniquePath(const std::string& path);
    void writeClips(const std::string& folder);
    void writeProjectFile();
    void moveToDestinationIfNeeded();
    void cleanTemporaries();
    void storeDiskState();
    void restoreDiskState();
    std::string fileNameForTrackName(const std::string& name) const;
    void addTrack(std::shared_ptr<iMovieTrack> track);

    int _mode = 0;
    std::unique_ptr<iMovieProject> _project;
    std::string _projectPath;
    bool _flushesAtomically = false;
    bool _uniqueFlushDestination = false;
    std::string _uniqueName;
    std::string _bundlePath;
    std::string _storedProjectFile;
    std::set<std::string> _storedDirectoryContents;
    bool _storedBundleWasExistant = false;
    std::shared_ptr<iMovieExportProgressObserver> _progressObserver;
    bool _useIMovieHDFileFormat = false;
    bool _useStandardFileNameForTracks = false;
    iMovieFileAccessor _keywords;
};

// The MLT XML project of a bundle's clips: the standard's DV profile, one
// video track playing the clips in shelf order, and the shelf as the
// "main_bin" playlist. `clips` are (file path relative to the .mlt, frames).
std::string iMovieMLTProjectText(int videoStandardID,
                                 const std::vector<std::pair<std::string, unsigned>>& clips);
// The clips a classic project text lists, in shelf order.
std::vector<std::pair<std::string, unsigned>> iMovieClassicProjectClips(const std::string& text);
