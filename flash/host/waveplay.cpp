/*
 * Plays a movie's wave data by wrapping it in a small sound record that carries a slot number
 * instead of samples. play enters the wave data in a table, builds the record and creates the
 * sound while the matching decoder is registered; the decoder then turns the slot back into the
 * wave data and pulls samples on demand. The end of a sound crosses from the sound layer to a task
 * through one atomic flag. stop undoes all of this and also runs before each new play and on
 * destruction.
 */
#include "flash/host/waveplay.h"

#include "audio/SoundContainer.h"
#include "audio/audioLayer.h"
#include "framework/events/wkxTask.h"
#include "framework/memory/memory.h"
#include "vdriver/audioObj.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace Pictorion {

namespace {

// The wave data of the sounds being made or played, by slot: a record has
// room for a 4-byte number, not for a pointer.
std::vector<swf::i_wavedata*>& liveWaveData() {
    static std::vector<swf::i_wavedata*> table;
    return table;
}

// Reuses the first empty slot before growing the table. Slots count from 1, so that 0 can mean
// none.
uint32_t enter(swf::i_wavedata* data) {
    auto& t = liveWaveData();
    for (size_t i = 0; i < t.size(); ++i)
        if (!t[i]) {
            t[i] = data;
            return uint32_t(i + 1);
        }
    t.push_back(data);
    return uint32_t(t.size());
}

// Empties the entry without shortening the table, so the numbers held by other records stay valid.
// With slots 1 to 3 in use, leaving 2 makes the next enter return 2. Slot 0 is ignored.
void leave(uint32_t slot) {
    auto& t = liveWaveData();
    if (slot >= 1 && slot <= t.size()) t[slot - 1] = nullptr;
}

swf::i_wavedata* lookUp(uint32_t slot) {
    const auto& t = liveWaveData();
    return slot >= 1 && slot <= t.size() ? t[slot - 1] : nullptr;
}

// Record numbers are big-endian whatever the machine; Open puts the slot and pass back together in
// the same order.
void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8), p[1] = uint8_t(v); }

} // namespace

waveplay::waveplay(swf::i_wavedata* data) : data_(data) {
    if (data_) data_->addRef();
}

waveplay::~waveplay() {
    // The sound ends before the wave data is released, because its decoder reads from that data.
    stop();
    if (data_) data_->release();
}

int32_t waveplay::release() {
    // The last reference is not counted down to 0 first; a player that was never referenced is
    // destroyed here as well.
    if (references_ <= 1) {
        delete this;
        return 0;
    }
    return --references_;
}

int waveplay::queryInterface(const char* type, void** out) {
    const std::string_view name = type ? type : "";
    if (name == swf::interfaceName<i_object>() || name == swf::interfaceName<swf::i_waveplay>()) {
        *out = static_cast<swf::i_waveplay*>(this);
        addRef();
        return 0;
    }
    *out = nullptr;
    return swf::errNoInterface;
}

void waveplay::onEvent(audioObject*, const audioEvent& event, void* self) {
    // On the sound layer's thread: only the flag.
    if (event.kind == 1) static_cast<waveplay*>(self)->finished_ = 1;
}

void waveplay::watch(wkxTask*, void* self) {
    auto* p = static_cast<waveplay*>(self);
    // exchange reads and clears the flag in one step, so an end event arriving in between is not
    // lost and one already seen is not reported twice.
    if (p->finished_.exchange(0) && p->data_) p->data_->dispose(p);
}

// The sound goes before the record it was created from, and the slot is given up last. Each field
// is cleared, so a second call does nothing.
void waveplay::freeSound() {
    if (sound_) {
        audioObjStop(sound_);
        audioObjClose(sound_);
        audioObjDispose(sound_);
        sound_ = nullptr;
    }
    if (record_) {
        memFreeHandle(record_);
        record_ = nullptr;
    }
    leave(slot_);
    slot_ = 0;
}

int waveplay::play(int32_t startMilliseconds, int32_t loops) {
    if (!data_) return swf::errFailure;
    // Ends an earlier sound first, so that its record, slot and task are not overwritten and lost.
    stop();
    uint16_t channels = 0, bits = 0;
    int32_t rate = 0, samples = 0;
    if (int e = data_->getFormat(&channels, &bits, &rate, &samples)) return e;
    record_ = memAllocHandle(kSoundRecordSize);
    if (!record_) return swf::errMemory;
    slot_ = enter(data_);
    auto* r = static_cast<uint8_t*>(memDerefHandle(record_));
    std::memset(r, 0, kSoundRecordSize);
    std::memcpy(r, "QRVK", 4);
    put32(r + 4, 40);
    std::memcpy(r + 8, "WAVE", 4);
    std::memcpy(r + 12, "Data", 4);
    put32(r + 16, 8);
    // The passes are laid end to end: the sound layer would loop a looping
    // sound for ever, and the movie asks for a number of passes.
    const uint64_t passes = uint64_t(loops > 0 ? loops : 0) + 1;
    const uint32_t pass = uint32_t(samples < 0 ? 0 : samples);
    // Multiplied in 64 bits and then capped, so many loops cannot wrap round. loops counts
    // repeats: 2 loops of a 22050-frame pass make 3 passes and 66150 frames, if the cap allows.
    const uint32_t total = uint32_t(std::min<uint64_t>(uint64_t(pass) * passes, audiolayer::kMaxSoundFrames));
    put16(r + 20, uint16_t(rate));
    put32(r + 22, total);
    r[26] = uint8_t(bits);
    r[27] = uint8_t(channels);
    put16(r + 28, kWavePlayEncoding);
    put16(r + 30, 0); // no loop for the sound layer: the passes are in the frames
    put32(r + 36, 0);
    // The 8-byte data part: the slot, then the frames of one pass, which Decode needs to find
    // where a pass starts again.
    put32(r + 40, slot_);
    put32(r + 44, pass);

    // Cleared so that an end event left from the previous sound is not reported for this one.
    finished_ = 0;
    task_ = wkxNewTask(watch, this, 0);
    // The decoder is registered only while the sound is created from the record, and removed
    // whether or not that succeeds.
    audioDecoderEntry* decoder = audioRegisterDecoder(kWavePlayEncoding, waveplayXDec::make);
    sound_ = decoder ? audioObjNewFromMemory(record_, 0, nullptr) : nullptr;
    audioUnregisterDecoder(decoder);
    if (!sound_) {
        // Read before the cleanup, whose own calls into the sound layer might replace it.
        const int32_t e = audioLastError();
        freeSound();
        if (task_) wkxDisposeTask(task_);
        task_ = nullptr;
        return e ? e : audioErrNoData;
    }
    // Each step runs only if the one before succeeded, and the first error is the one returned.
    int32_t e = audioObjOpen(sound_, -1);
    if (!e) e = audioObjSetPosition(sound_, uint32_t(startMilliseconds < 0 ? 0 : startMilliseconds));
    if (!e) e = audioObjPlay(sound_, onEvent, this);
    if (e) {
        freeSound();
        if (task_) wkxDisposeTask(task_);
        task_ = nullptr;
        return e;
    }
    return 0;
}

int waveplay::stop() {
    freeSound();
    if (!task_) return 0;
    const int32_t e = wkxDisposeTask(task_);
    task_ = nullptr;
    return e;
}

// ---- waveplayXDec ----

pcmXDec* waveplayXDec::make(std::span<const uint8_t> container, size_t samplesAt, const pcmXDecFormat& format) {
    return new (std::nothrow) waveplayXDec(container, samplesAt, format);
}

waveplayXDec::~waveplayXDec() {
    if (data_) data_->release();
}

int32_t waveplayXDec::Open(int16_t* nativeSamples, int16_t* ownData) {
    if (int32_t e = pcmXDec::Open(nativeSamples, ownData)) return e;
    uint8_t slot[8];
    if (int32_t e = ReadDecoderData(slot, 8, 0)) return e;
    pass_ = uint32_t(slot[4]) << 24 | uint32_t(slot[5]) << 16 | uint32_t(slot[6]) << 8 | slot[7];
    // A pass of 0 would give no point to wrap at; the whole sound then counts as one pass.
    if (pass_ == 0) pass_ = format().frames;
    data_ = lookUp(uint32_t(slot[0]) << 24 | uint32_t(slot[1]) << 16 | uint32_t(slot[2]) << 8 | slot[3]);
    if (!data_) return audioErrNoData;
    // The decoder holds its own reference, so the data stays alive for it even after the player
    // has left the slot.
    data_->addRef();
    if (ownData) *ownData = 1;
    return 0;
}

// Cuts a request at the pass boundaries. With a pass of 100, 80 frames from 250 start at 50 within
// the pass: the loop reads 50 frames there, then the last call reads the other 30 from frame 0.
int32_t waveplayXDec::Decode(int16_t* destination, int32_t count, int32_t first) {
    if (!data_ || count < 0 || first < 0) return audioErrNoData;
    // Frames past the first pass are the passes after it.
    while (pass_ && uint32_t(first) % pass_ + uint32_t(count) > pass_) {
        const int32_t n = int32_t(pass_ - uint32_t(first) % pass_);
        if (int32_t e = decodePass(destination, n, first)) return e;
        destination += size_t(n) * format().channels;
        first += n;
        count -= n;
    }
    return decodePass(destination, count, pass_ ? int32_t(uint32_t(first) % pass_) : first);
}

int32_t waveplayXDec::decodePass(int16_t* destination, int32_t count, int32_t first) {
    if (count == 0) return 0;
    if (pass_) first = int32_t(uint32_t(first) % pass_);
    if (format().bits == 16) return data_->readSamples(first, count, destination);
    if (format().bits != 8) return audioErrNoData;
    // 8-bit samples (unsigned) widened in place, from the back half.
    const size_t n = size_t(count) * size_t(format().channels);
    // The buffer has two bytes for each sample, so the source bytes fit in its second half.
    // Writing sample i ends at byte 2i + 1, which never passes its source at n + i, so no unread
    // byte is overwritten.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(destination) + n;
    if (int32_t e = data_->readSamples(first, count, bytes)) return e;
    // Moves the unsigned midpoint to zero and scales up: 0 becomes -32768, 128 becomes 0, 255
    // becomes 32512.
    for (size_t i = 0; i < n; ++i) destination[i] = int16_t((int(bytes[i]) - 128) << 8);
    return 0;
}

} // namespace Pictorion
