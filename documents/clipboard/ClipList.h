#pragma once
// Pictorion::ClipList: the program's clipboard of clip objects, oldest
// first, holding at most one clip of a type.

#include "documents/clipboard/ClipObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

class ClipNode;

constexpr uint32_t kBitmapClipType = fourCC("tBMP");

class ClipList {
  public:
    ClipList() = default;
    ~ClipList();
    ClipList(const ClipList&) = delete;
    ClipList& operator=(const ClipList&) = delete;

    // Deletes the newest clip of the same type, then appends this one.
    void AddClip(std::unique_ptr<ClipObject> clip);
    // Deletes the newest clip of the type; nothing when there is none.
    void RemoveClipOfType(uint32_t type);
    // Deletes every clip but the bitmaps ("tBMP").
    void RemoveNonBitmapClips();
    // The newest clip of a type the node accepts, or null.
    ClipObject* FindClipFor(const ClipNode* node) const;
    ClipObject* FindClipOfType(uint32_t type) const;
    void Clear();

    size_t Count() const { return clips_.size(); }
    const ClipObject& At(size_t index) const { return *clips_[index]; }

  private:
    std::vector<std::unique_ptr<ClipObject>> clips_;
};

// The program's clip list, made on first use.
ClipList& GetClipList();
// Frees it (the application does at its end); the next use makes a new one.
void FreeClipList();

} // namespace Pictorion
