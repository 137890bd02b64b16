#pragma once
// Free file names in a folder, and names as the file system stores them.

#include "framework/files/filePath.h"
#include "platform/core/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Answers 0 to turn a candidate down.
using UniqueNameTest = std::function<int(const fileSpec& candidate, const std::string& name)>;

// Finds a free name in the folder for `name` (its last path component) with
// `extension` (may be empty): trailing digits of the name are replaced by a
// number, counted up from 0 (1 with startWithNumber) in jumps of 8 and then
// one by one back from the last taken number. The name comes back without
// the extension; the free name's file record goes to outSpec. maxLength (0: none)
// limits base and digits to maxLength - 1 bytes. 1 for an empty name;
// otherwise 0 or a file code.
int32_t MakeUniqueFileName(const fileSpec& folder, std::string& name, const std::string& extension,
                           fileSpec* outSpec, size_t maxLength, const UniqueNameTest& test,
                           bool startWithNumber);

// The name as the file system will store it, found by creating a file of
// that name in the temporary-items folder and reading its name back; the
// name itself when that cannot be done (or it is no plain file name).
plat::StringRef GetStoredFileName(const plat::StringRef& name);
