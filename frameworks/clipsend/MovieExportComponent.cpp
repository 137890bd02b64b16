/*
 * Gives export components their shared behaviour, keeps the process-wide list they are created
 * from, and converts a movie's sound to AIFF. The base class stores settings, sources and a
 * progress procedure, and refuses both ways of writing a file until a subclass overrides them. The
 * list is guarded by one mutex and searched from its newest entry. The AIFF export reads its
 * parameters back from its settings, so new settings have to be in place before toFile, and a
 * nonzero progress answer ends the export early.
 */
#include "frameworks/clipsend/MovieExportComponent.h"

#include "frameworks/clipsend/ClipExportComponents.h"

#include "platform/audio/SoundFileWriter.h"
#include "platform/movie/Movie.h"

#include <algorithm>
#include <mutex>

MovieExportComponent::MovieExportComponent(OSType subtype, OSType manufacturer)
    : subtype_(subtype), manufacturer_(manufacturer) {}

MovieExportComponent::~MovieExportComponent() = default;

// Assigning a container clones its whole tree, so the caller can edit the result without touching
// this component's settings.
OSStatus MovieExportComponent::getSettingsAsAtomContainer(QTAtomContainer* out) const {
    if (!out) return kClipsendParamError;
    *out = settings_;
    return noErr;
}

// Replaces the tree outright and merges nothing: an atom absent from the new settings is gone
// afterwards.
OSStatus MovieExportComponent::setSettingsFromAtomContainer(const QTAtomContainer& settings) {
    settings_ = settings;
    return noErr;
}

OSStatus MovieExportComponent::addDataSource(OSType trackType, TimeScale scale, int32_t* trackID,
                                             MovieExportGetPropertyProc getProperty,
                                             MovieExportGetDataProc getData, void* refcon) {
    // Tested before anything is stored, so a refused source uses up no track ID.
    if (!trackID || !getProperty || !getData || scale <= 0) return kClipsendParamError;
    // The ID is the number of sources held plus one: the third one added gets 3. The refcon is
    // kept as a bare pointer, so its object must outlive the calls made through the two
    // procedures.
    DataSource source{trackType, scale, int32_t(sources_.size() + 1), getProperty, getData, refcon};
    sources_.push_back(source);
    *trackID = source.trackID;
    return noErr;
}

OSStatus MovieExportComponent::setProgressProc(MovieProgressProc proc, intptr_t refcon) {
    progressProc_ = proc;
    progressRefcon_ = refcon;
    return noErr;
}

OSStatus MovieExportComponent::fromProceduresToFile(const std::string&) {
    return kClipsendParamError;
}

OSStatus MovieExportComponent::toFile(const std::string&, plat::Movie&, TimeValue, TimeValue) {
    return kClipsendParamError;
}

// The procedure's answer goes back unchanged, and toFile returns at once on a nonzero one; that is
// how a progress procedure cancels.
OSStatus MovieExportComponent::reportProgress(plat::Movie* movie, int16_t message, Fixed fraction) {
    if (!progressProc_) return noErr;
    return progressProc_(movie, message, progressOpExportMovie, fraction, progressRefcon_);
}

namespace {

struct Registration {
    OSType subtype;
    OSType manufacturer;
    MovieExportFactory factory;
};

std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

// Built on first use, so registering from another file's static initialiser does not depend on
// initialisation order. Hold registryLock() while using the reference, because adding an entry can
// move the others.
std::vector<Registration>& registry() {
    static std::vector<Registration> components{
        {kAIFFExportSubtype, kSoundManufacturer,
         [] { return std::unique_ptr<MovieExportComponent>(new AIFFMovieExportComponent); }},
        {kDVStreamExportSubtype, kClipsendManufacturer,
         [] { return std::unique_ptr<MovieExportComponent>(new DVStreamMovieExportComponent); }},
        {kMPEG4ExportSubtype, kClipsendManufacturer,
         [] { return std::unique_ptr<MovieExportComponent>(new MPEG4MovieExportComponent); }}};
    return components;
}

// Most significant byte first: 00 02 gives 2. No bytes give 0.
uint32_t readBigEndian(const std::vector<uint8_t>& bytes) {
    uint32_t v = 0;
    for (uint8_t b : bytes) v = v << 8 | b;
    return v;
}

} // namespace

void registerMovieExportComponent(OSType subtype, OSType manufacturer, MovieExportFactory factory) {
    std::lock_guard guard(registryLock());
    registry().push_back({subtype, manufacturer, std::move(factory)});
}

// Removes every entry of exactly this pair, built-in ones too. A manufacturer of 0 is no wildcard
// here, unlike in openMovieExportComponent.
void unregisterMovieExportComponent(OSType subtype, OSType manufacturer) {
    std::lock_guard guard(registryLock());
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(),
                           [&](const Registration& c) {
                               return c.subtype == subtype && c.manufacturer == manufacturer;
                           }),
            r.end());
}

std::unique_ptr<MovieExportComponent> openMovieExportComponent(OSType subtype, OSType manufacturer) {
    MovieExportFactory factory;
    {
        // The lock covers just the search. The factory is copied out and called after release, so
        // it may use the registry itself without deadlocking on this non-recursive mutex.
        std::lock_guard guard(registryLock());
        const auto& r = registry();
        for (auto it = r.rbegin(); it != r.rend(); ++it)
            if (it->subtype == subtype && (manufacturer == 0 || it->manufacturer == manufacturer)) {
                factory = it->factory;
                break;
            }
    }
    return factory ? factory() : nullptr;
}

AIFFMovieExportComponent::AIFFMovieExportComponent()
    : MovieExportComponent(kAIFFExportSubtype, kSoundManufacturer) {
    auto& sound = QTAtomContainer::insertChild(settings_.root(), kSoundMediaType, 1);
    // 44100 in the upper half of a 16.16 number is 2,890,137,600, which fits 32 bits only when
    // unsigned.
    QTAtomContainer::insertChild(sound, fourCC("ssrt"), 1, QTAtomContainer::bigEndian(44100u << 16));
    QTAtomContainer::insertChild(sound, fourCC("ssss"), 1, QTAtomContainer::bigEndian(16, 2));
    QTAtomContainer::insertChild(sound, fourCC("sscc"), 1, QTAtomContainer::bigEndian(2, 2));
    QTAtomContainer::insertChild(sound, fourCC("ssct"), 1, QTAtomContainer::bigEndian(fourCC("twos")));
}

OSStatus AIFFMovieExportComponent::toFile(const std::string& path, plat::Movie& movie,
                                          TimeValue start, TimeValue duration) {
    // A missing atom reads as 0, which the checks below refuse for each of the four settings.
    auto value = [&](OSType type) -> uint32_t {
        const auto* sound = QTAtomContainer::findChild(settings_.root(), kSoundMediaType);
        const auto* atom = sound ? QTAtomContainer::findChild(*sound, type) : nullptr;
        return atom ? readBigEndian(atom->data) : 0;
    };
    const int rate = int(value(fourCC("ssrt")) >> 16);
    const int channels = int(value(fourCC("sscc")));
    if (rate < 1000 || rate > 192000 || (channels != 1 && channels != 2) ||
        value(fourCC("ssss")) != 16 || value(fourCC("ssct")) != fourCC("twos") || start < 0 ||
        duration < 0)
        return kClipsendParamError;
    if (OSStatus st = reportProgress(&movie, movieProgressOpen, 0)) return st;

    // The span in sample frames at the output rate.
    const TimeScale scale = std::max(movie.timeScale(), 1);
    // Multiplying before dividing keeps parts of a second: at scale 600 and rate 44100, a duration
    // of 300 gives 300 * 44100 / 600 = 22050 frames.
    const auto firstFrame = size_t(start * rate / scale);
    const auto frames = size_t(duration * rate / scale);
    std::vector<int16_t> pcm;
    if (movie.hasSound()) {
        if (plat::Status st = movie.readSound(rate, channels, firstFrame + frames, &pcm)) return st;
    }
    // A track that is off, or shorter than the span, gives silence.
    pcm.resize((firstFrame + frames) * size_t(channels));

    std::unique_ptr<plat::SoundFileWriter> writer;
    if (plat::SoundFileWriter::create(path, rate, channels, plat::AiffEncoding::pcm16, writer))
        return iMovieExportErrFileSystem;
    constexpr size_t kSlice = 8192;
    std::vector<float> slice;
    // Slices let progress be reported, and a cancel noticed, during the write: 20000 frames go out
    // as 8192, 8192 and 3616.
    for (size_t at = 0; at < frames; at += kSlice) {
        const size_t n = std::min(kSlice, frames - at);
        slice.resize(n * size_t(channels));
        const int16_t* from = pcm.data() + (firstFrame + at) * size_t(channels);
        for (size_t i = 0; i < slice.size(); ++i) slice[i] = float(from[i]) / 32768.0f;
        if (writer->write(slice.data(), n)) return iMovieExportErrFileSystem;
        // The product needs 64 bits, as it passes the signed 32-bit range at 32768 frames. The
        // last slice gives exactly fixed1.
        const auto fraction = Fixed(int64_t(at + n) * fixed1 / int64_t(std::max<size_t>(frames, 1)));
        if (OSStatus st = reportProgress(&movie, movieProgressUpdatePercent, fraction)) return st;
    }
    if (writer->close()) return iMovieExportErrFileSystem;
    return reportProgress(&movie, movieProgressClose, fixed1);
}
