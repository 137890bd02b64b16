#pragma once
// Inside the saving helpers: bytes written over a file through a flushed
// temporary file in its folder (kept apart from the file layer's headers).

#include <cstddef>
#include <cstdint>

// 0 or the file layer's code of the failure; `injectedErrno` (non-zero)
// stands for a write that failed with it.
int32_t WriteBytesSafely(const char* path, const uint8_t* data, size_t count, int injectedErrno);
