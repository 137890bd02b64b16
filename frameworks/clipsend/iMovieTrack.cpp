/*
 * Describes the clips of a project and puts their files in place. A file track wraps an existing
 * movie, takes its standard and frame count from it, and copies it; a provided track has its
 * provider write the file and learns the frame count by parsing the result. Both go through
 * pathByMakingUniqueFilename, which picks the destination and records the file name that the
 * project entry will use. The file parser supplies size, samples and duration to both kinds.
 */
#include "frameworks/clipsend/iMovieTrack.h"

#include "frameworks/fundora/EXStringAdditions.h"
#include "platform/core/String.h"
#include "platform/movie/Movie.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kVideoKind = 0x76696465; // 'vide'

// Only the last extension goes: "a.b.dv" becomes "a.b".
std::string withoutExtension(const std::string& name) {
    return fs::path(name).replace_extension().string();
}

} // namespace

// ---- the file parser

std::unique_ptr<iMovieTrackFileParser> iMovieTrackFileParser::parserWithContentsOfFile(
    const std::string& path) {
    return std::make_unique<iMovieTrackFileParser>(path);
}

// A file that cannot be opened raises the status openFile returned. Only the first video track
// counts; its samples are taken as the frames.
iMovieTrackFileParser::iMovieTrackFileParser(const std::string& path) {
    if (plat::Status st = plat::Movie::openFile(path, &_QTMovie))
        Clipsend::raiseInMethod(st, "iMovieTrackFileParser", this, "initWithContentsOfFile:");
    for (const auto& track : _QTMovie->tracks())
        if (track.kind == kVideoKind) {
            _videoSamples = track.samples;
            break;
        }
}

iMovieTrackFileParser::~iMovieTrackFileParser() = default;

unsigned iMovieTrackFileParser::frameCount() const {
    return unsigned(_videoSamples);
}

double iMovieTrackFileParser::wholeSeconds(TimeValue duration, TimeScale scale) {
    // The division comes before the conversion to double, so fractions are dropped: a duration of
    // 1500 at scale 600 gives 2.0. A scale of zero or less gives 0 instead of dividing.
    return scale > 0 ? double(duration / scale) : 0.0;
}

double iMovieTrackFileParser::durationOfQTMovie(const plat::Movie& movie) {
    return wholeSeconds(movie.duration(), movie.timeScale());
}

double iMovieTrackFileParser::duration() const {
    return durationOfQTMovie(*_QTMovie);
}

// Signs are ignored, so -720 by 576 still counts as PAL. Sizes that match neither test, such as
// 640 by 480, fall back to NTSC.
int iMovieTrackFileParser::videoStandardForSize(int width, int height) {
    width = std::abs(width);
    height = std::abs(height);
    if (width == 720 && height == 576) return iMovieExportVideoStandardPAL;
    if (width == 320 && height == 240) return iMovieExportVideoStandardIPod;
    return iMovieExportVideoStandardNTSC;
}

int iMovieTrackFileParser::videoStandardID() const {
    return videoStandardForSize(_QTMovie->width(), _QTMovie->height());
}

// ---- clips

std::shared_ptr<iMovieTrack> iMovieTrack::trackWithContentsOfFile(
    const std::string& path, const std::optional<std::string>& trackName) {
    return std::make_shared<iMovieFileTrack>(path, trackName);
}

std::shared_ptr<iMovieTrack> iMovieTrack::trackWithName(const std::string& name,
                                                        const std::string& fileName,
                                                        std::shared_ptr<iMovieTrackProviding> provider) {
    return std::make_shared<iMovieProvidedTrack>(name, fileName, std::move(provider));
}

iMovieTrack::iMovieTrack() = default;
iMovieTrack::~iMovieTrack() = default;

// The name is derived from the file name on first use and then kept, so a later change of file
// name does not alter it. Setting the track name to nothing makes it be derived anew.
std::string iMovieTrack::trackName() {
    if (!_trackName) _trackName = withoutExtension(_filename);
    return *_trackName;
}

void iMovieTrack::setTrackName(const std::optional<std::string>& name) {
    _trackName = name;
}

void iMovieTrack::setFilename(const std::string& name) {
    if (name == _filename) return;
    std::string chosen = name;
    // Clips of the iPod standard keep the name as given; for others it may be replaced as a whole
    // by the default name.
    if (videoStandardID() != iMovieExportVideoStandardIPod) {
        const plat::String text = plat::String::fromUTF8(name);
        size_t converted = 0;
        text.toBytes(plat::Encoding::MacRoman, false, &converted);
        // Every character must fit Mac OS Roman, and the length limit includes the extension: 28
        // letters plus ".dv" make 31 and pass, one letter more does not.
        if (converted != text.length() || text.length() > 31)
            chosen = _keywords.keyword("DefaultTrackName") + "." +
                     _keywords.keyword("iMovieDVFileExtension");
    }
    _filename = chosen;
}

std::string iMovieTrack::pathByMakingUniqueFilename(const std::string& path) {
    const fs::path given(path);
    std::string extension = given.extension().string();
    // extension() includes the dot, while the extension is handed on without it.
    if (!extension.empty()) extension.erase(0, 1);
    std::string unique = fs::path(given).replace_extension().string();
    if (videoStandardID() != iMovieExportVideoStandardIPod) {
        unique = EXUniqueFilename::createUniqueFilename(unique, extension);
        if (unique.empty())
            Clipsend::raiseInMethod(iMovieExportErrFileSystem, "iMovieTrack", this,
                                    "pathByMakingUniqueFilename:");
    }
    // Records the chosen name, so that a project text built afterwards refers to this file and not
    // to the one first asked for.
    setFilename(fs::path(unique).filename().string());
    return unique;
}

// ---- a DV stream file that exists

iMovieFileTrack::iMovieFileTrack(const std::string& path, const std::optional<std::string>& trackName) {
    auto parser = iMovieTrackFileParser::parserWithContentsOfFile(path);
    // The standard has to be stored before setFilename is called below, since that asks for it to
    // decide which names are allowed.
    _videoStandardID = parser->videoStandardID();
    _frameCount = parser->frameCount();
    _sourceFilePath = path;
    _trackName = trackName;
    setFilename(fs::path(path).filename().string());
}

// The existing file fixes the standard, so this accepts only the value it already has and raises
// for another.
void iMovieFileTrack::setVideoStandardID(int standardID) {
    if (standardID != _videoStandardID)
        Clipsend::raiseInMethod(iMovieExportErrVideoStandard, "iMovieFileTrack", this,
                                "setVideoStandardID:");
}

double iMovieFileTrack::duration() {
    // The movie is opened anew on each call, so the source file must still be there.
    return iMovieTrackFileParser::parserWithContentsOfFile(_sourceFilePath)->duration();
}

void iMovieFileTrack::setProgressObserver(std::shared_ptr<iMovieExportProgressObserver> observer) {
    _progressObserver = std::move(observer);
}

bool iMovieFileTrack::writeToFileMakingUnique(const std::string& path) {
    // The name is taken before the destination is chosen, so the reports of one run all carry the
    // same name even if the file ends up with another.
    const std::string name = withoutExtension(_filename);
    const std::string description =
        iMovieProcessStringManager::humanReadableDescriptionForProcess(iMovieExportProcessTrack, name,
                                                                       iMovieExportNotificationBegin)
            .value_or("");
    // A true answer from the observer cancels the export by raising, so no step after that report
    // runs. Without an observer the reports do nothing.
    auto report = [&](int notification, double progress, int* state = nullptr) {
        if (_progressObserver &&
            _progressObserver->shouldCancelProcess(iMovieExportProcessTrack, name, description,
                                                   notification, progress, state))
            Clipsend::raiseInMethod(iMovieExportErrCanceled, "iMovieFileTrack", this,
                                    "writeToFileMakingUnique:");
    };
    constexpr double kMin = 0.0, kMax = 1.0;
    double start = kMin;
    double step = (kMax - start) / 3;
    int state = 0;
    report(iMovieExportNotificationQueryState, kMin, &state);
    // The observer may answer with a percentage already done, and the steps share what remains: a
    // state of 40 gives a start of 0.4 and a step of 0.2, so the reports run 0.4, 0.6, 0.8 and
    // 1.0.
    if (state != 0) {
        start = state * 0.01;
        step = (kMax - start) / 3;
    }
    report(iMovieExportNotificationBegin, start);
    report(iMovieExportNotificationProgress, start);
    const std::string destination = pathByMakingUniqueFilename(path);
    report(iMovieExportNotificationProgress, start + step);
    std::error_code error;
    // With the error code given and no overwrite option, an existing destination or a failed copy
    // gives false instead of an exception. The end is still reported; the return value carries the
    // outcome.
    const bool copied = fs::copy_file(_sourceFilePath, destination, error) && !error;
    report(iMovieExportNotificationProgress, start + 2 * step);
    report(iMovieExportNotificationEnd, kMax);
    return copied;
}

// ---- a clip a provider writes

iMovieProvidedTrack::iMovieProvidedTrack(const std::string& name, const std::string& fileName,
                                         std::shared_ptr<iMovieTrackProviding> provider)
    : _provider(std::move(provider)) {
    _trackName = name;
    // setFilename may replace this name by the default one, while the track name stays as given.
    setFilename(fileName + "." + _keywords.keyword("iMovieDVFileExtension"));
}

iMovieProvidedTrack::~iMovieProvidedTrack() = default;

// The count comes from the written file, so it is 0 until writeToFileMakingUnique has succeeded.
unsigned iMovieProvidedTrack::frameCount() const {
    return _parser ? _parser->frameCount() : 0;
}

void iMovieProvidedTrack::setVideoStandardID(int standardID) {
    _videoStandardID = standardID;
    // The iPod standard lifts the limits on file names, so the name is built again from the track
    // name in case a default had replaced it. The new standard must be stored first for
    // setFilename to see it.
    if (standardID == iMovieExportVideoStandardIPod)
        setFilename(trackName() + "." + _keywords.keyword("iMovieDVFileExtension"));
}

double iMovieProvidedTrack::duration() {
    return _provider ? _provider->duration() : 0.0;
}

void iMovieProvidedTrack::setProgressObserver(std::shared_ptr<iMovieExportProgressObserver> observer) {
    // The observer reaches the provider only if that can also notify; otherwise it is dropped. A
    // null provider makes the cast give null too.
    if (auto* notifier = dynamic_cast<iMovieExportProgressNotifier*>(_provider.get()))
        notifier->setProgressObserver(std::move(observer));
}

bool iMovieProvidedTrack::writeToFileMakingUnique(const std::string& path) {
    // The file name is settled even when there is no provider and nothing gets written.
    const std::string destination = pathByMakingUniqueFilename(path);
    if (!_provider) return false;
    const bool written = _provider->writeTrack(trackName(), _videoStandardID, destination);
    // The written file is parsed at once to obtain its frame count; a file that cannot be opened
    // as a movie raises here.
    if (written) _parser = iMovieTrackFileParser::parserWithContentsOfFile(destination);
    return written;
}
