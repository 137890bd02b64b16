/*
 * Converts dialog, item list and string list resources between their stored bytes and structures.
 * Each parser reads fields in the exact order in which its encoder writes them, so a change to one
 * side needs the same change to the other. Counts are checked against the data size before the
 * loops run, and a failed read yields no result instead of a partial one.
 */
#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/ResourceBytes.h"
#include "platform/toolbox/Resources.h"

namespace plat {

std::optional<DialogTemplate> parseDialogResource(std::span<const uint8_t> data) {
    ResourceReader r(data);
    DialogTemplate t;
    t.bounds = r.rect();
    t.definition = r.word();
    // Any nonzero word counts as true, while the encoder writes 1, so other values do not survive
    // a round trip.
    t.visible = r.word() != 0;
    t.closeBox = r.word() != 0;
    t.reference = r.longWord();
    t.itemsId = r.word();
    t.title = r.text();
    if (!r.ok()) return std::nullopt;
    return t;
}

std::vector<uint8_t> encodeDialogResource(const DialogTemplate& t) {
    ResourceWriter w;
    w.rect(t.bounds);
    w.word(t.definition);
    w.word(t.visible ? 1 : 0);
    w.word(t.closeBox ? 1 : 0);
    w.longWord(t.reference);
    w.word(t.itemsId);
    w.text(t.title);
    return w.out;
}

std::optional<std::vector<DialogItemTemplate>> parseItemListResource(
    std::span<const uint8_t> data) {
    ResourceReader r(data);
    // The stored word is the count less one: 2 means three items. Going through uint16_t makes
    // 0xFFFF mean 65536 items instead of none.
    const int count = int(uint16_t(r.word())) + 1;
    if (!r.ok()) return std::nullopt;
    // Every item takes at least 14 bytes: no count can promise more items
    // than the data holds.
    if (size_t(count) > (data.size() - 2) / 14) return std::nullopt;
    std::vector<DialogItemTemplate> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        DialogItemTemplate item;
        // These four bytes carry nothing kept here; the encoder writes them as two zero words.
        // With 8 for the bounds, 1 for the kind and 1 for the length they make up the 14-byte
        // minimum.
        r.skip(4);
        item.bounds = r.rect();
        item.kind = r.byte();
        const uint8_t n = r.byte();
        item.data = r.bytes(n);
        // Items start at even offsets. A first item with 3 data bytes ends at 2 + 14 + 3 = 19, so
        // one byte is skipped to reach 20. The last item may lack its padding.
        if ((r.at() & 1) && r.at() < data.size()) r.skip(1);
        if (!r.ok()) return std::nullopt;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<uint8_t> encodeItemListResource(const std::vector<DialogItemTemplate>& items) {
    ResourceWriter w;
    w.word(int(items.empty() ? 0 : items.size() - 1));
    for (const DialogItemTemplate& item : items) {
        w.word(0);
        w.word(0);
        w.rect(item.bounds);
        w.byte(item.kind);
        w.text(item.data.data(), item.data.size());
        if (w.out.size() & 1) w.out.push_back(0);
    }
    return w.out;
}

std::optional<std::vector<std::string>> parseStringListResource(std::span<const uint8_t> data) {
    ResourceReader r(data);
    // Unlike the item list, this count is stored as it is, so 0 is an empty list. Each string
    // needs at least its length byte, which bounds the count by the bytes left.
    const int count = uint16_t(r.word());
    if (!r.ok() || size_t(count) > data.size() - 2) return std::nullopt;
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::string text = r.text();
        if (!r.ok()) return std::nullopt;
        out.push_back(std::move(text));
    }
    return out;
}

std::vector<uint8_t> encodeStringListResource(const std::vector<std::string>& strings) {
    ResourceWriter w;
    w.word(int(std::min<size_t>(strings.size(), 0xFFFF)));
    for (const std::string& s : strings)
        w.text(s);
    return w.out;
}

std::optional<std::vector<std::string>> getStringList(int16_t id) {
    std::optional<std::vector<uint8_t>> bytes = getResource(kStringListResourceType, id);
    if (!bytes) return std::nullopt;
    return parseStringListResource(*bytes);
}

} // namespace plat
