#pragma once
// What the configuration layers ask of the application shell. The shell
// installs its implementation at start-up; until then (and in tools) the
// answers are the built-in ones.

#include <cstdint>

namespace Pictorion {

class RShellServices {
  public:
    virtual ~RShellServices() = default;
    // The four-character Finder type stamped on saved project files.
    virtual uint32_t GetProjectFileType() = 0;
};

// The project file type used when no shell is installed: "DBSS".
constexpr uint32_t kDefaultProjectFileType = 0x44425353;

// Installs the shell's services (none: the built-in answers); the previous.
RShellServices* SetShellServices(RShellServices* services);
uint32_t GetProjectFileType();

} // namespace Pictorion
