#pragma once
// Recording the default input device into an AIFF file. AUDefaultInputDevice
// follows the input the run's capture service opens (the microphone, or the
// headless source of DAUBERY_AUDIO_IN), hands each I/O buffer of it to a hook
// on its own I/O thread and reopens it when the default input changes or
// revives. AIFileDevice queues those buffers and feeds them to the file
// output unit ('auou' 'FILE') on the recorder's export thread; the two meet under
// "AIFileDevice::_dataGuard". AUInputDeviceFile is the client's object: a
// recorder over a file name of its own.

#include "audio/engine/AUGraphWrapper.h" // the engine's OSStatus
#include "frameworks/extrabase/CAGuard.h"
#include "platform/audiounit/StreamFormat.h"
#include "platform/audiounit/UnitBase.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {
class CaptureStream;
struct Notification;
} // namespace plat

inline constexpr uint32_t kAUPropertyStreamFormat = 1936092532; // 'sfmt'

class AUDefaultInputDevice {
  public:
    // The format the input is opened in: float samples, one buffer per channel.
    static constexpr double kDeviceRate = 44100.0;
    static constexpr uint32_t kDeviceChannels = 2;
    // Frames of one I/O buffer.
    static constexpr uint32_t kIOFrames = 512;

    AUDefaultInputDevice();
    virtual ~AUDefaultInputDevice();
    AUDefaultInputDevice(const AUDefaultInputDevice&) = delete;
    AUDefaultInputDevice& operator=(const AUDefaultInputDevice&) = delete;

    // Opens the default input (its capture code when it cannot be opened)
    // and installs the listeners.
    OSStatus Initialize();
    // Starts capturing and the I/O thread (unless cycles run by hand).
    OSStatus Start();
    void Stop();
    // Stops, removes the listeners and closes the input.
    void Teardown();
    // The input's format; -10867 while no input is open.
    OSStatus GetInputFormat(plat::StreamFormat& out) const;

    // Hands every whole I/O buffer captured by now to InputProc, on the
    // caller's thread. The I/O thread does this by itself unless tests run
    // the cycles by hand.
    void RunDueCycles();
    static void SetCyclesByHand(bool byHand);

  protected:
    virtual void InstallListeners();
    virtual void RemoveListeners();
    // A property of the device changed: 'sfmt' when it was opened again.
    virtual void PropertyChanged(uint32_t property) { (void)property; }
    // One I/O buffer in the input's format, on the I/O thread.
    virtual void InputProc(const plat::UnitBufferList& input) = 0;

  private:
    OSStatus OpenStream();
    void StartThread();
    void StopThread();
    static void DeviceNotice(void* self, const plat::Notification& notification);

    mutable std::mutex mStreamGuard; // the stream and its format
    std::unique_ptr<plat::CaptureStream> mStream;
    plat::StreamFormat mFormat;
    bool mStarted = false;
    bool mListening = false;
    std::vector<float> mInterleaved;
    std::vector<std::vector<float>> mChannels;
    std::mutex mCycleGuard;
    std::thread mThread;
    std::atomic<bool> mThreadQuit{false};
};

// Copied input buffers, oldest first, at most `capacity` frames: what does
// not fit pushes the oldest frames out.
class AIBufferFifo {
  public:
    static constexpr uint32_t kCapacityFrames = 262144;

    void Reset(const plat::StreamFormat& format, uint32_t capacity = kCapacityFrames);
    void Clear();
    // Copies the list in; -10863 for a buffer without data. -50 for a list
    // with fewer buffers than the format has.
    OSStatus Push(const plat::UnitBufferList& list);
    // Moves `frames` frames from the head into `out`'s buffers (or, when
    // they have no data, into the fifo's output list, which `out` then
    // points at). False, and nothing taken, when fewer are queued.
    bool Take(uint32_t frames, plat::UnitBufferList& out);
    uint32_t FramesQueued() const { return mFramesQueued; }
    uint32_t Capacity() const { return mCapacity; }
    const plat::StreamFormat& Format() const { return mFormat; }

  private:
    struct Buffer {
        std::vector<std::vector<uint8_t>> data; // one per buffer of the list
        uint32_t frames = 0;
    };
    // Frames of the head buffer taken or dropped; an emptied head goes.
    void ConsumeHead(uint32_t frames);
    void DropFrames(uint32_t frames);

    plat::StreamFormat mFormat;
    uint32_t mCapacity = kCapacityFrames;
    uint32_t mFramesQueued = 0;
    std::deque<Buffer> mBuffers;
    uint32_t mHeadFramesLeft = 0; // frames of the head buffer not yet taken
    std::vector<std::vector<uint8_t>> mOutput;
};

class AIFileDevice : public AUDefaultInputDevice {
  public:
    // Throws CAException: -114 for no name or no file output unit, else the
    // unit's status.
    explicit AIFileDevice(const std::string& fileName);
    ~AIFileDevice() override;

    // The file the unit writes to; false while running or when the unit
    // refuses the path.
    bool SetFileName(const std::string& fileName);
    void StartRecording();
    void StopRecording();
    void Pause();
    void Resume();
    bool IsRunning() const { return mRunning; }
    bool IsPaused() const;
    // Channels of the input's format; 0 when none is open.
    uint32_t ChannelCount() const;
    float SignalLevel(uint32_t channel) const;
    uint32_t FramesQueued();

  protected:
    // 'sfmt': the input was opened again, its format is configured again.
    void PropertyChanged(uint32_t property) override;
    void InputProc(const plat::UnitBufferList& input) override;

  private:
    void ConfigureFormats();
    bool UnitPaused(bool& paused) const;
    bool UnitRunning() const;
    void JoinExport();
    static plat::UnitStatus Consumer(void* refCon, uint32_t& flags, const plat::UnitTimeStamp& stamp,
                                     uint32_t bus, uint32_t frames, plat::UnitBufferList& io);
    plat::UnitStatus Consume(uint32_t frames, plat::UnitBufferList& io);

    std::unique_ptr<plat::UnitBase> mOutputUnit;
    CAConditionGuard mDataGuard{"AIFileDevice::_dataGuard", 0};
    uint32_t mFramesWanted = 0;
    AIBufferFifo mFifo;
    std::thread mExportThread; // runs the unit's export
    std::atomic<bool> mExportDone{false};
    std::atomic<OSStatus> mExportResult{0};
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mPaused{false};
    mutable std::mutex mLevelGuard;
    std::vector<float> mLevels;
};

class AUInputDeviceFile {
  public:
    // Registers the file output unit, once per process.
    static void initialize();
    // A recorder over "AUInputDeviceFile.aiff" in the temporary folder, or
    // over a unique name made from `path`; null when no name or recorder can
    // be had.
    static std::unique_ptr<AUInputDeviceFile> init();
    static std::unique_ptr<AUInputDeviceFile> initWithFilename(const std::string& path);
    // Removes the file.
    ~AUInputDeviceFile();

    // Empties the file, then records into it.
    void start();
    void stop();
    void pause();
    void resume();
    bool isRunning() const;
    bool isPaused() const;
    uint32_t channelCount() const;
    float signalVolumeForChannel(uint32_t index) const;

    // Whether the file holds anything.
    bool hasData() const;
    bool createEmptyFile();
    // Removes the file and, when it went, makes an empty one; answers the removal.
    bool invalidate();
    // Moves the file to `path` whole or not at all (also across file
    // systems), then starts an empty one; `atomically` is not needed for that.
    bool writeToFile(const std::string& path, bool atomically);
    const std::string& filename() const { return _filename; }
    bool setFilename(const std::string& path);

    AIFileDevice& recorder() { return *_privateAudioData; }

  private:
    AUInputDeviceFile(std::string filename, std::unique_ptr<AIFileDevice> recorder);

    std::string _filename;
    std::unique_ptr<AIFileDevice> _privateAudioData;
};
