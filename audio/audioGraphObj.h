#pragma once
// The sound objects behind the flat sound calls. `audioObj` holds what
// every sound object has (its tag, its links in the layer's live list, its
// pitch, volume, duration and state flags, its output and its callback) and
// the calls' common steps (open, play, stop, close, volume and pitch);
// `audioGraphObj` plays through a player borrowed from the pool of its kind,
// fed from a container reader through a `QVSource` or from a sound file the
// player reads itself, its notices turned into callbacks by a
// `QVAudioNotifyTranslator`. Main thread, but for the notices (codes 0 and
// 1), which come on the engine's threads.

#include "audio/engine/AUPlayer.h"
#include "vdriver/audioObj.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QVAudioNotifyTranslator;
class QVSoundPlayer;
struct waveObj;

class audioObj {
  public:
    static constexpr uint32_t kTag = 0x414F424A; // 'AOBJ'
    static constexpr int32_t kUnity = 0x10000;   // 16.16

    audioObj() = default;
    virtual ~audioObj();
    audioObj(const audioObj&) = delete;
    audioObj& operator=(const audioObj&) = delete;

    // The handle the flat calls take, and back (null for anything that is
    // no live object).
    audioObject* Handle() { return reinterpret_cast<audioObject*>(this); }
    static audioObj* FromHandle(audioObject* handle);

    virtual void Release() = 0;
    // Off: a playing or paused object's output stops and an open one's is
    // let go, its flags kept. On: an open one is prepared again and a
    // playing one starts again (a paused one stays paused).
    virtual int32_t SetEnabled(bool on);
    virtual int32_t Prepare() = 0;
    virtual int32_t ApplyPitch(int32_t pitch) = 0;
    virtual int32_t ApplyVolume(int32_t volume) = 0;
    virtual int32_t StartOutput(bool paused) = 0;
    virtual int32_t StopOutput() = 0;
    virtual int32_t ReleaseOutput() = 0;
    virtual QVSoundPlayer* GetPlayer() = 0;
    virtual uint32_t GetPositionMs() = 0;
    virtual uint32_t GetSampleRate() = 0;
    virtual int32_t Pause() = 0;
    virtual int32_t Open(int32_t output);
    virtual void Unlock() {}
    virtual int32_t ReleaseLoop() = 0;
    virtual int32_t ApplyLoop() = 0;
    virtual int32_t Resume() = 0;
    // -1: the end.
    virtual int32_t SetPositionMs(int32_t milliseconds) = 0;
    // 0 (the last error cleared): graph-played objects never refuse.
    virtual int32_t Lock(int32_t timeout);
    virtual int32_t SetPositionToMarker(const char* name, int32_t length) = 0;
    virtual int32_t SetLoopMs(int32_t count, uint32_t startMs, uint32_t endMs) = 0;
    virtual int32_t SetPitch(int32_t pitch);
    virtual int32_t SetVolume(int32_t volume);
    virtual int32_t Play(audioCompletion callback, void* value);
    virtual int32_t Stop();
    virtual int32_t Close();

    // Tells the callback a notice (codes 2 to 5 on the caller's thread).
    void Notify(int16_t code);

    uint32_t tag = kTag;
    uint32_t graphFlag = 0;
    audioObj* next = nullptr;
    audioObj* previous = nullptr;
    int32_t pitch = kUnity;
    int32_t volume = kUnity;
    uint32_t duration = 0;
    bool enabled = true;
    bool looping = false;
    std::atomic<bool> loopReleased{false};
    bool paused = false;
    std::atomic<bool> playing{false}; // cleared by the engine at the end
    bool open = false;
    int32_t output = 0;
    audioCompletion callback = nullptr;
    void* callbackValue = nullptr;
};

class audioGraphObj final : public audioObj, public AUPropertyDelegate {
  public:
    // Where the sound comes from.
    enum Origin : int32_t { kFromFile = 0, kFromResource = 1, kFromMemory = 2 };

    audioGraphObj(Origin origin, uint16_t resourceId, int32_t readAheadMs, bool enabledNow);
    ~audioGraphObj() override;

    // Plays the container (a copy is kept: the caller may free its block
    // at once). Throws the engine's exceptions.
    void OpenFromWave(std::vector<uint8_t> container, int32_t kind, const int32_t* point);
    // Plays the file, read by the player's file input.
    void OpenFromFile(const std::string& path, int32_t kind, const int32_t* point);
    // Output rate / data rate: every time of the player kept at its place in
    // the sound when it changes.
    void UpdateRateRatio();
    void AcquirePlayer(int32_t kind, bool noStreaming);
    void ReleasePlayer(QVSoundPlayer* player);
    void SetLoopFrames(int32_t count, uint32_t start, uint32_t end);
    // The sound's rate, in Hz.
    double DataRate() const;
    // The first marker at least as long as the asked length whose name
    // matches over it, case folded: its index, -1 when none.
    int FindMarker(const char* name, int32_t length) const;
    // Before a deferred delete: the player's input lets go of the reader,
    // which is freed with the bytes it read (and its decoder); the stop's
    // fade plays on from what the player has read ahead.
    void DetachMemory();
    // The graph still renders (a stop's fade).
    bool PlayerRuns();
    QVAudioNotifyTranslator* Notifier() const { return mNotifier.get(); }
    float RateRatio() const { return mRateRatio; }

    void Release() override;
    int32_t Prepare() override { return 0; }
    int32_t ApplyPitch(int32_t) override { return 0; }
    int32_t ApplyVolume(int32_t volume) override;
    int32_t StartOutput(bool paused) override;
    int32_t StopOutput() override;
    int32_t ReleaseOutput() override { return 0; }
    QVSoundPlayer* GetPlayer() override { return mPlayer; }
    uint32_t GetPositionMs() override;
    uint32_t GetSampleRate() override;
    int32_t Pause() override;
    int32_t ReleaseLoop() override;
    int32_t ApplyLoop() override;
    int32_t Resume() override;
    int32_t SetPositionMs(int32_t milliseconds) override;
    int32_t SetPositionToMarker(const char* name, int32_t length) override;
    int32_t SetLoopMs(int32_t count, uint32_t startMs, uint32_t endMs) override;
    int32_t Play(audioCompletion callback, void* value) override;
    int32_t Stop() override;

    void PropertyChanged(AUPlayerBase* player, AudioUnit unit, uint32_t id, uint32_t scope,
                         uint32_t element) override;

  private:
    void SetUp(const int32_t* point);
    void ApplySettings();
    // The player's output rate (the engine's).
    double OutputRate() const;

    QVSoundPlayer* mPlayer = nullptr;
    std::vector<uint8_t> mContainer; // read by the reader
    waveObj* mReader = nullptr;
    std::unique_ptr<QVAudioNotifyTranslator> mNotifier;
    float mRateRatio = 1.0f, mInverseRatio = 1.0f;
    int32_t mKind = 0;
    Origin mOrigin;
    uint16_t mResourceId;
    int32_t mReadAheadMs;
    // The loop as last set, in frames of the data.
    int32_t mLoopCount = 0;
    uint32_t mLoopStart = 0, mLoopEnd = 0;
    // Where the next play starts, in frames of the engine.
    double mCursor = 0;
};
