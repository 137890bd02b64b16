#include "audio/SoundObjects.h"
#include "audio/FileSoundChain.h"
#include "audio/SoundContainer.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/waveObj.h"

#include "framework/memory/memory.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// A sound object: the decoded sound, where playing has got to, and the
// stream it plays on once opened. The render function and the notice sink
// run on the device's thread; they reach only the fields marked shared.
struct audioObject {
    audiolayer::DecodedSound sound;
    // A sound read from a file plays through a player of the plain pool
    // instead of a stream of its own.
    std::unique_ptr<audiolayer::FileSoundChain> chain;
    audioPlacement placement;
    std::unique_ptr<plat::AudioStream> stream;
    uint16_t state = 0;
    bool pausedByLayer = false;
    // shared with the device's thread
    std::atomic<uint32_t> cursor{0}; // the next frame
    std::atomic<int32_t> volume{0x10000};
    int32_t pitch = 0x10000; // kept; graph-played sounds play unchanged
    std::atomic<bool> loopReleased{false}; // plays through the loop end once
    std::shared_ptr<struct audioEndedSink> ended;
};

// Takes the device's notice that the sound ran out and calls the owner's
// completion callback, unless the owner stopped or let go of the sound.
struct audioEndedSink final : plat::AudioNoticeSink {
    std::mutex mutex;
    audioObject* sound = nullptr;
    audioCompletion callback = nullptr;
    void* value = nullptr;
    void post(const plat::AudioNotice&) override {
        std::lock_guard lock(mutex);
        if (!sound || !callback) return;
        audioObject* s = sound;
        const audioCompletion call = callback;
        sound = nullptr;
        audioEvent ended;
        ended.kind = 1;
        call(s, ended, value);
    }
    void forget() {
        std::lock_guard lock(mutex);
        sound = nullptr;
    }
    // A marker's notice (code 0): the name's length and characters.
    void marker(const std::string& name) {
        std::lock_guard lock(mutex);
        if (!sound || !callback) return;
        audioEvent passed;
        passed.kind = 0;
        passed.byteCount = uint32_t(name.size());
        passed.bytes = name.data();
        callback(sound, passed, value);
    }
};

namespace audiolayer {

namespace {

// The notices told inside the calls.
constexpr int16_t kNoticePaused = 2, kNoticeResumed = 3, kNoticeStarted = 4, kNoticeStopped = 5;
// A player call without a player.
constexpr int32_t kNoPlayer = 5;

// Tells the owner's callback a notice of the call (codes 2 to 5), on the
// caller's thread.
void notify(audioObject* s, int16_t code) {
    if (!s->ended) return;
    audioCompletion call = nullptr;
    void* value = nullptr;
    {
        std::lock_guard lock(s->ended->mutex);
        call = s->ended->callback;
        value = s->ended->value;
    }
    if (!call) return;
    audioEvent notice;
    notice.kind = code;
    call(s, notice, value);
}

// The markers of a container, in play order.
std::vector<FileSoundChain::Marker> containerMarkers(std::span<const uint8_t> bytes) {
    std::vector<FileSoundChain::Marker> out;
    waveObj* reader = waveObjReadBlock(bytes);
    if (!reader) return out;
    for (const waveMarker& m : reader->markers) out.push_back({m.position, m.name});
    waveObjRelease(reader);
    return out;
}

// The most bytes a sound resource may hold.
constexpr uint32_t kMaxResourceBytes = 64u << 20;

// Copies up to `frames` frames from the cursor, at the sound's volume
// (16.16), wrapping to the loop start after the loop end.
size_t renderFrames(audioObject& s, int16_t* out, size_t frames) {
    const DecodedSound& d = s.sound;
    const size_t channels = size_t(d.channels);
    const int32_t volume = s.volume.load();
    uint32_t at = s.cursor.load();
    size_t done = 0;
    const bool loops = d.loops && !s.loopReleased.load();
    while (done < frames) {
        const uint32_t end = loops ? d.loopEnd + 1 : d.frames;
        if (at >= end) {
            if (!loops) break;
            at = d.loopStart;
        }
        const size_t n = std::min<size_t>(frames - done, end - at);
        const int16_t* from = d.samples.data() + size_t(at) * channels;
        int16_t* to = out + done * channels;
        if (volume == 0x10000) {
            std::memcpy(to, from, n * channels * sizeof(int16_t));
        } else {
            for (size_t i = 0; i < n * channels; ++i)
                to[i] = int16_t(std::clamp<int64_t>((int64_t(from[i]) * volume) >> 16, -32768, 32767));
        }
        at += uint32_t(n);
        done += n;
    }
    s.cursor = at;
    return done;
}

} // namespace

SoundObjects::~SoundObjects() {
    while (!live_.empty())
        dispose(*live_.begin());
}

audioObject* SoundObjects::make(const uint8_t* bytes, size_t size, int16_t mode,
                                const int32_t* position, bool viaPool) {
    DecodedSound sound;
    if (decodeSoundContainer({bytes, size}, sound) != 0) return nullptr;
    // Every sound plays through a player of a pool (of its kind), its loop
    // kept by the player's time manager; only while no pool can give a
    // player does a sound play on a stream of its own.
    if (viaPool && sound.frames > 0 && sound.rate > 0) {
        if (std::unique_ptr<FileSoundChain> chain =
                FileSoundChain::openContainer(std::vector<uint8_t>(bytes, bytes + size), mode)) {
            const double ratio = double(FileSoundChain::kRate) / double(sound.rate);
            if (sound.loops)
                chain->setLoop(double(sound.loopStart) * ratio, double(sound.loopEnd + 1) * ratio);
            chain->setMarkers(containerMarkers({bytes, size}), double(sound.rate));
            audioObject* made = adoptChain(std::move(chain), mode, position);
            if (made) {
                made->sound.loops = sound.loops;
                if (sound.loops) made->state |= audioStateLooping;
                if (position) playerSetPosition(getPlayer(made), position);
            }
            return made;
        }
    }
    return adopt(std::move(sound), mode, position);
}

audioObject* SoundObjects::adoptChain(std::unique_ptr<FileSoundChain> chain, int16_t mode,
                                      const int32_t* position) {
    if (!chain || chain->frames() > kMaxSoundFrames) return nullptr;
    DecodedSound sound;
    sound.rate = FileSoundChain::kRate;
    sound.channels = FileSoundChain::kChannels;
    sound.frames = uint32_t(chain->frames());
    audioObject* made = adopt(std::move(sound), mode, position);
    made->chain = std::move(chain);
    return made;
}

audioObject* SoundObjects::newFromFile(const char* path, int16_t mode, const int32_t* position) {
    if (!path) return nullptr;
    audioObject* made = adoptChain(FileSoundChain::open(path, mode), mode, position);
    if (made && position) playerSetPosition(getPlayer(made), position);
    return made;
}

audioObject* SoundObjects::adopt(DecodedSound sound, int16_t mode, const int32_t* position) {
    auto s = std::make_unique<audioObject>();
    s->sound = std::move(sound);
    s->placement.mode = mode;
    if (position) {
        s->placement.position = *position;
        s->placement.hasPosition = true;
    }
    if (s->sound.loops) s->state |= audioStateLooping;
    audioObject* made = s.release();
    live_.insert(made);
    return made;
}

audioObject* SoundObjects::newFromMemory(memObject* container, int16_t mode,
                                         const int32_t* position) {
    if (!container) return nullptr;
    const uint32_t size = memGetHandleSize(container);
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(container));
    if (!bytes || size < 12) return nullptr;
    return make(bytes, size, mode, position, true);
}

audioObject* SoundObjects::newFromResource(resObject resource, int32_t, int16_t mode,
                                           const int32_t* position) {
    const uint32_t size = resGetSize(resource);
    if (!resIsValid(resource) || size < 12 || size > kMaxResourceBytes) return nullptr;
    std::vector<uint8_t> bytes(size);
    uint32_t count = size;
    if (resReadPartial(resource, bytes.data(), &count, 0) != 0 || count != size) return nullptr;
    return make(bytes.data(), bytes.size(), mode, position, true);
}

uint16_t SoundObjects::getState(audioObject* s) {
    if (!isLive(s)) return audioStateError;
    if (s->chain && (s->state & audioStatePlaying) && !s->pausedByLayer &&
        !s->chain->playing())
        s->state &= uint16_t(~audioStatePlaying);
    if (s->stream && (s->state & audioStatePlaying) &&
        s->stream->state() == plat::StreamState::ended)
        s->state &= uint16_t(~audioStatePlaying);
    return s->state;
}

int32_t SoundObjects::open(audioObject* s, int32_t) {
    if (!isLive(s)) return audioErrNotOpen;
    if (s->stream || (s->state & audioStateOpen)) return audioErrAlreadyOpen;
    s->ended = std::make_shared<audioEndedSink>();
    if (s->chain) {
        s->chain->setVolume(float(s->volume.load()) / 65536.f);
        s->state |= audioStateOpen;
        return 0;
    }
    plat::StreamConfig config;
    config.format = {s->sound.rate, s->sound.channels, plat::SampleType::int16};
    config.notices = s->ended;
    config.render = [s](void* out, size_t frames) {
        return renderFrames(*s, static_cast<int16_t*>(out), frames);
    };
    const plat::Status status = device_.openStream(config, s->stream);
    if (status != plat::kAudioOK) {
        s->stream.reset();
        return status;
    }
    s->state |= audioStateOpen;
    return 0;
}

int32_t SoundObjects::setPosition(audioObject* s, uint32_t milliseconds) {
    if (!isLive(s)) return audioErrNotOpen;
    // A paused sound resumes where it was paused; a playing one is stopped
    // before it is moved.
    const uint16_t state = getState(s);
    if (state & audioStatePaused) return audioErrPlaying;
    if (state & audioStatePlaying) return audioCodePlaying;
    // -1 moves to the end.
    const uint64_t frame = milliseconds == uint32_t(-1)
                               ? uint64_t(s->sound.frames)
                               : uint64_t(milliseconds) * uint64_t(s->sound.rate) / 1000;
    // Moving the position arms the loop again.
    s->loopReleased = false;
    s->state &= uint16_t(~audioStateLoopReleased);
    s->cursor = uint32_t(std::min<uint64_t>(frame, s->sound.frames));
    if (s->chain) {
        s->chain->moveTo(s->cursor);
        if (s->sound.loops) s->chain->armLoop(true);
    }
    return 0;
}

namespace {
// Plays a sound through its player; its end reaches the owner as a
// stream's would, and each marker passed as a notice of code 0 with its
// name (both on the render thread).
bool playChain(audioObject* s) {
    std::shared_ptr<audioEndedSink> ended = s->ended;
    return s->chain->play([ended] { ended->post(plat::AudioNotice{}); },
                          [ended](const FileSoundChain::Marker& m) { ended->marker(m.name); });
}
} // namespace

int32_t SoundObjects::play(audioObject* s, audioCompletion callback, void* value) {
    if (!isLive(s) || !(s->state & audioStateOpen)) return audioErrNotOpen;
    if (s->sound.frames == 0) return audioErrNoData;
    // A sound that plays (or waits while the program is inactive) is not
    // started over: its owner stops it first.
    const uint16_t state = getState(s);
    if (state & audioStatePaused) return audioErrPlaying;
    if (state & audioStatePlaying) return audioCodePlaying;
    if (s->stream) s->stream->stop();
    if (s->cursor >= s->sound.frames) s->cursor = 0;
    if (s->chain) s->chain->moveTo(s->cursor);
    {
        std::lock_guard lock(s->ended->mutex);
        s->ended->sound = s;
        s->ended->callback = callback;
        s->ended->value = value;
    }
    if (s->chain) {
        if (!playChain(s)) {
            s->ended->forget();
            return audioErrNoDevice;
        }
        s->state |= audioStatePlaying;
        if (!active_) {
            s->chain->stop();
            s->pausedByLayer = true;
        }
        notify(s, kNoticeStarted);
        return 0;
    }
    const plat::Status status = s->stream->start();
    if (status != plat::kAudioOK) {
        s->ended->forget();
        return status;
    }
    s->state |= audioStatePlaying;
    if (!active_) {
        s->stream->pause();
        s->pausedByLayer = true;
    }
    notify(s, kNoticeStarted);
    return 0;
}

int32_t SoundObjects::stop(audioObject* s) {
    if (!isLive(s)) return audioErrNotOpen;
    // Told only when it was playing or paused, before the owner is let go.
    if (getState(s) & (audioStatePlaying | audioStatePaused)) notify(s, kNoticeStopped);
    if (s->ended) s->ended->forget();
    if (s->stream) s->stream->stop();
    if (s->chain) s->chain->stop();
    s->state &= uint16_t(~(audioStatePlaying | audioStatePaused));
    s->pausedByLayer = false;
    s->cursor = 0;
    return 0;
}

int32_t SoundObjects::close(audioObject* s) {
    if (!isLive(s)) return audioErrNotOpen;
    stop(s);
    s->stream.reset();
    s->ended.reset();
    s->state &= uint16_t(~audioStateOpen);
    return 0;
}

int32_t SoundObjects::dispose(audioObject* s) {
    if (!isLive(s)) return audioErrNotOpen;
    close(s);
    live_.erase(s);
    delete s;
    return 0;
}

int32_t SoundObjects::pause(audioObject* s) {
    if (!isLive(s)) return audioErrBadObject;
    if (!(getState(s) & audioStatePlaying)) return audioErrNotPlaying;
    if (s->chain) {
        if (!s->pausedByLayer) s->chain->stop();
    } else if (s->stream && !s->pausedByLayer) {
        s->stream->pause();
    }
    // Paused by the owner: the layer's reactivation leaves it paused.
    s->pausedByLayer = false;
    s->state = uint16_t((s->state & ~audioStatePlaying) | audioStatePaused);
    notify(s, kNoticePaused);
    return 0;
}

int32_t SoundObjects::resume(audioObject* s) {
    if (!isLive(s)) return audioErrBadObject;
    if (!(s->state & audioStatePaused)) return audioErrNotPlaying;
    s->state = uint16_t((s->state & ~audioStatePaused) | audioStatePlaying);
    if (!active_) {
        // Heard again when the program is active again.
        s->pausedByLayer = true;
        notify(s, kNoticeResumed);
        return 0;
    }
    if (s->chain) {
        if (!playChain(s)) {
            s->state = uint16_t((s->state & ~audioStatePlaying) | audioStatePaused);
            return audioErrNoDevice;
        }
    } else if (s->stream) {
        s->stream->resume();
    }
    notify(s, kNoticeResumed);
    return 0;
}

int32_t SoundObjects::releaseLoop(audioObject* s) {
    if (!isLive(s)) return audioErrBadObject;
    if (s->sound.loops) {
        s->loopReleased = true;
        s->state |= audioStateLoopReleased;
        if (s->chain) s->chain->armLoop(false);
    }
    return 0;
}

int32_t SoundObjects::setPitch(audioObject* s, int32_t pitch16_16) {
    if (!isLive(s)) return audioErrBadObject;
    s->pitch = pitch16_16;
    return 0;
}

int32_t SoundObjects::pitch(audioObject* s) const {
    return isLive(s) ? s->pitch : 0;
}

int32_t SoundObjects::setPositionToMarker(audioObject* s, const char* name, int32_t length) {
    if (!isLive(s)) return audioErrBadObject;
    const uint16_t state = getState(s);
    if (state & audioStatePaused) return audioErrPlaying;
    if (state & audioStatePlaying) return audioCodePlaying;
    if (!name || !s->chain) return audioCodeNoMarker;
    const size_t asked = length < 0 ? std::strlen(name) : size_t(length);
    // The first marker at least as long whose name starts with the one
    // asked for, ignoring case.
    auto fold = [](char c) { return char(c | 0x20); };
    for (const FileSoundChain::Marker& m : s->chain->markers()) {
        if (m.name.size() < asked) continue;
        bool same = true;
        for (size_t i = 0; i < asked && same; ++i) same = fold(m.name[i]) == fold(name[i]);
        if (!same) continue;
        const double ratio = double(FileSoundChain::kRate) / double(std::max(1, s->sound.rate));
        s->cursor = std::min(s->sound.frames, uint32_t(double(m.frame) * ratio));
        s->chain->moveTo(double(m.frame) * ratio);
        return 0;
    }
    return audioCodeNoMarker;
}

uint32_t SoundObjects::duration(audioObject* s) {
    if (!isLive(s) || s->sound.rate <= 0) return 0;
    const uint64_t rate = uint64_t(s->sound.rate);
    return uint32_t((uint64_t(s->sound.frames) * 1000 + rate / 2) / rate);
}

void SoundObjects::setVolume(audioObject* s, int32_t volume16_16) {
    if (!isLive(s)) return;
    s->volume = std::max(0, volume16_16);
    if (s->chain) s->chain->setVolume(float(s->volume.load()) / 65536.f);
}

audioPlayer* SoundObjects::getPlayer(audioObject* s) {
    if (!isLive(s) || !s->chain) return nullptr;
    return reinterpret_cast<audioPlayer*>(s->chain->player());
}

int32_t SoundObjects::playerSetPanRatio(audioPlayer* player, int32_t panWord) {
    QVSoundPlayer* p = playerOf(player);
    return p ? ::audioPlayerSetPanRatio(p, panWord) : audioErrBadObject;
}

QVSoundPlayer* SoundObjects::playerOf(audioPlayer* player) const {
    if (!player) return nullptr;
    for (audioObject* s : live_)
        if (s->chain && reinterpret_cast<audioPlayer*>(s->chain->player()) == player)
            return s->chain->player();
    return nullptr;
}

namespace {
// A player call with the engine's failures as codes.
template <class F> int32_t guarded(F&& f) {
    try {
        f();
        return 0;
    } catch (...) {
        return audioCodeOfCurrentException();
    }
}
} // namespace

int32_t SoundObjects::playerSetPosition(audioPlayer* player, const int32_t* position) {
    QVSoundPlayer* p = playerOf(player);
    if (!p) return kNoPlayer;
    if (!position) return 0;
    return guarded([&] { p->SetPosition(*position); });
}

int32_t SoundObjects::playerGlideTo(audioPlayer* player, const int32_t* target) {
    QVSoundPlayer* p = playerOf(player);
    if (!p) return kNoPlayer;
    if (!target) return 0;
    return guarded([&] { p->GlideTo(*target); });
}

int32_t SoundObjects::playerSetSpatialMode(audioPlayer* player, int32_t mode) {
    QVSoundPlayer* p = playerOf(player);
    if (!p) return kNoPlayer;
    return guarded([&] { p->SetSpatialMode(mode); });
}

bool SoundObjects::deviceIsHogged() {
    return device_.state() == plat::DeviceState::busy;
}

const char* SoundObjects::deviceHogName() {
    hogName_ = deviceIsHogged() ? device_.holderName() : std::string();
    return hogName_.c_str();
}

void SoundObjects::setActive(bool active) {
    active_ = active;
    for (audioObject* s : live_) {
        if (s->chain && (s->state & audioStatePlaying)) {
            // Stopped where it got to, and played on from there.
            if (!active && !s->pausedByLayer && s->chain->playing()) {
                s->chain->stop();
                s->pausedByLayer = true;
            } else if (active && s->pausedByLayer) {
                s->pausedByLayer = false;
                playChain(s);
            }
            continue;
        }
        if (!s->stream) continue;
        if (!active && s->stream->state() == plat::StreamState::playing) {
            s->stream->pause();
            s->pausedByLayer = true;
        } else if (active && s->pausedByLayer) {
            s->stream->resume();
            s->pausedByLayer = false;
        }
    }
}

} // namespace audiolayer
