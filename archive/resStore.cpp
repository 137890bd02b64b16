// The archive held in memory, with the faults tests give it.

#include "archive/resStore.h"

#include "framework/files/fileErrors.h"

#include <cstring>

// UINT64_MAX means no budget and is not counted down. With writesLeft at 1 one change passes; the
// count then stays at 0, so later ones fail, in siblings too.
bool resMemoryStore::change() {
    if (faults_->writesLeft == 0) return false;
    if (faults_->writesLeft != UINT64_MAX) --faults_->writesLeft;
    return true;
}

int32_t resMemoryStore::read(uint64_t offset, void* buffer, uint32_t count) {
    // The subtraction cannot wrap, as offset is already known to lie within the bytes: of 10
    // bytes, offset 8 leaves 2, too few for a count of 3.
    if (offset > bytes_->size() || bytes_->size() - offset < count) return fileErrEndOfFile;
    if (count) std::memcpy(buffer, bytes_->data() + offset, count);
    return 0;
}

int32_t resMemoryStore::write(uint64_t offset, const void* data, uint32_t count) {
    // The limit is tested first, so a write refused for its size takes nothing from the budget.
    if (offset + count > faults_->limit || !change()) return fileErrDiskFull;
    if (offset + count > bytes_->size()) bytes_->resize(offset + count);
    if (count) std::memcpy(bytes_->data() + offset, data, count);
    return 0;
}

int32_t resMemoryStore::setLength(uint64_t length) {
    if (length > faults_->limit || !change()) return fileErrDiskFull;
    bytes_->resize(length);
    return 0;
}

std::unique_ptr<resStore> resMemoryStore::makeSibling(int32_t& code) {
    code = 0;
    return std::make_unique<resMemoryStore>(std::make_shared<std::vector<uint8_t>>(), faults_);
}

int32_t resMemoryStore::replaceWith(std::unique_ptr<resStore> sibling) {
    auto* other = dynamic_cast<resMemoryStore*>(sibling.get());
    if (!other) return fileErrInvalidArgument;
    // The bytes move into the vector the owner shares.
    if (!change()) return fileErrDiskFull;
    *bytes_ = std::move(*other->bytes_);
    return 0;
}
