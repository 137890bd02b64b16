#pragma once
// PolyBuf: one buffer interface over a caller's address, a block from
// memAllocPtr, a block of temporary memory or a memory handle, so that a
// receiver can use, end, take over or free the data without knowing where
// it lives.

#include "framework/memory/OpNew.h"
#include "framework/memory/memObject.h"

#include <cstdint>

// The answer of toHandle when more bytes are asked for than the storage
// holds (the system's bad-parameter status).
constexpr int32_t polyBufErrTooLong = -50;

class PolyBuf : public OpNew {
  public:
    PolyBuf() = default;
    PolyBuf(const PolyBuf&) = delete;
    PolyBuf& operator=(const PolyBuf&) = delete;
    virtual ~PolyBuf();
    virtual void* address() = 0;
    virtual void endAccess() = 0;
    // Forgets the storage without freeing it.
    virtual void giveUp() = 0;
    // Frees the storage where the buffer owns it.
    virtual void release();
    virtual int32_t query() const { return 0; }
    // A new handle with the first `length` bytes; with `take` the buffer
    // hands its own storage over where it can.
    virtual int32_t toHandle(memObject** out, uint32_t length, bool take);
};

class PolyBufAddr : public PolyBuf {
  public:
    explicit PolyBufAddr(void* address) : address_(address) {}
    void* address() override { return address_; }
    void endAccess() override {}
    void giveUp() override { address_ = nullptr; }
    int32_t toHandle(memObject** out, uint32_t length, bool take) override;

  protected:
    PolyBufAddr() = default;
    // The bytes the storage holds; false when they cannot be known.
    virtual bool storageSize(uint32_t& size) const {
        size = 0;
        return false;
    }

    void* address_ = nullptr;
};

class PolyBufMem : public PolyBufAddr {
  public:
    // Owns a block from memAllocPtr.
    explicit PolyBufMem(void* block) : PolyBufAddr(block) {}
    // A new zero-filled block; no address when none can be had.
    explicit PolyBufMem(uint32_t size);
    ~PolyBufMem() override;
    void release() override;

  protected:
    bool storageSize(uint32_t& size) const override;
};

class PolyBufTempMem : public PolyBufAddr {
  public:
    // Owns a block from TempAllocPtr.
    explicit PolyBufTempMem(void* block) : PolyBufAddr(block) {}
    explicit PolyBufTempMem(uint32_t size);
    ~PolyBufTempMem() override;
    void release() override;

  protected:
    bool storageSize(uint32_t& size) const override;
};

class PolyBufMemH : public PolyBuf {
  public:
    // Owns the handle.
    explicit PolyBufMemH(memObject* handle) : handle_(handle) {}
    ~PolyBufMemH() override;
    void* address() override;
    void endAccess() override;
    void giveUp() override;
    void release() override;
    int32_t toHandle(memObject** out, uint32_t length, bool take) override;

    memObject* handle() const { return handle_; }

  private:
    memObject* handle_ = nullptr;
    void* locked_ = nullptr;
};

// A heap buffer of `size` zero-filled bytes, else one of temporary memory;
// NULL only when the buffer object itself cannot be had.
PolyBuf* PolyBufNew(uint32_t size);
