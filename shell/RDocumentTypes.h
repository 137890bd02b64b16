#pragma once
// The program's three document type codes, read once from the bundle's
// "CFBundleDocumentTypes": entry 0 the picture, 1 the project (slide show),
// 3 the template (2 is not used). The code of an entry is the first four
// bytes of the first string of its "CFBundleTypeOSTypes", the first byte
// most significant.

#include "platform/core/Value.h"

#include <cstdint>

namespace Pictorion {

constexpr uint32_t kPictureFileType = 0x44425046;  // 'DBPF'
constexpr uint32_t kProjectFileType = 0x44425353;  // 'DBSS'
constexpr uint32_t kTemplateFileType = 0x44425054; // 'DBPT'

struct RDocumentTypes {
    uint32_t picture = kPictureFileType;
    uint32_t project = kProjectFileType;
    uint32_t templ = kTemplateFileType;
};

// The codes of an Info.plist dictionary: the fallback codes when the list is
// missing, has fewer than four entries (counted as a 16-bit number), or
// holds an entry without a type list, or when the dictionary is none.
RDocumentTypes ReadDocumentTypesFrom(const plat::ValueRef& info);

} // namespace Pictorion
