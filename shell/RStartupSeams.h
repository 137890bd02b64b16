#pragma once
// The steps of the application's start, activation and shutdown whose own
// subsystems come later, each one named point that answers success until
// its subsystem installs the real step at start-up (or a test a fake). The
// owner of each group is named beside it.

#include "framework/dialogs/wkxDisplayWindow.h"
#include "framework/files/filePath.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcStartup.h"
#include "framework/text/tString.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Pictorion {

struct RStartupSeams {
    // ---- the free-space check of the boot volume ----------------------------------
    // Turns the check on or off; the start-up form quits the program itself
    // when space is short.
    std::function<void(bool on)> setFreeSpaceCheck = [](bool) {};
    std::function<void()> checkStartupFreeSpace = [] {};

    // ---- the content manager ------------------------------------------------------------
    // Made with the prompt-for-missing-disc value (0, 1 or 2); a content file
    // opened by name answers 0 on success.
    std::function<void(int16_t promptForMissingDisc)> createContentManager = [](int16_t) {};
    std::function<int32_t(const char* name)> openContentFile = [](const char*) { return 0; };
    std::function<void(const char* name)> closeContentFile = [](const char*) {};
    std::function<void()> deleteContentManager = [] {};

    // ---- the folder layout and the content check ------------------------------------------
    // The application resources folder (bundle item 0); the file layer's base
    // folder (the bundle's Resources) until the folder layout exists.
    std::function<fileSpec()> applicationResourcesFolder;
    // The start-up content check, asking for the program's disc when content
    // is missing; non-zero ends start-up with that result.
    std::function<int16_t()> startupContentCheck = [] { return int16_t(0); };
    std::function<void()> freeDefaultFolderTexts = [] {};

    // ---- the main window -----------------------------------------------------------------
    // The program's main window over the layout's window rectangle
    // (RDisplayWindow).
    std::function<wkxDisplayWindow*(const tString& title, const dcRect& bounds)> createMainWindow;

    // ---- the help manager --------------------------------------------------------------
    std::function<void()> createHelpManager = [] {};
    std::function<void()> deleteHelpManager = [] {};

    // ---- opening documents: the kind of a document given at launch -------------------------
    // The file type code of the file at the path ('DBSS' for a project); the
    // stand-in answers picture.
    std::function<uint32_t(const char* path)> documentFileType;

    // ---- preferences -----------------------------------------------------------------------
    // The bundle's "GlobalDefaults" as the global preference defaults.
    std::function<void()> registerGlobalDefaults = [] {};
    // Booleans and texts of the application's own domain; the stand-in keeps
    // them in memory for the run.
    std::function<bool(const std::string& key, bool* value)> getAppBool;
    std::function<void(const std::string& key, bool value)> setAppBool;
    std::function<bool(const std::string& key, std::string* value)> getAppString;
    // The global preference store written back, then the preferences on disk.
    std::function<void()> writeGlobalStore = [] {};
    std::function<void()> writePreferences = [] {};

    // ---- the standard alerts -------------------------------------------------------------------
    // Shows the standard alert of the id (7550: a requested resource is
    // missing, with a Quit button); the chosen button's code.
    std::function<int16_t(int16_t id)> showStandardAlert;
};

// The installed steps; every field holds a working step from the start.
RStartupSeams& StartupSeams();
// Back to the stand-ins (tests).
void ResetStartupSeams();

} // namespace Pictorion
