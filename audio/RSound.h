#pragma once
// Pictorion::RSound: one sound container ('tWAV') played once through the
// sound-object layer: read from an archive by id or taken from memory,
// played, stopped, with a volume. The sound panel previews library sounds
// and plays the child's recording through it.

#include <cstdint>

class memObject;
struct audioObject;

namespace Pictorion {

class RQVKFile;

class RSound {
  public:
    static constexpr uint32_t kType = 0x74574156; // 'tWAV'

    // The sound of the id in the archive (none: LoadFromMemory gives it);
    // `readAhead` is kept for the streaming form and not used.
    RSound(int16_t id, int32_t readAhead, RQVKFile* archive);
    ~RSound();
    RSound(const RSound&) = delete;
    RSound& operator=(const RSound&) = delete;

    // A copy of the container becomes the sound; 0, or -1 without data.
    int32_t LoadFromMemory(const void* container, uint32_t size);
    // Plays once from the start; 0, or the layer's refusal.
    int32_t Play();
    int32_t Stop();
    // 16.16 fixed point, 0x10000 the full volume.
    void SetVolume(int32_t volume16_16);
    bool playing() const;
    bool loaded() const { return data_ != nullptr; }
    int16_t id() const { return id_; }

  private:
    void release();

    int16_t id_;
    memObject* data_ = nullptr;
    audioObject* sound_ = nullptr;
    int32_t volume_ = 0x10000;
    bool started_ = false;
};

} // namespace Pictorion
