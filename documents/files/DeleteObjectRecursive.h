#pragma once
// Deleting a file or a folder with everything in it. Symbolic links are
// removed themselves and never followed, so a folder tree that holds a link
// to somewhere else leaves that place alone.

#include "framework/files/filePath.h"

#include <cstdint>

namespace Pictorion {

// Deletes the object; -50 for an invalid file record or the root folder;
// else 0 or the system status of the first failure.
int32_t DeleteObjectRecursive(const fileSpec& object);
// Deletes the entry `name` of `folder` (one path component, -50 otherwise);
// an entry that is a link is removed as a link.
int32_t DeleteObjectInFolder(const fileSpec& folder, const char* name);

} // namespace Pictorion
