/*
 * Walks the families of the shared font library, holding it for the whole walk, and answers 0 even
 * when a callback stopped it early.
 */
#include "documents/files/ForEachFont.h"

#include "platform/text/FontLibrary.h"

namespace Pictorion {

int32_t ForEachFont(ForEachFontProc callback, void* context) {
    const std::shared_ptr<plat::FontLibrary> fonts = plat::FontLibrary::shared();
    if (!fonts || !callback) return kFontMenuFailed;
    for (const plat::FontFamily& family : fonts->families())
        if (callback(family.name.c_str(), int16_t(fonts->familyNumber(family.name)), context))
            break;
    return 0;
}

} // namespace Pictorion
