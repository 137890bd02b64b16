/*
 * Maps a range of an open file read-only and owns the mapping until it is unmapped, replaced,
 * moved away or destroyed. Each new map call first drops the old range, so a failed call leaves
 * the object empty.
 */
#include "platform/fs/MappedFile.h"

#include "platform/fs/FileSystem.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace plat {

MappedRange::MappedRange(MappedRange&& other) noexcept {
    *this = std::move(other);
}

MappedRange& MappedRange::operator=(MappedRange&& other) noexcept {
    if (this != &other) {
        unmap();
        // unmap has emptied this object, so the swaps leave `other` empty and the range has one
        // owner.
        std::swap(base_, other.base_);
        std::swap(baseLength_, other.baseLength_);
        std::swap(data_, other.data_);
        std::swap(length_, other.length_);
    }
    return *this;
}

MappedRange::~MappedRange() {
    unmap();
}

int MappedRange::map(int fd, uint64_t offset, size_t length) {
    unmap();
    FileStatus st;
    if (int error = statDescriptor(fd, st)) return error;
    // Subtracting avoids the overflow that offset + length could have.
    if (length == 0 || offset > st.size || length > st.size - offset) return EINVAL;
    // mmap wants a page-aligned offset: map from the page holding `offset`.
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, offset 5000 maps from 4096 with a lead of 904.
    const uint64_t start = offset - offset % page;
    const size_t lead = static_cast<size_t>(offset - start);
    void* base =
        ::mmap(nullptr, length + lead, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
    if (base == MAP_FAILED) return errno != 0 ? errno : EIO;
    // munmap needs the page-aligned base and full length, not data_ and length_.
    base_ = base;
    baseLength_ = length + lead;
    data_ = static_cast<const uint8_t*>(base) + lead;
    length_ = length;
    return 0;
}

void MappedRange::unmap() {
    if (base_) ::munmap(base_, baseLength_);
    base_ = nullptr;
    baseLength_ = 0;
    data_ = nullptr;
    length_ = 0;
}

} // namespace plat
