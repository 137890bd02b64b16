// Reads arbitrary bytes as a property list; whatever reads and can be written
// back must read again.
#include "platform/core/PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::PropertyListRead read = plat::readPropertyList({data, size});
    if (!read.value) return 0;
    for (auto format : {plat::PropertyListFormat::XML, plat::PropertyListFormat::Binary}) {
        std::vector<uint8_t> bytes;
        if (plat::writePropertyList(*read.value, format, &bytes) != plat::kStatusOK) continue;
        plat::PropertyListRead again = plat::readPropertyList(bytes);
        if (!again.value) std::abort();
    }
    return 0;
}
