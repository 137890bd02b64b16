#pragma once
// Pictorion::RStoredStyleTable: the bytes of a text object's style table as
// its 'tSTL' resource stores them: a big-endian 16-bit count, then one
// 48-byte record per style run. Only the text engine reads the records;
// the table is taken only whole: count x 48 + 2 bytes with a count of at
// least 1.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pictorion {

class RStoredStyleTable {
  public:
    static constexpr uint32_t kRecordSize = 48;
    static constexpr uint32_t kCountSize = 2;

    // count x 48 + 2, 0 for no records.
    static constexpr uint32_t DataSizeFor(uint16_t count) {
        return count ? uint32_t(count) * kRecordSize + kCountSize : 0;
    }

    // Whether the bytes are a whole table: more than the count, a count
    // above 0, and count x 48 + 2 bytes in all. The text engine's table
    // takes bytes by the same rule.
    static bool IsWhole(const void* data, size_t size);

    // Empties the table, then takes a copy of the bytes when they are a
    // whole table; false (the table empty) otherwise.
    bool SetData(const void* data, size_t size);
    void Clear() { bytes_.clear(); }
    // Null when empty.
    const uint8_t* GetData() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    uint16_t GetCount() const;
    uint32_t GetDataSize() const { return uint32_t(bytes_.size()); }
    bool HasRecords() const { return !bytes_.empty(); }

  private:
    std::vector<uint8_t> bytes_;
};

} // namespace Pictorion
