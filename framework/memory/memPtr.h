#pragma once
// Memory shortcuts over handles: locked blocks known by their address,
// blocks of temporary memory, and handles made from data.

#include "framework/memory/memObject.h"

#include <cstdint>

// A new handle of `size` bytes, locked; its block's address or NULL.
void* memAllocPtr(uint32_t size);
// Frees a block from memAllocPtr by its address (memFreeBlockAtAddress).
int32_t memFreePtr(void* address);

// A block of temporary memory, apart from the handles' heap; NULL when the
// system refuses.
void* TempAllocPtr(uint32_t size);
// Frees a block from TempAllocPtr; NULL and unknown addresses are ignored.
void TempFreePtr(void* address);
// The size of a temporary block, 0 for an unknown address.
uint32_t TempPtrSize(const void* address);
bool TempIsValidPtr(const void* address);

// A new handle holding a copy of `size` bytes of `data`. 0, or the memory
// layer's error with *out set to NULL.
int32_t NewHandleFromData(memObject** out, const void* data, uint32_t size);
