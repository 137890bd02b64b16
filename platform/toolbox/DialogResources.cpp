#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/Resources.h"

#include <algorithm>

namespace plat {

namespace {

class Reader {
  public:
    explicit Reader(std::span<const uint8_t> d) : d_(d) {}
    bool ok() const { return ok_; }
    size_t at() const { return at_; }
    int16_t word() {
        if (!need(2)) return 0;
        const int16_t v = int16_t(d_[at_] << 8 | d_[at_ + 1]);
        at_ += 2;
        return v;
    }
    int32_t longWord() {
        const uint16_t hi = uint16_t(word());
        return int32_t(uint32_t(hi) << 16 | uint16_t(word()));
    }
    uint8_t byte() {
        if (!need(1)) return 0;
        return d_[at_++];
    }
    std::vector<uint8_t> bytes(size_t n) {
        if (!need(n)) return {};
        std::vector<uint8_t> out(d_.begin() + ptrdiff_t(at_), d_.begin() + ptrdiff_t(at_ + n));
        at_ += n;
        return out;
    }
    void skip(size_t n) {
        if (need(n)) at_ += n;
    }

  private:
    bool need(size_t n) {
        if (!ok_ || n > d_.size() - at_) ok_ = false;
        return ok_;
    }
    std::span<const uint8_t> d_;
    size_t at_ = 0;
    bool ok_ = true;
};

struct Writer {
    std::vector<uint8_t> out;
    void word(int v) {
        out.push_back(uint8_t(uint16_t(v) >> 8));
        out.push_back(uint8_t(v));
    }
    void rect(const Rect& r) {
        word(r.top);
        word(r.left);
        word(r.bottom);
        word(r.right);
    }
    void pascal(const void* p, size_t n) {
        n = std::min<size_t>(n, 255);
        out.push_back(uint8_t(n));
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
};

Rect readRect(Reader& r) {
    Rect out;
    out.top = r.word();
    out.left = r.word();
    out.bottom = r.word();
    out.right = r.word();
    return out;
}

} // namespace

std::optional<DialogTemplate> parseDialogResource(std::span<const uint8_t> data) {
    Reader r(data);
    DialogTemplate t;
    t.bounds = readRect(r);
    t.definition = r.word();
    t.visible = r.word() != 0;
    t.closeBox = r.word() != 0;
    t.reference = r.longWord();
    t.itemsId = r.word();
    const uint8_t n = r.byte();
    const std::vector<uint8_t> title = r.bytes(n);
    if (!r.ok()) return std::nullopt;
    t.title.assign(title.begin(), title.end());
    return t;
}

std::vector<uint8_t> encodeDialogResource(const DialogTemplate& t) {
    Writer w;
    w.rect(t.bounds);
    w.word(t.definition);
    w.word(t.visible ? 1 : 0);
    w.word(t.closeBox ? 1 : 0);
    w.word(int(uint32_t(t.reference) >> 16));
    w.word(int(uint32_t(t.reference) & 0xFFFF));
    w.word(t.itemsId);
    w.pascal(t.title.data(), t.title.size());
    return w.out;
}

std::optional<std::vector<DialogItemTemplate>> parseItemListResource(
    std::span<const uint8_t> data) {
    Reader r(data);
    const int count = int(uint16_t(r.word())) + 1;
    if (!r.ok()) return std::nullopt;
    // Every item takes at least 14 bytes: no count can promise more items
    // than the data holds.
    if (size_t(count) > (data.size() - 2) / 14) return std::nullopt;
    std::vector<DialogItemTemplate> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        DialogItemTemplate item;
        r.skip(4);
        item.bounds = readRect(r);
        item.kind = r.byte();
        const uint8_t n = r.byte();
        item.data = r.bytes(n);
        if ((r.at() & 1) && r.at() < data.size()) r.skip(1);
        if (!r.ok()) return std::nullopt;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<uint8_t> encodeItemListResource(const std::vector<DialogItemTemplate>& items) {
    Writer w;
    w.word(int(items.empty() ? 0 : items.size() - 1));
    for (const DialogItemTemplate& item : items) {
        w.word(0);
        w.word(0);
        w.rect(item.bounds);
        w.out.push_back(item.kind);
        w.pascal(item.data.data(), item.data.size());
        if (w.out.size() & 1) w.out.push_back(0);
    }
    return w.out;
}

std::optional<std::vector<std::string>> parseStringListResource(std::span<const uint8_t> data) {
    Reader r(data);
    const int count = uint16_t(r.word());
    if (!r.ok() || size_t(count) > data.size() - 2) return std::nullopt;
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        const uint8_t n = r.byte();
        const std::vector<uint8_t> b = r.bytes(n);
        if (!r.ok()) return std::nullopt;
        out.emplace_back(b.begin(), b.end());
    }
    return out;
}

std::vector<uint8_t> encodeStringListResource(const std::vector<std::string>& strings) {
    Writer w;
    w.word(int(std::min<size_t>(strings.size(), 0xFFFF)));
    for (const std::string& s : strings)
        w.pascal(s.data(), s.size());
    return w.out;
}

std::optional<std::vector<std::string>> getStringList(int16_t id) {
    std::optional<std::vector<uint8_t>> bytes = getResource(kStringListResourceType, id);
    if (!bytes) return std::nullopt;
    return parseStringListResource(*bytes);
}

} // namespace plat
