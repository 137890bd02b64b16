#pragma once
// Pictorion::RPageObjectOwner: the owner of page objects kept in a resource
// archive: a page, its page data, or an art library.

#include "archive/resArchive.h"

#include <cstdint>

class memObject;

namespace Pictorion {

class RQVKFile;

// What GetOwnerKind answers.
constexpr int16_t kOwnerIsLibrary = 0;
constexpr int16_t kOwnerIsPage = 1;

class RPageObjectOwner {
  public:
    RPageObjectOwner() = default;
    virtual ~RPageObjectOwner();
    RPageObjectOwner(const RPageObjectOwner&) = delete;
    RPageObjectOwner& operator=(const RPageObjectOwner&) = delete;

    // The archive that holds the owner's object resources.
    virtual RQVKFile* GetArchive() = 0;
    // 1 for a page or page data, 0 for an art library.
    virtual int16_t GetOwnerKind() const = 0;

    // The open resource map of the archive (opened on demand); null when
    // there is none.
    resArchive GetArchiveHandle();
    // Reads through the archive's own read, so that a picture file resolves
    // shared data. The archive's code; -1 without an archive.
    int32_t ReadResource(int16_t id, uint32_t type, memObject** outData, uint32_t* outSize);
};

} // namespace Pictorion
