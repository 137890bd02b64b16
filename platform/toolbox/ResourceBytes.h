#pragma once
// The byte forms shared by the toolbox's resources: big-endian numbers,
// rectangles stored top, left, bottom, right, and counted strings (a byte
// count, then that many bytes). A reader fails once for good when the data
// runs out; what it reads after that is 0 or empty.

#include "platform/gfx/Geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class ResourceReader {
  public:
    explicit ResourceReader(std::span<const uint8_t> data) : d_(data) {}
    bool ok() const { return ok_; }
    size_t at() const { return at_; }

    uint8_t byte() {
        if (!need(1)) return 0;
        return d_[at_++];
    }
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
    Rect rect() {
        Rect r;
        r.top = word();
        r.left = word();
        r.bottom = word();
        r.right = word();
        return r;
    }
    std::vector<uint8_t> bytes(size_t n) {
        if (!need(n)) return {};
        std::vector<uint8_t> out(d_.begin() + ptrdiff_t(at_), d_.begin() + ptrdiff_t(at_ + n));
        at_ += n;
        return out;
    }
    // A counted string.
    std::string text() {
        const size_t n = byte();
        if (!need(n)) return {};
        std::string s(reinterpret_cast<const char*>(d_.data() + at_), n);
        at_ += n;
        return s;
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

struct ResourceWriter {
    std::vector<uint8_t> out;
    void byte(uint8_t v) { out.push_back(v); }
    void word(int v) {
        out.push_back(uint8_t(uint16_t(v) >> 8));
        out.push_back(uint8_t(v));
    }
    void longWord(int32_t v) {
        word(int(uint32_t(v) >> 16));
        word(int(uint32_t(v) & 0xFFFF));
    }
    void rect(const Rect& r) {
        word(r.top);
        word(r.left);
        word(r.bottom);
        word(r.right);
    }
    // A counted string of at most 255 bytes; longer ones are cut.
    void text(const void* p, size_t n) {
        n = std::min<size_t>(n, 255);
        out.push_back(uint8_t(n));
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    void text(std::string_view s) { text(s.data(), s.size()); }
};

} // namespace plat
