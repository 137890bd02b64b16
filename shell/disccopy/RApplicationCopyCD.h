#pragma once
// The disc copy as the running program does it: over the application's
// folder layout, the data folder and the copy-progress dialog.

#include "shell/disccopy/RCopyCDContent.h"

namespace Pictorion {

class Paths;

class RApplicationCopyCDHost : public RCopyCDHost {
  public:
    explicit RApplicationCopyCDHost(Paths* paths) : paths_(paths) {}
    fileSpec DiscContentFolder() override;
    bool DiscContentPresent() override;
    fileSpec DestinationFolder() override;
    int32_t FreeBytes(const fileSpec& folder, uint64_t* out) override;
    int32_t RunCopy(const fileSpec& source, const fileSpec& destination,
                    const char* name) override;
    void Reactivate() override;
    void LibrariesCopied() override;

  private:
    Paths* paths_;
};

// The 'CpCD' command: the disc copy over the application's folder layout.
int32_t CopyCDContent();

} // namespace Pictorion
