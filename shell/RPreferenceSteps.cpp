/*
 * Fills the start-up seams with functions that work on the user file and the running application.
 * Start-up and shutdown call through these seams, so they must be installed before either runs.
 */
#include "shell/RPreferenceSteps.h"

#include "shell/RApplication.h"
#include "shell/RStartupSeams.h"

#include "documents/folders/Paths.h"
#include "documents/prefs/RUserFile.h"
#include "documents/prefs/UserPreferencesService.h"
#include "framework/files/files.h"

namespace Pictorion {

void InstallPreferenceSteps() {
    RStartupSeams& seams = StartupSeams();
    seams.registerGlobalDefaults = [] { RUserFile::RegisterDefaultsFromBundle("GlobalDefaults"); };
    // Returns whether a boolean is stored. Without one, the caller's variable keeps its value, and
    // a null pointer merely asks whether it exists.
    seams.getAppBool = [](const std::string& key, bool* value) {
        plat::ValueRef stored = RUserFile::CopyAppValue(key);
        std::optional<bool> flag = stored ? stored->asBoolean() : std::nullopt;
        if (flag && value) *value = *flag;
        return flag.has_value();
    };
    seams.setAppBool = [](const std::string& key, bool value) {
        RUserFile::SetAppValue(plat::Value::boolean(value), key);
    };
    // An empty stored text still returns true, which is how Shutdown tells an emptied user name
    // from one never stored.
    seams.getAppString = [](const std::string& key, std::string* value) {
        plat::ValueRef stored = RUserFile::CopyAppValue(key);
        std::optional<std::string> text = stored ? stored->asUTF8() : std::nullopt;
        if (text && value) *value = *text;
        return text.has_value();
    };
    // Without an application object nothing is saved.
    seams.writeGlobalStore = [] {
        if (RApplication* app = GetApplication()) app->SaveGlobalSettings();
    };
    seams.writePreferences = [] { RUserFile::Synchronize(); };
    // The folder layout's answer, else the file layer's base folder.
    seams.applicationResourcesFolder = [] {
        // The layout's folder is used only if it exists on disk.
        if (RApplication* app = GetApplication()) {
            fileSpec folder = app->GetPaths()->GetBundleItemPath(Paths::kApplicationResourcesPath);
            if (PathExists(folder)) return folder;
        }
        fileSpec base;
        fileSetToBaseFolder(&base);
        return base;
    };
    InstallUserPreferencesService();
}

} // namespace Pictorion
