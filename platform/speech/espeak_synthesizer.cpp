// espeak-ng as the speech synthesizer. The library is started once for the
// process and never ended (its termination can wait for ever on threads of
// its own); it is not thread-safe, so its calls are made one at a time
// under one lock. A worker thread of the synthesizer's own synthesises each
// text into a buffer and hands it over whole when the text is done. A newer
// text or a stop makes the worker drop what it was doing.

#include "platform/speech/Speech.h"

#include "platform/core/Log.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace plat {

namespace {

// What the worker and the player share, under the lock.
struct Shared {
    std::mutex lock;
    std::condition_variable wake;
    uint64_t generation = 0;       // raised by every speak and stop
    std::optional<std::string> job; // the text waiting to be synthesised
    SpeechDone done;                // of the job
    bool synthesising = false;
    bool quit = false;
    std::vector<int16_t> samples; // of the current text
};

// The synthesis callback has no user data of its own that survives every
// call (espeak-ng passes it through the events), so the one synthesizer's
// state and the generation being made live here.
Shared* gShared = nullptr;
uint64_t gMaking = 0;

// The library, started once: its sample rate and voices (none: it did not
// start), and the lock around its calls. The voices are espeak-ng's English
// voice and its variants ("en+<variant>").
struct Engine {
    int rate = 0;
    std::vector<SpeechVoice> voices;
    std::vector<std::string> names; // what espeak_SetVoiceByName takes
    int defaultVoice = 0;
    std::mutex calls;
};

// The program's own way of saying things: a little slower and higher than
// espeak-ng's.
constexpr int kFriendlyRate = 150, kFriendlyPitch = 60, kFriendlyRange = 50;

void applySettings(const SpeechSettings& s) {
    espeak_SetParameter(espeakRATE, s.rate >= 0 ? std::clamp(s.rate, 80, 450) : kFriendlyRate, 0);
    espeak_SetParameter(espeakPITCH, s.pitch >= 0 ? std::clamp(s.pitch, 0, 100) : kFriendlyPitch, 0);
    espeak_SetParameter(espeakRANGE, s.range >= 0 ? std::clamp(s.range, 0, 100) : kFriendlyRange, 0);
}

Engine& engine() {
    static Engine* e = [] {
        auto* made = new Engine();
        made->rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
        if (made->rate <= 0) return made;
        if (espeak_SetVoiceByName("en") != EE_OK) return made;
        made->voices.push_back({"English", 0, 0});
        made->names.push_back("en");
        espeak_VOICE variants{};
        variants.languages = "variant";
        if (const espeak_VOICE** list = espeak_ListVoices(&variants))
            for (; *list; ++list) {
                const std::string id = (*list)->identifier ? (*list)->identifier : "";
                const size_t slash = id.rfind('/');
                const std::string variant = slash == std::string::npos ? id : id.substr(slash + 1);
                if (variant.empty()) continue;
                if (variant == "f3") made->defaultVoice = int(made->voices.size());
                made->voices.push_back({(*list)->name ? (*list)->name : variant, int((*list)->gender), 0});
                made->names.push_back("en+" + variant);
            }
        // A friendly voice for children to start with.
        espeak_SetVoiceByName(made->names[size_t(made->defaultVoice)].c_str());
        applySettings({});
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
    ~EspeakSynthesizer() override {
        stop();
        {
            std::lock_guard guard(shared_.lock);
            shared_.quit = true;
        }
        shared_.wake.notify_all();
        if (worker_.joinable()) worker_.join();
        gShared = nullptr;
    }

    // Starts the worker; false when espeak-ng cannot run.
    bool start() {
        Engine& e = engine();
        if (e.rate <= 0 || e.voices.empty()) return false;
        if (e.rate != kSpeechRate) {
            logf(LogLevel::Warning, "speech: espeak-ng runs at %d Hz, not %d", e.rate, kSpeechRate);
            return false;
        }
        gShared = &shared_;
        worker_ = std::thread([this] { run(); });
        return true;
    }

    int voiceCount() const override { return int(engine().voices.size()); }
    std::vector<SpeechVoice> voices() const override { return engine().voices; }
    int defaultVoice() const override { return engine().defaultVoice; }
    bool setVoice(size_t index, const SpeechSettings& settings) override {
        Engine& e = engine();
        if (index >= e.names.size()) return false;
        std::lock_guard call(e.calls);
        if (espeak_SetVoiceByName(e.names[index].c_str()) != EE_OK) return false;
        applySettings(settings);
        return true;
    }

    Status synthesize(const std::string& utf8, SpeechDone done) override {
        if (!isSpeakableText(utf8)) return kStatusParam;
        {
            std::lock_guard handing(handover_);
            std::lock_guard guard(shared_.lock);
            ++shared_.generation;
            shared_.job = utf8;
            shared_.done = std::move(done);
            shared_.synthesising = true;
            shared_.samples.clear();
        }
        shared_.wake.notify_all();
        return kStatusOK;
    }

    bool isSpeaking() const override {
        std::lock_guard guard(shared_.lock);
        return shared_.synthesising;
    }

    void stop() override {
        // Waits for a hand-over under way, so that nothing comes after.
        std::lock_guard handing(handover_);
        std::lock_guard guard(shared_.lock);
        ++shared_.generation;
        shared_.job.reset();
        shared_.done = nullptr;
        shared_.synthesising = false;
        shared_.samples.clear();
    }

  private:
    void run() {
        std::unique_lock guard(shared_.lock);
        while (true) {
            shared_.wake.wait(guard, [&] { return shared_.quit || shared_.job; });
            if (shared_.quit) break;
            const std::string text = std::move(*shared_.job);
            shared_.job.reset();
            SpeechDone done = std::move(shared_.done);
            shared_.done = nullptr;
            gMaking = shared_.generation;
            guard.unlock();
            {
                std::lock_guard call(engine().calls);
                espeak_SetSynthCallback(takeSamples);
                espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                             nullptr, nullptr);
            }
            // A stop or a newer text waits while samples are handed over,
            // so none arrive once it has returned.
            std::unique_lock handing(handover_);
            guard.lock();
            if (shared_.generation != gMaking) continue; // dropped
            SpeechSamples made = std::move(shared_.samples);
            shared_.samples.clear();
            // Handed over outside the lock (the taker may ask isSpeaking),
            // and only then is the text done.
            guard.unlock();
            if (done) done(std::move(made));
            handing.unlock();
            guard.lock();
            if (shared_.generation == gMaking) shared_.synthesising = false;
        }
    }

    mutable Shared shared_;
    std::mutex handover_; // held by the worker while it hands samples over
    std::thread worker_;
};

} // namespace

std::unique_ptr<SpeechSynthesizer> makeEspeakSynthesizer() {
    if (gShared) {
        logf(LogLevel::Warning, "speech: espeak-ng is already running");
        return nullptr;
    }
    auto synth = std::make_unique<EspeakSynthesizer>();
    if (!synth->start()) {
        logf(LogLevel::Warning, "speech: espeak-ng has no voice");
        return nullptr;
    }
    return synth;
}

} // namespace plat
