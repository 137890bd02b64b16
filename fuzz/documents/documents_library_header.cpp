// An art library's header as it comes from a file: what is read writes out
// in the short form, which reads back to the same entries and writes out
// the same bytes again.
#include "documents/library/RLibHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    using namespace Pictorion;
    RLibHeader first;
    if (first.Parse(data, uint32_t(size)) != 0) {
        if (first.Count() != 0 || !first.Entries().empty()) __builtin_trap();
        return 0;
    }
    if (first.Count() != first.Entries().size()) __builtin_trap();
    void* written = nullptr;
    uint32_t length = 0;
    if (first.Serialize(&written, &length) != 0) return 0;
    RLibHeader second;
    if (second.Parse(written, length) != 0) __builtin_trap();
    if (second.Count() != first.Count()) __builtin_trap();
    void* again = nullptr;
    uint32_t againLength = 0;
    if (second.Serialize(&again, &againLength) != 0) __builtin_trap();
    if (againLength != length || std::memcmp(again, written, length) != 0) __builtin_trap();
    std::free(again);
    std::free(written);
    return 0;
}
