#pragma once
// The file output unit ('auou' 'FILE'): an output unit that pulls its input
// and writes it into a sound file, on the caller's thread or on a thread of
// its own, through the exporter QTExporter with one track source per output
// element. AIFF only (integer PCM or μ-law, as the track's settings say);
// the samples go to the file through libsndfile.
//
// Start and Stop hand over through mRunGuard's conditions: 0 idle, 1 start
// requested, 2 running, 3 stop requested.

#include "audio/engine/TSYUnits.h"
#include "frameworks/clipsend/MovieExportComponent.h"
#include "frameworks/clipsend/QTAtomContainer.h"
#include "frameworks/extrabase/CAGuard.h"
#include "frameworks/extrabase/CAPThread.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Properties of the unit (any scope).
inline constexpr uint32_t kFileOutputPropRunning = 2001;  // uint8_t, read
inline constexpr uint32_t kFileOutputPropPath = 64000;    // const char*; null is ignored
inline constexpr uint32_t kFileOutputPropFileType = 64001; // OSType
inline constexpr uint32_t kFileOutputPropTrackMode = 64002; // uint32_t, 1: host tracks
// QTAtomContainer*: a read gives a new container the caller deletes.
inline constexpr uint32_t kFileOutputPropSettings = 64003;
inline constexpr uint32_t kFileOutputPropThreaded = 64004; // uint8_t
inline constexpr uint32_t kFileOutputPropPaused = 64005;   // uint8_t, only while running

inline constexpr OSType kFileOutputAIFF = fourCC("AIFF");
inline constexpr OSType kFileOutputMovie = fourCC("MooV");
inline constexpr uint32_t kFileOutputFramesPerRequest = 512;

// The 'wave' extension's endian atom list of a sound description: an
// 'enda' atom (1 for little-endian samples) and the terminating atom.
std::vector<uint8_t> CreateEndianAtomsList(bool littleEndian);
// A value under 'soun' of an exporter's settings ('ssct', 'ssrt', 'sscc',
// 'ssss'): -114 when missing, -50 for another size.
OSStatus QT_MovieExporterSettingsGetSoundParameter(const QTAtomContainer& settings,
                                                   OSType parameter, int32_t size, void* value);

class FileOutputUnit;

class TrackSource {
  public:
    virtual ~TrackSource() = default;
    virtual OSType GetTrackType() = 0;
    virtual TimeScale GetTimeScale() = 0;
    virtual OSStatus GetData(MovieExportGetDataParams& params) = 0;
    virtual OSStatus GetProperty(int32_t trackID, OSType property, void* value);
};

class AudioTrackSource : public TrackSource {
  public:
    AudioTrackSource(FileOutputUnit& unit, uint32_t element);
    OSType GetTrackType() override { return kSoundMediaType; }
    TimeScale GetTimeScale() override;
    OSStatus GetData(MovieExportGetDataParams& params) override;
    OSStatus GetProperty(int32_t trackID, OSType property, void* value) override;

    int32_t mTrackID = 0;
    const std::vector<uint8_t>& EndianAtoms() const { return mEndianAtoms; }

  protected:
    FileOutputUnit& mUnit;
    uint32_t mElement;
    bool mFirstCall = true;
    SoundDescription mDescription;
    std::vector<uint8_t> mEndianAtoms;
    double mSampleTime = 0;
    std::vector<float> mBuffer; // interleaved, the file's channels
};

// Answers the sound settings from the exporter's settings.
class CustomAudioTrackSource : public AudioTrackSource {
  public:
    using AudioTrackSource::AudioTrackSource;
    OSStatus GetProperty(int32_t trackID, OSType property, void* value) override;
};

// Answers the sound settings from the unit's output format.
class HostAudioTrackSource : public AudioTrackSource {
  public:
    using AudioTrackSource::AudioTrackSource;
    OSStatus GetProperty(int32_t trackID, OSType property, void* value) override;
};

class QTExporter {
  public:
    explicit QTExporter(FileOutputUnit& owner);
    virtual ~QTExporter();
    // Writes the file from the unit's tracks; the unit's status rules apply
    // (0 once a source was lost).
    virtual OSStatus Export();
    virtual OSStatus AddTracks();
    virtual void RemoveTracks();

    // The export settings: the ones applied, else those of the file format.
    QTAtomContainer Settings() const;
    void ApplySettings(const QTAtomContainer& settings);

    std::string mPath;
    OSType mFileType = kFileOutputAIFF;
    uint32_t mTrackMode = 1;

  private:
    OSStatus WriteTracks();

    FileOutputUnit& mOwner;
    std::vector<std::unique_ptr<AudioTrackSource>> mTracks;
    std::unique_ptr<QTAtomContainer> mSettings;
    std::atomic<bool> mBusy{false};
};

class FileOutputUnit : public AUOutputBase {
  public:
    FileOutputUnit();
    ~FileOutputUnit() override;

    OSStatus Start() override;
    OSStatus Stop() override;

    static std::unique_ptr<plat::UnitBase> Make();
    static plat::ComponentId Register();

    // The format written.
    const plat::StreamFormat& FileFormat() const { return mFileFormat; }
    void SetFileFormat(const plat::StreamFormat& format);
    bool IsRunning();
    QTExporter& Exporter() { return mExporter; }
    // One request of a track: up to `frames` frames into `out`
    // (interleaved floats of the file's channels); -39 at the end of the
    // data, `frames` then 0. An input render that fills fewer frames than
    // asked says so by its buffers' byte sizes: `frames` becomes that
    // count, so a sound keeps its exact length.
    OSStatus RenderForTrack(uint32_t element, double sampleTime, uint32_t& frames, float* out);

    std::atomic<bool> mSourceLost{false};

  protected:
    plat::UnitStatus renderBus(uint32_t& actionFlags, const plat::UnitTimeStamp& timeStamp,
                               uint32_t bus, uint32_t frames, plat::UnitBufferList& io) override;
    plat::UnitStatus getUnitPropertyInfo(uint32_t id, uint32_t scope, uint32_t element,
                                         uint32_t& outSize, bool& outWritable) override;
    plat::UnitStatus getUnitProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                     uint32_t& ioSize) override;
    plat::UnitStatus setUnitProperty(uint32_t id, uint32_t scope, uint32_t element,
                                     const void* data, uint32_t size) override;
    bool streamFormatWritable(uint32_t, uint32_t) override { return true; }
    plat::UnitStatus changeStreamFormat(uint32_t scope, uint32_t element,
                                        const plat::StreamFormat& oldFormat,
                                        const plat::StreamFormat& newFormat) override;

  private:
    static void* ThreadEntry(void* unit);
    virtual void Run();
    void SetPaused(bool paused);

    CAPThread mThread;
    std::atomic<bool> mIsRunning{false};
    CAConditionGuard mRunGuard{"FileOutputUnit::mRunGuard", 0};
    CAConditionGuard mPauseGuard{"FileOutputUnit::mPauseGuard", 0};
    plat::StreamFormat mFileFormat;
    QTExporter mExporter;
    bool mThreaded = false;
    OSStatus mResult = 0;
};
