// A Flash movie's header as it comes from a file: the built-in reading of
// its frame rectangle, which the import gives as the movie's bounds.
#include "documents/files/FileMediaServices.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dcRect bounds{};
    Pictorion::RFileMediaServices services;
    services.GetFlashMovieBounds(data, uint32_t(size > UINT32_MAX ? UINT32_MAX : size), &bounds);
    return 0;
}
