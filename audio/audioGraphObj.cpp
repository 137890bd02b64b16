/*
 * Carries out the play, pause, stop, position and loop calls of a sound on a player taken from
 * QVPlayerFactory. audioObj holds the state common to sounds and calls virtual steps such as
 * Prepare, StartOutput and ApplyVolume; audioGraphObj fills them in with the player. A sound comes
 * from a container in memory, with a reader, or from a file path, without one. Loop points and
 * markers are kept in frames of the data, while the player counts frames of its input's output
 * rate, and mRateRatio converts between the two. Teardown runs from the player to the notifier,
 * then the reader and its bytes.
 */
#include "audio/audioGraphObj.h"

#include "audio/FileSoundChain.h"
#include "audio/QVAudioNotifyTranslator.h"
#include "audio/QVSource.h"
#include "audio/engine/AUInputUnits.h"
#include "audio/engine/TimeManagerUnit.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/players/audioGlobals.h"
#include "audio/waveObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The notices told inside the calls.
constexpr int16_t kNoticePaused = 2, kNoticeResumed = 3, kNoticeStarted = 4, kNoticeStopped = 5;

// A time in milliseconds as the layer answers it: 0 below, at most
// 4294967295.
uint32_t clampedMs(double ms) {
    // Written as a negated test so that NaN gives 0 too. The upper test comes before the cast
    // because converting a double out of range is undefined.
    if (!(ms > 0)) return 0;
    return ms >= 4294967295.0 ? 4294967295u : uint32_t(ms);
}

} // namespace

// ---- audioObj ----

audioObj::~audioObj() {
    tag = 0;
}

audioObj* audioObj::FromHandle(audioObject* handle) {
    return reinterpret_cast<audioObj*>(handle);
}

int32_t audioObj::Lock(int32_t) {
    return 0;
}

// Calls back at once, on the thread of the caller, so the state must be up to date before a notice
// is told.
void audioObj::Notify(int16_t code) {
    if (!callback) return;
    audioEvent notice;
    notice.kind = code;
    callback(Handle(), notice, callbackValue);
}

// Turning sound off gives up the output but leaves playing, paused and open as they are; turning
// it on reads them to rebuild the same state. If a step fails, the output is released and enabled
// stays false, so the call can be made again.
int32_t audioObj::SetEnabled(bool on) {
    int32_t result = 0;
    if (enabled && !on) {
        if (playing || paused) StopOutput();
        if (open) ReleaseOutput();
        enabled = false;
    } else if (!enabled && on) {
        if (open) {
            result = Prepare();
            if (result == 0) result = ApplyPitch(pitch);
            if (result == 0) result = ApplyVolume(volume);
            // A paused sound is passed on as paused, so the output is made ready without being
            // heard.
            if (result == 0 && (playing || paused)) result = StartOutput(paused);
            if (result != 0) {
                ReleaseOutput();
                return result;
            }
        }
        enabled = true;
    }
    return result;
}

int32_t audioObj::Open(int32_t out) {
    output = out;
    int32_t result = Prepare();
    if (result == 0) result = ApplyPitch(pitch);
    if (result == 0) result = ApplyVolume(volume);
    if (result != 0) {
        ReleaseOutput();
        return result;
    }
    // Set only when each step has worked; after a failure the object still counts as closed.
    open = true;
    return 0;
}

int32_t audioObj::SetPitch(int32_t value) {
    if (open) {
        if (int32_t result = ApplyPitch(value)) return result;
    }
    // Stored after the output has taken it, so a refused value is not applied again later.
    pitch = value;
    return 0;
}

// While sound is off or the object is closed the value is only stored; Open or SetEnabled applies
// it.
int32_t audioObj::SetVolume(int32_t value) {
    if (enabled && open) {
        if (int32_t result = ApplyVolume(value)) return result;
    }
    volume = value;
    return 0;
}

int32_t audioObj::Play(audioCompletion call, void* value) {
    callback = call;
    callbackValue = value;
    // Set ahead of the start and taken back if that fails. With sound off the call still succeeds
    // and tells the started notice.
    playing = true;
    // While sound is off a played sound waits: it starts when sound comes
    // on again.
    if (enabled) {
        if (int32_t result = StartOutput(false)) {
            playing = false;
            return result;
        }
    }
    Notify(kNoticeStarted);
    return 0;
}

int32_t audioObj::Stop() {
    // The stopped notice is told only for a sound that was playing or paused, so a second Stop is
    // silent.
    if (playing || paused) {
        StopOutput();
        playing = false;
        paused = false;
        Notify(kNoticeStopped);
    } else {
        playing = false;
        paused = false;
    }
    return 0;
}

int32_t audioObj::Close() {
    ReleaseOutput();
    open = false;
    return 0;
}

// ---- audioGraphObj ----

audioGraphObj::audioGraphObj(Origin origin, uint16_t resourceId, int32_t readAheadMs,
                             bool enabledNow)
    : mOrigin(origin), mResourceId(resourceId), mReadAheadMs(readAheadMs) {
    graphFlag = 1;
    enabled = enabledNow;
}

audioGraphObj::~audioGraphObj() {
    Release();
}

// Falls back to the chain's fixed rate when there is no player or input, when the rate is not
// positive or when the query throws, so callers can divide by the result.
double audioGraphObj::OutputRate() const {
    // The rate the player's input delivers at (it converts the data to it).
    if (mPlayer && mPlayer->InputUnit()) {
        try {
            CAStreamBasicDescription format;
            mPlayer->InputUnit()->GetUnitStreamFormat(format, plat::kUnitScopeOutput, 0);
            if (format.mSampleRate > 0) return format.mSampleRate;
        } catch (...) {
        }
    }
    return double(audiolayer::FileSoundChain::kRate);
}

// Without a reader the data counts as being at the output rate, which makes the ratio 1.
double audioGraphObj::DataRate() const {
    if (mReader && mReader->rate > 0) return double(mReader->rate);
    return OutputRate();
}

void audioGraphObj::AcquirePlayer(int32_t kind, bool noStreaming) {
    mKind = kind;
    // Every origin takes key 0: keyed players would keep a player per
    // resource around after its sound has gone.
    mPlayer = QVPlayerFactory::GetPlayer(kind, 0);
    if (!mPlayer) throw int32_t(audioCodeEngineFailed);
    // The player is in mPlayer by now, so if this or the next call throws, Release still hands it
    // back.
    mPlayer->SetBufferEnabled(!noStreaming);
    mPlayer->SetPropertyDelegate(this);
}

void audioGraphObj::ReleasePlayer(QVSoundPlayer* player) {
    if (!player) return;
    // The input lets go of what it reads (the reader goes next), so a player
    // handed out again never reads freed bytes.
    try {
        player->Stop();
        player->SetBufferEnabled(false);
        player->SetInputProperty(QVSource::FactoryProperty(nullptr));
    } catch (...) {
    }
    // Reached even when a step above throws, so the player goes back to the factory in each case.
    QVPlayerFactory::ReleasePlayer(player);
}

void audioGraphObj::OpenFromWave(std::vector<uint8_t> container, int32_t kind,
                                 const int32_t* point) {
    // The block moves into the object first, since the reader is made over it and it has to last
    // as long as the reader.
    mContainer = std::move(container);
    mReader = waveObjReadBlock(mContainer);
    if (!mReader) throw int32_t(audioCodeNotContainer);
    // A sound that loops endlessly from memory in a spatial player is read
    // whole, not streamed.
    const bool noStreaming = mReader->loopCount == 0xFFFF && mOrigin == kFromMemory && kind == 1;
    AcquirePlayer(kind, noStreaming);
    mPlayer->SetInputProperty(QVSource::FactoryProperty(mReader));
    SetUp(point);
}

void audioGraphObj::OpenFromFile(const std::string& path, int32_t kind, const int32_t* point) {
    if (path.empty()) throw int32_t(-114);
    AcquirePlayer(kind, false);
    mPlayer->SetInputProperty(AUFilePathProperty(path));
    SetUp(point);
}

void audioGraphObj::SetUp(const int32_t* point) {
    audiolayer::FileSoundChain::PreparePlayer(*mPlayer);
    // Read after PreparePlayer and before ApplySettings, whose loop times depend on it. Data at
    // 22050 with an output of 44100 gives a ratio of 2 and an inverse of 0.5.
    mRateRatio = float(OutputRate() / DataRate());
    mInverseRatio = 1.0f / mRateRatio;
    // The notifier holds a pointer into the reader's marker list, so it must forget the list or be
    // destroyed before the reader is released.
    mNotifier = std::make_unique<QVAudioNotifyTranslator>(
        this, mReader ? &mReader->markers : nullptr, DataRate());
    mPlayer->SetDelegate(mNotifier.get());
    mPlayer->SetTimeDelegate(mNotifier.get());
    if (point) mPlayer->SetPosition(*point);
    ApplySettings();
}

void audioGraphObj::ApplySettings() {
    if (mReader) {
        looping = mReader->looping;
        const uint32_t frames = mReader->frames;
        // Rounds to the nearest millisecond by adding half the rate: 100 frames at 22050 are 4.54
        // ms and give 5. The product is 64-bit because frames * 1000 soon exceeds 32 bits.
        duration = uint32_t((uint64_t(frames) * 1000 + uint64_t(mReader->rate) / 2) /
                            uint64_t(mReader->rate));
        if (looping && frames > 0) {
            // The container's loop end is its last frame, played.
            const uint32_t start = std::min(mReader->loopStart, frames - 1);
            // Turns the inclusive end into an exclusive one after clamping. With 1000 frames and a
            // start of 200, an end of 999 or 5000 gives 1000, and an end of 100 gives 201, so the
            // loop has at least one frame.
            const uint32_t end = std::clamp(mReader->loopEnd, start, frames - 1) + 1;
            SetLoopFrames(mReader->loopCount == 0xFFFF ? -1 : int32_t(mReader->loopCount), start,
                          end);
        } else {
            SetLoopFrames(0, 0, frames);
        }
    } else {
        looping = false;
        mLoopCount = 0;
        mPlayer->SetLoopStartTime(mPlayer->GetStartTime());
        mPlayer->SetLoopEndTime(mPlayer->GetEndTime());
        // Rounded: the end time is a float a hair off the frame count.
        duration = clampedMs(double(mPlayer->GetEndTime()) / OutputRate() * 1000.0 + 0.5);
    }
    ApplyLoop();
}

// Remembers the loop in data frames, so that ApplyLoop can set it again, and gives the player the
// same points in output frames: at a ratio of 2, an end of 1000 is set as 2000. A count of -1
// means endless.
void audioGraphObj::SetLoopFrames(int32_t count, uint32_t start, uint32_t end) {
    mLoopCount = count;
    mLoopStart = start;
    mLoopEnd = end;
    mPlayer->SetLoopCount(count == -1 ? kTimeManagerEndless : float(count));
    mPlayer->SetLoopStartTime(float(double(start) * mRateRatio));
    mPlayer->SetLoopEndTime(float(double(end) * mRateRatio));
}

void audioGraphObj::UpdateRateRatio() {
    if (!mPlayer) return;
    const float ratio = float(OutputRate() / DataRate());
    const float inverse = 1.0f / ratio;
    if (ratio == mRateRatio && inverse == mInverseRatio) return;
    // Each time read in frames of the old rate, written in the new one, in
    // this order.
    const float scale = mInverseRatio * ratio;
    mPlayer->SetCurrentTime(mPlayer->GetCurrentTime() * scale);
    mPlayer->SetStartTime(mPlayer->GetStartTime() * scale);
    mPlayer->SetEndTime(mPlayer->GetEndTime() * scale);
    mPlayer->SetLoopStartTime(mPlayer->GetLoopStartTime() * scale);
    mPlayer->SetLoopEndTime(mPlayer->GetLoopEndTime() * scale);
    mRateRatio = ratio;
    mInverseRatio = inverse;
}

void audioGraphObj::PropertyChanged(AUPlayerBase*, AudioUnit unit, uint32_t id, uint32_t scope,
                                    uint32_t) {
    // The stream format of the player's input, in or out.
    if (id != plat::kUnitPropStreamFormat || !mPlayer) return;
    if (scope != plat::kUnitScopeInput && scope != plat::kUnitScopeOutput) return;
    // Format changes of the player's other units do not affect the input's rate.
    if (mPlayer->InputUnit() && unit != mPlayer->InputUnit()->GetUnit()) return;
    try {
        UpdateRateRatio();
    } catch (...) {
    }
}

// The delegates are cleared first, so the player no longer calls this object or the notifier while
// they are taken down. The pointers are nulled on the way, so a second call, such as the
// destructor's after an earlier Release, finds nothing to do.
void audioGraphObj::Release() {
    if (mPlayer) {
        try {
            mPlayer->SetDelegate(nullptr);
            mPlayer->SetTimeDelegate(nullptr);
            mPlayer->SetPropertyDelegate(nullptr);
        } catch (...) {
        }
        ReleasePlayer(mPlayer);
        mPlayer = nullptr;
    }
    // A notice still being told on the engine's thread holds the notifier's
    // lock: it is waited for before the notifier goes.
    if (mNotifier) mNotifier->Arm(false);
    mNotifier.reset();
    if (mReader) {
        waveObjRelease(mReader);
        mReader = nullptr;
    }
    mContainer.clear();
}

// Frees the container but keeps the player. Afterwards there are no markers to find, and DataRate
// answers the output rate.
void audioGraphObj::DetachMemory() {
    if (!mReader || !mPlayer) return;
    try {
        mPlayer->SetInputProperty(QVSource::FactoryProperty(nullptr));
    } catch (...) {
        return; // the reader stays while the input may read it
    }
    // The notifier told markers from the reader's list.
    mNotifier->ForgetMarkers();
    waveObjRelease(mReader);
    mReader = nullptr;
    mContainer.clear();
}

// A requested start counts as running even before the player reports it.
bool audioGraphObj::PlayerRuns() {
    if (!mPlayer) return false;
    try {
        return mPlayer->IsStartRequested() || mPlayer->IsRunning();
    } catch (...) {
        return false;
    }
}

// A value of 65536 is a gain of 1.0 and 32768 is 0.5. Negative values become 0, and there is no
// upper limit here.
int32_t audioGraphObj::ApplyVolume(int32_t value) {
    return audioGuarded([&] { mPlayer->SetVolume(float(std::max(0, value)) / 65536.f); });
}

int32_t audioGraphObj::StartOutput(bool pausedNow) {
    // Nothing to start for a paused sound; Resume starts it later.
    if (pausedNow) return 0;
    return audioGuarded([&] { mPlayer->Start(); });
}

int32_t audioGraphObj::StopOutput() {
    return audioGuarded([&] { mPlayer->Stop(); });
}

uint32_t audioGraphObj::GetPositionMs() {
    try {
        return clampedMs(double(mPlayer->GetCurrentTime()) / OutputRate() * 1000.0);
    } catch (...) {
        // Answers 4294967295 when the player throws.
        return uint32_t(-1);
    }
}

uint32_t audioGraphObj::GetSampleRate() {
    // The helper serves here only for its range limits; the value is in frames a second.
    return clampedMs(DataRate());
}

// Leaves mCursor and the player's time alone, and Resume starts the player without setting a time,
// unlike Play. With sound off only the flags change, and SetEnabled acts on them later.
int32_t audioGraphObj::Pause() {
    if (enabled) {
        if (int32_t result = StopOutput()) return result;
    }
    playing = false;
    paused = true;
    Notify(kNoticePaused);
    return 0;
}

int32_t audioGraphObj::Resume() {
    if (enabled) {
        if (int32_t result = StartOutput(false)) return result;
    }
    paused = false;
    playing = true;
    Notify(kNoticeResumed);
    return 0;
}

// Clears the loop in the player only. The looping flag and the kept loop points stay, so ApplyLoop
// can turn the loop on again.
int32_t audioGraphObj::ReleaseLoop() {
    if (!looping) return 0;
    if (int32_t result = audioGuarded([&] { mPlayer->SetLooped(false); })) return result;
    loopReleased = true;
    return 0;
}

int32_t audioGraphObj::ApplyLoop() {
    loopReleased = false;
    return audioGuarded([&] {
        if (looping) SetLoopFrames(mLoopCount, mLoopStart, mLoopEnd);
        mPlayer->SetLooped(looping);
    });
}

int32_t audioGraphObj::SetPositionMs(int32_t milliseconds) {
    return audioGuarded([&] {
        const double end = mPlayer->GetEndTime();
        // Only -1 asks for the end by name. Other values are read as unsigned, so a different
        // negative number becomes a huge time and is cut to the end as well. At 44100, 1500 ms is
        // frame 66150.
        const double at = milliseconds == -1
                              ? end
                              : std::min(end, double(uint32_t(milliseconds)) * 0.001 * OutputRate());
        mPlayer->SetCurrentTime(float(at));
        // Kept because Play puts the player back to this place before it starts.
        mCursor = at;
    });
}

// Finds the first marker whose name begins with the asked text, ignoring letter case: "ver" finds
// "Verse 2". An empty text matches the first marker, and a negative length means the name ends at
// its null.
int audioGraphObj::FindMarker(const char* name, int32_t length) const {
    if (!mReader || !name) return -1;
    const size_t asked = length < 0 ? std::strlen(name) : size_t(length);
    auto fold = [](char c) { return char(c | 0x20); };
    for (size_t i = 0; i < mReader->markers.size(); ++i) {
        const std::string& marker = mReader->markers[i].name;
        if (marker.size() < asked) continue;
        bool same = true;
        for (size_t k = 0; k < asked && same; ++k)
            same = fold(marker[k]) == fold(name[k]);
        if (same) return int(i);
    }
    return -1;
}

int32_t audioGraphObj::SetPositionToMarker(const char* name, int32_t length) {
    const int found = FindMarker(name, length);
    if (found < 0) return audioCodeNoMarker;
    return audioGuarded([&] {
        // Marker positions are in data frames: 11025 at a ratio of 2 is output frame 22050.
        const double at = double(mReader->markers[size_t(found)].position) * mRateRatio;
        mPlayer->SetCurrentTime(float(at));
        mCursor = at;
    });
}

// Converts to data frames, to the nearest one: 500 ms at 22050 is frame 11025. Whether the sound
// loops at all is left as it was.
int32_t audioGraphObj::SetLoopMs(int32_t count, uint32_t startMs, uint32_t endMs) {
    const double rate = DataRate();
    return audioGuarded([&] {
        SetLoopFrames(count, uint32_t(std::lround(startMs * 0.001 * rate)),
                      uint32_t(std::lround(endMs * 0.001 * rate)));
    });
}

int32_t audioGraphObj::Play(audioCompletion call, void* value) {
    // Played from where it was last put (its start after a stop or an end).
    if (int32_t result = audioGuarded([&] { mPlayer->SetCurrentTime(float(mCursor)); })) return result;
    // Set before the engine's notices may read them.
    callback = call;
    callbackValue = value;
    // Armed before the start, so that the end of a very short sound is not missed; a failed start
    // disarms it again.
    mNotifier->Arm(true);
    const int32_t result = audioObj::Play(call, value);
    if (result != 0) mNotifier->Arm(false);
    return result;
}

int32_t audioGraphObj::Stop() {
    // No end is told once the stop is asked for.
    mNotifier->Arm(false);
    // The next Play starts from the beginning unless a position is set in between.
    mCursor = 0;
    return audioObj::Stop();
}
