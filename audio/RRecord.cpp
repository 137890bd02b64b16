/*
 * Cuts a take into fixed-size blocks, queues them on the wave-in device and joins the filled ones
 * into a single handle afterwards. SetFormat has to run first, because it sets both the format the
 * device is opened with and the byte total the blocks are cut from. Record then opens, queues and
 * starts, and the callback counts the blocks down through the process-wide atomics until the last
 * one marks the take finished. TakeRecording shuts the device down before it reads or frees a
 * block.
 */
#include "audio/RRecord.h"

#include "framework/events/wkxTask.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/memory/memory.h"
#include "framework/text/tString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Pictorion {

std::atomic<int16_t> recordingActive{0};
std::atomic<int32_t> buffersOutstanding{0};
std::atomic<int16_t> recordingFinished{0};

namespace {

std::atomic<int32_t> gLevel{0};
constexpr const char* kDomain = "Pictorion";
constexpr int16_t kErrorLevel = 4;
constexpr int16_t kAlertKind = 4;

// Built at the first call, so a query can be set during static initialisation whatever the order.
// While it is empty, SetFormat asks the device itself.
RRecord::FormatQuery& formatQuery() {
    static RRecord::FormatQuery query;
    return query;
}

int32_t failed(const char* message) {
    ReportError(message, kDomain, kErrorLevel);
    return 1;
}

// Derives the two dependent fields from the other three: 22050 Hz, 16 bits, one channel gives a
// blockAlign of 2 and 44100 bytes per second. Format tag 1 is plain PCM.
waveFormatRecord pcm(uint32_t rate, uint16_t bits, uint16_t channels) {
    waveFormatRecord f;
    f.formatTag = 1;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    f.blockAlign = uint16_t(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

} // namespace

// Hands back the query that was in force so the caller can restore it; an empty one restores the
// device query.
RRecord::FormatQuery RRecord::SetFormatQuery(FormatQuery query) {
    FormatQuery previous = std::move(formatQuery());
    formatQuery() = std::move(query);
    return previous;
}

int32_t RRecord::Level() { return gLevel; }

RRecord::RRecord() {
    buffersOutstanding = 0;
}

RRecord::~RRecord() {
    // The device has to let go of the blocks before their memory is freed, so the shutdown comes
    // first.
    Shutdown();
    FreeBuffers();
    // The handle given out by TakeRecording belongs to the recorder and dies here.
    if (result) memFreeHandle(result);
    result = nullptr;
    recordingActive = 0;
    bufferCount = 0;
    buffersOutstanding = 0;
    totalBytes = recordedBytes = 0;
}

int RRecord::Callback(HWAVEIN, uint32_t message, uintptr_t, uintptr_t param1, uintptr_t) {
    // Buffers handed back while no recording is active change neither the level nor the count.
    if (message != WIM_DATA || !recordingActive) return 0;
    // The level of a completed buffer: a short walk over its samples, no
    // allocation (the device thread).
    if (const auto* header = reinterpret_cast<const WAVEHDR*>(param1); header && header->data) {
        int32_t peak = 0;
        const uint32_t samples = header->bytesRecorded / 2;
        const auto* s = reinterpret_cast<const int16_t*>(header->data);
        for (uint32_t i = 0; i < samples; ++i)
            peak = std::max(peak, std::abs(int32_t(s[i])));
        // A sample of -32768 has the magnitude 32768, which is one past the promised range, hence
        // the limit.
        gLevel = std::min(peak, 32767);
    }
    // With three buffers queued, the third one handed back brings the count to 0 and ends the
    // take. The level drops to 0 as well, so a meter does not stay at the last peak.
    if (--buffersOutstanding <= 0) {
        buffersOutstanding = 0;
        recordingActive = 0;
        recordingFinished = 1;
        gLevel = 0;
    }
    return 0;
}

int32_t RRecord::SetFormat(int32_t seconds, int32_t* rate, int16_t* bits, int16_t channels) {
    wkxRunAllTasks();
    // A null pointer or a negative value becomes 0, so the first step then asks for a zero rate or
    // depth and the fixed steps follow.
    const uint32_t asked = rate ? uint32_t(std::max(0, *rate)) : 0;
    const uint16_t askedBits = bits ? uint16_t(std::max<int16_t>(0, *bits)) : 0;
    const struct {
        uint32_t rate;
        uint16_t bits;
        bool only; // tried only when `rate` was asked
        uint32_t when;
    } ladder[] = {
        {asked, askedBits, false, 0}, {11025, 16, false, 0}, {11127, 16, true, 11025},
        {22050, 16, false, 0},        {22254, 16, true, 22050}, {22050, 8, false, 0},
        {22254, 8, true, 22050},      {44100, 16, false, 0},
    };
    const uint16_t ch = uint16_t(std::max<int16_t>(1, channels));
    int32_t code = WAVERR_BADFORMAT;
    for (const auto& step : ladder) {
        // The 11127 and 22254 steps stand in for a neighbouring rate and are tried only when that
        // rate was asked. Asking for 11025 tries 11127 but skips both 22254 steps; asking for
        // 44100 skips all three.
        if (step.only && asked != step.when) continue;
        const waveFormatRecord f = pcm(step.rate, step.bits, ch);
        code = formatQuery() ? formatQuery()(f)
                             : waveInOpen(nullptr, kAnyDevice, &f, Callback,
                                          reinterpret_cast<uintptr_t>(this), WAVE_FORMAT_QUERY);
        if (code != 0) continue;
        // Format, total and the caller's values change only once a step is accepted; when every
        // step fails they stay as they were.
        format = f;
        if (rate) *rate = int32_t(f.samplesPerSec);
        if (bits) *bits = int16_t(f.bitsPerSample);
        // Worked out in 64 bits because a long take can pass 32 bits. Ten seconds of mono at 22050
        // Hz and 16 bits is 441000 bytes; an odd 11025 becomes 11026. The cap is the largest even
        // 32-bit number, and negative seconds count as 0.
        const uint64_t bytes = uint64_t(std::max(0, seconds)) * ch * f.samplesPerSec * f.bitsPerSample / 8;
        totalBytes = uint32_t(std::min<uint64_t>(bytes + (bytes & 1), 0xFFFFFFFEu));
        return 0;
    }
    tString text;
    GetLocalizedString(text, "HardwareStrings", "MicrophoneDisconnected");
    VDriverRunAlert(text, kAlertKind, 0, nullptr, 0, 0);
    return code;
}

int32_t RRecord::Record() {
    if (int32_t e = OpenRecordPrepare()) return e;
    if (int32_t e = PrepareBuffers()) return e;
    return StartRecord();
}

int32_t RRecord::OpenRecordPrepare() {
    // A device that is already open is kept with the format it was opened with.
    if (mWaveIn) return 0;
    if (waveInOpen(&mWaveIn, kAnyDevice, &format, Callback, reinterpret_cast<uintptr_t>(this), 0) != 0) {
        mWaveIn = nullptr;
        return failed("waveInOpen FAILED in OpenRecordPrepare()");
    }
    return 0;
}

int32_t RRecord::PrepareBuffers() {
    headers.clear();
    // A total of 2500 gives two blocks of 1024 and one of 452, so the count is 3. A total of 0
    // queues nothing.
    const uint32_t whole = totalBytes / kBufferBytes, rest = totalBytes % kBufferBytes;
    const int32_t count = int32_t(whole + (rest ? 1 : 0));
    bufferCount = count;
    buffersOutstanding = count;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t length = uint32_t(i) < whole ? kBufferBytes : rest;
        if (int32_t e = GetBuffer(length)) {
            FreeBuffers();
            bufferCount = 0;
            buffersOutstanding = 0;
            return e;
        }
    }
    return 0;
}

// A handle and its locked block, or NULL (the block is had at the lock).
static void* lockedBlock(uint32_t size, memObject** handle) {
    *handle = memAllocHandle(size);
    void* address = *handle ? memLockHandle(*handle) : nullptr;
    // A handle that cannot be locked is freed here, so the caller gets both handle and address or
    // neither.
    if (!address && *handle) {
        memFreeHandle(*handle);
        *handle = nullptr;
    }
    return address;
}

// Header and samples live in two separate handles. Both stay locked while the device holds their
// raw addresses, until FreeBuffer drops the locks.
int32_t RRecord::GetBuffer(uint32_t length) {
    memObject* headerHandle = nullptr;
    auto* header = static_cast<WAVEHDR*>(lockedBlock(sizeof(WAVEHDR), &headerHandle));
    if (!header) return failed("memAllocHandle FAILED for WAVEHDR in GetBuffer()");
    *header = WAVEHDR{};
    memObject* dataHandle = nullptr;
    header->data = static_cast<char*>(lockedBlock(length, &dataHandle));
    if (!header->data) {
        memUnlockHandle(headerHandle);
        memFreeHandle(headerHandle);
        return failed("memAllocHandle FAILED for data in GetBuffer()");
    }
    header->bufferLength = memGetHandleSize(dataHandle);
    // TakeRecording depends on this clearing: a non-zero byte is its only sign that a buffer with
    // no recorded count was written to.
    std::memset(header->data, 0, header->bufferLength);
    Prepare(header);
    AddBuffer(header);
    headers.push_back(header);
    return 0;
}

int32_t RRecord::Prepare(WAVEHDR* header) {
    if (waveInPrepareHeader(mWaveIn, header) != 0) return failed("waveInPrepareHeader FAILED in Prepare()");
    return 0;
}

int32_t RRecord::Unprepare(WAVEHDR* header) {
    // Headers that were never prepared, or whose device is already closed, count as success.
    if (!header || !(header->flags & WHDR_PREPARED) || !mWaveIn) return 0;
    if (waveInUnPrepareHeader(mWaveIn, header) != 0)
        return failed("waveInUnPrepareHeader FAILED in Unprepare()");
    return 0;
}

int32_t RRecord::AddBuffer(WAVEHDR* header) {
    if (waveInAddBuffer(mWaveIn, header) != 0) return failed("waveInAddBuffer FAILED in AddBuffer()");
    return 0;
}

int32_t RRecord::StartRecord() {
    wkxRunAllTasks();
    if (!mWaveIn) return failed("NULL == mWaveIn in Start()");
    // Active before the start: the device may hand buffers back at once.
    recordingActive = 1;
    if (waveInStart(mWaveIn) != 0) {
        // Taken back on failure, so recording() does not report a capture that never began.
        recordingActive = 0;
        return failed("waveInStart FAILED in StartRecord()");
    }
    return 0;
}

// A recorder whose device never opened has nothing to stop or close; it
// says nothing (the destructor of a failed take comes here).
int32_t RRecord::Stop() {
    wkxRunAllTasks();
    if (!mWaveIn) return 0;
    if (waveInReset(mWaveIn) != 0) return failed("waveInReset FAILED in Stop()");
    return 0;
}

int32_t RRecord::Close() {
    wkxRunAllTasks();
    if (!mWaveIn) return 0;
    const int32_t code = waveInClose(mWaveIn);
    // Forgotten even when the close fails, so a later Close or Shutdown does not use the handle
    // again.
    mWaveIn = nullptr;
    if (code != 0) return failed("waveInClose FAILED in Close()");
    return 0;
}

// The order matters: the reset comes before the headers are unprepared, and unpreparing needs the
// device still open. The blocks stay in the list for TakeRecording or FreeBuffers.
void RRecord::Shutdown() {
    Stop();
    if (mWaveIn) {
        wkxRunAllTasks();
        for (WAVEHDR* header : headers)
            Unprepare(header);
    }
    Close();
}

void RRecord::FreeBuffer(WAVEHDR* header) {
    if (!header) return;
    // The samples go first, because their address is found through the header.
    if (memObject* data = memRecoverHandle(header->data)) {
        memSetLockCount(data, 0);
        memFreeHandle(data);
    }
    if (memObject* h = memRecoverHandle(header)) {
        memSetLockCount(h, 0);
        memFreeHandle(h);
    }
}

void RRecord::FreeBuffers() {
    for (WAVEHDR* header : headers)
        FreeBuffer(header);
    headers.clear();
}

memObject* RRecord::TakeRecording() {
    Shutdown();
    // A handle from an earlier call is freed here, so its holder must be done with it. A second
    // call without a new take returns null.
    if (result) memFreeHandle(result);
    result = nullptr;
    recordedBytes = 0;
    if (headers.empty()) return nullptr;
    for (WAVEHDR* header : headers) {
        uint32_t count = header->bytesRecorded;
        if (count == 0) {
            // Stopped part way: kept whole when it holds sound.
            const char* d = header->data;
            if (std::any_of(d, d + header->bufferLength, [](char c) { return c != 0; }))
                count = header->bufferLength;
        }
        if (count > 0) {
            if (!result) {
                result = memAllocHandle(count);
                void* to = result ? memDerefHandle(result) : nullptr;
                if (to) {
                    std::memcpy(to, header->data, count);
                } else if (result) {
                    memFreeHandle(result);
                    result = nullptr;
                }
            } else {
                // Each buffer is appended at the old end: after one of 1024 bytes, the next starts
                // at offset 1024. The address is fetched again after each resize and not carried
                // over.
                const uint32_t at = memGetHandleSize(result);
                if (memSetHandleSize(result, at + count) == 0)
                    if (auto* to = static_cast<char*>(memDerefHandle(result)))
                        std::memcpy(to + at, header->data, count);
            }
        }
        FreeBuffer(header);
    }
    headers.clear();
    recordedBytes = result ? memGetHandleSize(result) : 0;
    // The padding byte is not counted: 2047 recorded bytes give a handle of 2048 while
    // recordedBytes stays 2047.
    if (result && (recordedBytes & 1) && memSetHandleSize(result, recordedBytes + 1) == 0)
        if (auto* bytes = static_cast<char*>(memDerefHandle(result))) bytes[recordedBytes] = 0;
    return result;
}

// At 22050 Hz, mono, 16 bits, half a second is 22050 bytes, so 50000 bytes become 27950 and
// exactly 22050 are kept whole. A rate of 0 or less makes the cut 0 and keeps everything.
uint32_t KeptBytesOfRecording(uint32_t bytes, int32_t rate, int16_t channels, int16_t bits) {
    const uint32_t half = uint32_t(std::max(0, rate)) * uint32_t(std::max<int16_t>(1, channels)) *
                          uint32_t(std::max<int16_t>(8, bits)) / 8 / 2;
    return bytes > half ? bytes - half : bytes;
}

} // namespace Pictorion
