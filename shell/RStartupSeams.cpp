/*
 * Supplies the default steps behind the start-up seams and keeps the one installed set. Callers
 * get that set by reference, so they can call a step or assign a new one in its place. The
 * preference steps share an in-memory map, which lasts until the process ends or a reset clears
 * it.
 */
#include "shell/RStartupSeams.h"
#include "shell/alerts/RAlertFrontEnd.h"
#include "shell/RDocumentTypes.h"
#include "shell/RStartupNotices.h"
#include "shell/dialogs/RDlgHost.h"
#include "shell/window/RDisplayWindow.h"
#include "shell/window/RHotSpotShellHost.h"
#include "shell/window/RMainWindowHost.h"

#include "framework/files/files.h"
#include "interface/buttons/RButtonScreenParts.h"
#include "platform/core/Value.h"

#include <map>

namespace Pictorion {

namespace {

// The application's domain for the run, until preferences are stored.
std::map<std::string, plat::ValueRef>& appDomain() {
    static std::map<std::string, plat::ValueRef> values;
    return values;
}

RStartupSeams standIns() {
    RStartupSeams s;
    s.applicationResourcesFolder = [] {
        fileSpec folder;
        fileSetToBaseFolder(&folder);
        return folder;
    };
    s.createMainWindow = [](const tString& title, const dcRect& bounds) -> wkxDisplayWindow* {
        // The hosts and screen parts are set before the window is built, so code run by its
        // constructor already finds them. The new window is returned as a plain pointer, and
        // nothing here deletes it.
        SetScreenHost(&ApplicationScreenHost());
        SetScreenParts(&ButtonScreenParts());
        SetHotSpotHost(&ApplicationHotSpotHost());
        SetPickerHost(&ApplicationPickerHost());
        InstallScrollerShell();
        return new RDisplayWindow(title.c_str(), bounds, &ApplicationWindowHost());
    };
    s.documentFileType = [](const char*) { return kPictureFileType; };
    s.getAppBool = [](const std::string& key, bool* value) {
        auto it = appDomain().find(key);
        // A missing key or a value of another type answers false and leaves *value alone, so
        // callers set their default first, as CheckSystemVersion does with dontShow.
        if (it == appDomain().end() || !it->second) return false;
        const std::optional<bool> b = it->second->asBoolean();
        if (b && value) *value = *b;
        return b.has_value();
    };
    s.setAppBool = [](const std::string& key, bool value) {
        appDomain()[key] = plat::Value::boolean(value);
    };
    s.getAppString = [](const std::string& key, std::string* value) {
        auto it = appDomain().find(key);
        if (it == appDomain().end() || !it->second) return false;
        const std::optional<std::string> text = it->second->asUTF8();
        if (text && value) *value = *text;
        return text.has_value();
    };
    // The system's standard alerts of the alert front end.
    s.showStandardAlert = [](int16_t id) { return ShowStandardAlert(id); };
    return s;
}

RStartupSeams& installed() {
    static RStartupSeams seams = standIns();
    return seams;
}

} // namespace

RStartupSeams& StartupSeams() {
    return installed();
}

void ResetStartupSeams() {
    // Assigns into the existing object, so references from StartupSeams stay valid. The stored
    // values are a separate static and need their own clearing.
    installed() = standIns();
    appDomain().clear();
}

} // namespace Pictorion
