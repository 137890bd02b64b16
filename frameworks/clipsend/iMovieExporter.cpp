/*
 * Writes a movie project to disk: a bundle with a clip folder, the project file and an MLT
 * project, or just the clips for an iPod project. Call setDestination first, then add tracks, then
 * flush; tracks added earlier are dropped. flush prepares the place, makes the folders, writes
 * clips and project, and moves the result into place when it was built elsewhere. _bundlePath is
 * the path being written at the moment, while _projectPath stays the final destination. Failures
 * and cancellation travel as exceptions to flush, which cleans up and throws them on.
 */
#include "frameworks/clipsend/iMovieExporter.h"

#include "frameworks/clipsend/ClipsendWorkingFolder.h"
#include "frameworks/fundora/EXStringAdditions.h"
#include "platform/core/String.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/Volumes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr double kMin = 0.0, kMax = 1.0;

// lstat examines a link itself, so a link whose target is gone still counts as present.
bool lexists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A link to a folder is not a folder here, so skeleton will not write through one.
bool isFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isPlainFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Removes whatever is at the path, links themselves and never what they
// point to; true when nothing is left there.
bool removeItem(const std::string& path) {
    // Nothing to remove counts as success, so cleanup can run on a path that has already been
    // renamed away.
    if (!lexists(path)) return true;
    return plat::removeTreeAt(plat::dirName(path), plat::baseName(path)) == 0;
}

std::string joined(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

// Takes off the last extension only: "Trip.v2.iMovieProj" becomes "Trip.v2".
std::string withoutExtension(const std::string& name) {
    return fs::path(name).replace_extension().string();
}

std::string xmlEscaped(const std::string& text) {
    std::string out;
    // One pass over the characters, so the ampersands added by a replacement are not escaped
    // again. Bytes above ASCII pass through unchanged.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

iMovieExporter::iMovieExporter() = default;
iMovieExporter::~iMovieExporter() = default;

// Does not return, which is why callers carry on after a failed check without a return statement
// of their own.
[[noreturn]] void iMovieExporter::fail(OSStatus status, const char* operation) {
    Clipsend::raiseInMethod(status, "iMovieExporter", this, operation);
}

std::string iMovieExporter::projectName() const {
    return withoutExtension(fs::path(_projectPath).filename().string());
}

std::string iMovieExporter::clipFolderIn(const std::string& bundle) const {
    const std::string name = _keywords.keyword("ClipDirectory");
    // An empty name would make the clip folder the bundle itself, and clips would land beside the
    // project file.
    if (name.empty()) Clipsend::raiseInMethod(iMovieExportErrNameEmpty, "iMovieExporter", this, "clipFolder");
    return joined(bundle, name);
}

// B/N in the classic form; in the HD form without its extension, unless the
// bundle is under its hidden name (then B/N as it is) or the file is moved
// into place on its own (P.iMovieProj).
std::string iMovieExporter::projectFilePathIn(const std::string& bundle, bool forMove) const {
    std::string name = fs::path(bundle).filename().string();
    // For a bundle "Trip.iMovieProject", the classic form names the file "Trip.iMovieProject", the
    // HD form "Trip", and the HD form for a move "Trip.iMovieProj".
    if (_useIMovieHDFileFormat) {
        if (forMove) name = projectName() + ".iMovieProj";
        else if (!_uniqueFlushDestination) name = withoutExtension(name);
    }
    if (name.empty()) Clipsend::raiseInMethod(iMovieExportErrNameEmpty, "iMovieExporter", this, "projectFile");
    return joined(bundle, name);
}

void iMovieExporter::setDestination(const std::string& projectPath, int* standardID, int mode,
                                    bool hdFormat, bool standardFileNames) {
    _projectPath = projectPath;
    _bundlePath = projectPath;
    _useIMovieHDFileFormat = hdFormat;
    _useStandardFileNameForTracks = standardFileNames;
    const std::string projectFile = projectFilePathIn(_bundlePath, false);
    // An existing project is pointed at the new path instead of being replaced, so tracks already
    // added to it stay.
    if (_project) _project->applyProjectFilePath(projectFile);
    else _project = iMovieProject::projectWithProjectFilePath(projectFile);
    // standardID works both ways: a project whose standard is read-only reports it to the caller,
    // otherwise the caller's value is stored in the project.
    if (_project->videoStandardIsReadOnly()) *standardID = _project->videoStandardID();
    else _project->setVideoStandardID(*standardID);
    _mode = mode;
    _flushesAtomically = false;
    _uniqueFlushDestination = false;
    _project->setUseIMovieHDFormat(hdFormat);
}

std::string iMovieExporter::fileNameForTrackName(const std::string& name) const {
    if (!_useStandardFileNameForTracks) return name;
    char buffer[32];
    // Numbers start at one past the tracks held: with two in the project the next is "Clip 03".
    // The count is taken before addTrack raises it. Two digits are a minimum, so the hundredth is
    // "Clip 100".
    std::snprintf(buffer, sizeof buffer, "Clip %02u", unsigned(_project->tracksCount() + 1));
    return buffer;
}

void iMovieExporter::addTrack(std::shared_ptr<iMovieTrack> track) {
    // A clip before the destination has no project to join.
    if (!_project) return;
    // The track gets the observer known now; setProgressObserver passes a later one on to tracks
    // already added.
    _project->addTrack(track);
    track->setProgressObserver(_progressObserver);
}

void iMovieExporter::addTrackFromDVFile(const std::string& path) {
    addTrack(iMovieTrack::trackWithContentsOfFile(path));
}

void iMovieExporter::addTrackFromQTMovie(const std::string& moviePath, const std::string& name,
                                         const iMovieExportDVStreamDescription* description) {
    if (!_project) return;
    // A pocket player's project takes MPEG-4 clips, any other DV streams.
    std::shared_ptr<iMovieTrackProviding> provider;
    if (_project->videoStandardID() == iMovieExportVideoStandardIPod)
        provider = std::make_shared<iPodTrackProviderFromMovieViaProc>(moviePath, description);
    else
        provider = std::make_shared<iMovieTrackProviderFromMovieViaProc>(moviePath, description);
    addTrack(iMovieTrack::trackWithName(name, fileNameForTrackName(name), provider));
}

void iMovieExporter::addTrackFromProvider(std::shared_ptr<iMovieTrackProviding> provider,
                                          const std::string& name) {
    if (!_project) return;
    addTrack(iMovieTrack::trackWithName(name, fileNameForTrackName(name), std::move(provider)));
}

void iMovieExporter::setProgressObserver(std::shared_ptr<iMovieExportProgressObserver> observer) {
    _progressObserver = std::move(observer);
    if (_project)
        for (auto& track : _project->addedTracks()) track->setProgressObserver(_progressObserver);
}

double iMovieExporter::estimatedByteSize() const {
    double seconds = 0;
    if (_project)
        for (auto& track : _project->addedTracks()) seconds += track->duration();
    // Assumes the DV data rate for every track and adds a fixed 102400 bytes, so a project without
    // tracks still asks for that much.
    return seconds * iMovieExportDVBytesPerSecond + 102400.0;
}

// Tells the observer about a step and turns its wish to cancel into an exception. A call may
// therefore leave the caller at that point, and state the move still depends on has to be settled
// first. For a state query, the observer writes its answer through `state`.
void iMovieExporter::report(int process, int notification, double progress, int* state) {
    if (!_progressObserver) return;
    const std::string description =
        iMovieProcessStringManager::humanReadableDescriptionForProcess(process, projectName(), notification)
            .value_or("");
    if (_progressObserver->shouldCancelProcess(process, projectName(), description, notification,
                                               progress, state))
        fail(iMovieExportErrCanceled, "flush");
}

// Ignores the observer's answer, unlike report, so it raises no cancellation while flush is
// handling another error.
void iMovieExporter::finalReport() {
    if (_progressObserver)
        _progressObserver->shouldCancelProcess(iMovieExportProcessMoving, projectName(), "",
                                               iMovieExportNotificationFinished, kMax, nullptr);
}

void iMovieExporter::prepare(const std::string& bundle) {
    switch (_mode) {
    // Merging keeps an existing bundle unless it cannot serve as one: a plain file in its place is
    // removed.
    case iMovieExportModeMerge:
        if (isPlainFile(bundle) && !removeItem(bundle)) fail(iMovieExportErrFileSystem, "prepare");
        // When something other than a folder has the clip folder's name, the whole bundle goes,
        // not just that item.
        if (lexists(clipFolderIn(bundle)) && !isFolder(clipFolderIn(bundle)) && !removeItem(bundle))
            fail(iMovieExportErrFileSystem, "prepare");
        break;
    case iMovieExportModeReplace:
        if (!removeItem(bundle)) fail(iMovieExportErrFileSystem, "prepare");
        break;
    case iMovieExportModeNew:
        // lexists also sees a dangling link, so a new project does not take over a name that is in
        // use in that way.
        if (lexists(bundle)) fail(iMovieExportErrProjectExists, "prepare");
        break;
    default:
        fail(kClipsendParamError, "prepare");
    }
}

void iMovieExporter::skeleton(const std::string& bundle) {
    if (_mode != iMovieExportModeMerge && _mode != iMovieExportModeReplace && _mode != iMovieExportModeNew)
        fail(kClipsendParamError, "skeleton");
    // The bundle comes first because mkdir makes one level at a time. Folders already there are
    // kept, which merging relies on to preserve earlier clips.
    for (const std::string& folder : {bundle, clipFolderIn(bundle)}) {
        if (isFolder(folder)) continue;
        if (::mkdir(folder.c_str(), 0755) != 0) fail(iMovieExportErrFileSystem, "skeleton");
    }
}

// A hidden name beside the path from an exclusive mkdir of a random
// ".$<name>.XXXXXXX" (a name no one can take between choosing and making).
void iMovieExporter::generateUniquePath(const std::string& path) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::mt19937 random(device());
    const std::string base = ".$" + fs::path(path).filename().string() + ".";
    const std::string parent = plat::dirName(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base;
        // sizeof counts the terminating zero, so one is taken off to leave the 62 usable
        // characters.
        for (int i = 0; i < 7; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        const std::string candidate = joined(parent, name);
        if (::mkdir(candidate.c_str(), 0700) == 0) {
            ::rmdir(candidate.c_str()); // the skeleton makes it again, by the mode
            _uniqueName = name;
            return;
        }
        // Only a name already in use is worth another try; an error such as a missing permission
        // would come back each time.
        if (errno != EEXIST) break;
    }
    fail(iMovieExportErrFileSystem, "generateUniquePathForPath:");
}

void iMovieExporter::setFlushesAtomically(bool on) {
    // Nothing changes when the state is already right; otherwise a second call with true would
    // choose another temporary path and lose track of the first.
    if (_flushesAtomically == on) return;
    _flushesAtomically = on;
    if (on) {
        // An atomic flush builds in the temporary directory, so the destination stays untouched
        // until moveToDestinationIfNeeded.
        const std::string unique = EXUniqueFilename::createUniqueFilename(
            joined(iMovieExportGetTemporaryDirectory(), fs::path(_projectPath).filename().string()), "");
        if (unique.empty()) fail(iMovieExportErrFileSystem, "setFlushesAtomically:");
        _bundlePath = unique;
    } else {
        _bundlePath = _projectPath;
    }
    if (_uniqueFlushDestination) _bundlePath = joined(plat::dirName(_bundlePath), _uniqueName);
}

void iMovieExporter::setUniqueFlushDestination(bool on) {
    if (_uniqueFlushDestination == on) return;
    _uniqueFlushDestination = on;
    if (on) {
        // The name is made for the present _bundlePath, so the hidden bundle lies in the same
        // folder, and without an atomic flush the final step is a rename within that folder.
        generateUniquePath(_bundlePath);
        _bundlePath = joined(plat::dirName(_bundlePath), _uniqueName);
    } else {
        _bundlePath = _projectPath;
    }
}

void iMovieExporter::writeClips(const std::string& folder) {
    plat::FinderInfo info;
    info.type = EXMacTypes::fourCharCode(plat::String::fromUTF8(_keywords.keyword("iMovieDVFileHFSType")));
    info.creator = EXMacTypes::fourCharCode(plat::String::fromUTF8(_keywords.keyword("iMovieDVFileCreator")));
    if (_project->videoStandardID() == iMovieExportVideoStandardIPod) {
        // iPod clips get their own type and a creator of 0 in place of the keyword values.
        info.type = fourCC("M4V ");
        info.creator = 0;
    }
    if (info.type == 0) info.type = 0x3F3F3F3F;
    for (auto& track : _project->addedTracks()) {
        if (!track->writeToFileMakingUnique(joined(folder, track->filename())))
            fail(iMovieExportErrFileSystem, "writeClips");
        // The Finder information is set after the clip is written, since it belongs to a file that
        // has to exist.
        if (plat::writeFinderInfo(joined(folder, track->filename()), info) != 0)
            fail(iMovieExportErrFileSystem, "writeClips");
    }
}

void iMovieExporter::writeProjectFile() {
    int state = 0;
    // Five equal steps: progress runs 0, 0.2, 0.4, 0.6, 0.8, and the end message reports 1.
    double start = kMin, step = (kMax - start) / 5;
    (void)state;
    report(iMovieExportProcessProjectFile, iMovieExportNotificationBegin, start);
    report(iMovieExportProcessProjectFile, iMovieExportNotificationProgress, start);
    report(iMovieExportProcessProjectFile, iMovieExportNotificationProgress, start + step);
    // Flushed before writeToFile and before projectFile() is read below for the clip list.
    _project->flush();
    report(iMovieExportProcessProjectFile, iMovieExportNotificationProgress, start + 2 * step);
    report(iMovieExportProcessProjectFile, iMovieExportNotificationProgress, start + 3 * step);
    const std::string path = projectFilePathIn(_bundlePath, false);
    if (!_project->writeToFile(path)) fail(iMovieExportErrFileSystem, "writeProjectFile");
    plat::FinderInfo info;
    info.type = EXMacTypes::fourCharCode(plat::String::fromUTF8(_keywords.keyword("iMovieProjectHFSType")));
    info.creator = EXMacTypes::fourCharCode(plat::String::fromUTF8(_keywords.keyword("iMovieProjectCreator")));
    if (info.type == 0) info.type = 0x3F3F3F3F;
    if (info.creator == 0) info.creator = 0x3F3F3F3F;
    if (plat::writeFinderInfo(path, info) != 0) fail(iMovieExportErrFileSystem, "writeProjectFile");

    // The MLT project of every clip the project file lists.
    std::vector<std::pair<std::string, unsigned>> clips;
    const std::string folderName = _keywords.keyword("ClipDirectory");
    // The HD form takes its clips from the added tracks; the classic form reads them back from the
    // project text. Paths stay relative to the bundle, so they still hold after the bundle is
    // moved.
    if (_useIMovieHDFileFormat) {
        for (auto& track : _project->addedTracks())
            clips.emplace_back(folderName + "/" + track->filename(), track->frameCount());
    } else {
        for (auto& [file, frames] : iMovieClassicProjectClips(_project->projectFile()))
            clips.emplace_back(folderName + "/" + file, frames);
    }
    const std::string mlt = joined(_bundlePath, projectName() + ".mlt");
    std::ofstream out(mlt, std::ios::binary | std::ios::trunc);
    out << iMovieMLTProjectText(_project->videoStandardID(), clips);
    out.close();
    // Tested after close, because buffered text may reach the disk only then and a full disk would
    // show up no earlier.
    if (!out) fail(iMovieExportErrFileSystem, "writeProjectFile");
    report(iMovieExportProcessProjectFile, iMovieExportNotificationProgress, start + 4 * step);
    report(iMovieExportProcessProjectFile, iMovieExportNotificationEnd, kMax);
}

void iMovieExporter::moveToDestinationIfNeeded() {
    // Remembers a failed move instead of raising at once, so the leftover copy is removed before
    // the error is raised at the end.
    OSStatus kept = noErr;
    if (_flushesAtomically) {
        // Taken before setFlushesAtomically(false) below, which points _bundlePath back at the
        // destination.
        const std::string built = _bundlePath;
        double start = kMin, step = (kMax - start) / 5;
        int state = 0;
        report(iMovieExportProcessMoving, iMovieExportNotificationQueryState, kMin, &state);
        if (state != 0) {
            // The observer answers in hundredths: a state of 20 gives start 0.2 and step (1 - 0.2)
            // / 5 = 0.16, so the fifth step still ends at 1.
            start = state * 0.01;
            step = (kMax - start) / 5;
        }
        report(iMovieExportProcessMoving, iMovieExportNotificationBegin, start);
        report(iMovieExportProcessMoving, iMovieExportNotificationProgress, start);
        setFlushesAtomically(false);
        report(iMovieExportProcessMoving, iMovieExportNotificationProgress, start + step);
        const std::string destination = _bundlePath;
        report(iMovieExportProcessMoving, iMovieExportNotificationProgress, start + 2 * step);
        // A merge cannot swap whole bundles without losing the clips already there, so the project
        // file, each clip and the MLT file are moved one by one.
        if (_mode == iMovieExportModeMerge) {
            prepare(destination);
            report(iMovieExportProcessMoving, iMovieExportNotificationProgress, start + 3 * step);
            skeleton(destination);
            const std::string project = projectFilePathIn(destination, _useIMovieHDFileFormat);
            removeItem(project);
            // The project file was named after the temporary bundle, so the move also gives it the
            // destination's name.
            if (plat::renamePath(projectFilePathIn(built, false), project) != 0) kept = iMovieExportErrFileSystem;
            std::error_code error;
            for (auto& entry : fs::directory_iterator(clipFolderIn(built), error)) {
                const std::string name = entry.path().filename().string();
                if (plat::renamePath(entry.path().string(), joined(clipFolderIn(destination), name)) != 0)
                    kept = iMovieExportErrFileSystem;
            }
            const std::string mlt = projectName() + ".mlt";
            if (plat::renamePath(joined(built, mlt), joined(destination, mlt)) != 0) kept = iMovieExportErrFileSystem;
        } else if (_mode == iMovieExportModeReplace || _mode == iMovieExportModeNew) {
            // Checked again, since something may have appeared at the destination while the clips
            // were being written.
            if (_mode == iMovieExportModeNew && lexists(destination)) fail(iMovieExportErrProjectExists, "move");
            report(iMovieExportProcessMoving, iMovieExportNotificationProgress, start + 3 * step);
            // An old bundle is set aside, not removed, until the new one is in
            // place (a failed move puts it back).
            if (lexists(destination)) {
                if (plat::exchangePaths(built, destination) != 0) kept = iMovieExportErrFileSystem;
            } else if (plat::renamePath(built, destination) != 0) {
                kept = iMovieExportErrFileSystem;
            }
        } else {
            kept = kClipsendParamError;
        }
        report(iMovieExportProcessMoving, iMovieExportNotificationProgress, start + 4 * step);
        // After an exchange this path holds the old bundle, which is no longer needed. After a
        // plain rename nothing is left here and the call does nothing.
        removeItem(built);
        report(iMovieExportProcessMoving, iMovieExportNotificationProgress, start + 5 * step);
        report(iMovieExportProcessMoving, iMovieExportNotificationEnd, kMax);
    } else if (_uniqueFlushDestination) {
        // Path and name are kept before setUniqueFlushDestination(false) changes _bundlePath to
        // the destination.
        const std::string hidden = _bundlePath;
        const std::string uniqueName = _uniqueName;
        setUniqueFlushDestination(false);
        const std::string destination = _bundlePath;
        const std::string finalProject = projectFilePathIn(destination, _useIMovieHDFileFormat);
        if (_mode == iMovieExportModeReplace || _mode == iMovieExportModeNew) {
            if (_mode == iMovieExportModeNew && lexists(destination)) {
                removeItem(hidden);
                fail(iMovieExportErrProjectExists, "move");
            }
            // Decides between exchange and rename, and later whether there is an old bundle to put
            // back.
            const bool replacing = lexists(destination);
            const int moved = replacing ? plat::exchangePaths(hidden, destination)
                                        : plat::renamePath(hidden, destination);
            if (moved != 0) {
                // The project file still carries the hidden bundle name after the move, so it is
                // renamed inside the new bundle. For a project "Trip" in the HD form, the file
                // ".$Trip." plus seven letters or digits becomes "Trip.iMovieProj".
                kept = iMovieExportErrFileSystem;
            } else if (plat::renamePath(joined(destination, uniqueName), finalProject) != 0) {
                kept = iMovieExportErrFileSystem;
                // The new bundle is not whole: the old one goes back.
                if (replacing) plat::exchangePaths(hidden, destination);
            }
        } else {
            kept = kClipsendParamError;
        }
        // Removes the old bundle after a successful exchange, or the incomplete new one after it
        // has been swapped back.
        removeItem(hidden);
    }
    if (kept != noErr) fail(kept, "moveToDestinationIfNeeded");
}

void iMovieExporter::cleanTemporaries() {
    // With both flags off, _bundlePath is the user's own destination and must not be deleted here.
    if (_flushesAtomically || _uniqueFlushDestination) removeItem(_bundlePath);
}

void iMovieExporter::storeDiskState() {
    // Has to run before either flush option is switched on, while _bundlePath still names the real
    // destination. Records the names at the top level of the bundle, not their contents.
    _storedBundleWasExistant = isFolder(_bundlePath);
    _storedProjectFile = _project ? _project->projectFile() : std::string();
    _storedDirectoryContents.clear();
    std::error_code error;
    if (_storedBundleWasExistant)
        for (auto& entry : fs::directory_iterator(_bundlePath, error))
            _storedDirectoryContents.insert(entry.path().filename().string());
}

void iMovieExporter::restoreDiskState() {
    setFlushesAtomically(false);
    // A bundle that was not there before is removed whole; otherwise just the top-level names that
    // are new go.
    if (!_storedBundleWasExistant) {
        removeItem(_bundlePath);
        return;
    }
    std::error_code error;
    // Names are collected first and removed after the loop, so the folder does not change while it
    // is being read.
    std::vector<std::string> added;
    for (auto& entry : fs::directory_iterator(_bundlePath, error)) {
        const std::string name = entry.path().filename().string();
        if (!_storedDirectoryContents.count(name)) added.push_back(name);
    }
    for (auto& name : added) removeItem(joined(_bundlePath, name));
    const std::string project = projectFilePathIn(_bundlePath, false);
    if (isPlainFile(project)) {
        ::unlink(project.c_str());
        iMovieProjectText::writeFile(project, _storedProjectFile);
    }
}

void iMovieExporter::flush(bool atomically, bool checkFreeDiskSpace, bool uniqueDestination,
                           bool removeCreatedFilesOnErrors) {
    if (!_project) fail(kClipsendParamError, "flush");
    // Refused early, because the move from a hidden name has no merge case and would fail only
    // after the clips were written.
    if (uniqueDestination && _mode == iMovieExportModeMerge) {
        finalReport();
        fail(kClipsendParamError, "flush");
    }
    if (checkFreeDiskSpace) {
        // The nearest existing folder of the destination is asked.
        std::string where = _projectPath;
        while (!where.empty() && !lexists(where) && where != "/") where = plat::dirName(where);
        uint64_t free = 0;
        // Free space that cannot be read counts as 0. The estimate is at least 102400 bytes, so
        // the flush then stops with the disk-full error.
        if (where.empty() || plat::volumeFreeBytes(where, free) != 0) free = 0;
        if (estimatedByteSize() > double(free)) {
            finalReport();
            fail(iMovieExportErrDiskFull, "flush");
        }
    }
    double start = kMin, step = (kMax - start) / 5;
    report(iMovieExportProcessPreparing, iMovieExportNotificationBegin, start);
    int state = 0;
    report(iMovieExportProcessPreparing, iMovieExportNotificationQueryState, start, &state);
    if (state != 0) {
        start = state * 0.01;
        step = (kMax - start) / 5;
    }
    report(iMovieExportProcessPreparing, iMovieExportNotificationProgress, start);
    // Runs before the try block, so restoreDiskState in the handler has a stored state to work
    // from.
    if (removeCreatedFilesOnErrors) storeDiskState();
    report(iMovieExportProcessPreparing, iMovieExportNotificationProgress, start + step);

    try {
        // The atomic option comes first because the hidden name is made beside whatever
        // _bundlePath is by then.
        setFlushesAtomically(atomically);
        setUniqueFlushDestination(uniqueDestination);
        report(iMovieExportProcessPreparing, iMovieExportNotificationProgress, start + 2 * step);
        if (_project->videoStandardID() == iMovieExportVideoStandardIPod) {
            report(iMovieExportProcessPreparing, iMovieExportNotificationEnd, kMax);
            // An iPod project has no bundle: its clips go into the folder that would hold one, and
            // no project file is written.
            writeClips(plat::dirName(_bundlePath));
        } else {
            prepare(_bundlePath);
            report(iMovieExportProcessPreparing, iMovieExportNotificationProgress, start + 3 * step);
            skeleton(_bundlePath);
            report(iMovieExportProcessPreparing, iMovieExportNotificationProgress, start + 4 * step);
            report(iMovieExportProcessPreparing, iMovieExportNotificationEnd, kMax);
            writeClips(clipFolderIn(_bundlePath));
            writeProjectFile();
            moveToDestinationIfNeeded();
        }
    } catch (...) {
        // Comes before restoreDiskState, which switches the atomic option off and with it loses
        // the temporary path.
        cleanTemporaries();
        if (removeCreatedFilesOnErrors) restoreDiskState();
        // Back to the state setDestination leaves, so a later flush starts from the real
        // destination.
        _flushesAtomically = false;
        _uniqueFlushDestination = false;
        _bundlePath = _projectPath;
        finalReport();
        // Throws the original exception on, with its status intact.
        throw;
    }
    finalReport();
}

// ---- the MLT project

std::vector<std::pair<std::string, unsigned>> iMovieClassicProjectClips(const std::string& text) {
    iMovieFileAccessor keywords;
    auto prefixOf = [&](const char* key) {
        const std::string format = keywords.keyword(key);
        // Keeps the text before the first placeholder: "Name: %s" gives "Name: ". A format without
        // one is used whole.
        return format.substr(0, format.find('%'));
    };
    const std::string filePrefix = prefixOf("ShelfFileFmt");
    const std::string framesPrefix = prefixOf("DefaultShelfFileDescFmt");
    std::vector<std::pair<std::string, unsigned>> clips;
    size_t at = 0;
    while (at <= text.size()) {
        // Either character ends a line. A CR LF pair yields an extra empty line, which matches
        // neither prefix.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (!filePrefix.empty() && line.rfind(filePrefix, 0) == 0) {
            std::string file = line.substr(filePrefix.size());
            std::replace(file.begin(), file.end(), ':', ' ');
            clips.emplace_back(file, 0);
        } else if (!framesPrefix.empty() && line.rfind(framesPrefix, 0) == 0 && !clips.empty()) {
            // The frame count belongs to the last clip seen; a count before the first clip is
            // ignored, and a clip without one keeps 0. Reading stops at the first character that
            // is not a digit.
            clips.back().second = unsigned(std::strtoul(line.c_str() + framesPrefix.size(), nullptr, 10));
        }
        at = end + 1;
    }
    return clips;
}

std::string iMovieMLTProjectText(int videoStandardID,
                                 const std::vector<std::pair<std::string, unsigned>>& clips) {
    // Every standard other than PAL gets the NTSC profile.
    const bool pal = videoStandardID == iMovieExportVideoStandardPAL;
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    xml += std::string("<mlt LC_NUMERIC=\"C\" version=\"7.0.0\" profile=\"") +
           (pal ? "dv_pal" : "dv_ntsc") + "\">\n";
    if (pal)
        xml += "  <profile description=\"PAL DV\" width=\"720\" height=\"576\" progressive=\"0\" "
               "sample_aspect_num=\"16\" sample_aspect_den=\"15\" display_aspect_num=\"4\" "
               "display_aspect_den=\"3\" frame_rate_num=\"25\" frame_rate_den=\"1\" colorspace=\"601\"/>\n";
    else
        xml += "  <profile description=\"NTSC DV\" width=\"720\" height=\"480\" progressive=\"0\" "
               "sample_aspect_num=\"8\" sample_aspect_den=\"9\" display_aspect_num=\"4\" "
               "display_aspect_den=\"3\" frame_rate_num=\"30000\" frame_rate_den=\"1001\" "
               "colorspace=\"601\"/>\n";
    for (size_t i = 0; i < clips.size(); ++i) {
        // MLT's out point is the last frame itself, so 250 frames give 249. A clip of 0 frames
        // stays at 0, since subtracting would wrap the unsigned number round.
        const unsigned out = clips[i].second > 0 ? clips[i].second - 1 : 0;
        xml += "  <producer id=\"clip" + std::to_string(i) + "\" in=\"0\" out=\"" + std::to_string(out) +
               "\">\n    <property name=\"resource\">" + xmlEscaped(clips[i].first) +
               "</property>\n    <property name=\"mlt_service\">avformat</property>\n  </producer>\n";
    }
    auto playlist = [&](const std::string& id) {
        std::string text = "  <playlist id=\"" + id + "\">\n";
        // The tractor does not refer to main_bin, and xml_retain asks MLT to keep such a playlist.
        if (id == "main_bin") text += "    <property name=\"xml_retain\">1</property>\n";
        for (size_t i = 0; i < clips.size(); ++i) {
            // The same rule as for the producers, so each entry spans its whole clip.
            const unsigned out = clips[i].second > 0 ? clips[i].second - 1 : 0;
            text += "    <entry producer=\"clip" + std::to_string(i) + "\" in=\"0\" out=\"" +
                    std::to_string(out) + "\"/>\n";
        }
        return text + "  </playlist>\n";
    };
    xml += playlist("main_bin");
    xml += playlist("playlist0");
    // Only playlist0 is a track, so the clips play once, in list order, though both playlists hold
    // them.
    xml += "  <tractor id=\"tractor0\">\n    <property name=\"shotcut\">1</property>\n"
           "    <track producer=\"playlist0\"/>\n  </tractor>\n</mlt>\n";
    return xml;
}
