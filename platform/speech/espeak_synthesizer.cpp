// espeak-ng as the speech synthesizer. The library is started once for the
// process and never ended (its termination can wait for ever on threads of
// its own); it is not thread-safe, so its calls are made one at a time
// under one lock. A worker thread of the synthesizer's own synthesises each
// text into a buffer, which a stream of the output device plays as it
// comes. A newer text or a stop makes the worker drop what it was doing.

#include "platform/speech/Speech.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace plat {

namespace {

// What the worker and the player share, under the lock.
struct Shared {
    std::mutex lock;
    std::condition_variable wake;
    uint64_t generation = 0;       // raised by every speak and stop
    std::optional<std::string> job; // the text waiting to be synthesised
    bool synthesising = false;
    bool quit = false;
    std::vector<int16_t> samples; // of the current text
    size_t played = 0;            // samples handed to the device
};

// The synthesis callback has no user data of its own that survives every
// call (espeak-ng passes it through the events), so the one synthesizer's
// state and the generation being made live here.
Shared* gShared = nullptr;
uint64_t gMaking = 0;

// The library, started once: its sample rate and voice count (0: it did not
// start), and the lock around its calls.
struct Engine {
    int rate = 0;
    int voices = 0;
    std::mutex calls;
};
Engine& engine() {
    static Engine* e = [] {
        auto* made = new Engine();
        made->rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
        if (made->rate <= 0) return made;
        if (const espeak_VOICE** list = espeak_ListVoices(nullptr))
            while (list[made->voices])
                ++made->voices;
        // A friendly voice for children: English, a little slower and higher.
        if (espeak_SetVoiceByName("en+f3") != EE_OK) espeak_SetVoiceByName("en");
        espeak_SetParameter(espeakRATE, 150, 0);
        espeak_SetParameter(espeakPITCH, 60, 0);
        return made;
    }();
    return *e;
}

int takeSamples(short* wav, int count, espeak_EVENT*) {
    std::lock_guard guard(gShared->lock);
    if (gShared->quit || gShared->generation != gMaking) return 1; // abandon this text
    if (wav && count > 0) gShared->samples.insert(gShared->samples.end(), wav, wav + count);
    return 0;
}

class EspeakSynthesizer final : public SpeechSynthesizer {
  public:
    EspeakSynthesizer(AudioDevice& device) : device_(device) {}
    ~EspeakSynthesizer() override {
        stop();
        {
            std::lock_guard guard(shared_.lock);
            shared_.quit = true;
        }
        shared_.wake.notify_all();
        if (worker_.joinable()) worker_.join();
        stream_.reset();
        gShared = nullptr;
    }

    // Starts the worker; false when espeak-ng cannot run.
    bool start() {
        Engine& e = engine();
        rate_ = e.rate;
        voices_ = e.voices;
        if (rate_ <= 0 || voices_ <= 0) return false;
        gShared = &shared_;
        worker_ = std::thread([this] { run(); });
        return true;
    }

    int voiceCount() const override { return voices_; }

    Status speak(const std::string& utf8) override {
        if (!isSpeakableText(utf8)) return kStatusParam;
        stop();
        {
            std::lock_guard guard(shared_.lock);
            ++shared_.generation;
            shared_.job = utf8;
            shared_.synthesising = true;
            shared_.samples.clear();
            shared_.played = 0;
        }
        shared_.wake.notify_all();
        if (!stream_) {
            StreamConfig config;
            config.format = {rate_, 1, SampleType::int16};
            config.render = [this](void* out, size_t frames) { return render(out, frames); };
            if (device_.openStream(config, stream_) != kAudioOK) {
                stream_.reset();
                return kAudioNoDevice;
            }
        }
        return stream_->start();
    }

    bool isSpeaking() const override {
        std::lock_guard guard(shared_.lock);
        return shared_.synthesising || shared_.played < shared_.samples.size();
    }

    void stop() override {
        {
            std::lock_guard guard(shared_.lock);
            ++shared_.generation;
            shared_.job.reset();
            shared_.synthesising = false;
            shared_.samples.clear();
            shared_.played = 0;
        }
        if (stream_) stream_->stop();
    }

  private:
    // The device's thread: what has been synthesised, silence while more is
    // coming, and the end once the text is done.
    size_t render(void* out, size_t frames) {
        auto* to = static_cast<int16_t*>(out);
        std::lock_guard guard(shared_.lock);
        const size_t ready = std::min(frames, shared_.samples.size() - shared_.played);
        if (ready) // nothing synthesised yet leaves the buffer without storage
            std::memcpy(to, shared_.samples.data() + shared_.played, ready * sizeof(int16_t));
        shared_.played += ready;
        if (ready == frames || !shared_.synthesising) return ready;
        std::memset(to + ready, 0, (frames - ready) * sizeof(int16_t));
        return frames;
    }

    void run() {
        std::unique_lock guard(shared_.lock);
        while (true) {
            shared_.wake.wait(guard, [&] { return shared_.quit || shared_.job; });
            if (shared_.quit) break;
            const std::string text = std::move(*shared_.job);
            shared_.job.reset();
            gMaking = shared_.generation;
            guard.unlock();
            {
                std::lock_guard call(engine().calls);
                espeak_SetSynthCallback(takeSamples);
                espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                             nullptr, nullptr);
            }
            guard.lock();
            if (shared_.generation == gMaking) shared_.synthesising = false;
        }
    }

    AudioDevice& device_;
    mutable Shared shared_;
    std::thread worker_;
    std::unique_ptr<AudioStream> stream_;
    int rate_ = 0;
    int voices_ = 0;
};

} // namespace

std::unique_ptr<SpeechSynthesizer> makeEspeakSynthesizer(AudioDevice& device) {
    if (gShared) {
        logf(LogLevel::Warning, "speech: espeak-ng is already running");
        return nullptr;
    }
    auto synth = std::make_unique<EspeakSynthesizer>(device);
    if (!synth->start()) {
        logf(LogLevel::Warning, "speech: espeak-ng has no voice");
        return nullptr;
    }
    return synth;
}

} // namespace plat
