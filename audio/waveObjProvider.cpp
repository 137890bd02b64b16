/*
 * Opens a container through its reader and hands that reader to a QVSource::DataProvider, which
 * also takes over the byte vector the reader points into. A null reader gives a null provider. The
 * path form is also registered with AUFileDataProvider for the engine's players.
 */
#include "audio/waveObjProvider.h"

#include "audio/QVSource.h"
#include "audio/waveObj.h"
#include "frameworks/soundbed/AUFileDataProvider.h"

std::unique_ptr<AULimitedDataProvider> waveObjMakeProvider(std::vector<uint8_t> container) {
    waveObj* reader = waveObjReadBlock(container);
    if (!reader) return nullptr;
    // The vector's buffer does not move when the vector does.
    return std::make_unique<QVSource::DataProvider>(reader, std::move(container));
}

std::unique_ptr<AULimitedDataProvider> waveObjMakeFileProvider(const std::filesystem::path& path) {
    waveObj* reader = waveObjReadPath(path.c_str());
    if (!reader) return nullptr;
    return std::make_unique<QVSource::DataProvider>(reader, std::vector<uint8_t>());
}

void waveObjRegisterFileReader() {
    // A function-local static is initialised once, so repeated calls register the reader a single
    // time.
    static const bool registered = [] {
        AUFileDataProvider::RegisterReader({0x5152564B}, &waveObjMakeFileProvider);
        return true;
    }();
    (void)registered;
}
