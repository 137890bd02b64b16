#pragma once
// Keeps the file layer's current folder across a call: the folder current
// when it is made is current again when it goes.

#include "framework/files/files.h"

namespace Pictorion {

class CurrentFolderKeeper {
  public:
    CurrentFolderKeeper() : had_(fileSetToCurrentDirectory(&previous_) == 0) {}
    ~CurrentFolderKeeper() {
        if (had_) fileSetCurrentDirectory(previous_);
    }
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

  private:
    fileSpec previous_;
    bool had_;
};

} // namespace Pictorion
