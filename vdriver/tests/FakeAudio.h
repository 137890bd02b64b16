/*
 * Fakes the audio services with objects that carry only state, so tests can drive sounds without a
 * device. A sound goes through open, play, stop and close; each step checks the state bits left by
 * the one before, and steps out of order get an error code. No sound ends by itself: the
 * completion given to play is called from inside stop. Tests set noDevice and hogName to shape the
 * answers, and can look through objects for what was made.
 */
#pragma once
// The sound layer's double for the driver's tests: sound objects that keep
// their state bits, play until stopped (the callback gets the end event),
// and an output device that can be made busy or missing.

#include "vdriver/audioObj.h"

#include <memory>
#include <string>
#include <vector>

struct audioObject {
    uint16_t state = 0;
    int32_t volume = 0x10000;
    audioCompletion callback = nullptr;
    void* value = nullptr;
    audioPlacement placement;
};
struct audioPlayer {
    audioObject* sound = nullptr;
};

class FakeAudioServices : public AudioObjectServices {
  public:
    audioObject* newFromMemory(memObject* container, int16_t mode,
                               const int32_t* position) override {
        if (!container) return nullptr;
        return make(mode, position);
    }
    audioObject* newFromResource(resObject, int32_t, int16_t mode,
                                 const int32_t* position) override {
        return make(mode, position);
    }
    uint16_t getState(audioObject* s) override { return s ? s->state : audioStateError; }
    int32_t open(audioObject* s, int32_t) override {
        if (!s) return audioErrNotOpen;
        if (noDevice) return audioErrNoDevice;
        if (s->state & audioStateOpen) return audioErrAlreadyOpen;
        s->state |= audioStateOpen;
        return 0;
    }
    int32_t setPosition(audioObject* s, uint32_t) override {
        // The position itself is not kept; just the refusal while playing is imitated.
        return s && (s->state & audioStatePlaying) ? audioErrPlaying : 0;
    }
    int32_t play(audioObject* s, audioCompletion callback, void* value) override {
        if (!s || !(s->state & audioStateOpen)) return audioErrNotOpen;
        if (s->state & audioStatePlaying) return audioErrPlaying;
        s->state |= audioStatePlaying;
        s->callback = callback;
        s->value = value;
        return 0;
    }
    int32_t stop(audioObject* s) override {
        if (!s || !(s->state & audioStateOpen)) return audioErrNotOpen;
        if (s->state & audioStatePlaying) {
            // The playing bit is cleared before the callback runs, so the callback sees a stopped
            // sound and may close it. Stopping an open sound that is not playing succeeds without
            // a callback.
            s->state &= ~audioStatePlaying;
            if (s->callback) s->callback(s, audioEvent{1, 0, nullptr}, s->value);
        }
        return 0;
    }
    int32_t close(audioObject* s) override {
        if (!s || !(s->state & audioStateOpen)) return audioErrNotOpen;
        if (s->state & audioStatePlaying) return audioErrPlaying;
        s->state &= ~audioStateOpen;
        return 0;
    }
    int32_t dispose(audioObject* s) override {
        // An open sound must be closed first. After success the object is gone and the caller's
        // pointer is dead.
        if (s && (s->state & audioStateOpen)) return audioErrAlreadyOpen;
        std::erase_if(objects, [s](const auto& o) { return o.get() == s; });
        return 0;
    }
    void setVolume(audioObject* s, int32_t volume) override {
        if (s) s->volume = volume;
    }
    audioPlayer* getPlayer(audioObject* s) override {
        if (!s || !(s->state & audioStatePlaying)) return nullptr;
        // One player serves all sounds, so asking for another sound's player points earlier
        // results at that sound too.
        player.sound = s;
        return &player;
    }
    int32_t playerSetPosition(audioPlayer* p, const int32_t* position) override {
        if (!p || !p->sound) return audioErrNoData;
        p->sound->placement.hasPosition = position != nullptr;
        p->sound->placement.position = position ? *position : 0;
        return 0;
    }
    bool deviceIsHogged() override { return !hogName.empty(); }
    const char* deviceHogName() override { return hogName.c_str(); }

    // Looked at by open alone, so a sound that is already open can still play.
    bool noDevice = false;
    std::string hogName;
    // Owned through pointers, so the addresses handed out stay good when the vector grows.
    std::vector<std::unique_ptr<audioObject>> objects;
    audioPlayer player;

  private:
    audioObject* make(int16_t mode, const int32_t* position) {
        auto o = std::make_unique<audioObject>();
        o->placement.mode = mode;
        o->placement.hasPosition = position != nullptr;
        o->placement.position = position ? *position : 0;
        objects.push_back(std::move(o));
        return objects.back().get();
    }
};
