// Parses arbitrary text as a file URL and as a classic path. A URL that
// parses gives an absolute path without NUL bytes whose own URL parses back
// to the same path.
#include "platform/fs/FileRef.h"
#include "platform/fs/Volumes.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto url = plat::FileURL::fromString(text)) {
        const std::string& path = url->path();
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
            std::abort();
        auto again = plat::FileURL::fromPath(path);
        if (!again) std::abort();
        auto back = plat::FileURL::fromString(again->string());
        if (!back || back->path() != path) std::abort();
    }
    if (auto posix = plat::classicToPosixPath(text)) {
        if (posix->empty() || posix->front() != '/') std::abort();
    }
    return 0;
}
