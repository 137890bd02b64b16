#pragma once
// Icons by creator and type: an image file registered under the pair, got
// as a counted reference, released, and unregistered. An icon stays
// usable while anyone holds a reference to it, after its unregistration
// too. Icon files are PNG (or JPEG, TIFF) images.
//
// A control shows an icon as its content: control data kControlContentTag
// on kControlContentPart, a ControlImageContent of kControlContentIconRef
// holding the icon's image. Main thread only.

#include "platform/hitoolbox/DrawContext.h"
#include "platform/toolbox/System.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace plat {

constexpr OSStatus kIconNotFound = -2582; // no icon of that creator and type
constexpr OSStatus kIconFileUnreadable = -39;

struct Icon {
    uint32_t creator = 0;
    uint32_t type = 0;
    CGImageRef image;
};
using IconRef = std::shared_ptr<const Icon>;

// Reads the file and registers it; kIconFileUnreadable for a file that is
// no image. A pair registered already gets the new image.
OSStatus registerIconRefFromFile(uint32_t creator, uint32_t type,
                                 const std::filesystem::path& file, IconRef* out = nullptr);
// kIconNotFound when nothing is registered under the pair.
OSStatus getIconRef(uint32_t creator, uint32_t type, IconRef* out);
// Drops the caller's reference.
void releaseIconRef(IconRef& icon);
OSStatus unregisterIconRef(uint32_t creator, uint32_t type);
// How many references are held to the pair's icon besides the registry's
// own (0 when it is not registered).
long iconRefUseCount(uint32_t creator, uint32_t type);

// A control's content.
constexpr uint32_t kControlContentTag = osType("cont");
constexpr int16_t kControlContentPart = 7;
enum : int16_t { kControlContentTextOnly = 0, kControlContentIconRef = 132 };
struct ControlImageContent {
    int16_t contentType = kControlContentTextOnly;
    CGImageRef icon;
};

// Draws the icon scaled into the rectangle (local) of the port.
void plotIconRef(GraphicsPort& port, const Rect& r, const Icon& icon);

} // namespace plat
