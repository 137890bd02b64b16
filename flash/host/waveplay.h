#pragma once
// One playing sound of a movie: the wave data's samples handed to the sound
// layer as a 48-byte sound record of encoding 666, which the decoder
// registered around the sound's creation reads back from the wave data.
// The sound layer's end event only sets a flag; a task on the main thread
// then tells the wave data that playing has ended.

#include "audio/XDecoders.h"
#include "flash/swf/host.h"
#include "flash/swf/swfTypes.h"

#include <atomic>
#include <cstdint>

class memObject;
struct audioObject;
struct audioEvent;
struct wkxTask;

namespace Pictorion {

// The encoding number of the record. Its data part holds the slot of the
// wave data and the frames of one pass; the record's frame count covers
// every pass asked for.
constexpr uint16_t kWavePlayEncoding = 666;
constexpr uint32_t kSoundRecordSize = 48;

class waveplay final : public swf::i_waveplay {
  public:
    explicit waveplay(swf::i_wavedata* data);
    ~waveplay() override;

    int32_t addRef() override { return ++references_; }
    // At a count of 1 the player is destroyed (its sound stopped) and 0 returned.
    int32_t release() override;
    int queryInterface(const char* type, void** out) override;

    int play(int32_t startMilliseconds, int32_t loops) override;
    int stop() override;

    // The record while playing (null otherwise).
    memObject* soundRecord() const { return record_; }
    audioObject* sound() const { return sound_; }

  private:
    static void onEvent(audioObject* sound, const audioEvent& event, void* self);
    static void watch(wkxTask* task, void* self);
    void freeSound();

    int32_t references_ = 0;
    swf::i_wavedata* data_;
    memObject* record_ = nullptr;
    audioObject* sound_ = nullptr;
    wkxTask* task_ = nullptr;
    std::atomic<int16_t> finished_{0};
    uint32_t slot_ = 0; // in the table of live wave data, 1-based
};

// The decoder of encoding 666: the record's data part is the slot of the
// wave data in the table of live wave data, which it reads samples from.
class waveplayXDec final : public pcmXDec {
  public:
    using pcmXDec::pcmXDec;
    ~waveplayXDec() override;
    int32_t Open(int16_t* nativeSamples, int16_t* ownData) override;
    int32_t Decode(int16_t* destination, int32_t count, int32_t first) override;

    static pcmXDec* make(std::span<const uint8_t> container, size_t samplesAt, const pcmXDecFormat& format);

  private:
    int32_t decodePass(int16_t* destination, int32_t count, int32_t first);
    swf::i_wavedata* data_ = nullptr;
    uint32_t pass_ = 0; // frames of one pass
};

} // namespace Pictorion
