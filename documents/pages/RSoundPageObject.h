#pragma once
// Pictorion::RSoundPageObject ('tWAV'): a sound on a page: an object's sound
// (kind 0) or the page's own sound (any other kind). It keeps the sound's
// data; while the page is shown it has a sound of the sound maker, read
// from its resource in the archive it reads from.

#include "documents/pages/PageEngines.h"
#include "documents/pages/RPageObject.h"

#include <cstdint>
#include <memory>

class memObject;

namespace Pictorion {

class RSoundPageObject : public RPageObject {
  public:
    RSoundPageObject(uint32_t type, int16_t id, memObject* data = nullptr);
    // The base copy, the sound kind, a copy of the source's sound and of
    // its data.
    RSoundPageObject(const RSoundPageObject& source);
    ~RSoundPageObject() override;

    // The handle becomes the data (the previous data freed); none drops it.
    int32_t SetContent(void* handle, uint32_t size) override;
    // The data handle.
    void* GetContent() override { return data_; }
    memObject* GetSaveData() override { return data_; }
    // A sound that plays stops.
    void Hide() override;
    void Show() override { removed_ = 0; }
    int16_t IsPlaying() override { return 1; }
    void ReleaseRuntime() override;
    // A sound for the resource's id in the archive the object reads from.
    int32_t CreateRuntime(int16_t argument) override;

    // The kind's own assignment: the base state and the sound kind.
    RSoundPageObject& Assign(const RSoundPageObject& source);
    using RPageObject::Assign;

    int16_t GetSoundKind() const { return soundKind_; }
    void SetSoundKind(int16_t kind) { soundKind_ = kind; }
    RPageSound* GetSound() const { return sound_.get(); }

  private:
    std::unique_ptr<RPageSound> sound_;
    memObject* data_ = nullptr;
    int16_t soundKind_ = 0;
};

} // namespace Pictorion
