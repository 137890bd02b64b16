#pragma once
// Movie export components: what the clip conversions talk to. A component
// keeps its settings in an atom container, takes data sources (one per
// output track, each answering properties and handing over samples
// through two procedures), reports progress through a movie progress
// procedure, and writes a file. Components are found by subtype and
// manufacturer; the sound step's 'AIFF' component is built in.

#include "frameworks/clipsend/ClipsendTypes.h"
#include "frameworks/clipsend/QTAtomContainer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Movie;
}

inline constexpr OSType kMovieExportType = fourCC("spit");
inline constexpr OSType kDVStreamExportSubtype = fourCC("dvc!");
inline constexpr OSType kMPEG4ExportSubtype = fourCC("mpg4");
inline constexpr OSType kAIFFExportSubtype = fourCC("AIFF");
inline constexpr OSType kSoundManufacturer = fourCC("soun");
inline constexpr OSType kVideoMediaType = fourCC("vide");
inline constexpr OSType kSoundMediaType = fourCC("soun");

// Progress messages and the export operation.
inline constexpr int16_t movieProgressOpen = 0;
inline constexpr int16_t movieProgressUpdatePercent = 1;
inline constexpr int16_t movieProgressClose = 2;
inline constexpr int16_t progressOpExportMovie = 12;
inline constexpr Fixed fixed1 = 0x10000;

// The description of a track's samples.
struct SampleDescription {
    OSType dataFormat = 0;
    virtual ~SampleDescription() = default;
};
// Uncompressed 32-bit pictures: alpha, red, green, blue bytes, rows of
// rowBytes.
struct ImageDescription : SampleDescription {
    int16_t width = 0;
    int16_t height = 0;
    int16_t depth = 32;
    int32_t rowBytes = 0;
    int32_t dataSize = 0;
};
// Linear PCM sound; sampleRate unsigned 16.16.
struct SoundDescription : SampleDescription {
    int16_t numChannels = 2;
    int16_t sampleSize = 16;
    uint32_t sampleRate = 0;
};

struct MovieExportGetDataParams {
    int32_t trackID = 0;
    TimeScale sourceTimeScale = 0;
    TimeValue requestedTime = 0;
    TimeValue actualTime = 0;
    const void* dataPtr = nullptr;
    int32_t dataSize = 0;
    const SampleDescription* desc = nullptr;
    OSType descType = 0;
    int32_t descSeed = 0;
    int32_t requestedSampleCount = 0;
    int32_t actualSampleCount = 0;
    TimeValue durationPerSample = 0;
    int32_t sampleFlags = 0;
};

// A time: value units of scale a second.
struct TimeRecord {
    int64_t value = 0;
    TimeScale scale = 0;
    const void* base = nullptr;
};

using MovieExportGetPropertyProc = OSStatus (*)(void* refcon, int32_t trackID, OSType propertyType,
                                                void* propertyValue);
using MovieExportGetDataProc = OSStatus (*)(void* refcon, MovieExportGetDataParams* params);
using MovieProgressProc = OSStatus (*)(plat::Movie* movie, int16_t message, int16_t operation,
                                       Fixed percentDone, intptr_t refcon);

class MovieExportComponent {
  public:
    struct DataSource {
        OSType trackType = 0;
        TimeScale scale = 0;
        int32_t trackID = 0;
        MovieExportGetPropertyProc getProperty = nullptr;
        MovieExportGetDataProc getData = nullptr;
        void* refcon = nullptr;
    };

    MovieExportComponent(OSType subtype, OSType manufacturer);
    virtual ~MovieExportComponent();
    MovieExportComponent(const MovieExportComponent&) = delete;
    MovieExportComponent& operator=(const MovieExportComponent&) = delete;

    OSType componentType() const { return kMovieExportType; }
    OSType componentSubtype() const { return subtype_; }
    OSType componentManufacturer() const { return manufacturer_; }

    // A copy of the settings, and new settings.
    virtual OSStatus getSettingsAsAtomContainer(QTAtomContainer* out) const;
    virtual OSStatus setSettingsFromAtomContainer(const QTAtomContainer& settings);
    // Registers a source of one output track; its track ID comes back.
    virtual OSStatus addDataSource(OSType trackType, TimeScale scale, int32_t* trackID,
                                   MovieExportGetPropertyProc getProperty,
                                   MovieExportGetDataProc getData, void* refcon);
    virtual OSStatus setProgressProc(MovieProgressProc proc, intptr_t refcon);
    // Writes the file at `path` from the data sources added.
    virtual OSStatus fromProceduresToFile(const std::string& path);
    // Writes the movie's span [start, start + duration) to the file.
    virtual OSStatus toFile(const std::string& path, plat::Movie& movie, TimeValue start,
                            TimeValue duration);

    const std::vector<DataSource>& dataSources() const { return sources_; }

  protected:
    // Calls the progress procedure (0 without one).
    OSStatus reportProgress(plat::Movie* movie, int16_t message, Fixed fraction);

    QTAtomContainer settings_;
    std::vector<DataSource> sources_;
    MovieProgressProc progressProc_ = nullptr;
    intptr_t progressRefcon_ = 0;

  private:
    OSType subtype_;
    OSType manufacturer_;
};

// Components by subtype and manufacturer (0 matches any): the one
// registered last wins. The 'AIFF' / 'soun' sound export and the clip
// converters 'dvc!' (DV stream) and 'mpg4' (MPEG-4) are there from the
// start.
using MovieExportFactory = std::function<std::unique_ptr<MovieExportComponent>()>;
void registerMovieExportComponent(OSType subtype, OSType manufacturer, MovieExportFactory factory);
void unregisterMovieExportComponent(OSType subtype, OSType manufacturer);
// A new instance, or null when none is registered.
std::unique_ptr<MovieExportComponent> openMovieExportComponent(OSType subtype,
                                                               OSType manufacturer = 0);

// The sound export to AIFF: the movie's enabled sound track resampled to
// the settings under 'soun' ('ssrt' rate 16.16, 'ssss' 16 bits, 'sscc' 1
// or 2 channels, 'ssct' 'twos'), written as 16-bit big-endian PCM. Reports
// progress messages 0, 1 and 2 as it goes.
class AIFFMovieExportComponent : public MovieExportComponent {
  public:
    AIFFMovieExportComponent();
    OSStatus toFile(const std::string& path, plat::Movie& movie, TimeValue start,
                    TimeValue duration) override;
};
