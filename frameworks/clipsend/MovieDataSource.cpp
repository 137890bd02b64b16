/*
 * Feeds a movie's sound and pictures to an export component, which pulls them through two static
 * callbacks. A source is prepared first, then added to the component: adding reads the component's
 * settings, registers the callbacks and receives the track ID. From then on the component asks for
 * properties, answered largely from those settings, and for samples by time, until a source
 * answers end of data. Sound is first converted whole into a temporary AIFF file and served from
 * there, while pictures are drawn on request into one off-screen surface. Unpreparing releases the
 * buffers and removes the temporary file.
 */
#include "frameworks/clipsend/MovieDataSource.h"

#include "frameworks/clipsend/ClipsendWorkingFolder.h"

#include "frameworks/fundora/EXOSStatusError.h"
#include "frameworks/fundora/EXStringAdditions.h"
#include "platform/audio/SoundFile.h"
#include "platform/core/foundation/Exception.h"
#include "platform/movie/Movie.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both the size the sound buffer gets in prepareForExport and the first limit tried by
// readSampleGrowing.
constexpr size_t kFirstSampleBufferBytes = 65536;

uint32_t bigEndianWord(const uint8_t* p, int size) {
    uint32_t v = 0;
    // The result is in native order whatever the machine: the bytes 01 02 with size 2 give 0x0102.
    // Size may be at most 4, as more would push the first bytes out of the word.
    for (int i = 0; i < size; ++i) v = v << 8 | p[i];
    return v;
}

} // namespace

// ---- the samples of an AIFF file

std::unique_ptr<AIFFSoundMedia> AIFFSoundMedia::open(const std::string& path) {
    std::unique_ptr<AIFFSoundMedia> media(new AIFFSoundMedia);
    // A file that cannot be opened gives a null pointer, not an exception; the caller decides
    // whether to raise.
    if (plat::SoundFile::open(path, media->_file) != 0 || !media->_file) return nullptr;
    const plat::SoundInfo& info = media->_file->info();
    // The description tells what sampleAt delivers, 16-bit big-endian samples, and not how the
    // file itself stores them.
    media->_description.dataFormat = fourCC("twos");
    media->_description.numChannels = int16_t(info.channels);
    media->_description.sampleSize = 16;
    // The rate is 16.16 fixed point: 44100 is stored as 0xAC440000.
    // AudioFromMovieDataSource::timeScale shifts it back.
    media->_description.sampleRate = uint32_t(info.rate) << 16;
    return media;
}

AIFFSoundMedia::~AIFFSoundMedia() = default;

TimeScale AIFFSoundMedia::timeScale() const {
    // One time unit is one frame, so times, durations and frame counts are interchangeable in this
    // class.
    return _file->info().rate;
}

TimeValue AIFFSoundMedia::duration() const {
    return _file->info().frames;
}

// Answers with the whole half-second chunk that holds the time, so the sample time returned may
// lie before the time asked for. A chunk larger than maxBytes is refused before anything is read,
// which lets readSampleGrowing retry with a higher limit.
OSStatus AIFFSoundMedia::sampleAt(TimeValue time, size_t maxBytes, std::vector<uint8_t>& buffer,
                                  size_t* bytes, TimeValue* sampleTime, int32_t* sampleCount,
                                  TimeValue* durationPerSample) {
    const plat::SoundInfo& info = _file->info();
    const int channels = info.channels;
    *bytes = 0;
    *durationPerSample = 1;
    // A time outside the file is no error: noErr with zero bytes, which getData turns into end of
    // data.
    if (time < 0 || time >= info.frames) {
        *sampleCount = 0;
        *sampleTime = time;
        return noErr;
    }
    const TimeValue chunk = std::max(info.rate / 2, 1);
    // Rounds down to a chunk start. At 44100 Hz a chunk is 22050 frames, so time 50000 gives first
    // 44100. The lower bound of 1 on the chunk keeps this division from failing at very low rates.
    const TimeValue first = time / chunk * chunk;
    // The last chunk is cut at the end of the file.
    const auto frames = size_t(std::min(chunk, info.frames - first));
    const size_t need = frames * size_t(channels) * 2;
    if (need > maxBytes) return kClipsendGrowthLimitTooSmall;
    if (_file->seek(first)) return kClipsendGeneralError;
    _scratch.resize(frames * size_t(channels));
    size_t got = 0;
    if (_file->read(_scratch.data(), frames, got)) return kClipsendGeneralError;
    // The buffer only grows, so its size may exceed the answer; *bytes alone tells how much of it
    // is valid.
    buffer.resize(std::max(buffer.size(), got * size_t(channels) * 2));
    for (size_t i = 0; i < got * size_t(channels); ++i) {
        // Full scale is uneven: 1.0 would become 32768, which does not fit 16 bits, and is held at
        // 32767, while -1.0 reaches -32768.
        const long v = std::lround(std::clamp(_scratch[i] * 32768.0f, -32768.0f, 32767.0f));
        // High byte first, as "twos" requires: 0.5 becomes 16384 and is written as 40 00 in
        // hexadecimal.
        buffer[2 * i] = uint8_t(uint16_t(v) >> 8);
        buffer[2 * i + 1] = uint8_t(v);
    }
    *bytes = got * size_t(channels) * 2;
    *sampleTime = first;
    *sampleCount = int32_t(got);
    return noErr;
}

// Doubles the limit until the sample fits; any other status, success included, ends the loop. Half
// a second of 16-bit stereo at 44100 Hz takes 88200 bytes, so the first limit of 65536 is refused
// and 131072 succeeds.
OSStatus readSampleGrowing(SoundMedia& media, TimeValue time, std::vector<uint8_t>& buffer,
                           size_t* bytes, TimeValue* sampleTime, int32_t* sampleCount,
                           TimeValue* durationPerSample) {
    for (size_t limit = kFirstSampleBufferBytes;; limit *= 2) {
        // A broken movie must not take all the memory.
        if (limit > kMaxSampleBufferBytes) return kClipsendMemoryError;
        const OSStatus status =
            media.sampleAt(time, limit, buffer, bytes, sampleTime, sampleCount, durationPerSample);
        if (status != kClipsendGrowthLimitTooSmall) return status;
    }
}

// ---- the common base

MovieDataSource::MovieDataSource(plat::Movie* movie) : _movie(movie) {
    // The other methods use _movie without checking it, so a source without a movie must never
    // come to exist.
    if (!movie) Clipsend::raiseInMethod(kClipsendParamError, "MovieDataSource", this, "initWithMovie:");
}

MovieDataSource::~MovieDataSource() = default;

void MovieDataSource::addSelfToExporter(MovieExportComponent& component) {
    // Setup must come before registration: the sound source learns its time scale only there and
    // would register with 0 otherwise.
    setupForExporter(component);
    // The component gets this object's bare address as refcon, so the source must stay alive and
    // in place for as long as the component may call back.
    Clipsend::raiseIfError(component.addDataSource(trackType(), timeScale(), &_trackID,
                                                   getPropertyProc, getDataProc, this),
                           "MovieDataSource", this, "addSelfToExporter:");
}

void MovieDataSource::setupForExporter(MovieExportComponent& component) {
    auto settings = std::make_unique<QTAtomContainer>();
    Clipsend::raiseIfError(component.getSettingsAsAtomContainer(settings.get()), "MovieDataSource",
                           this, "setupForExporter:");
    // Stored only after the component has filled the container, so a raise above leaves the
    // earlier settings as they were.
    _exporterSettings = std::move(settings);
}

void MovieDataSource::setupProgressProc(MovieProgressProc proc, intptr_t refcon) {
    _progressProc = proc;
    _progressUserData = refcon;
}

void MovieDataSource::prepareForExport() {
    startProgress();
}

void MovieDataSource::unprepareForExport() {
    stopProgress();
}

int16_t MovieDataSource::startProgress() {
    // Progress is optional: with no callback set, the three reports return 0, which the callers
    // take as success.
    if (!_progressProc) return 0;
    return int16_t(_progressProc(_movie, movieProgressOpen, progressOpExportMovie, 0, _progressUserData));
}

int16_t MovieDataSource::updateProgress(double fraction) {
    if (!_progressProc) return 0;
    // The fraction goes out as 16.16 fixed point, so 0.5 is sent as 32768. The callback's result
    // is handed back, and getData returns it as its own status, so a nonzero value reaches the
    // component as a failure.
    return int16_t(_progressProc(_movie, movieProgressUpdatePercent, progressOpExportMovie,
                                 Fixed(std::lround(fraction * fixed1)), _progressUserData));
}

int16_t MovieDataSource::stopProgress() {
    if (!_progressProc) return 0;
    return int16_t(_progressProc(_movie, movieProgressClose, progressOpExportMovie, fixed1, _progressUserData));
}

OSStatus MovieDataSource::getPropertyProc(void* refcon, int32_t trackID, OSType propertyType, void* value) {
    // These two callbacks are plain functions to the component; refcon brings them back to the
    // object registered in addSelfToExporter, and the virtual call picks the kind of source.
    if (!refcon) return kClipsendParamError;
    return static_cast<MovieDataSource*>(refcon)->getProperty(value, propertyType, trackID);
}

OSStatus MovieDataSource::getDataProc(void* refcon, MovieExportGetDataParams* params) {
    if (!refcon || !params) return kClipsendParamError;
    return static_cast<MovieDataSource*>(refcon)->getData(params);
}

// Copies a setting of known size in its stored big-endian order. Returns false when the settings
// were not fetched yet or the lookup raises; the exception stops here because it must not pass
// through the component's callback.
bool MovieDataSource::readSetting(OSType parent, OSType type, size_t size, std::vector<uint8_t>& out) const {
    if (!_exporterSettings) return false;
    out.assign(size, 0);
    try {
        QT_AtomContainerGetParameter(*_exporterSettings, parent, type, int32_t(size), out.data());
        return true;
    } catch (const plat::Exception&) {
        return false;
    }
}

// For settings of variable size. The value must point to a live Handle, since it is assigned by
// move: whatever it held is freed, and the caller owns the new bytes. On failure it is left
// untouched.
OSStatus MovieDataSource::handleProperty(OSType parent, OSType type, void* value) const {
    if (!_exporterSettings || !value) return kClipsendParamError;
    auto handle = std::make_unique<std::vector<uint8_t>>();
    try {
        QT_AtomContainerGetParameterHandle(*_exporterSettings, parent, type, *handle);
    } catch (const plat::Exception&) {
        return kClipsendParamError;
    }
    *static_cast<Handle*>(value) = std::move(handle);
    return noErr;
}

// Reads count big-endian words of 2 or 4 bytes and stores them in native order. The value must
// have room for wordSize * count bytes, 16 for "drat" with its four 4-byte words, and is not
// written when the setting is missing.
OSStatus MovieDataSource::wordsProperty(OSType parent, OSType type, int wordSize, int count,
                                        void* value) const {
    std::vector<uint8_t> bytes;
    if (!value || !readSetting(parent, type, size_t(wordSize * count), bytes)) return kClipsendParamError;
    for (int i = 0; i < count; ++i) {
        const uint32_t word = bigEndianWord(bytes.data() + i * wordSize, wordSize);
        if (wordSize == 2) static_cast<uint16_t*>(value)[i] = uint16_t(word);
        else static_cast<uint32_t*>(value)[i] = word;
    }
    return noErr;
}

// Resets the answer but keeps the component's question, so a failed or finished request leaves no
// stale data pointer or size behind.
void MovieDataSource::clearAnswer(MovieExportGetDataParams* params) {
    const TimeValue requested = params->requestedTime;
    const int32_t requestedCount = params->requestedSampleCount;
    *params = MovieExportGetDataParams{};
    params->requestedTime = requested;
    params->requestedSampleCount = requestedCount;
}

// ---- the sound source

std::unique_ptr<AudioFromMovieDataSource> AudioFromMovieDataSource::dataSourceFromMovie(plat::Movie* movie) {
    if (!movie) Clipsend::raiseInFunction(kClipsendParamError, "dataSourceFromMovie:");
    // A movie without a sound track gives null, which means there is nothing to add; only a null
    // movie raises.
    for (const auto& track : movie->tracks())
        if (track.kind == kSoundMediaType) return std::make_unique<AudioFromMovieDataSource>(movie);
    return nullptr;
}

AudioFromMovieDataSource::~AudioFromMovieDataSource() {
    dispose();
}

// May run twice, from unprepareForExport and again from the destructor. It leaves the temporary
// file alone; removing that is left to unprepareForExport.
void AudioFromMovieDataSource::dispose() {
    _soundDescription.reset();
    _soundMedia.reset();
    _dataBuffer.clear();
    _dataBuffer.shrink_to_fit();
}

void AudioFromMovieDataSource::prepareForExport() {
    // The name must be set before setupForExporter runs, as the conversion writes to this path and
    // the samples are read back from it.
    _tmpFileName = EXUniqueFilename::createUniqueFilename(
        (fs::path(iMovieExportGetTemporaryDirectory()) / "TempSoundFileName").string(), "aiff");
    MovieDataSource::prepareForExport();
    // Made exclusively: nothing already there is taken over.
    const int fd = _tmpFileName.empty() ? -1
                                        : ::open(_tmpFileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // An empty name takes the same path as a failed open. The progress has already been started at
    // this point.
    if (fd < 0)
        Clipsend::raiseInMethod(iMovieExportErrFileSystem, "AudioFromMovieDataSource", this,
                                "prepareForExport");
    ::close(fd);
    _dataBuffer.assign(kFirstSampleBufferBytes, 0);
}

void AudioFromMovieDataSource::unprepareForExport() {
    std::error_code error;
    // The error code form keeps a file that is already gone from raising during cleanup.
    if (!_tmpFileName.empty()) fs::remove(_tmpFileName, error);
    dispose();
    MovieDataSource::unprepareForExport();
}

OSStatus AudioFromMovieDataSource::_updatePreProgress(plat::Movie*, int16_t message, int16_t,
                                                      Fixed percentDone, intptr_t refcon) {
    auto* self = reinterpret_cast<AudioFromMovieDataSource*>(refcon);
    // Open and close messages of the conversion are dropped, because the source sends its own
    // through startProgress and stopProgress.
    if (!self || message != movieProgressUpdatePercent) return noErr;
    // The conversion counts as half of the work: a percentDone of 1.0 is reported as 0.5. A
    // nonzero result goes back to the sound component.
    return self->updateProgress(double(percentDone) / fixed1 / 2);
}

// Asks the sound component for 16-bit big-endian stereo at the main component's rate. The main
// settings are only read.
void AudioFromMovieDataSource::_setupPreExporter(MovieExportComponent& sound,
                                                 const MovieExportComponent& main) {
    QTAtomContainer settings;
    Clipsend::raiseIfError(sound.getSettingsAsAtomContainer(&settings), "AudioFromMovieDataSource",
                           this, "_setupPreExporter:");
    try {
        QTAtomContainer mainSettings;
        Clipsend::raiseIfError(main.getSettingsAsAtomContainer(&mainSettings), "AudioFromMovieDataSource",
                               this, "_setupPreExporter:");
        uint8_t rate[4];
        // This read comes before the four writes on purpose of order: if it raises, none of them
        // has happened and the sound settings stay whole. The rate is passed on in its stored byte
        // order, so it needs no conversion.
        QT_AtomContainerGetParameter(mainSettings, 0, fourCC("ssrt"), 4, rate);
        const auto size = QTAtomContainer::bigEndian(16, 2);
        const auto channels = QTAtomContainer::bigEndian(2, 2);
        const auto format = QTAtomContainer::bigEndian(fourCC("twos"));
        QT_AtomContainerSetParameter(settings, kSoundMediaType, fourCC("ssrt"), 4, rate);
        QT_AtomContainerSetParameter(settings, kSoundMediaType, fourCC("ssss"), 2, size.data());
        QT_AtomContainerSetParameter(settings, kSoundMediaType, fourCC("sscc"), 2, channels.data());
        QT_AtomContainerSetParameter(settings, kSoundMediaType, fourCC("ssct"), 4, format.data());
    } catch (const plat::Exception&) {
        // The main component keeps its rate elsewhere: the sound component
        // keeps its own settings.
    }
    Clipsend::raiseIfError(sound.setProgressProc(_updatePreProgress, reinterpret_cast<intptr_t>(this)),
                           "AudioFromMovieDataSource", this, "_setupPreExporter:");
    // The changed container is a copy until it is handed back here.
    Clipsend::raiseIfError(sound.setSettingsFromAtomContainer(settings), "AudioFromMovieDataSource",
                           this, "_setupPreExporter:");
}

// Converts the movie's entire sound before returning, so this call can take long. prepareForExport
// must have run, as it chooses the file.
void AudioFromMovieDataSource::setupForExporter(MovieExportComponent& component) {
    auto sound = openMovieExportComponent(kAIFFExportSubtype, kSoundManufacturer);
    if (!sound)
        Clipsend::raiseInMethod(kClipsendGeneralError, "AudioFromMovieDataSource", this, "setupForExporter:");
    // The base fetches the main component's settings, which getProperty later answers from.
    MovieDataSource::setupForExporter(component);
    _setupPreExporter(*sound, component);
    Clipsend::raiseIfError(sound->toFile(_tmpFileName, *_movie, 0, _movie->duration()),
                           "AudioFromMovieDataSource", this, "setupForExporter:");
    _soundMedia = AIFFSoundMedia::open(_tmpFileName);
    if (!_soundMedia)
        Clipsend::raiseInMethod(kClipsendGeneralError, "AudioFromMovieDataSource", this, "setupForExporter:");
    // getData hands out a pointer to this copy, so it has to live as long as the component may use
    // an answer.
    _soundDescription = std::make_unique<SoundDescription>(_soundMedia->description());
}

TimeScale AudioFromMovieDataSource::timeScale() const {
    // The integer part of the 16.16 rate; 0 until setupForExporter has opened the converted file.
    return _soundDescription ? TimeScale(_soundDescription->sampleRate >> 16) : 0;
}

OSStatus AudioFromMovieDataSource::getData(MovieExportGetDataParams* params) {
    if (!_soundMedia) {
        clearAnswer(params);
        return kClipsendParamError;
    }
    size_t bytes = 0;
    TimeValue sampleTime = 0, perSample = 0;
    int32_t count = 0;
    const OSStatus status = readSampleGrowing(*_soundMedia, params->requestedTime, _dataBuffer, &bytes,
                                              &sampleTime, &count, &perSample);
    // Zero bytes without an error means the time lies past the end, and becomes end of data here.
    if (status != noErr || bytes == 0) {
        clearAnswer(params);
        return status != noErr ? status : kClipsendEndOfData;
    }
    params->trackID = _trackID;
    params->actualTime = sampleTime;
    // The pointer is borrowed: the next request overwrites the buffer and may move it by growing
    // it.
    params->dataPtr = _dataBuffer.data();
    params->dataSize = int32_t(bytes);
    params->desc = _soundDescription.get();
    params->descType = kSoundMediaType;
    params->descSeed = 1;
    params->actualSampleCount = count;
    params->durationPerSample = perSample;
    params->sampleFlags = 0;
    // At least 1, so that an empty file cannot cause a division by zero.
    const TimeValue length = std::max<TimeValue>(_soundMedia->duration(), 1);
    return updateProgress(double(sampleTime) / double(length));
}

OSStatus AudioFromMovieDataSource::getProperty(void* value, OSType propertyType, int32_t) {
    if (!value) return kClipsendParamError;
    switch (propertyType) {
    case fourCC("cdec"):
        return handleProperty(kSoundMediaType, propertyType, value);
    case fourCC("cvbr"):
        *static_cast<uint8_t*>(value) = 1;
        return noErr;
    case fourCC("dura"): {
        // The duration is known only once the conversion is done.
        if (!_soundMedia) return kClipsendParamError;
        *static_cast<TimeRecord*>(value) = {_soundMedia->duration(), _soundMedia->timeScale(), nullptr};
        return noErr;
    }
    case fourCC("ssrt"):
    case fourCC("ssct"):
        return wordsProperty(kSoundMediaType, propertyType, 4, 1, value);
    case fourCC("ssss"):
    case fourCC("sscc"):
        return wordsProperty(kSoundMediaType, propertyType, 2, 1, value);
    default:
        return kClipsendParamError;
    }
}

// ---- the picture source

bool VideoFromMovieDataSource::isVideoEffectFormat(OSType format) {
    static constexpr OSType kEffects[] = {fourCC("blnd"), fourCC("chan"), fourCC("ckey"), fourCC("dslv"),
                                          fourCC("matt"), fourCC("mplo"), fourCC("push"), fourCC("slid"),
                                          fourCC("smp2"), fourCC("smp3"), fourCC("smp4"), fourCC("smpt"),
                                          fourCC("xplo"), fourCC("zoom")};
    return std::find(std::begin(kEffects), std::end(kEffects), format) != std::end(kEffects);
}

std::unique_ptr<VideoFromMovieDataSource> VideoFromMovieDataSource::dataSourceFromMovie(plat::Movie* movie) {
    if (!movie) Clipsend::raiseInFunction(kClipsendParamError, "dataSourceFromMovie:");
    // One effect track is enough to choose the effect source for the whole movie. Unlike the sound
    // source, a movie with no video track still gets a source.
    for (const auto& track : movie->tracks())
        if (track.kind == kVideoMediaType && isVideoEffectFormat(track.format))
            return std::make_unique<VedeoEffectDataSource>(movie);
    return std::make_unique<VideoFromMovieDataSource>(movie);
}

VideoFromMovieDataSource::~VideoFromMovieDataSource() = default;

void VideoFromMovieDataSource::setupForExporter(MovieExportComponent& component) {
    MovieDataSource::setupForExporter(component);
    // Decides whether _getMP4Data repeats the last picture. The counter and duration start afresh,
    // so a source can be set up again after an earlier export.
    _isExportToMP4 = component.componentType() == kMovieExportType &&
                     component.componentSubtype() == kMPEG4ExportSubtype;
    _videoCounter = 0;
    _videoDuration = 0;
}

void VideoFromMovieDataSource::prepareForExport() {
    MovieDataSource::prepareForExport();
    // Drawing, descriptions and answers share this one surface, so it must exist before the first
    // getData; drawAt refuses without it.
    _gworld = plat::Surface::create(_movie->width(), _movie->height(), 32);
    if (!_gworld)
        Clipsend::raiseInMethod(kClipsendMemoryError, "VideoFromMovieDataSource", this, "prepareForExport");
    _imageDesc = std::make_unique<ImageDescription>();
    _imageDesc->dataFormat = fourCC("raw ");
    _imageDesc->width = int16_t(_gworld->width());
    _imageDesc->height = int16_t(_gworld->height());
    _imageDesc->depth = 32;
    // The row length comes from the surface and may exceed width * 4, so dataSize covers any
    // padding too.
    _imageDesc->rowBytes = int32_t(_gworld->rowBytes());
    _imageDesc->dataSize = int32_t(_gworld->rowBytes() * size_t(_gworld->height()));
    // The movie goes to its beginning.
    _movieTime = 0;
}

void VideoFromMovieDataSource::unprepareForExport() {
    _imageDesc.reset();
    _gworld.reset();
    MovieDataSource::unprepareForExport();
}

TimeScale VideoFromMovieDataSource::timeScale() const {
    return _movie->timeScale();
}

bool VideoFromMovieDataSource::isMovieDone() const {
    // True only when the last drawAt was asked for the movie's end or later, since drawAt clamps
    // the time to the duration.
    return _movieTime >= _movie->duration();
}

// Moves the movie time and copies the picture there into the surface. The time moves even when
// fetching the picture fails.
OSStatus VideoFromMovieDataSource::drawAt(TimeValue requested, TimeValue* actual) {
    if (!_gworld) return kClipsendParamError;
    _movieTime = std::clamp<TimeValue>(requested, 0, _movie->duration());
    *actual = _movieTime;
    plat::SurfaceRef picture;
    if (plat::Status st = _movie->pictureAtTime(_movieTime, &picture, nullptr)) return st;
    // Copies the smaller of both widths and heights, 4 bytes a pixel, so neither surface is
    // overrun. Parts of the surface that a smaller picture does not cover keep their former
    // content.
    const size_t row = size_t(std::min(picture->width(), _gworld->width())) * 4;
    for (int y = 0; y < std::min(picture->height(), _gworld->height()); ++y)
        std::memcpy(_gworld->row(y), picture->row(y), row);
    return noErr;
}

void VideoFromMovieDataSource::fillAnswer(MovieExportGetDataParams* params, TimeValue actual,
                                          TimeValue duration) const {
    params->trackID = _trackID;
    params->sourceTimeScale = _movie->timeScale();
    params->actualTime = actual;
    // Points straight into the surface, so the next drawing changes the data of earlier answers.
    params->dataPtr = _gworld->data();
    params->dataSize = _imageDesc->dataSize;
    params->desc = _imageDesc.get();
    params->descType = kVideoMediaType;
    params->descSeed = 1;
    params->actualSampleCount = 1;
    params->durationPerSample = duration;
    params->sampleFlags = 0;
}

OSStatus VideoFromMovieDataSource::_getData(MovieExportGetDataParams* params) {
    TimeValue actual = 0;
    if (OSStatus st = drawAt(params->requestedTime, &actual)) {
        clearAnswer(params);
        return st;
    }
    // The picture lasts until the next one (or the movie's end).
    const TimeValue next = _movie->nextFrameTime(actual);
    // A negative next time means no further picture. With a picture at 20 and the next at 40 the
    // duration is 20; with none following in a movie of 50 it is 30.
    const TimeValue duration = (next < 0 ? _movie->duration() : next) - actual;
    // Tested after drawing, because drawAt is what sets the movie time.
    if (isMovieDone()) {
        clearAnswer(params);
        return kClipsendEndOfData;
    }
    fillAnswer(params, actual, duration);
    return updateProgress(double(actual) / double(std::max<TimeValue>(_movie->duration(), 1)));
}

// The counter is 0 while pictures are drawn. At the movie's end it goes to 3 with the first
// sending, then 2 and 1 with two repeats, and at 1 the next request gets end of data. It stays at
// 1 until setupForExporter resets it.
OSStatus VideoFromMovieDataSource::_getMP4Data(MovieExportGetDataParams* params) {
    if (!_isExportToMP4) return _getData(params);
    TimeValue actual = params->requestedTime;
    if (_videoCounter == 0) {
        if (OSStatus st = drawAt(params->requestedTime, &actual)) {
            clearAnswer(params);
            return st;
        }
        const TimeValue next = _movie->nextFrameTime(actual);
        _videoDuration = (next < 0 ? _movie->duration() : next) - actual;
        // The last picture goes to the component three times in all.
        if (isMovieDone()) _videoCounter = 3;
    } else if (_videoCounter == 1) {
        clearAnswer(params);
        return kClipsendEndOfData;
    } else {
        // A repeat draws nothing: the surface and _videoDuration still hold the last picture's
        // values, and only the time follows the request.
        --_videoCounter;
    }
    fillAnswer(params, actual, _videoDuration);
    return updateProgress(double(actual) / double(std::max<TimeValue>(_movie->duration(), 1)));
}

OSStatus VideoFromMovieDataSource::getData(MovieExportGetDataParams* params) {
    return _getMP4Data(params);
}

// The type code decides what the value must point to: a Handle, a byte, a TimeRecord, or words in
// native order. Types not listed give a parameter error.
OSStatus VideoFromMovieDataSource::getProperty(void* value, OSType propertyType, int32_t) {
    if (!value) return kClipsendParamError;
    switch (propertyType) {
    case fourCC("cdec"):
    case fourCC("clut"):
    case fourCC("ctyl"):
    case fourCC("iflt"):
    case fourCC("ssta"):
        return handleProperty(kVideoMediaType, propertyType, value);
    case fourCC("ucfg"):
        *static_cast<uint8_t*>(value) = 1;
        return noErr;
    case fourCC("dura"):
        *static_cast<TimeRecord*>(value) = {_movie->duration(), _movie->timeScale(), nullptr};
        return noErr;
    case fourCC("tmsc"):
        *static_cast<TimeScale*>(value) = _movie->timeScale();
        return noErr;
    case fourCC("cflg"):
        return wordsProperty(kVideoMediaType, propertyType, 2, 1, value);
    case fourCC("ksim"):
    case fourCC("pref"):
    case fourCC("sequ"):
    case fourCC("cmfr"):
        return wordsProperty(kVideoMediaType, propertyType, 4, 1, value);
    case fourCC("wdth"):
    case fourCC("hegt"): {
        // The fallback is 16.16 fixed point: a width of 640 is answered as 0x02800000. The
        // prepared description is preferred, and the movie's own size serves before
        // prepareForExport.
        if (wordsProperty(kVideoMediaType, propertyType, 4, 1, value) == noErr) return noErr;
        // The off-screen picture's size when the settings lack it.
        const int side = propertyType == fourCC("wdth") ? (_imageDesc ? _imageDesc->width : _movie->width())
                                                        : (_imageDesc ? _imageDesc->height : _movie->height());
        *static_cast<uint32_t*>(value) = uint32_t(side) << 16;
        return noErr;
    }
    case fourCC("wndw"):
        return wordsProperty(kVideoMediaType, propertyType, 2, 2, value);
    case fourCC("tprl"):
        return wordsProperty(kVideoMediaType, propertyType, 4, 3, value);
    case fourCC("drat"):
        return wordsProperty(kVideoMediaType, propertyType, 4, 4, value);
    case fourCC("sptl"): {
        std::vector<uint8_t> b;
        // The stored record is packed: type at 0, codec at 4, depth at 8 and quality at 10, 14
        // bytes in all. Reading field by field keeps padding in the struct from shifting them.
        if (!readSetting(kVideoMediaType, propertyType, 14, b)) return kClipsendParamError;
        auto* s = static_cast<SCSpatialSettings*>(value);
        s->codecType = bigEndianWord(b.data(), 4);
        // Copied as raw bytes, without the change of byte order the other fields get.
        std::memcpy(&s->codec, b.data() + 4, 4);
        s->depth = int16_t(bigEndianWord(b.data() + 8, 2));
        s->spatialQuality = bigEndianWord(b.data() + 10, 4);
        return noErr;
    }
    case fourCC("xprc"): {
        std::vector<uint8_t> b;
        if (!readSetting(kVideoMediaType, propertyType, 44, b)) return kClipsendParamError;
        // Only the word at offset 8 is turned to native order; the other 40 bytes reach the caller
        // as stored.
        const uint32_t third = bigEndianWord(b.data() + 8, 4);
        std::memcpy(b.data() + 8, &third, 4);
        std::memcpy(value, b.data(), 44);
        return noErr;
    }
    default:
        return kClipsendParamError;
    }
}

// ---- the effect source

OSStatus VedeoEffectDataSource::getData(MovieExportGetDataParams* params) {
    TimeValue actual = 0;
    if (OSStatus st = drawAt(params->requestedTime, &actual)) {
        clearAnswer(params);
        return st;
    }
    // No next interesting time is asked: the effect steps at the times asked.
    fillAnswer(params, actual, 0);
    // The answer is already filled at this point, so end of data arrives here together with the
    // last picture, while the plain source clears its answer.
    if (isMovieDone()) return kClipsendEndOfData;
    return updateProgress(double(actual) / double(std::max<TimeValue>(_movie->duration(), 1)));
}
