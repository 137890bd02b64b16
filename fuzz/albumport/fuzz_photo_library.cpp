// Arbitrary bytes read as a photo library file and its tree walked.
#include "frameworks/albumport/iPhotoDataProvider.h"
#include "fuzz/albumport/LibraryWalk.h"

#include "platform/core/foundation/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::ValueRef library = iApps::parseLibraryBytes({data, size});
    if (!library) return 0;
    try {
        auto provider = iPhotoDataProvider::initWithLibraries({library});
        walkLibrary(provider->rootFolder());
    } catch (const plat::Exception&) {
        // A library the reader refuses: initWithLibraryFiles gives an empty provider.
    }
    return 0;
}
