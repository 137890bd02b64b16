#pragma once
// Pictorion::RRecord: one take of microphone sound into one memory block,
// through the wave-in interface. The sound panel makes one recorder per take:
// SetFormat (falling back to formats the microphone takes), Record, a poll of
// recordingFinished on idle, Stop when the child presses stop, and
// TakeRecording for the bytes. The device thread's callback only counts the
// buffers handed back; the recorder touches no buffer between Record and its
// shutdown.

#include "audio/QVWaveInDevice.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class memObject;

namespace Pictorion {

// One recording at a time in the process. The device thread writes these;
// the panel reads and clears recordingFinished on its idle passes.
extern std::atomic<int16_t> recordingActive;
extern std::atomic<int32_t> buffersOutstanding;
extern std::atomic<int16_t> recordingFinished;

class RRecord {
  public:
    static constexpr uint32_t kBufferBytes = 1024;
    static constexpr uint32_t kAnyDevice = 0xFFFF;

    // The format query each step of SetFormat asks; by default waveInOpen
    // with WAVE_FORMAT_QUERY. Tests put in a device that takes one format.
    using FormatQuery = std::function<int32_t(const waveFormatRecord&)>;
    static FormatQuery SetFormatQuery(FormatQuery query);

    RRecord();
    virtual ~RRecord();
    RRecord(const RRecord&) = delete;
    RRecord& operator=(const RRecord&) = delete;

    // Finds a format the microphone takes, from the asked rate and bits down
    // a fixed ladder (channels stay), and writes the rate and bits used back.
    // totalBytes becomes seconds x channels x rate x bits / 8, made even.
    // 0, or the last query's code after the "MicrophoneDisconnected" alert.
    int32_t SetFormat(int32_t seconds, int32_t* rate, int16_t* bits, int16_t channels);
    // Open, buffers queued, capture started: 0, or 1 at the first failure.
    int32_t Record();
    int32_t OpenRecordPrepare();
    int32_t PrepareBuffers();
    int32_t GetBuffer(uint32_t length);
    int32_t Prepare(WAVEHDR* header);
    int32_t Unprepare(WAVEHDR* header);
    int32_t AddBuffer(WAVEHDR* header);
    int32_t StartRecord();
    int32_t Stop();
    int32_t Close();
    void Shutdown();
    // Shuts the device down and joins what was recorded: completed buffers,
    // a buffer stopped part way when it holds sound, nothing untouched. An odd
    // size gets one zero byte. NULL without buffers; the recorder keeps the
    // handle.
    memObject* TakeRecording();

    const waveFormatRecord& Format() const { return format; }
    uint32_t TotalBytes() const { return totalBytes; }
    uint32_t RecordedBytes() const { return recordedBytes; }
    int32_t BufferCount() const { return bufferCount; }
    const std::vector<WAVEHDR*>& Headers() const { return headers; }
    bool recording() const { return mWaveIn != nullptr && recordingActive != 0; }
    // The loudest sample of the last buffer handed back, 0..32767 (the
    // panel's level meter).
    static int32_t Level();

  private:
    static int Callback(HWAVEIN handle, uint32_t message, uintptr_t instance, uintptr_t param1,
                        uintptr_t param2);
    void FreeBuffer(WAVEHDR* header);
    void FreeBuffers();

    HWAVEIN mWaveIn = nullptr;
    waveFormatRecord format{};
    std::vector<WAVEHDR*> headers;
    int32_t bufferCount = 0;
    uint32_t totalBytes = 0;
    uint32_t recordedBytes = 0;
    memObject* result = nullptr;
};

// Bytes of a stopped recording that are kept: a recording longer than half
// a second loses its last half second (the press on the stop button); a
// shorter one is kept whole.
uint32_t KeptBytesOfRecording(uint32_t bytes, int32_t rate, int16_t channels, int16_t bits);

} // namespace Pictorion
