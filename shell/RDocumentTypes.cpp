/*
 * Turns the document type list of an Info.plist dictionary into three codes, all or nothing: each
 * entry is decoded in turn, and one that fails discards those already read.
 */
#include "shell/RDocumentTypes.h"

#include <optional>
#include <string>

namespace Pictorion {

namespace {

// The code of one entry of the list, or none when the entry has no type list.
std::optional<uint32_t> entryCode(const plat::ValueRef& entry) {
    if (!entry) return std::nullopt;
    const plat::ValueRef types = entry->get("CFBundleTypeOSTypes");
    if (!types || !types->asArray()) return std::nullopt;
    const plat::ValueRef first = types->at(0);
    const std::optional<std::string> text = first ? first->asUTF8() : std::nullopt;
    if (!text) return std::nullopt;
    uint32_t code = 0;
    // A short text is filled up with zero bytes: "AB" gives 0x41420000.
    for (size_t i = 0; i < 4; ++i)
        code = code << 8 | (i < text->size() ? uint8_t((*text)[i]) : 0);
    return code;
}

} // namespace

RDocumentTypes ReadDocumentTypesFrom(const plat::ValueRef& info) {
    const RDocumentTypes fallback;
    const plat::ValueRef list = info ? info->get("CFBundleDocumentTypes") : nullptr;
    // The cast wraps, so a list of 65536 entries counts as 0 and falls back.
    if (!list || !list->asArray() || uint16_t(list->count()) < 4) return fallback;
    RDocumentTypes read;
    for (size_t i = 0; i < list->count(); ++i) {
        const std::optional<uint32_t> code = entryCode(list->at(i));
        // This holds for entries whose code is not kept, too.
        if (!code) return fallback;
        if (i == 0) read.picture = *code;
        if (i == 1) read.project = *code;
        if (i == 3) read.templ = *code;
    }
    return read;
}

} // namespace Pictorion
