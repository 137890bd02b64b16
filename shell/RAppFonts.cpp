// The bundle's fonts, activated for this process before the application
// starts.

#include "shell/RStartupHooks.h"
#include "shell/RStartupNotices.h"

#include "framework/events/wkxStartup.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/text/FontLibrary.h"

#include <filesystem>

namespace Pictorion {

namespace {

// The fonts' library while they are active.
std::shared_ptr<plat::FontLibrary> gFonts;

// Entered into the hook list during static initialisation.
struct FontsHook {
    wkxStartupHook record;
    // The list is handed the address of this object's own record, so the object has static storage
    // and outlives the constructor call.
    FontsHook() { wkxAddStartupHook(&record, ActivateAppFonts, kFontsPriority); }
} gFontsHook;

constexpr const char* kFontsStep = "activating the program's fonts";
constexpr int32_t kFolderMissing = -43;

} // namespace

bool AppFontsActive() {
    return gFonts != nullptr;
}

int32_t ActivateAppFonts() {
    plat::logf(plat::LogLevel::Info, "start-up hook %d: the program's fonts", kFontsPriority);
    // A repeated call succeeds at once, without a second library or a second exit step.
    if (gFonts) return 0;
    const std::filesystem::path fonts = plat::Bundle::main()->resourcesPath() / "Fonts";
    // With an error code passed in, the folder test returns false instead of throwing, so an
    // unreadable path ends like a missing folder.
    std::error_code error;
    if (!std::filesystem::is_directory(fonts, error)) {
        NoteStartupFailure(kFontsStep, kFolderMissing);
        return 1;
    }
    plat::FontLibraryOptions options;
    options.fontFolders.push_back(fonts.string());
    gFonts = plat::FontLibrary::create(options);
    if (!gFonts) {
        NoteStartupFailure(kFontsStep, 1);
        return 1;
    }
    plat::FontLibrary::setShared(gFonts);
    // Registered only once the library exists, so a failed activation leaves nothing to undo at
    // exit.
    wkxAtExit(DeactivateAppFonts);
    return 0;
}

void DeactivateAppFonts() {
    if (!gFonts) return;
    plat::logf(plat::LogLevel::Info, "shutdown: the program's fonts");
    // The shared library is withdrawn before the reference held here goes; a later call then finds
    // gFonts empty and returns.
    plat::FontLibrary::setShared(nullptr);
    gFonts.reset();
}

} // namespace Pictorion
