/*
 * Converts movies into clip files through an export component, or hands the writing to a caller's
 * table of procedures. For the component providers, writeTrack drives the work: it claims the
 * path, applies the settings for the standard, prepares, exports and unprepares, with subclasses
 * filling in the steps. The settings step also installs progressProc with the provider's address
 * as refcon, which is how progress gets back to the observer held by the provider. The
 * procedure-based providers feed the component from a list of data sources, while
 * iMovieTrackProviderFromQTMovie gives it the whole movie. Failures are raised as statuses.
 */
#include "frameworks/clipsend/iMovieTrackProvider.h"

#include "frameworks/clipsend/MovieDataSource.h"
#include "platform/movie/Movie.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes room for the clip: only a file or a link standing at the path goes
// (never a folder), and the path is then taken exclusively so that no link
// planted meanwhile is followed.
bool claimClipPath(const std::string& path) {
    struct stat info {};
    // lstat looks at a link itself, so a link is removed and its target stays. When lstat fails,
    // the open below decides whether the path can be used.
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode) || ::unlink(path.c_str()) != 0) return false;
    }
    // With O_CREAT and O_EXCL the open fails if anything has appeared at the path since the
    // unlink. The descriptor is closed at once, because the export later works by path and needs
    // just the empty file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The description's rate as unsigned 16.16 (its integer part, limited to
// what 32 bits hold).
std::vector<uint8_t> soundRateAtom(double rate) {
    // Negative rates become 0 and fractions are dropped. The default 44100.0 gives 44100 << 16 =
    // 0xAC440000, stored as the bytes AC 44 00 00.
    const double limited = std::clamp(std::floor(rate), 0.0, 4294967295.0);
    return QTAtomContainer::bigEndian(uint32_t(uint64_t(limited) << 16));
}

// Raises a parameter error for an empty path and the platform's status for a failed open, so
// constructors that use it never hold a null movie after a failure. The provider pointer serves
// the error report alone.
std::unique_ptr<plat::Movie> openMovie(const std::string& path, const void* provider) {
    std::unique_ptr<plat::Movie> movie;
    if (path.empty())
        Clipsend::raiseInMethod(kClipsendParamError, "iMovieTrackProvider", provider, "initWithQTMovie:");
    if (plat::Status st = plat::Movie::openFile(path, &movie))
        Clipsend::raiseInMethod(st, "iMovieTrackProvider", provider, "initWithQTMovie:");
    return movie;
}

} // namespace

// ---- the base

iMovieTrackProvider::iMovieTrackProvider(const iMovieExportDVStreamDescription* description)
    : _DVStreamDescription(description ? *description : iMovieExportDVStreamDescription{}) {}

iMovieTrackProvider::~iMovieTrackProvider() = default;

// The subtype comes from a virtual method, so a first call from a base constructor would open the
// base's DV component whatever the final class. Resetting _exporter makes the next call open a new
// component.
MovieExportComponent& iMovieTrackProvider::exporter() {
    if (!_exporter) _exporter = openMovieExportComponent(exporterSubtype());
    if (!_exporter) Clipsend::raiseInMethod(kClipsendNotFound, "iMovieTrackProvider", this, "exporter");
    return *_exporter;
}

// A subclass that doesn't override this fails here after writeTrack has claimed the path;
// writeTrack then removes the empty file and raises the error again.
void iMovieTrackProvider::exportToFile(const std::string&) {
    Clipsend::raiseInMethod(kClipsendParamError, "iMovieTrackProvider", this, "exportToFile:");
}

void iMovieTrackProvider::_setupForVideoStandard(int videoStandardID) {
    // The component's current settings are read, changed and written back whole, so values not set
    // here keep what the component had.
    QTAtomContainer settings;
    Clipsend::raiseIfError(exporter().getSettingsAsAtomContainer(&settings), "iMovieTrackProvider", this,
                           "_setupForVideoStandard:");
    // PAL is written as 0 and every other standard as 1.
    const uint8_t dv = videoStandardID == iMovieExportVideoStandardPAL ? 0 : 1;
    const auto rate = soundRateAtom(_DVStreamDescription.audioSampleRate);
    const uint8_t locked = _DVStreamDescription.audioIsLocked;
    QT_AtomContainerSetParameter(settings, 0, fourCC("dvcv"), 1, &dv);
    QT_AtomContainerSetParameter(settings, 0, fourCC("ssrt"), 4, rate.data());
    QT_AtomContainerSetParameter(settings, 0, fourCC("lock"), 1, &locked);
    _setupProgress(reinterpret_cast<intptr_t>(this));
    Clipsend::raiseIfError(exporter().setSettingsFromAtomContainer(settings), "iMovieTrackProvider", this,
                           "_setupForVideoStandard:");
}

OSStatus iMovieTrackProvider::progressProc(plat::Movie*, int16_t message, int16_t, Fixed percentDone,
                                           intptr_t refcon) {
    auto* self = reinterpret_cast<iMovieTrackProvider*>(refcon);
    // Without an observer the conversion runs on unreported and can't be stopped from here.
    if (!self || !self->_progressObserver) return noErr;
    const int notification = message == movieProgressOpen    ? iMovieExportNotificationBegin
                             : message == movieProgressClose ? iMovieExportNotificationEnd
                                                             : iMovieExportNotificationProgress;
    const std::string description =
        iMovieProcessStringManager::humanReadableDescriptionForProcess(iMovieExportProcessTrack,
                                                                       self->_trackName, notification)
            .value_or("");
    int state = 0;
    // This first call just asks how far the observer has got, through state; its answer is
    // ignored. At half way percentDone is 32768, and 32768 / 637 = 51, so a state of 51 or more
    // skips the report and with it the chance to cancel.
    self->_progressObserver->shouldCancelProcess(iMovieExportProcessTrack, self->_trackName, description,
                                                 iMovieExportNotificationQueryState, 0.0, &state);
    // The observer shows as much already: 0 .. 65,536 scaled to 0 .. 102.
    if (state >= percentDone / 637) return noErr;
    // The share done is passed as a fraction, 32768 / 65536 = 0.5, and there is no state pointer
    // this time. A true answer becomes the status returned to the caller of the procedure.
    if (self->_progressObserver->shouldCancelProcess(iMovieExportProcessTrack, self->_trackName, description,
                                                     notification, double(percentDone) / fixed1, nullptr))
        return iMovieExportErrCanceled;
    return noErr;
}

bool iMovieTrackProvider::writeTrack(const std::string& trackName, int videoStandardID,
                                     const std::string& path) {
    _trackName = trackName;
    // The claim stands outside the try block, so when it fails the cleanup below doesn't unlink
    // something that this call didn't create.
    if (!claimClipPath(path))
        Clipsend::raiseInMethod(iMovieExportErrFileSystem, "iMovieTrackProvider", this,
                                "writeTrack:withVideoStandard:toURL:");
    bool prepared = false;
    try {
        _setupForVideoStandard(videoStandardID);
        prepareForExport();
        prepared = true;
        exportToFile(path);
        // Cleared before the call, so that an unprepareForExport that raises isn't run a second
        // time by the handler. The clip is still removed in that case.
        prepared = false;
        unprepareForExport();
    } catch (...) {
        // No partial clip and no temporary sound file stay behind; the
        // closing report is not sent for a conversion that failed.
        ::unlink(path.c_str());
        if (prepared) {
            setupProgressProc(nullptr, 0);
            // A second failure during cleanup is swallowed, so the throw below passes on the error
            // that ended the conversion.
            try {
                unprepareForExport();
            } catch (...) {
            }
        }
        throw;
    }
    return true;
}

// ---- from procedures

iMovieTrackProviderFromProcedures::~iMovieTrackProviderFromProcedures() = default;

// Order matters, since setupProgressProc picks the last source in the list. Ownership passes to
// the provider.
void iMovieTrackProviderFromProcedures::addDataSource(std::unique_ptr<MovieDataSource> source) {
    if (source) _dataSources.push_back(std::move(source));
}

void iMovieTrackProviderFromProcedures::prepareForExport() {
    for (auto& source : _dataSources) source->prepareForExport();
}

void iMovieTrackProviderFromProcedures::unprepareForExport() {
    for (auto& source : _dataSources) source->unprepareForExport();
}

void iMovieTrackProviderFromProcedures::setupProgressProc(MovieProgressProc proc, intptr_t refcon) {
    // One source alone carries the procedure, so a clip with both sound and picture isn't reported
    // by two sources at once. With no sources, nothing is installed.
    if (!_dataSources.empty()) _dataSources.back()->setupProgressProc(proc, refcon);
}

void iMovieTrackProviderFromProcedures::exportToFile(const std::string& path) {
    // A second conversion starts from a fresh component with the same
    // settings: the first one's data sources stay registered with it.
    if (_exporter && !_exporter->dataSources().empty()) {
        // writeTrack has already put this clip's settings into the old component, so they must be
        // read before the reset and carried over. The progress procedure needs no such step, as it
        // was given to a data source and not to the component.
        QTAtomContainer settings;
        _exporter->getSettingsAsAtomContainer(&settings);
        _exporter.reset();
        exporter().setSettingsFromAtomContainer(settings);
    }
    for (auto& source : _dataSources) source->addSelfToExporter(exporter());
    Clipsend::raiseIfError(exporter().fromProceduresToFile(path), "iMovieTrackProviderFromProcedures", this,
                           "exportToFile:");
}

// ---- from a movie

iMovieTrackProviderFromMovieViaProc::iMovieTrackProviderFromMovieViaProc(
    const std::string& moviePath, const iMovieExportDVStreamDescription* description)
    : iMovieTrackProviderFromProcedures(description), _QTMovie(openMovie(moviePath, this)) {
    // Sound goes in first and picture second, so the picture source, when there is one, reports
    // the progress. Both sources are built on the raw movie pointer, which this object owns.
    addDataSource(AudioFromMovieDataSource::dataSourceFromMovie(_QTMovie.get()));
    addDataSource(VideoFromMovieDataSource::dataSourceFromMovie(_QTMovie.get()));
}

// _QTMovie belongs to this class and _dataSources to its base, so default destruction would free
// the movie first.
iMovieTrackProviderFromMovieViaProc::~iMovieTrackProviderFromMovieViaProc() {
    // The sources use the movie: they go first.
    _dataSources.clear();
}

double iMovieTrackProviderFromMovieViaProc::duration() {
    return iMovieTrackFileParser::durationOfQTMovie(*_QTMovie);
}

void iPodTrackProviderFromMovieViaProc::_setupForVideoStandard(int videoStandardID) {
    // Other standards take the DV path, but the component stays the one that exporterSubtype
    // names.
    if (videoStandardID != iMovieExportVideoStandardIPod) {
        iMovieTrackProvider::_setupForVideoStandard(videoStandardID);
        return;
    }
    QTAtomContainer settings;
    Clipsend::raiseIfError(exporter().getSettingsAsAtomContainer(&settings), "iPodTrackProviderFromMovieViaProc",
                           this, "_setupForVideoStandard:");
    // Sizes are 16.16 fixed point: 320 << 16 is 0x01400000 and 240 << 16 is 0x00F00000.
    const auto width = QTAtomContainer::bigEndian(320u << 16);
    const auto height = QTAtomContainer::bigEndian(240u << 16);
    QT_AtomContainerSetParameter(settings, kVideoMediaType, fourCC("wdth"), 4, width.data());
    QT_AtomContainerSetParameter(settings, kVideoMediaType, fourCC("hegt"), 4, height.data());
    // Data rate, frame duration (kept), minimum spatial and temporal quality.
    uint8_t rate[16];
    QT_AtomContainerGetParameter(settings, kVideoMediaType, fourCC("drat"), 16, rate);
    // Treats the 16 bytes as four big-endian 32-bit words. Word 2 starts at byte 8, and 64000 in
    // word 0 is stored as 00 00 FA 00. Word 1 is never written, which is why the current value is
    // fetched first.
    const auto write = [&](int word, uint32_t value) {
        const auto bytes = QTAtomContainer::bigEndian(value);
        std::copy(bytes.begin(), bytes.end(), rate + 4 * word);
    };
    write(0, 64000);
    write(2, 0x300);
    write(3, 0x300);
    QT_AtomContainerSetParameter(settings, kVideoMediaType, fourCC("drat"), 16, rate);
    const auto sound = soundRateAtom(_DVStreamDescription.audioSampleRate);
    QT_AtomContainerSetParameter(settings, kSoundMediaType, fourCC("ssrt"), 4, sound.data());
    // progressProc casts this number back to iMovieTrackProvider*, so it relies on that base
    // sharing the object's address, as it does along this chain of single bases.
    _setupProgress(reinterpret_cast<intptr_t>(this));
    Clipsend::raiseIfError(exporter().setSettingsFromAtomContainer(settings), "iPodTrackProviderFromMovieViaProc",
                           this, "_setupForVideoStandard:");
}

// ---- the component's own export of the movie

iMovieTrackProviderFromQTMovie::iMovieTrackProviderFromQTMovie(const std::string& moviePath,
                                                               const iMovieExportDVStreamDescription* description)
    : iMovieTrackProvider(description), _QTMovie(openMovie(moviePath, this)) {}

// Defined here because the header only forward-declares plat::Movie, and unique_ptr needs the full
// type to delete it.
iMovieTrackProviderFromQTMovie::~iMovieTrackProviderFromQTMovie() = default;

double iMovieTrackProviderFromQTMovie::duration() {
    return iMovieTrackFileParser::durationOfQTMovie(*_QTMovie);
}

void iMovieTrackProviderFromQTMovie::setupProgressProc(MovieProgressProc proc, intptr_t refcon) {
    // No data sources exist here, so the component itself carries the procedure.
    exporter().setProgressProc(proc, refcon);
}

void iMovieTrackProviderFromQTMovie::exportToFile(const std::string& path) {
    Clipsend::raiseIfError(exporter().toFile(path, *_QTMovie, 0, _QTMovie->duration()),
                           "iMovieTrackProviderFromQTMovie", this, "exportToFile:");
}

// ---- the caller's table

std::shared_ptr<iMovieExportTrackProviderWrapper>
iMovieExportTrackProviderWrapper::providerWrapperWithNativeProvider(const iMovieExporterTrackProvider* provider) {
    if (!provider)
        Clipsend::raiseInFunction(kClipsendParamError, "providerWrapperWithNativeProvider:");
    auto wrapper = std::make_shared<iMovieExportTrackProviderWrapper>();
    wrapper->setNativeProvider(provider);
    return wrapper;
}

iMovieExportTrackProviderWrapper::~iMovieExportTrackProviderWrapper() { setNativeProvider(nullptr); }

void iMovieExportTrackProviderWrapper::setNativeProvider(const iMovieExporterTrackProvider* provider) {
    // The same non-null info leaves the held table untouched, procedures included, and takes no
    // further retain.
    if (provider && provider->info && provider->info == _table.info) return;
    if (_table.release) _table.release(_table.info);
    _table = {};
    if (!provider) return;
    // The table is copied, so the caller's struct may go away after the call. The info that retain
    // returns replaces the given one and is what release later receives; without retain, the given
    // pointer is kept.
    _table = *provider;
    if (provider->retain) _table.info = provider->retain(provider->info);
}

bool iMovieExportTrackProviderWrapper::writeTrack(const std::string& trackName, int videoStandardID,
                                                  const std::string& path) {
    // The write procedure is required, whereas a missing duration procedure just gives 0. Unlike
    // the component providers, the wrapper neither claims the path nor removes a partial file, and
    // a false result is returned rather than raised.
    if (!_table.writeTrackToURL)
        Clipsend::raiseInMethod(kClipsendParamError, "iMovieExportTrackProviderWrapper", this, "writeTrack:");
    return _table.writeTrackToURL(_table.info, trackName.c_str(), videoStandardID, path.c_str());
}

double iMovieExportTrackProviderWrapper::duration() {
    return _table.duration ? _table.duration(_table.info) : 0.0;
}
