#pragma once
// Stamp 8000 of the bundle's installed stamps library, as the stamp panel
// reads it: the library's header, then the picture, decoded to a plain
// record; empty when the library or the stamp cannot be read.

#include "documents/files/FileTypes.h"
#include "documents/library/RLibrary.h"
#include "framework/bitmaps/bmDecode.h"
#include "framework/files/filePath.h"
#include "framework/memory/memory.h"
#include "platform/fs/BundlePaths.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace stamptest {

inline std::vector<uint8_t> libraryStamp() {
    using namespace Pictorion;
    const auto resources = plat::mainBundleResourcesPath();
    if (!resources) return {};
    const fileSpec path((*resources + "/Library/Stamps/Stamps.dlb").c_str(), fileEncodingPOSIX);
    RLibrary library(path, kContentStamp, true, false);
    if (library.ReadHeader() != 0 || !library.Header().FindEntry(8000)) return {};
    void* copy = nullptr;
    uint32_t size = 0;
    if (library.GetArchive()->ReadResourceCopy(8000, fourCC("tBMP"), &copy, &size) != 0) return {};
    memObject* h = memAllocHandle(size);
    std::vector<uint8_t> record;
    if (h) {
        std::memcpy(memLockHandle(h), copy, size);
        memUnlockHandle(h);
        if (bmDecompress(h) == 0) {
            const auto* p = static_cast<const uint8_t*>(memLockHandle(h));
            record.assign(p, p + memGetHandleSize(h));
            memUnlockHandle(h);
        }
        memFreeHandle(h);
    }
    std::free(copy);
    return record;
}

} // namespace stamptest
