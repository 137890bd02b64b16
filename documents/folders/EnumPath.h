#pragma once
// Lists the names in a folder: its visible sub-folders (with or without
// packages) or every item.

#include "framework/files/filePath.h"

#include <cstdint>

namespace Pictorion {

class EnumPath {
  public:
    enum Type : int32_t {
        kFoldersAndPackages = 1, // visible sub-folders, packages included
        kFolders = 3,            // visible sub-folders that are not packages
        kEverything = 0,         // any other type: every item
    };

    EnumPath();
    virtual ~EnumPath() = default;

    // The names in the folder, each in a block of the memory layer, in a list
    // of such a block; the caller owns them (FreeNames). Nothing is listed
    // when the folder does not allow reading and searching. The process's
    // current folder is kept.
    char** Enumerate(const fileSpec& folder, int32_t type);
    int32_t Count() const { return count_; }

    static void FreeNames(char** names, int32_t count);

  private:
    char name_[512];
    fileSpec folder_;
    char** names_ = nullptr;
    int32_t count_ = 0;
};

} // namespace Pictorion
