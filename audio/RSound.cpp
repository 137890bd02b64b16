#include "audio/RSound.h"

#include "archive/objects/RQVKFile.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "vdriver/audioObj.h"

#include <cstdlib>

namespace Pictorion {

RSound::RSound(int16_t id, int32_t /*readAhead*/, RQVKFile* archive) : id_(id) {
    if (!archive) return;
    void* bytes = nullptr;
    uint32_t size = 0;
    if (archive->ReadResourceCopy(uint16_t(id), kType, &bytes, &size) == 0 && bytes) {
        LoadFromMemory(bytes, size);
        std::free(bytes);
    }
}

RSound::~RSound() {
    release();
}

void RSound::release() {
    if (sound_) {
        audioObjStop(sound_);
        audioObjDispose(sound_);
        sound_ = nullptr;
    }
    if (data_) memFreeHandle(data_);
    data_ = nullptr;
    started_ = false;
}

int32_t RSound::LoadFromMemory(const void* container, uint32_t size) {
    release();
    if (!container || size == 0) return -1;
    return NewHandleFromData(&data_, container, size) == 0 && data_ ? 0 : -1;
}

int32_t RSound::Play() {
    if (!data_) return -1;
    if (sound_) {
        audioObjStop(sound_);
        audioObjDispose(sound_);
        sound_ = nullptr;
    }
    sound_ = audioObjNewFromMemory(data_, 0, nullptr);
    if (!sound_) return -1;
    int32_t status = audioObjOpen(sound_, 0);
    if (status == 0) {
        audioObjSetVolume(sound_, volume_);
        status = audioObjPlay(sound_, nullptr, nullptr);
    }
    started_ = status == 0;
    return status;
}

int32_t RSound::Stop() {
    started_ = false;
    return sound_ ? audioObjStop(sound_) : 0;
}

void RSound::SetVolume(int32_t volume16_16) {
    volume_ = volume16_16;
    if (sound_) audioObjSetVolume(sound_, volume16_16);
}

bool RSound::playing() const {
    if (!sound_ || !started_) return false;
    const uint16_t state = audioObjGetState(sound_);
    return state != audioStateError &&
           (state & audioStatePlaying) != 0;
}

} // namespace Pictorion
