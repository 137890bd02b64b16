/*
 * Keeps cut or copied data in a map from flavour code to bytes and flags. Successful puts and
 * clears raise the change count, even when contents stay the same.
 */
#include "platform/textedit/Scrap.h"

#include <cstring>

namespace plat {

void Scrap::clear() {
    flavours_.clear();
    ++changes_;
}

int32_t Scrap::put(uint32_t flavour, const void* bytes, size_t size, uint32_t flags) {
    // A null pointer with size 0 passes and stores an empty flavour, which has() reports.
    if (!bytes && size > 0) return -50;
    Flavour& f = flavours_[flavour];
    f.bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    f.flags = flags;
    ++changes_;
    return 0;
}

bool Scrap::has(uint32_t flavour) const {
    return flavours_.count(flavour) != 0;
}

size_t Scrap::size(uint32_t flavour) const {
    const auto it = flavours_.find(flavour);
    return it == flavours_.end() ? 0 : it->second.bytes.size();
}

const std::vector<uint8_t>& Scrap::bytes(uint32_t flavour) const {
    // Shared empty vector, so a reference can be returned without adding a flavour.
    static const std::vector<uint8_t> none;
    const auto it = flavours_.find(flavour);
    return it == flavours_.end() ? none : it->second.bytes;
}

uint32_t Scrap::flags(uint32_t flavour) const {
    const auto it = flavours_.find(flavour);
    return it == flavours_.end() ? 0 : it->second.flags;
}

Scrap& scrap() {
    static Scrap one;
    return one;
}

} // namespace plat
