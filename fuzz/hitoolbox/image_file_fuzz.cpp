// Image files of any kind (PNG, JPEG, TIFF by their first bytes) read with
// each alpha treatment; the pixel store must match the reported size.

#include "platform/hitoolbox/DrawContext.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/daubery-image-fuzz-" + std::to_string(::getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (auto alpha : {plat::CGImageAlphaInfo::PremultipliedFirst, plat::CGImageAlphaInfo::First}) {
        plat::CGImageRef image = plat::loadImageFile(path, alpha);
        if (image && image->pixels.size() != size_t(image->width) * size_t(image->height) * 4)
            std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
