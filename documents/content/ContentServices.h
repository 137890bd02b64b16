#pragma once
// What the content manager and the library locations ask of the application
// shell: the standard alert, the end of the program, a pause, and a reload
// of the folder layout once the program's disc is found. The shell installs
// its services at start-up; tests install fakes.

#include <cstdint>

namespace Pictorion {

// The program's disc: the name its volume has (and begins with), and the
// value of the alert texts' "appDiskName".
inline constexpr const char* kDauberyDiscName = "Daubery Studio";
inline constexpr const char* kDiscNameParameter = "appDiskName";
inline constexpr const char* kContentStrings = "ContentStrings";

// The standard alert of a requested resource that is missing (Quit button).
inline constexpr int16_t kAlertRequestedResourceMissing = 7550;

class RContentServices {
  public:
    virtual ~RContentServices() = default;
    virtual void ShowStandardAlert(int16_t id) = 0;
    // Ends the program with the status; the shell's never returns.
    virtual void EndProgram(int status) = 0;
    // Waits about this many 60ths of a second, the program's timers running.
    virtual void Delay(uint32_t ticks) = 0;
    // The folder layout reads its volumes again (Paths::Reload).
    virtual void ReloadFolderLayout() = 0;
};

// Installs the services (null removes them); answers the previous ones.
RContentServices* SetContentServices(RContentServices* services);
RContentServices* GetContentServices();

// Through the installed services. Without them the alert is logged, the end
// exits the process, the pause and the reload do nothing.
void ContentShowStandardAlert(int16_t id);
void ContentEndProgram(int status);
void ContentDelay(uint32_t ticks);
void ContentReloadFolderLayout();

// The program's alert with the text of a key of a string table, its
// "appDiskName" being the disc's name; the chosen button's code.
int16_t RunDiscAlert(const char* table, const char* key, int16_t kind);

} // namespace Pictorion
