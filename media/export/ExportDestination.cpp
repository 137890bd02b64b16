/*
 * Keeps one process-wide record of a destination file and later compares the file on disk with it,
 * so RememberDestination has to run before DestinationChanged has a state to compare.
 */
#include "media/export/ExportDestination.h"

#include "framework/files/filePath.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Pictorion {

namespace {

struct Remembered {
    std::string path;
    bool existed = false;
    uint8_t stamp[6] = {};
};
Remembered gRemembered;

} // namespace

void RememberDestination(const fileSpec& destination) {
    // Cleared before the validity test, so an invalid spec also forgets the earlier destination.
    gRemembered = {};
    if (!destination.isValid()) return;
    gRemembered.path = destination.path();
    // exists() answers 0 for a file that is there.
    gRemembered.existed = destination.exists() == 0;
    if (gRemembered.existed) destination.getModificationDate(gRemembered.stamp);
}

bool DestinationChanged(const fileSpec& destination) {
    if (!destination.isValid() || gRemembered.path != destination.path()) return false;
    const bool exists = destination.exists() == 0;
    if (!gRemembered.existed) return exists;
    if (!exists) return false;
    uint8_t stamp[6] = {};
    destination.getModificationDate(stamp);
    return std::memcmp(stamp, gRemembered.stamp, sizeof stamp) != 0;
}

} // namespace Pictorion
