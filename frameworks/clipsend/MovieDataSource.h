#pragma once
// The data sources of a conversion by procedures: one per output track,
// answering the export component's property questions from its settings
// and handing over samples. The sound source first converts the movie's
// whole sound to a temporary AIFF file and hands over its samples; the
// picture source draws the movie at each asked time into an off-screen
// picture and hands it over uncompressed; the effect source does the same
// for a movie whose picture is a video effect.

#include "frameworks/clipsend/MovieExportComponent.h"

#include "platform/gfx/Surface.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {
class Movie;
class SoundFile;
}

// The compression settings of a picture track.
struct SCSpatialSettings {
    OSType codecType = 0;
    uint32_t codec = 0; // a component reference, kept as it is
    int16_t depth = 0;
    uint32_t spatialQuality = 0;
};

// The samples of a sound track.
class SoundMedia {
  public:
    virtual ~SoundMedia() = default;
    virtual const SoundDescription& description() const = 0;
    virtual TimeScale timeScale() const = 0;
    // Length in sample frames.
    virtual TimeValue duration() const = 0;
    // The chunk of samples holding `time`, as big-endian 16-bit bytes in
    // `buffer`, when it takes at most maxBytes (kClipsendGrowthLimitTooSmall
    // otherwise); 0 bytes past the end.
    virtual OSStatus sampleAt(TimeValue time, size_t maxBytes, std::vector<uint8_t>& buffer,
                              size_t* bytes, TimeValue* sampleTime, int32_t* sampleCount,
                              TimeValue* durationPerSample) = 0;
};

// An AIFF file's samples, in chunks of half a second.
class AIFFSoundMedia : public SoundMedia {
  public:
    // Null when the file is not a readable sound.
    static std::unique_ptr<AIFFSoundMedia> open(const std::string& path);
    ~AIFFSoundMedia() override;
    const SoundDescription& description() const override { return _description; }
    TimeScale timeScale() const override;
    TimeValue duration() const override;
    OSStatus sampleAt(TimeValue time, size_t maxBytes, std::vector<uint8_t>& buffer, size_t* bytes,
                      TimeValue* sampleTime, int32_t* sampleCount,
                      TimeValue* durationPerSample) override;

  private:
    AIFFSoundMedia() = default;
    std::unique_ptr<plat::SoundFile> _file;
    SoundDescription _description;
    std::vector<float> _scratch;
};

// The largest sample buffer a sound read may grow to.
inline constexpr size_t kMaxSampleBufferBytes = size_t(16) << 20;
// Reads the chunk at `time`, the buffer's limit starting at 65,536 bytes
// and doubled for as long as the read needs more; past
// kMaxSampleBufferBytes the read fails with kClipsendMemoryError.
OSStatus readSampleGrowing(SoundMedia& media, TimeValue time, std::vector<uint8_t>& buffer,
                           size_t* bytes, TimeValue* sampleTime, int32_t* sampleCount,
                           TimeValue* durationPerSample);

class MovieDataSource {
  public:
    // Raises -50 for no movie. The movie stays the caller's.
    explicit MovieDataSource(plat::Movie* movie);
    virtual ~MovieDataSource();
    MovieDataSource(const MovieDataSource&) = delete;
    MovieDataSource& operator=(const MovieDataSource&) = delete;

    // setupForExporter, then the source registers itself with the component.
    void addSelfToExporter(MovieExportComponent& component);
    virtual void setupForExporter(MovieExportComponent& component);
    void setupProgressProc(MovieProgressProc proc, intptr_t refcon);
    virtual void prepareForExport();
    virtual void unprepareForExport();

    // The progress procedure's answer (0 without one): open, update with the
    // fraction done, close.
    int16_t startProgress();
    int16_t updateProgress(double fraction);
    int16_t stopProgress();

    virtual OSType trackType() const = 0;
    virtual TimeScale timeScale() const = 0;
    virtual OSStatus getData(MovieExportGetDataParams* params) = 0;
    virtual OSStatus getProperty(void* value, OSType propertyType, int32_t trackID) = 0;

    int32_t trackID() const { return _trackID; }
    const QTAtomContainer* exporterSettings() const { return _exporterSettings.get(); }

    // The procedures the component calls, the source as refcon.
    static OSStatus getPropertyProc(void* refcon, int32_t trackID, OSType propertyType, void* value);
    static OSStatus getDataProc(void* refcon, MovieExportGetDataParams* params);

  protected:
    // A settings value under `parent`, big-endian, of exactly `size` bytes.
    bool readSetting(OSType parent, OSType type, size_t size, std::vector<uint8_t>& out) const;
    // A handle copy of a settings value into *value (a Handle).
    OSStatus handleProperty(OSType parent, OSType type, void* value) const;
    // Settings words in host order.
    OSStatus wordsProperty(OSType parent, OSType type, int wordSize, int count, void* value) const;
    static void clearAnswer(MovieExportGetDataParams* params);

    std::unique_ptr<QTAtomContainer> _exporterSettings;
    plat::Movie* _movie = nullptr;
    int32_t _trackID = 0;
    MovieProgressProc _progressProc = nullptr;
    intptr_t _progressUserData = 0;
};

class AudioFromMovieDataSource : public MovieDataSource {
  public:
    // A source at the movie's first sound track; null when it has none.
    static std::unique_ptr<AudioFromMovieDataSource> dataSourceFromMovie(plat::Movie* movie);
    using MovieDataSource::MovieDataSource;
    ~AudioFromMovieDataSource() override;

    // Makes the temporary AIFF file (-8887 when it cannot be made).
    void prepareForExport() override;
    // Converts the movie's sound into it (-1 without the AIFF component or
    // when the result holds no sound).
    void setupForExporter(MovieExportComponent& component) override;
    void unprepareForExport() override;

    OSType trackType() const override { return kSoundMediaType; }
    TimeScale timeScale() const override;
    OSStatus getData(MovieExportGetDataParams* params) override;
    OSStatus getProperty(void* value, OSType propertyType, int32_t trackID) override;

    const std::string& temporaryFileName() const { return _tmpFileName; }

  private:
    void _setupPreExporter(MovieExportComponent& sound, const MovieExportComponent& main);
    static OSStatus _updatePreProgress(plat::Movie* movie, int16_t message, int16_t operation,
                                       Fixed percentDone, intptr_t refcon);
    void dispose();

    std::string _tmpFileName;
    std::unique_ptr<SoundMedia> _soundMedia;
    std::unique_ptr<SoundDescription> _soundDescription;
    std::vector<uint8_t> _dataBuffer;
};

class VideoFromMovieDataSource : public MovieDataSource {
  public:
    // An effect source when a picture track's sample description is a
    // video effect, else a picture source.
    static std::unique_ptr<VideoFromMovieDataSource> dataSourceFromMovie(plat::Movie* movie);
    // 'blnd', 'chan', 'ckey', 'dslv', 'matt', 'mplo', 'push', 'slid', 'smp2',
    // 'smp3', 'smp4', 'smpt', 'xplo', 'zoom'.
    static bool isVideoEffectFormat(OSType format);
    using MovieDataSource::MovieDataSource;
    ~VideoFromMovieDataSource() override;

    void setupForExporter(MovieExportComponent& component) override;
    // The off-screen picture of the movie's size, the movie at its start.
    void prepareForExport() override;
    void unprepareForExport() override;

    OSType trackType() const override { return kVideoMediaType; }
    TimeScale timeScale() const override;
    OSStatus getData(MovieExportGetDataParams* params) override;
    OSStatus getProperty(void* value, OSType propertyType, int32_t trackID) override;

  protected:
    // Sets the movie's time (clamped to the movie) and draws its picture
    // there into the off-screen picture.
    OSStatus drawAt(TimeValue requested, TimeValue* actual);
    bool isMovieDone() const;
    void fillAnswer(MovieExportGetDataParams* params, TimeValue actual, TimeValue duration) const;
    OSStatus _getData(MovieExportGetDataParams* params);
    OSStatus _getMP4Data(MovieExportGetDataParams* params);

    plat::SurfaceRef _gworld;
    std::unique_ptr<ImageDescription> _imageDesc;
    bool _isExportToMP4 = false;
    int8_t _videoCounter = 0;
    TimeValue _videoDuration = 0;
    TimeValue _movieTime = 0;
};

class VedeoEffectDataSource : public VideoFromMovieDataSource {
  public:
    using VideoFromMovieDataSource::VideoFromMovieDataSource;
    OSStatus getData(MovieExportGetDataParams* params) override;
};
