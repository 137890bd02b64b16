#pragma once
// The single memory manager: knows every locked handle by its block address
// and keeps the layer's last error. One mutex guards both, since the library
// loader thread uses the layer beside the main thread.

#include "framework/memory/memObject.h"

#include <cstdint>
#include <map>
#include <mutex>

class memManager {
  public:
    memManager() = default;
    memManager(const memManager&) = delete;
    memManager& operator=(const memManager&) = delete;
    // Forgets the registrations; the handles themselves are not freed.
    virtual ~memManager();

    int32_t lastError();
    void setLastError(int32_t code);

    memObject* allocHandle(uint32_t size);
    memObject* allocHandleFromPtr(void* address, uint32_t size);
    void* allocLockedPtr(uint32_t size);
    void* lock(memObject* handle);
    int32_t unlock(memObject* handle);
    uint32_t lockCount(memObject* handle);
    uint16_t setLockCount(memObject* handle, uint16_t count);
    void* deref(memObject* handle);
    uint32_t handleSize(memObject* handle);
    int32_t setHandleSize(memObject* handle, uint32_t size);
    int32_t exchange(memObject* a, memObject* b);
    int32_t freeHandle(memObject* handle);
    memObject* recover(const void* address);
    uint32_t ptrSize(const void* address);
    void* setPtrSize(void* address, uint32_t size);
    int32_t freePtr(void* address);

    // Number of registered (locked) blocks.
    size_t registeredCount();

  private:
    void* lockLocked(memObject* handle);
    void unregister(memObject* handle);
    memObject* findLocked(const void* address) const;

    std::mutex mutex_;
    std::map<const void*, memObject*> locked_;
    int32_t lastError_ = 0;
};

// The manager, made on first use.
memManager& memGetManager();
