#pragma once
// Memory handles: a handle owns (or borrows) one block of bytes that may move
// while the handle is unlocked. The block is allocated on first use and is not
// zero-filled.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A copy of a handle's block kept beside it on request (the classic system
// handle of the original system, a plain byte copy here).
struct memSystemHandle {
    std::vector<uint8_t> bytes;
};

class memBaseObject {
  public:
    memBaseObject() = default;
    memBaseObject(const memBaseObject&) = delete;
    memBaseObject& operator=(const memBaseObject&) = delete;
    virtual ~memBaseObject();

    // Swaps the blocks of two handles; 0 when done, 1 when refused.
    virtual int exchange(memBaseObject& other) = 0;
    // The block's address (allocating it on first use where the kind does).
    virtual void* address();
    virtual memSystemHandle* systemHandle() const { return systemCopy_.get(); }
    virtual uint32_t size() const { return size_; }
    virtual void lock() { ++lockCount_; }
    // One lock less (never below 0); the new count.
    virtual uint16_t unlock();
    virtual uint16_t lockCount() const { return lockCount_; }
    virtual uint16_t setLockCount(uint16_t count);
    // Replaces the system-handle copy by a fresh copy of the block; none for
    // size 0 or when the copy cannot be made.
    virtual memSystemHandle* makeSystemHandle();
    virtual void disposeSystemHandle();
    // The C library's current error number.
    virtual int systemError() const;

  protected:
    uint16_t lockCount_ = 0;
    void* block_ = nullptr;
    uint32_t size_ = 0;
    std::unique_ptr<memSystemHandle> systemCopy_;
};

class memObject : public memBaseObject {
  public:
    // A handle of `size` bytes whose block comes from the heap on first use.
    explicit memObject(uint32_t size);
    // A handle over an outside block, borrowed: never freed by the handle.
    // A NULL block gives the same handle as memObject(size).
    memObject(void* block, uint32_t size);
    ~memObject() override;

    int exchange(memBaseObject& other) override;
    void* address() override;

    bool borrowed() const { return borrowed_; }
    bool hasBlock() const { return block_ != nullptr; }

    // Resizes the block. A borrowed block is copied into a block of the
    // handle's own; an own block is reallocated. On allocation failure the
    // handle keeps its block, its size and its borrowed state, and the
    // answer is false.
    bool resize(uint32_t newSize);

  private:
    bool borrowed_ = false;
};
