#include "frameworks/clipsend/iMovieTrackProvider.h"

#include "platform/movie/DVStream.h"
#include "platform/movie/Movie.h"

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void iMovieTrackProvider::report(const std::string& trackName, int notification, double progress) {
    if (!_progressObserver) return;
    const std::string description =
        iMovieProcessStringManager::humanReadableDescriptionForProcess(iMovieExportProcessTrack, trackName,
                                                                       notification)
            .value_or("");
    if (_progressObserver->shouldCancelProcess(iMovieExportProcessTrack, trackName, description,
                                               notification, progress, nullptr))
        Clipsend::raiseInMethod(iMovieExportErrCanceled, "iMovieTrackProvider", this, "writeTrack:");
}

iMovieTrackProviderFromQTMovie::iMovieTrackProviderFromQTMovie(
    std::string moviePath, const iMovieExportDVStreamDescription& description)
    : _moviePath(std::move(moviePath)), _description(description) {}

int iMovieTrackProviderFromQTMovie::soundRateFor(int videoStandardID, double wished) {
    if (videoStandardID == iMovieExportVideoStandardNTSC) return 48000;
    const int rate = static_cast<int>(std::lround(wished));
    return rate == 48000 || rate == 44100 || rate == 32000 ? rate : 44100;
}

double iMovieTrackProviderFromQTMovie::duration() {
    std::unique_ptr<plat::Movie> movie;
    if (plat::Movie::openFile(_moviePath, &movie) != plat::kStatusOK) return 0.0;
    return iMovieTrackFileParser::durationOfQTMovie(*movie);
}

namespace {

// Makes room for the clip: only a file or a link standing at the path goes
// (never a folder), and the path is then taken exclusively so that no link
// planted meanwhile is followed.
bool claimClipPath(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode) || ::unlink(path.c_str()) != 0) return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace

bool iMovieTrackProviderFromQTMovie::writeTrack(const std::string& trackName, int videoStandardID,
                                                const std::string& path) {
    plat::DVStandard standard;
    if (videoStandardID == iMovieExportVideoStandardNTSC) standard = plat::DVStandard::NTSC;
    else if (videoStandardID == iMovieExportVideoStandardPAL) standard = plat::DVStandard::PAL;
    else Clipsend::raiseInMethod(kClipsendNotFound, "iMovieTrackProviderFromQTMovie", this, "writeTrack:");

    std::unique_ptr<plat::Movie> movie;
    if (plat::Movie::openFile(_moviePath, &movie) != plat::kStatusOK) return false;
    if (!claimClipPath(path)) return false;

    bool written = false;
    try {
        const int rate = soundRateFor(videoStandardID, _description.audioSampleRate);
        std::unique_ptr<plat::DVStreamWriter> writer;
        if (plat::DVStreamWriter::create(path, standard, rate, &writer) != plat::kStatusOK) {
            ::unlink(path.c_str());
            return false;
        }
        const plat::DVFormat format = plat::dvFormatOf(standard);
        const double framesPerMs = double(format.rateNumerator) / format.rateDenominator / 1000.0;
        const int64_t lengthMs = movie->durationMs();
        if (movie->hasSound()) {
            std::vector<int16_t> samples;
            const size_t frames = size_t(double(lengthMs) * rate / 1000.0);
            if (movie->readSound(rate, 2, frames, &samples) == plat::kStatusOK && !samples.empty())
                writer->addSound(samples.data(), samples.size() / 2);
        }
        report(trackName, iMovieExportNotificationBegin, 0.0);
        // Each picture fills the DV frames from its time to the next one's
        // (the last to the movie's end), counted from the movie's start.
        const std::vector<int64_t> times = movie->frameTimes();
        int64_t done = 0;
        plat::Status status = plat::kStatusOK;
        for (size_t i = 0; i < times.size() && status == plat::kStatusOK; ++i) {
            const int64_t endMs = i + 1 < times.size() ? times[i + 1] : std::max(lengthMs, times[i] + 1);
            const int64_t until = std::llround(double(endMs) * framesPerMs);
            if (until <= done) continue;
            plat::SurfaceRef picture;
            int64_t shownMs = 0;
            status = movie->pictureAt(times[i], &picture, &shownMs);
            if (status != plat::kStatusOK || !picture) break;
            status = writer->addFrame(*picture, int(until - done));
            done = until;
            report(trackName, iMovieExportNotificationProgress,
                   lengthMs > 0 ? std::min(1.0, double(endMs) / double(lengthMs)) : 1.0);
        }
        if (status == plat::kStatusOK) status = writer->finish();
        written = status == plat::kStatusOK && done > 0;
        if (written) report(trackName, iMovieExportNotificationEnd, 1.0);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
    if (!written) ::unlink(path.c_str());
    return written;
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
    if (provider && provider->info && provider->info == _table.info) return;
    if (_table.release) _table.release(_table.info);
    _table = {};
    if (!provider) return;
    _table = *provider;
    if (provider->retain) _table.info = provider->retain(provider->info);
}

bool iMovieExportTrackProviderWrapper::writeTrack(const std::string& trackName, int videoStandardID,
                                                  const std::string& path) {
    if (!_table.writeTrackToURL)
        Clipsend::raiseInMethod(kClipsendParamError, "iMovieExportTrackProviderWrapper", this, "writeTrack:");
    return _table.writeTrackToURL(_table.info, trackName.c_str(), videoStandardID, path.c_str());
}

double iMovieExportTrackProviderWrapper::duration() {
    return _table.duration ? _table.duration(_table.info) : 0.0;
}
