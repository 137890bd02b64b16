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
    virtual int32_t close() = 0;
    // The open file and its path, when the store is a file.
    virtual fileRec* file() { return nullptr; }
    virtual const fileSpec* path() const { return nullptr; }
};

// An archive held in memory; `bytes` is the file, shared so that its owner
// can look at it after the archive closed.
class resMemoryStore : public resStore {
  public:
    explicit resMemoryStore(std::shared_ptr<std::vector<uint8_t>> bytes)
        : bytes_(std::move(bytes)) {}
    int32_t read(uint64_t offset, void* buffer, uint32_t count) override;
    int32_t write(uint64_t offset, const void* data, uint32_t count) override;
    int32_t setLength(uint64_t length) override;
    int64_t length() override { return int64_t(bytes_->size()); }
    int32_t close() override { return 0; }

    // Largest file it grows to; a write beyond fails as a full disk.
    uint64_t limit = uint64_t(1) << 31;

  private:
    std::shared_ptr<std::vector<uint8_t>> bytes_;
};

// Opens an archive over a store; the layer owns the store from then on,
// also when the open fails. The store is not matched against other opens.
resArchive resOpenStore(std::unique_ptr<resStore> store, bool readOnly);
// The store of an open archive, or null.
resStore* resArchiveStore(resArchive archive);
// The types an open archive holds, ascending (for listings).
std::vector<uint32_t> resArchiveTypes(resArchive archive);
