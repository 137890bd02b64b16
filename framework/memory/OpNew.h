#pragma once
// The base of objects that live in memory-layer blocks: allocated locked and
// zero-filled through memAllocPtr, given back with memFreePtr. Allocation
// answers NULL (no exception) when memory runs out.

#include <cstddef>

class OpNew {
  public:
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};
