/*
 * Holds a private copy of one stored style table; bytes enter only through SetData, which takes
 * whole tables, so GetCount can read the first two bytes of a non-empty copy.
 */
#include "documents/pages/StoredStyleTable.h"

namespace Pictorion {

bool RStoredStyleTable::IsWhole(const void* data, size_t size) {
    if (!data || size <= kCountSize) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    const uint16_t count = uint16_t(b[0] << 8 | b[1]);
    // A count of 2 needs exactly 98 bytes.
    return count != 0 && size == DataSizeFor(count);
}

bool RStoredStyleTable::SetData(const void* data, size_t size) {
    bytes_.clear();
    if (!IsWhole(data, size)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    bytes_.assign(b, b + size);
    return true;
}

uint16_t RStoredStyleTable::GetCount() const {
    return bytes_.empty() ? 0 : uint16_t(bytes_[0] << 8 | bytes_[1]);
}

} // namespace Pictorion
