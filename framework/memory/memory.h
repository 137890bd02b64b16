#pragma once
// The memory layer: plain functions over memory handles, each forwarding to
// the one memory manager. Every function that can fail sets the layer's last
// error (memGetLastError).

#include "framework/memory/memObject.h"

#include <cstdint>

// Codes of the memory layer.
constexpr int32_t memErrNone = 0;
constexpr int32_t memErrBadHandle = 10151;  // no handle, or (unlock) not locked
constexpr int32_t memErrLocked = 10152;     // the handle is locked: refused
constexpr int32_t memErrBadAddress = 10159; // not the address of a locked block
constexpr int32_t memErrNoMemory = 12;      // the C library's ENOMEM: no block to be had

// The version memGetVersion reports.
constexpr uint32_t memLayerVersion = 10100;

int32_t memInit();
void memShutdown();
uint32_t memGetVersion();
int32_t memGetLastError();

memObject* memAllocHandle(uint32_t size);
memObject* memAllocHandleFromPtr(void* address, uint32_t size);
// A new handle locked once; its block's address, or NULL.
void* memAllocLockedPtr(uint32_t size);

void* memLockHandle(memObject* handle);
void* memLockAndGetPtr(memObject* handle);
int32_t memUnlockHandle(memObject* handle);
// The lock count; memErrBadHandle for no handle.
uint32_t memGetLockCount(memObject* handle);
uint16_t memSetLockCount(memObject* handle, uint16_t count);

void* memDerefHandle(memObject* handle);
int memIsValidHandle(memObject* handle);
uint32_t memGetHandleSize(memObject* handle);
int32_t memSetHandleSize(memObject* handle, uint32_t size);
int32_t memExchangeHandles(memObject* a, memObject* b);
int32_t memFreeHandle(memObject* handle);

// Address of a locked block → its handle, else NULL.
memObject* memRecoverHandle(const void* address);
int memIsValidPtr(const void* address);
// Size of the locked block at the address; 0 for any other address.
uint32_t memGetPtrSize(const void* address);
void* memSetPtrSize(void* address, uint32_t size);

int32_t memHoldMemory();
int32_t memUnholdMemory();

// Frees a block by its address: one lock less on the handle registered there
// and the handle destroyed when no lock remains. memErrBadAddress for NULL or
// an address that is no locked block, else 0.
int32_t memFreeBlockAtAddress(void* address);

// Heap allocation used for handle blocks; tests replace it to simulate a
// heap that refuses. Passing NULLs restores malloc and realloc.
using memMallocFn = void* (*)(size_t);
using memReallocFn = void* (*)(void*, size_t);
void memSetHeapFunctions(memMallocFn mallocFn, memReallocFn reallocFn);
