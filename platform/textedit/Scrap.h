#pragma once
// The scrap: what the program has cut or copied, as flavours (a four-
// character code and its bytes), held in this process. The picture and
// page-object commands put their private marker on it and read pictures
// ("TIFF") from it; plain text goes through the clipboard beside it. A
// flavour with the sender-only flag is meant for this program alone.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace plat {

// Flavour flags.
constexpr uint32_t kScrapSenderOnly = 1;

class Scrap {
  public:
    // Drops every flavour.
    void clear();
    // Puts the bytes under the flavour, replacing what it held. -50 for
    // missing bytes with a size, else 0.
    int32_t put(uint32_t flavour, const void* bytes, size_t size, uint32_t flags);
    bool has(uint32_t flavour) const;
    // 0 for a flavour that is not there.
    size_t size(uint32_t flavour) const;
    // The flavour's bytes; empty when it is not there.
    const std::vector<uint8_t>& bytes(uint32_t flavour) const;
    uint32_t flags(uint32_t flavour) const;
    // Grows with every change, so that a reader can tell new contents.
    uint32_t changeCount() const { return changes_; }

  private:
    struct Flavour {
        std::vector<uint8_t> bytes;
        uint32_t flags = 0;
    };
    std::map<uint32_t, Flavour> flavours_;
    uint32_t changes_ = 0;
};

// The process's scrap.
Scrap& scrap();

} // namespace plat
