/*
 * Turns clock time into frames to pull: each stream notes how many frames it had consumed when
 * counting last restarted, and at what time, and a pump renders until the stream has caught up
 * with the clock. Device and streams meet in one shared block under one mutex, which also covers
 * the hooks, the pump thread's quit flag and the streams' counters. Sound passes from a stream's
 * core through a common scratch buffer to the framesPlayed hook. Streams belong to whoever opened
 * them and the device lists them by plain pointer, so either side may go first.
 */
#include "platform/audio/null_device.h"

#include "platform/audio/StreamCore.h"

#include <algorithm>
#include <vector>

namespace plat {

// What the device and its streams share; streams keep it alive so that a
// stream outliving its device finds `device` cleared instead of a dangling one.
struct NullAudioDevice::Shared {
    // Held while rendering and while hooks run. It does not recurse, so a hook that calls a
    // locking method of the device or of a stream deadlocks.
    std::mutex mutex;
    NullAudioDevice* device = nullptr;
    std::vector<NullStream*> streams;
    DeviceState state = DeviceState::ready;
    DeviceState inputState = DeviceState::ready;
    std::string holder;
    std::string defaultOutput = "Null Output";
    std::string defaultInput = "Null Input";
    uint64_t nextId = 1;
    // One buffer serves all streams, since they are pumped one after another under the mutex; it
    // grows when a wider format needs it and is not shrunk.
    std::vector<std::byte> scratch;
};

class NullStream final : public AudioStream {
  public:
    NullStream(std::shared_ptr<NullAudioDevice::Shared> shared, uint64_t id, StreamConfig config)
        : shared_(std::move(shared)), id_(id), core_(std::move(config)) {}

    // Leaving the list under the lock keeps a pump from meeting a half destroyed stream. After the
    // device's shutdown the list is already empty and no hook is called.
    ~NullStream() override {
        std::lock_guard lock(shared_->mutex);
        auto& list = shared_->streams;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (shared_->device) shared_->device->streamClosed(id_);
    }

    const AudioFormat& format() const override { return core_.format(); }
    StreamState state() const override { return core_.state(); }
    uint64_t framesPlayed() const override { return core_.framesPlayed(); }

    Status start() override {
        std::lock_guard lock(shared_->mutex);
        // Read before core_.start() changes the state: a start out of a pause keeps the count, any
        // other start that takes effect begins again at 0.
        bool fromStart = core_.state() != StreamState::paused;
        if (!core_.start()) return kAudioOK;
        if (fromStart) consumed_ = 0;
        rebase();
        return kAudioOK;
    }

    void pause() override {
        std::lock_guard lock(shared_->mutex);
        // What was due before the pause has been played: pull it first.
        if (shared_->device) shared_->device->pumpLocked(*this, shared_->device->clock_.now());
        // Must follow the pull, because pumpLocked takes nothing from a stream that is not
        // playing.
        core_.pause();
    }

    void resume() override {
        std::lock_guard lock(shared_->mutex);
        if (core_.resume()) rebase();
    }

    void stop() override {
        std::lock_guard lock(shared_->mutex);
        core_.stop();
    }

  private:
    friend class NullAudioDevice;

    // Counting of due frames restarts from here.
    void rebase() {
        // Time spent paused adds nothing this way: with 5000 frames consumed at the pause, a
        // resume sets base_ to 5000 and counts on from its own moment.
        base_ = consumed_;
        since_ = shared_->device ? shared_->device->clock_.now() : Clock::Micros{0};
    }

    std::shared_ptr<NullAudioDevice::Shared> shared_;
    uint64_t id_;
    StreamCore core_;
    uint64_t consumed_ = 0; // frames pulled, sound and silence
    uint64_t base_ = 0;
    Clock::Micros since_{0};
};

NullAudioDevice::NullAudioDevice(Clock& clock)
    : clock_(clock), shared_(std::make_shared<Shared>()) {
    shared_->device = this;
}

NullAudioDevice::~NullAudioDevice() {
    shutdown();
}

void NullAudioDevice::shutdown() {
    {
        // quit_ changes under the mutex so that the thread cannot test it, miss the notification
        // and sleep on for a period. The lock is given up before the join, since the thread needs
        // it to wake and leave. A second call, as from the destructor after a subclass made the
        // first, finds no thread to join.
        std::lock_guard lock(shared_->mutex);
        quit_ = true;
    }
    quitSignal_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(shared_->mutex);
    shared_->device = nullptr;
    shared_->streams.clear();
}

DeviceState NullAudioDevice::state() {
    std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

std::string NullAudioDevice::holderName() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->state == DeviceState::busy ? shared_->holder : std::string();
}

void NullAudioDevice::simulate(DeviceState state, std::string holder) {
    simulate(AudioDirection::output, state, std::move(holder));
}

void NullAudioDevice::simulate(AudioDirection direction, DeviceState state, std::string holder) {
    AudioDeviceEvent event;
    bool changed = false;
    {
        std::lock_guard lock(shared_->mutex);
        const bool input = direction == AudioDirection::input;
        DeviceState& current = input ? shared_->inputState : shared_->state;
        // Only presence counts for events: ready to busy posts nothing, missing to busy posts an
        // addition.
        const bool wasThere = current != DeviceState::missing;
        const bool isThere = state != DeviceState::missing;
        current = state;
        if (!input) shared_->holder = std::move(holder);
        changed = wasThere != isThere;
        event = {isThere ? AudioDeviceChange::added : AudioDeviceChange::removed, direction,
                 input ? shared_->defaultInput : shared_->defaultOutput};
    }
    // Observers may call back into the device: the lock is not held.
    if (changed) postAudioDeviceEvent(event);
}

void NullAudioDevice::simulateDefault(AudioDirection direction, std::string name) {
    {
        std::lock_guard lock(shared_->mutex);
        (direction == AudioDirection::input ? shared_->defaultInput : shared_->defaultOutput) = name;
    }
    postAudioDeviceEvent({AudioDeviceChange::defaultChanged, direction, std::move(name)});
}

DeviceState NullAudioDevice::inputState() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->inputState;
}

std::string NullAudioDevice::defaultName(AudioDirection direction) const {
    std::lock_guard lock(shared_->mutex);
    return direction == AudioDirection::input ? shared_->defaultInput : shared_->defaultOutput;
}

Status NullAudioDevice::openStream(const StreamConfig& config, std::unique_ptr<AudioStream>& out) {
    // Done before locking: an old stream of this device held in `out` takes the same mutex in its
    // destructor. It also leaves `out` empty on failure.
    out.reset();
    if (!config.format.valid() || !config.render) return kAudioParam;
    std::lock_guard lock(shared_->mutex);
    if (shared_->state == DeviceState::missing) return kAudioNoDevice;
    if (shared_->state == DeviceState::busy) return kAudioDeviceUnavailable;
    // The id is used up only once streamOpened agrees; after a refusal the next open offers the
    // same one.
    uint64_t id = shared_->nextId;
    if (Status status = streamOpened(id, config.format); status != kAudioOK) return status;
    shared_->nextId++;
    auto stream = std::make_unique<NullStream>(shared_, id, config);
    shared_->streams.push_back(stream.get());
    out = std::move(stream);
    return kAudioOK;
}

void NullAudioDevice::pump() {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->device) return;
    // Read once, so that all streams are brought up to the same moment.
    Clock::Micros now = clock_.now();
    for (NullStream* stream : shared_->streams)
        pumpLocked(*stream, now);
}

void NullAudioDevice::pumpLocked(NullStream& stream, Clock::Micros now) {
    // A `now` before since_ would turn into a huge unsigned span below, so it pulls nothing.
    if (stream.core_.state() != StreamState::playing || now < stream.since_) return;
    // due = frames at the last rebase + whole frames of clock time since then
    const unsigned __int128 elapsed = uint64_t((now - stream.since_).count());
    // Computed from the last rebase rather than added up per pump, so rounding does not pile up:
    // at 22050 Hz, 10 ms gives 220 frames (220.5 cut) and 20 ms gives 441. The 128-bit product
    // cannot overflow on long spans.
    const uint64_t due =
        stream.base_ + uint64_t(elapsed * unsigned(stream.core_.format().rate) / 1000000u);
    const size_t frameBytes = stream.core_.format().bytesPerFrame();
    std::vector<std::byte>& scratch = shared_->scratch;
    if (scratch.size() < kPeriodFrames * frameBytes) scratch.resize(kPeriodFrames * frameBytes);
    while (stream.consumed_ < due && stream.core_.state() == StreamState::playing) {
        size_t frames = size_t(std::min<uint64_t>(kPeriodFrames, due - stream.consumed_));
        size_t got = stream.core_.render(scratch.data(), frames, StreamCore::EndTiming::atOnce);
        if (got > 0) framesPlayed(stream.id_, scratch.data(), got);
        // Counts the frames asked for, not those got: if 300 of 1024 come back, the hook sees 300
        // but the stream has moved on by 1024. This also makes the loop end.
        stream.consumed_ += frames;
    }
}

void NullAudioDevice::startThread(std::chrono::milliseconds period) {
    // A thread already running keeps its first period.
    if (thread_.joinable()) return;
    thread_ = std::thread([this, period] {
        std::unique_lock lock(shared_->mutex);
        while (!quit_) {
            quitSignal_.wait_for(lock, period, [this] { return quit_; });
            if (quit_) break;
            // pump() takes the mutex itself, so it has to be free here.
            lock.unlock();
            pump();
            lock.lock();
        }
    });
}

Status NullAudioDevice::streamOpened(uint64_t, const AudioFormat&) {
    return kAudioOK;
}
void NullAudioDevice::framesPlayed(uint64_t, const void*, size_t) {}
void NullAudioDevice::streamClosed(uint64_t) {}

} // namespace plat
