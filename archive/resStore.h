#pragma once
// The bytes an open archive lives in. The library reads and writes archives
// through this small interface: over an open file of the file layer for the
// program, over memory for the fuzz targets, benchmarks and engine tests.

#include "archive/resArchive.h"

#include <cstdint>
#include <memory>
#include <vector>

class resStore {
  public:
    virtual ~resStore() = default;
    // Reads exactly `count` bytes; a short read is fileErrEndOfFile.
    virtual int32_t read(uint64_t offset, void* buffer, uint32_t count) = 0;
    virtual int32_t write(uint64_t offset, const void* data, uint32_t count) = 0;
    virtual int32_t setLength(uint64_t length) = 0;
    virtual int64_t length() = 0;
    // Waits until what was written is kept, whatever happens next.
    virtual int32_t sync() { return 0; }
    virtual int32_t close() = 0;
    // A new, empty store beside this one (a temporary file in the same
    // folder), for compaction to write into; null with the reason in `code`
    // when none can be had.
    virtual std::unique_ptr<resStore> makeSibling(int32_t& code) = 0;
    // Puts a sibling's bytes in this store's place in one step: afterwards
    // the store holds them (a file: the new file has the old one's path,
    // permissions, type and creator). A failure leaves both as they were.
    virtual int32_t replaceWith(std::unique_ptr<resStore> sibling) = 0;
    // The open file and its path, when the store is a file.
    virtual fileRec* file() { return nullptr; }
    virtual const fileSpec* path() const { return nullptr; }
};

// How an archive in memory fails, shared with its siblings: beyond `limit`
// bytes writes fail as on a full disk; after `writesLeft` more changes
// (writes, length changes, replacements) every change fails, as though the
// machine had stopped right there.
struct resMemoryFaults {
    uint64_t limit = uint64_t(1) << 31;
    uint64_t writesLeft = UINT64_MAX;
};

// An archive held in memory; `bytes` is the file, shared so that its owner
// can look at it after the archive closed.
class resMemoryStore : public resStore {
  public:
    explicit resMemoryStore(std::shared_ptr<std::vector<uint8_t>> bytes,
                            std::shared_ptr<resMemoryFaults> faults = nullptr)
        : bytes_(std::move(bytes)),
          faults_(faults ? std::move(faults) : std::make_shared<resMemoryFaults>()) {}
    int32_t read(uint64_t offset, void* buffer, uint32_t count) override;
    int32_t write(uint64_t offset, const void* data, uint32_t count) override;
    int32_t setLength(uint64_t length) override;
    int64_t length() override { return int64_t(bytes_->size()); }
    int32_t close() override { return 0; }
    std::unique_ptr<resStore> makeSibling(int32_t& code) override;
    int32_t replaceWith(std::unique_ptr<resStore> sibling) override;

    resMemoryFaults& faults() { return *faults_; }

  private:
    // Takes one change from the budget; false when the machine has stopped.
    bool change();

    std::shared_ptr<std::vector<uint8_t>> bytes_;
    std::shared_ptr<resMemoryFaults> faults_;
};

// Opens an archive over a store; the layer owns the store from then on,
// also when the open fails. The store is not matched against other opens.
resArchive resOpenStore(std::unique_ptr<resStore> store, bool readOnly);
// The store of an open archive, or null.
resStore* resArchiveStore(resArchive archive);
// The types an open archive holds, ascending (for listings).
std::vector<uint32_t> resArchiveTypes(resArchive archive);
