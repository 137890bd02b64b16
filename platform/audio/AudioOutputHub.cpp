#include "platform/audio/AudioOutputHub.h"

#include "platform/audio/AudioDeviceEvents.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

namespace {

// Set while this thread renders the hub's slices.
thread_local bool tRendering = false;

struct RenderScope {
    RenderScope() { tRendering = true; }
    ~RenderScope() { tRendering = false; }
    RenderScope(const RenderScope&) = delete;
    RenderScope& operator=(const RenderScope&) = delete;
};

// One client: its stream's configuration, its converter and its state.
// The device's thread reads the state and, while it renders the client,
// holds `rendering`; the converter and the source's flag are the device
// thread's while the client plays, the owner's otherwise.
struct HubClient {
    StreamConfig config;
    std::unique_ptr<StreamConverter> converter;
    std::vector<std::byte> pulled; // the source's frames of one pull
    std::atomic<StreamState> state{StreamState::idle};
    std::atomic<bool> rendering{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> restart{false}; // started from inside its own render
    std::atomic<uint64_t> played{0};
    bool sourceDone = false;

    // A short render means the source has no more.
    size_t pull(size_t frames, const void** planes) {
        if (sourceDone) return 0;
        frames = std::min(frames, StreamConverter::kMaxPullFrames);
        size_t got = std::min(config.render(pulled.data(), frames), frames);
        if (got < frames) sourceDone = true;
        played += got;
        planes[0] = pulled.data();
        return got;
    }

    void rewind() {
        converter->reset();
        sourceDone = false;
        played = 0;
    }

    // Waits until the device's thread is not rendering this client (at
    // once from inside a render: then it is this thread, or none).
    void waitUntilIdle() const {
        if (tRendering) return;
        while (rendering.load())
            std::this_thread::yield();
    }
};

struct Snapshot {
    std::vector<std::shared_ptr<HubClient>> clients;
};

} // namespace

// What the hub and its clients share: the clients and the stream, under
// `control` for the owner's side; the published list of clients the
// device's thread renders; and that thread's buffers.
struct AudioOutputHub::Core {
    std::mutex control;
    AudioDevice* device = nullptr; // null once the hub is gone
    std::unique_ptr<AudioStream> stream;
    std::vector<std::shared_ptr<HubClient>> clients;
    std::atomic<bool> tidy{false}; // a client went from inside a render

    // The list the device's thread reads, and the one it is reading now:
    // a list is freed only once the device's thread is not in it.
    std::atomic<Snapshot*> current{nullptr};
    std::atomic<Snapshot*> inUse{nullptr};

    // The device's thread's.
    std::vector<float> mix = std::vector<float>(kSliceFrames * kChannels);
    std::vector<float> scratch = std::vector<float>(kSliceFrames * kChannels);
    std::vector<float> slice = std::vector<float>(kSliceFrames * kChannels);
    size_t sliceRead = kSliceFrames;

    ~Core() { delete current.load(); }

    size_t render(float* out, size_t frames);
    void renderSlice();
    void renderClient(HubClient& client);

    Status openStreamLocked();
    void publishLocked();
    void updateLocked();
    // After a client's change on the owner's side: the list and the stream
    // follow it. Inside a render only the list's tidying is asked for.
    void changed();
};

// ---- the device's thread ----

size_t AudioOutputHub::Core::render(float* out, size_t frames) {
    RenderScope scope;
    size_t done = 0;
    while (done < frames) {
        if (sliceRead == kSliceFrames) {
            renderSlice();
            sliceRead = 0;
        }
        const size_t n = std::min(frames - done, kSliceFrames - sliceRead);
        std::memcpy(out + done * kChannels, slice.data() + sliceRead * kChannels,
                    n * kChannels * sizeof(float));
        sliceRead += n;
        done += n;
    }
    return frames;
}

// slice = clamp(sum of the clients' frames, -1, 1)
void AudioOutputHub::Core::renderSlice() {
    // Announce the list before reading it, and read it again, so that an
    // owner replacing it sees it in use.
    Snapshot* list = current.load();
    for (;;) {
        inUse.store(list);
        Snapshot* again = current.load();
        if (again == list) break;
        list = again;
    }
    std::fill(mix.begin(), mix.end(), 0.0f);
    if (list)
        for (const std::shared_ptr<HubClient>& client : list->clients)
            renderClient(*client);
    inUse.store(nullptr);
    for (size_t i = 0; i < mix.size(); ++i)
        slice[i] = std::clamp(mix[i], -1.0f, 1.0f);
}

void AudioOutputHub::Core::renderClient(HubClient& client) {
    client.rendering.store(true);
    if (client.state.load() == StreamState::playing && !client.closed.load()) {
        if (client.restart.exchange(false)) client.rewind();
        void* planes[1] = {scratch.data()};
        size_t got = 0;
        const Status status = client.converter->fill(planes, kSliceFrames, got);
        for (size_t i = 0; i < got * kChannels; ++i)
            mix[i] += scratch[i];
        StreamState playing = StreamState::playing;
        if (status != kAudioOK && client.state.compare_exchange_strong(playing, StreamState::ended)) {
            if (client.config.notices)
                client.config.notices->post(
                    {AudioNotice::Kind::ended, client.config.tag, client.played.load()});
        }
    }
    client.rendering.store(false);
}

// ---- the owner's side ----

Status AudioOutputHub::Core::openStreamLocked() {
    if (!device) return kAudioNoDevice;
    StreamConfig config;
    config.format = streamFormat();
    config.render = [this](void* out, size_t frames) {
        return render(static_cast<float*>(out), frames);
    };
    std::unique_ptr<AudioStream> opened;
    const Status status = device->openStream(config, opened);
    if (status != kAudioOK) return status;
    sliceRead = kSliceFrames;
    stream = std::move(opened);
    logf(LogLevel::Info, "audio: the output hub plays on the %s device", device->name().c_str());
    return kAudioOK;
}

void AudioOutputHub::Core::publishLocked() {
    tidy = false;
    std::erase_if(clients, [](const auto& client) { return client->closed.load(); });
    auto* next = new Snapshot{clients};
    Snapshot* old = current.exchange(next);
    if (!old) return;
    while (inUse.load() == old)
        std::this_thread::yield();
    delete old;
}

void AudioOutputHub::Core::updateLocked() {
    if (tidy) publishLocked();
    if (!stream) return;
    const bool anyPlaying = std::any_of(clients.begin(), clients.end(), [](const auto& client) {
        return !client->closed.load() && client->state.load() == StreamState::playing;
    });
    const bool playing = stream->state() == StreamState::playing;
    if (anyPlaying && !playing)
        stream->start();
    else if (!anyPlaying && playing)
        stream->pause();
}

void AudioOutputHub::Core::changed() {
    if (tRendering) {
        tidy = true;
        return;
    }
    std::lock_guard lock(control);
    updateLocked();
}

namespace {

class HubStream final : public AudioStream {
  public:
    HubStream(std::shared_ptr<AudioOutputHub::Core> core, std::shared_ptr<HubClient> client)
        : core_(std::move(core)), client_(std::move(client)) {}

    ~HubStream() override {
        client_->closed = true;
        client_->state = StreamState::idle;
        client_->waitUntilIdle();
        core_->tidy = true;
        core_->changed();
    }

    const AudioFormat& format() const override { return client_->config.format; }
    StreamState state() const override { return client_->state.load(); }
    uint64_t framesPlayed() const override { return client_->played.load(); }

    Status start() override {
        HubClient& c = *client_;
        const StreamState was = c.state.load();
        if (was == StreamState::playing) return kAudioOK;
        if (was != StreamState::paused) {
            if (tRendering) {
                c.restart = true;
            } else {
                c.waitUntilIdle();
                c.rewind();
            }
        }
        c.state = StreamState::playing;
        core_->changed();
        return kAudioOK;
    }

    void pause() override {
        StreamState playing = StreamState::playing;
        if (client_->state.compare_exchange_strong(playing, StreamState::paused)) core_->changed();
    }

    void resume() override {
        StreamState paused = StreamState::paused;
        if (client_->state.compare_exchange_strong(paused, StreamState::playing))
            core_->changed();
    }

    void stop() override {
        client_->state = StreamState::idle;
        client_->waitUntilIdle();
        core_->changed();
    }

  private:
    std::shared_ptr<AudioOutputHub::Core> core_;
    std::shared_ptr<HubClient> client_;
};

} // namespace

AudioOutputHub::AudioOutputHub(AudioDevice& device)
    : device_(device), core_(std::make_shared<Core>()) {
    core_->device = &device_;
    {
        std::lock_guard lock(core_->control);
        core_->openStreamLocked();
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const NotificationObject output = audioDirectionObject(AudioDirection::output);
    auto observe = [&](const char* name) {
        return ObserverRegistration(
            center, center.addObserver(name, output,
                                       [this](const Notification& n) { deviceEvent(n); }));
    };
    added_ = observe(kAudioDeviceAddedNotification);
    removed_ = observe(kAudioDeviceRemovedNotification);
    defaultChanged_ = observe(kAudioDefaultDeviceChangedNotification);
}

AudioOutputHub::~AudioOutputHub() {
    added_.reset();
    removed_.reset();
    defaultChanged_.reset();
    std::lock_guard lock(core_->control);
    core_->stream.reset();
    core_->device = nullptr;
}

Status AudioOutputHub::openStream(const StreamConfig& config, std::unique_ptr<AudioStream>& out) {
    out.reset();
    if (!config.format.valid() || !config.render) return kAudioParam;
    auto client = std::make_shared<HubClient>();
    client->config = config;
    client->pulled.resize(StreamConverter::kMaxPullFrames * config.format.bytesPerFrame());
    HubClient* raw = client.get();
    const Status made = StreamConverter::create(
        PcmFormat::of(config.format), PcmFormat::of(streamFormat()), kClientQuality,
        [raw](size_t frames, const void** planes) { return raw->pull(frames, planes); },
        client->converter);
    if (made != kAudioOK) return made;

    std::lock_guard lock(core_->control);
    if (!core_->stream)
        if (Status status = core_->openStreamLocked(); status != kAudioOK) return status;
    core_->clients.push_back(client);
    core_->publishLocked();
    out = std::make_unique<HubStream>(core_, std::move(client));
    return kAudioOK;
}

bool AudioOutputHub::streamOpen() const {
    std::lock_guard lock(core_->control);
    return core_->stream != nullptr;
}

bool AudioOutputHub::streamPlaying() const {
    std::lock_guard lock(core_->control);
    return core_->stream && core_->stream->state() == StreamState::playing;
}

size_t AudioOutputHub::clientCount() const {
    std::lock_guard lock(core_->control);
    return size_t(std::count_if(core_->clients.begin(), core_->clients.end(),
                                [](const auto& client) { return !client->closed.load(); }));
}

void AudioOutputHub::deviceEvent(const Notification& notification) {
    AudioDeviceEvent event;
    if (!audioDeviceEventOf(notification, event)) return;
    std::lock_guard lock(core_->control);
    if (event.change == AudioDeviceChange::removed) {
        if (core_->stream && (core_->stream->lost() || device_.state() == DeviceState::missing)) {
            logf(LogLevel::Info, "audio: the output went; the hub's stream is closed");
            core_->stream.reset();
        }
        return;
    }
    if (core_->stream && !core_->stream->lost()) return;
    core_->stream.reset();
    if (core_->openStreamLocked() == kAudioOK) core_->updateLocked();
}

} // namespace plat
