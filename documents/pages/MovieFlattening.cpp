/*
 * Makes the temporary folder private if it is not, then creates the file inside it; the order
 * matters, since the file must not exist before the folder is closed to others. The caller's
 * fileSpec is written only after each step has succeeded.
 */
#include "documents/pages/MovieFlattening.h"

#include "framework/files/filePath.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserFolders.h"

#include <string>

namespace Pictorion {

namespace {

constexpr uint32_t kPermissionBits = 0777;
constexpr uint32_t kPrivateFolder = 0700;
constexpr const char* kFlattenTemplate = "/DauberyMovie-XXXXXX";

} // namespace

int32_t MakeMovieFlattenFile(fileSpec* out) {
    if (!out) return kNoTemporaryFile;
    int error = 0;
    auto folder = plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, true, error);
    if (!folder) return kNoTemporaryFile;
    // A folder of another's would refuse the change of its mode.
    plat::FileStatus status;
    if (plat::linkStatPath(*folder, status) != 0 || status.isLink || !status.isFolder)
        return kNoTemporaryFile;
    // The mask drops the bits above the permissions: 0755 is changed to 0700, while 0700 needs no
    // call.
    if ((status.mode & kPermissionBits) != kPrivateFolder &&
        plat::changeMode(*folder, kPrivateFolder) != 0)
        return kNoTemporaryFile;
    std::string path = *folder + kFlattenTemplate;
    if (plat::makeTempFile(path) != 0) return kNoTemporaryFile;
    *out = fileSpec(path.c_str(), fileEncodingPOSIX);
    return 0;
}

} // namespace Pictorion
