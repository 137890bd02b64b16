/*
 * Both functions end in one removeTreeAt call, which takes a parent folder and a single name; a
 * full path is split into these two first.
 */
#include "documents/files/DeleteObjectRecursive.h"

#include "platform/core/Status.h"
#include "platform/fs/FileSystem.h"

#include <string>

namespace Pictorion {

int32_t DeleteObjectInFolder(const fileSpec& folder, const char* name) {
    if (!folder.isValid() || !name) return plat::kStatusParam;
    const std::string entry = name;
    // Refuses names that would reach the folder itself, its parent or something deeper.
    if (entry.empty() || entry == "." || entry == ".." || entry.find('/') != std::string::npos)
        return plat::kStatusParam;
    const int error = plat::removeTreeAt(folder.path(), entry);
    return error ? plat::statusFromErrno(error) : plat::kStatusOK;
}

int32_t DeleteObjectRecursive(const fileSpec& object) {
    if (!object.isValid()) return plat::kStatusParam;
    const std::string path = object.path();
    const std::string parent = plat::dirName(path);
    // A path that is its own parent has no folder to be deleted from.
    if (parent == path) return plat::kStatusParam;
    return DeleteObjectInFolder(fileSpec(parent.c_str(), fileEncodingPOSIX),
                                plat::baseName(path).c_str());
}

} // namespace Pictorion
