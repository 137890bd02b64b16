#pragma once
// The dialog resources: 'DLOG' (the window: bounds, definition, visibility,
// close box, reference, the item list's id and the title), 'DITL' (the
// items: bounds, kind and data) and 'STR#' (a list of strings). Stored
// big-endian; every length and count is checked when read.

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plat {

constexpr uint32_t kDialogResourceType = 0x444C4F47;     // 'DLOG'
constexpr uint32_t kItemListResourceType = 0x4449544C;   // 'DITL'
constexpr uint32_t kStringListResourceType = 0x53545223; // 'STR#'

struct DialogTemplate {
    Rect bounds; // global
    int16_t definition = 0;
    bool visible = true;
    bool closeBox = false;
    int32_t reference = 0;
    int16_t itemsId = 0;
    std::string title; // at most 255 bytes
};

// Item kinds; bit 7 of the stored kind marks a disabled item.
enum : uint8_t {
    kUserItem = 0,
    kButtonItem = 4,
    kCheckBoxItem = 5,
    kRadioButtonItem = 6,
    kControlItem = 7,
    kStaticTextItem = 8,
    kEditTextItem = 16,
    kIconItem = 32,
    kPictureItem = 64,
    kItemDisabled = 0x80,
};

struct DialogItemTemplate {
    Rect bounds; // local to the dialog's content
    uint8_t kind = kUserItem;
    std::vector<uint8_t> data; // at most 255 bytes
};

std::optional<DialogTemplate> parseDialogResource(std::span<const uint8_t> data);
std::vector<uint8_t> encodeDialogResource(const DialogTemplate& dialog);
// None when the count or an item runs past the data.
std::optional<std::vector<DialogItemTemplate>> parseItemListResource(std::span<const uint8_t> data);
// At least one item.
std::vector<uint8_t> encodeItemListResource(const std::vector<DialogItemTemplate>& items);
std::optional<std::vector<std::string>> parseStringListResource(std::span<const uint8_t> data);
// The strings of the 'STR#' resource of that id from the installed resource
// source; nothing when it is missing or malformed.
std::optional<std::vector<std::string>> getStringList(int16_t id);
std::vector<uint8_t> encodeStringListResource(const std::vector<std::string>& strings);

} // namespace plat
