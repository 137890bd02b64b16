#include "audio/SoundObjects.h"
#include "audio/FileSoundChain.h"
#include "audio/SoundContainer.h"
#include "audio/players/QVPlayerGraphs.h"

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
};

namespace audiolayer {

namespace {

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
    // An archive's sound that plays once plays through a player of the
    // plain pool; a
    // looping one (and any sound while no pool can give a player) on a
    // stream of its own.
    if (viaPool && !sound.loops && sound.frames > 0) {
        if (std::unique_ptr<FileSoundChain> chain =
                FileSoundChain::openContainer(std::vector<uint8_t>(bytes, bytes + size)))
            return adoptChain(std::move(chain), mode, position);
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
    return adoptChain(FileSoundChain::open(path), mode, position);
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
    // Sounds handed over in memory (the movie player's, whose end times
    // its frames follow) keep their own stream for now.
    return make(bytes, size, mode, position, false);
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
    // A paused sound resumes where it was paused.
    if (s->state & audioStatePaused) return audioErrPlaying;
    const uint64_t frame = uint64_t(milliseconds) * uint64_t(s->sound.rate) / 1000;
    // Moving the position arms the loop again.
    s->loopReleased = false;
    s->state &= uint16_t(~audioStateLoopReleased);
    s->cursor = uint32_t(std::min<uint64_t>(frame, s->sound.frames));
    if (s->chain) s->chain->moveTo(s->cursor);
    return 0;
}

namespace {
// Plays a file sound; its end reaches the owner as a stream's would.
bool playChain(audioObject* s) {
    std::shared_ptr<audioEndedSink> ended = s->ended;
    return s->chain->play([ended] { ended->post(plat::AudioNotice{}); });
}
} // namespace

int32_t SoundObjects::play(audioObject* s, audioCompletion callback, void* value) {
    if (!isLive(s) || !(s->state & audioStateOpen)) return audioErrNotOpen;
    if (s->sound.frames == 0) return audioErrNoData;
    if (s->stream) s->stream->stop();
    if (s->chain && s->chain->playing()) s->chain->stop();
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
    return 0;
}

int32_t SoundObjects::stop(audioObject* s) {
    if (!isLive(s)) return audioErrNotOpen;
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
    return 0;
}

int32_t SoundObjects::resume(audioObject* s) {
    if (!isLive(s)) return audioErrBadObject;
    if (!(s->state & audioStatePaused)) return audioErrNotPlaying;
    s->state = uint16_t((s->state & ~audioStatePaused) | audioStatePlaying);
    if (!active_) {
        // Heard again when the program is active again.
        s->pausedByLayer = true;
        return 0;
    }
    if (s->chain) {
        if (!playChain(s)) return audioErrNoDevice;
    } else if (s->stream) {
        s->stream->resume();
    }
    return 0;
}

int32_t SoundObjects::releaseLoop(audioObject* s) {
    if (!isLive(s)) return audioErrBadObject;
    if (s->sound.loops) {
        s->loopReleased = true;
        s->state |= audioStateLoopReleased;
    }
    return 0;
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
    if (!player) return audioErrBadObject;
    for (audioObject* s : live_)
        if (s->chain && reinterpret_cast<audioPlayer*>(s->chain->player()) == player)
            return ::audioPlayerSetPanRatio(s->chain->player(), panWord);
    return audioErrBadObject;
}

int32_t SoundObjects::playerSetPosition(audioPlayer*, const int32_t*) {
    return 0;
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
