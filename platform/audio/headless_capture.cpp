/*
 * Plays the part of a microphone whose frames fall due as a clock moves. The device prepares the
 * whole sound in the stream's format when a stream is opened and hands it over as read-only bytes.
 * A stream has no thread or timer of its own: pump, available and read call catchUp, which works
 * out how many frames are due since the start and sends the new ones to the callback or the queue.
 * Each stream guards its state with its own mutex, the device with another.
 */
#include "platform/audio/headless_capture.h"

#include "platform/audio/SoundFile.h"
#include "platform/audio/StreamConverter.h"
#include "platform/core/runloop/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {
namespace {

// Holds a reference to the clock, which has to outlive the stream; the sound and the counter are
// shared, so they stay valid even when the device goes first.
class HeadlessCaptureStream final : public CaptureStream {
  public:
    HeadlessCaptureStream(Clock& clock, const AudioFormat& format,
                          std::shared_ptr<const std::vector<std::byte>> sound,
                          std::shared_ptr<std::atomic<int>> capturing, bool repeat)
        : clock_(clock), format_(format), sound_(std::move(sound)), repeat_(repeat),
          queue_(format.bytesPerFrame(), size_t(format.rate) * kCaptureQueueSeconds),
          count_(std::move(capturing)) {}
    ~HeadlessCaptureStream() override { stop(); }

    const AudioFormat& format() const override { return format_; }

    // A second start while capturing changes nothing, so the device's counter goes up once for
    // each capturing stream. Frame 0 of the sound falls on the moment of the start.
    Status start() override {
        std::lock_guard lock(mutex_);
        if (capturing_) return kAudioOK;
        capturing_ = true;
        ++*count_;
        since_ = clock_.now();
        made_ = 0;
        return kAudioOK;
    }

    void stop() override {
        std::lock_guard lock(mutex_);
        // The destructor stops the stream too, so the counter goes down only when a start is
        // outstanding.
        if (capturing_) --*count_;
        capturing_ = false;
        queue_.clear();
        delivery_.clear();
    }

    // Refused while capturing, so the frames of one capture do not go partly to the queue and
    // partly to a callback.
    Status setCallback(size_t ioFrames, CaptureCallback callback, void* context) override {
        if (callback && ioFrames == 0) return kAudioParam;
        std::lock_guard lock(mutex_);
        if (capturing_) return kAudioParam;
        delivery_.configure(format_.bytesPerFrame(), ioFrames, callback, context);
        return kAudioOK;
    }

    void pump() override {
        std::lock_guard lock(mutex_);
        if (delivery_.active()) catchUp();
    }

    bool capturing() const override {
        std::lock_guard lock(mutex_);
        return capturing_;
    }

    size_t available() override {
        std::lock_guard lock(mutex_);
        catchUp();
        return queue_.size();
    }

    size_t read(void* out, size_t frames) override {
        std::lock_guard lock(mutex_);
        catchUp();
        return queue_.take(out, frames);
    }

  private:
    // Makes the frames due by the clock's now: frame n of the capture is
    // frame n of the sound, silence past its end. What the queue cannot hold
    // is skipped, not made.
    void catchUp() {
        // The caller holds mutex_, which is not recursive, so nothing here may lock it again.
        if (!capturing_) return;
        const Clock::Micros now = clock_.now();
        if (now < since_) return;
        // The product of microseconds and rate may pass 64 bits. Counting from the start rather
        // than from the last call keeps rounding from adding up: at 44100 Hz, 1 ms makes 44 frames
        // due and 10 ms makes 441.
        const unsigned __int128 elapsed = uint64_t((now - since_).count());
        const uint64_t due = uint64_t(elapsed * unsigned(format_.rate) / 1000000u);
        if (due <= made_) return;
        // After a long gap the older frames are passed over and the place in the sound moves on
        // with them: with a capacity of 1000 frames, made_ at 200 and due at 5000, made_ becomes
        // 4000.
        if (due - made_ > queue_.capacity()) made_ = due - queue_.capacity();
        const size_t frameBytes = format_.bytesPerFrame();
        const uint64_t soundFrames = sound_ ? sound_->size() / frameBytes : 0;
        constexpr size_t kChunk = 4096;
        std::vector<std::byte>& scratch = scratch_;
        if (scratch.size() != kChunk * frameBytes) scratch.resize(kChunk * frameBytes);
        while (made_ < due) {
            const size_t n = size_t(std::min<uint64_t>(kChunk, due - made_));
            if (repeat_ && soundFrames > 0) { // the sound again and again
                // A piece stops at the end of the sound and the next turn begins at its first
                // frame: at frame 47000 of 48000 with 4096 due, 1000 come first, then 3096 from
                // the start.
                const uint64_t at = made_ % soundFrames;
                const size_t fromSound = size_t(std::min<uint64_t>(n, soundFrames - at));
                emit(sound_->data() + at * frameBytes, fromSound);
                made_ += fromSound;
                continue;
            }
            // With no sound at all soundFrames is 0, so the capture is silent from its first
            // frame.
            if (made_ >= soundFrames) {
                std::memset(scratch.data(), 0, n * frameBytes);
                emit(scratch.data(), n);
                made_ += n;
                continue;
            }
            const size_t fromSound = size_t(std::min<uint64_t>(n, soundFrames - made_));
            emit(sound_->data() + made_ * frameBytes, fromSound);
            made_ += fromSound;
        }
    }

    // To the callback in the callback mode, else to the queue.
    void emit(const void* data, size_t frames) {
        if (delivery_.active())
            delivery_.feed(data, frames);
        else
            queue_.push(data, frames);
    }

    Clock& clock_;
    const AudioFormat format_;
    std::shared_ptr<const std::vector<std::byte>> sound_;
    const bool repeat_;
    mutable std::mutex mutex_;
    CaptureQueue queue_;
    CaptureDelivery delivery_;
    bool capturing_ = false;
    Clock::Micros since_{0};
    uint64_t made_ = 0; // frames of the capture made so far
    std::vector<std::byte> scratch_;
    std::shared_ptr<std::atomic<int>> count_;
};

} // namespace

HeadlessCaptureDevice::HeadlessCaptureDevice(Clock& clock) : clock_(clock) {}

HeadlessCaptureDevice::HeadlessCaptureDevice(Clock& clock, std::filesystem::path file)
    : clock_(clock), file_(std::move(file)) {}

HeadlessCaptureDevice::HeadlessCaptureDevice(Clock& clock, double toneHz) : clock_(clock), toneHz_(toneHz) {}

DeviceState HeadlessCaptureDevice::state() {
    std::lock_guard lock(mutex_);
    return state_;
}

void HeadlessCaptureDevice::simulate(DeviceState state) {
    std::lock_guard lock(mutex_);
    state_ = state;
}

// On failure `out` stays null. The state check has its own short lock because soundIn takes the
// same mutex.
Status HeadlessCaptureDevice::openCapture(const AudioFormat& format,
                                          std::unique_ptr<CaptureStream>& out) {
    out.reset();
    if (!format.valid()) return kAudioParam;
    std::shared_ptr<const std::vector<std::byte>> sound;
    {
        std::lock_guard lock(mutex_);
        if (state_ == DeviceState::missing) return kAudioNoDevice;
        if (state_ == DeviceState::busy) return kAudioDeviceUnavailable;
    }
    if (!file_.empty())
        if (Status status = soundIn(format, sound); status != kAudioOK) return status;
    if (toneHz_ > 0) sound = toneIn(format);
    out = std::make_unique<HeadlessCaptureStream>(clock_, format, std::move(sound), capturing_, toneHz_ > 0);
    return kAudioOK;
}

// One second of the tone at half level on every channel, played again and
// again (a whole number of periods for a whole number of hertz).
std::shared_ptr<const std::vector<std::byte>> HeadlessCaptureDevice::toneIn(const AudioFormat& format) const {
    auto sound = std::make_shared<std::vector<std::byte>>(size_t(format.rate) * format.bytesPerFrame());
    for (int f = 0; f < format.rate; ++f) {
        const double v = 0.5 * std::sin(2 * 3.14159265358979323846 * toneHz_ * f / format.rate);
        for (int c = 0; c < format.channels; ++c) {
            std::byte* at = sound->data() + (size_t(f) * size_t(format.channels) + size_t(c)) * format.bytesPerSample();
            if (format.sampleType == SampleType::int16) {
                const int16_t s = int16_t(std::lround(v * 32767));
                std::memcpy(at, &s, 2);
            } else {
                const float s = float(v);
                std::memcpy(at, &s, 4);
            }
        }
    }
    return sound;
}

// Converts the whole file with the lock held, so a second opening in the same format waits and
// then finds the result. Only the latest format is kept; asking for another replaces it, while
// streams already open still share ownership of the older sound.
Status HeadlessCaptureDevice::soundIn(const AudioFormat& format,
                                      std::shared_ptr<const std::vector<std::byte>>& out) {
    std::lock_guard lock(mutex_);
    if (converted_ && convertedFormat_ == format) {
        out = converted_;
        return kAudioOK;
    }
    std::unique_ptr<SoundFile> file;
    if (Status status = SoundFile::open(file_, file); status != kAudioOK) return status;
    PcmFormat from;
    from.rate = file->info().rate;
    from.channels = file->info().channels;
    from.sample = PcmSample::float32;
    std::vector<float> pulled(StreamConverter::kMaxPullFrames * size_t(from.channels));
    Status readStatus = kAudioOK;
    // The samples must stay put until the next pull, so they are read into a buffer that outlives
    // the call. A read error looks to the converter like the end of the source and is kept in
    // readStatus.
    auto pull = [&](size_t frames, const void** planes) -> size_t {
        size_t got = 0;
        frames = std::min(frames, StreamConverter::kMaxPullFrames);
        if (Status s = file->read(pulled.data(), frames, got); s != kAudioOK) {
            readStatus = s;
            return 0;
        }
        planes[0] = pulled.data();
        return got;
    };
    std::unique_ptr<StreamConverter> converter;
    if (Status status = StreamConverter::create(from, PcmFormat::of(format),
                                                StreamConverter::kHighestQuality, pull, converter);
        status != kAudioOK)
        return status;
    auto sound = std::make_shared<std::vector<std::byte>>();
    const size_t frameBytes = format.bytesPerFrame();
    std::vector<std::byte> piece(StreamConverter::kMaxPullFrames * frameBytes);
    for (;;) {
        size_t got = 0;
        void* planes[1] = {piece.data()};
        const Status status = converter->fill(planes, StreamConverter::kMaxPullFrames, got);
        if (status == kAudioEndOfData) break;
        if (status != kAudioOK) return status;
        if (sound->size() + got * frameBytes > SoundFile::kMaxSamples * 4) return kAudioMemory;
        sound->insert(sound->end(), piece.begin(), piece.begin() + ptrdiff_t(got * frameBytes));
        if (got == 0) break;
    }
    // Checked before the result is stored, so a file that broke off midway does not leave its
    // first part in the cache.
    if (readStatus != kAudioOK) return readStatus;
    convertedFormat_ = format;
    converted_ = sound;
    out = std::move(sound);
    return kAudioOK;
}

} // namespace plat
