/*
 * Captures the default audio input in blocks, queues them, and lets a file output unit pull them
 * from the queue into a file. RunDueCycles splits a block into channel buffers and calls
 * InputProc, which notes levels and pushes into the fifo; on the export thread the unit calls
 * Consumer, whose Consume waits until enough frames are queued. mDataGuard covers the fifo, and
 * its condition wakes the waiting side. A device notice reopens the stream and, through
 * PropertyChanged, resets the fifo. The client's object makes, empties, moves and removes the file
 * around the recorder.
 */
#include "audio/AIFileDevice.h"

#include "audio/VoiceInputMonitor.h"
#include "audio/engine/AUDeviceMonitors.h"
#include "audio/engine/FileOutputUnit.h"
#include "audio/players/audioGlobals.h"
#include "frameworks/extrabase/CAExceptionStatus.h"
#include "frameworks/extrabase/CANotificationCenter.h"
#include "frameworks/soundbed/AUSystem.h"
#include "platform/audio/AudioCapture.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

constexpr OSStatus kNoObject = -114;
constexpr OSStatus kEndOfData = -39;
constexpr OSStatus kFormatError = 1718449215; // 'fmt?'
constexpr uint32_t kAnyElement = 0;

// How often the I/O thread looks for captured buffers.
constexpr auto kCyclePeriod = std::chrono::milliseconds(5);

// Shared by the whole process and read in Start only, so a change leaves a running I/O thread
// alone.
std::atomic<bool> gCyclesByHand{false};

// The notices that the default input changed, died or came back.
constexpr const char* kDeviceNotices[] = {
    kAUAudioDidChangeNotification,
    kAUAudioDidDieNotification,
    kAUAudioDidReviveNotification,
};

void Throw(OSStatus status) {
    if (status) throw CAException(status);
}

} // namespace

// ---- the default input device

AUDefaultInputDevice::AUDefaultInputDevice() = default;

// InputProc is pure virtual here, so a derived class has to stop the thread in its own destructor,
// while its InputProc still exists.
AUDefaultInputDevice::~AUDefaultInputDevice() {
    StopThread();
}

void AUDefaultInputDevice::SetCyclesByHand(bool byHand) { gCyclesByHand = byHand; }

// Listeners stay installed when opening fails, so a later notice can still open the input. The
// guards are taken cycle first, then stream, as in Teardown and DeviceNotice; the reverse order
// could deadlock.
OSStatus AUDefaultInputDevice::Initialize() {
    if (!mListening) {
        InstallListeners();
        mListening = true;
    }
    std::lock_guard cycle(mCycleGuard);
    std::lock_guard lock(mStreamGuard);
    return OpenStream();
}

// Needs both guards held, since it replaces the stream and the buffers a running cycle points
// into. When the new stream cannot be opened mStream stays null, and GetInputFormat then answers
// kUnitErrUninitialized.
OSStatus AUDefaultInputDevice::OpenStream() {
    mStream.reset();
    plat::AudioFormat format;
    format.rate = int(kDeviceRate);
    format.channels = int(kDeviceChannels);
    format.sampleType = plat::SampleType::float32;
    std::unique_ptr<plat::CaptureStream> stream;
    if (const plat::Status status = audioCaptureDevice().openCapture(format, stream);
        status != plat::kAudioOK)
        return status;
    mFormat = plat::makePCMStreamFormat(kDeviceRate, kDeviceChannels, 32, true, false);
    mInterleaved.assign(size_t(kIOFrames) * kDeviceChannels, 0.0f);
    mChannels.assign(kDeviceChannels, std::vector<float>(kIOFrames, 0.0f));
    mStream = std::move(stream);
    return 0;
}

OSStatus AUDefaultInputDevice::Start() {
    {
        std::lock_guard lock(mStreamGuard);
        if (!mStream) return plat::kUnitErrUninitialized;
        if (const plat::Status status = mStream->start(); status != plat::kAudioOK) return status;
        mStarted = true;
    }
    if (!gCyclesByHand) StartThread();
    return 0;
}

void AUDefaultInputDevice::Stop() {
    // Joined before mStreamGuard is taken: the thread needs that guard to finish its cycle, so
    // joining while holding it would deadlock.
    StopThread();
    std::lock_guard lock(mStreamGuard);
    if (mStream) mStream->stop();
    mStarted = false;
}

void AUDefaultInputDevice::Teardown() {
    Stop();
    if (mListening) {
        RemoveListeners();
        mListening = false;
    }
    std::lock_guard cycle(mCycleGuard);
    std::lock_guard lock(mStreamGuard);
    mStream.reset();
}

OSStatus AUDefaultInputDevice::GetInputFormat(plat::StreamFormat& out) const {
    std::lock_guard lock(mStreamGuard);
    if (!mStream) return plat::kUnitErrUninitialized;
    out = mFormat;
    return 0;
}

// mCycleGuard is held through the whole loop, hook included, so the channel vectors stay put while
// InputProc reads them. mStreamGuard covers just the read, which leaves GetInputFormat callable
// from the hook. Less than a whole block, say 300 frames, stays in the stream for a later call.
void AUDefaultInputDevice::RunDueCycles() {
    std::lock_guard cycle(mCycleGuard);
    for (;;) {
        plat::UnitBufferList list;
        {
            std::lock_guard lock(mStreamGuard);
            if (!mStream || !mStream->capturing() || mStream->available() < kIOFrames) return;
            const size_t got = mStream->read(mInterleaved.data(), kIOFrames);
            if (got < kIOFrames) return;
            // One buffer per channel, as the input's format says.
            list.count = kDeviceChannels;
            for (uint32_t c = 0; c < kDeviceChannels; ++c) {
                std::vector<float>& channel = mChannels[c];
                // Samples lie frame by frame: with 2 channels, frame 3 of channel 1 is at index 3
                // * 2 + 1 = 7.
                for (uint32_t i = 0; i < kIOFrames; ++i)
                    channel[i] = mInterleaved[size_t(i) * kDeviceChannels + c];
                // One channel of 512 floats, 2048 bytes. It points into mChannels, which the next
                // cycle overwrites, so the hook must copy what it wants to keep.
                list.buffers[c] = {1, uint32_t(kIOFrames * sizeof(float)), channel.data()};
            }
        }
        // A buffer the hook cannot take is dropped; the next one comes.
        CACatchStatus([&] {
            InputProc(list);
            return 0;
        });
    }
}

void AUDefaultInputDevice::StartThread() {
    if (mThread.joinable()) return;
    mThreadQuit = false;
    mThread = std::thread([this] {
        while (!mThreadQuit) {
            RunDueCycles();
            // At 44100 Hz a block of 512 frames fills in about 11.6 ms, so a 5 ms sleep looks
            // about twice per block.
            std::this_thread::sleep_for(kCyclePeriod);
        }
    });
}

// Waits for the cycle in progress and the rest of its sleep. It must not be called on the I/O
// thread, which would then join itself, so InputProc cannot call Stop.
void AUDefaultInputDevice::StopThread() {
    if (!mThread.joinable()) return;
    mThreadQuit = true;
    mThread.join();
}

void AUDefaultInputDevice::InstallListeners() {
    for (const char* name : kDeviceNotices)
        CANotificationCenter::GetDefaultCenter().AddObserver(this, &AUDefaultInputDevice::DeviceNotice,
                                                             name, std::string(kAUAudioInputDeviceObject));
}

void AUDefaultInputDevice::RemoveListeners() {
    CANotificationCenter::GetDefaultCenter().RemoveObserver(this, CANotificationCenter::EveryName,
                                                            std::string(kAUAudioInputDeviceObject));
}

// A death stops the stream but keeps it and mStarted, so when a change or revival follows,
// OpenStream replaces the stream and capture starts again if it was running.
void AUDefaultInputDevice::DeviceNotice(void* observer, const plat::Notification& notification) {
    auto* self = static_cast<AUDefaultInputDevice*>(observer);
    const bool died = notification.name == kAUAudioDidDieNotification;
    {
        // The input is opened again on the (new) default device; a capture
        // that ran goes on there.
        std::lock_guard cycle(self->mCycleGuard);
        std::lock_guard lock(self->mStreamGuard);
        if (died) {
            if (self->mStream) self->mStream->stop();
            return;
        }
        const bool wasStarted = self->mStarted;
        if (self->OpenStream() == 0 && wasStarted) self->mStream->start();
    }
    // Called with both guards released: the recorder's override calls GetInputFormat, which locks
    // mStreamGuard, and one thread cannot lock that mutex twice.
    self->PropertyChanged(kAUPropertyStreamFormat);
}

// ---- the fifo

void AIBufferFifo::Reset(const plat::StreamFormat& format, uint32_t capacity) {
    mFormat = format;
    mCapacity = capacity;
    mOutput.assign(format.bufferCount(), {});
    Clear();
}

void AIBufferFifo::Clear() {
    mBuffers.clear();
    mFramesQueued = 0;
    mHeadFramesLeft = 0;
}

// The fifo must not be empty and frames must not exceed mHeadFramesLeft, or the unsigned counts
// would wrap; callers pass the smaller of their need and mHeadFramesLeft.
void AIBufferFifo::ConsumeHead(uint32_t frames) {
    mHeadFramesLeft -= frames;
    mFramesQueued -= frames;
    if (mHeadFramesLeft == 0) {
        mBuffers.pop_front();
        mHeadFramesLeft = mBuffers.empty() ? 0 : mBuffers.front().frames;
    }
}

void AIBufferFifo::DropFrames(uint32_t frames) {
    while (frames > 0 && !mBuffers.empty()) {
        const uint32_t drop = std::min(frames, mHeadFramesLeft);
        ConsumeHead(drop);
        frames -= drop;
    }
}

// Copies the bytes, as the list's memory is reused by the next cycle. Frames are counted from the
// first buffer alone, so the others must be at least as long.
OSStatus AIBufferFifo::Push(const plat::UnitBufferList& list) {
    const uint32_t buffers = mFormat.bufferCount();
    const uint32_t frameBytes = mFormat.mBytesPerFrame;
    if (list.count < buffers || frameBytes == 0) return -50;
    for (uint32_t b = 0; b < buffers; ++b)
        if (!list.buffers[b].data) return plat::kUnitErrCannotDoNow;
    uint32_t frames = list.buffers[0].byteSize / frameBytes;
    if (frames == 0) return 0;
    // More than the fifo holds: only the newest frames of the list stay.
    uint32_t skip = 0;
    if (frames > mCapacity) {
        skip = frames - mCapacity;
        frames = mCapacity;
    }
    // The oldest frames make room: with a capacity of 262144, 261888 queued and 512 coming in, 256
    // are dropped from the head.
    if (mFramesQueued + frames > mCapacity) DropFrames(mFramesQueued + frames - mCapacity);
    Buffer copy;
    copy.frames = frames;
    copy.data.resize(buffers);
    for (uint32_t b = 0; b < buffers; ++b) {
        const auto* from = static_cast<const uint8_t*>(list.buffers[b].data) + size_t(skip) * frameBytes;
        copy.data[b].assign(from, from + size_t(frames) * frameBytes);
    }
    // In an empty fifo the new buffer is the head at once; otherwise ConsumeHead sets this count
    // when the buffer moves up.
    if (mBuffers.empty()) mHeadFramesLeft = frames;
    mBuffers.push_back(std::move(copy));
    mFramesQueued += frames;
    return 0;
}

bool AIBufferFifo::Take(uint32_t frames, plat::UnitBufferList& out) {
    if (frames > mFramesQueued) return false;
    const uint32_t buffers = mFormat.bufferCount();
    const uint32_t frameBytes = mFormat.mBytesPerFrame;
    const size_t bytes = size_t(frames) * frameBytes;
    if (out.count == 0 || !out.buffers[0].data) {
        // The caller has no memory of its own: it gets the fifo's.
        out.count = buffers;
        // This memory is good only until the next Take or Reset, which may resize or replace
        // mOutput.
        for (uint32_t b = 0; b < buffers; ++b) {
            mOutput[b].resize(bytes);
            out.buffers[b] = {mFormat.channelsPerBuffer(), uint32_t(bytes), mOutput[b].data()};
        }
    }
    const uint32_t targets = std::min(out.count, buffers);
    size_t written = 0;
    while (frames > 0) {
        Buffer& head = mBuffers.front();
        const uint32_t n = std::min(frames, mHeadFramesLeft);
        // A request may span buffers. With 312 of the head's 512 frames left and 4 bytes per
        // frame, 400 frames are copied as 312 from byte 800 of the head, then 88 from the start of
        // the next buffer.
        const size_t from = size_t(head.frames - mHeadFramesLeft) * frameBytes;
        for (uint32_t b = 0; b < targets; ++b) {
            plat::UnitBuffer& to = out.buffers[b];
            // A target that is missing or too small gets what fits, while the frames still count
            // as taken, so the channels stay in step.
            if (!to.data || written >= to.byteSize) continue;
            const size_t room = std::min<size_t>(size_t(n) * frameBytes, to.byteSize - written);
            std::memcpy(static_cast<uint8_t*>(to.data) + written, head.data[b].data() + from, room);
        }
        written += size_t(n) * frameBytes;
        frames -= n;
        ConsumeHead(n);
    }
    for (uint32_t b = 0; b < targets; ++b)
        out.buffers[b].byteSize = uint32_t(std::min<size_t>(out.buffers[b].byteSize, written));
    return true;
}

// ---- the recorder

AIFileDevice::AIFileDevice(const std::string& fileName) {
    if (fileName.empty()) throw CAException(kNoObject);
    mOutputUnit = plat::openUnit(TSYFileOutputDescription());
    if (!mOutputUnit) throw CAException(kNoObject);
    const char* path = fileName.c_str();
    Throw(mOutputUnit->setProperty(kFileOutputPropPath, plat::kUnitScopeInput, kAnyElement, &path,
                                   sizeof path));
    Throw(mOutputUnit->initialize());
    const plat::UnitRenderCallback consumer{&AIFileDevice::Consumer, this};
    Throw(mOutputUnit->setProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput,
                                   kAnyElement, &consumer, sizeof consumer));
    // The unit exports on the recorder's own thread, not on one of its own:
    // its thread holds the unit's run guard while it waits here for data,
    // so the unit's own threaded Start would wait for the first frames.
    const uint8_t threaded = 0;
    Throw(mOutputUnit->setProperty(kFileOutputPropThreaded, plat::kUnitScopeGlobal, kAnyElement,
                                   &threaded, sizeof threaded));
    // Without an input the recorder is still made: it records nothing.
    CACatchStatus([&] {
        // The order matters: the format is read from the opened stream, and the fifo must have it
        // before Start lets buffers reach InputProc.
        if (const OSStatus status = Initialize()) return status;
        ConfigureFormats();
        return AUDefaultInputDevice::Start();
    });
}

AIFileDevice::~AIFileDevice() {
    // A consumer waiting for data is let go before the unit stops.
    CACatchStatus([&] {
        StopRecording();
        return 0;
    });
    JoinExport();
    CACatchStatus([&] {
        // Done here and not left to the base destructor: the I/O thread calls InputProc and a
        // notice calls PropertyChanged, and both use members of this class.
        Teardown();
        return 0;
    });
    const plat::UnitRenderCallback none{};
    mOutputUnit->setProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, kAnyElement,
                             &none, sizeof none);
    mOutputUnit->uninitialize();
    mOutputUnit.reset();
}

bool AIFileDevice::SetFileName(const std::string& fileName) {
    if (mRunning || fileName.empty()) return false;
    const char* path = fileName.c_str();
    return mOutputUnit->setProperty(kFileOutputPropPath, plat::kUnitScopeInput, kAnyElement, &path,
                                    sizeof path) == 0;
}

void AIFileDevice::PropertyChanged(uint32_t property) {
    if (property == kAUPropertyStreamFormat) CACatchStatus([&] {
            ConfigureFormats();
            return 0;
        });
}

// Reset discards what is queued, because bytes of the old format cannot be counted or read in the
// new one. mLevelGuard is taken inside mDataGuard here, so code holding mLevelGuard must not go
// for mDataGuard; InputProc takes them in turn.
void AIFileDevice::ConfigureFormats() {
    Pause();
    plat::StreamFormat format;
    Throw(GetInputFormat(format));
    mDataGuard.Lock();
    mFifo.Reset(format);
    {
        std::lock_guard levels(mLevelGuard);
        mLevels.assign(format.mChannelsPerFrame, 0.0f);
    }
    mDataGuard.Unlock();
    // The unit takes a format only when it changed: a running export
    // keeps the one it writes.
    plat::StreamFormat current;
    uint32_t size = sizeof current;
    if (mOutputUnit->getProperty(plat::kUnitPropStreamFormat, plat::kUnitScopeInput, kAnyElement,
                                 &current, size) != 0 ||
        !(current == format))
        Throw(mOutputUnit->setProperty(plat::kUnitPropStreamFormat, plat::kUnitScopeInput,
                                       kAnyElement, &format, sizeof format));
    Resume();
}

void AIFileDevice::StartRecording() {
    if (mRunning) return;
    mDataGuard.Lock();
    mFifo.Clear();
    // Running before the unit starts: its first request must not find the
    // recorder stopped and end the file at once.
    mRunning = true;
    mDataGuard.Unlock();
    // An earlier export that ended by itself leaves a joinable thread behind, and assigning over
    // one would end the program. The flag is cleared before the new thread starts, so the wait
    // below cannot see the old value.
    JoinExport();
    mExportDone = false;
    mExportThread = std::thread([this] {
        // Returns when the file is finished.
        mExportResult = mOutputUnit->dispatch(plat::kUnitSelectorStart);
        mExportDone = true;
    });
    // Pausing and stopping need a running unit.
    while (!mExportDone && !UnitRunning())
        std::this_thread::yield();
    if (mExportDone && mExportResult != 0) {
        JoinExport();
        mDataGuard.Lock();
        mRunning = false;
        mDataGuard.Unlock();
        return;
    }
    Resume();
}

// mRunning goes false under the guard, so Consume cannot check it and then go to sleep after the
// wake-up was sent. The woken Consume answers kEndOfData, and the join waits until the unit's
// start call returns. Frames still queued are not written; StartRecording clears them.
void AIFileDevice::StopRecording() {
    if (!mRunning) return;
    mDataGuard.Lock();
    mRunning = false;
    mDataGuard.SetConditionAndNotifyAll(1);
    mDataGuard.Unlock();
    mOutputUnit->dispatch(plat::kUnitSelectorStop);
    mDataGuard.SetConditionAndNotifyAll(1);
    // The file is finished when the export returns.
    JoinExport();
    Pause();
}

void AIFileDevice::JoinExport() {
    if (mExportThread.joinable()) mExportThread.join();
}

bool AIFileDevice::UnitRunning() const {
    uint8_t running = 0;
    uint32_t size = sizeof running;
    return mOutputUnit->getProperty(kFileOutputPropRunning, plat::kUnitScopeGlobal, kAnyElement,
                                    &running, size) == 0 &&
           running != 0;
}

bool AIFileDevice::UnitPaused(bool& paused) const {
    uint8_t value = 0;
    uint32_t size = sizeof value;
    if (mOutputUnit->getProperty(kFileOutputPropPaused, plat::kUnitScopeGlobal, kAnyElement, &value,
                                 size) != 0)
        return false;
    paused = value != 0;
    return true;
}

void AIFileDevice::Pause() {
    bool paused = false;
    if (UnitPaused(paused) && !paused) {
        mDataGuard.SetConditionAndNotifyAll(1);
        const uint8_t on = 1;
        mOutputUnit->setProperty(kFileOutputPropPaused, plat::kUnitScopeGlobal, kAnyElement, &on,
                                 sizeof on);
        mDataGuard.SetConditionAndNotifyAll(1);
    }
    bool now = false;
    // The unit is asked again, so mPaused holds what it reports and not what was requested; when
    // it gives no answer, it counts as not paused.
    mPaused = UnitPaused(now) && now;
}

void AIFileDevice::Resume() {
    bool paused = false;
    if (UnitPaused(paused) && paused) {
        const uint8_t off = 0;
        mOutputUnit->setProperty(kFileOutputPropPaused, plat::kUnitScopeGlobal, kAnyElement, &off,
                                 sizeof off);
    }
    bool now = false;
    mPaused = UnitPaused(now) && now;
}

bool AIFileDevice::IsPaused() const {
    bool paused = false;
    return UnitPaused(paused) && paused;
}

uint32_t AIFileDevice::ChannelCount() const {
    plat::StreamFormat format;
    return GetInputFormat(format) == 0 ? format.mChannelsPerFrame : 0;
}

// The size is checked again because ChannelCount reads the stream's format, while mLevels follows
// later in ConfigureFormats; in between the two can differ.
float AIFileDevice::SignalLevel(uint32_t channel) const {
    if (channel >= ChannelCount()) return 0.0f;
    std::lock_guard levels(mLevelGuard);
    return channel < mLevels.size() ? mLevels[channel] : 0.0f;
}

uint32_t AIFileDevice::FramesQueued() {
    mDataGuard.Lock();
    const uint32_t frames = mFifo.FramesQueued();
    mDataGuard.Unlock();
    return frames;
}

void AIFileDevice::InputProc(const plat::UnitBufferList& input) {
    // The format is configured again from another thread when the input changes.
    mDataGuard.Lock();
    const plat::StreamFormat format = mFifo.Format();
    mDataGuard.Unlock();
    const uint32_t channels = format.mChannelsPerFrame;
    {
        // The first sample of each channel tells its level.
        std::lock_guard levels(mLevelGuard);
        const bool perChannel = format.isPCM() && !format.isInterleaved();
        if (input.count < (perChannel ? channels : 1)) throw CAException(kFormatError);
        for (uint32_t c = 0; c < channels && c < mLevels.size(); ++c) {
            const plat::UnitBuffer& buffer = input.buffers[perChannel ? c : 0];
            if (!buffer.data) throw CAException(kNoObject);
            // The raw sample, signed and not averaged. For channel 1 it is sample 0 of buffer 1
            // when each channel has its own buffer, or sample 1 of buffer 0 when interleaved.
            mLevels[c] = static_cast<const float*>(buffer.data)[perChannel ? 0 : c];
        }
    }
    mDataGuard.Lock();
    OSStatus status = 0;
    // Levels are noted even when nothing is recorded; frames are queued only while recording and
    // not paused. The consumer is woken once its whole request can be met: from an empty fifo,
    // 1024 wanted frames take two blocks of 512.
    if (mRunning && !mPaused) {
        status = mFifo.Push(input);
        if (status == 0 && mFramesWanted <= mFifo.FramesQueued()) mDataGuard.SetConditionAndNotifyAll(1);
    }
    mDataGuard.Unlock();
    Throw(status);
}

plat::UnitStatus AIFileDevice::Consumer(void* refCon, uint32_t& flags, const plat::UnitTimeStamp&,
                                        uint32_t, uint32_t frames, plat::UnitBufferList& io) {
    (void)flags;
    auto* self = static_cast<AIFileDevice*>(refCon);
    if (!self || !self->mRunning) return kEndOfData;
    return CACatchStatus([&] { return self->Consume(frames, io); });
}

// mFramesWanted tells InputProc how much to gather before waking this side. The count is checked
// again after each wake, since Pause also sets the condition and a format change may have emptied
// the fifo.
plat::UnitStatus AIFileDevice::Consume(uint32_t frames, plat::UnitBufferList& io) {
    mDataGuard.Lock();
    if (!mPaused) mFramesWanted = frames;
    // Waits until the producer has queued enough; a stop wakes it.
    while (mRunning && mFifo.FramesQueued() < frames) {
        // Cleared first, so that a 1 left by an earlier wake-up cannot end the wait at once and
        // make the loop spin.
        mDataGuard.mCondition = 0;
        mDataGuard.LockWhenCondition(1);
    }
    const bool taken = mRunning && mFifo.Take(frames, io);
    mDataGuard.UnlockWithCondition(2);
    return taken ? 0 : kEndOfData;
}

// ---- the client's object

void AUInputDeviceFile::initialize() {
    static std::once_flag once;
    std::call_once(once, [] { FileOutputUnit::Register(); });
}

AUInputDeviceFile::AUInputDeviceFile(std::string filename, std::unique_ptr<AIFileDevice> recorder)
    : _filename(std::move(filename)), _privateAudioData(std::move(recorder)) {}

std::unique_ptr<AUInputDeviceFile> AUInputDeviceFile::init() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return nullptr;
    return initWithFilename((folder / "AUInputDeviceFile.aiff").string());
}

// The path is taken apart to build a unique name: "/tmp/take.aiff" gives the base "/tmp/take" and
// the extension "aiff", without its dot.
std::unique_ptr<AUInputDeviceFile> AUInputDeviceFile::initWithFilename(const std::string& path) {
    initialize();
    const std::filesystem::path given(path);
    std::string extension = given.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    std::filesystem::path base = given;
    base.replace_extension();
    const std::string name = AUCreateUniqueFileName(plat::String::fromUTF8(base.string()),
                                                    plat::String::fromUTF8(extension))
                                 .utf8();
    if (name.empty()) return nullptr;
    std::unique_ptr<AIFileDevice> recorder;
    try {
        recorder = std::make_unique<AIFileDevice>(name);
    } catch (...) {
        // A file may already exist under the unique name, and no object would be left to remove it
        // once this returns null.
        std::remove(name.c_str());
        return nullptr;
    }
    return std::unique_ptr<AUInputDeviceFile>(new AUInputDeviceFile(name, std::move(recorder)));
}

// The recorder goes first: its destructor ends the export, so the unit is no longer writing when
// the file is removed.
AUInputDeviceFile::~AUInputDeviceFile() {
    _privateAudioData.reset();
    std::remove(_filename.c_str());
}

void AUInputDeviceFile::start() {
    invalidate();
    _privateAudioData->StartRecording();
}

void AUInputDeviceFile::stop() { _privateAudioData->StopRecording(); }
void AUInputDeviceFile::pause() { _privateAudioData->Pause(); }
void AUInputDeviceFile::resume() { _privateAudioData->Resume(); }
bool AUInputDeviceFile::isRunning() const { return _privateAudioData->IsRunning(); }
bool AUInputDeviceFile::isPaused() const { return _privateAudioData->IsPaused(); }
uint32_t AUInputDeviceFile::channelCount() const { return _privateAudioData->ChannelCount(); }

float AUInputDeviceFile::signalVolumeForChannel(uint32_t index) const {
    return _privateAudioData->SignalLevel(index);
}

bool AUInputDeviceFile::hasData() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(_filename, error);
    return !error && size > 0;
}

bool AUInputDeviceFile::createEmptyFile() {
    // Never through a link someone left at the name.
    const int fd = ::open(_filename.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// When there is no file to remove, none is made and the answer is false.
bool AUInputDeviceFile::invalidate() {
    const bool removed = std::remove(_filename.c_str()) == 0;
    if (removed) createEmptyFile();
    return removed;
}

namespace {

// Copies `from` next to `to` under a name of its own, then renames it into
// place: `to` is whole or untouched. The copy is removed on failure.
bool copyInPlace(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // mkstemp writes the name it chose over the X's. The copy lies in the target's own folder, so
    // the rename stays within one file system.
    std::string temp = to + ".XXXXXX";
    const int out = ::mkstemp(temp.data());
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(in, block, sizeof block);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // write may take only part of a block: if 40000 of 65536 bytes go out, the next round
        // writes the other 25536 from offset 40000.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, block + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) ok = false;
            else done += put;
        }
        if (!ok) break;
    }
    ::close(in);
    // mkstemp gives access to the owner only, so the mode is set to the one createEmptyFile uses.
    // fsync comes before the rename, so the data is stored before the name points to it.
    ok = ok && ::fchmod(out, 0644) == 0 && ::fsync(out) == 0;
    // close stands on the left so that it runs even after a failure; its own error counts too, as
    // a late write error can show up there.
    ok = ::close(out) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

} // namespace

// The rename replaces a file already at the path in one step. False can also come from
// createEmptyFile, after the move is done.
bool AUInputDeviceFile::writeToFile(const std::string& path, bool atomically) {
    (void)atomically;
    if (path.empty()) return false;
    if (std::rename(_filename.c_str(), path.c_str()) != 0) {
        // Another file system: a whole copy goes into place, then ours goes.
        if (errno != EXDEV || !copyInPlace(_filename, path)) return false;
        std::remove(_filename.c_str());
    }
    return createEmptyFile();
}

// _filename changes only after the unit took the path, so the two keep naming the same file.
bool AUInputDeviceFile::setFilename(const std::string& path) {
    if (!_privateAudioData->SetFileName(path)) return false;
    _filename = path;
    return true;
}
