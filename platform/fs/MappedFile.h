#pragma once
// A read-only memory mapping of a range of an open file.

#include <cstddef>
#include <cstdint>
#include <span>

namespace plat {

class MappedRange {
  public:
    MappedRange() = default;
    MappedRange(const MappedRange&) = delete;
    MappedRange& operator=(const MappedRange&) = delete;
    MappedRange(MappedRange&& other) noexcept;
    MappedRange& operator=(MappedRange&& other) noexcept;
    ~MappedRange();

    // Maps `length` bytes from `offset` of the descriptor; the range must lie
    // inside the file. 0 or errno (EINVAL for a range past the end).
    int map(int fd, uint64_t offset, size_t length);
    void unmap();

    std::span<const uint8_t> bytes() const { return {data_, length_}; }
    bool isMapped() const { return base_ != nullptr; }

  private:
    void* base_ = nullptr;
    size_t baseLength_ = 0;
    const uint8_t* data_ = nullptr;
    size_t length_ = 0;
};

} // namespace plat
