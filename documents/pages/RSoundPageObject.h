#pragma once
// Pictorion::RSoundPageObject ('tWAV'): a sound on a page: an object's sound
// (kind 0) or the page's own sound (any other kind). It keeps the sound's
// data.

#include "documents/pages/RPageObject.h"

#include <cstdint>

class memObject;

namespace Pictorion {

class RSoundPageObject : public RPageObject {
  public:
    RSoundPageObject(uint32_t type, int16_t id, memObject* data = nullptr);
    // The base copy, the sound kind and a copy of the data.
    RSoundPageObject(const RSoundPageObject& source);
    ~RSoundPageObject() override;

    // The data handle.
    void* GetContent() override { return data_; }
    memObject* GetSaveData() override { return data_; }
    void Hide() override { removed_ = 1; }
    void Show() override { removed_ = 0; }
    int16_t IsPlaying() override { return 1; }
    void ReleaseRuntime() override { runtimeLoaded_ = 0; }
    int32_t CreateRuntime(int16_t) override { return 0; }

    int16_t GetSoundKind() const { return soundKind_; }
    void SetSoundKind(int16_t kind) { soundKind_ = kind; }

  private:
    memObject* data_ = nullptr;
    int16_t soundKind_ = 0;
};

} // namespace Pictorion
