#include "documents/files/CopyObjectRecursive.h"
#include "documents/folders/Paths.h"

#include "framework/files/fileErrors.h"

#include <string>

namespace Pictorion {

int32_t Paths::CopyItemIntoFolderOf(const char* sourcePath, const fileSpec& destination) {
    if (!sourcePath || !*sourcePath || !destination.isValid()) return fileErrInvalidSpec;
    const fileSpec source(sourcePath, fileEncodingPOSIX);
    if (!source.isValid()) return fileErrInvalidSpec;
    char parent[4096] = "";
    char name[1024] = "";
    if (destination.getParentPath(parent, sizeof parent, fileEncodingPOSIX) != 0 ||
        destination.getName(name, sizeof name) != 0 || !*name)
        return fileErrInvalidSpec;
    const fileSpec folder(parent, fileEncodingPOSIX);
    if (!folder.isValid()) return fileErrInvalidSpec;
    // The copy is made under the destination's name at once, so that an
    // item of the source's own name in that folder is never in the way.
    const int32_t status = CopyObjectRecursive(source, folder, nullptr, nullptr, name, nullptr);
    return status == 0 ? 0 : fileMapStatus(status);
}

} // namespace Pictorion
