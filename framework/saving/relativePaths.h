#pragma once
// Paths written relative to another file (a slide-show project stores its
// pictures this way) and their resolution. Folder names keep their letter
// case; resolving falls back to a case-insensitive match for paths stored
// with another case (older projects lower-cased them).

#include "framework/files/filePath.h"

#include <cstdint>
#include <string>

// "../" for each folder of `from`'s folder (from itself with fromIsFolder)
// not shared with `to`'s folder, then the rest of to's folder and its name.
// On another volume: to's full path. 1 when there is no output.
int32_t MakeRelativePath(const fileSpec& from, bool fromIsFolder, const fileSpec& to,
                         std::string* out);

// The file that a stored path names, relative to `from` as above (or
// absolute). Each component that does not exist as written is matched
// without regard to case. 0, or a file code (10309 when nothing matches).
int32_t ResolveRelativePath(const fileSpec& from, bool fromIsFolder, const std::string& stored,
                            fileSpec* out);
