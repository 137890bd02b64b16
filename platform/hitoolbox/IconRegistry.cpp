/*
 * Keeps a process-wide table of icons read from image files, and draws them into ports through a
 * DrawContext. The table holds one shared reference per icon and callers hold their own, so
 * replacing or removing an entry never takes an image away from its users.
 */
#include "platform/hitoolbox/IconRegistry.h"

#include <map>
#include <utility>

namespace plat {

namespace {

std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<Icon>>& icons() {
    static std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<Icon>> registry;
    return registry;
}

} // namespace

OSStatus registerIconRefFromFile(uint32_t creator, uint32_t type,
                                 const std::filesystem::path& file, IconRef* out) {
    CGImageRef image = loadImageFile(file, CGImageAlphaInfo::PremultipliedFirst);
    // A failed read returns before the table is touched, so an earlier icon of the pair stays
    // registered.
    if (!image) return kIconFileUnreadable;
    auto icon = std::make_shared<Icon>(Icon{creator, type, std::move(image)});
    icons()[{creator, type}] = icon;
    if (out) *out = icon;
    return kNoErr;
}

OSStatus getIconRef(uint32_t creator, uint32_t type, IconRef* out) {
    auto it = icons().find({creator, type});
    if (it == icons().end()) return kIconNotFound;
    if (out) *out = it->second;
    return kNoErr;
}

void releaseIconRef(IconRef& icon) { icon.reset(); }

OSStatus unregisterIconRef(uint32_t creator, uint32_t type) {
    return icons().erase({creator, type}) ? kNoErr : kIconNotFound;
}

long iconRefUseCount(uint32_t creator, uint32_t type) {
    auto it = icons().find({creator, type});
    // The table's own reference is taken off: one caller's reference makes use_count() 2 and the
    // result 1.
    return it == icons().end() ? 0 : it->second.use_count() - 1;
}

void plotIconRef(GraphicsPort& port, const Rect& r, const Icon& icon) {
    if (!icon.image || r.width() <= 0 || r.height() <= 0) return;
    auto context = DrawContext::begin(port);
    if (!context) return;
    // The context's y axis runs up from the port rectangle's bottom.
    const Rect portRect = port.portRect();
    // With portRect.bottom 100 and r.bottom 42, the icon's lower edge is at y = 58.
    context->drawImage({{double(r.left - portRect.left), double(portRect.bottom - r.bottom)},
                        {double(r.width()), double(r.height())}},
                       *icon.image);
    context->synchronize();
}

} // namespace plat
