/*
 * Records 16-bit microphone sound into buffers that the caller queues, and hands them back through
 * the caller's callback. The wave-in functions check handles and state, then drive one shared
 * device: waveInOpen, waveInPrepareHeader and waveInAddBuffer come before waveInStart, and
 * waveInReset before waveInClose. Sound arrives either from the capture service's callback or from
 * reads in RunDueCycles; both paths end in IOProc, which copies it, and Advance, which completes
 * buffers. cycleGuard_ covers the stream and mBufferGuard the queue; where both are held,
 * cycleGuard_ is taken first.
 */
#include "audio/QVWaveInDevice.h"

#include "audio/VoiceInputMonitor.h"
#include "audio/audioLayer.h"
#include "audio/engine/AUDeviceMonitors.h"
#include "audio/players/audioGlobals.h"
#include "platform/audio/AudioCapture.h"

#include <chrono>
#include <cstring>

namespace {

std::atomic<bool> gCyclesByHand{false};

// The capture format of a wave format: 16-bit linear PCM, 1 or 2 channels.
bool captureFormat(const waveFormatRecord& f, plat::AudioFormat& out) {
    // The block size must match the channels exactly, as the device uses blockAlign as its frame
    // size: 2 bytes for mono, 4 for stereo.
    if (f.formatTag != 1 || f.bitsPerSample != 16 || f.channels < 1 || f.channels > 2 ||
        f.blockAlign != f.channels * 2)
        return false;
    out = {int(f.samplesPerSec), int(f.channels), plat::SampleType::int16};
    return out.valid();
}

int32_t waveCodeOf(plat::Status status) {
    switch (status) {
    case plat::kAudioOK: return MMSYSERR_NOERROR;
    case plat::kAudioParam:
    case plat::kAudioFormatUnsupported: return WAVERR_BADFORMAT;
    case plat::kAudioNoDevice: return MMSYSERR_NODRIVER;
    default: return audioTranslateStatus(status);
    }
}

// The wave-in functions answer an int thrown inside as it is, and
// translate anything else the engine throws.
template <class F>
int32_t guarded(F&& f) {
    try {
        return f();
    } catch (int code) {
        return code;
    } catch (...) {
        return audioCodeOfCurrentException();
    }
}

} // namespace

QVWaveInDevice& QVWaveInDevice::Get() {
    // Made with new and not deleted at exit, so no static destructor runs under a thread that is
    // still recording.
    static QVWaveInDevice* device = new QVWaveInDevice;
    return *device;
}

QVWaveInDevice::~QVWaveInDevice() { StopThread(); }

// Only Start reads the flag, so a change made while recording takes effect at the next Start.
void QVWaveInDevice::SetCyclesByHand(bool byHand) { gCyclesByHand = byHand; }

int32_t QVWaveInDevice::SetFormat(const waveFormatRecord& format) {
    clientFormat = format;
    return Initialize();
}

int32_t QVWaveInDevice::Initialize() {
    plat::AudioFormat capture;
    if (!captureFormat(clientFormat, capture)) return WAVERR_BADFORMAT;
    std::lock_guard cycles(cycleGuard_);
    // The old stream goes before the new one is asked for, so a failed open leaves stream_ null,
    // which Start and RunDueCycles both check.
    stream_.reset();
    std::unique_ptr<plat::CaptureStream> stream;
    if (plat::Status s = audioCaptureDevice().openCapture(capture, stream); s != plat::kAudioOK) return waveCodeOf(s);
    stream_ = std::move(stream);
    // The capture service hands its I/O buffers over itself where it can.
    callbackMode_ = stream_->setCallback(kDefaultInputBufferFrameSize, &QVWaveInDevice::Captured,
                                         this) == plat::kAudioOK;
    {
        std::lock_guard lock(mBufferGuard);
        current = nullptr;
        writePointer = nullptr;
        bytesLeft = 0;
    }
    sampleTime = 0;
    // One I/O buffer in bytes: 512 frames are 1024 bytes in mono and 2048 in stereo.
    bytesPerCycle = kDefaultInputBufferFrameSize * clientFormat.blockAlign;
    own_.assign(bytesPerCycle, 0);
    // The client hears this while cycleGuard_ is held and before waveInOpen sets open, so it must
    // not run cycles from here, and waveInStart would still refuse the handle.
    if (callback) callback(this, WIM_OPEN, callbackInstance, 0, 0);
    return 0;
}

void QVWaveInDevice::TearDown() {
    {
        // Waits for a cycle in progress, so the stream is not destroyed while RunDueCycles is
        // using it.
        std::lock_guard cycles(cycleGuard_);
        stream_.reset();
    }
    if (callback) callback(this, WIM_CLOSE, callbackInstance, 0, 0);
}

void QVWaveInDevice::Start() {
    {
        std::lock_guard lock(mBufferGuard);
        for (WAVEHDR* h = head; h; h = h->next)
            if (!(h->flags & WHDR_PREPARED)) throw int(WAVERR_UNPREPARED);
        for (WAVEHDR* h = head; h; h = h->next)
            h->flags &= ~WHDR_DONE;
        current = head;
        writePointer = head ? head->data : nullptr;
        bytesLeft = head ? head->bufferLength : 0;
    }
    sampleTime = 0;
    // Set before the stream starts, because IOProc drops whatever reaches it while recording is
    // false.
    recording = true;
    if (!stream_ || stream_->start() != plat::kAudioOK) {
        recording = false;
        throw int(MMSYSERR_NODRIVER);
    }
    if (!gCyclesByHand) StartThread();
}

void QVWaveInDevice::Stop() {
    if (!recording) return;
    // The thread is joined first, so this must not run on the device's own thread. The last cycles
    // then have to come before recording is cleared, since RunDueCycles and IOProc take nothing in
    // afterwards.
    StopThread();
    // What was captured up to now still goes into the buffers.
    RunDueCycles();
    recording = false;
    if (stream_) stream_->stop();
    std::lock_guard lock(mBufferGuard);
    // The rest of the buffer being filled and every buffer after it are
    // silence; everything queued goes back to the caller.
    for (WAVEHDR* h = current; h; h = h->next) {
        if (h == current && writePointer) std::memset(writePointer, 0, bytesLeft);
        else std::memset(h->data, 0, h->bufferLength);
    }
    for (WAVEHDR* h = head; h;) {
        // Read before the callback, which may change the header; waveInPrepareHeader, for one,
        // clears its next pointer.
        WAVEHDR* next = h->next;
        h->flags &= ~WHDR_DONE;
        // Unlike a filled buffer's message, this one carries no header and no length, and
        // WHDR_DONE is clear.
        if (callback) callback(this, WIM_DATA, callbackInstance, 0, 0);
        h = next;
    }
    // Handed back: a buffer queued again must not find itself in the list.
    head = current = nullptr;
    writePointer = nullptr;
    bytesLeft = 0;
}

// Moves the fill position on by `bytes`; reaching bytesLeft completes the buffer. The caller holds
// mBufferGuard and current is not null.
void QVWaveInDevice::Advance(uint32_t bytes) {
    if (bytes < bytesLeft) {
        writePointer += bytes;
        bytesLeft -= bytes;
        return;
    }
    WAVEHDR* done = current;
    current = done->next;
    head = current; // the completed buffer leaves the queue
    writePointer = current ? current->data : nullptr;
    bytesLeft = current ? current->bufferLength : 0;
    done->bytesRecorded = done->bufferLength;
    done->flags |= WHDR_DONE;
    // The header is fully unlinked before the callback runs, so the client can queue the same one
    // again from inside it.
    done->next = nullptr;
    if (callback) callback(this, WIM_DATA, callbackInstance, reinterpret_cast<uintptr_t>(done), done->bufferLength);
}

void QVWaveInDevice::IOProc(const uint8_t* captured, uint32_t bytes) {
    if (!recording) return;
    // Short and allocation-free: the guard keeps waveInAddBuffer out while
    // the queue is walked.
    std::lock_guard lock(mBufferGuard);
    if (!head) return;
    delivered = false;
    // The queue ran dry earlier and a buffer was added since: filling resumes at its start.
    if (!current) {
        current = head;
        writePointer = head->data;
        bytesLeft = head->bufferLength;
    }
    const uint32_t frameBytes = clientFormat.blockAlign;
    // Example in mono with 600-byte buffers and 1024 bytes captured: 600 complete the first
    // buffer, 424 go into the second and leave it 176, and sampleTime grows by 300 + 212 = 512.
    // Stop clears recording without mBufferGuard, hence the test on each round.
    while (recording && current && bytes >= frameBytes) {
        uint32_t n = std::min(bytesLeft, bytes);
        n -= n % frameBytes;
        if (n == 0) { // room for less than a frame: the buffer is full
            Advance(bytesLeft);
            continue;
        }
        std::memcpy(writePointer, captured, n);
        captured += n;
        bytes -= n;
        sampleTime += n / frameBytes;
        // A tail too small for a frame counts as filled. In stereo, a 1026-byte buffer takes 1024
        // bytes, and the 2 left over complete it.
        Advance(bytesLeft - n < frameBytes ? bytesLeft : n);
    }
    delivered = true;
}

void QVWaveInDevice::Captured(void* device, const void* data, size_t frames) {
    auto* self = static_cast<QVWaveInDevice*>(device);
    self->IOProc(static_cast<const uint8_t*>(data), uint32_t(frames * self->clientFormat.blockAlign));
}

void QVWaveInDevice::RunDueCycles() {
    // The device's thread and a client that wants what is due now (the
    // voice monitor's tick) may both run cycles: one at a time.
    std::lock_guard cycles(cycleGuard_);
    if (!stream_) return;
    if (callbackMode_) {
        if (recording) stream_->pump();
        return;
    }
    const size_t frames = kDefaultInputBufferFrameSize;
    // Only whole I/O buffers are taken. With 1300 frames ready and full reads, two cycles run and
    // 276 frames stay in the stream.
    while (recording && stream_->available() >= frames) {
        const size_t got = stream_->read(own_.data(), frames);
        IOProc(own_.data(), uint32_t(got * clientFormat.blockAlign));
    }
}

void QVWaveInDevice::StartThread() {
    // Assigning to a std::thread that is still joinable ends the program, so an earlier thread is
    // joined first. That leaves threadQuit_ true, hence the reset after it.
    StopThread();
    threadQuit_ = false;
    // Half the length of an I/O buffer, at least 1 ms: at 16000 Hz, 512 frames last 32 ms and the
    // thread wakes every 16 ms.
    const auto period = std::chrono::microseconds(
        std::max<int64_t>(1000, int64_t(kDefaultInputBufferFrameSize) * 1000000 / std::max(1u, clientFormat.samplesPerSec) / 2));
    thread_ = std::thread([this, period] {
        while (!threadQuit_) {
            RunDueCycles();
            std::this_thread::sleep_for(period);
        }
    });
}

// Does nothing much without a thread; otherwise it may wait out a cycle and a sleep, as the flag
// is tested only between rounds.
void QVWaveInDevice::StopThread() {
    threadQuit_ = true;
    if (thread_.joinable()) thread_.join();
}

int32_t waveInOpen(HWAVEIN* handle, uint32_t, const waveFormatRecord* format, waveInCallback callback,
                   uintptr_t instance, uint32_t flags) {
    return guarded([&]() -> int32_t {
        if (!audioInputDeviceAlive()) return MMSYSERR_NODRIVER;
        if (!format) return WAVERR_BADFORMAT;
        if (flags & WAVE_FORMAT_QUERY) {
            // Asks the capture service whether it would open; opens nothing.
            plat::AudioFormat capture;
            if (!captureFormat(*format, capture)) return WAVERR_BADFORMAT;
            std::unique_ptr<plat::CaptureStream> probe;
            return audioCaptureDevice().openCapture(capture, probe) == plat::kAudioOK ? 0 : WAVERR_BADFORMAT;
        }
        QVWaveInDevice& device = QVWaveInDevice::Get();
        // The second caller gets the open device's handle along with the error; its format and
        // callback are not used.
        if (device.open) {
            if (handle) *handle = &device;
            return MMSYSERR_ALLOCATED;
        }
        const uint32_t id = SHCDeviceManager::GetDefaultInputDevice();
        if (id == 0) {
            if (handle) *handle = nullptr;
            return MMSYSERR_NODRIVER;
        }
        // Set before SetFormat, which sends WIM_OPEN through it.
        device.callback = callback;
        device.callbackInstance = instance;
        if (int32_t e = device.SetFormat(*format)) {
            device.callback = nullptr;
            if (handle) *handle = nullptr;
            return e;
        }
        device.open = true;
        // waveInStart compares this with the default input of that moment and refuses the handle
        // if the default has changed.
        device.openDeviceID = int32_t(id);
        if (handle) *handle = &device;
        return 0;
    });
}

int32_t waveInClose(HWAVEIN handle) {
    return guarded([&]() -> int32_t {
        if (!handle) return MMSYSERR_INVALHANDLE;
        if (!handle->open) return 0;
        if (handle->recording) return WAVERR_STILLPLAYING;
        // Comes before the callback is cleared, so that WIM_CLOSE still reaches the client.
        handle->TearDown();
        {
            std::lock_guard lock(handle->mBufferGuard);
            handle->head = handle->current = nullptr;
            handle->writePointer = nullptr;
            handle->bytesLeft = 0;
        }
        handle->open = false;
        handle->openDeviceID = -1;
        handle->callback = nullptr;
        return 0;
    });
}

int32_t waveInPrepareHeader(HWAVEIN, WAVEHDR* header) {
    if (!header) return MMSYSERR_INVALHANDLE;
    // Must not be done to a queued header: clearing next would cut off the buffers behind it.
    header->next = nullptr;
    header->reserved = 0;
    header->flags = WHDR_PREPARED;
    return 0;
}

int32_t waveInUnPrepareHeader(HWAVEIN handle, WAVEHDR* header) {
    if (!handle || !header) return MMSYSERR_INVALHANDLE;
    if (handle->recording) return WAVERR_STILLPLAYING;
    header->flags &= ~WHDR_PREPARED;
    header->reserved = 0;
    return 0;
}

int32_t waveInAddBuffer(HWAVEIN handle, WAVEHDR* header) {
    if (!handle || !header) return MMSYSERR_INVALHANDLE;
    if (!(header->flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    std::lock_guard lock(handle->mBufferGuard);
    // Points at the link rather than the header, so an empty queue and the end of a long one are
    // appended to alike.
    WAVEHDR** at = &handle->head;
    while (*at && *at != header)
        at = &(*at)->next;
    if (*at) return 0; // already queued: stays where it is
    header->next = nullptr;
    *at = header;
    return 0;
}

int32_t waveInStart(HWAVEIN handle) {
    return guarded([&]() -> int32_t {
        QVWaveInDevice& device = QVWaveInDevice::Get();
        if (!handle || handle != &device || !device.open ||
            device.openDeviceID != int32_t(SHCDeviceManager::GetDefaultInputDevice()))
            return MMSYSERR_INVALHANDLE;
        {
            std::lock_guard lock(device.mBufferGuard);
            // Recording does not begin in this case, so buffers queued later need another
            // waveInStart.
            if (!device.head) return 0; // nothing queued: nothing to capture into
        }
        device.Start();
        return 0;
    });
}

int32_t waveInReset(HWAVEIN handle) {
    return guarded([&]() -> int32_t {
        if (!handle) return MMSYSERR_INVALHANDLE;
        if (handle->recording) handle->Stop();
        return 0;
    });
}

int16_t audioEngineStart() { return int16_t(audioLayerStartup()); }

int32_t audioAcquireOutput() { return 0; }
